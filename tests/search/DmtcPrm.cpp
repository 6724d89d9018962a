// Matching metric: defaults, key tables against field tables, copies, setters;
// histogram metric setters and printer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "E_DESC/Mtch/DescHistDiff.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "testutil/TestUtil.h"

// Records whose tables point into themselves copy but never move.
static_assert(std::is_copy_constructible<prmCntMtc>::value, "copyable");
// A copy's table still points into the source record, so the source must outlive any write through
// the copy's table.
static_assert(!std::is_move_constructible<prmCntMtc>::value, "no move");
static_assert(!std::is_move_constructible<prmShpMtcAbst>::value, "no move");
static_assert(!std::is_move_constructible<plbCntMtc>::value, "no move");
static_assert(!std::is_move_constructible<plbShpMtc>::value, "no move");
static_assert(!std::is_move_constructible<prmDVEClev>::value, "no move");
static_assert(!std::is_move_constructible<mtrDVEC>::value, "no move");
static_assert(!std::is_move_assignable<mtrDVEC>::value, "no move");
static_assert(std::is_copy_constructible<mtrDVEC>::value, "copyable");

namespace {

// One expected key text with the default its field must hold.
struct keyDef {
    const char* key;
    float def;
};

// Every key of the seven types with its default, in key order.
const std::vector<keyDef> CntKeys = {{"Cnt.wLen", 2},      {"Cnt.wStr", 0.125f},  {"Cnt.wOri", 0.75f},
                                     {"Cnt.wPos", 1},      {"Cnt.wRgb", 0.75f},   {"Cnt.tolMtc", 0.025f},
                                     {"Cnt.tolPos", 0.5f}, {"Cnt.disMax", 8}};
const std::vector<keyDef> RsgKeys = {
    {"Rsg.wRad", 2.5f},   {"Rsg.wElo", 0.125f},   {"Rsg.wCir", 0.5f},       {"Rsg.wCncv", 0.5f},
    {"Rsg.wOri", 0.25f},  {"Rsg.wPos", 1},        {"Rsg.wRgb", 0.5f},       {"Rsg.tolMtc", 0.025f},
    {"Rsg.angDiff1N", 0.2f}, {"Rsg.tolPos", 0.5f}, {"Rsg.disMax", 8}};
const std::vector<keyDef> ArcKeys = {{"Arc.wKrv", 0.75f},   {"Arc.wLes", 0.75f},  {"Arc.wAmp", 0.125f},
                                     {"Arc.wDir", 1},       {"Arc.wPos", 0.5f},   {"Arc.wRgb", 0.75f},
                                     {"Arc.tolMtc", 0.025f}, {"Arc.tolPos", 0.6f}, {"Arc.disMax", 10}};
const std::vector<keyDef> StrKeys = {{"Str.wLen", 0.5f},   {"Str.wStr", 0.5f},   {"Str.wOri", 0.5f},
                                     {"Str.wPos", 0.75f},  {"Str.wRgb", 0.75f},  {"Str.tolMtc", 0.025f},
                                     {"Str.tolPos", 0.5f}, {"Str.disMax", 8}};
// Shp keys put tolAreRel before tolAxi while the record holds them the other way round; the field
// table follows the key order.
const std::vector<keyDef> ShpKeys = {
    {"Shp.wRad", 0.75f},   {"Shp.wAre", 0.75f},   {"Shp.wVrt", 0.75f},     {"Shp.wHor", 0.75f},
    {"Shp.wAxi", 0.75f},   {"Shp.wElo", 0.75f},   {"Shp.wPos", 0.5f},      {"Shp.wRgb", 0.5f},
    {"Shp.tolMtc", 0.02f}, {"Shp.tolRad", 0.5f},  {"Shp.tolAreRel", 0.5f}, {"Shp.tolAxi", 0.5f},
    {"Shp.tolPos", 0.3f},  {"Shp.disMax", 10}};
const std::vector<keyDef> BndgKeys = {
    {"Bndg.wLen", 2},       {"Bndg.wTig", 0.125f},    {"Bndg.wAgx", 0.125f}, {"Bndg.wDns", 0.125f},
    {"Bndg.wOri", 0.75f},   {"Bndg.wPos", 1},         {"Bndg.wRgb", 0.75f},  {"Bndg.tolMtc", 0.025f},
    {"Bndg.tolPos", 0.5f},  {"Bndg.disMax", 8}};
const std::vector<keyDef> PaarKeys = {
    {"Paar.wLen", 0.5f},  {"Paar.wElo", 0.5f},  {"Paar.wStr", 0.5f},      {"Paar.wSch", 0.5f},
    {"Paar.wPll", 0.5f},  {"Paar.wOri", 0.5f},  {"Paar.wPos", 0.75f},     {"Paar.wRgb", 0.75f},
    {"Paar.tolMtc", 0.025f}, {"Paar.tolPos", 0.5f}, {"Paar.disMax", 8}};

// Checks one type: counts, key texts, defaults through the field table, and
// that entry i of the field table is the field key i names (a write through
// the table changes exactly that field).
template <class P, class L>
void checkType(P& prm, L& lab, const std::vector<keyDef>& want, const char* type) {
    SCOPED_TRACE(type);
    // The record's nFld, the label's nKey and the list length must all agree, or nothing after is
    // checked.
    ASSERT_EQ((int)want.size(), P::nFld);
    ASSERT_EQ(P::nFld, L::nKey);
    for (int i = 0; i < P::nFld; i++) {
        EXPECT_STREQ(lab.pKey[i], want[i].key) << i;
        EXPECT_FLOAT_EQ(*prm.pFld[i], want[i].def) << want[i].key;
        EXPECT_NE(*prm.pFld[i], 0.0f) << want[i].key;
        // Each field address must lie inside this very record, not in another object.
        const char* base = reinterpret_cast<const char*>(&prm);
        const char* at = reinterpret_cast<const char*>(prm.pFld[i]);
        EXPECT_TRUE(at >= base && at < base + sizeof(P)) << "field table points into the record";
    }
    // No two entries share a field; with the range check above this makes the table one-to-one
    // onto fields of the record.
    for (int i = 0; i < P::nFld; i++)
        for (int j = i + 1; j < P::nFld; j++) EXPECT_NE(prm.pFld[i], prm.pFld[j]);
}

}  // namespace

