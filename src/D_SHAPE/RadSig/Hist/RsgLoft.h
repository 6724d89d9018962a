// Code histograms of radial signatures: the small-boundary code `cod` of every
// signature (0 for a boundary of more than four pixels, 1..36 for the coded
// configurations) counted per pyramid level and summed over the levels, 37
// bins (RSGNLOFT). stuLoftCodePyr views the code columns without copying.
// File record (w_LoftHist): int32 n, then n int32 counts, no closing number.
// The histogram records and their allocation: A_ANF/Desc/DescType.h.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Desc/DescType.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

constexpr int RSGNLOFT = 37;

// ---- records ----
struct stuLoftCodePyr {
    uint8_t* codL[NLEVS] = {};  // per level the cod column of its attRsg
    int nCod[NLEVS] = {};       // per level the number of codes
    int iRsv = -1;              // not used
    uint8_t bRsv = 0;           // not used
};

// ---- compute ----
// Views the code columns of the first nLev levels.
void z_FetCodPyrRsg(spcRSG* S, int nLev, stuLoftCodePyr* C);
// count[code] += 1 for each of the n codes; count must cover every code.
void f_LoftHist(const uint8_t* code, int n, int* count);
// Per level below nLev: the level's codes counted into its level histogram.
void f_LoftHistPyr(stuLoftCodePyr C, int nLev, histLoftPyr* H);
// The first nLev level histograms summed bin by bin into T.
void f_LoftHistPyrSum(histLoftPyr H, int nLev, histLoft* T);

// ---- file record ----
void w_LoftHist(histLoft H, int n, FILE* f);
// Reads n and n counts into H, which must hold them (refused otherwise, exit 1).
void r_LoftHist(FILE* f, int* n, histLoft* H);

// ---- printers ----
void DispLoftHistIxBalk(int nBin);
void DispLoftHist(histLoft H);
void DispLoftHistVrt(histLoft H);
void DispLoftHistPyr(histLoftPyr H, const char* label);
