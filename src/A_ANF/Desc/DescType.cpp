/*
 * Holds the descriptor-type vocabulary and the file-extension table, builds numbered descriptor
 * file names, renames extensions in place, and allocates, resets and frees the source-reference
 * and code-histogram records. Each m_ function allocates arrays and records their capacity. The
 * matching i_ function resets only the counts in use. The d_ function takes the record by value
 * and frees its arrays. Every name builder goes through FinaFmt, which formats into that builder's
 * own global buffer and stops the program instead of cutting a name, so a returned pointer holds
 * its name only until the same builder runs again.
 */
#include "A_ANF/Desc/DescType.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// The order of entries is the position shown in brackets by DispDescTypes and used by
// DispDescTypesSel, while the first field is the type number that u_DescTypStringToIx returns.
const descTypEnt DescTypesGLB[nDescTypes] = {
    {DTY_RDG, "rdg"}, {DTY_RIV, "riv"},  {DTY_EDG, "edg"},  {DTY_SKL, "skl"}, {DTY_BNDG, "bndg"},
    {DTY_RSG, "rsg"}, {DTY_ARCB, "arc"}, {DTY_STRB, "str"}, {DTY_SHP, "shp"}, {DTY_TTRG, "ttrg"},
};

// Kept in this order and with these field widths: entries are addressed by
// their position.
const fileExtnTab FileExtnGLB = {
    ".CntEpt", ".CntMap", ".dscRRE", ".dscCVP", ".cvp",  ".dsc",  ".dsb",  ".hst",  ".utz",
    ".slc",    ".txm",    ".kol",    ".qbbx",   ".qdsc", ".Bbox", ".kpts", ".BonBbox",
    ".BonAsp", ".BonPix", ".shp",    ".dsf",    ".hsf1", ".hsfL", ".hstc", ".slcc",
    ".hari",   ".harf",   ".mpu",
};

// The byte offset of each field inside fileExtnTab, indexed like the table, so u_FileExtn can
// reach entry i even though the fields have different widths.
static const size_t aExtnOff[nFileExtn] = {
    offsetof(fileExtnTab, CntEpt), offsetof(fileExtnTab, CntMap), offsetof(fileExtnTab, dscRRE),
    offsetof(fileExtnTab, dscCVP), offsetof(fileExtnTab, cvp),    offsetof(fileExtnTab, dsc),
    offsetof(fileExtnTab, dsb),    offsetof(fileExtnTab, hst),    offsetof(fileExtnTab, utz),
    offsetof(fileExtnTab, slc),    offsetof(fileExtnTab, txm),    offsetof(fileExtnTab, kol),
    offsetof(fileExtnTab, qbbx),   offsetof(fileExtnTab, qdsc),   offsetof(fileExtnTab, Bbox),
    offsetof(fileExtnTab, kpts),   offsetof(fileExtnTab, BonBbox), offsetof(fileExtnTab, BonAsp),
    offsetof(fileExtnTab, BonPix), offsetof(fileExtnTab, shp),    offsetof(fileExtnTab, dsf),
    offsetof(fileExtnTab, hsf1),   offsetof(fileExtnTab, hsfL),   offsetof(fileExtnTab, hstc),
    offsetof(fileExtnTab, slcc),   offsetof(fileExtnTab, hari),   offsetof(fileExtnTab, harf),
    offsetof(fileExtnTab, mpu),
};

const char* u_FileExtn(int i) {
    if (i < 0 || i >= nFileExtn) return nullptr;
    // For example, index 5 gives the dsc field at byte offset 40, past five 8-byte fields, and so
    // the text ".dsc".
    return (const char*)&FileExtnGLB + aExtnOff[i];
}

const char* const DirsGLB = "Desc/";

// Applies only to the single-number builders below; u_dfpNN formats its numbers unchanged.
int bOneIndexing = 0;

// Each builder writes into a buffer of its own (u_dfpBin into dfpVebGLB, u_dfpTxm into dfpKolGLB),
// so names from different builders can be held at once, but two calls of one builder share a
// buffer.
char dfpDessGLB[lenDescFina];
char dfpDscGLB[lenDescFina];
char dfpUtzGLB[lenDescFina];
char dfpVebGLB[lenDescFina];
char dfpKolGLB[lenDescFina];
char dfpSlcGLB[lenDescFina];
char dfpHstGLB[lenDescFina];
char dfpAnnGLB[lenDescFina];
char dfpNN[lenDescFina];

// ---- source reference ----
void m_DescRfnc(descRfnc* R, int n) {
    if (bDISPmem > 2) printf("m_DescRfnc \t[%5d]\n", n);
    // Sizes the three parallel arrays to n entries and records the capacity in nAll; the count in
    // use (nDsc) is left for i_DescRfnc to reset.
    R->Ix = u_AllocArr<int>(n, "m_DescRfnc");
    R->Cod1 = u_AllocArr<uint8_t>(n, "m_DescRfnc");
    R->Cod2 = u_AllocArr<uint8_t>(n, "m_DescRfnc");
    R->nAll = n;
}

void d_DescRfnc(descRfnc R) {
    free(R.Cod2);
    free(R.Cod1);
    free(R.Ix);
}

void i_DescRfnc(descRfnc* R) { R->nDsc = 0; }

// ---- code histograms ----
void m_LoftHist(histLoft* H, int n) {
    H->Bin = u_AllocArr<int>(n, "m_LoftHist");
    H->nBin = n;
}

void i_LoftHist(histLoft* H) {
    // A record never allocated has nBin -1, so nothing is written.
    if (H->nBin > 0) memset(H->Bin, 0, sizeof(int) * (size_t)H->nBin);
}

void d_LoftHist(histLoft H) { free(H.Bin); }

