// Angle quantisation.
#include "E_DESC/Angle/AngleQuant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

// The constants are the rounded values stored bins depend on, not exact
// multiples of pi.
const float ANGORIQ[8] = {1.5708f, 1.1781f, 0.7854f, 0.3927f, 0.0f, -0.3927f, -0.7854f, -1.1781f};
// Read by position in this file: [2] (pi/2) is the fold limit of f_AngDiffOri, and i_AngEdgCir
// builds its edges from [0] to [3].
const float ANGCIRQ[7] = {3.14159f,   6.28318f,    1.570795f, 4.712385f,
                          0.7853975f, 0.39269876f, 2.0944f};
const float ANGRADS[3] = {3.14159f, 6.28318f, 2.0944f};
uint8_t bDispAng = 0;

// Edge tables: the last interval is centred on the same angle as the first
// (+pi/2 = -pi/2 as an orientation, 2pi = 0 as a direction) and folds into bin 0.
static const float EdgOri8[10] = {-1.7671f, -1.3744f, -0.9817f, -0.589f, -0.1963f,
                                  0.1963f,  0.589f,   0.9817f,  1.3744f, 1.7671f};
// Twelve bins of width pi/12 centred on -pi/2 + j pi/12, plus the wrap interval 1.4399..1.7017;
// e.g. 0.0 lies in interval 6, since -0.1309 <= 0 < 0.1309.
static const float EdgOri12[14] = {-1.7017f, -1.4399f, -1.1781f, -0.9163f, -0.6545f,
                                   -0.3927f, -0.1309f, 0.1309f,  0.3927f,  0.6545f,
                                   0.9163f,  1.1781f,  1.4399f,  1.7017f};
// The ninth interval, 5.8905..6.6759, holds directions around 2pi and folds into octant 0.
static const float EdgDir8[10] = {-0.3927f, 0.3927f, 1.1781f, 1.9635f, 2.7489f,
                                  3.5343f,  4.3197f, 5.1051f, 5.8905f, 6.6759f};
static const float EdgDir12[14] = {-0.2618f, 0.2618f, 0.7854f, 1.309f,  1.8326f,
                                   2.3562f,  2.8798f, 3.4034f, 3.927f,  4.4506f,
                                   4.9742f,  5.4978f, 6.0214f, 6.545f};

// First interval j (of nInt) with E[j] <= v < E[j+1]; -1 for none and for NaN.
static int u_IntvAsc(float v, const float* E, int nInt) {
    // NaN fails every comparison and falls through to -1; a value on an inner edge belongs to the
    // upper interval, so 0.1963 in EdgOri8 gives 5.
    for (int j = 0; j < nInt; ++j)
        if (E[j] <= v && v < E[j + 1]) return j;
    return -1;
}

// The same table read from the last edge down: interval k holds
// E[nInt-k-1] < v <= E[nInt-k].
static int u_IntvDec(float v, const float* E, int nInt) {
    // k counts from the top interval down and the intervals are closed above, so with EdgOri8 0.4
    // gives k 3 (0.1963 < 0.4 <= 0.589) where u_IntvAsc gives 5.
    for (int k = 0; k < nInt; ++k)
        if (E[nInt - k - 1] < v && v <= E[nInt - k]) return k;
    return -1;
}

// ---- records ----

static void u_OriBisRack(oriBisArr* O) {
    // Rack[i] holds the address of field i, so the list allocator can write each new array
    // straight into Vrt..Uni in field order.
    O->Rack[0] = &O->Vrt;
    O->Rack[1] = &O->Hor;
    O->Rack[2] = &O->Dg2;
    O->Rack[3] = &O->Dg1;
    O->Rack[4] = &O->Axi;
    O->Rack[5] = &O->Nil;
    O->Rack[6] = &O->Uni;
}

oriBisArr::oriBisArr()
    : Vrt(nullptr), Hor(nullptr), Dg2(nullptr), Dg1(nullptr), Axi(nullptr), Nil(nullptr),
      Uni(nullptr), Rack(), Lab(), nFld(7) {
    u_OriBisRack(this);
    static const char* const names[7] = {"Vrt", "Hor", "Dg2", "Dg1", "Axi", "Nil", "Uni"};
    u_AttLabSet(Lab, names, 7);
}

oriBiases::oriBiases() : bias() {}

// ---- allocate, set up, free ----

