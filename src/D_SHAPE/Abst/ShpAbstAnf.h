// Abstract shapes: the shape record of one level (attShp) with its eleven
// attribute sets (racks of columns with 6-character labels), the level space
// (spcSHP), the attribute-wise view (spcSHPaw), statistics, the shape box list
// (shpOUT), the work records of the shape analyses and the shape parameters.
// m_ allocates (every column zero-filled), d_ frees in reverse order and
// accepts a record that was never allocated; z_ views own nothing.
// Side order everywhere: east, north, west, south. Poles are level pixels
// (rows first); Pos holds pole row / rows, pole column / columns.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Desc/DescAnf.h"
#include "A_ANF/Indexing/IxsAnf.h"
#include "A_ANF/Pixels/PixAnf.h"
#include "A_CONT/Sel/CntSklAnf.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

struct attArc;
struct attStr;

// ---- constants ----
// Sides of a shape, the order of the arc-side and straight-side blocks.
enum { SHPSIDE_E = 0, SHPSIDE_N = 1, SHPSIDE_W = 2, SHPSIDE_S = 3, SHPNSIDE = 4 };
// Arc curvature classes (shares block, in class order): Obt, Bi2, Bi3, Bi4, Acu.
enum { SHPKRV_OBT = 0, SHPKRV_BI2, SHPKRV_BI3, SHPKRV_BI4, SHPKRV_ACU, SHPNKRV };
constexpr int SHPNDIR = 8;  // arc direction shares per shape (sorted descending)
constexpr int SHPNAX4 = 4;  // axis memberships per shape: vertical, diagonal +, horizontal, diagonal -

// Column indices of the attribute sets, in rack order.
enum { NUM_NsArc, NUM_NsStr, NUM_Prx, NUM_Etg, NUM_Gri, NUM_Rib, NUM_N };
enum { BAS_AntA, BAS_AntS, BAS_BisS, BAS_Do1A, BAS_Do1S, BAS_LowS, BAS_Smo, BAS_N };
enum { GPM_Sold, GPM_Thns, GPM_Rect, GPM_Sptz, GPM_Star, GPM_Zzag, GPM_N };
enum { SOR_Vrt, SOR_Hor, SOR_Dg1, SOR_Dg2, SOR_Axi, SOR_Adg, SOR_Vab, SOR_Hab, SOR_Dab, SOR_Tri,
       SOR_Nil, SOR_N };
enum { SFN_Vrt, SFN_Hor, SFN_Vti, SFN_Hti, SFN_Vob, SFN_Hob, SFN_Dg2, SFN_Dg1, SFN_Axi, SFN_Uni,
       SFN_Dul, SFN_Cvg, SFN_Agx, SFN_Ori, SFN_Nil, SFN_Dre, SFN_Vir, SFN_Fnf, SFN_N };
enum { ADR_Upp, ADR_Lef, ADR_Dow, ADR_Rit, ADR_Axi, ADR_Dig, ADR_Spd, ADR_N };
enum { AKR_Obt, AKR_Bi2, AKR_Bi3, AKR_Bi4, AKR_Acu, AKR_N };
// GeoHol keeps no labels; column 1 is the ribbon orientation.
enum { GHL_Rib, GHL_Ori, GHL_Elo, GHL_AgX, GHL_N };
enum { RAS_Rad, RAS_Elo, RAS_Ron, RAS_Riss, RAS_SteUgf, RAS_SteEng, RAS_SteDow, RAS_SteUpp,
       RAS_OpnDow, RAS_OpnUpw, RAS_LigUgf, RAS_LigEng, RAS_LigDow, RAS_LigUpp, RAS_OpnRit,
       RAS_OpnLef, RAS_N };
enum { ATO_SprA, ATO_SprS, ATO_Xng, ATO_Etg, ATO_Ort, ATO_Gri, ATO_Rbns, ATO_N };
enum { BGN_Rit, BGN_Top, BGN_Lef, BGN_Bot, BGN_N };

// ---- attribute sets ----
// k columns F[0..k-1] (one value per shape), then the rack L: the addresses of
// those k column pointers, as the rack list functions take them. A copy points
// its rack at its own columns.
template <typename T, int K>
struct shpRack {
    T* F[K] = {};
    T** L[K];
    shpRack() { u_Point(); }
    shpRack(const shpRack& o) {
        for (int i = 0; i < K; ++i) F[i] = o.F[i];
        u_Point();
    }
    shpRack& operator=(const shpRack& o) {
        for (int i = 0; i < K; ++i) F[i] = o.F[i];
        u_Point();
        return *this;
    }
    void u_Point() {
        for (int i = 0; i < K; ++i) L[i] = &F[i];
    }
};

