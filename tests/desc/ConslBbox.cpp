// Consolidation of one box list by mutual overlap, in its three variants of
// work memory: the same boxes must give the same kept indices in each.
#include "E_DESC/Space/Consl.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using kt_desc::Quiet;
using Box = std::array<float, 4>;  // top, bottom, left, right

using Consl = std::function<void(bbxLf, ixsArr*, prmBbxUnq)>;

void RunHep(bbxLf B, ixsArr* out, prmBbxUnq P) {
    wkbIoU W;
    m_WkbIoU(&W, B.nBox);
    sortoFlt S;
    m_SortoFlt(&S, B.nBox);
    f_ConslBboxHep(B, &W, &S, out, P);
    d_SortoFlt(S);
    d_WkbIoU(W);
}

void RunWbh(bbxLf B, ixsArr* out, prmBbxUnq P) {
    sortoFlt S;
    m_SortoFlt(&S, B.nBox);
    f_ConslBboxWbh(B, dimImgSpc(), &S, P, out);
    d_SortoFlt(S);
}

const std::vector<std::pair<const char*, Consl>> kVariants = {
    {"Hep", RunHep}, {"Stk", f_ConslBboxStk}, {"Wbh", RunWbh}};

// Runs a variant on the boxes and returns the kept indices in kept order.
std::vector<int> Kept(const Consl& fn, const std::vector<Box>& boxes, prmBbxUnq P) {
    bbxLf B;
    m_BboxLf(&B, (int)boxes.size());
    for (size_t i = 0; i < boxes.size(); i++) {
        B.Top[i] = boxes[i][0];
        B.Bot[i] = boxes[i][1];
        B.Lef[i] = boxes[i][2];
        B.Rit[i] = boxes[i][3];
    }
    B.nBox = (int)boxes.size();
    ixsArr out;
    m_IxsArr(&out, (int)boxes.size());
    fn(B, &out, P);
    std::vector<int> k(out.Ix, out.Ix + out.nEnt);
    d_IxsArr(out);
    d_BboxLf(B);
    return k;
}

const Box kA = {0, 10, 0, 10};
const Box kC = {20, 30, 20, 30};    // same size as kA, overlaps nothing
const Box kD = {22, 24, 40, 42};    // small, overlaps nothing

}  // namespace

TEST(ConslBbox, IdenticalPairAndDisjointThird) {
    Quiet q;
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        prmBbxUnq P;
        std::vector<std::set<int>> kept;  // kept indices in order; a set where ties decide
    } cases[] = {
        // supports 1, 1, 0: the pair reaches 1, the third only a bound of 0
        {"bound 1", {kA, kA, kC}, {0, 0, 0.5f, 1.0f}, {{0, 1}}},
        {"bound just above 1", {kA, kA, kC}, {0, 0, 0.5f, 1.0001f}, {}},
        {"bound 0.5", {kA, kA, kC}, {0, 0, 0.5f, 0.5f}, {{0, 1}}},
        {"bound 0", {kA, kA, kC}, {0, 0, 0.5f, 0.0f}, {{0, 1}, {2}}},
        {"bound below 0", {kA, kA, kC}, {0, 0, 0.5f, -1.0f}, {{0, 1}, {2}}},
        // an IoU bound of 1 keeps the identical twin as well
        {"IoU bound 1", {kA, kA, kC}, {0, 0, 1.0f, 0.0f}, {{0, 1}, {0, 1}, {2}}},
        // a candidate below minAreFrc x first area is passed over though it overlaps nothing
        {"small relative", {kA, kA, kD}, {0, 0.5f, 0.5f, 0.0f}, {{0, 1}}},
        {"small absolute", {kA, kA, kD}, {5.0f, 0, 0.5f, 0.0f}, {{0, 1}}},
        {"small allowed", {kA, kA, kD}, {4.0f, 0.04f, 0.5f, 0.0f}, {{0, 1}, {2}}},
        // one box: support 0
        {"one box, bound 0", {kC}, {0, 0, 0.5f, 0.0f}, {{0}}},
        {"one box, bound 0.1", {kC}, {0, 0, 0.5f, 0.1f}, {}},
        {"no box", {}, {0, 0, 0.5f, -1.0f}, {}},
    };
    for (const auto& v : kVariants) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(v.first) + ": " + c.what);
            std::vector<int> k = Kept(v.second, c.boxes, c.P);
            ASSERT_EQ(k.size(), c.kept.size());
            for (size_t i = 0; i < k.size(); i++) EXPECT_EQ(c.kept[i].count(k[i]), 1u) << k[i];
            if (k.size() == 3) {
                EXPECT_NE(k[0], k[1]);
            }
        }
    }
}

TEST(ConslBbox, SupportOrdersTheCandidates) {
    Quiet q;
    // box 2 overlaps both others and has the largest support; it comes first
    // and, with any overlap dropped, stands alone.
    const std::vector<Box> boxes = {{0, 10, 0, 10}, {0, 10, 20, 30}, {0, 10, 5, 25}};
    for (const auto& v : kVariants) {
        SCOPED_TRACE(v.first);
        EXPECT_EQ(Kept(v.second, boxes, {0, 0, 0.0f, 0.0f}), (std::vector<int>{2}));
        // the overlaps are IoU 0.2: with a bound of 0.5 all three stay, best supported first
        std::vector<int> k = Kept(v.second, boxes, {0, 0, 0.5f, 0.0f});
        ASSERT_EQ(k.size(), 3u);
        EXPECT_EQ(k[0], 2);
    }
}

TEST(ConslBbox, Messages) {
    Quiet q;
    bDISP = 1;
    std::string out = kt::CaptureStdout([] { Kept(RunWbh, {kA, kA, kC}, {0, 0, 0.5f, 1.0f}); });
    EXPECT_NE(out.find("f_ConslBboxWhb..."), std::string::npos) << out;
    EXPECT_NE(out.find("f_ConslBboxHep: nBoxAbv0:  2 (from 3)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  1 done.\n"), std::string::npos) << out;
    std::string stk =
        kt::CaptureStdout([] { Kept(f_ConslBboxStk, {kA, kA, kC}, {0, 0, 0.5f, 1.0f}); });
    EXPECT_EQ(stk.find("f_ConslBbox"), std::string::npos) << stk;
}
