/*
 * Checks intersection over union of boxes given as top, bottom, left and right. It runs pair by
 * pair, one box against a list, each box of one list against another, and each box against the
 * rest of its own list, with maxima and sums kept in a mesIoU. The same overlap drives the
 * idf_BboxUnq* selections, which keep boxes in area, given or measure order and drop those too
 * small or overlapping a kept box too much. Lists and outputs come from m_ calls and are freed by
 * the matching d_ calls, here through ListF and IxOut.
 */
#include "MathAlg/Statistics/IoUAnf.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "MathAlg/Sort/SortAnf.h"
#include "testutil/TestUtil.h"

namespace {

void Threadsafe() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// The field order matches the argument order of f_IoU1x1 and the coordinate arrays of bbxLf.
struct BoxF {
    float t, b, l, r;
};

// A float box list holding exactly the given boxes.
struct ListF {
    bbxLf B;
    // Allocates room for exactly v.size() boxes and fills the four coordinate arrays before
    // setting nBox. The destructor frees them with d_BboxLf.
    explicit ListF(const std::vector<BoxF>& v) {
        m_BboxLf(&B, (int)v.size());
        for (size_t i = 0; i < v.size(); i++) B.Top[i] = v[i].t, B.Bot[i] = v[i].b, B.Lef[i] = v[i].l, B.Rit[i] = v[i].r;
        B.nBox = (int)v.size();
    }
    ~ListF() { d_BboxLf(B); }
};

struct IxOut {
    ixsArr X;
    explicit IxOut(int n) { m_IxsArr(&X, n); }
    ~IxOut() { d_IxsArr(X); }
    // Copies only the first nEnt kept indices, so unused room is ignored in comparisons.
    std::vector<int> Got() const { return std::vector<int>(X.Ix, X.Ix + X.nEnt); }
};


}  // namespace

TEST(IoU, OneByOneCases) {
    struct Case {
        const char* name;
        int a[4], b[4];
        float iou;
    };
    // Worked example: the offset boxes overlap in a 5 x 5 square of 25, over a union of 100 + 100
    // - 25 = 175. Boxes that only touch have an overlap of zero height or width and give 0.
    const Case cases[] = {
        {"offset", {0, 10, 0, 10}, {5, 15, 5, 15}, 25.0f / 175.0f},
        {"nested", {0, 10, 0, 10}, {2, 6, 3, 8}, 20.0f / 100.0f},
        {"identical", {3, 9, 4, 8}, {3, 9, 4, 8}, 1.0f},
        {"sharedEdge", {0, 10, 0, 10}, {10, 20, 0, 10}, 0.0f},
        {"sharedCorner", {0, 10, 0, 10}, {10, 20, 10, 20}, 0.0f},
        {"below", {0, 10, 0, 10}, {11, 20, 0, 10}, 0.0f},
        {"right", {0, 10, 0, 10}, {0, 10, 11, 20}, 0.0f},
        {"zeroAreaTwins", {5, 5, 2, 9}, {5, 5, 2, 9}, 0.0f},  // 0/0 is taken as 0
    };
    for (const Case& c : cases) {
        float v = f_IoU1x1(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]);
        EXPECT_FLOAT_EQ(v, c.iou) << c.name;
        float w = f_IoU1x1(c.b[0], c.b[1], c.b[2], c.b[3], c.a[0], c.a[1], c.a[2], c.a[3]);
        EXPECT_FLOAT_EQ(w, c.iou) << c.name << " swapped";
    }
}

TEST(IoU, OneBoxAgainstAList) {
    ListF L({{0.25f, 0.75f, 0.25f, 0.75f}, {0.5f, 1.0f, 0.0f, 0.25f}, {0.6f, 0.9f, 0.6f, 0.9f}, {0, 0.5f, 0, 0.5f}});
    float out[4], out2[4];
    f_IoUListFstk(0, 0.5f, 0, 0.5f, L.B, out);
    EXPECT_NEAR(out[0], 0.142857f, 1e-6);  // 0.0625 / 0.4375
    EXPECT_FLOAT_EQ(out[1], 0.0f);         // shares a corner only
    EXPECT_FLOAT_EQ(out[2], 0.0f);         // disjoint
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    float areas[4];
    // f_IoUListF takes areas computed beforehand. It must match the version that computes them
    // itself bit for bit, hence EXPECT_EQ.
    f_BboxAreaLflt(L.B, areas);
    f_IoUListF(0, 0.5f, 0, 0.5f, L.B, areas, out2);
    for (int i = 0; i < 4; i++) EXPECT_EQ(out2[i], out[i]);
}