void m_OriBisArr(oriBisArr* O, int n) {
    u_OriBisRack(O);   // a copied record must not allocate into its source
    m_ArrFltL(O->Rack, 7, n);
}

void d_OriBisArr(oriBisArr O) {
    // Reads the pointer values directly: in a by-value copy Rack still holds addresses inside the
    // caller's record.
    float* A[7] = {O.Vrt, O.Hor, O.Dg2, O.Dg1, O.Axi, O.Nil, O.Uni};
    d_ArrFltL(A, 7);
}

void i_HistOri8(int* H) {
    // The histogram functions only add to H, so a fresh count needs this first.
    for (int i = 0; i < 9; ++i) H[i] = 0;
}

void i_HistOri12(int* H) {
    for (int i = 0; i < 13; ++i) H[i] = 0;
}

void i_AngEdgCir(float* Edg, int nBin) {
    if (nBin != 4) u_Stop("i_AngEdgCir: nBin = %d not specified.\n", nBin);
    Edg[0] = 0.0f;
    Edg[1] = ANGCIRQ[2];
    Edg[2] = ANGCIRQ[0];
    Edg[3] = ANGCIRQ[3];
    // The extra 0.001 keeps a direction of exactly 6.28318 in bin 3 under f_OriToQntz's closed
    // upper edges instead of wrapping it to 0.
    Edg[4] = ANGCIRQ[1] + 0.001f;
}

// ---- axis codes and fuzzy weights ----

static int u_OriAxi(float v) {
    // Quarter-pi sectors centred on pi/2, pi/4, 0 and -pi/4, the vertical one wrapping across
    // ±pi/2: 0.5 gives 1, -0.5 gives 3, 1.3 gives 0, and the edge 0.3927 itself gives 2.
    if (v > 1.1781f || v <= -1.1781f) return 0;
    if (v > 0.3927f) return 1;
    if (v > -0.3927f) return 2;
    return 3;
}

void f_OriToAxi(const float* ori, int n, int* out) {
    for (int i = 0; i < n; ++i) {
        // NaN fails every comparison in u_OriAxi and would come out as axis 3, so it is rejected
        // first.
        u_Assert(!std::isnan(ori[i]), "f_OriToAxi: ori=NAN - not permitted");
        out[i] = u_OriAxi(ori[i]);
    }
}

int f_OriToAxi1(float ori) {
    u_Assert(!std::isnan(ori), "f_Ori2Qnt4_1: ori=NAN - not permitted");
    return u_OriAxi(ori);
}

void f_OriToAx4(float ori, float* w) {
    // Triangular memberships over x = ori / (pi/2): w0 peaks at |x| 1, w1 at 0.5, w2 at 0, w3 at
    // -0.5; inside [-pi/2, pi/2] the weights sum to 1, e.g. pi/8 gives w1 0.5, w2 0.5. NaN gives
    // four zeros.
    const float x = ori / 1.5707963f;
    const float a = fabsf(x);
    w[0] = a > 0.5f ? (a - 0.5f) / 0.5f : 0.0f;
    w[1] = x > 0.0f ? 1.0f - fabsf(0.5f - x) / 0.5f : 0.0f;
    w[2] = a < 0.5f ? (0.5f - a) / 0.5f : 0.0f;
    w[3] = x < 0.0f ? 1.0f - fabsf(-0.5f - x) / 0.5f : 0.0f;
}

void f_OriToAx4L(const float* ori, int n, float* w) {
    for (int i = 0; i < n; ++i) f_OriToAx4(ori[i], w + 4 * (size_t)i);
}

void f_DirToHim(float dir, float* w) {
    if (std::isnan(dir)) {
        w[0] = w[1] = w[2] = w[3] = 0.0f;
        return;
    }
    // Quarter-turn triangles over x = dir / 2pi peaking at 0, 0.25, 0.5 and 0.75; fminf wraps w0,
    // so x 0.95 weighs east like 0.05. E.g. pi/4 gives w0 0.5, w1 0.5.
    const float x = dir / 6.2832f;
    if (x < 0.5f) {
        w[1] = 1.0f - fabsf(0.25f - x) / 0.25f;
        w[3] = 0.0f;
    } else {
        w[1] = 0.0f;
        w[3] = 1.0f - fabsf(0.75f - x) / 0.25f;
    }
    if (x > 0.25f && x < 0.75f) {
        w[2] = 1.0f - fabsf(0.5f - x) / 0.25f;
        w[0] = 0.0f;
    } else {
        w[2] = 0.0f;
        w[0] = 1.0f - fminf(x, 1.0f - x) / 0.25f;
    }
}

