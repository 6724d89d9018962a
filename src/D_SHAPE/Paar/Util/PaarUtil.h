// Figure lists: appending one figure, gathering selected figures of several
// levels into one record (corners and elongation axis then in unit
// coordinates, like Pos), per-level counts, the boundary index of every
// figure, a column view of all figures of an image (ttrgCAT) and the boxes of
// the figures' source boundaries.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "B_BON/Detx/BonXtr.h"
#include "D_SHAPE/Paar/PaarAnf.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

// ---- records ----
// Seven columns over all figures of an image, level after level; the caller
// provides columns for ntTtg values.
struct ttrgCAT {
    float* Les = nullptr;
    float* Wide = nullptr;
    float* High = nullptr;
    float* Wth = nullptr;
    float* LesWth = nullptr;  // Les x Wth
    float* PosV = nullptr;
    float* PosH = nullptr;
    int rsv[4] = {-1, -1, -1, -1};  // read by nothing
};

// ---- utilities ----
// Appends figure ix of src as row dst->nTtg (which must be 0 or more): the 35
// attributes, colour, oriElo, Pos, the ordered corners, the elongation axis
// and the boundary index; the columns not carried are cleared in that row.
void u_TtgApnd1(attTtrg src, int ix, attTtrg* dst);
// Gathers the figures listed in sel (level and row per entry) into dst in list
// order and divides their corners and elongation axis ends by the level size.
void u_TtrgSpcCatSel(spcTTRG space, ixlArr sel, dimImgSpc dim, attTtrg* dst);
// Level l of out receives the boundary index of each of the Nttg[l] figures.
void z_TtgBonIxSpcAll(spcTTRG space, ixsSpc* out);
// counts[l] = nTtg of levels[l] for l < n; returns the sum.
int u_PaarKtLev(attTtrg* levels, int n, int* counts);
// Fills the columns of cat with all figures of the levels below nLev.
void u_TtrgSpcCat(spcTTRG space, ttrgCAT* cat);
// The box of each figure's source boundary divided by the level size
// (size[0] rows, size[1] columns).
void f_TtrgBboxNrmToPos(bonDet B, attTtrg A, const int* size, bbxLf* out);
