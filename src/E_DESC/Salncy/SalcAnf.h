// Saliency of one image: texture blobs and abstract-shape boxes joined into one
// box ensemble (salcBbxEns, boxes in full-image pixels, sides inclusive), its
// reduction to local boxes (strongest coverage first, overlaps dropped by
// intersection over union), and the saliency record salcZUSG that holds map
// statistics, dominant cells, blob lists, shape boxes and the ensemble. m_
// allocates with the layer cell count, d_ frees in reverse order. The ensemble
// on file (inside the saliency file) ends with 777; the saliency dump has no
// head and no closing number.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_CONT/Itgr/Blob/BlobDet.h"
#include "A_CONT/Itgr/CntItgrAnf.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

constexpr int SALCBBXENSIDF = 777;
constexpr uint8_t SALCTYPSHP = 10;  // ensemble type of shape boxes

// ---- records ----
struct salcBbxEns {
    bbxL Box;                 // nBox is the ensemble's box count
    ixsArr Loc;               // boxes kept by the global-to-local reduction, strongest first
    ixsArr Glb;               // reserved; only emptied
    float* Cvg = nullptr;     // share of the image the item covers
    float* Att2 = nullptr;    // 100 for blobs, the boundary contrast for shapes
    uint8_t* Typ = nullptr;   // blob type 1 or 8, 10 for shapes
    uint8_t* Bord = nullptr;  // border flag of blobs, border code of shapes
    int nAll = -1;
};

struct salcZUSG {
    otxMAPsts Sts;     // statistics of seven texture maps
    cntDens Dens;      // dominant cells, layer and image coordinates
    blobOUT BlobLay;   // blobs in layer cells
    blobOUT BlobImg;   // the same blobs in image pixels
    shpOUT Shp;        // shape boxes at full-image scale
    salcBbxEns Ens;
    uint8_t bAll = 0;  // 1 once m_SalcZUSG ran
};

// ---- allocate and free ----
void m_SalcBbxEns(salcBbxEns* E, int n);
void d_SalcBbxEns(salcBbxEns E);
// n is the integration layer's cell count; 5 or less aborts.
void m_SalcZUSG(salcZUSG* Z, int n);
void d_SalcZUSG(salcZUSG Z);

// ---- compute ----
// Blobs of type 1 and 8 with a mean saliency of at least 0.3 x the largest,
// then every shape box; O and S in the same full-image pixel coordinates.
void f_SalcCatBbxToEns(blobOUT O, shpOUT S, salcBbxEns* E);
// szI: image rows, columns; shapes need a contrast of pct x 0.05.
void f_SalcEnsGlbToLoc(salcBbxEns* E, const int* szI, uint8_t pct);
void f_SalcEnsLocToGlb(salcBbxEns* E, const int* szI, uint8_t pct);
// Mean, minimum and maximum of a[i] x b[i].
void f_SalcAttComb(float* a, float* b, int n, attVbyF* V);
// Over the entries with w[i] >= thr: mean of v[i] x w[i], the largest product
// (at least 0) and its index (-1 for none).
void f_SalcAttLen(float* v, float* w, int n, float thr, attDomF* D);
void f_SalAly(salcZUSG Z, descStats S);

// ---- file sections ----
void w_BbxEns(FILE* f, salcBbxEns E);
// Into an allocated ensemble; counts above its capacity, a repeated count that
// differs from the box count or a closing number other than 777 stop.
void r_BbxEns(FILE* f, salcBbxEns* E);
// Layer, map statistics, dominant cells, image and layer blobs, nRix values of M.
void si_SalcZUSG(salcZUSG Z, dimYtgLay L, float* M, const char* path);