TEST(IoU, CrossListsTakeTheLargest) {
    ListF A({{0, 0.5f, 0, 0.5f}, {0.8f, 0.9f, 0.8f, 0.9f}});
    ListF B({{0.25f, 0.75f, 0.25f, 0.75f}, {0, 0.25f, 0, 0.5f}});
    ListF E({});
    float out[2] = {-1, -1};
    f_IoUCrossFstk(E.B, B.B, out);  // empty A: nothing written
    EXPECT_EQ(out[0], -1.0f);
    f_IoUCrossFstk(A.B, E.B, out);  // empty B: zeros
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    // Each box of A gets its largest IoU against B. A box 0 overlaps B box 0 by 0.142857, but
    // contains B box 1 of area 0.125, which gives 0.125 / 0.25 = 0.5.
    f_IoUCrossFstk(A.B, B.B, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // nested half box beats 0.142857
    EXPECT_FLOAT_EQ(out[1], 0.0f);

    wkbIoU W;
    m_WkbIoU(&W, 2);
    mesIoU M;
    m_MesIoU(&M, 2);
    // The work-record form fills both the maximum and the sum per box of A and keeps B's areas in
    // W.Are. It leaves M.nEnt at the -1 set by m_MesIoU.
    f_IoUCrossF(A.B, B.B, &W, &M);
    EXPECT_FLOAT_EQ(M.Max[0], 0.5f);
    EXPECT_NEAR(M.Sum[0], 0.5f + 0.0625f / 0.4375f, 1e-6);
    EXPECT_FLOAT_EQ(M.Max[1], 0.0f);
    EXPECT_FLOAT_EQ(M.Sum[1], 0.0f);
    EXPECT_EQ(M.nEnt, -1);  // left to the caller
    EXPECT_FLOAT_EQ(W.Are[1], 0.125f);
    // Non-zero values show that an empty B overwrites them with zeros.
    M.Max[0] = M.Sum[0] = 7;
    f_IoUCrossF(A.B, E.B, &W, &M);
    EXPECT_EQ(M.Max[0], 0.0f);
    EXPECT_EQ(M.Sum[0], 0.0f);
    d_MesIoU(M);
    d_WkbIoU(W);
}

TEST(IoU, AutoListsLeaveOutTheBoxItself) {
    ListF A({{0, 0.5f, 0, 0.5f}, {0, 0.25f, 0, 0.5f}, {0.75f, 1, 0.75f, 1}});
    mesIoU M, N;
    m_MesIoU(&M, 3);
    m_MesIoU(&N, 3);
    wkbIoU W;
    m_WkbIoU(&W, 3);
    // Each box is compared with every other box of the list but not with itself, which would give
    // 1. Box 1 lies inside box 0 with IoU 0.5 and box 2 touches neither, so sums equal maxima.
    f_IoUAutoFstk(A.B, &M);
    f_IoUAutoF(A.B, &W, &N);
    EXPECT_EQ(M.nEnt, 3);
    EXPECT_EQ(N.nEnt, 3);
    const float max[3] = {0.5f, 0.5f, 0.0f};
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(M.Max[i], max[i]) << i;
        EXPECT_FLOAT_EQ(M.Sum[i], max[i]) << i;
        EXPECT_EQ(N.Max[i], M.Max[i]);
        EXPECT_EQ(N.Sum[i], M.Sum[i]);
    }

    ListF One({{0.1f, 0.2f, 0.1f, 0.2f}});
    f_IoUAutoFstk(One.B, &M);
    EXPECT_EQ(M.nEnt, 1);
    EXPECT_EQ(M.Max[0], 0.0f);
    EXPECT_EQ(M.Sum[0], 0.0f);

    ListF E({});
    M.nEnt = 5;
    f_IoUAutoFstk(E.B, &M);
    EXPECT_EQ(M.nEnt, 5);  // an empty list leaves the count
    f_IoUAutoF(E.B, &W, &M);
    EXPECT_EQ(M.nEnt, 5);
    d_WkbIoU(W);
    d_MesIoU(N);
    d_MesIoU(M);
}

