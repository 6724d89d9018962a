/*
 * Tests how the ridge, river and edge contour records of a level are joined into one list. Each
 * entry keeps its type, its index within that type, its run index and its copied attributes, plus
 * its middle pixel truncated to integers. u_CntSortByLen then fills the IxLen order. The tests
 * also cover a list too small for the level, an empty level, the pyramid form over several levels,
 * the interleaving of colours and the allocation message.
 */
#include "A_CONT/CntCat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Saves both display flags, silences them while in scope and restores the saved values on exit.
struct Quiet {
    int disp = bDISP, mem = bDISPmem;
    Quiet() { bDISP = 0, bDISPmem = 0; }
    ~Quiet() { bDISP = disp, bDISPmem = mem; }
};

// Fills rows of an allocated record: length, middle pixel (row, column).
struct Row {
    float len, r, c;
};

// The record must already be allocated with room for the rows. Les is the length over 100, and the
// middle pixel is stored as a row and column pair at P3[2i] and P3[2i + 1].
void Fill(attCnt* A, const std::vector<Row>& rows) {
    A->nCnt = (int)rows.size();
    for (size_t i = 0; i < rows.size(); i++) {
        A->Len[i] = rows[i].len;
        A->Les[i] = rows[i].len / 100;
        A->Ori[i] = 0.1f * (float)i;
        A->Pts.P3[2 * i] = rows[i].r;
        A->Pts.P3[2 * i + 1] = rows[i].c;
    }
}

struct Three {
    attRRE A;
    // Every type record of the level gets room for 8 contours.
    Three() { m_RREatt(&A, 8); }
    ~Three() { d_RREatt(A); }
};

}  // namespace

TEST(ContourConcat, TypeOrderEntriesAndMiddlePixels) {
    Quiet q;
    Three T;
    // Rivers are empty, so the list holds the two ridges (type 0) and then the three edges (type
    // 2).
    Fill(&T.A.Rdg, {{4, 12.9f, 7.2f}, {9, 1, 1}});
    Fill(&T.A.Riv, {});
    Fill(&T.A.Edg, {{6, 3.5f, 0.99f}, {2, 8, 8}, {7, 0, 0}});
    cntConcat C;
    m_CntCat(&C, 10);
    // IxLen is filled with -3 beforehand to show that u_CNTcat leaves it untouched.
    for (int i = 0; i < 10; i++) C.IxLen[i] = -3;
    const int sz[2] = {20, 30};
    u_CNTcat(T.A, sz, &C);
    EXPECT_EQ(C.ntCnt, 5);
    EXPECT_EQ(C.szLev[0], 20);
    EXPECT_EQ(C.szLev[1], 30);
    const int typ[5] = {0, 0, 2, 2, 2}, ixTyp[5] = {0, 1, 0, 1, 2};
    const float len[5] = {4, 9, 6, 2, 7};
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(C.Typ[k], typ[k]) << k;
        EXPECT_EQ(C.IxTyp[k], ixTyp[k]) << k;
        EXPECT_EQ(C.IxRun[k], k);
        EXPECT_EQ(C.Len[k], len[k]);
        EXPECT_EQ(C.Les[k], len[k] / 100);
        EXPECT_EQ(C.IxLen[k], -3);  // not the filler's business
    }
    EXPECT_FLOAT_EQ(C.Ori[3], 0.1f);
    // The middle pixel is truncated, not rounded: 12.9 becomes 12 and 0.99 becomes 0.
    EXPECT_EQ(C.RowMid[0], 12);
    EXPECT_EQ(C.ColMid[0], 7);
    EXPECT_EQ(C.RowMid[2], 3);
    EXPECT_EQ(C.ColMid[2], 0);
    u_CntSortByLen(&C);
    // IxLen lists entries from longest to shortest: lengths 9, 7, 6, 4 and 2 sit at entries 1, 4,
    // 2, 0 and 3.
    const int order[5] = {1, 4, 2, 0, 3};
    for (int k = 0; k < 5; k++) EXPECT_EQ(C.IxLen[k], order[k]) << k;
    d_CntCat(C);
}

TEST(ContourConcat, FullListKeepsContoursInTypeOrderAndWarns) {
    // Two ridges, one river, one edge; the list holds one entry below its capacity.
    Quiet q;
    Three T;
    Fill(&T.A.Rdg, {{1, 0, 0}, {2, 0, 0}});
    Fill(&T.A.Riv, {{3, 0, 0}});
    Fill(&T.A.Edg, {{4, 0, 0}});
    struct Case {
        int nAll, nt;
        const char* out;
    };
    const Case cases[] = {
        {5, 4, ""},
        {4, 3,
         "WWWWWWWWWWWWWWarning: u_CNTcat: contour list of the level full (4 contours, room for "
         "3); the contours it holds are kept.\n"},
        {2, 1,
         "WWWWWWWWWWWWWWarning: u_CNTcat: contour list of the level full (4 contours, room for "
         "1); the contours it holds are kept.\n"},
        {0, 0,
         "WWWWWWWWWWWWWWarning: u_CNTcat: contour list of the level full (4 contours, room for "
         "0); the contours it holds are kept.\n"},
    };
    const int typ[4] = {0, 0, 1, 2}, ixTyp[4] = {0, 1, 0, 0};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nAll);
        cntConcat C;
        m_CntCat(&C, k.nAll);
        const int sz[2] = {5, 5};
        std::string out = kt::CaptureStdout([&] { u_CNTcat(T.A, sz, &C); });
        EXPECT_EQ(out, k.out);
        ASSERT_EQ(C.ntCnt, k.nt);
        for (int i = 0; i < k.nt; i++) {
            EXPECT_EQ(C.Typ[i], typ[i]) << i;
            EXPECT_EQ(C.IxTyp[i], ixTyp[i]) << i;
            EXPECT_EQ(C.Len[i], (float)(i + 1)) << i;
        }
        u_CntSortByLen(&C);
        if (k.nt > 0) {
            // Lengths are i + 1, so the longest kept entry is the last one.
            EXPECT_EQ(C.IxLen[0], k.nt - 1);
        }
        d_CntCat(C);
    }
    // The source records keep their counts: the list works on a copy.
    EXPECT_EQ(T.A.Rdg.nCnt, 2);
    EXPECT_EQ(T.A.Edg.nCnt, 1);
}

