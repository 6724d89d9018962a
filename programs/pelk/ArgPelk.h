// Command line of pelk: the file-name record stuFocFiNa, the argument readers
// of the one-box form (u_ArgPelk1) and of the box-list form (u_ArgPelkL), and
// their usage texts. The readers stop (exit 1) on a bad command line; no name
// is ever cut: a name that does not fit its field is refused.
#pragma once

#include "F_SEARCH/FocAnf.h"

// ---- constants ----
constexpr int lenFocFiNa = 255;      // each name field: 254 characters and the terminator
constexpr int lenFocOutBaseMx = 245; // the output base leaves room for "_lev<n>.dsf"

// ---- records ----
struct stuFocFiNa {
    char finaDsc[lenFocFiNa] = {};  // input image descriptor file
    char finaBox[lenFocFiNa] = {};  // file of boxes (box-list form only)
    char finaOut[lenFocFiNa] = {};  // output base
};

// ---- argument readers ----
// pelk DSC [TOP BOT LEF RIT [OUTBASE]]: the box (checked against szI) and the names.
void u_ArgPelk1(int argc, char** argv, focLoc* L, const int* szI, stuFocFiNa* F);
// pelk DSC BOXFILE [OUTBASE]: names only.
void u_ArgPelkL(int argc, char** argv, stuFocFiNa* F);

// ---- usage texts (print, then exit 1) ----
[[noreturn]] void DispExplPelk1();
[[noreturn]] void DispExplPelkL();
