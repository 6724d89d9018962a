// Histograms of byte maps (256 bins, bin i counts the bytes of value i) and
// their characteristics: occupied span, highest and lowest bin, peakness,
// narrowness, flatness (histChar1), and the slope analysis with the two highest
// peaks and three threshold candidates. histCharL holds per-fleck values of one
// level and depth (m_HistMapAtt / d_HistMapAtt; level spaces histCharL[lev][5]
// through m_HISTMunv / d_HISTMunv). File block (w_HistMap), little-endian:
// nBin int32 counts, then int32 men, thrPkDp, thrMen, thrDp1, ixHig, ixLow.
// Positions of the slope analysis count from the span's first bin, men is a
// bin value.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/ImgMap/BinMap.h"

const int NBIN_HISTMAP = 256;

// ---- records ----
struct histChar1 {
    int nBin = NBIN_HISTMAP;
    int nVal = 0;      // value count ("#val")
    int ixMin = 0;     // first occupied bin
    int ixMax = 0;     // last occupied bin
    int hig = 0;       // highest count within ixMin..ixMax, first one wins
    int ixHig = 0;
    int low = 0;       // lowest count within ixMin..ixMax (empty bins included)
    int ixLow = 0;
    int thrMen = -1;   // valley below the mean; -1 not found
    int thrPkDp = -1;  // between the first falling run and the highest peak
    int thrDp1 = -1;   // bottom of the first falling run
    int amp = 0;       // hig - low
    int spn = 0;       // ixMax - ixMin + 1
    int nRun = 0;      // rising plus falling runs
    float pkn = 0.0f;  // peakness
    float nrw = 0.0f;  // narrowness
    float ms2pk = 0.0f;  // distance of the two highest peaks over the span
    float flt = 0.0f;  // flatness
    int men = -1;      // mean value from f_HistMapMen; -1 until set
};

// Red, green and blue histograms and their characteristics.
struct histMapRGB {
    int hR[NBIN_HISTMAP] = {};
    int hG[NBIN_HISTMAP] = {};
    int hB[NBIN_HISTMAP] = {};
    histChar1 cR, cG, cB;
};

// Per-fleck characteristics of one level and depth; nAll entries per array.
struct histCharL {
    int* Rsv1 = nullptr;    // kept in the layout, not used
    int* Nrun = nullptr;    // rising plus falling runs
    int* Rsv3 = nullptr;    // kept in the layout, not used
    float* Ms2pk = nullptr;
    float* Flt = nullptr;
    float* Pkn = nullptr;
    float* Nrw = nullptr;
    int* ThrOts = nullptr;  // Otsu threshold of the fleck, -1 too small
    int nProc = 0;          // flecks analysed
    int nAll = 0;
};

// ---- allocate and free ----
void m_HistMapAtt(histCharL* L, int n);
void d_HistMapAtt(histCharL L);
void m_HistMapSpc(histCharL* L, int k, int n);
void d_HistMapSpc(histCharL* L, int k);
// Level l, depth d < depth: nPix[l] / 4 entries, the most flecks a depth can
// hold (memory reduction does not apply).
void m_HISTMunv(histCharL L[][5], const int* nPix, int nLev, int depth);
void d_HISTMunv(histCharL L[][5], int nLev, int depth);

// ---- histograms and characteristics ----
void f_HistMapU(const uint8_t* m, int n, int h[NBIN_HISTMAP]);
// men = sum of i * h[i] over i = 1..255, divided by n (integer division; 0 for n 0).
void f_HistMapMen(const int h[NBIN_HISTMAP], int n, int* men);
// Needs at least one occupied bin (stops otherwise); returns flt.
float f_HistChar(const int h[NBIN_HISTMAP], int n, histChar1* H);
// Needs f_HistChar first and men from f_HistMapMen; W holds two buffers of
// at least 256 ints.
void f_HistPeaks(const int h[NBIN_HISTMAP], histChar1* H, wkbSigAly W);
void f_HistRGB(const uint8_t* img, int n, int hR[NBIN_HISTMAP], int hG[NBIN_HISTMAP],
               int hB[NBIN_HISTMAP]);
void HISTrgb(const uint8_t* img, int n, histMapRGB* R);

// ---- printers ----
void DispHistMapU(const int h[NBIN_HISTMAP]);
void DispHistMapStat(histChar1 H);
void DispHistMapStat1line(histChar1 H);

// ---- files ----
void w_HistMap(const int* h, int nBin, histChar1 H, FILE* f);
void s_HistMap(const int h[NBIN_HISTMAP], histChar1 H, const char* path);
void s_HistRGB(const histMapRGB& R, const char* path);