TEST(IoUDeath, WorkRecordsMustHoldTheLists) {
    Threadsafe();
    ListF A({{0, 0.5f, 0, 0.5f}, {0, 0.25f, 0, 0.5f}, {0.75f, 1, 0.75f, 1}});
    wkbIoU W;
    m_WkbIoU(&W, 2);
    mesIoU M;
    m_MesIoU(&M, 3);
    // W and small have room for fewer boxes than A holds, and both forms stop rather than write
    // past them.
    EXPECT_STOP(f_IoUAutoF(A.B, &W, &M), 1, "\\[f_IoUAutoF\\] exceeds alloc 3 > 2.");
    mesIoU small;
    m_MesIoU(&small, 1);
    EXPECT_STOP(f_IoUAutoFstk(A.B, &small), 1, "\\[f_IoUAutoFstk\\] exceeds alloc 3 > 1.");
    d_MesIoU(small);
    d_MesIoU(M);
    d_WkbIoU(W);
}

TEST(UniqueBoxes, GreatestToLeastStopsAtTheFirstSmallBox) {
    // areas 0.25, then a box inside it, then a small box apart
    const BoxF big{0, 0.5f, 0, 0.5f}, small{0.75f, 0.875f, 0.75f, 0.875f};
    struct Case {
        const char* name;
        BoxF second;  // inside big
        // As the cases use them, the fields are an absolute minimum area, a minimum area relative
        // to the first box taken, the IoU limit, and a measure limit read only by idf_BboxUnqMes.
        prmBbxUnq P;
        std::vector<int> kept;
    };
    const Case cases[] = {
        // IoU 0.625 above the limit: only the big box stays
        {"dropped", {0, 0.3125f, 0, 0.5f}, {0, 0.1f, 0.5f, 0}, {1}},
        // IoU exactly 0.5 is not above the limit: both stay
        {"atLimit", {0, 0.25f, 0, 0.5f}, {0, 0.1f, 0.5f, 0}, {1, 0}},
        // the small box (0.015625) is below 0.1 x 0.25 and ends the selection
        {"relative", {0, 0.25f, 0, 0.5f}, {0, 0.1f, 0.6f, 0}, {1, 0}},
        // an area equal to the absolute minimum passes
        {"absEqual", {0, 0.25f, 0, 0.5f}, {0.015625f, 0.05f, 0.6f, 0}, {1, 0, 2}},
        {"absAbove", {0, 0.25f, 0, 0.5f}, {0.016f, 0.05f, 0.6f, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        ListF L({c.second, big, small});
        IxOut O(3);
        // Boxes are taken by decreasing area, so big (index 1) comes first. The second box's IoU
        // with it is 0.15625 / 0.25 = 0.625 in dropped and 0.125 / 0.25 = 0.5 in atLimit.
        idf_BboxUnqG2L(L.B, &O.X, c.P);
        EXPECT_EQ(O.Got(), c.kept) << c.name;
    }
    ListF E({});
    IxOut O(1);
    // Setting -1 first shows that an empty list still sets the count to 0.
    O.X.nEnt = -1;
    idf_BboxUnqG2L(E.B, &O.X, prmBbxUnq{0, 0, 0.5f, 0});
    EXPECT_EQ(O.X.nEnt, 0);

    // the first box is kept whatever its area; bDISP 4 reports the share
    ListF T({{0, 0.1f, 0, 0.1f}, {0.5f, 0.6f, 0.5f, 0.6f}});
    IxOut Q(2);
    int keep = bDISP;
    bDISP = 4;
    // Both boxes have area 0.01. The first is kept although it is below the absolute minimum 1,
    // and the second is not, so 1 of 2 is reported.
    std::string out = kt::CaptureStdout([&] { idf_BboxUnqG2L(T.B, &Q.X, prmBbxUnq{1, 0, 0.5f, 0}); });
    bDISP = keep;
    EXPECT_EQ(Q.X.nEnt, 1);
    EXPECT_EQ(out, "idf_BboxUnqG2L: final 1/2 [0.500]\n");
}

TEST(UniqueBoxes, AlongAGivenOrderSkipsSmallCandidates) {
    // candidate areas 0.01, 0.005, 0.3 in this order, limits (0.02, 0.1, 0.5)
    ListF L({{0, 0.1f, 0, 0.1f}, {0.2f, 0.25f, 0.2f, 0.3f}, {0.4f, 0.9f, 0.4f, 1.0f}});
    int can[3] = {0, 1, 2};
    IxOut O(3);
    prmBbxUnq P{0.02f, 0.1f, 0.5f, 0};
    // Candidates are visited in the order of can. Box 0 is kept as the first, box 1 with area
    // 0.005 is skipped as below the absolute 0.02, and box 2 overlaps nothing kept.
    idf_BboxUnqOrd(L.B, can, 3, &O.X, P);
    EXPECT_EQ(O.Got(), (std::vector<int>{0, 2}));

    // the same third box is dropped when it lies on a kept one
    ListF M({{0.4f, 0.9f, 0.4f, 1.0f}, {0.2f, 0.25f, 0.2f, 0.3f}, {0.4f, 0.9f, 0.45f, 1.0f}});
    // Box 2 now has area 0.275 inside box 0 of area 0.3, an IoU of about 0.917, which is above
    // 0.5. So only box 0 remains.
    idf_BboxUnqOrd(M.B, can, 3, &O.X, P);
    EXPECT_EQ(O.Got(), (std::vector<int>{0}));

    int rev[3] = {2, 1, 0};
    // With both area limits at 0 and disjoint boxes, every candidate stays, in the order given.
    idf_BboxUnqOrd(L.B, rev, 3, &O.X, prmBbxUnq{0, 0, 0.5f, 0});
    EXPECT_EQ(O.Got(), (std::vector<int>{2, 1, 0}));

    O.X.nEnt = -1;
    idf_BboxUnqOrd(L.B, can, 0, &O.X, P);
    EXPECT_EQ(O.X.nEnt, 0);

    int keep = bDISP;
    bDISP = 4;
    std::string out = kt::CaptureStdout([&] { idf_BboxUnqOrd(L.B, can, 3, &O.X, P); });
    bDISP = keep;
    EXPECT_EQ(out, "idf_BboxUnqOrd: final 2/3 [0.667]\n");
}

TEST(UniqueBoxes, ByMeasureLargestFirst) {
    ListF L({{0, 0.1f, 0, 0.1f}, {0.2f, 0.3f, 0.2f, 0.3f}, {0.5f, 0.7f, 0.5f, 0.7f}});
    float mes[3] = {0.2f, 0.9f, 0.5f};
    sortFlt srt[3];
    int can[3];
    IxOut O(3);
    int keep = bDISP;
    bDISP = 1;
    // Boxes whose measure is at least the fourth field, here 0.9 and 0.5, become candidates ranked
    // by decreasing measure in srt and can. They then go through the ordered selection; 0.2 is
    // left out.
    std::string out = kt::CaptureStdout(
        [&] { idf_BboxUnqMes(L.B, mes, srt, can, 3, &O.X, prmBbxUnq{0, 0, 0.5f, 0.5f}); });
    bDISP = keep;
    EXPECT_EQ(out, "idf_BboxUnqMes: nBoxAbv0:  2\n");
    EXPECT_EQ(O.Got(), (std::vector<int>{1, 2}));

    idf_BboxUnqMes(L.B, mes, srt, can, 3, &O.X, prmBbxUnq{0, 0, 0.5f, 0.95f});
    EXPECT_EQ(O.X.nEnt, 0);  // every measure below the limit
    O.X.nEnt = -1;
    idf_BboxUnqMes(L.B, mes, srt, can, 0, &O.X, prmBbxUnq{0, 0, 0.5f, 0});
    EXPECT_EQ(O.X.nEnt, 0);
}

TEST(UniqueBoxes, BoxesOfAreaZeroDoNotBreakTheSelection) {
    // two lines on top of each other: no 0/0, both pass the IoU test
    ListF L({{0.5f, 0.5f, 0.1f, 0.9f}, {0.5f, 0.5f, 0.1f, 0.9f}});
    int can[2] = {0, 1};
    IxOut O(2);
    idf_BboxUnqOrd(L.B, can, 2, &O.X, prmBbxUnq{0, 0, 0.5f, 0});
    EXPECT_EQ(O.Got(), (std::vector<int>{0, 1}));
}

TEST(UniqueBoxesDeath, CandidateCountsAndOutputRoom) {
    Threadsafe();
    ListF L({{0, 0.1f, 0, 0.1f}, {0.2f, 0.3f, 0.2f, 0.3f}});
    int can[3] = {0, 1, 0};
    IxOut O(2);
    prmBbxUnq P{0, 0, 0.5f, 0};
    // A negative nCan, too little output room, or a candidate outside 0..nBox - 1 stops, while an
    // nCan above nBox aborts.
    EXPECT_STOP(idf_BboxUnqOrd(L.B, can, -1, &O.X, P), 1, "idf_BboxUnqOrd: nCan < 0: not set/initialized\\?");
    EXPECT_ABORT(idf_BboxUnqOrd(L.B, can, 3, &O.X, P), "idf_BboxUnqOrd: nCan not smaller equal nBox");
    IxOut one(1);
    EXPECT_STOP(idf_BboxUnqOrd(L.B, can, 2, &one.X, P), 1, "\\[idf_BboxUnqOrd\\] exceeds alloc 2 > 1.");
    EXPECT_STOP(idf_BboxUnqG2L(L.B, &one.X, P), 1, "\\[idf_BboxUnqG2L\\] exceeds alloc 2 > 1.");
    // candidates that are no box of the list
    int bad[2] = {1, 2};
    EXPECT_STOP(idf_BboxUnqOrd(L.B, bad, 2, &O.X, P), 1,
                "idf_BboxUnqOrd: candidate 1 is box 2, outside 0..1");
    bad[1] = -1;
    EXPECT_STOP(idf_BboxUnqOrd(L.B, bad, 2, &O.X, P), 1,
                "idf_BboxUnqOrd: candidate 1 is box -1, outside 0..1");
    // more measures than boxes: the ranked candidates run past the list
    float mes[3] = {0.1f, 0.2f, 0.9f};
    sortFlt srt[3];
    prmBbxUnq Q{0, 0, 0.5f, 0.15f};
    // With 3 measures over 2 boxes, 0.9 ranks first and names box 2, which the ordered selection
    // refuses.
    EXPECT_STOP(idf_BboxUnqMes(L.B, mes, srt, can, 3, &O.X, Q), 1,
                "idf_BboxUnqOrd: candidate 0 is box 2, outside 0..1");
}

TEST(BoxNest, CountsInnerBoxesAndTheirShare) {
    ListF L({{0, 1, 0, 1}, {0, 0.5f, 0, 0.5f}, {0.5f, 1, 0.5f, 1}, {0.5f, 1, 0.5f, 1}, {0.9f, 1.1f, 0, 0.1f}});
    int nNest[5];
    float share[5];
    // For each box, nNest counts the other boxes lying inside it, edges included, and share
    // matches their summed area over its own. Box 0 holds three boxes of 0.25, giving 0.75; box 4
    // reaches to 1.1 and stays outside.
    f_BboxNest(L.B, nNest, share);
    EXPECT_EQ(nNest[0], 3);  // edges may coincide
    EXPECT_FLOAT_EQ(share[0], 0.75f);
    EXPECT_EQ(nNest[1], 0);
    EXPECT_EQ(share[1], 0.0f);
    EXPECT_EQ(nNest[2], 1);  // identical boxes count each other
    EXPECT_FLOAT_EQ(share[2], 1.0f);
    EXPECT_EQ(nNest[3], 1);
    EXPECT_EQ(nNest[4], 0);
}

TEST(MesIoUFile, WritesSumsBeforeMaxima) {
    mesIoU M;
    m_MesIoU(&M, 3);
    M.Max[0] = 0.5f, M.Max[1] = 0.25f;
    M.Sum[0] = 1.5f, M.Sum[1] = 2.0f;
    M.nEnt = 2;
    std::string p = kt::TempPath("mes.bin");
    FILE* f = fopen(p.c_str(), "wb");
    // The stream holds nEnt as int32, then nEnt sums, then nEnt maxima. Room beyond nEnt is not
    // written.
    w_MesIoU(f, M);
    fclose(f);
    std::vector<uint8_t> want;
    kt::PutI32(want, 2);
    for (float v : {1.5f, 2.0f, 0.5f, 0.25f}) kt::PutF32(want, v);
    EXPECT_EQ(kt::ReadBytes(p), want);
    d_MesIoU(M);
}

TEST(MesIoUFileDeath, RefusesAnUnsetCount) {
    Threadsafe();
    mesIoU M;
    m_MesIoU(&M, 2);
    std::string p = kt::TempPath("mes2.bin");
    FILE* f = fopen(p.c_str(), "wb");
    // m_MesIoU leaves nEnt below zero, and writing before the caller sets it aborts.
    EXPECT_ABORT(w_MesIoU(f, M), "w_MesIoU: .nEnt smaller zero. Vergessen zu setzen\\?");
    fclose(f);
    d_MesIoU(M);
}
