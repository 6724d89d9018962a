// Angle quantisation: axis codes, orientation and direction bins, fuzzy axis
// weights, wrap folding of angle histograms, and angle differences.
// Orientations are undirected, radians in [-pi/2, pi/2]; directions are
// directed, radians in [0, 2pi). The edge tables and constants are the exact
// float values below: stored bins and histograms depend on them to the digit.
// Orientation and direction histograms have 9 (8-bin family) or 13 (12-bin
// family) counts; the last is the wrap interval, which is also added to bin 0.
// Axis numbering of f_OriToAxi*: 0 vertical, 1 near +pi/4, 2 horizontal,
// 3 near -pi/4. Axis numbering of the folded histograms (..Kurz, OriGram12ToAx):
// 0 vertical, 1 near -pi/4, 2 horizontal, 3 near +pi/4.
#pragma once
#include <cstdint>

// ---- constant tables ----
extern const float ANGORIQ[8];   // pi/2 down to -3pi/8 in steps of pi/8
extern const float ANGCIRQ[7];   // pi, 2pi, pi/2, 3pi/2, pi/4, pi/8, 2pi/3
extern const float ANGRADS[3];   // pi, 2pi, 2pi/3
extern uint8_t bDispAng;         // non-zero: f_AngOriMx prints its tables

// ---- records ----
// Seven orientation-texture maps (one value per raster or texture cell), the
// addresses of the seven pointer fields (for the rack functions), their labels
// and the fixed field count 7. The arrays are owned: m_OriBisArr / d_OriBisArr.
struct oriBisArr {
    float* Vrt;   // 0: vertical dominance
    float* Hor;   // 1: horizontal dominance
    float* Dg2;   // 2: dominance of the diagonal near +pi/4
    float* Dg1;   // 3: dominance of the diagonal near -pi/4
    float* Axi;   // 4: two-axis cross measure
    float* Nil;   // 5: uniformity
    float* Uni;   // 6: two-axis measure
    float** Rack[7];
    char Lab[42];   // 7 labels of 6 characters, no terminator
    int nFld;
    oriBisArr();
};

// Eleven orientation-bias measures of one shape; bias[0] vertical, bias[2]
// horizontal (axis numbering of f_OriToAxi for bias[0..3]).
struct oriBiases {
    float bias[11];
    oriBiases();
};

// ---- allocate, set up, free ----
void m_OriBisArr(oriBisArr* O, int n);
void d_OriBisArr(oriBisArr O);
void i_HistOri8(int* H);    // zeroes 9 counts
void i_HistOri12(int* H);   // zeroes 13 counts
// Five edges of four quarter-circle direction bins; nBin must be 4.
void i_AngEdgCir(float* Edg, int nBin);

// ---- axis codes and fuzzy weights ----
// NaN aborts (assertion). Exactly -1.1781 gives axis 0.
void f_OriToAxi(const float* ori, int n, int* out);
int f_OriToAxi1(float ori);
void f_OriToAx4(float ori, float* w);
void f_OriToAx4L(const float* ori, int n, float* w);
// Weights towards the directions 0, pi/2, pi, 3pi/2 (east, north, west, south).
void f_DirToHim(float dir, float* w);
void f_DirToHimL(const float* dir, int n, float* w);

// ---- orientation bins ----
// flag set: NaN and values outside all intervals get the NaN code (8, or -1 for
// the 12-bin forms); flag 0: such slots keep what the caller put there.
void f_OriToQnt8inc(const float* ori, int n, int flag, int* out);
void f_OriToQnt8chr(const float* ori, int n, int flag, signed char* out);
void f_OriToQnt8dec(const float* ori, int n, int flag, int* out);
void f_OriToQnt12(const float* ori, int n, int flag, int* out);
void f_OriToQnt12chr(const float* ori, int n, int flag, signed char* out);
void f_OriToQnt12dec(const float* ori, int n, int flag, int* out);
// Plain-char forms (char index rows of m_ArrChrL); -1 is stored as the byte 0xFF.
void f_OriToQnt8chr(const float* ori, int n, int flag, char* out);
void f_OriToQnt12chr(const float* ori, int n, int flag, char* out);
// Caller edges, open below and closed above: edge j < v <= edge j+1 gives j.
void f_OriToQntz(const float* ori, int n, const float* Edg, int nBin, int* out);
// nBin bins of width pi/n: n+2 edges and the n x n orientation differences of
// the bin centres.
void f_AngOriMx(int n, float* Edg, float* AMX);

// ---- direction bins ----
// Octants compared in double; -1 for NaN, 0 for a negative direction.
void f_Dir2Qnt8(const float* dir, int n, int* out);
// -1 for NaN and for any negative direction.
void bin_DirOct(const float* dir, int n, signed char* out);
void bin_DirOct(const float* dir, int n, char* out);

// ---- orientation and direction histograms (counts added, then wrap fold) ----
void f_HistOri8(const float* ori, int n, int flag, int* H);
void f_HistOri8s(const float* ori, const uint8_t* sel, int n, int* H);
void f_HistBixOri8(const float* ori, int n, int flag, int* H, int* Bix);
int f_HistBixOri8s(const float* ori, const uint8_t* sel, int n, int flag, int* H, int* Bix);
void f_HistOri12(const float* ori, int n, int flag, int* H);
void f_HistOri12s(const float* ori, const uint8_t* sel, int n, int* H);
void f_HistBixOri12(const float* ori, int n, int flag, int* H, int* Bix);
void f_HistDir8(const float* dir, int n, int* H);
void f_HistBixDir8(const float* dir, int n, int* H, int flag, int* Bix);
void f_HistDir12(const float* dir, int n, int* H);
void f_HistBixDir12(const float* dir, int n, int* H, int* Bix);

// ---- folding to four axes (in place; folded numbering) ----
void f_HistOri8Kurz(int* H);
void f_HistOri12Kurz(int* H);
void f_OriGram12ToAx(const float* G, float* A);

// ---- angle arithmetic ----
float f_AngDiffOri(float a, float b);   // in [0, pi/2]
float f_AngDiffDir(float a, float b);   // in [0, pi]
// Returns the difference; the bisector goes to *out.
float f_AngItsOri(float a, float b, float* out);
void f_AngBtwOri(const float* ori, int n, float* out);
// Direction from P (rows down, columns right) to Q, in [0, 2pi): 0 east, pi/2 up.
float f_DirAng1f(float vP, float hP, float vQ, float hQ);
void f_DirAngLi(float vP, float hP, const int* V, const int* H, int n, float* out);
void f_DirAngLf(float vP, float hP, const float* V, const float* H, int n, float* out);
// The same with the pole given last (rows, columns, n, out, pole row, pole column).
void f_DirAngLf(const float* V, const float* H, int n, float* out, float vP, float hP);
float f_SinDeg(int deg);
float f_CosDeg(int deg);
void f_TanL(const float* v, int n, float* out);
void f_AtanL(const float* v, int n, float* out);

// ---- checks ----
// Reports values outside [-pi/2, pi/2] and goes on.
void AssertOri(const float* ori, int n);
// Stops (exit 1) when the angles sum to more than a full turn.
void AssertAngSumToCirc(const float* ang, int n);

// ---- printers ----
void DispOriAx4(const float* w, int n, const char* label);
void DispOriBiases(oriBiases B, const char* label);
