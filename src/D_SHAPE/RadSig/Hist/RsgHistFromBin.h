// Radial-signature histograms, second half of the attribute -> bin index ->
// histogram chain: univariate (huniRsg, 16 counts per attribute, orientation
// 18) and bivariate (hbivRsg, 256 counts per pair, REO 4096) histograms of
// fixed size, the set of one image (hensRSG: flat over all levels, spatial per
// grid cell) and the flat set of a selection (hfltRSG). Counts are int, never
// normalised; m_ allocates zero-filled arrays, d_ frees them.
// Spatial layout: per grid cell a block of nF1 counts (rds, elo, cir, the
// first ori orientation counts, red, green, blue, aRad, gap1..gap5), or of
// RO + RE + RC + RV counts; all levels add into the same blocks. File records,
// raw little-endian: univariate int32 rds, elo, cir, ori, crm, aRad,
// gap1..gap5, then the thirteen histograms; bivariate int32 RO, RE, RC, RV,
// R1..R5, REO, then the ten histograms.
#pragma once
#include <cstdint>
#include <cstdio>

#include "D_SHAPE/RadSig/Bin/RsgBinAnf.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "IMGPROC/Grid/Grid.h"
#include "MathAlg/Statistics/Hist/HistUtil.h"

constexpr int NHISTRSG = 16;      // counts of a univariate histogram
constexpr int NHISTRSGORI = 18;   // orientation: 12 sectors, wrap, no orientation, spares
constexpr int NHISTRSGPAIR = 256; // counts of a pair histogram
constexpr int NHISTRSGREO = 4096; // counts of REO

// ---- records ----
struct huniRsg {
    int* rds = nullptr;
    int* elo = nullptr;
    int* cir = nullptr;
    int* ori = nullptr;
    int* R = nullptr;
    int* G = nullptr;
    int* B = nullptr;
    int* aRad = nullptr;
    int* gap1 = nullptr;
    int* gap2 = nullptr;
    int* gap3 = nullptr;
    int* gap4 = nullptr;
    int* gap5 = nullptr;
};

struct hbivRsg {
    int* RO = nullptr;
    int* RE = nullptr;
    int* RC = nullptr;
    int* RV = nullptr;
    int* R1 = nullptr;
    int* R2 = nullptr;
    int* R3 = nullptr;
    int* R4 = nullptr;
    int* R5 = nullptr;
    int* REO = nullptr;
};

// Histograms of the signatures of one image.
struct hensRSG {
    huniRsg Huni;  // flat, all levels
    hbivRsg Hbiv;
    histSpa S1;    // spatial univariate: nF1 x cells
    histSpa S2;    // spatial bivariate: (RO + RE + RC + RV) x cells
};

// Flat histograms of a selection (focus box).
struct hfltRSG {
    huniRsg Huni;
    hbivRsg Hbiv;
    int nDsc = -1;  // signatures entered, kept by the caller
};

// ---- allocate, set up and free ----
void m_RsgHist(huniRsg* H);
void d_RsgHist(huniRsg H);
void m_RsgHbiv(hbivRsg* H);
void d_RsgHbiv(hbivRsg H);
// Zero the counts that N's bin numbers use (9 or 13 orientation counts);
// bin numbers beyond the fixed histograms are refused.
void i_RsgHistAtt(bnumRsgUni N, huniRsg* H);
void i_RsgHbivAtt(bnumRsgBiv N, hbivRsg* H);
// Sizes 1 .. 100000.
void m_RSGhist(hensRSG* H, int nBinS1, int nBinS2);
void d_RSGhist(hensRSG H);
void m_RSGhflt(hfltRSG* H);
void d_RSGhflt(hfltRSG H);

// ---- accumulation (histograms are not zeroed) ----
// Every index outside 0..12 is skipped with a message.
void f_RsgBinAcm1D(abnRsgUni A, huniRsg* H);
// The listed signatures; gap1..gap5 only when bAll is nonzero.
void f_RsgBinAcm1DSel(abnRsgUni A, const int* sel, int nSel, huniRsg* H, unsigned char bAll);
void f_RsgBinAcm2D(abnRsgBiv A, hbivRsg* H);
// RO, RE, RC, REO of the listed signatures, RV only when bAll is nonzero.
void f_RsgBinAcm2DSel(abnRsgBiv A, const int* sel, int nSel, hbivRsg* H, unsigned char bAll);
// Flat histograms over the levels of B.
void RSGBINHFLT(abnRSGSpc B, bnumRsgUni NU, bnumRsgBiv NB, hensRSG* H);

// ---- spatial histograms ----
// One level: its signatures sorted into the grid cells by position, per cell
// the counts of the cell's signatures added from position 0 of S, which must
// hold exactly nExp counts. W is a work histogram.
void f_RsgBinSpa1D(attRsg A, ixsGrid* G, abnRsgUni Bin, bnumRsgUni N, huniRsg* W, int* S, int nExp);
void f_RsgBinSpa2D(attRsg A, ixsGrid* G, abnRsgBiv Bin, bnumRsgBiv N, hbivRsg* W, int* S, int nExp);
// All levels of S into H's S1 (S2), which must hold the size; N2 carries the
// bivariate size (i_RsgHspa2Nbin).
void RSGBINHSPA1D(spcRSG S, abnRSGSpc B, bnumRsgUni N, ixsGrid* G, hensRSG* H);
void RSGBINHSPA2D(spcRSG S, abnRSGSpc B, bnumRsgBiv N, bnumRsgSp2 N2, ixsGrid* G, hensRSG* H);

// ---- counting straight from the attributes ----
// Values outside all bins are not counted.
void f_RsgHist(attRsg A, bedgRsgUni E, huniRsg* H);
// The rows whose selection byte is nonzero (sel holds n bytes).
void f_RsgHistSel(attRsg A, bedgRsgUni E, const unsigned char* sel, int n, huniRsg* H);
void f_RsgHistSpa(attRsg A, ixsGrid* G, bnumRsgUni N, bedgRsgUni E, huniRsg* W, int* S, int nExp);
void f_RsgHbiv(attRsg A, bedgRsgBiv E, hbivRsg* H);

// ---- file records ----
void w_RsgHist(huniRsg H, bnumRsgUni N, FILE* f);
// Counts below 0 or above the histograms are refused before anything is
// stored. With bCrm 0 the colour counts are passed over unread.
void r_RsgHist(FILE* f, bnumRsgUni* N, huniRsg* H, unsigned char bCrm);
void w_RsgHimd(hbivRsg H, bnumRsgBiv N, FILE* f);
void r_RsgHimd(FILE* f, bnumRsgBiv* N, hbivRsg* H);

// ---- printers ----
void DispHistRsg(huniRsg H, bedgRsgUni E);
