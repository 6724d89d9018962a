// The extraction parameters as constructed: every member of the aggregate,
// field by field in a table, and the values that mark "set before use".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "E_DESC/Anf/DescXtrAnf.h"

namespace {

// One table row: a label, the member value converted to double and the expected value. The
// template constructor lets int, uint8_t and float members share one table.
struct Want {
    const char* name;
    double got;
    double want;
    template <class T>
    Want(const char* n, T g, double w) : name(n), got((double)g), want(w) {}
};

void Check(const std::vector<Want>& rows) {
    // Both sides are compared as float, so double literals such as 0.95 match float members that
    // cannot hold them exactly.
    for (const Want& w : rows) EXPECT_FLOAT_EQ((float)w.got, (float)w.want) << w.name;
}

TEST(XtrPrmDefaults, LevelTables) {
    prmFDSC D;
    // Arrays shorter than NLEVS are zero-filled, so every level past the listed values expects 0.
    // For example, sklLen is 0 from level 3, and MinSpcArc is 0 from level 2.
    const float sklLen[NLEVS] = {0.05f, 0.05f, 0.05f, 0, 0, 0, 0, 0, 0, 0};
    const float rsgCtr[NLEVS] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.4f, 0.4f, 0.8f, 0.8f, 0.8f};
    const float smoArc[NLEVS] = {0.2f, 0.1f, 0.05f};
    const float spcArc[NLEVS] = {0.05f, 0.03f};
    const float lesArc[NLEVS] = {0.02f, 0.02f};
    const float spcStr[NLEVS] = {0.05f, 0.03f, 0.02f, 0.01f};
    const float lesStr[NLEVS] = {0.02f, 0.02f, 0.02f, 0.01f};
    for (int l = 0; l < NLEVS; l++) {
        // Each failure message carries the level number.
        SCOPED_TRACE("level " + std::to_string(l));
        EXPECT_FLOAT_EQ(D.CntSklPyr.MinLen[l], sklLen[l]);
        // MinSpc must equal MinLen at every level.
        EXPECT_FLOAT_EQ(D.CntSklPyr.MinSpc[l], sklLen[l]);
        EXPECT_EQ(D.RsgXtrPyr.MinNpxBon[l], 1);
        EXPECT_FLOAT_EQ(D.RsgXtrPyr.MinCtr[l], rsgCtr[l]);
        EXPECT_FLOAT_EQ(D.GrstIdfPyr.SmoArc[l], smoArc[l]);
        EXPECT_FLOAT_EQ(D.GrstIdfPyr.MinSpcArc[l], spcArc[l]);
        EXPECT_FLOAT_EQ(D.GrstIdfPyr.MinLesArc[l], lesArc[l]);
        EXPECT_FLOAT_EQ(D.GrstIdfPyr.MinSpcStr[l], spcStr[l]);
        EXPECT_FLOAT_EQ(D.GrstIdfPyr.MinLesStr[l], lesStr[l]);
    }
}

