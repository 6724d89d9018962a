// The matching metric mtrDVEC: which descriptor types are matched (ensDmtc),
// the level-matcher parameters of the seven types (prmDVEClev), their
// level-statistics settings (prmDVECspc) and the measure flags. Constructors
// give the compiled defaults. Every per-type value record ends in a field
// table (pFld: addresses of its keyed floats, in key order) and every key
// table (plb*/prm*Lab) in the addresses of its key texts (pKey), both pointing
// into the record itself. A copy keeps the addresses of the record it was
// copied from, so parsers and printers always reach the constructed original;
// moves are deleted so that no table can point into a dead temporary.
// Type order of prmDVEClev and prmDVECspc: Cnt, Rsg, Arc, Str, Shp, Bndg, Paar.
#pragma once
#include <cstdint>

// ---- per-type value records (defaults as constructed) ----
struct prmCntMtc {
    static constexpr int nFld = 8;
    float wLen = 2.0f;
    float wStr = 0.125f;
    float wOri = 0.75f;
    float wPos = 1.0f;
    float wRgb = 0.75f;
    uint8_t bFrq = 1;
    float tolMtc = 0.025f;
    float tolPos = 0.5f;
    float disMax = 8.0f;
    uint8_t bRsv = 0;  // not keyed
    float* pFld[nFld];
    prmCntMtc();
    prmCntMtc(const prmCntMtc&) = default;
    prmCntMtc& operator=(const prmCntMtc&) = default;
    prmCntMtc(prmCntMtc&&) = delete;
    prmCntMtc& operator=(prmCntMtc&&) = delete;
};

struct prmRsgMtc {
    static constexpr int nFld = 11;
    float wRad = 2.5f;
    float wElo = 0.125f;
    float wCir = 0.5f;
    float wCncv = 0.5f;
    float wAux[6] = {0.125f, 0.125f, 1.0f, 0.125f, 1.0f, 0.0f};  // not keyed; read only by the raw parameter reader
    float wOri = 0.25f;
    float wPos = 1.0f;
    float wRgb = 0.5f;
    uint8_t bFrq = 1;
    float tolMtc = 0.025f;
    float angDiff1N = 0.2f;  // orientation term when exactly one orientation is missing
    float tolPos = 0.5f;
    float disMax = 8.0f;
    uint8_t attSet = 0;  // matcher of the pyramid driver
    float* pFld[nFld];
    prmRsgMtc();
    prmRsgMtc(const prmRsgMtc&) = default;
    prmRsgMtc& operator=(const prmRsgMtc&) = default;
    prmRsgMtc(prmRsgMtc&&) = delete;
    prmRsgMtc& operator=(prmRsgMtc&&) = delete;
};

struct prmArcMtc {
    static constexpr int nFld = 9;
    float wKrv = 0.75f;
    float wLes = 0.75f;
    float wAux[3] = {0.0f, 0.125f, 0.125f};  // not keyed; read only by the raw parameter reader
    float wAmp = 0.125f;
    float wDir = 1.0f;
    float wPos = 0.5f;
    float wRgb = 0.75f;
    uint8_t bFrq = 1;
    float tolMtc = 0.025f;
    float tolPos = 0.6f;
    float disMax = 10.0f;
    uint8_t bRsv = 0;
    float* pFld[nFld];
    prmArcMtc();
    prmArcMtc(const prmArcMtc&) = default;
    prmArcMtc& operator=(const prmArcMtc&) = default;
    prmArcMtc(prmArcMtc&&) = delete;
    prmArcMtc& operator=(prmArcMtc&&) = delete;
};

