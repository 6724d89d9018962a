// Records of one image's extraction: the control record prmFEXT (contour
// detection and extraction, fleck threshold tree, boundaries; passed by value,
// its constructor holds the values the system extracts with), the parameters
// of the descriptor steps prmFDSC (constructed from its members' defaults),
// the scratch workbenches wkbFeat (m_FeatWkb / d_FeatWkb), the intermediate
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
#include "A_CONT/Itgr/Blob/BlobDet.h"
#include "A_CONT/Itgr/CntItgrAnf.h"
#include "A_CONT/Sel/CntSklAnf.h"
#include "B_CURVE/Partit/CrvPrtAnf.h"
#include "B_CURVE/Walk/Space/WlkPyr.h"
#include "C_CONT/Gerust/Proc/GrstAufbStr.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "D_SHAPE/Paar/Proc/PaarProc.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "IMGPROC/Integrate/KolmAnf.h"

// ---- records ----
struct prmFEXT {
    prmCntDet CntDet;
    prmCntXtr CntXtr;
    prmFlkm Flkm;
    prmBonDet BonDet;
    prmFEXT();
};

// Parameters of the descriptor extraction; each member constructs with the
// values the system extracts with. prmRsgDesc, Ytg, ItgrOriTxt and Blob serve
// the integration and saliency drivers; the extraction driver hands on the rest.
struct prmFDSC {
    prmCntSklPyr CntSklPyr;    // skeleton-contour selection
    prmRsgXtrPyr RsgXtrPyr;    // radial-signature extraction
    prmRsgDesc RsgDesc;        // radial-signature description
    prmCrvPartit CrvPartit;    // curve partition of the boundaries
    prmGrstIdfPyr GrstIdfPyr;  // scaffold, per-level tables
    prmGrstIdf GrstIdf;        // scaffold selection
    prmShpChar ShpChar;        // shape selection
    prmShpAbst ShpAbst;        // shape abstraction
    prmTtrgGeom TtrgGeom;      // four-cornered figures
    prmYtg Ytg;                // texture-integration layer
    prmItgrOriTxt ItgrOriTxt;  // orientation texture
    prmBlob Blob;              // texture blobs
};

// Scratch work of one extraction; carries nothing from one image to the next.
// The skeleton and scaffold workbenches point into the caller's speicher,
// which must outlive the workbench.
struct wkbFeat {
    wkbFlkThr FlkThr;  // two byte maps of the level-0 size
    wkbSKLspc SKL;     // per level round(0.2 x pixels) entries; keeps the skeleton groups
    wkbCVP CVP;        // arc and straight detection buffers, full-image pixel count
    wkbGrstIdf Grst;   // full-image pixel count / 4 kept indices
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
// Workbenches for the levels of Spc; S is the caller's and must be fully
// allocated, the skeleton and scaffold workbenches point into its pair store.
void m_FeatWkb(wkbFeat* W, dimImgSpc Spc, speicher* S);
void d_FeatWkb(wkbFeat W);
