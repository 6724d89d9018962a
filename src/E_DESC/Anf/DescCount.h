// Descriptor counts of an extraction or an image collection, per level and
// in total, in the family order Bon (boundaries), Rsg (radial signatures),
// Arc, Str (arcs and straights of the full partition), Gst, Grc (straights
// and arcs of the scaffold), Shp (shapes), Par (four-cornered figures).
// Counts accumulate image by image, are averaged per image (integer division)
// and scaled up to a collection with a 10 % margin.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "B_BON/Detx/BonXtr.h"
#include "B_BON/Space/BONpyr.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"

enum { DCF_Bon = 0, DCF_Rsg, DCF_Arc, DCF_Str, DCF_Gst, DCF_Grc, DCF_Shp, DCF_Par, DCF_N };

// ---- records ----
struct descCountLev {
    int nLev = 0;
    int Bon[NLEVS] = {};
    int Rsg[NLEVS] = {};
    int Arc[NLEVS] = {};
    int Str[NLEVS] = {};
    int Gst[NLEVS] = {};
    int Grc[NLEVS] = {};
    int Shp[NLEVS] = {};
    int Par[NLEVS] = {};
};

struct descCountTot {
    int Bon = 0;
    int Rsg = 0;
    int Arc = 0;
    int Str = 0;
    int Gst = 0;
    int Grc = 0;
    int Shp = 0;
    int Par = 0;
};

// ---- set up ----
// nLev must lie in 1..10 (refused otherwise, exit 1).
void i_DescCount(descCountLev* L, int nLev);

// ---- accumulate ----
// Levels below L->nLev from each level's item count, totals from each space's
// total: boundaries of F, radial signatures, shapes and figures of G.ABS, arcs
// and straights of the full partition G.FLL.CVP and of the scaffold G.ABS.GST.
void u_DescCount(descCountLev* L, descCountTot* T, const features& F, const gxyDESC& G);
// The same for the first six families from separate spaces: boundaries from
// B, radial signatures from R, Arc and Str from P, Gst and Grc from S; Shp and
// Par stay as they are.
void u_DescCountx(descCountLev* L, descCountTot* T, const spcBON& B, const spcCVP& P,
                  const spcRSG& R, const spcCVP& S);
// Level 0 of the first six families and their totals, from one level's records.
void u_DescCount1lv(descCountLev* L, descCountTot* T, const bonDet& B, const attRsg& R,
                    const attArc& A, const attStr& S, const attStr& GS, const attArc& GA);
void f_DescCountTot(descCountLev L, descCountTot* T);

// ---- scale (nImg >= 1, refused otherwise, exit 1) ----
void f_DescCountLevPerImg(descCountLev* L, int nImg);
void f_DescCountTotPerImg(descCountTot* T, int nImg);
void f_DescCountPerColl(descCountTot* T, int nImg);

// ---- family access (k in 0 .. DCF_N-1) ----
int* u_DescCountLevFam(descCountLev* L, int k);
int* u_DescCountTotFam(descCountTot* T, int k);

// ---- printers ----
void DispDescCountPerLev(const int* V, int nLev, int total, const char* name);
void DispDescCount(descCountLev L, descCountTot T, const char* label);
void DispDescCountTot(descCountTot T);
