// Results of matching two descriptor spaces and their combination: the
// per-level results of one direction (gncFULL), the combination of the two
// directions of a pair into per-level, per-type and overall values (gncPAT),
// the per-type result list of a list match (gncDtyLst, owned from
// m_GncDtyLst to d_GncDtyLst) and its text file, and the result printers.
// Type-indexed arrays follow the combination order 0 contours, 1 radial
// signatures, 2 arcs, 3 straights, 4 shapes, 5 figures, 6 bundles (NDTYS
// slots); level-indexed arrays have NLEVS slots.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescTyp.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "MACHLEARN/NNarr/NNarr.h"
#include "MathAlg/Matrix/MatrixCalc.h"

constexpr int NDTYS = 20;  // type slots of every type-indexed result array

// ---- records ----
// Per-level results of one matching direction. Every value starts at 0, so the
// slots no matcher writes (Arc, Str, unmatched types) print as zeros.
struct gncFULL {
    descTypSpcF disSum;  // distance sums ("DistSum:")
    descTypSpcF disMen;  // distance means ("DistMean:")
    descTypSpcF simPrp;  // similar proportions ("SimiProp:")
    descTypSpcF simKnt;  // similar-hit counts (not printed)
    descTypSpcF nDsc1;   // descriptor counts of A, as floats ("Ndsc1:")
    descTypSpcF nDsc2;   // descriptor counts of B, as floats ("Ndsc2:")
    char lab[3] = {'1', '2', '\0'};  // direction label, part of the dump names
    uint8_t bDump = 0;   // 1: the space matcher writes its nearest-neighbour dumps
};

// Combined per-level values, [type][level].
struct gncDtySpc {
    float dis[NDTYS][NLEVS] = {};
    float sim[NDTYS][NLEVS] = {};
    int nRsv = 0;  // read by nothing
};

// Combined per-type values.
struct gncDty {
    float dis[NDTYS] = {};
    float sim[NDTYS] = {};
    uint8_t nDty = 0;  // valid types
};

// Per-type weights of the weighted-sum rule.
struct gncWgtDty {
    float dis[NDTYS] = {};
    float sim[NDTYS] = {};
};

// The combined result of a pair.
struct gncPAT {
    gncDtySpc spc;
    gncDty dty;
    mesMtch1 pat;      // overall dissimilarity and similarity
    uint8_t nDty = 0;  // types to combine; set by the program
};

// Per-type results of a list match: column t holds n values.
struct gncDtyLst {
    float* dis[NDTYS] = {};
    float* sim[NDTYS] = {};
    int n = 0;
    uint8_t nDty = 0;
};

// Accumulated per-type values (at most NDTYS).
struct mesDmtcDtyAccum {
    float val[NDTYS] = {};
    int n = 0;
};

// ---- allocate and free ----
// dis[t] and sim[t] of n floats for t < nDty (checked, zero-filled).
void m_GncDtyLst(gncDtyLst* L, int n, uint8_t nDty);
// Frees from the last type to the first, sim before dis.
void d_GncDtyLst(gncDtyLst L);
void i_GncDty(gncDty* D, int n, float v);

// ---- combination ----
// Rows 0..6 of M for levels < nLev: (A + B) / 2 of the slots Skl, Rsg,
// ArcGst (gst) or Arc, StrGst (gst) or Str, Shp, Paar, Bndg.
void gg_LevMutFromBoth(descTypSpcF A, descTypSpcF B, int nLev, uint8_t gst, float (*M)[NLEVS]);
// dis from the two distance means, sim from the two similar proportions.
void g_LevMutAll(const gncFULL& d12, const gncFULL& d21, int nLev, uint8_t gst, gncDtySpc* S);
// Per type: dis summed over the levels, sim averaged over them.
void g_SpcAll(const gncDtySpc& S, int nDty, int nLev, gncDty* D);
// Product of the per-type values above 0 (0 when none is).
void g_PatDtyMult(gncDty D, int nDty, mesMtch1* m);
// Weighted sum of the per-type values, unfiltered.
void g_PatDtySumw(gncDty D, gncWgtDty W, int nDty, mesMtch1* m);
// The two directions combined per level (ArcGst, StrGst slots), per type and
// overall by the product rule; the type count is P->nDty.
void g_PatFullMult(const gncFULL& d12, const gncFULL& d21, int nLev, gncPAT* P);
// As g_PatFullMult with the weighted sum as the overall rule.
void g_PatFullSumw(const gncFULL& d12, const gncFULL& d21, gncWgtDty W, int nLev, gncPAT* P);

// ---- utilities ----
// Appends the two directions' means at D->nDty; refuses a 21st value.
void u_DmtcMutApnd(mesMtch1 a, mesMtch1 b, gncDty* D);
void u_DmtcCombMut(mesDescNN a, mesDescNN b, mesMtch1* m);
// Statistics of the list into s, then the mean of o and s into m.
void u_DmtcStatComb(descNN NN, mesDescNN* s, mesDescNN o, mesMtch1* m);
// Appends menDis (dissimilarity metric) or prpDet when nTot is not 0;
// refuses a 21st value.
void f_DmtcMesDtyApnd(const mtrDVEC& M, mesDescNN s, mesDmtcDtyAccum* A);
// bDis: dis := product of all values; else sim := product of the values above 0.
void g_PatFromDtyFromArr(mesDmtcDtyAccum A, uint8_t bDis, mesMtch1* m);

// ---- result file ----
// One column set (the dis or the sim pointers of a gncDtyLst) as text: "n nDty",
// then one line per entry with nDty values "%1.9f ".
// Written whole: a temporary file renamed over the target.
void s_DmtcItgLst(float* const* cols, int n, int nDty, const char* path);
// The same text into an open file.
void wt_DmtcItgLst(FILE* f, float* const* cols, int n, int nDty);

// ---- printers ----
void PrintGncMesLev(const char* name, const char* label, const float* v, int nLev);
void PrintGncKtLev(const char* name, const char* label, const float* v, int nLev);
void PrintGncFULLMes(const gncFULL& G, int nLev, const char* label);
void PrintGncFULLNdsc(const gncFULL& G, int nLev);
void PrintGncFULLMut(const gncFULL& d12, const gncFULL& d21, int nLev, const char* txt);
void PrintGncDty(const gncDty& D);
void DispMesMtcImg(mesMtch1 m);
void DispMesMtcTxt(mesMtch1 m);
void DispDmtcWgt(const float* w, int n, const char* label);
void DispDmtcVerifMut(mesMtch1 m, mesDescNN s, const char* label);
void DispDmtcStatMmmSpc(const statMmm* S, int n, const char* label);
void DispDmtcMesDtyArr(mesDmtcDtyAccum A, int k, mesMtch1 m, const char* label);
