/*
 * Computes intersection-over-union (IoU) of axis-aligned boxes held as top, bottom, left and right
 * coordinate lists: one box against a list, each box of one list against another list (best and
 * summed IoU per box), and a list against itself. Greedy selection builds on the same overlap
 * test, keeping a box only while no box already kept overlaps it above an IoU limit; the
 * candidates come in descending area, in a caller order, or in descending order of a measure. Work
 * storage is either local heap vectors (the stk forms) or caller records allocated with m_WkbIoU
 * and m_MesIoU, whose nAll capacities are checked before use. w_MesIoU writes a measure record as
 * a raw file section.
 */
#include "MathAlg/Statistics/IoUAnf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"
#include "MathAlg/Sort/SortAnf.h"

// Work arrays sized by the box count come from the heap, never the stack.
static std::vector<float> u_AreasF(const bbxLf& L) {
    // A zero or negative box count gives an empty vector, and no areas are computed.
    std::vector<float> a(L.nBox > 0 ? (size_t)L.nBox : 0);
    if (!a.empty()) f_BboxAreaLflt(L, a.data());
    return a;
}

// Strict comparisons: boxes that share only an edge overlap, with area 0.
template <typename T>
static bool u_Disjoint(T t1, T b1, T l1, T r1, T t2, T b2, T l2, T r2) {
    return t2 > b1 || b2 < t1 || l2 > r1 || r2 < l1;
}

template <typename T>
static T u_Overlap(T t1, T b1, T l1, T r1, T t2, T b2, T l2, T r2) {
    // Height times width of the intersection, valid only after u_Disjoint has said false; e.g.
    // boxes 0..10 by 0..10 and 5..15 by 5..15 give (10-5)*(10-5) = 25.
    return (std::min(b1, b2) - std::max(t1, t2)) * (std::min(r1, r2) - std::max(l1, l2));
}

// Two boxes whose union has no area (both of area 0) have IoU 0 instead of 0/0.
static float u_IoUq(float olp, float a1, float a2) {
    // Union is both areas minus the shared part; e.g. areas 100 and 100 with overlap 25 give 175,
    // and IoU 25/175, about 0.143.
    float uni = a1 + a2 - olp;
    return uni > 0 ? olp / uni : 0.0f;
}

// ---- allocation ----

void m_MesIoU(mesIoU* M, int n) {
    // Both arrays get n floats and nAll records that capacity; nEnt is not set here.
    M->Max = u_AllocArr<float>(n, "m_MesIoU");
    M->Sum = u_AllocArr<float>(n, "m_MesIoU");
    M->nAll = n;
}

void d_MesIoU(mesIoU M) {
    free(M.Sum);
    free(M.Max);
}

void m_WkbIoU(wkbIoU* W, int n) {
    W->Are = u_AllocArr<float>(n, "m_WkbIoU");
    W->IoU = u_AllocArr<float>(n, "m_WkbIoU");
    W->nAll = n;
}

void d_WkbIoU(wkbIoU W) {
    free(W.IoU);
    free(W.Are);
}

// ---- IoU of one box with one box or a list ----

float f_IoU1x1(int t1, int b1, int l1, int r1, int t2, int b2, int l2, int r2) {
    if (u_Disjoint(t1, b1, l1, r1, t2, b2, l2, r2)) return 0.0f;
    int olp = u_Overlap(t1, b1, l1, r1, t2, b2, l2, r2);
    // Areas are computed in int before conversion, so large coordinates overflow in int, not in
    // float.
    int a1 = (r1 - l1) * (b1 - t1), a2 = (r2 - l2) * (b2 - t2);
    return u_IoUq((float)olp, (float)a1, (float)a2);
}

static void u_IoUList(float t, float b, float l, float r, const bbxLf& L, const float* areas,
                      float* out, const char* txtOlp) {
    // The query box's area is computed once; the list's areas come from the caller, one per box of
    // L.
    float are = (r - l) * (b - t);
    for (int i = 0; i < L.nBox; i++) {
        if (u_Disjoint(t, b, l, r, L.Top[i], L.Bot[i], L.Lef[i], L.Rit[i])) {
            out[i] = 0.0f;
            continue;
        }
        float olp = u_Overlap(t, b, l, r, L.Top[i], L.Bot[i], L.Lef[i], L.Rit[i]);
        // The overlap is negative only when a box has top above bottom or left above right in
        // reverse, which the assert reports.
        u_Assert(olp >= 0, txtOlp);
        out[i] = u_IoUq(olp, are, areas[i]);
    }
}