TEST(ContourConcat, EmptyLevelLeavesOrderAndPrintsNoMedian) {
    Three T;
    for (attCnt* a : {&T.A.Rdg, &T.A.Riv, &T.A.Edg}) a->nCnt = 0;
    cntConcat C;
    m_CntCat(&C, 4);
    C.IxLen[0] = 42;
    const int sz[2] = {5, 5};
    int keep = bDISP;
    bDISP = 4;
    // On an empty level the sort still prints its count line, prints no median length and leaves
    // IxLen as it was.
    std::string out = kt::CaptureStdout([&] { CONT1CAT(T.A, sz, &C); });
    bDISP = keep;
    EXPECT_EQ(C.ntCnt, 0);
    EXPECT_EQ(C.IxLen[0], 42);
    EXPECT_EQ(out.find("medLen"), std::string::npos);
    EXPECT_NE(out.find("u_CntSortByLen [   0 cnt] "), std::string::npos);
    d_CntCat(C);
}

TEST(ContourConcat, PyramidListsPerLevel) {
    Quiet q;
    dimImgSpc D;
    D.nLev = 2;
    D.typ = 2;
    D.szLev[0][0] = 8, D.szLev[0][1] = 10, D.nPix[0] = 80;
    D.szLev[1][0] = 4, D.szLev[1][1] = 5, D.nPix[1] = 20;
    spcRRE R;
    m_RREPYR(&R, D, 0.5f);
    for (int l = 0; l < 2; l++) {
        Fill(&R.Rdg.ACnt[l], {});
        Fill(&R.Riv.ACnt[l], {{(float)(l + 1), 1, 2}});
        Fill(&R.Edg.ACnt[l], {{5, 3, 4}, {0.5f, 1, 1}});
    }
    spcCNTCAT S;
    m_CNTCAT(&S, D);
    EXPECT_EQ(S.typ, 2);
    EXPECT_EQ(S.nLev, 2);
    EXPECT_EQ(S.Lev[1].nAll, 20);
    // At each level, the ridges are empty, so the river comes first (Typ 1). IxLen[0] is 1, the
    // length-5 edge, and the 0.5 edge at entry 2 comes last.
    CNTTPYR(R, &S, D);
    for (int l = 0; l < 2; l++) {
        EXPECT_EQ(S.Lev[l].ntCnt, 3);
        EXPECT_EQ(S.Lev[l].Typ[0], 1);
        EXPECT_EQ(S.Lev[l].IxLen[0], 1);
        EXPECT_EQ(S.Lev[l].IxLen[2], 2);
        EXPECT_EQ(S.Lev[l].szLev[0], D.szLev[l][0]);
    }
    EXPECT_EQ(S.nLev, 2);
    dimImgSpc D3 = D;
    D3.nLev = 3;
    // A dimension with more levels than the list pyramid was allocated for stops the run.
    EXPECT_STOP(CNTTPYR(R, &S, D3), 1, "CNTTPYR: 3 levels but allocated for 2");
    d_CNTCAT(S);
    d_RREPYR(R);
}

TEST(ContourConcat, ColoursInterleaved) {
    attCnt A;
    m_CntAtt(&A, 3);
    for (int i = 0; i < 3; i++) A.RGB.R[i] = (float)i, A.RGB.G[i] = 10.0f + i, A.RGB.B[i] = 20.0f + i;
    float out[7];
    std::fill(out, out + 7, -1.0f);
    // Writes the first n rows as R, G, B triples and leaves everything after 3n entries untouched.
    u_CntCatRgb(A, 2, out);
    const float want[7] = {0, 10, 20, 1, 11, 21, -1};
    for (int i = 0; i < 7; i++) EXPECT_EQ(out[i], want[i]) << i;
    d_CntAtt(A);
}

TEST(ContourConcat, AllocationMessages) {
    int keep = bDISPmem;
    bDISPmem = 1;
    cntConcat C;
    std::string out = kt::CaptureStdout([&] { m_CntCat(&C, 7); });
    bDISPmem = keep;
    EXPECT_EQ(out, "m_CntCat \t[    7]\n");
    EXPECT_EQ(C.nAll, 7);
    d_CntCat(C);
}
