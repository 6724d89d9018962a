// Texture difference of two contour texture map sets (txcMaps of one image
// each): the orientation textures of the cells whose contour counts differ.
// No program calls it.
#pragma once

#include "A_CONT/Itgr/CntItgrAnf.h"   // txcMaps
#include "E_DESC/Mtch/DmtcMes.h"      // mesMtch1

// m->dis = sum over the cells with different Knt of the squared differences of
// Vrt, Hor and Nil, divided by the number of all cells; map sets of different
// layer sizes give 0.
void f_CntOriTxtDiff(txcMaps A, txcMaps B, mesMtch1* m);
