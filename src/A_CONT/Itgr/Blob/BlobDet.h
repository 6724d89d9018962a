// Texture blobs: connected groups of layer cells where a texture map is high,
// each kept as a bounding box (layer cells, rows first, sides inclusive) with
// its texture type and aspects (blobOUT). Boxes of one type form a consecutive
// run, types ascending. m_ allocates (zero-filled), d_ frees in reverse order.
// Component records and region boxes of subsystem 3 do the labelling.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"            // dimYtgLay
#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"   // cocoDet, prmCoCo
#include "A_SEGM/CoCoReg/RccAnf.h"             // rccBbox
#include "IMGPROC/BoundBox/BboxAnf.h"          // bbxL
#include "IMGPROC/Proc/ImgZug.h"               // mapUch

// ---- texture types ----
constexpr uint8_t BLOBknt = 1;  // contour count
constexpr uint8_t BLOBblk = 2;  // blank
constexpr uint8_t BLOBnil = 3;
constexpr uint8_t BLOBvrt = 4;
constexpr uint8_t BLOBhor = 5;
constexpr uint8_t BLOBaxi = 6;
constexpr uint8_t BLOBuni = 7;
constexpr uint8_t BLOBenk = 8;  // saliency
constexpr int BLOBNtyp = 8;

// ---- records ----
struct prmBlob {
    prmCoCo CoCo;
    float thr;      // map threshold
    int minAre;     // minimum blob area in layer cells
    uint8_t uRsv;   // not read
    prmBlob() : CoCo(), thr(0.01f), minAre(10), uRsv(0) {}
};

// Work record of one layer: thresholded map, its components and their boxes.
struct wkbBlobDet {
    mapUch Map;
    cocoDet CoCo;
    rccBbox Bbox;      // room for every layer cell
    int szLay[2] = {0, 0};
};

struct blobCC1 {
    cocoDet CoCo;
    rccBbox Bbox;      // room for every layer cell
};

// The count-map blobs (type 1) are labelled in CC1; CC2 is held for the others.
struct blobENS {
    blobCC1 CC1;
    blobCC1 CC2;
    uint8_t bAllo = 0;
};

// Aspects, one entry per box.
struct blobAsp {
    float* Typ = nullptr;     // texture type 1..8
    float* Are = nullptr;     // cells of the blob
    float* ShrAre = nullptr;  // blob cells / ON cells of the thresholded map
    float* ShrBox = nullptr;  // box area / layer cells
    float* Ken = nullptr;     // mean saliency over the blob's cells
    uint8_t* Bord = nullptr;  // border code of the box (margin 1)
    int* IxCC = nullptr;      // component (0-based, = its region box) in its labelling
    int nAll = 0;
};

struct blobOUT {
    bbxL Box;
    blobAsp Asp;
    int nBoxTyp[BLOBNtyp] = {};  // slot t-1 for type t
    int nBoxLast = 0;            // boxes added by the last append
    int ntBox = 0;               // boxes in the list
    int nAll = 0;
};

// ---- allocate and free ----
void m_WkbBlobDet(wkbBlobDet* W, dimYtgLay L);
void d_WkbBlobDet(wkbBlobDet W);
void m_BlobCC1(blobCC1* B, int* szLay);
void d_BlobCC1(blobCC1 B);
void m_BlobENS(blobENS* E, int* szLay);
void d_BlobENS(blobENS E);
void m_BlobAsp(blobAsp* A, int n);
void d_BlobAsp(blobAsp A);
void m_BlobOUT(blobOUT* O, int n);
void d_BlobOUT(blobOUT O);

// ---- labelling and boxes ----
// Cells with a count of at least 1, 8-connected, nothing removed.
void f_BlobDknt(const int16_t* Knt, int* szLay, mapUch* M, blobCC1* B);
// Cells at or above thr, labelled with P, into W.
void f_BlobDetc(const float* map, wkbBlobDet* W, float thr, prmCoCo P);
// Boxes of the largest components (at most mxBox, none below minAre) appended
// to O with type typ; mean saliency from Sal.
void f_BlobBboxApnd(cocoDet C, rccBbox R, int minAre, int mxBox, unsigned char typ,
                    const float* Sal, blobOUT* O);
// In every component, map cells below 0.2 x the component's largest value become 0.
void f_BlobNctTune(cocoDet C, float* map, blobAsp* A);
