/*
 * Writes and reads the binary files of the texture integration: map statistics closed by
 * OTXMAPSTSIDF, the four pixel-value lists of dense cells, and the texture-map file. The map file
 * holds a 25-byte layer head, then four per-cell arrays, then the five float sets in the order
 * u_TxcSets gives, then CNTITGRIOIDF. Saving and loading both take the set order from u_TxcSets,
 * so the two agree. Loading first seeks to every set head and to the closing number to check the
 * layout, then goes back to the end of the head and reads the data in one pass.
 */
#include "A_CONT/Itgr/Util/CntTxtIO.h"

#include <cstdint>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---------------------------------------------------------------- statistics

void w_MapBisStat(FILE* f, statMapBis S) {
    // The fields go out in the order prpNoz, min, max, men, sdv, and r_MapBisStat reads them in
    // the same order, so the two must change together.
    const char* src = "w_MapBisStat";
    w_F32(f, src, S.prpNoz);
    w_F32(f, src, S.min);
    w_F32(f, src, S.max);
    w_F32(f, src, S.men);
    w_F32(f, src, S.sdv);
}

void r_MapBisStat(FILE* f, statMapBis* S) {
    const char* src = "r_MapBisStat";
    S->prpNoz = r_F32(f, src);
    S->min = r_F32(f, src);
    S->max = r_F32(f, src);
    S->men = r_F32(f, src);
    S->sdv = r_F32(f, src);
}

void w_OtxMAPsts(FILE* f, otxMAPsts S) {
    // This pointer table fixes the order of the seven records in the file, and r_OtxMAPsts uses
    // the same order: 35 float32 values come before the closing int32.
    const statMapBis* M[7] = {&S.Knt, &S.Blk, &S.Nil, &S.Vrt, &S.Hor, &S.Axi, &S.Uni};
    for (const statMapBis* m : M) w_MapBisStat(f, *m);
    w_I32(f, "w_OtxMAPsts", OTXMAPSTSIDF);
}

void r_OtxMAPsts(FILE* f, otxMAPsts* S) {
    statMapBis* M[7] = {&S->Knt, &S->Blk, &S->Nil, &S->Vrt, &S->Hor, &S->Axi, &S->Uni};
    for (statMapBis* m : M) r_MapBisStat(f, m);
    const int idf = r_I32(f, "r_OtxMAPsts");
    // The check runs only after all seven records are read, so S already holds the file's values
    // when it fails.
    u_Check(idf == OTXMAPSTSIDF, "r_OtxMAPsts: Assertion `idf==46593' failed (read %d).\n", idf);
}

// ---------------------------------------------------------------- dense cells

void w_CntDens(FILE* f, cntDens D) {
    // The list order here is the order r_CntDens reads back.
    w_PixvRCi(f, D.KntImg);
    w_PixvRCf(f, D.SalImg);
    w_PixvRCi(f, D.KntLay);
    w_PixvRCf(f, D.SalLay);
}

void r_CntDens(FILE* f, cntDens* D) {
    r_PixvRCi(f, &D->KntImg);
    r_PixvRCf(f, &D->SalImg);
    r_PixvRCi(f, &D->KntLay);
    r_PixvRCf(f, &D->SalLay);
}

// ---------------------------------------------------------------- texture-map file

namespace {

// This is the size of what w_YtgLayDim writes. Every seek offset in l_CntYtgMaps starts from it,
// so it must match that writer.
constexpr long kHeadBytes = 25;  // w_YtgLayDim

// The three kinds of map sets in file order, with their row counts.
struct SetRef {
    // L[k] points to the row pointer of map k; w_TxcSet dereferences it to reach the row's float
    // array.
    float*** L;
    int nFld;
    const char* name;
};

// This fills five entries, so S needs room for five. Their order is the order of the sets in the
// file.
void u_TxcSets(txcMaps* T, SetRef* S) {
    S[0] = {T->MOBS.Rack, 7, "MOBS"};
    S[1] = {T->L5, TXC_NSUM, "sums"};
    S[2] = {T->Red.L, TXC_NSAL, "red"};
    S[3] = {T->Grn.L, TXC_NSAL, "green"};
    S[4] = {T->Blu.L, TXC_NSAL, "blue"};
}

void w_TxcSet(FILE* f, const SetRef& S, int n) {
    // This collects the current row pointers so that w_RackFlt writes nFld rows of n floats each.
    float* A[7];
    for (int k = 0; k < S.nFld; ++k) A[k] = *S.L[k];
    w_RackFlt(f, A, S.nFld, n);
}

}  // namespace

