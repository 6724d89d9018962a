// Axial shape boxes: the shapes of every level whose vertical (horizontal)
// fine measure reaches minAxi, the boxes of their boundaries in unit
// coordinates of the level, and their reduction to a few distinct boxes in
// level-0 pixels (floored, kept as floats): by mutual overlap over all levels
// together (DQNSLHOLaxi) or by persistence to the next level followed by
// spatial uniqueness (DQNSLPSIaxi). The caller allocates the work buffers
// (m_AxiWkb) and the output (m_AxiBbx, m_AxiPsiBbx) with room for all shapes.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "B_BON/Space/BONpyr.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Axial/Util/AxiMem.h"
#include "E_DESC/Space/ConslPrm.h"  // prmAxiShp

// Selection into XV and XH (their totals grow by what is selected), boundary
// indices, unit boxes per level and all levels concatenated into W. With
// chk < -1 the index and box spaces are checked on the way.
void AXISHPbox(spcBON Bon, spcSHP S, spcSHPaw V, prmAxiShp P, ixvSpc* XV, ixvSpc* XH,
               wkbAxial* W, int chk);
// Kept boxes best supported first; nLev is not read.
void DQNSLHOLaxi(spcDESCAbs A, spcBON Bon, dimImgSpc D, int nLev, prmAxiShp P, wkbAxial* W,
                 axiBbx* X);
// Always selects with minAxi 0.25; persistence over levels 0 .. nLev - 1,
// which needs a level nLev of boxes above them.
void DQNSLPSIaxi(spcDESCAbs A, spcBON Bon, dimImgSpc D, int nLev, prmAxiShp P, wkbAxial* W,
                 axiPsiBbx* X);
