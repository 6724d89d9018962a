/*
 * Builds column tables from a raster map, one histogram per map pixel. For each pixel i, its items
 * are binned into a scratch histogram, optionally folded, and added to column i of a kolmOne.
 * f_KolmOriAly turns the first four bins of each orientation column into seven texture measures,
 * and f_KolmDistRixw compares two tables column by column. m_KolmOne must come before i_KolmOne
 * and any accumulation, because those write into Kol without allocating. Files are written as
 * head, orientation table, length table and closing id; l_KolmUNV reads them back in that order
 * into tables already allocated large enough.
 */
#include "IMGPROC/Integrate/KolmAnf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Sort/SortAnf.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

namespace {

// The cross measure is cut at this fixed value (not at prmItgrOriTxt.minDnc).
constexpr float KOLM_CROSSCUT = 0.66f;

// Stops unless every map pixel has a column: the accumulations write column i
// for map pixel i.
void u_CheckMapCols(const char* name, const rastMapIxs& M, const kolmOne& T) {
    // The product is taken in long so it cannot wrap; a 60 x 80 map needs at least 4800 columns.
    const long nPx = (long)M.szV * M.szH;
    if (nPx > T.nKol) u_Stop("%s: %ld map pixels > %d columns\n", name, nPx, T.nKol);
}

// Histogram of the pixel's items into H (nH slots, zeroed here), then the
// first T->nBin slots added to column i.
template <typename Fold>
void u_KolmAcm(const rastMapIxs& M, const int* bix, int lim, kolmOne* T, Fold fold) {
    // The scratch needs slot lim for the held-apart bin as well as the nBin slots copied out:
    // nbOri 12 with a 4-bin table gives nH = 13.
    const int nH = (lim + 1 > T->nBin ? lim + 1 : T->nBin);
    std::vector<int> H((size_t)nH);
    for (long i = 0; i < (long)M.szV * M.szH; i++) {
        // Zeroed for every pixel so that each column receives only its own pixel's items.
        std::fill(H.begin(), H.end(), 0);
        f_AccumIsvf(bix, M.Ix[i], M.Npt[i], H.data(), lim);
        fold(H.data());
        // Column i starts at i x nBin, and counts are added to what it already holds, so a fresh
        // table needs i_KolmOne first.
        int16_t* col = T->Kol + (size_t)i * T->nBin;
        for (int k = 0; k < T->nBin; k++) col[k] = (int16_t)(col[k] + H[k]);
    }
}

}  // namespace

// ---- allocate, set up, free ----

void m_KolmOne(kolmOne* T, int nKol, int nBin) {
    u_Assert(nKol > 0, "m_KolmOne: nKol not set");
    u_Assert(nBin > 0, "m_KolmOne: nBin not set");
    T->Kol = u_AllocArr<int16_t>((long)nKol * nBin, "m_KolmOne");
    T->nKol = nKol;
    T->nBin = nBin;
    // ntBin records the allocation that r_KolmOne and w_KolmOne later check table sizes against.
    T->ntBin = nKol * nBin;
}

void i_KolmOne(kolmOne* T) {
    // Skipped while ntBin is still -1 or 0, that is before m_KolmOne, so an unallocated table is
    // not written.
    if (T->ntBin > 0) memset(T->Kol, 0, (size_t)T->ntBin * sizeof(int16_t));
}

// Takes the record by value, so the caller's Kol pointer is left as it was.
void d_KolmOne(kolmOne T) { free(T.Kol); }

void m_KolmUNV(kolmUNV* K, int nKol, bnumKolm B) {
    u_Assert(B.bInit != 0, "m_KolmUNV: bnumKolm not set");
    m_KolmOne(&K->Ori, nKol, B.nBori);
    m_KolmOne(&K->Len, nKol, B.nBlen);
    // Both tables get the same nKol; ntBin counts their bins together, so 100 columns of 4 and 6
    // bins give 1000.
    K->ntBin = nKol * (B.nBori + B.nBlen);
    K->nbOri = B.nbOri;
}

void d_KolmUNV(kolmUNV K) {
    d_KolmOne(K.Len);
    d_KolmOne(K.Ori);
}

// ---- accumulation and analysis ----

void f_KolmOriAcm(rastMapIxs M, const int* oriBix, int nbOri, kolmOne* T) {
    // Only the 8- and 12-bin folds exist, so any other binning stops the run.
    if (nbOri != 8 && nbOri != 12) u_Stop("f_KolmOriAcm: nbOri=%d: not addressed yet", nbOri);
    u_CheckMapCols("f_KolmOriAcm", M, *T);
    // The fold turns the nbOri orientation slots into the axis bins that are added; slot nbOri,
    // the NaN bin, is passed as lim.
    u_KolmAcm(M, oriBix, nbOri, T, [nbOri](int* H) {
        if (nbOri == 12)
            f_HistOri12Kurz(H);
        else
            f_HistOri8Kurz(H);
    });
}

