// Focus drivers and focus files. FOCVEC1abs cuts a focus box out of an image's
// descriptor space into a focDESC (skeleton contours, radial signatures, arcs,
// straights, shapes; levels 0 to nLevFoc-1). The focus descriptor file (".dsf",
// raw little-endian) holds: the 26-byte descriptor file head (type 11, depth 3,
// box height and width as image size), the 37-byte focus head, the skeleton-
// contour and radial-signature sections, the arc and straight level lists, the
// shape section, int32 66666 and int32 99999. Every section carries nLevFoc
// levels. s_FocDesc writes through a temporary file renamed over the target;
// l_FocVecToAbs reads into an allocated spcDESCAbs, as the matchers compare it.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/UtilIO/DescFileHead.h"
#include "F_SEARCH/FocAnf.h"

// ---- constants ----
constexpr int FOCIOIDFspc = 66666;  // after the shape section of a focus file
constexpr int FOCIOIDFtot = 99999;  // end of a focus file
constexpr int FOCIOIDFhst = 966;    // end of a focus histogram file
constexpr int FOCHEAD_NBYTES = 37;

// ---- drivers ----
void FOCVEC1abs(focLoc L, const spcDESCAbs& S, focIxd* X, focDESC* D);
void FOCVEC1fll(focLoc L, const spcDESCFll& F, focIxd* X, focDESC* D);

// ---- focus head: int32 nLevFoc, h, w; uint8 11; float32 hRel, wRel, cenV,
// cenH; int32 image rows, columns ----
void w_FocHead(FILE* f, focLoc L);
// Stops unless the type byte is 11; sets only the fields stored.
void r_FocHead(FILE* f, focLoc* L);

// ---- focus descriptor file ----
void s_FocDesc(focLoc L, const focDESC& D, uint8_t spcTyp, const char* path);
// Loads into a space allocated for at least the file's levels; a file with
// more levels is not loaded and leaves S->ntDsc at -1.
void l_FocVecToAbs(dimArchit* A, focLoc* L, spcDESCAbs* S, const char* path);
// Reads only the two heads; stops unless the file is a focus file.
void l_FocHead(fhedDesc* H, focLoc* L, const char* path);
[[noreturn]] void u_FocFileAbort(fhedDesc H);
