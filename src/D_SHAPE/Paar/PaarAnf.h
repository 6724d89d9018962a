// Four-cornered figures: the record of one level's figures (attTtrg) with its
// four attribute sets (Geom 12, Lage 7, Angs 4, Dicv 12 columns, each a rack
// with 6-character labels), the per-level space of an image (spcTTRG), the
// axes of the figures (ttrgAxes) and the geometry work record (paarGeo).
// m_TtrgAtt / m_TTRGspc allocate (zero-filled), d_TtrgAtt / d_TTRGspc free and
// accept records that were never allocated. Corners are (row, column) pairs,
// rows growing downwards; Pos holds the centre divided by the level size.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"

// ---- constants ----
// Construction case of a figure (the typ column).
enum {
    PAARUFETest = 1,  // east side open
    PAARUFETnor = 2,  // north side open
    PAARUFETwes = 3,  // west side open
    PAARUFETsud = 4,  // south side open
    PAARTTRG = 5,     // four sides
    PAARVERT = 6,     // east and west sides only
    PAARHORZ = 7      // north and south sides only
};
enum { PAARAXITY_VRT = 1, PAARAXITY_HOR = 2, PAARAXITY_BTH = 3 };

// Column indices of the attribute sets, in rack and label order.
enum { TTG_Les, TTG_Elo, TTG_Wide, TTG_High, TTG_Rhom, TTG_Pllo, TTG_Tria, TTG_Irrg, TTG_PlHor,
       TTG_PlVrt, TTG_Ger, TTG_Wth, TTG_GEOM_N };
enum { TTG_AxV, TTG_AxH, TTG_Axi, TTG_Ln1, TTG_Ln2, TTG_Ng1, TTG_Ng2, TTG_LAGE_N };
enum { TTG_DcH, TTG_DcV, TTG_AgHo, TTG_AgVt, TTG_ANGS_N };
enum { TTG_Uri, TTG_Upw, TTG_Ule, TTG_Lup, TTG_Lef, TTG_Ldo, TTG_Dle, TTG_Dow, TTG_Dri, TTG_Rdo,
       TTG_Rit, TTG_Rup, TTG_DICV_N };

// ---- attribute sets: columns F (one value per figure), rack L, labels ----
struct attsTtrgGeom : shpRack<float, TTG_GEOM_N> {
    char lab[TTG_GEOM_N][6];
    attsTtrgGeom();
};
struct attsTtrgLage : shpRack<float, TTG_LAGE_N> {
    char lab[TTG_LAGE_N][6];
    attsTtrgLage();
};
struct attsTtrgAngs : shpRack<float, TTG_ANGS_N> {
    char lab[TTG_ANGS_N][6];
    attsTtrgAngs();
};
struct attsTtrgDicv : shpRack<float, TTG_DICV_N> {
    static constexpr int nFld = TTG_DICV_N;  // the figure reader checks the stored count against it
    char lab[TTG_DICV_N][6];
    attsTtrgDicv();
};

// Ends of the mid axis (Zp1, Zp2) and of the elongation axis (Ax1, Ax2):
// one (row, column) pair per figure in each column.
struct ttrgAxes {
    float* Zp1 = nullptr;
    float* Zp2 = nullptr;
    float* Ax1 = nullptr;
    float* Ax2 = nullptr;
    int nAll = -1;
};

// The figures of one level; every column has nAll rows.
struct attTtrg {
    attsTtrgGeom Geom;
    attsTtrgLage Lage;
    attsTtrgAngs Angs;
    attsTtrgDicv Dicv;
    float* rtLenStr = nullptr;  // side straight lengths / perimeter
    uint8_t* typ = nullptr;     // construction case PAARUFETest .. PAARHORZ
    descCor4F CorXtr;           // corners as the construction found them
    descCor4F Cor;              // corners north-west, north-east, south-east, south-west
    pixRCs PixCen;              // centre, int16 row and column
    ttrgAxes Axes;
    rgbArrF RGB;                // colour of the source shape
    float* oriElo = nullptr;    // orientation of the elongation axis, NaN until accepted
    posArr Pos;                 // centre / level size
    int* IxBon = nullptr;       // boundary index of the source shape
    attVbyF Vby;                // filled by nothing here
    float prpNsid[4] = {};      // shares of shapes with 1, 2, 3, 4 side straights
    float prpUft[4] = {};       // shares of three-sided figures open east, north, west, south
    float prpSidShp = 0;        // share of shapes with at least one side straight
    int nTtg = -1;              // figures in use
    int nAll = -1;              // capacity
};

// The figures of one image, level by level.
struct spcTTRG {
    attTtrg ATtg[NLEVS];
    int Nttg[NLEVS] = {};
    int ntTtg = -1;
    int nLev = 0;
    uint8_t nAllLev = 0;  // levels allocated; d_TTRGspc frees exactly these
};

// Geometry of one figure while it is made.
struct paarGeo {
    float len = 0, elo = 0, wide = 0, high = 0, rhom = 0, pllo = 0, tria = 0, irrg = 0;
    float plHor = 0, plVrt = 0, wth = 0, peri = 0;
    float unused = 0;
    float Zp1[2] = {}, Zp2[2] = {}, Ax1[2] = {}, Ax2[2] = {};
    float oriZel, oriElo;            // NaN until computed
    float dcH = -0.1f, dcV = -0.1f, agHo = -0.1f, agVt = -0.1f;
    float cen[2];                    // no default
    float cvgH[2], cvgV[2];          // no default
    uint8_t axity = 0;               // PAARAXITY_*, 0 unset
    float cor[4][2] = {};            // north-west, north-east, south-east, south-west
    paarGeo();
};

// Direction-coverage values of one figure, in Dicv order.
struct ttrgDirCvg {
    float v[TTG_DICV_N] = {};
};

// ---- allocate, set up and free ----
void m_TtrgAxes(ttrgAxes* A, int n);
void d_TtrgAxes(ttrgAxes A);
void m_TtrgAtt(attTtrg* A, int n);
void d_TtrgAtt(attTtrg A);
void i_PaarZhl(attTtrg* A);
void m_TTRGspc(spcTTRG* S, dimImgSpc dim, float prpOfPix);
void d_TTRGspc(spcTTRG S);

// ---- printers ----
void DispPaarGeo1(paarGeo G, const char* title);
void DispPaarDicv(attTtrg A);