void m_LoftHistPyr(histLoftPyr* H, int nLev, int n) {
    u_Assert(nLev <= NLEVS, "m_LoftHistPyr: nLev>NLEVS");
    for (int l = 0; l < nLev; l++) H->Bin[l] = u_AllocArr<int>(n, "m_LoftHistPyr");
    H->nAllBin = n;
    // A negative level count is stored as 0, so d_LoftHistPyr then frees nothing.
    H->nAllLev = (uint8_t)(nLev < 0 ? 0 : nLev);
}

// Sets only the levels and bins in use; it neither allocates nor zeroes, so the values must fit
// within what m_LoftHistPyr allocated.
void i_LoftHistPyr(histLoftPyr* H, int nLev, int n) {
    H->nLev = nLev;
    H->nBin = n;
}

void d_LoftHistPyr(histLoftPyr H) {
    // Clamped to NLEVS and counted down from the last allocated level.
    for (int l = (H.nAllLev > NLEVS ? NLEVS : H.nAllLev) - 1; l >= 0; l--) free(H.Bin[l]);
}

// ---- type vocabulary ----
int u_DescTypStringToIx(const char* name) {
    // Matches the short name exactly and returns its type number, not its position: "arc" gives
    // 21, and an unknown name gives -1.
    for (int i = 0; i < nDescTypes; i++)
        if (strcmp(DescTypesGLB[i].nam, name) == 0) return DescTypesGLB[i].typ;
    return -1;
}

void DispDescTypes() {
    for (int i = 0; i < nDescTypes; i++)
        printf(" %2d  %6s  (%d)\n", DescTypesGLB[i].typ, DescTypesGLB[i].nam, i);
}

void DispDescTypesSel(const int* ix, int n) {
    // ix holds positions 0 .. 9 in the vocabulary, not type numbers.
    for (int i = 0; i < n; i++) printf("%6s ", DescTypesGLB[ix[i]].nam);
    printf("\n");
}

// ---- numbered file names ----
// Formats into a name buffer; a name that does not fit in 254 characters is
// refused rather than cut.
static char* FinaFmt(char* buf, const char* src, const char* fmt, const char* base, int a,
                     int b, const char* ext) {
    // With an extension the format takes base, number and extension; without one it takes base and
    // two numbers, and formats that print a single number ignore b. Example: base "Desc/", i 4 and
    // bOneIndexing 1 give "Desc/DSC_i5.dsc".
    int len = ext ? snprintf(buf, lenDescFina, fmt, base, a, ext)
                  : snprintf(buf, lenDescFina, fmt, base, a, b);
    // snprintf returns the length the whole name would have, so any value from 255 up means the
    // buffer could not hold it.
    if (len < 0 || len >= lenDescFina)
        u_Stop("%s: file name longer than %d characters (base %s).\n", src, lenDescFina - 1, base);
    return buf;
}

char* u_dfpDess(const char* base, int i) {
    return FinaFmt(dfpDessGLB, "u_dfpDess", "%sDess_i%d", base, i + bOneIndexing, 0, nullptr);
}

char* u_dfpDsc(const char* base, int i) {
    return FinaFmt(dfpDscGLB, "u_dfpDsc", "%sDSC_i%d%s", base, i + bOneIndexing, 0,
                   FileExtnGLB.dsc);
}

char* u_dfpUtz(const char* base, int i) {
    return FinaFmt(dfpUtzGLB, "u_dfpUtz", "%sDSC_i%d%s", base, i + bOneIndexing, 0,
                   FileExtnGLB.utz);
}

char* u_dfpBin(const char* base, int i) {
    return FinaFmt(dfpVebGLB, "u_dfpBin", "%sDSC_i%d%s", base, i + bOneIndexing, 0,
                   FileExtnGLB.dsb);
}

char* u_dfpTxm(const char* base, int i) {
    return FinaFmt(dfpKolGLB, "u_dfpTxm", "%sDSC_i%d%s", base, i + bOneIndexing, 0,
                   FileExtnGLB.txm);
}

char* u_dfpSlc(const char* base, int i) {
    return FinaFmt(dfpSlcGLB, "u_dfpSlc", "%sDSC_i%d%s", base, i + bOneIndexing, 0,
                   FileExtnGLB.slc);
}

char* u_dfpHst(const char* base, int i) {
    return FinaFmt(dfpHstGLB, "u_dfpHst", "%sDSC_i%d%s", base, i + bOneIndexing, 0,
                   FileExtnGLB.hst);
}

char* u_dfpAnnBbx(const char* base, int i) {
    return FinaFmt(dfpAnnGLB, "u_dfpAnnBbx", "%sAnn%d.bbx", base, i + bOneIndexing, 0, nullptr);
}

char* u_dfpNN(const char* base, int a, int b) {
    return FinaFmt(dfpNN, "u_dfpNN", "%sF%d_as%d_", base, a, b, nullptr);
}

// ---- renaming in place ----
void u_DescFinaDscToDsb(char* name) {
    size_t n = strlen(name);
    // Changes only the last character, so "a.dsc" becomes "a.dsb"; an empty name is left as it is.
    if (n > 0) name[n - 1] = 'b';
}

void u_DescFinaXchngExt(char* name, const char* ext) {
    size_t n = strlen(name);
    // ext must be a dot and three characters. Its three characters overwrite the last three of
    // name, so "a.dsc" with ".hst" becomes "a.hst".
    if (strlen(ext) != 4 || ext[0] != '.' || n < 3)
        u_Stop("u_DescFinaXchngExt: cannot give %s the extension %s (only '.' and three "
               "characters).\n",
               name, ext);
    memcpy(name + n - 3, ext + 1, 3);
}