void f_DirToHimL(const float* dir, int n, float* w) {
    for (int i = 0; i < n; ++i) f_DirToHim(dir[i], w + 4 * (size_t)i);
}

// ---- orientation bins ----

// Shared body of the orientation quantisers: interval j of nInt (the last is
// the wrap interval, given 0); with the flag, NaN and values outside all
// intervals get nanCode, and the outside ones print msg when it is given.
template <typename T>
static void u_OriQnt(const float* ori, int n, int flag, T* out, const float* E, int nInt,
                     bool desc, T nanCode, const char* msg) {
    for (int i = 0; i < n; ++i) {
        const float v = ori[i];
        const int j = desc ? u_IntvDec(v, E, nInt) : u_IntvAsc(v, E, nInt);
        if (j >= 0) {
            // The wrap interval is the same orientation as bin 0 (around ±pi/2): 1.5 with EdgOri8
            // lies in interval 8 and is stored as 0.
            out[i] = (T)(j == nInt - 1 ? 0 : j);
        } else if (flag) {
            if (msg && !std::isnan(v)) printf(msg, v);
            out[i] = nanCode;
        }
    }
}

static const char* const NotCaught12 = "f_OriToQnt12: not caught: %1.4f\n";

void f_OriToQnt8inc(const float* ori, int n, int flag, int* out) {
    u_OriQnt(ori, n, flag, out, EdgOri8, 9, false, 8, nullptr);
}

void f_OriToQnt8chr(const float* ori, int n, int flag, signed char* out) {
    u_OriQnt(ori, n, flag, out, EdgOri8, 9, false, (signed char)8, nullptr);
}

void f_OriToQnt8dec(const float* ori, int n, int flag, int* out) {
    // Counted from the top, bins 1..7 become 8 minus the ascending bin (0.4: 3 here, 5 in
    // f_OriToQnt8inc); bins 0 and 4 keep their numbers, and a value on an edge goes to the lower
    // interval.
    u_OriQnt(ori, n, flag, out, EdgOri8, 9, true, 8, nullptr);
}

void f_OriToQnt12(const float* ori, int n, int flag, int* out) {
    u_OriQnt(ori, n, flag, out, EdgOri12, 13, false, -1, NotCaught12);
}

void f_OriToQnt12chr(const float* ori, int n, int flag, signed char* out) {
    u_OriQnt(ori, n, flag, out, EdgOri12, 13, false, (signed char)-1, NotCaught12);
}

void f_OriToQnt12dec(const float* ori, int n, int flag, int* out) {
    u_OriQnt(ori, n, flag, out, EdgOri12, 13, true, -1, NotCaught12);
}

void f_OriToQnt8chr(const float* ori, int n, int flag, char* out) {
    f_OriToQnt8chr(ori, n, flag, (signed char*)out);
}

void f_OriToQnt12chr(const float* ori, int n, int flag, char* out) {
    f_OriToQnt12chr(ori, n, flag, (signed char*)out);
}

void f_OriToQntz(const float* ori, int n, const float* Edg, int nBin, int* out) {
    // The first 8 edges are shown, or all when the table has fewer (nBin + 1):
    // nothing beyond the caller's table is read.
    if (bDISP > 4) DispArrFlt(Edg, nBin + 1 < 8 ? nBin + 1 : 8, "Edg ");
    u_Assert(Edg[0] >= 0.0f, "f_OriToQntz: Edg[0]<0. not initialized with i_OriQuant?");
    for (int i = 0; i < n; ++i) {
        const float v = ori[i];
        if (std::isnan(v)) {
            printf("NAN (f_OriToQntz)");
            out[i] = -1;
            continue;
        }
        // Above the last edge the value wraps to bin 0: with i_AngEdgCir's edges 6.29 gives 0.
        if (v > Edg[nBin]) {
            out[i] = 0;
            continue;
        }
        // Open below, closed above: with i_AngEdgCir's edges 1.0 gives 0 and 2.0 gives 1; a value
        // at or below Edg[0] matches nothing and out[i] keeps what it held.
        for (int j = 0; j < nBin; ++j) {
            if (Edg[j] < v && v <= Edg[j + 1]) {
                out[i] = j;
                break;
            }
        }
    }
}