struct prmStrMtc {
    static constexpr int nFld = 8;
    float wLen = 0.5f;  // weighs the straight's Les column
    float wStr = 0.5f;
    float wOri = 0.5f;
    float wPos = 0.75f;
    float wRgb = 0.75f;
    uint8_t bFrq = 1;
    float tolMtc = 0.025f;
    float tolPos = 0.5f;
    float disMax = 8.0f;
    uint8_t bRsv = 0;
    float* pFld[nFld];
    prmStrMtc();
    prmStrMtc(const prmStrMtc&) = default;
    prmStrMtc& operator=(const prmStrMtc&) = default;
    prmStrMtc(prmStrMtc&&) = delete;
    prmStrMtc& operator=(prmStrMtc&&) = delete;
};

// Kept: the three tolerances lie in the order radius, axis, relative area,
// while their keys (and pFld) come in the order radius, relative area, axis.
struct prmShpMtcAbst {
    static constexpr int nFld = 14;
    float wRad = 0.75f;
    float wAre = 0.75f;
    float wVrt = 0.75f;
    float wHor = 0.75f;
    float wAxi = 0.75f;
    float wElo = 0.75f;
    float wPos = 0.5f;
    float wRgb = 0.5f;
    uint8_t bFrq = 1;
    float tolMtc = 0.02f;
    float tolMtcSim[6] = {0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f};  // by agreeing features 0..5+
    float tolRad = 0.5f;
    float tolAxi = 0.5f;
    float tolAreRel = 0.5f;
    float tolPos = 0.3f;
    float disMax = 10.0f;
    uint8_t bRsv = 0;
    float* pFld[nFld];
    prmShpMtcAbst();
    prmShpMtcAbst(const prmShpMtcAbst&) = default;
    prmShpMtcAbst& operator=(const prmShpMtcAbst&) = default;
    prmShpMtcAbst(prmShpMtcAbst&&) = delete;
    prmShpMtcAbst& operator=(prmShpMtcAbst&&) = delete;
};

struct prmBndgMtc {
    static constexpr int nFld = 10;
    float wLen = 2.0f;
    float wTig = 0.125f;
    float wAgx = 0.125f;
    float wDns = 0.125f;
    float wOri = 0.75f;
    float wPos = 1.0f;
    float wRgb = 0.75f;
    uint8_t bFrq = 1;
    float tolMtc = 0.025f;
    float tolPos = 0.5f;
    float disMax = 8.0f;
    float* pFld[nFld];
    prmBndgMtc();
    prmBndgMtc(const prmBndgMtc&) = default;
    prmBndgMtc& operator=(const prmBndgMtc&) = default;
    prmBndgMtc(prmBndgMtc&&) = delete;
    prmBndgMtc& operator=(prmBndgMtc&&) = delete;
};

struct prmPaarMtc {
    static constexpr int nFld = 11;
    float wLen = 0.5f;
    float wElo = 0.5f;
    float wStr = 0.5f;
    float wSch = 0.5f;
    float wPll = 0.5f;
    float wOri = 0.5f;
    float wPos = 0.75f;
    float wRgb = 0.75f;
    uint8_t bFrq = 1;
    float tolMtc = 0.025f;
    float tolPos = 0.5f;
    float disMax = 8.0f;
    uint8_t bRsv = 0;
    float* pFld[nFld];
    prmPaarMtc();
    prmPaarMtc(const prmPaarMtc&) = default;
    prmPaarMtc& operator=(const prmPaarMtc&) = default;
    prmPaarMtc(prmPaarMtc&&) = delete;
    prmPaarMtc& operator=(prmPaarMtc&&) = delete;
};