TEST(XtrPrmDefaults, ScalarFields) {
    prmFDSC D;
    const prmShpSide& S = D.ShpAbst.Side;
    // Members at -1 must be set before use. The "of the level" members start at 0 and are computed
    // from the base and factor values.
    Check({
        {"RsgXtrPyr length factor", D.RsgXtrPyr.lenMx, 10},
        {"RsgXtrPyr border flag", D.RsgXtrPyr.bExclBord, 0},
        {"RsgXtrPyr levels", D.RsgXtrPyr.nLev, 5},
        {"RsgDesc length scale (set per level)", D.RsgDesc.radNrm, -1},
        {"RsgDesc circle factor", D.RsgDesc.cirThr, 0.95},
        {"CrvSpcWin smallest", D.CrvPartit.Win.smlstPrp, 0.1},
        {"CrvSpcWin largest", D.CrvPartit.Win.lrgstPrp, 0.25},
        {"CrvSpcWin lrgstAbs (set before use)", D.CrvPartit.Win.lrgstAbs, -1},
        {"CvpIdf prpMinPix", D.CrvPartit.Idf.prpMinPix, 0.05},
        {"CvpIdf prpMinCtr", D.CrvPartit.Idf.prpMinCtr, 0.05},
        {"CvpIdf strTolBow", D.CrvPartit.Idf.strTolBow, 0.05},
        {"CvpIdf uint8", D.CrvPartit.Idf.bConsist, 0},
        {"CvpIdf int", D.CrvPartit.Idf.minWinArc, 2},
        {"CvpIdf suppMode", D.CrvPartit.Idf.suppMode, 1},
        {"CvpIdf tight width", D.CrvPartit.Idf.suppWidthT, 2},
        {"CvpIdf suppWidthW", D.CrvPartit.Idf.suppWidthW, 0.33},
        {"CvpIdf float", D.CrvPartit.Idf.fctStopWin, 0.5},
        {"CvpChar uint8", D.CrvPartit.Chr.bSkipEmpty, 1},
        {"CvpChar minLenArc", D.CrvPartit.Chr.minLenArc, 0.08},
        {"CvpChar strMinGer", D.CrvPartit.Chr.strMinGer, 0.8},
        {"CvpChar inclBord", D.CrvPartit.Chr.inclBord, 0},
        {"CvpChar int", D.CrvPartit.Chr.bordMarg, 3},
        {"CrvPartit space type", D.CrvPartit.typSpc, 0},
        {"GrstIdf minSmoArcFin", D.GrstIdf.minSmoArcFin, 0.33},
        {"GrstIdf fctSmoArc", D.GrstIdf.fctSmoArc, 0.66},
        {"GrstIdf arc smoothness of the level", D.GrstIdf.minSmoArcLev, 0},
        {"GrstIdf arc spacing base", D.GrstIdf.minSpcArcFin, 0.05},
        {"GrstIdf arc length base", D.GrstIdf.minLesArcFin, 0.01},
        {"GrstIdf arc spacing factor", D.GrstIdf.fctSpcArc, 0.6},
        {"GrstIdf arc length factor", D.GrstIdf.fctLesArc, 0.6},
        {"GrstIdf arc spacing of the level", D.GrstIdf.minSpcArcLev, 0},
        {"GrstIdf arc length of the level", D.GrstIdf.minLesArcLev, 0},
        {"GrstIdf minSpcStrFin", D.GrstIdf.minSpcStrFin, 0.05},
        {"GrstIdf minLesStrFin", D.GrstIdf.minLesStrFin, 0.01},
        {"GrstIdf straight spacing factor", D.GrstIdf.fctSpcStr, 0.6},
        {"GrstIdf straight length factor", D.GrstIdf.fctLesStr, 0.6},
        {"GrstIdf straight spacing of the level", D.GrstIdf.minSpcStrLev, 0},
        {"GrstIdf straight length of the level", D.GrstIdf.minLesStrLev, 0},
        {"ShpChar minimum pixels", D.ShpChar.minPix, 16},
        {"ShpChar maximum pixels", D.ShpChar.maxPix, 1024},
        {"ShpChar maximum segments", D.ShpChar.maxNseg, 500},
        {"ShpChar minCtr", D.ShpChar.minCtr, 2},
        {"ShpChar minSmo", D.ShpChar.minSmo, 0.25},
        {"ShpChar inclBord", D.ShpChar.inclBord, 0},
        {"ShpChar first area ratio", D.ShpChar.thrSold, 0.7},
        {"ShpChar second area ratio", D.ShpChar.thrThns, 0.3},
        {"ShpAuto first", D.ShpAbst.Auto.thrArc, 0.8},
        {"ShpAuto second", D.ShpAbst.Auto.thrStr, 0.66},
        {"TtrgGeom 1", D.TtrgGeom.rtPllo, 0.66},
        {"TtrgGeom 2", D.TtrgGeom.rtRhom, 0.75},
        {"TtrgGeom 3", D.TtrgGeom.rtTria, 0.25},
        {"TtrgGeom 4", D.TtrgGeom.tolPar, 0.05},
        {"TtrgGeom 5", D.TtrgGeom.tolDir, 0.2},
        {"Ytg", D.Ytg.sizWin, 16},
        {"ItgrOriTxt minNdsc", D.ItgrOriTxt.minNdsc, 4},
        {"ItgrOriTxt minDnc", D.ItgrOriTxt.minDnc, 0.66},
        {"Blob CoCo omit", D.Blob.CoCo.bOmit1pix, 0},
        {"Blob CoCo int", D.Blob.CoCo.Rsv, 0},
        {"Blob threshold", D.Blob.thr, 0.01},
        {"Blob minimum area", D.Blob.minAre, 10},
        {"Blob uint8", D.Blob.uRsv, 0},
    });
    // The side selection keeps its 13 floats; the slots that are not set
    // start at 0.
    const float side[13] = {0.5f, 0.78f, 0, 1.57f, 0, 1.57f, 0, 0, 0, 0, 0.25f, 0.25f, 0.05f};
    for (int k = 0; k < 13; k++) EXPECT_FLOAT_EQ(S.v[k], side[k]) << "prmShpSide " << k;
    // The size check confirms that the 13 floats fill the whole struct, so the table above covers
    // every slot.
    EXPECT_EQ(sizeof(prmShpSide), 13 * sizeof(float));
}

}  // namespace
