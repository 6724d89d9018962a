// Basics of the curve partition: the named constants (window and curve limits
// of the bow space, labels of bow-space positions, suppression modes, the two
// partition spaces), the four parameter records with their defaults, and the
// workbench wkbCVP that carries the candidates of one boundary from detection
// to geometry. m_CVPWKB allocates its two candidate buffers, d_CVPWKB frees
// them. Every per-window array holds CVPWIN entries; the files that carry
// per-window tables store CVPWIN as a byte.
#pragma once
#include <cstdint>

// ---- limits ----
constexpr uint8_t CVPWIN = 14;        // largest number of window sizes of a bow space
constexpr int16_t CVPPIX = 15000;     // largest padded curve length that is partitioned
constexpr int16_t CVPBOWPEK = 3750;   // capacity of each per-window peak list and of the arc candidates

// ---- labels of bow-space positions ----
constexpr uint8_t BOWSIG_PEAK = 1;    // local maximum of the bow space
constexpr uint8_t BOWSIG_SUPP = 2;    // suppressed by an accepted arc
constexpr uint8_t BOWSIG_STR = 7;     // centre of a straight candidate
constexpr uint8_t BOWSIG_ARCSEL = 9;  // centre of an accepted arc candidate

// ---- suppression modes ----
constexpr uint8_t csCVPsuppModeTight = 0;  // widths grow linearly with the window index
constexpr uint8_t csCVPsuppModeWide = 1;   // widths are a fraction of each window size

// ---- partition spaces ----
constexpr uint8_t CRVPRTSPCkrv = 0;  // bow (chord-curvature) space
constexpr uint8_t CRVPRTSPCamp = 1;  // amplitude space

// ---- parameter records (plain values; the defaults are the extraction's) ----
// Window sizes of the bow space, as fractions of a curve's pixel count.
struct prmCrvSpcWin {
    float smlstPrp = 0.1f;   // smallest window
    float lrgstPrp = 0.25f;  // largest window
    float lrgstAbs = -1;     // largest window in pixels; <= 0 is unset, the partition refuses it
};

// Identification of arc and straight candidates.
struct prmCvpIdf {
    float prpMinPix = 0.05f;                // least pixels: share of the longer level side (at least 12)
    float prpMinCtr = 0.05f;                // least contrast: share of the level's largest
    float strTolBow = 0.05f;                // bow values below it count as straight
    uint8_t bConsist = 0;                   // bow-consistency pass on
    int minWinArc = 2;                      // lowest window searched for arcs
    uint8_t suppMode = csCVPsuppModeWide;   // csCVPsuppModeTight or csCVPsuppModeWide
    int suppWidthT = 2;                     // tight mode: suppression step in pixels
    float suppWidthW = 0.33f;               // wide mode: share of the window size minus 1
    float fctStopWin = 0.5f;                // after the first arc in size s, sizes below round(s x fct) end the search
};

// Characterisation of arcs and straights.
struct prmCvpChar {
    uint8_t bSkipEmpty = 1;   // arc geometry returns at once for a curve without arc candidates
    float minLenArc = 0.08f;  // least arc length, share of the shorter level side
    float strMinGer = 0.8f;   // least chord / length of a straight
    int inclBord = 0;         // 0 drops arcs and straights centred in the border margin
    int bordMarg = 3;         // width of that margin in pixels
};

// All partition parameters, passed by value.
struct prmCrvPartit {
    prmCrvSpcWin Win;
    prmCvpIdf Idf;
    prmCvpChar Chr;
    uint8_t typSpc = CRVPRTSPCkrv;  // CRVPRTSPCkrv (bow space) or CRVPRTSPCamp (amplitude space)
};

// ---- work buffers of one boundary ----
// Arc candidates, ordered by position; positions along the curve, first and
// last wrapped into 0 .. nPx - 1.
struct bufArcDet {
    int16_t* Ix = nullptr;    // centre
    int16_t* IxSt = nullptr;  // first position
    int16_t* IxEn = nullptr;  // last position
    float* Karc = nullptr;    // bow at the centre in its window
    float* Spz = nullptr;     // pointedness
    float* Run = nullptr;     // roundness
    float* Ger = nullptr;     // straight-run weight (stored, read by no later step)
    int nArc = 0;             // in use
    int nAll = 0;             // capacity
};

// Straight candidates, in order of detection.
struct bufStrDet {
    int16_t* Ix = nullptr;
    int16_t* IxSt = nullptr;
    int16_t* IxEn = nullptr;
    int16_t* szW = nullptr;  // window size the straight was found in
    float* Res = nullptr;    // allocated with the buffer, used by no step
    int nStr = 0;
    int nAll = 0;
};

// Bow spectrum of one curve, one entry per window; windows at or beyond the
// curve's window count hold 0 in the four float arrays.
struct crvSpektra {
    float Fbow[CVPWIN] = {};   // share of positions with bow above 0
    float Fger[CVPWIN] = {};   // share of positions with bow below strTolBow
    float BwMax[CVPWIN] = {};  // largest bow (-1 when none is above 0)
    float BwMin[CVPWIN] = {};  // smallest bow
    int LocStr[CVPWIN] = {};   // first position of the smallest bow
};

// Window description of one curve.
struct dimCrvSpace {
    int szW[CVPWIN] = {};  // odd window sizes, ascending
    int nWin = 0;          // windows in use
    int nPx = 0;           // pixels of the curve
    int nPad = 0;          // pixels added at each end by the padding
};

// Carries the candidates of one boundary from detection to geometry. Starts
// zeroed; m_CVPWKB allocates the two buffers, everything else is refilled per
// boundary (a skipped boundary changes only the two candidate counts).
struct wkbCVP {
    bufArcDet Arc;
    bufStrDet Str;
    crvSpektra Spk;
    dimCrvSpace Dim;
    float crvCirc = 0;     // circularity slot; no step fills it
    int nPx = 0;           // pixels of the current boundary
    uint8_t nWin = 0;      // windows of the current boundary
    int NmPek[CVPWIN] = {};  // bow peaks per window of the current boundary
    int szV = 0;           // rows of the level
    int szH = 0;           // columns of the level
};

// ---- set-up ----
// mode 0 stores width truncated in suppWidthT, any other mode width in suppWidthW.
void i_CVPsuppMode(prmCvpIdf* P, uint8_t mode, float width);
void i_CVPmaxWinSiz(prmCrvSpcWin* P, int px);
void i_CVPbordIncl(prmCvpChar* P);
// The alternative set: smlstPrp 0.02, minWinArc 2, suppMode 1, suppWidthW 0.5,
// fctStopWin 0.5, minLenArc 0.2, inclBord 1; every other field stays.
void i_CvpPlcRec(prmCrvSpcWin* W, prmCvpIdf* I, prmCvpChar* C);
void i_CVPszM(wkbCVP* W, const int sz[2]);

// ---- allocate and free ----
// n entries per array (zero-filled), nAll = n; d_ frees in reverse order and
// accepts a buffer never allocated.
void m_ArcDet(bufArcDet* B, int n);
void d_ArcDet(bufArcDet B);
void m_StrDet(bufStrDet* B, int n);
void d_StrDet(bufStrDet B);
// Both buffers with capacity nPix / 8: arcs first, then straights.
void m_CVPWKB(wkbCVP* W, int nPix);
// Straights first, then arcs.
void d_CVPWKB(wkbCVP W);

// ---- printers ----
void DispPrmCVP(prmCrvPartit P, const char* name);
void DispCvpPrm(prmCvpIdf I, prmCvpChar C, const char* name);
