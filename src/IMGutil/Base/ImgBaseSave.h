// Collection statistics: counts per descriptor family and per-image figures of
// a whole image collection, kept as three raw files in the collection's data
// folder (stuBasInfo.pthDat + name), all int32 little-endian, no head:
//   "CollStatCnt"   six contour totals, n, six rows of n level counts, nImg;
//   "CollStatCount" five descriptor totals (Bon, Arc, Str, Gst, Rsg), n, five
//                   rows of n level counts in that order, nImg;
//   "CollStatImg"   nImg, nImg bytes (grey mean per image), ms per image.
// n lies in 1..10 and at most the collection's nLev; the stored image count at
// most its nImg: writers refuse before opening, readers stop on the value.
// stuCollStat owns its byte array (m_CollStat allocates, d_CollStat frees).
#pragma once
#include <cstdint>
#include <ctime>

#include "A_CONT/CntKount.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "E_DESC/Anf/DescCount.h"
#include "IMGutil/Base/ImgBaseInfo.h"

struct itgrDESC;  // texture integration of one image; DispCollStat does not read it

// ---- records ----
struct stuCollStat {
    uint8_t* Gry = nullptr;   // grey mean of each image
    int16_t Mx[NUM_N] = {};   // maxima of the shape features nsArc, nsStr, Prx, Etg, Gri, Rib
    int msLoad = 0;           // milliseconds per image including loading
    int msProc = 0;           // processing milliseconds per image
    int nAll = 0;             // bytes allocated in Gry
};

// ---- allocate and free ----
void m_CollStat(stuCollStat* S, int n);
void d_CollStat(stuCollStat S);

// ---- compute ----
// start: a reading of clock(); nImg at least 1.
void f_CollDurPerImg(clock_t start, int nImg, int msTot, stuCollStat* S);
// Raises each maximum to the largest value of its feature over the first
// level's shapes.
void u_CollShpFeatCount(stuCollStat* S, const spcSHP& H);

// ---- files ----
void s_CntCount(stuBasInfo J, stcCntCountTot T, stcCntCountLev L);
void l_CntCount(stuBasInfo J, stcCntCountTot* T, stcCntCountLev* L);
void s_DescCount(stuBasInfo J, descCountTot T, descCountLev L);
// Grc, Shp and Par are not stored: the records keep theirs.
void l_DescCount(stuBasInfo J, descCountTot* T, descCountLev* L);
void s_CollStat(stuBasInfo J, stuCollStat S);
void l_CollStat(stuCollStat S);  // reads nothing

// ---- stops ----
[[noreturn]] void u_ErrDbasNotDefined(int dbas);
[[noreturn]] void i_CollNestDsc();

// ---- printers ----
void DispCollStat(stuCollStat S, stuBasInfo J, const itgrDESC* I, const char* lab);
