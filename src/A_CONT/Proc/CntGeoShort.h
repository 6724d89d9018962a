// Contour geometry and colour: every traced curve with enough pixels becomes one
// row of its type's attCnt (length, chord, straightness, orientation, key
// points, position, short-curve code; then colour, grey value and contrast),
// and each record gets its summary values. Rows are written in curve order;
// a record that fills up keeps the rows it holds (CONT1geo warns). Positions
// are the middle pixel over (side - 1 + 0.001); orientations atan(dRow / dCol) of the
// end pixels with dRow = first row - last row, atan(99999) for a vertical
// contour, NaN for one pixel.
#pragma once
#include <cstdint>

#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/Detx/CntDetx.h"

// ---- records ----
// Classification of a curve of one to three pixels.
struct bufCntShort {
    float len = -1;    // nominal length
    float ori = -99;   // nominal orientation
    float polR = -99;  // row of the centre
    float polC = -99;  // column of the centre
    uint8_t cod = 0;   // short-curve code 1..13
};

// ---- geometry ----
// The geometry of ridges, rivers and edges; one warning for the level when a
// type's record fills up.
void CONT1geo(const crvRRE1lv& C, zegRRE Z, prmCntXtr P);
// One row per curve of at least P.minNpx pixels, in curve order, up to the
// record's capacity; nCnt and the position count. Returns true when curves
// were left out because the record was full.
bool f_CntGeoBas(const crvPix& C, const int szLev[2], attCnt* A, prmCntXtr P, const char* name);
// Code of a 1-, 2- or 3-pixel curve from its linear pixel indices (width
// V.szM[1]); a 2-pixel curve's rows and columns are written into V's buffers,
// a 1-pixel curve's are read from them.
void f_CntGeoShort(crvAbsh V, const int* pixels, bufCntShort* B);

// ---- colour and contrast ----
// rgb: interleaved bytes (red, green, blue) per pixel; range: the 3x3 range map.
void CONT1crm(const uint8_t* rgb, const uint8_t* range, const crvRRE1lv& C, zegRRE Z);
void f_CntCrm(const uint8_t* rgb, const uint8_t* range, const crvPix& C, attCnt* A);
// Means, Len-weighted means and deviations of Gry and Ctr; an empty record
// keeps NaN summaries (0 / 0).
void f_CntStsGryCtr(attCnt* A);
// Mean, standard deviation and low value (mean - deviation / 2) of Ctr into VbyCtr.
void f_CntCtrAly(attCnt* A);
// Not available: stops.
void f_CntCtr5(const crvPix& C, const uint8_t* map, attCnt* A);