void f_IoUListFstk(float t, float b, float l, float r, bbxLf L, float* out) {
    std::vector<float> areas = u_AreasF(L);
    u_IoUList(t, b, l, r, L, areas.data(), out, "f_IoUListFstk: areOlp smaller 0");
}

void f_IoUListF(float t, float b, float l, float r, bbxLf L, const float* areas, float* out) {
    u_IoUList(t, b, l, r, L, areas, out, "f_IoUListF: areOlp smaller 0");
}

// ---- IoU of lists ----

static float u_SumF(const float* v, int n) {
    float s = 0;
    for (int i = 0; i < n; i++) s += v[i];
    return s;
}

void f_IoUCrossFstk(bbxLf A, bbxLf B, float* out) {
    // An empty A writes nothing; an empty B gives every box of A the value 0.
    if (A.nBox <= 0) return;
    if (B.nBox <= 0) {
        for (int i = 0; i < A.nBox; i++) out[i] = 0.0f;
        return;
    }
    std::vector<float> areas = u_AreasF(B);
    std::vector<float> row((size_t)B.nBox);
    for (int i = 0; i < A.nBox; i++) {
        u_IoUList(A.Top[i], A.Bot[i], A.Lef[i], A.Rit[i], B, areas.data(), row.data(),
                  "f_IoUCrossFstk: areOlp smaller 0");
        // out[i] is the best IoU of box i of A over all of B.
        out[i] = f_MaxF(row.data(), B.nBox);
    }
}

// The work record must hold the list compared against, the measures the boxes of A.
static void v_IoUWork(const wkbIoU* W, int nB, const mesIoU* M, int nA, const char* name) {
    // A null W skips the work-record check, for the form that uses local vectors.
    if (W != nullptr && nB > W->nAll) DispAllocEx(name, nB, W->nAll);
    if (nA > M->nAll) DispAllocEx(name, nA, M->nAll);
}

void f_IoUCrossF(bbxLf A, bbxLf B, wkbIoU* W, mesIoU* M) {
    v_IoUWork(W, B.nBox, M, A.nBox, "f_IoUCrossF");
    if (B.nBox <= 0) {
        for (int i = 0; i < A.nBox; i++) M->Max[i] = M->Sum[i] = 0.0f;
        return;
    }
    // W->Are and W->IoU are sized by B and reused for every box of A, so W->nAll must be at least
    // B.nBox.
    f_BboxAreaLflt(B, W->Are);
    for (int i = 0; i < A.nBox; i++) {
        u_IoUList(A.Top[i], A.Bot[i], A.Lef[i], A.Rit[i], B, W->Are, W->IoU,
                  "f_IoUCrossF: areOlp smaller 0");
        M->Max[i] = f_MaxF(W->IoU, B.nBox);
        M->Sum[i] = u_SumF(W->IoU, B.nBox);
    }
}

// Each box against the whole list, its own entry set to 0.
static void u_IoUAuto(const bbxLf& A, float* areas, float* row, mesIoU* M, const char* txtOlp) {
    if (A.nBox <= 0) return;
    f_BboxAreaLflt(A, areas);
    for (int i = 0; i < A.nBox; i++) {
        u_IoUList(A.Top[i], A.Bot[i], A.Lef[i], A.Rit[i], A, areas, row, txtOlp);
        // A box's IoU with itself is 1 when its area is positive, so zeroing it leaves Max and Sum
        // about the other boxes only.
        row[i] = 0.0f;
        M->Max[i] = f_MaxF(row, A.nBox);
        M->Sum[i] = u_SumF(row, A.nBox);
    }
    // An empty list returns before this, leaving nEnt as it was.
    M->nEnt = A.nBox;
}

void f_IoUAutoFstk(bbxLf A, mesIoU* M) {
    v_IoUWork(nullptr, 0, M, A.nBox, "f_IoUAutoFstk");
    // A negative count is treated as zero.
    size_t n = A.nBox > 0 ? (size_t)A.nBox : 0;
    std::vector<float> areas(n), row(n);
    u_IoUAuto(A, areas.data(), row.data(), M, "f_IoUAutoFstk: areOlp smaller 0");
}

