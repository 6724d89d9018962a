// Drivers that run over an extracted image: DESCitg integrates the level-0
// ridge, river and edge contours over the texture layer (counts, orientation
// and length tables, sums, saliency, orientation texture, dominant cells);
// DESCsal turns the integrated maps into map statistics and texture blobs in
// layer and image coordinates; DESCstats summarises the descriptors per type
// and level into descStats. Inputs are read only; the records written must be
// allocated (m_DESCitg, m_WkbItgr, m_CntDens, m_SalcZUSG, m_DescStats).
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_CONT/Itgr/Blob/BlobDet.h"
#include "A_CONT/Itgr/CntItgrAnf.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/Anf/DescItgr.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Salncy/SalcAnf.h"
#include "IMGPROC/Integrate/KolmAnf.h"

// ---- drivers ----
// Level 0 only; B must hold the bins of DESCbin. L was set up by i0_DESCitg.
void DESCitg(spcRRE R, spcDESCBin B, wkbItgr* W, itgrDESC* I, dimYtgLay L, prmItgrOriTxt P,
             cntDens* D);
void DESCsal(wkbItgr* W, itgrDESC* I, dimYtgLay L, prmBlob P, salcZUSG* Z);
void DESCstats(features F, gxyDESC G, dimImgSpc Dim, descStats* S);
