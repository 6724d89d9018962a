// Connected components of a binary byte map: 8-connected two-pass labelling
// into the component record cocoDet. A pixel is ON where its byte is non-zero;
// the outer frame never belongs to a component and is cleared in the caller's
// map. Components are numbered 1..nCC in the raster order of their first pixels
// (top row first, then leftmost). m_BWcoco allocates the record's arrays for one
// map size, d_BWcoco frees them; the owner sets nBytPerCC before m_BWcoco and
// keeps bIxXtrd 0 until the lists are sorted (ConnCompPost).
// Per-component arrays hold rows*cols/4 + 1 entries (Anf one more): inside the
// cleared frame, components cannot touch even diagonally.
#pragma once
#include <cstdint>

// ---- records ----
struct cocoDet {
    int szM[2] = {0, 0};       // rows, columns of the map
    int* MapLab = nullptr;     // rows*cols labels: 0 OFF and frame, else 1..nCC
    int* IxON = nullptr;       // linear index of every labelled ON pixel
    int* LabON = nullptr;      // its label (1-based)
    int* Anf = nullptr;        // start of each component in IxON/LabON once sorted, then
                               // the end; Anf[0] = -1: never sorted
    int* Npix = nullptr;       // pixel count per component from Anf
    int* IxULC = nullptr;      // first pixel of each component in raster order
    int* AreaCC = nullptr;     // pixel count per component from LabON
    int* OrdArea = nullptr;    // component indices (0-based) by decreasing area
    int nBytPerCC = 0;         // bytes per component in BytCC (3: mean colour)
    uint8_t* BytCC = nullptr;  // (rows*cols/4 + 1) * nBytPerCC bytes
    int IxInc[5] = {-1, -1, -1, -1, -1};  // coverage ranks
    int lenArr = -1;           // index of the last coverage fraction reached
    int nCover = 0;            // largest components covering that fraction
    int nON = 0;               // labelled ON pixels
    int nCC = 0;               // components
    int nULC = 0;              // first pixels found
    float fracON = 0.0f;       // nON / (rows*cols)
    uint8_t bIxXtrd = 0;       // 1 once the pixel lists are sorted by component
    int nAll = 0;              // pixel capacity rows*cols
};

// Labelling parameters, passed by value.
struct prmCoCo {
    int bOmit1pix;  // > 0: ON pixels without an ON 8-neighbour are removed
    int Rsv;        // not read by the labelling
    prmCoCo() : bOmit1pix(0), Rsv(0) {}
};

// Bookkeeping of the split labelling f_BWcocoV3.
struct stuCoCo {
    int nON = 0;        // ON pixels of pass 1
    int nCan = 0;       // provisional labels
    int nPrs = 0;       // pair entries
    int nAllPrs = 0;    // room in each pair list
    int* PrsA = nullptr;
    int* PrsB = nullptr;
    int szM[2] = {0, 0};
};

// ---- allocate, set up, free ----
void m_BWcoco(cocoDet* S, const int szM[2]);
void d_BWcoco(cocoDet S);
void i_BWcocoSzM(cocoDet* S, const int szM[2]);
void i_BWcocoOmit1pix(prmCoCo* P, int v);
// Entries of each per-component array (rows*cols/4 + 1 for a capacity nAll).
int u_CoCoCapCC(const cocoDet& S);

// ---- labelling ----
// Labels map (size from S->szM) into MapLab, IxON, LabON (raster order), nON,
// nCC, fracON. The map's frame and removed single pixels become 0.
void f_BWcocoV2(uint8_t* map, cocoDet* S, prmCoCo P);
// The same result through the two pass functions below.
void f_BWcocoV3(uint8_t* map, cocoDet* S, prmCoCo P);
// Pass 1 over W->szM: provisional labels into MapLab, pairs into W's lists
// (room W->nAllPrs each); fills nON, nCan, nPrs. Stops, exit 1, before a pair
// would pass the room. The map's frame must already be 0.
void f_BWcocoPass1(uint8_t* map, int* MapLab, stuCoCo* W, prmCoCo P);
// Pass 2: final labels (fin, indexed by provisional label) into MapLab and the
// ON lists; a count other than W.nON stops with exit status 255. Returns it.
int f_BWcocoPass2(uint8_t* map, int* fin, int* MapLab, stuCoCo W, int* IxON, int* LabON);