void s_CntYtgMaps(txcMaps T, dimYtgLay L, const char* path) {
    if (bDISPsave > 0) printf("s_CntYtgMaps%s\n", path);
    // n is the number of layer cells, for example 40 x 60 = 2400 values per map.
    const int n = T.szLay[0] * T.szLay[1];
    u_Check(T.szLay[0] == L.szLay[0] && T.szLay[1] == L.szLay[1],
            "s_CntYtgMaps: maps [%d %d] not of the layer [%d %d].\n", T.szLay[0], T.szLay[1],
            L.szLay[0], L.szLay[1]);
    // Every array is written for n cells, so n must fit both the general and the set allocation.
    u_Check(T.szLay[0] > 0 && T.szLay[1] > 0 && n <= T.nAll && n <= T.nAllSet,
            "s_CntYtgMaps: layer [%d %d] outside the maps' room %d.\n", T.szLay[0], T.szLay[1],
            T.nAll);
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file not openable\n");
    const char* src = "s_CntYtgMaps";
    // The head goes first; its byte size is what kHeadBytes assumes when loading.
    w_YtgLayDim(f, L);
    w_Raw(f, src, T.Knt, sizeof(int16_t), (size_t)n);
    w_Raw(f, src, T.Blk, sizeof(int16_t), (size_t)n);
    w_Raw(f, src, T.KntDom, sizeof(int16_t), (size_t)n);
    w_Raw(f, src, T.SalDom, sizeof(float), (size_t)n);
    SetRef S[5];
    u_TxcSets(&T, S);
    // The loader expects an int32 row count and an int32 cell count in front of each set's values.
    for (const SetRef& s : S) w_TxcSet(f, s, n);
    w_I32(f, src, CNTITGRIOIDF);
    fclose_chk(f, src);
}

void l_CntYtgMapsHead(const char* path, dimYtgLay* L) {
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable '%s'\n", path);
    r_YtgLayDim(f, L);
    fclose(f);
    // Only the head is read. A window size outside 4..24 stops before bInit is set.
    if (L->sizWin < 4 || L->sizWin > 24)
        u_Stop("l_CntYtgMapsHead: sizWin = %d: unreasonable for %s", L->sizWin, path);
    L->bInit = 1;
}

void l_CntYtgMaps(txcMaps* T, dimYtgLay* L, const char* path) {
    const char* src = "l_CntYtgMaps";
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable '%s'\n", path);
    dimYtgLay H;
    r_YtgLayDim(f, &H);
    // n is held as a long so that the byte offsets below do not overflow int.
    const long n = (long)H.szLay[0] * H.szLay[1];
    u_Check(H.szLay[0] > 0 && H.szLay[1] > 0, "%s: layer [%d %d] has no cells.\n", src,
            H.szLay[0], H.szLay[1]);
    // An n beyond either allocation is reported through DispAllocEx before any value is read into
    // T.
    if (n > T->nAll || n > T->nAllSet) DispAllocEx(src, (int)n, T->nAll);

    // Every set head and the closing number sit at fixed places once n is
    // known: check them all before the first map value is taken.
    SetRef S[5];
    u_TxcSets(T, S);
    // The first set head lies after the head and 10 bytes per cell (three int16 and one float).
    // For n = 2400 that gives 25 + 24000 = 24025.
    long at = kHeadBytes + n * (3 * (long)sizeof(int16_t) + (long)sizeof(float));
    for (const SetRef& s : S) {
        u_Check(fseek(f, at, SEEK_SET) == 0, "%s: cannot seek in %s.\n", src, path);
        const int nFld = r_I32(f, src);
        const int nVal = r_I32(f, src);
        // The MOBS set gets its own message; after that every set is checked for its expected row
        // and cell count.
        if (s.nFld == 7)
            u_Check(nFld == 7, "%s: Assertion `zC->MOBS.nFld==nFldL' failed (read %d).\n", src,
                    nFld);
        u_Check(nFld == s.nFld && nVal == n,
                "%s: set %s holds %d maps of %d cells, expected %d of %ld.\n", src, s.name, nFld,
                nVal, s.nFld, n);
        // This skips the 8-byte set head and nFld x n floats; MOBS with n = 2400 advances 8 +
        // 67200 bytes.
        at += 8 + (long)s.nFld * n * (long)sizeof(float);
    }
    // After the five sets, at points at the closing int32.
    u_Check(fseek(f, at, SEEK_SET) == 0, "%s: cannot seek in %s.\n", src, path);
    const int idf = r_I32(f, src);
    if (idf != CNTITGRIOIDF)
        u_Stop("l_CntYtgMaps. Loaded idf not correct (nRix = %d, sizWin %d)", (int)n, H.sizWin);

    // The data is read from just after the head, which H already holds.
    u_Check(fseek(f, kHeadBytes, SEEK_SET) == 0, "%s: cannot seek in %s.\n", src, path);
    r_Raw(f, src, T->Knt, sizeof(int16_t), (size_t)n);
    r_Raw(f, src, T->Blk, sizeof(int16_t), (size_t)n);
    r_Raw(f, src, T->KntDom, sizeof(int16_t), (size_t)n);
    r_Raw(f, src, T->SalDom, sizeof(float), (size_t)n);
    for (const SetRef& s : S) {
        int rows = 0, cols = 0;
        // The sets are read in the same order they were checked.
        r_RackFlt(f, s.L, &rows, &cols, s.nFld, (int)n);
    }
    // The closing number was already checked; it is read here only to move past it.
    r_I32(f, src);
    fclose(f);
    // T's layer size changes only once all maps are read.
    T->szLay[0] = H.szLay[0];
    T->szLay[1] = H.szLay[1];
    H.bInit = 1;
    *L = H;
}