// Per type 8, 11, 9, 8, 14, 10 and 11 keys, 71 in all.
TEST(MatchParams, DefaultsAndKeyTablesOfAllSevenTypes) {
    mtrDVEC M;
    plbCntMtc lc;
    prmRsgMtcLab lr;
    prmArcMtcLab la;
    plbStrMtc ls;
    plbShpMtc lh;
    plbBndgMtc lb;
    plbPaarMtc lp;
    checkType(M.Lev.Cnt, lc, CntKeys, "Cnt");
    checkType(M.Lev.Rsg, lr, RsgKeys, "Rsg");
    checkType(M.Lev.Arc, la, ArcKeys, "Arc");
    checkType(M.Lev.Str, ls, StrKeys, "Str");
    checkType(M.Lev.Shp, lh, ShpKeys, "Shp");
    checkType(M.Lev.Bndg, lb, BndgKeys, "Bndg");
    checkType(M.Lev.Paar, lp, PaarKeys, "Paar");
    EXPECT_EQ(prmCntMtc::nFld + prmRsgMtc::nFld + prmArcMtc::nFld + prmStrMtc::nFld +
                  prmShpMtcAbst::nFld + prmBndgMtc::nFld + prmPaarMtc::nFld,
              71);
}

// Fields outside the key tables keep defaults of their own, set without any key.
TEST(MatchParams, UnkeyedDefaults) {
    prmDVEClev P;
    EXPECT_EQ(P.Cnt.bFrq, 1);
    EXPECT_EQ(P.Cnt.bRsv, 0);
    const float rsgAux[6] = {0.125f, 0.125f, 1, 0.125f, 1, 0};
    for (int k = 0; k < 6; k++) EXPECT_FLOAT_EQ(P.Rsg.wAux[k], rsgAux[k]);
    EXPECT_EQ(P.Rsg.attSet, 0);
    EXPECT_FLOAT_EQ(P.Arc.wAux[0], 0);
    EXPECT_FLOAT_EQ(P.Arc.wAux[1], 0.125f);
    EXPECT_FLOAT_EQ(P.Arc.wAux[2], 0.125f);
    for (float t : P.Shp.tolMtcSim) EXPECT_FLOAT_EQ(t, 0.02f);
    EXPECT_EQ(P.Bndg.bFrq, 1);
    EXPECT_EQ(P.Paar.bFrq, 1);
}

// Keys 10 and 11 name tolAreRel and tolAxi while the record lays out tolRad, tolAxi, tolAreRel, so
// a write through entry 10 must land in tolAreRel and leave both neighbours at 0.5.
TEST(MatchParams, ShapeToleranceKeysFollowKeyOrderNotFieldOrder) {
    prmShpMtcAbst S;
    plbShpMtc L;
    int ixAre = -1, ixAxi = -1;
    for (int i = 0; i < plbShpMtc::nKey; i++) {
        if (!strcmp(L.pKey[i], "Shp.tolAreRel")) ixAre = i;
        if (!strcmp(L.pKey[i], "Shp.tolAxi")) ixAxi = i;
    }
    ASSERT_EQ(ixAre, 10);
    ASSERT_EQ(ixAxi, 11);
    *S.pFld[ixAre] = 0.4f;
    EXPECT_FLOAT_EQ(S.tolAreRel, 0.4f);  // third tolerance in the record
    EXPECT_FLOAT_EQ(S.tolAxi, 0.5f);
    EXPECT_FLOAT_EQ(S.tolRad, 0.5f);
    *S.pFld[ixAxi] = 0.1f;
    EXPECT_FLOAT_EQ(S.tolAxi, 0.1f);
    // Record order radius, axis, relative area.
    EXPECT_LT(reinterpret_cast<char*>(&S.tolRad), reinterpret_cast<char*>(&S.tolAxi));
    EXPECT_LT(reinterpret_cast<char*>(&S.tolAxi), reinterpret_cast<char*>(&S.tolAreRel));
}

