// Radial-signature bin identification: the bin index of every signature of a
// level per attribute (rds, elo, cir, ori, red, green, blue, aRad, gap1..gap5)
// and per attribute pair (RO, RE, RC, RV, R1..R5, REO), and the driver over
// the levels of an image. A value outside all bins stops the run (exit 1).
#pragma once
#include "D_SHAPE/RadSig/Bin/RsgBinAnf.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

// ---- identification ----
// One level; a level with more signatures than the index record stops.
void f_RsgBinIdf1D(attRsg A, bedgRsgUni E, abnRsgUni* Bin);
// One level; E.Nbin needs its pair sizes (i_RsgBinBivKt before i_RsgBivEdg).
void f_RsgBinIdf2D(attRsg A, bedgRsgBiv E, abnRsgBiv* Bin);
// Levels 0 .. D.nLev-1 of S into B; B's nLev is left as it is.
void RSGBINidf(spcRSG S, dimImgSpc D, bnumRsgUni NU, bnumRsgBiv NB, abnRSGSpc* B);

// ---- shared with the direct histogram counting ----
// Pair indices of the n signatures of A into the ten arrays (RO, RE, RC, RV,
// R1..R5, REO order, n ints each); RO and REO are -1 where the orientation has
// no sector. Per-attribute indices come from the bivariate edges of E.
void u_RsgBivIdx(attRsg A, bedgRsgBiv E, int** pairs, const char* src);