struct attsShpNumFet : shpRack<uint16_t, NUM_N> {
    char lab[NUM_N][6];
    attsShpNumFet();
};
struct attsShpBasic : shpRack<float, BAS_N> {
    char lab[BAS_N][6];
    attsShpBasic();
};
struct attsShpGeoPmv : shpRack<float, GPM_N> {
    char lab[GPM_N][6];
    attsShpGeoPmv();
};
struct attsShpStrOri : shpRack<float, SOR_N> {
    char lab[SOR_N][6];
    attsShpStrOri();
};
struct attsShpStrFin : shpRack<float, SFN_N> {
    char lab[SFN_N][6];
    attsShpStrFin();
};
struct attsShpArcDir : shpRack<float, ADR_N> {
    char lab[ADR_N][6];
    attsShpArcDir();
};
struct attsShpArcKrv : shpRack<float, AKR_N> {
    char lab[AKR_N][6];
    attsShpArcKrv();
};
struct attsShpGeoHol : shpRack<float, GHL_N> {};
// Three column groups: radius measures 0..3, standing 4..9, lying 10..15.
struct attsShpRadSeg : shpRack<float, RAS_N> {
    uint8_t grp[3] = {0, 4, 10};
    char lab[RAS_N][6];
    attsShpRadSeg();
};
struct attsShpAuto : shpRack<float, ATO_N> {
    char lab[ATO_N][6];
    attsShpAuto();
};
struct attsShpBogn : shpRack<float, BGN_N> {
    char lab[BGN_N][6];
    attsShpBogn();
};

// ---- shape record of one level ----
struct attShp {
    int szM[2] = {0, 0};         // rows, columns of the level map
    float scl = 0;               // (rows + columns) / 4
    attsShpNumFet NumFet;
    uint8_t* NlonArc = nullptr;  // long arcs per shape
    uint8_t* NlonStr = nullptr;  // long straights per shape
    int32_t* IxCrv = nullptr;    // row of the level's cvpOgz the shape was built from; entry 0 -1 after m_ShpAtt
    int32_t* IxBon = nullptr;    // boundary row in the level's bonDet
    ixsPair Pair;                // allocated with the record, filled by nothing here
    pixRCs Pol;                  // pole per shape, whole pixels
    pixRCs Px2;                  // allocated with the record, filled by nothing here
    pixRCs Px3;
    int16_t* SidArc = nullptr;   // SHPNSIDE per shape: arc row of attArc forming the side, -1 none
    int16_t* SidStr = nullptr;   // SHPNSIDE per shape: straight row of attStr forming the side, -1 none
    float* ShrKrv = nullptr;     // SHPNKRV per shape: arc length share per curvature class
    float* ShrDir = nullptr;     // SHPNDIR per shape: arc direction shares, sorted descending
    float* AreRel = nullptr;     // polygon area / (rows x columns)
    float cvg = 0;               // coverage: sum of AreRel over the level
    attsShpBasic Basic;
    attsShpGeoPmv GeoPmv;
    attsShpStrOri Scors;
    attsShpStrFin Sfine;
    attsShpArcDir ArcDir;
    attsShpArcKrv ArcKrv;
    attsShpGeoHol GeoHol;
    attsShpRadSeg Ras;
    attsShpAuto Ato;
    attsShpBogn Bogn;
    rgbArrF RGB;                 // boundary colour / 255
    float* OriAx4 = nullptr;     // SHPNAX4 per shape: axis memberships of the ribbon orientation
    uint8_t* DomOri12 = nullptr; // dominant 12-bin of the straight gram, 255 with fewer than 3 straights
    posArr Pos;                  // pole / level size
    int16_t* Nul = nullptr;      // set to 0 per shape by the extraction, read by nothing
    int nShp = -1;               // shapes in use
    int nAll = -1;               // capacity
};

struct spcSHP {
    attShp AShp[NLEVS];
    int Nshp[NLEVS] = {};
    int ntShp = 0;
    float cvg[NLEVS] = {};   // coverage per level
    float cvgBest = 0;
    int levBest = 0;
    int rsv[10] = {};        // idle slots
    int nLev = 0;            // levels filled
    uint8_t nAllLev = 0;     // levels allocated (what d_SHPspc frees)
};

