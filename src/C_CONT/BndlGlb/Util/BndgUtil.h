// Contour bundles: a skeleton contour (the knot) with the long contours
// attached to it. Records of one level's bundles (attBndg, geometry set
// attsBndgGeom with labels "Les", "Tig", "Agx", "Dns"), the bundle space of an
// image (spcBNDG), their allocation, appending, counting and printing.
// m_ allocates zero-filled columns, d_ frees them in reverse order and accepts
// a record that was never allocated. Pos holds the knot's middle pixel divided
// by the level's rows and columns.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_CONT/CntCat.h"
#include "A_CONT/CntKount.h"
#include "A_CONT/Sel/CntSklAnf.h"

constexpr int BNDG_GEOM_N = 4;
constexpr int BNDG_LAGE_N = 7;

// ---- attribute sets: columns, the rack of their addresses, 6-character labels ----
struct attsBndgGeom {
    float* Les = nullptr;  // length
    float* Tig = nullptr;  // tightness
    float* Agx = nullptr;  // angular extent
    float* Dns = nullptr;  // density
    float** L[BNDG_GEOM_N];
    char lab[BNDG_GEOM_N][6];
    attsBndgGeom();
    // A copy points its rack at its own column fields.
    attsBndgGeom(const attsBndgGeom& o);
    attsBndgGeom& operator=(const attsBndgGeom& o);
    float** cols() { return &Les; }  // the four column pointers, consecutive
};

// A second set of the same build; no bundle record holds it.
struct attsBndgLage {
    float* AxV = nullptr;
    float* AxH = nullptr;
    float* Axi = nullptr;
    float* Ln1 = nullptr;
    float* Ln2 = nullptr;
    float* Ng1 = nullptr;
    float* Ng2 = nullptr;
    float** L[BNDG_LAGE_N];
    char lab[BNDG_LAGE_N][6];
    attsBndgLage();
};

// The bundles of one level; every column has nAll rows.
struct attBndg {
    int* KnoRC = nullptr;     // knot middle pixel, row then column (2 per bundle)
    float* LenMen = nullptr;  // mean contour length of the bundle, pixels
    attsBndgGeom Geom;
    rgbArrF RGB;              // colour of the knot
    float* Ori = nullptr;     // orientation of the knot, radians
    posArr Pos;
    int nBnd = -1;
    int nAll = -1;
};

// The bundles of one image, level by level.
struct spcBNDG {
    attBndg AAtt[NLEVS];
    int Nbnd[NLEVS] = {};
    int ntBnd = -1;
    int nLev = 0;
    uint8_t nAllLev = 0;  // levels allocated; d_BNDGpyr frees exactly these
};

// Parameters handed to the bundle formation; it reads none of them.
struct prmBndg {
    float prm1 = 0;
    float prm2 = 0;
};

// ---- allocate, set up and free ----
void m_BndgAtt(attBndg* A, int n);
void d_BndgAtt(attBndg A);
void i_BndgCount(attBndg* A);
void m_BNDGpyr(spcBNDG* S, dimImgSpc dim);
void d_BNDGpyr(spcBNDG S);

// ---- formation ----
// One bundle per group of G (id = knot row of Skl, members = entries of L).
// Forms at most A->nAll bundles, the groups of the longest knots, and warns
// when groups are left over. P is handed on and not read.
void f_BndgChr(cntConcat L, attCnt Skl, grpArr G, attBndg* A, prmBndg P);
// Bundles of levels 0 .. D.nLev-1; stops when a record holds fewer levels.
void BNDGPYR(dimImgSpc D, spcCNTCAT C, spcCNT Skl, wkbSKLspc W, spcBNDG* S, prmBndg P);

// ---- appending and counting ----
void u_BndgApnd1Lv(attBndg A, attBndg* B);
void u_BndgApnd1(attBndg A, int ix, attBndg* B);
void u_BndgApndSpcFi(attBndg* levels, int nLev, int unused1, int unused2, attBndg* B);
void u_BndgCount(stcCntCountLev* K, spcBNDG S);
int u_BndgKtLev(attBndg* levels, int nLev, int* counts);

// ---- printers ----
void DispBndgAtt(attBndg A, const char* label);