void f_IoUAutoF(bbxLf A, wkbIoU* W, mesIoU* M) {
    v_IoUWork(W, A.nBox, M, A.nBox, "f_IoUAutoF");
    // The work record holds both the areas and the IoU row of A, so it must hold A.nBox entries.
    u_IoUAuto(A, W->Are, W->IoU, M, "f_IoUAutoF: areOlp smaller 0");
}

// ---- unique boxes ----

// The boxes kept so far, in keep order, with their coordinates and areas.
struct bbxKept {
    // Parallel vectors, one entry per kept box, so u_Rejected reads coordinates without going back
    // to the list.
    std::vector<int> Ix;
    std::vector<float> T, B, L, R, A;
};

static void u_Keep(bbxKept& K, const bbxLf& S, int j, float are) {
    K.Ix.push_back(j);
    K.T.push_back(S.Top[j]);
    K.B.push_back(S.Bot[j]);
    K.L.push_back(S.Lef[j]);
    K.R.push_back(S.Rit[j]);
    K.A.push_back(are);
}

// True when some kept box overlaps box j with an IoU above the limit; the kept
// boxes are visited in keep order and the first rejection ends the test.
static bool u_Rejected(const bbxKept& K, const bbxLf& S, int j, float are, float thrIoU,
                       const char* txtRng) {
    float t = S.Top[j], b = S.Bot[j], l = S.Lef[j], r = S.Rit[j];
    for (size_t k = 0; k < K.Ix.size(); k++) {
        if (u_Disjoint(K.T[k], K.B[k], K.L[k], K.R[k], t, b, l, r)) continue;
        float olp = u_Overlap(K.T[k], K.B[k], K.L[k], K.R[k], t, b, l, r);
        float iou = u_IoUq(olp, K.A[k], are);
        // The 0.001 margin allows float rounding around the range 0 to 1.
        u_Assert(iou > -0.001f && iou < 1.001f, txtRng);
        // Strictly above: a box whose IoU equals the limit is not rejected.
        if (iou > thrIoU) return true;
    }
    return false;
}

// The output must hold the kept indices.
static void u_UnqOut(const bbxKept& K, ixsArr* out, const char* name) {
    int n = (int)K.Ix.size();
    // A kept count larger than the output's capacity is reported through DispAllocEx before
    // copying.
    if (n > out->nAll) DispAllocEx(name, n, out->nAll);
    for (int i = 0; i < n; i++) out->Ix[i] = K.Ix[i];
    out->nEnt = n;
}

void idf_BboxUnqG2L(bbxLf B, ixsArr* out, prmBbxUnq P) {
    if (B.nBox <= 0) {
        out->nEnt = 0;
        return;
    }
    std::vector<float> areas = u_AreasF(B);
    std::vector<sortFlt> srt((size_t)B.nBox);
    // Areas are paired with their box indices and sorted into descending area.
    i_SortFlt(areas.data(), B.nBox, srt.data());
    qsort(srt.data(), srt.size(), sizeof(sortFlt), f_SortcDesF);

    bbxKept K;
    // The largest box is always kept; with minAreFrc 0.1 and a largest area of 400, the first box
    // below 40 ends the scan.
    u_Keep(K, B, srt[0].ix, srt[0].val);
    float minRel = P.minAreFrc * srt[0].val;
    for (int s = 1; s < B.nBox; s++) {
        float are = srt[s].val;
        // sorted by area: every later box is at most as large
        if (are < minRel || are < P.minAre) break;
        int j = srt[s].ix;
        if (!u_Rejected(K, B, j, are, P.thrIoU, "idf_BboxUnqG2L: IoU outside [0 1]"))
            u_Keep(K, B, j, are);
    }
    u_UnqOut(K, out, "idf_BboxUnqG2L");
    if (bDISP >= 4)
        printf("idf_BboxUnqG2L: final %d/%d [%1.3f]\n", out->nEnt, B.nBox,
               (float)out->nEnt / (float)B.nBox);
}