// The copy's table points into orig, so the write through it changes orig.wLen to 3 while
// copy.wLen keeps its default 2.
TEST(MatchParams, ACopyWritesToTheOriginal) {
    prmCntMtc orig;
    prmCntMtc copy = orig;
    *copy.pFld[0] = 3.0f;
    EXPECT_FLOAT_EQ(orig.wLen, 3.0f);
    EXPECT_FLOAT_EQ(copy.wLen, 2.0f);

    mtrDVEC M;
    mtrDVEC C = M;  // the matchers get the metric by value
    *C.Lev.Shp.pFld[13] = 7.0f;
    // The whole metric behaves the same: entry 13 of the Shp table, disMax, lands in M and C keeps
    // its default 10.
    EXPECT_FLOAT_EQ(M.Lev.Shp.disMax, 7.0f);
    EXPECT_FLOAT_EQ(C.Lev.Shp.disMax, 10.0f);

    // The label copy's key pointers point at the original's key text, so the original must outlive
    // the copy.
    plbStrMtc L;
    plbStrMtc LC = L;
    EXPECT_EQ(LC.pKey[2], L.wOri);
}

TEST(MatchParams, MetricDefaults) {
    mtrDVEC M;
    // The thirteen Ens flags are read as consecutive bytes starting at cnt, which relies on their
    // layout in the record.
    const uint8_t* e = &M.Ens.cnt;
    for (int k = 0; k < 13; k++) EXPECT_EQ(e[k], 0) << k;
    EXPECT_EQ(M.nDty, 0);
    EXPECT_TRUE(M.bDis);
    EXPECT_FALSE(M.bSim);
    const prmMtrcSpc* spc[7] = {&M.Spc.Cnt, &M.Spc.Rsg, &M.Spc.Arc, &M.Spc.Str,
                                &M.Spc.Shp, &M.Spc.Bndg, &M.Spc.Paar};
    // Default tolerances rise by 0.02 per level up to level 4 and are 0.2 from level 5 on.
    const float tol[10] = {0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    for (const prmMtrcSpc* s : spc) {
        EXPECT_EQ(s->bSumFll, 1);
        EXPECT_EQ(s->bSumThr, 0);
        EXPECT_EQ(s->bFrq, 1);
        for (int l = 0; l < 10; l++) EXPECT_FLOAT_EQ(s->Tol[l], tol[l]);
    }
    // Switching to similarity clears bDis and sets bSim.
    i_MtrDVECtoSimi(&M);
    EXPECT_FALSE(M.bDis);
    EXPECT_TRUE(M.bSim);
}

// The standard selection sets the five main types, basG and unl2, names the set GstShp, clears
// paar and leaves bndg as it was; nDty counts the five only.
TEST(MatchParams, StandardSelectionKeepsBundles) {
    mtrDVEC M;
    M.Ens.bndg = 1;
    i_DmtcEnsCRASgst(&M);
    EXPECT_EQ(M.Ens.bndg, 1);
    EXPECT_EQ(M.Ens.paar, 0);
    EXPECT_EQ(M.nDty, 5);
    EXPECT_EQ(M.Ens.cnt + M.Ens.rsg + M.Ens.arc + M.Ens.str + M.Ens.shp, 5);
    EXPECT_EQ(M.Ens.basG, 1);
    EXPECT_EQ(M.Ens.unl2, 1);
    EXPECT_EQ(M.Ens.ess, 0);
    EXPECT_EQ(M.Ens.bas, 0);
    EXPECT_EQ(M.Ens.unl1, 0);
    EXPECT_EQ(M.Ens.gstOnly, 0);
    EXPECT_STREQ(M.Ens.nam, "GstShp");
}

// Values below 0.01, zero included, put 1.1 into the five main types, while Bndg and Paar take the
// value as given; 0.01 itself and larger values go to all seven.
TEST(MatchParams, PositionWeightFallsBackBelowOneHundredth) {
    struct {
        float v, mainFive, bndgPaar;
    } cases[] = {{0.005f, 1.1f, 0.005f}, {0.01f, 0.01f, 0.01f}, {0.0f, 1.1f, 0.0f}, {2.0f, 2.0f, 2.0f}};
    for (auto c : cases) {
        prmDVEClev P;
        i_PrmDVECwPos(&P, c.v);
        SCOPED_TRACE(c.v);
        for (float w : {P.Cnt.wPos, P.Rsg.wPos, P.Arc.wPos, P.Str.wPos, P.Shp.wPos})
            EXPECT_FLOAT_EQ(w, c.mainFive);
        EXPECT_FLOAT_EQ(P.Bndg.wPos, c.bndgPaar);
        EXPECT_FLOAT_EQ(P.Paar.wPos, c.bndgPaar);
    }
}

// tolMtc changes in all seven types but Shp's tolMtcSim does not; the colour weight reaches only
// the five main types, so Bndg and Paar keep 0.75.
TEST(MatchParams, ToleranceAndColourSetters) {
    prmDVEClev P;
    i_PrmDVECtol(&P, 0.3f);
    for (float t : {P.Cnt.tolMtc, P.Rsg.tolMtc, P.Arc.tolMtc, P.Str.tolMtc, P.Shp.tolMtc, P.Bndg.tolMtc,
                    P.Paar.tolMtc})
        EXPECT_FLOAT_EQ(t, 0.3f);
    EXPECT_FLOAT_EQ(P.Shp.tolMtcSim[0], 0.02f);
    i_PrmDVECwRGB(&P, 0.2f);
    for (float w : {P.Cnt.wRgb, P.Rsg.wRgb, P.Arc.wRgb, P.Str.wRgb, P.Shp.wRgb}) EXPECT_FLOAT_EQ(w, 0.2f);
    EXPECT_FLOAT_EQ(P.Bndg.wRgb, 0.75f);
    EXPECT_FLOAT_EQ(P.Paar.wRgb, 0.75f);
}

// ---- histogram metric ----

TEST(HistMetric, StartsZeroAndTakesDistanceKindOneOrTwo) {
    // A fresh histogram metric is all zero with bInit false; only kinds 1 and 2 are accepted, and
    // others stop the call.
    mtrDHST M;
    EXPECT_EQ(M.typDist, 0);
    EXPECT_EQ(M.ensRule, 0);
    for (uint8_t d : M.dim) EXPECT_EQ(d, 0);
    for (float w : M.Wdty.V) EXPECT_EQ(w, 0.0f);
    EXPECT_FALSE(M.bInit);
    // Setting 2 and then 1 shows each call replaces the kind set before.
    i_MtrDHSTtypDist(&M, 2);
    EXPECT_EQ(M.typDist, 2);
    i_MtrDHSTtypDist(&M, 1);
    EXPECT_EQ(M.typDist, 1);
    EXPECT_STOP(i_MtrDHSTtypDist(&M, 3), 1,
                "^distance typ = 3 not defined\\. Use 1 \\(Manhattan\\) or 2 \\(Euclidean\\)\n$");
    EXPECT_STOP(i_MtrDHSTtypDist(&M, 0), 1, "distance typ = 0 not defined");
}

// Every entry of dim takes the value; values outside 1..4 abort on the assertion.
TEST(HistMetric, DimensionSetsAllFiveWithinOneToFour) {
    mtrDHST M;
    for (int d = 1; d <= 4; d++) {
        i_MtrDHSTdim(&M, d);
        for (uint8_t x : M.dim) EXPECT_EQ(x, d);
    }
    EXPECT_ABORT(i_MtrDHSTdim(&M, 0), "Assertion `dim>0 && dim<5' failed");
    EXPECT_ABORT(i_MtrDHSTdim(&M, 5), "Assertion `dim>0 && dim<5' failed");
}

// The weights shown are Wdty.V[3] to V[6] for cnt to str and V[9] for shp, that is 0.30, 0.40,
// 0.50, 0.60 and 0.90; each type's dim prints beside it.
TEST(HistMetric, PrinterText) {
    mtrDHST M;
    M.ensRule = 1;
    M.typDist = 2;
    const uint8_t dim[5] = {1, 2, 3, 4, 0};
    memcpy(M.dim, dim, 5);
    for (int k = 0; k < 10; k++) M.Wdty.V[k] = 0.1f * k;
    std::string out = kt::CaptureStdout([&] { DispMtrDHST(M); });
    EXPECT_EQ(out,
              "MtrDHST\n"
              "ensRule 1    [0=sum, 1=mul]\n"
              "dist    2    [1=Ham, 2=Euc]\n"
              "cnt     1    w 0.30\n"
              "rsg     2    w 0.40\n"
              "arc     3    w 0.50\n"
              "str     4    w 0.60\n"
              "shp     0    w 0.90\n");
}
