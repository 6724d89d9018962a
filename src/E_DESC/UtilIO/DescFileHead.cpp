/*
 * Fills, checks, writes and reads the heads at the start of descriptor and histogram files, copies
 * their sizes into and out of a dimArchit, and writes one descriptor type of a space as text. A
 * head is written field by field with w_I32, w_U8, w_Raw and w_F32 and must be read back in the
 * same order; each reader accepts only DESCIO_VERSION and otherwise stops. The two-argument
 * r_DescFileHead reads field by field, while the path form reads all 26 bytes in one go so that it
 * can tell an empty, short or image file from an older head. The text exports take their per-level
 * counts from z_DescTypNdsc.
 */
#include "E_DESC/UtilIO/DescFileHead.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Util/CntIO.h"
#include "B_CURVE/Arc/Util/ArcIO.h"
#include "B_CURVE/Straighter/Util/StrIO.h"
#include "C_CONT/BndlGlb/Util/BndgIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "D_SHAPE/Paar/Util/PaarIO.h"
#include "D_SHAPE/RadSig/Util/RsgIO.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Util/DescUtil.h"

// ---------------------------------------------------------------- set up

void i_DescFileHeadMin(fhedDesc* H, int nLev, int szV, int szH, uint8_t typ) {
    // Only the file type byte is set; depth and spcTyp keep what H held, and v_DescFileHead
    // refuses a head whose depth or spcTyp is still 0.
    H->nLev = nLev;
    H->szV = szV;
    H->szH = szH;
    H->typ = typ;
}

// The per-level sizes of A.Spc are left to i_Archit.
void i_DescFileHeadToArh(fhedDesc H, dimArchit* A) {
    A->nLev = H.nLev;
    A->szI[0] = H.szV;
    A->szI[1] = H.szH;
    A->Spc.nLev = H.nLev;
    // spcTyp goes into both A.typ and A.Spc.typ, the pair that i_DescFileHeadFromArh requires to
    // agree.
    A->typ = H.spcTyp;
    A->Spc.typ = H.spcTyp;
}

void i_DescFileHeadFromArh(fhedDesc* H, dimArchit A) {
    u_Assert(A.Spc.typ == A.typ,
             "i_DescFileHeadFromArh: img space types not congruent within dimArchit");
    // ntDsc, typ, depth and vers of H stay as they were.
    H->nLev = A.nLev;
    H->szV = A.szI[0];
    H->szH = A.szI[1];
    H->spcTyp = A.Spc.typ;
}

void i_DescHistHeadToArh(fhedHist H, dimArchit* A) {
    A->nLev = H.nLev;
    A->szI[0] = H.szV;
    A->szI[1] = H.szH;
}

void i_YtgLayToArh(dimYtgLay L, dimArchit* A) {
    A->szI[0] = L.szFll[0];
    A->szI[1] = L.szFll[1];
}

// ---------------------------------------------------------------- checks

int v_DescFileHead(fhedDesc H) {
    // Ranges: nLev 1..10, depth 1..5, spcTyp 1 or 2; the space type is returned for the caller to
    // branch on.
    if (H.nLev < 1 || H.nLev > 10) u_Stop("v_DescFileHead:  nLev %d not in range", H.nLev);
    if (H.depth < 1 || H.depth > 5) u_Stop("v_DescFileHead:  depth %d not in range", H.depth);
    if (H.spcTyp < 1 || H.spcTyp > 2) u_Stop("v_DescFileHead:  space %d not in range (1|2)", H.spcTyp);
    return H.spcTyp;
}

void v_DescFileIsImag(fhedDesc H) {
    if (H.typ != FTYP_DESCIMG) u_Stop("v_DescFileIsImag:  is not a description file (typ=%d)", H.typ);
}

bool ist_DescFileImag(fhedDesc H) { return H.typ == FTYP_DESCIMG; }

// ---------------------------------------------------------------- file sections

void w_DescFileHead(FILE* f, fhedDesc H) {
    const char* src = "w_DescFileHead";
    w_I32(f, src, H.nLev);
    w_I32(f, src, H.szV);
    w_I32(f, src, H.szH);
    w_I32(f, src, H.ntDsc);
    w_U8(f, src, H.typ);
    w_U8(f, src, H.depth);
    w_U8(f, src, H.spcTyp);
    // The three reserved bytes go out as stored, which keeps the head at 26 bytes.
    w_Raw(f, src, H.rsv, 1, 3);
    w_F32(f, src, H.vers);
}