// ---- key tables: key texts in key order, then their addresses ----
struct plbCntMtc {
    static constexpr int nKey = prmCntMtc::nFld;
    char wLen[sizeof "Cnt.wLen"] = "Cnt.wLen";
    char wStr[sizeof "Cnt.wStr"] = "Cnt.wStr";
    char wOri[sizeof "Cnt.wOri"] = "Cnt.wOri";
    char wPos[sizeof "Cnt.wPos"] = "Cnt.wPos";
    char wRgb[sizeof "Cnt.wRgb"] = "Cnt.wRgb";
    char tolMtc[sizeof "Cnt.tolMtc"] = "Cnt.tolMtc";
    char tolPos[sizeof "Cnt.tolPos"] = "Cnt.tolPos";
    char disMax[sizeof "Cnt.disMax"] = "Cnt.disMax";
    char* pKey[nKey];
    plbCntMtc();
    plbCntMtc(const plbCntMtc&) = default;
    plbCntMtc& operator=(const plbCntMtc&) = default;
    plbCntMtc(plbCntMtc&&) = delete;
    plbCntMtc& operator=(plbCntMtc&&) = delete;
};

struct prmRsgMtcLab {
    static constexpr int nKey = prmRsgMtc::nFld;
    char wRad[sizeof "Rsg.wRad"] = "Rsg.wRad";
    char wElo[sizeof "Rsg.wElo"] = "Rsg.wElo";
    char wCir[sizeof "Rsg.wCir"] = "Rsg.wCir";
    char wCncv[sizeof "Rsg.wCncv"] = "Rsg.wCncv";
    char wOri[sizeof "Rsg.wOri"] = "Rsg.wOri";
    char wPos[sizeof "Rsg.wPos"] = "Rsg.wPos";
    char wRgb[sizeof "Rsg.wRgb"] = "Rsg.wRgb";
    char tolMtc[sizeof "Rsg.tolMtc"] = "Rsg.tolMtc";
    char angDiff1N[sizeof "Rsg.angDiff1N"] = "Rsg.angDiff1N";
    char tolPos[sizeof "Rsg.tolPos"] = "Rsg.tolPos";
    char disMax[sizeof "Rsg.disMax"] = "Rsg.disMax";
    char* pKey[nKey];
    prmRsgMtcLab();
    prmRsgMtcLab(const prmRsgMtcLab&) = default;
    prmRsgMtcLab& operator=(const prmRsgMtcLab&) = default;
    prmRsgMtcLab(prmRsgMtcLab&&) = delete;
    prmRsgMtcLab& operator=(prmRsgMtcLab&&) = delete;
};

struct prmArcMtcLab {
    static constexpr int nKey = prmArcMtc::nFld;
    char wKrv[sizeof "Arc.wKrv"] = "Arc.wKrv";
    char wLes[sizeof "Arc.wLes"] = "Arc.wLes";
    char wAmp[sizeof "Arc.wAmp"] = "Arc.wAmp";
    char wDir[sizeof "Arc.wDir"] = "Arc.wDir";
    char wPos[sizeof "Arc.wPos"] = "Arc.wPos";
    char wRgb[sizeof "Arc.wRgb"] = "Arc.wRgb";
    char tolMtc[sizeof "Arc.tolMtc"] = "Arc.tolMtc";
    char tolPos[sizeof "Arc.tolPos"] = "Arc.tolPos";
    char disMax[sizeof "Arc.disMax"] = "Arc.disMax";
    char* pKey[nKey];
    prmArcMtcLab();
    prmArcMtcLab(const prmArcMtcLab&) = default;
    prmArcMtcLab& operator=(const prmArcMtcLab&) = default;
    prmArcMtcLab(prmArcMtcLab&&) = delete;
    prmArcMtcLab& operator=(prmArcMtcLab&&) = delete;
};

struct plbStrMtc {
    static constexpr int nKey = prmStrMtc::nFld;
    char wLen[sizeof "Str.wLen"] = "Str.wLen";
    char wStr[sizeof "Str.wStr"] = "Str.wStr";
    char wOri[sizeof "Str.wOri"] = "Str.wOri";
    char wPos[sizeof "Str.wPos"] = "Str.wPos";
    char wRgb[sizeof "Str.wRgb"] = "Str.wRgb";
    char tolMtc[sizeof "Str.tolMtc"] = "Str.tolMtc";
    char tolPos[sizeof "Str.tolPos"] = "Str.tolPos";
    char disMax[sizeof "Str.disMax"] = "Str.disMax";
    char* pKey[nKey];
    plbStrMtc();
    plbStrMtc(const plbStrMtc&) = default;
    plbStrMtc& operator=(const plbStrMtc&) = default;
    plbStrMtc(plbStrMtc&&) = delete;
    plbStrMtc& operator=(plbStrMtc&&) = delete;
};