// Edg needs n + 2 floats and AMX n * n; bin j is centred on -pi/2 + j pi/n, so for n 4 the edges
// run -5pi/8 .. 5pi/8 in steps of pi/4.
void f_AngOriMx(int n, float* Edg, float* AMX) {
    const float pi = 3.1415925f, pi2 = 1.5707963f;
    const float step = pi / (float)n;
    // Edges accumulated by repeated addition: the rounding of stored layouts.
    Edg[0] = -pi2 - step / 2.0f;
    for (int i = 1; i < n + 2; ++i) Edg[i] = Edg[i - 1] + step;
    std::vector<float> cen((size_t)(n > 0 ? n : 0));
    for (int j = 0; j < n; ++j) cen[j] = -pi2 + (float)j * step;
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
            float d = cen[k] - cen[l];
            // Folded by pi so the two ends are near each other: for n 4, centres -pi/2 and pi/4
            // differ by -3pi/4, folded to pi/4.
            if (d > pi2)
                d -= pi;
            else if (d < -pi2)
                d += pi;
            AMX[(size_t)k * n + l] = fabsf(d);
        }
    }
    if (bDispAng) {
        DispArrFlt(Edg, n + 2, "Edg ");
        DispArrFlt(cen.data(), n, "Cen ");
        DispMxFlt(AMX, n, n, "AMX ");
    }
}

// ---- direction bins ----

// Octant of a direction, compared in double; NaN gives -1.
static int u_DirOct(float dir) {
    if (std::isnan(dir)) return -1;
    const double d = dir;
    // Any negative value passes this test and gives 0, as does everything from 5.8905 up, the wrap
    // octant; e.g. 1.0 gives 1.
    if (d < 0.3927 || d >= 5.8905) return 0;
    if (d < 1.1781) return 1;
    if (d < 1.9635) return 2;
    if (d < 2.7489) return 3;
    if (d < 3.5343) return 4;
    if (d < 4.3197) return 5;
    if (d < 5.1051) return 6;
    return 7;
}

void f_Dir2Qnt8(const float* dir, int n, int* out) {
    for (int i = 0; i < n; ++i) out[i] = u_DirOct(dir[i]);
}

void bin_DirOct(const float* dir, int n, signed char* out) {
    // The sign test runs first, so a negative direction gets -1 here although u_DirOct would give
    // 0; NaN fails it and gets -1 from u_DirOct.
    for (int i = 0; i < n; ++i) out[i] = (signed char)(dir[i] < 0.0f ? -1 : u_DirOct(dir[i]));
}

void bin_DirOct(const float* dir, int n, char* out) { bin_DirOct(dir, n, (signed char*)out); }

// ---- orientation and direction histograms ----

// Index codes of u_HistAng; NoIdx leaves the slot as the caller put it.
static const int NoIdx = -1000;

// Counts the values into the nInt intervals; with Bix, writes each value's
// bin (wrap interval as 0), nanCode for NaN and missCode for a number in no
// interval (msg, when given, is printed with such a number). Selection bytes,
// when given, pick the values and pack the indices. Ends with the wrap fold
// H[0] += H[nInt-1]; returns the number of indices written.
static int u_HistAng(const float* v, const uint8_t* sel, int n, const float* E, int nInt, int* H,
                     int* Bix, int nanCode, int missCode, const char* msg) {
    // Returning before the wrap fold leaves H exactly as given for an empty input.
    if (n == 0) return 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (sel && sel[i] == 0) continue;
        const int j = u_IntvAsc(v[i], E, nInt);
        if (j >= 0) ++H[j];
        if (!Bix) continue;
        int code = j == nInt - 1 ? 0 : j;
        if (j < 0) {
            code = std::isnan(v[i]) ? nanCode : missCode;
            // NoIdx writes nothing and does not advance k, so the returned count covers written
            // indices only.
            if (code == NoIdx) continue;
            if (msg && !std::isnan(v[i])) printf(msg, v[i]);
        }
        // With selection the indices are packed at k; without it each sits at its value's own
        // position i, and skipped slots keep the caller's contents.
        Bix[sel ? k : i] = code;
        ++k;
    }
    // The wrap count is added to bin 0 but stays in H[nInt-1], so it appears in both.
    H[0] += H[nInt - 1];
    return k;
}

void f_HistOri8(const float* ori, int n, int flag, int* H) {
    (void)flag;   // NaN is never counted, flag or not
    u_HistAng(ori, nullptr, n, EdgOri8, 9, H, nullptr, NoIdx, NoIdx, nullptr);
}