// Attribute-wise view of a spcSHP: per level column pointers, owns nothing.
struct spcSHPaw {
    spcDescPtsF Hdr;   // only its level count is set
    spcVals CorsVrt;
    spcVals CorsHor;
    spcVals FineVrt;
    spcVals FineHor;
    spcVals FineAxi;   // left empty by z_ShpSpcToAttWise
    spcVals* L[5];
    char nam[5][8];
    uint8_t bFll = 0;  // 1 once filled
    spcSHPaw();
    spcSHPaw(const spcSHPaw& o);
    spcSHPaw& operator=(const spcSHPaw& o);
};

// Per column of the view: [0] maximum, [1] mean above zero, [2] share above zero.
struct stsShpAtts : shpRack<float, 5> {};

// Shape boxes of a saliency file; four-byte value columns are float32.
struct shpOutAsp {
    float* Zer = nullptr;     // always 0
    float* AreBon = nullptr;  // boundary area
    float* AreRel = nullptr;  // area / pixel count of the level
    float* Ctr = nullptr;     // contrast byte
    float* Cwd = nullptr;     // the boundary's Cwd value
    uint8_t* Bord = nullptr;  // border-touch byte (not filed)
    uint8_t* Lev = nullptr;   // pyramid level
    int32_t* IxShp = nullptr; // shape index within its level
    int32_t* IxBon = nullptr; // boundary index
    int nAll = -1;
};

struct shpOUT {
    bbxL B;
    shpOutAsp Asp;
    int n = 0;
    int nAll = -1;
};

// ---- work records of the analyses ----
// One kind of segment (arcs or straights) of one shape; indices count within the shape.
struct bufShpSegTyp {
    int nLon = 0;              // long segments
    int ox1 = 0;               // longest segment
    int ox2 = 0;               // second longest, -1 with one segment
    float longest = 0;
    float* R = nullptr;        // position point row
    float* C = nullptr;        // position point column
    float* Len = nullptr;
    float* Rad = nullptr;      // distance from the pole
    float* Smo = nullptr;      // smoothness
    int* Olen = nullptr;       // order by descending length
    int* Plc = nullptr;        // position along the boundary
    float* Dir = nullptr;      // direction from the pole, 0..2 pi
    float* Mem4 = nullptr;     // four side memberships per segment (E, N, W, S)
    float Scr[SHPNSIDE] = {};  // score of the side candidate
    int32_t Sid[SHPNSIDE] = {-1, -1, -1, -1};  // chosen segment per side, -1 none
    float LenSid[SHPNSIDE] = {};               // length of the chosen segment, 0 none
    int n = -1;
};

struct wkbSHPaly {
    int szV = 0;
    int szH = 0;
    int szSho = 0;           // smaller side of the level
    float Are = 0;           // polygon area
    float Peri = 0;          // perimeter
    float PeriPi2 = 0;       // perimeter / 2 pi
    float RadAre = 0;        // sqrt(area / pi)
    float Cpt = 0;           // compactness RadAre / PeriPi2
    float Peri4 = 0;         // perimeter / 4
    float LenMenArc = 0;
    float LenMenStr = 0;
    int Hgt = 0;             // box bottom - top
    int Wth = 0;             // box right - left
    float Asp = 0;           // Hgt / Wth
    float LenMax = 0;        // longest segment
    int bgArc = 0;           // first arc row in the level's attArc
    int bgStr = 0;           // first straight row in the level's attStr
    int nsArc = 0;
    int nsStr = 0;
    int nsMax = 0;
    bufShpSegTyp Arc;
    bufShpSegTyp Str;
    attArc* AArc = nullptr;  // the level's arcs (not owned)
    attStr* AStr = nullptr;  // the level's straights (not owned)
    uint8_t ixDrop = 255;    // direction-drop index, 255 none
    int HistIxDrop[8] = {};
    int SpekLen[10] = {};    // straight length spectrum
    float* DirArc = nullptr; // arc directions of the level
    float* OriStr = nullptr; // straight orientations of the level
    // Per-shape work columns: sized by the level's segment maximum (WkF, WkI)
    // and by its square (WkSq).
    float* WkF[4] = {};
    int* WkI[4] = {};
    int* WkSq[2] = {};
};

