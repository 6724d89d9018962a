// Pattern lines: flat lists of line-like items, each given by its two end
// points in unit coordinates of the level it was found on (row / (rows - 1 +
// 0.001), column likewise; rows first), with a value, a type code, a level and
// a colour per item; spcPat holds one pattern line per pyramid level.
// m_PatLin allocates every column (zero-filled) and leaves nLin at -1 until
// i_PatLinZhl empties the line; d_PatLin frees in reverse order. The file form
// of a line is in IMGPROC/Pattern/Util/PatIO.h.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"   // NLEVS, dimImgSpc
#include "A_ANF/Desc/DescAnf.h"       // descPtsF, descPtsS, spcDescPtsF, rgbArrF
#include "B_CURVE/Partit/Space/CRVPRT.h"  // spcDescPtsS
#include "IMGPROC/BoundBox/BboxAnf.h"  // bbxLf

// ---- records ----
// All columns hold nAll items; items 0 .. nLin - 1 are in use.
struct patLin {
    descPtsF Pts;            // P1 start, P2 end point per item; P3, P4 allocated, never filled here;
                             // Pts.nPts is not kept (nLin is the count)
    float* ColA = nullptr;   // filed with the line; no operation fills it
    float* ColB = nullptr;   // as ColA
    float* Val = nullptr;    // 0.5 x level for appended items; persistence for fused segments
    uint8_t* Typ = nullptr;  // caller's type code; 1, 2, 3 for fused ridge, river, edge segments
    uint8_t* Lev = nullptr;  // level of appended items (the fusion leaves it)
    rgbArrF Rgb;             // filled only by the vertical fusion
    int nLin = -1;           // items in use; -1 until emptied
    int nAll = -1;           // items allocated
};

struct spcPat {
    patLin Lin[NLEVS];
    uint8_t nLev = 0;  // levels allocated
};

// ---- allocate, set up and free ----
void m_PatLin(patLin* L, int n);
void d_PatLin(patLin L);
// Level l gets round(fraction x pixels of level l) items, halves away from zero.
void m_PatSpc(spcPat* S, dimImgSpc D, float fraction);
void d_PatSpc(spcPat S);
void i_PatLinZhl(patLin* L);

// ---- appending ----
// Appends the first n items of src found on a level of size[0] rows and
// size[1] columns. The line must have been emptied; it holds at most nAll - 1
// items: an append reaching nAll stops the run (exit 1), nothing appended.
void f_PatApndDscF(descPtsF src, int n, const int size[2], uint8_t lev, uint8_t typ, patLin* L);
void f_PatApndDscS(descPtsS src, int n, const int size[2], uint8_t lev, uint8_t typ, patLin* L);
// Empties the line, then appends levels 0 .. nLev - 1 with lev = l.
void f_PatCatSpcF(spcDescPtsF S, dimImgSpc D, int nLev, uint8_t typ, patLin* L);
void f_PatCatSpcS(spcDescPtsS S, dimImgSpc D, int nLev, uint8_t typ, patLin* L);

// ---- utilities ----
// One box per item (rows Top <= Bot, columns Lef <= Rit), in unit coordinates;
// B must hold nLin boxes; its map size is left as it is.
void u_PatLinToBbox(patLin L, bbxLf* B);