void f_HistOri8s(const float* ori, const uint8_t* sel, int n, int* H) {
    u_HistAng(ori, sel, n, EdgOri8, 9, H, nullptr, NoIdx, NoIdx, nullptr);
}

void f_HistBixOri8(const float* ori, int n, int flag, int* H, int* Bix) {
    const int miss = flag ? 8 : NoIdx;
    u_HistAng(ori, nullptr, n, EdgOri8, 9, H, Bix, miss, miss, nullptr);
}

int f_HistBixOri8s(const float* ori, const uint8_t* sel, int n, int flag, int* H, int* Bix) {
    const int miss = flag ? 8 : NoIdx;
    return u_HistAng(ori, sel, n, EdgOri8, 9, H, Bix, miss, miss, nullptr);
}

void f_HistOri12(const float* ori, int n, int flag, int* H) {
    (void)flag;   // NaN is never counted, flag or not
    u_HistAng(ori, nullptr, n, EdgOri12, 13, H, nullptr, NoIdx, NoIdx, nullptr);
}

void f_HistOri12s(const float* ori, const uint8_t* sel, int n, int* H) {
    u_HistAng(ori, sel, n, EdgOri12, 13, H, nullptr, NoIdx, NoIdx, nullptr);
}

void f_HistBixOri12(const float* ori, int n, int flag, int* H, int* Bix) {
    const int miss = flag ? -1 : NoIdx;
    u_HistAng(ori, nullptr, n, EdgOri12, 13, H, Bix, miss, miss,
              "f_HistBixOri12: not caught: %1.4f\n");
}

// Direction histograms give no index to a direction outside the outer edges.
void f_HistDir8(const float* dir, int n, int* H) {
    u_HistAng(dir, nullptr, n, EdgDir8, 9, H, nullptr, NoIdx, NoIdx, nullptr);
}

void f_HistBixDir8(const float* dir, int n, int* H, int flag, int* Bix) {
    u_HistAng(dir, nullptr, n, EdgDir8, 9, H, Bix, flag ? -1 : NoIdx, NoIdx, nullptr);
}

void f_HistDir12(const float* dir, int n, int* H) {
    u_HistAng(dir, nullptr, n, EdgDir12, 13, H, nullptr, NoIdx, NoIdx, nullptr);
}

void f_HistBixDir12(const float* dir, int n, int* H, int* Bix) {
    u_HistAng(dir, nullptr, n, EdgDir12, 13, H, Bix, -1, NoIdx, nullptr);
}

// ---- folding to four axes ----

void f_HistOri8Kurz(int* H) {
    // Bin j is centred on -pi/2 + j pi/8: axes 0 and 2 take their bin and both neighbours, the
    // diagonals their own bin only. H[8], already in H[0], is neither read nor cleared.
    const int a0 = H[0] + H[1] + H[7], a1 = H[2], a2 = H[3] + H[4] + H[5], a3 = H[6];
    H[0] = a0;
    H[1] = a1;
    H[2] = a2;
    H[3] = a3;
    for (int i = 4; i < 8; ++i) H[i] = 0;
}

void f_HistOri12Kurz(int* H) {
    // Bin j is centred on -pi/2 + j pi/12, and each axis takes its centre bin with one neighbour
    // either side, e.g. bins 2..4 around -pi/4; H[12] is untouched.
    const int a0 = H[0] + H[1] + H[11], a1 = H[2] + H[3] + H[4], a2 = H[5] + H[6] + H[7],
              a3 = H[8] + H[9] + H[10];
    H[0] = a0;
    H[1] = a1;
    H[2] = a2;
    H[3] = a3;
    for (int i = 4; i < 12; ++i) H[i] = 0;
}

void f_OriGram12ToAx(const float* G, float* A) {
    A[0] = G[11] + G[0] + G[1];
    A[1] = G[2] + G[3] + G[4];
    A[2] = G[5] + G[6] + G[7];
    A[3] = G[8] + G[9] + G[10];
}

// ---- angle arithmetic ----

float f_AngDiffOri(float a, float b) {
    float d = a - b;
    // Folds by pi so orientations near +pi/2 and -pi/2 come out close: 1.5 and -1.5 differ by 3.0,
    // folded to 0.14159.
    if (d > ANGCIRQ[2])
        d -= 3.14159f;
    else if (d < -ANGCIRQ[2])
        d += 3.14159f;
    return fabsf(d);
}