struct plbShpMtc {
    static constexpr int nKey = prmShpMtcAbst::nFld;
    char wRad[sizeof "Shp.wRad"] = "Shp.wRad";
    char wAre[sizeof "Shp.wAre"] = "Shp.wAre";
    char wVrt[sizeof "Shp.wVrt"] = "Shp.wVrt";
    char wHor[sizeof "Shp.wHor"] = "Shp.wHor";
    char wAxi[sizeof "Shp.wAxi"] = "Shp.wAxi";
    char wElo[sizeof "Shp.wElo"] = "Shp.wElo";
    char wPos[sizeof "Shp.wPos"] = "Shp.wPos";
    char wRgb[sizeof "Shp.wRgb"] = "Shp.wRgb";
    char tolMtc[sizeof "Shp.tolMtc"] = "Shp.tolMtc";
    char tolRad[sizeof "Shp.tolRad"] = "Shp.tolRad";
    char tolAreRel[sizeof "Shp.tolAreRel"] = "Shp.tolAreRel";
    char tolAxi[sizeof "Shp.tolAxi"] = "Shp.tolAxi";
    char tolPos[sizeof "Shp.tolPos"] = "Shp.tolPos";
    char disMax[sizeof "Shp.disMax"] = "Shp.disMax";
    char* pKey[nKey];
    plbShpMtc();
    plbShpMtc(const plbShpMtc&) = default;
    plbShpMtc& operator=(const plbShpMtc&) = default;
    plbShpMtc(plbShpMtc&&) = delete;
    plbShpMtc& operator=(plbShpMtc&&) = delete;
};

struct plbBndgMtc {
    static constexpr int nKey = prmBndgMtc::nFld;
    char wLen[sizeof "Bndg.wLen"] = "Bndg.wLen";
    char wTig[sizeof "Bndg.wTig"] = "Bndg.wTig";
    char wAgx[sizeof "Bndg.wAgx"] = "Bndg.wAgx";
    char wDns[sizeof "Bndg.wDns"] = "Bndg.wDns";
    char wOri[sizeof "Bndg.wOri"] = "Bndg.wOri";
    char wPos[sizeof "Bndg.wPos"] = "Bndg.wPos";
    char wRgb[sizeof "Bndg.wRgb"] = "Bndg.wRgb";
    char tolMtc[sizeof "Bndg.tolMtc"] = "Bndg.tolMtc";
    char tolPos[sizeof "Bndg.tolPos"] = "Bndg.tolPos";
    char disMax[sizeof "Bndg.disMax"] = "Bndg.disMax";
    char* pKey[nKey];
    plbBndgMtc();
    plbBndgMtc(const plbBndgMtc&) = default;
    plbBndgMtc& operator=(const plbBndgMtc&) = default;
    plbBndgMtc(plbBndgMtc&&) = delete;
    plbBndgMtc& operator=(plbBndgMtc&&) = delete;
};