void f_KolmAttAcm(rastMapIxs M, const int* bix, kolmOne* T) {
    u_CheckMapCols("f_KolmAttAcm", M, *T);
    // No fold is applied: slots 0..nBin-1 go straight into the column, and slot nBin, reachable
    // because lim is nBin, stays in the scratch.
    u_KolmAcm(M, bix, T->nBin, T, [](int*) {});
}

void f_KolmOriAly(const int16_t* nDsc, prmItgrOriTxt P, kolmOne T, oriBisArr* O) {
    if (bDISP > 2) printf("f_KolmOriAly: minNdsc %d, minDnc %1.3f\n", P.minNdsc, P.minDnc);
    // Only the first four bins are read as the axes, so a narrower table cannot be analysed.
    if (T.nKol > 0 && T.nBin < 4)
        u_Stop("f_KolmOriAly: %d bins per column, the four axes need 4\n", T.nBin);
    float* out[7] = {O->Vrt, O->Hor, O->Dg2, O->Dg1, O->Axi, O->Nil, O->Uni};
    for (int i = 0; i < T.nKol; i++) {
        float a[7] = {0, 0, 0, 0, 0, 0, 0};
        const int16_t* col = T.Kol + (size_t)i * T.nBin;
        float h[4] = {(float)col[0], (float)col[1], (float)col[2], (float)col[3]};
        int ord[4];
        // After the sort, h[0] is used as the largest axis count and ord[k] as the bin that h[k]
        // came from.
        f_SortDesOrdF(h, 4, ord);
        // A column without any axis count (items without orientation) has no
        // texture: its measures stay 0 instead of 0 / 0.
        if (nDsc[i] >= P.minNdsc && h[0] > 0) {
            const float n = (float)nDsc[i];
            // Worked case h = {10, 4, 1, 0}: dom = 0.6; cross = 1 - 1/4 = 0.75, kept because it is
            // above the cut; twoAxis = 0 because h[2] is not 0; uni = 0 because h[3] is 0; axi =
            // (1 - 1/14) x 0.75 ≈ 0.70. With h = {10, 4, 0, 0}, cross is 0 and twoAxis = 4 / 5 =
            // 0.8.
            const float dom = 1 - h[1] / h[0];
            // Here h[1] >= h[2] > 0, so the division is defined.
            float cross = h[2] > 0 ? 1 - h[2] / h[1] : 0;
            if (cross < KOLM_CROSSCUT) cross = 0;
            const float twoAxis = (h[0] > 2 * h[1] && h[2] == 0) ? h[1] / (h[0] / 2) : 0;
            // The fourth axis must exceed a tenth of the descriptors: with n = 20 and h = {6, 5,
            // 5, 4}, uni = 1 - 2 / 18 ≈ 0.89.
            const float uni = (h[3] > 0 && h[3] > n / 10) ? 1 - (h[0] - h[3]) / (n - n / 10) : 0;
            const float axi = (1 - (h[2] + h[3]) / (h[0] + h[1])) * cross;
            // The strongest bin picks the slot: bin 0 fills a[0], bin 2 fills a[1], bin 1 fills
            // a[3] and bin 3 fills a[2]. axi is kept only when the two strongest bins are 0 and 2.
            switch (ord[0]) {
                case 0:
                    a[0] = dom;
                    if (ord[1] == 2) a[4] = axi;
                    break;
                case 2:
                    a[1] = dom;
                    if (ord[1] == 0) a[4] = axi;
                    break;
                case 1: a[3] = dom; break;
                default: a[2] = dom; break;
            }
            a[5] = uni;
            a[6] = twoAxis;
        }
        // Every column is written, so a skipped column leaves zeros in all seven outputs.
        for (int k = 0; k < 7; k++) out[k][i] = a[k];
    }
}

void f_KolmDistRixw(kolmOne A, kolmOne B, float* D) {
    if (A.nKol != B.nKol || A.nBin != B.nBin)
        u_Stop("f_KolmDistRixw: # kolumns | # bins not same: nKol %d <> %d,   nBin %d <> %d:\n",
               A.nKol, B.nKol, A.nBin, B.nBin);
    for (int i = 0; i < A.nKol; i++) {
        float s = 0;
        for (int k = 0; k < A.nBin; k++) {
            const size_t j = (size_t)i * A.nBin + k;
            // The int16 counts are promoted to int before subtracting, so the difference cannot
            // wrap before squaring.
            s += (float)pow((double)(A.Kol[j] - B.Kol[j]), 2.0);
        }
        D[i] = sqrtf(s);
    }
}

// ---- file ----

void i_KolmFhed(kolmUNV K, fhedKolm* H) {
    H->nSpc = K.nSpc;
    // nKol and the orientation bins come from the orientation table; l_KolmUNV checks the length
    // table against this nKol on loading.
    H->nKol = K.Ori.nKol;
    H->nBori = K.Ori.nBin;
    H->nBlen = K.Len.nBin;
    H->ntBin = K.ntBin;
}