float f_AngDiffDir(float a, float b) {
    float d = fabsf(a - b);
    // Takes the shorter way round: 0.1 and 6.2 differ by 6.1, giving 0.1832.
    if (d > 3.14159f) d = 6.2832f - d;
    return d;
}

float f_AngItsOri(float a, float b, float* out) {
    if (std::isnan(a) || std::isnan(b)) {
        *out = NAN;
        return NAN;
    }
    if (a == b) {
        *out = a;
        return 0.0f;
    }
    const float hi = a > b ? a : b, lo = a > b ? b : a;
    const float d = hi - lo;
    if (d < 1.570795f) {
        *out = lo + d / 2.0f;
        return d;
    }
    // At pi/2 apart or more the shorter way wraps through ±pi/2: 1.5 and -1.3 give d 2.8,
    // difference 0.34159 and bisector 1.6708, which exceeds pi/2 and becomes -1.4708.
    const float dif = fabsf(d - 3.14159f);
    float bis = hi + dif / 2.0f;
    if (bis > 1.570795f) bis -= 3.14159f;
    *out = bis;
    return dif;
}

void f_AngBtwOri(const float* ori, int n, float* out) {
    if (n <= 0) return;
    for (int i = 0; i < n - 1; ++i) out[i] = ori[i + 1] - ori[i];
    out[n - 1] = ori[0] + (ori[n - 1] - 1.5708f);
}

float f_DirAng1f(float vP, float hP, float vQ, float hQ) {
    // Rows grow downward, so the row difference is P minus Q: Q one row above P gives pi/2, one
    // column right gives 0. atan2f's negative half is shifted up by 2pi.
    float a = atan2f(vP - vQ, hQ - hP);
    if (a < 0.0f) a += 6.2832f;
    return a;
}

void f_DirAngLi(float vP, float hP, const int* V, const int* H, int n, float* out) {
    for (int i = 0; i < n; ++i) out[i] = f_DirAng1f(vP, hP, (float)V[i], (float)H[i]);
}

void f_DirAngLf(float vP, float hP, const float* V, const float* H, int n, float* out) {
    for (int i = 0; i < n; ++i) out[i] = f_DirAng1f(vP, hP, V[i], H[i]);
}

void f_DirAngLf(const float* V, const float* H, int n, float* out, float vP, float hP) {
    f_DirAngLf(vP, hP, V, H, n, out);
}

// 3.14159 is short of pi, so f_SinDeg(180) is about 2.65e-6, not 0.
float f_SinDeg(int deg) { return sinf(3.14159f * (float)deg / 180.0f); }

float f_CosDeg(int deg) { return cosf(3.14159f * (float)deg / 180.0f); }

void f_TanL(const float* v, int n, float* out) {
    for (int i = 0; i < n; ++i) out[i] = tanf(v[i]);
}

void f_AtanL(const float* v, int n, float* out) {
    for (int i = 0; i < n; ++i) out[i] = atanf(v[i]);
}

// ---- checks ----

void AssertOri(const float* ori, int n) {
    int bad = 0;
    // The 1.5709 tolerance admits the rounded pi/2 constants; NaN fails both tests and is never
    // reported.
    for (int i = 0; i < n; ++i) {
        if (ori[i] < -1.5709f) {
            printf("ori < -1.5708 for ix=%d (o=%1.2f)\n", i, ori[i]);
            ++bad;
        } else if (ori[i] > 1.5709f) {
            printf("ori >  1.5708 for ix=%d (o=%1.2f)\n", i, ori[i]);
            ++bad;
        }
    }
    if (bad > 0) DispArFmmm(ori, n, "Ori");
}

void AssertAngSumToCirc(const float* ang, int n) {
    float s = 0.0f;
    for (int i = 0; i < n; ++i) s += ang[i];
    if (s > 6.2833f) u_Stop("AssertAngSumToCirc: wrong\n");
}

// ---- printers ----

void DispOriAx4(const float* w, int n, const char* label) {
    printf("%s [%d]\n", label, n);
    for (int i = 0; i < n; ++i)
        printf("%1.3f %1.3f %1.3f %1.3f\n", w[4 * i], w[4 * i + 1], w[4 * i + 2], w[4 * i + 3]);
}

void DispOriBiases(oriBiases B, const char* label) {
    (void)label;   // the label is not printed
    printf("vrt  %1.3f\n", B.bias[0]);
    printf("hor  %1.3f\n", B.bias[2]);
}