// oriBiases (eleven orientation-bias measures of a shape) is the record of
// E_DESC/Angle/AngleQuant.h.
struct shpStrFine {
    float lenTot = 0;
    uint8_t dom12 = 255;   // dominant 12-bin
    uint8_t ixDrop = 0;    // index of the largest drop
    int gap1 = 0;          // first bin gap
    int gap2 = 0;          // second bin gap
    float v[18] = {};
};
struct shpDirBis1 {
    float Upp = 0, Lef = 0, Dow = 0, Rit = 0, Axi = 0, Dig = 0, Spd = 0;
    uint8_t ixDrop = 0;
};
struct shpKrvBis1 {
    float Obt = 0, Bi2 = 0, Bi3 = 0, Bi4 = 0, Acu = 0;
};
struct shpGeoHol {
    float v[4] = {};
};
struct shpRadMes {
    pos1 pol;
    float Rad = 0, Elo = 0, Ron = 0, Riss = 0;
};
struct shpStehnd {
    float v[6] = {};
};
struct shpLiegnd {
    float v[6] = {};
};
struct shpBogy {
    float Rit = 0, Top = 0, Lef = 0, Bot = 0;
};
struct shpAuto {
    float SprA = 0, Xng = 0, Etg = 0, Ort = 0, Gri = 0;
    int16_t nGrpArc = 0;  // groups of close arcs
    int16_t nOppArc = 0;  // opposed close arc pairs
    int16_t rsv1 = 0;
    int16_t nAlgArc = 0;  // aligned close arc pairs
    float SprS = 0, Rbns = 0;
    int16_t nGrpStr = 0;  // groups of close straights
    int16_t rsv2 = 0;
};
struct shpSeg1 {
    int ix = 0;
    int len = 0;  // truncated length
};

// ---- parameters ----
struct prmShpChar {
    int minPix = 16;
    int maxPix = 1024;
    int maxNseg = 500;     // largest arcs + straights of a shape
    uint8_t minCtr = 2;    // replaced per level by the pyramid driver
    float minSmo = 0.25f;
    uint8_t inclBord = 0;  // border mode 0..4 into BORDMAXTOUCH
    float thrSold = 0.7f;  // solidity threshold
    float thrThns = 0.3f;  // thinness threshold
};

// [0] minimum side membership, [1] largest orientation deviation of a straight
// side, [2] work slot, [3..6] reference orientations E, N, W, S, [7..9] unused,
// [10] standing tolerance, [11] lying tolerance, [12] sign band of the tilt classes.
struct prmShpSide {
    float v[13] = {0.5f, 0.78f, 0, 1.57f, 0, 1.57f, 0, 0, 0, 0, 0.25f, 0.25f, 0.05f};
};

struct prmShpAuto {
    float thrArc = 0.8f;  // threshold of close arcs
    float thrStr = 0.66f; // threshold of close straights
};

struct prmShpAbst {
    prmShpSide Side;
    prmShpAuto Auto;
};

// ---- allocate, set up and free ----
void m_ShpAtt(attShp* A, int n);
void d_ShpAtt(attShp A);
void i_ShpAttZhl(attShp* A);
void i_ShpAttScl(attShp* A, const int* szM);
void m_SHPspc(spcSHP* S, dimImgSpc D);
void d_SHPspc(spcSHP S);
void m_ShpOutAsp(shpOutAsp* A, int n);
void d_ShpOutAsp(shpOutAsp A);
void m_ShpOUT(shpOUT* O, int n);
void d_ShpOUT(shpOUT O);
void m_StsShpAtts(stsShpAtts* S, int n);
void d_StsShpAtts(stsShpAtts S);
void i_ShpCharNpxLim(prmShpChar* P, const int* szM, float a, float b);
void i_ShpCharMaxNpx(prmShpChar* P, const int* szM, float b);
void i_ShpSegTyp(float* R, float* C, float* Len, int* Olen, float* radii, bufShpSegTyp* B);

// ---- views ----
void z_ShpSpcToAttWise(spcSHP* S, int nLev, spcSHPaw* W);
void z_ShpSpcPos(spcSHP* S, posPyr* P);

// ---- printers ----
void DispShpPrmChar(prmShpChar P);
void DispShpAttsSts(stsShpAtts S, char* names, const char* label);