struct plbPaarMtc {
    static constexpr int nKey = prmPaarMtc::nFld;
    char wLen[sizeof "Paar.wLen"] = "Paar.wLen";
    char wElo[sizeof "Paar.wElo"] = "Paar.wElo";
    char wStr[sizeof "Paar.wStr"] = "Paar.wStr";
    char wSch[sizeof "Paar.wSch"] = "Paar.wSch";
    char wPll[sizeof "Paar.wPll"] = "Paar.wPll";
    char wOri[sizeof "Paar.wOri"] = "Paar.wOri";
    char wPos[sizeof "Paar.wPos"] = "Paar.wPos";
    char wRgb[sizeof "Paar.wRgb"] = "Paar.wRgb";
    char tolMtc[sizeof "Paar.tolMtc"] = "Paar.tolMtc";
    char tolPos[sizeof "Paar.tolPos"] = "Paar.tolPos";
    char disMax[sizeof "Paar.disMax"] = "Paar.disMax";
    char* pKey[nKey];
    plbPaarMtc();
    plbPaarMtc(const plbPaarMtc&) = default;
    plbPaarMtc& operator=(const plbPaarMtc&) = default;
    plbPaarMtc(plbPaarMtc&&) = delete;
    plbPaarMtc& operator=(plbPaarMtc&&) = delete;
};

// ---- level-statistics settings of one type ----
struct prmMtrcSpc {
    uint8_t bSumFll = 1;  // distance statistics of each level
    uint8_t bSumThr = 0;  // thresholded sum: not provided, refused by the measures
    uint8_t bFrq = 1;     // similar proportion of each level
    float Tol[10] = {0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};  // set and printed only
};

// ---- the seven types ----
struct prmDVEClev {
    prmCntMtc Cnt;
    prmRsgMtc Rsg;
    prmArcMtc Arc;
    prmStrMtc Str;
    prmShpMtcAbst Shp;
    prmBndgMtc Bndg;
    prmPaarMtc Paar;
    prmDVEClev() = default;
    prmDVEClev(const prmDVEClev&) = default;
    prmDVEClev& operator=(const prmDVEClev&) = default;
    prmDVEClev(prmDVEClev&&) = delete;
    prmDVEClev& operator=(prmDVEClev&&) = delete;
};

// Kept: bundles before figures here, as in prmDVEClev.
struct prmDVECspc {
    prmMtrcSpc Cnt;
    prmMtrcSpc Rsg;
    prmMtrcSpc Arc;
    prmMtrcSpc Str;
    prmMtrcSpc Shp;
    prmMtrcSpc Bndg;
    prmMtrcSpc Paar;
};

// Type selection: a type is matched when its byte is not 0.
struct ensDmtc {
    uint8_t cnt = 0;
    uint8_t rsg = 0;
    uint8_t arc = 0;
    uint8_t str = 0;
    uint8_t shp = 0;
    uint8_t bndg = 0;
    uint8_t paar = 0;
    uint8_t ess = 0;
    uint8_t bas = 0;
    uint8_t basG = 0;
    uint8_t unl1 = 0;  // no role
    uint8_t gstOnly = 0;
    uint8_t unl2 = 0;  // set by the standard selection, read by nothing
    char nam[11] = {};
};

// The metric of one program run.
struct mtrDVEC {
    ensDmtc Ens;
    prmDVEClev Lev;
    prmDVECspc Spc;
    uint8_t nDty = 0;   // types combined into the results; 0 is refused by the matchers
    bool bDis = true;   // the metric stands for a dissimilarity
    bool bSim = false;  // ... or for a similarity
    mtrDVEC() = default;
    mtrDVEC(const mtrDVEC&) = default;
    mtrDVEC& operator=(const mtrDVEC&) = default;
    mtrDVEC(mtrDVEC&&) = delete;
    mtrDVEC& operator=(mtrDVEC&&) = delete;
};

// ---- setters ----
void i_MtrDVECtoSimi(mtrDVEC* M);
// Selects Cnt, Rsg, Arc, Str, Shp (basG, nDty 5, name "GstShp"); bundles and
// figures keep their bytes.
void i_DmtcEnsCRASgst(mtrDVEC* M);
void i_PrmDVECtol(prmDVEClev* P, float v);
// All seven position weights := v; below 0.01 the first five get 1.1.
void i_PrmDVECwPos(prmDVEClev* P, float v);
// Colour weights of Cnt, Rsg, Arc, Str, Shp := v.
void i_PrmDVECwRGB(prmDVEClev* P, float v);