void idf_BboxUnqOrd(bbxLf B, int* can, int nCan, ixsArr* out, prmBbxUnq P) {
    u_Assert(nCan <= B.nBox, "idf_BboxUnqOrd: nCan not smaller equal nBox");
    // The assert on nCan runs before this check, so a negative nCan is also tested there first.
    if (nCan < 0) u_Stop("idf_BboxUnqOrd: nCan < 0: not set/initialized?\n");
    if (nCan == 0) {
        out->nEnt = 0;
        return;
    }
    // every candidate indexes the areas and coordinates of B
    for (int s = 0; s < nCan; s++)
        if (can[s] < 0 || can[s] >= B.nBox)
            u_Stop("idf_BboxUnqOrd: candidate %d is box %d, outside 0..%d\n", s, can[s], B.nBox - 1);
    std::vector<float> areas = u_AreasF(B);
    bbxKept K;
    // The first candidate is always kept, and its area, not the largest area, sets minRel.
    u_Keep(K, B, can[0], areas[(size_t)can[0]]);
    float minRel = P.minAreFrc * areas[(size_t)can[0]];
    for (int s = 1; s < nCan; s++) {
        int j = can[s];
        float are = areas[(size_t)j];
        // not ordered by area here: a small candidate is passed over, not the end
        if (are < minRel || are < P.minAre) continue;
        if (!u_Rejected(K, B, j, are, P.thrIoU, "idf_BboxUnqOrd: IoU outside [0 1]"))
            u_Keep(K, B, j, are);
    }
    u_UnqOut(K, out, "idf_BboxUnqOrd");
    if (bDISP >= 4)
        printf("idf_BboxUnqOrd: final %d/%d [%1.3f]\n", out->nEnt, nCan,
               (float)out->nEnt / (float)nCan);
}

void idf_BboxUnqMes(bbxLf B, const float* mes, sortFlt* srt, int* can, int n, ixsArr* out,
                    prmBbxUnq P) {
    if (n == 0) {
        out->nEnt = 0;
        return;
    }
    // srt and can must hold n entries; the returned count nAbv becomes the candidate count, so can
    // lists the boxes in descending measure order.
    i_SortFlt(mes, n, srt);
    qsort(srt, (size_t)n, sizeof(sortFlt), f_SortcDesF);
    int nAbv = f_SortOrdDesThrF(srt, n, P.minMes, can);
    if (bDISP > 0) printf("idf_BboxUnqMes: nBoxAbv0:  %d\n", nAbv);
    // The candidates are range-checked against B in idf_BboxUnqOrd.
    idf_BboxUnqOrd(B, can, nAbv, out, P);
}

void f_BboxNest(bbxLf B, int* nNest, float* share) {
    std::vector<float> areas = u_AreasF(B);
    for (int i = 0; i < B.nBox; i++) {
        int c = 0;
        float s = 0;
        for (int j = 0; j < B.nBox; j++) {
            if (j == i) continue;
            // Containment is tested with inclusive bounds, so two identical boxes each count the
            // other.
            if (B.Top[i] <= B.Top[j] && B.Bot[j] <= B.Bot[i] && B.Lef[i] <= B.Lef[j] &&
                B.Rit[j] <= B.Rit[i]) {
                c++;
                // share sums the nested areas relative to box i; e.g. a 10 by 10 box holding two 5
                // by 5 boxes gets nNest 2 and share 0.5.
                s += areas[(size_t)j] / areas[(size_t)i];
            }
        }
        nNest[i] = c;
        share[i] = s;
    }
}

// ---- file section ----

void w_MesIoU(FILE* f, mesIoU M) {
    // nEnt must have been set, e.g. by the auto forms, and may not exceed nAll.
    u_Assert(M.nEnt > -1, "w_MesIoU: .nEnt smaller zero. Vergessen zu setzen?");
    u_CheckCount("w_MesIoU: nEnt", M.nEnt, M.nAll);
    // Section layout: int32 nEnt, then nEnt Sum floats, then nEnt Max floats.
    w_I32(f, "w_MesIoU", M.nEnt);
    w_Raw(f, "w_MesIoU", M.Sum, sizeof(float), (size_t)M.nEnt);
    w_Raw(f, "w_MesIoU", M.Max, sizeof(float), (size_t)M.nEnt);
}