void w_KolmOne(FILE* f, kolmOne T) {
    // Only nKol x nBin counts are written, which may be fewer than the allocation ntBin.
    u_Check(T.nKol >= 0 && T.nBin >= 0 && (long)T.nKol * T.nBin <= T.ntBin,
            "w_KolmOne: table %d x %d does not fit its %d counts\n", T.nKol, T.nBin, T.ntBin);
    w_I32(f, "w_KolmOne", T.nKol);
    w_I32(f, "w_KolmOne", T.nBin);
    w_Raw(f, "w_KolmOne", T.Kol, sizeof(int16_t), (size_t)T.nKol * T.nBin);
}

void r_KolmOne(FILE* f, kolmOne* T) {
    const int nKol = r_I32(f, "r_KolmOne"), nBin = r_I32(f, "r_KolmOne");
    // The stored sizes must fit the existing allocation; ntBin stays as it is, while nKol and nBin
    // take the stored values.
    if (nKol < 0 || nBin < 0 || (long)nKol * nBin > T->ntBin)
        u_Stop("r_KolmOne: stored table %d x %d does not fit the %d allocated counts\n", nKol,
               nBin, T->ntBin);
    r_Raw(f, "r_KolmOne", T->Kol, sizeof(int16_t), (size_t)nKol * nBin);
    T->nKol = nKol;
    T->nBin = nBin;
}

void w_KolmFileHead(FILE* f, fhedKolm H) {
    // Written in the same order that r_KolmFileHead reads.
    const int v[5] = {H.nSpc, H.nKol, H.nBori, H.nBlen, H.ntBin};
    for (int x : v) w_I32(f, "w_KolmFileHead", x);
}

void r_KolmFileHead(FILE* f, fhedKolm* H) {
    H->nSpc = r_I32(f, "r_KolmFileHead");
    H->nKol = r_I32(f, "r_KolmFileHead");
    H->nBori = r_I32(f, "r_KolmFileHead");
    H->nBlen = r_I32(f, "r_KolmFileHead");
    H->ntBin = r_I32(f, "r_KolmFileHead");
}

void s_KolmUNV(kolmUNV K, const char* path) {
    fhedKolm H;
    i_KolmFhed(K, &H);
    if (bDISPsave > 0) DispKolmFhed(H, "s_KolmUNV");
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file not openable: %s\n", path);
    // Head, orientation table, length table, closing id: the order in which l_KolmUNV reads.
    w_KolmFileHead(f, H);
    w_KolmOne(f, K.Ori);
    w_KolmOne(f, K.Len);
    w_DescIOidf(f, KOLMIOIDFtot);
    fclose_chk(f, "s_KolmUNV");
    if (bDISPsave > 0) putchar('\n');
}

namespace {

FILE* u_KolmOpen(const char* label, const char* path, fhedKolm* H) {
    if (bDISPload > 0) printf("%s %s ", label, path);
    // The returned file is positioned just after the head.
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable: '%s'\n", path);
    r_KolmFileHead(f, H);
    if (bDISPload > 0) DispKolmFhed(*H, label);
    return f;
}

}  // namespace

void l_KolmUNV(kolmUNV* K, const char* path) {
    fhedKolm H;
    FILE* f = u_KolmOpen("l_KolmUNV", path, &H);
    // Both tables must already be allocated, because r_KolmOne reads into their Kol arrays.
    r_KolmOne(f, &K->Ori);
    r_KolmOne(f, &K->Len);
    // The head and the two tables describe the same columns.
    if (K->Ori.nKol != H.nKol || K->Len.nKol != H.nKol || K->Ori.nBin != H.nBori ||
        K->Len.nBin != H.nBlen)
        u_Stop("l_KolmUNV: %s: head [%d: %d %d] differs from its tables [%d: %d, %d: %d]\n", path,
               H.nKol, H.nBori, H.nBlen, K->Ori.nKol, K->Ori.nBin, K->Len.nKol, K->Len.nBin);
    r_Idf32(f, path, KOLMIOIDFtot);
    fclose(f);
}

void l_KolmUNVhead(fhedKolm* H, const char* path) {
    // Reads only the head, for example to size the tables before l_KolmUNV.
    FILE* f = u_KolmOpen("l_KolmUNVhead", path, H);
    fclose(f);
}

// ---- printers ----

void DispKolmOne(kolmOne T, const char* label) {
    printf("----------   Kolumn %s [%d %d]  ----------\n", label, T.nKol, T.nBin);
    DispMxInts(T.Kol, T.nKol, T.nBin, label);
}

void DispKolmFhed(fhedKolm H, const char* label) {
    printf("Fhed %s:  nSpc %d   nKol %d   nBori %d   nBlen %d   ntBin %d\n", label, H.nSpc, H.nKol,
           H.nBori, H.nBlen, H.ntBin);
}
