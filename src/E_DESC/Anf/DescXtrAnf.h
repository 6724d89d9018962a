// Records of one image's extraction: the control record prmFEXT (contour
// detection and extraction, fleck threshold tree, boundaries; passed by value,
// its constructor holds the values the system extracts with), the intermediate
// products of one image (features: image space, detection buffers, curve
// pixels, concatenated contours, fleck features, boundaries, walk signatures,
// per level) and their allocators. i_FEATxtr sets up the level architecture;
// m_FEATxtr allocates every member of features for its levels, d_FEATxtr frees
// them in reverse order. The level-0 RGB buffer of the image space is never
// allocated here: it points at the loaded image (3 bytes per pixel, rows first).
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_CONT/CntAnfSpc.h"
#include "A_CONT/CntCat.h"
#include "A_CONT/Detx/CntDetx.h"
#include "A_SEGM/FleckHist/FlkThr1lvAnf.h"
#include "A_SEGM/FleckHist/FlkUniv.h"
#include "B_BON/Detx/BonXtr.h"
#include "B_BON/Space/BONpyr.h"
#include "B_CURVE/Walk/Space/WlkPyr.h"

// ---- records ----
struct prmFEXT {
    prmCntDet CntDet;
    prmCntXtr CntXtr;
    prmFlkm Flkm;
    prmBonDet BonDet;
    prmFEXT();
};

// Intermediate products of one image that later stages read.
struct features {
    imgSPC ISP;        // per level RGB image, grey map, 3 x 3 range map
    wkbRREDtx Dtx;     // ridge, river, edge detection maps of the full image size
    spcRRECrv Crv;     // traced contour pixels per level
    spcCNTCAT CAT;     // the three contour types of a level in one list
    flkFEAT FLK;       // fleck threshold tree per level and depth
    spcBON BON;        // boundaries per level
    spcWLKDSC WLK;     // walk signatures of the boundaries per level
};

// ---- set up, allocate and free ----
// From A's nLev, szI and typ: checks the image size (1..10000), derives the
// level dimensions and marks A as set up for an extraction (bXtr 1).
void i_FEATxtr(dimArchit* A);
// S must be fully allocated (m_SPCH) before; it is not otherwise used.
void m_FEATxtr(features* F, speicher* S, dimImgSpc Spc, prmFlkm P);
void d_FEATxtr(features F);