void r_DescFileHead(FILE* f, fhedDesc* H) {
    const char* src = "r_DescFileHead";
    H->nLev = r_I32(f, src);
    H->szV = r_I32(f, src);
    H->szH = r_I32(f, src);
    H->ntDsc = r_I32(f, src);
    H->typ = r_U8(f, src);
    H->depth = r_U8(f, src);
    H->spcTyp = r_U8(f, src);
    r_Raw(f, src, H->rsv, 1, 3);
    H->vers = r_F32(f, src);
    // Exact float comparison: only files of this very format are read; a NaN
    // or a higher version counts as a wrong head, not as a newer one.
    if (H->vers == DESCIO_VERSION) return;
    fclose(f);
    // f is already closed here; only a positive version below the current one is called outdated,
    // while 0 or a negative value counts as a wrong head.
    if (H->vers > 0 && H->vers < DESCIO_VERSION)
        u_Stop("r_DescFileHead: outdated file version: %1.2f. New %1.2f\n", H->vers, DESCIO_VERSION);
    u_Stop("r_DescFileHead: header incorrect somehow. Perhaps wrong file passed\n");
}

namespace {

// The beginning of a few image formats, to say what was given instead.
const char* imageKind(const unsigned char* b, size_t n) {
    // Each test checks n first so that a short buffer is never read past its end.
    if (n >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "a PNG image";
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "a JPEG image";
    if (n >= 4 && memcmp(b, "GIF8", 4) == 0) return "a GIF image";
    if (n >= 2 && b[0] == 'B' && b[1] == 'M') return "a BMP image";
    return nullptr;
}

// A head that an older version of this format could have written: a known
// file type and a level count of a pyramid.
bool plausibleHead(const fhedDesc& H) {
    // Accepts the six known file type bytes and a level count of 1..NLEVS; a head that fails
    // either is treated as a foreign file, not an old one.
    const bool typ = H.typ == FTYP_DESCIMG || H.typ == FTYP_DESCFOC || H.typ == FTYP_HISTIMG ||
                     H.typ == FTYP_HISTFOC || H.typ == FTYP_SALC || H.typ == FTYP_BINIMG;
    return typ && H.nLev >= 1 && H.nLev <= NLEVS;
}

}  // namespace

void r_DescFileHead(FILE* f, fhedDesc* H, const char* path) {
    // The 26 bytes at once: a file that cannot hold them is no descriptor
    // file, and the message says so by name rather than by a byte offset.
    unsigned char b[26];
    const char* name = u_InputName(path);
    // The position before reading gives the offset in the short-file message and tells whether the
    // head sits at the file start.
    long at = ftell(f);
    errno = 0;
    size_t got = fread(b, 1, sizeof b, f);
    if (got < sizeof b) {
        // A read error is reported ahead of a short file; a failed read that left errno at 0 is
        // reported as EIO.
        int err = ferror(f) ? (errno ? errno : EIO) : 0;
        fclose(f);
        if (err) u_Stop("r_DescFileHead: cannot read %s: %s\n", name, strerror(err));
        // Nothing read at offset 0 means an empty file; otherwise the message gives at + got, the
        // offset at which the file ended.
        if (got == 0 && at == 0)
            u_Stop("r_DescFileHead: %s is empty: not a descriptor file\n", name);
        u_Stop("r_DescFileHead: %s ends after %ld bytes, inside the descriptor file head of 26: "
               "not a descriptor file\n",
               name, at + (long)got);
    }
    int32_t v32[4];
    // Fields come from fixed offsets: four ints at 0..15, the three bytes at 16..18, reserved
    // 19..21, version 22..25, the order w_DescFileHead writes.
    memcpy(v32, b, sizeof v32);
    H->nLev = v32[0];
    H->szV = v32[1];
    H->szH = v32[2];
    H->ntDsc = v32[3];
    H->typ = b[16];
    H->depth = b[17];
    H->spcTyp = b[18];
    memcpy(H->rsv, b + 19, 3);
    memcpy(&H->vers, b + 22, sizeof H->vers);
    if (H->vers == DESCIO_VERSION) return;
    fclose(f);
    // Image signatures are looked for only at offset 0, where an image file would begin.
    const char* kind = at == 0 ? imageKind(b, sizeof b) : nullptr;
    // An older version is reported only for a head that could be one: no image signature, a
    // version between 0 and the current, and a plausible type and level count. Example: vers 1.02,
    // typ 10, nLev 3 stops as an older file; the same bytes with nLev 0 stop as not a descriptor
    // file.
    if (!kind && H->vers > 0 && H->vers < DESCIO_VERSION && plausibleHead(*H)) {
        printf("r_DescFileHead: outdated file version: %1.2f. New %1.2f\n", H->vers,
               DESCIO_VERSION);
        u_Stop("r_DescFileHead: %s was written by an older version of this format\n", name);
    }
    puts("r_DescFileHead: header incorrect somehow. Perhaps wrong file passed");
    if (kind) u_Stop("r_DescFileHead: %s is %s, not a descriptor file\n", name, kind);
    u_Stop("r_DescFileHead: %s is not a descriptor file (its head holds no version of this "
           "format)\n",
           name);
}

void w_DescHistHead(FILE* f, fhedHist H) {
    const char* src = "w_DescHistHead";
    w_I32(f, src, H.ntBin);
    w_I32(f, src, H.szV);
    w_I32(f, src, H.szH);
    w_I32(f, src, H.iRsv);
    // Level count and type are single bytes here, unlike fhedDesc, which makes this head 24 bytes.
    w_U8(f, src, H.nLev);
    w_U8(f, src, H.typ);
    w_U8(f, src, H.spatV);
    w_U8(f, src, H.spatH);
    w_F32(f, src, H.vers);
}

void r_DescHistHead(FILE* f, fhedHist* H) {
    const char* src = "r_DescHistHead";
    H->ntBin = r_I32(f, src);
    H->szV = r_I32(f, src);
    H->szH = r_I32(f, src);
    H->iRsv = r_I32(f, src);
    H->nLev = r_U8(f, src);
    H->typ = r_U8(f, src);
    H->spatV = r_U8(f, src);
    H->spatH = r_U8(f, src);
    H->vers = r_F32(f, src);
    // The type is checked before the version, so a file of another type is refused as such even
    // when its version field matches.
    if (H->typ != FTYP_HISTIMG) u_Stop("r_DescHistHead: not an image histogram (typ incorrect)\n");
    if (H->vers != DESCIO_VERSION)
        u_Stop("r_DescHistHead: outdated file version: %1.2f. New %1.2f\n", H->vers, DESCIO_VERSION);
}

// ---------------------------------------------------------------- text exports

int wt_DescVectOneTyp(FILE* f, spcDESCAbs S, dimArchit A, int dty) {
    int n = A.nLev;
    // Types 1..3 stop before any output is written.
    if (dty >= 1 && dty <= 3) u_Stop("RRE not in use yet. Use ix=4 for Skeleton\n");
    // The writers walk n of the NLEVS level records.
    u_Check(n <= NLEVS, "wt_DescVectOneTyp: nLev %d > %d\n", n, NLEVS);
    switch (dty) {
        case 4: wt_CntVecSpc(f, S.SKL.ACnt, n); break;
        case 14: wt_RsgVecSpc(f, S.RSG.ARsg, n); break;
        case 21: wt_ArcVecSpc(f, S.GST.AArc, n); break;
        case 22: wt_StrVecSpc(f, S.GST.AStr, n); break;
        case 30: wt_ShpVecSpc(f, S.SHP.AShp, n); break;
        case 31: wt_TtrgVecSpc(f, S.TTRG.ATtg, n); break;
        case 6: wt_BndgVecSpc(f, S.BNDG.AAtt, n); break;
        default: u_Stop("wt_DescVectOneTyp: desctyp %d not specified yet.\n", dty);
    }
    // The count comes from z_DescTypNdsc after writing, which checks nLev against NLEVS again.
    int* N = nullptr;
    return z_DescTypNdsc(&S, dty, n, &N);
}

int w_DescLevOneTyp(FILE* f, spcDESCAbs S, dimArchit A, int dty) {
    int* N = nullptr;
    int nt = z_DescTypNdsc(&S, dty, A.nLev, &N);
    if (bDISP > 1) {
        printf("before w_DescVecZugSpc: \n");
        DispArrInt(N, A.nLev, "Ndsc");
    }
    // Sized max(nLev, 0) so that a negative level count gives an empty vector instead of a huge
    // size request.
    std::vector<int> lev(A.nLev > 0 ? A.nLev : 0);
    i_ArrInc(lev.data(), 0, A.nLev);
    // Level l is written N[l] times, level by level as wt_DescVectOneTyp lists the descriptors.
    // Example: N = {3, 1} writes "0 0 0 1 ".
    wt_ArrRepElemI(f, lev.data(), N, A.nLev);
    return nt;
}

// ---------------------------------------------------------------- printers

std::string u_FileHeadDescText(fhedDesc H) {
    // snprintf cuts the text at 79 characters plus the terminator.
    char buf[80];
    snprintf(buf, sizeof buf, "nLev %d  szV %4d szH %4d  depth %u", H.nLev, H.szV, H.szH,
             (unsigned)H.depth);
    return buf;
}

void DispFileHeadDesc(fhedDesc H) { fputs(u_FileHeadDescText(H).c_str(), stdout); }

void DispDescHistHead(fhedHist H, const char* label) {
    printf("HistFileHead %s: ", label);
    printf("nLev %d,   szV/H  %3d/%3d   typ %d   spat %d %d   vers %1.2f \n", H.nLev, H.szV, H.szH,
           H.typ, H.spatV, H.spatH, H.vers);
}
