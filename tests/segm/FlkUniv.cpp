// Fleck universe: the tree over a three-level space with boxes, margins and
// counts, refilling, colours, allocation sizes, printers, the text files and
// the origin list.
#include "A_SEGM/FleckHist/FlkUniv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_SEGM/CoCoExtr/CoCoIO.h"
#include "testutil/TestUtil.h"

namespace {

// A 64 x 64 pyramid of three levels. Level 0: grey 200, a dark square of grey
// 10 over rows and columns 2..20, the outer frame grey 210 (on the bright side
// of the threshold 10, but never part of a fleck). Levels 1 and 2 take every
// second pixel of the level below.
struct Pyramid {
    // Level sizes of the pyramid, filled by i_DimPyr; both the subsampling below and the
    // universe's allocation read them.
    dimImgSpc D;
    // One buffer per level, grey and interleaved three-channel; they own the pixels that G and C
    // point into, so a Pyramid must outlive every use of those pointers.
    std::vector<std::vector<uint8_t>> gry, rgb;
    std::vector<uint8_t*> G, C;
    Pyramid() {
        const int szI[2] = {64, 64};
        i_DimPyr(&D, 3, szI);
        std::vector<uint8_t> m(64 * 64);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) {
                const bool frame = r == 0 || c == 0 || r == 63 || c == 63;
                const bool dark = r >= 2 && r <= 20 && c >= 2 && c <= 20;
                m[r * 64 + c] = frame ? 210 : dark ? 10 : 200;
            }
        gry.push_back(m);
        for (int l = 1; l < D.nLev; ++l) {
            const int rows = D.szLev[l][0], cols = D.szLev[l][1], colsUp = D.szLev[l - 1][1];
            std::vector<uint8_t> s((size_t)rows * cols);
            // Each pixel (r, c) takes pixel (2r, 2c) of the level above, so this relies on every
            // level having at most half the rows and columns of the one before; the dark square's
            // rows 2..20 keep the even ones, which become rows 1..10 at level 1.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) s[r * cols + c] = gry[l - 1][2 * r * colsUp + 2 * c];
            gry.push_back(s);
        }
        // Red is the grey value, green its complement and blue a constant 7, so a fleck's mean
        // colour is known in advance: the dark square gives 10, 245, 7.
        for (auto& g : gry) {
            std::vector<uint8_t> x(g.size() * 3);
            for (size_t i = 0; i < g.size(); ++i) {
                x[3 * i] = g[i];
                x[3 * i + 1] = (uint8_t)(255 - g[i]);
                x[3 * i + 2] = 7;
            }
            rgb.push_back(x);
        }
        // The pointer lists are built only once both buffer lists are complete, each pointing at
        // one level's final buffer.
        for (auto& g : gry) G.push_back(g.data());
        for (auto& x : rgb) C.push_back(x.data());
    }
};

// Everything an extraction holds for the fleck universe.
struct Universe {
    // Declared before F so that the pyramid's sizes exist when the constructor allocates F from
    // Y.D.
    Pyramid Y;
    prmFlkm P;
    flkFEAT F;
    wkbFlkThr W;
    // Allocates the universe for the pyramid and the tree depth, and one workbench sized by level
    // 0, which Xtr hands to every level.
    explicit Universe(int depth) {
        P.depth = (uint8_t)depth;
        P.minPixNode = 6;
        m_FLKFEAT(&F, Y.D, P);
        m_FlkThrWkb(&W, Y.D.szLev[0]);
    }
    // Copies are refused because the destructor frees F and W; two owners would free them twice.
    Universe(const Universe&) = delete;
    Universe& operator=(const Universe&) = delete;
    // Frees in the reverse order of allocation.
    ~Universe() {
        d_FlkThrWkb(W);
        d_FLKFEAT(F);
    }
    // Fills F.univ and F.hcl from the grey levels only; colours come later through FUNVCRM.
    void Xtr() { FUNVXTR(Y.G.data(), Y.D, P, &W, &F.univ, F.hcl); }
};

// Returns the file's bytes unchanged as a string, so expected contents are compared byte for byte,
// newlines included.
std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> b = kt::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

}  // namespace

// ---------------------------------------------------------------- filling

TEST(FleckUniverse, ThreeLevelsDepthTwo) {
    // Memory messages are off for the run and the old setting is restored at the end; with
    // bDISPmem set, allocation prints, as AllocationSizes shows.
    const int was = bDISPmem;
    bDISPmem = 0;
    Universe X(2);
    X.Xtr();
    const flkUNIV& U = X.F.univ;
    ASSERT_EQ(U.nLev, 3);
    ASSERT_EQ(U.depth, 2);
    EXPECT_EQ(U.ixMin, 10);
    // The quotient 753130 / 4096 is about 183.9; the expected 183 shows the mean is truncated, not
    // rounded.
    EXPECT_EQ(U.menG, 183);  // (10 x 361 + 210 x 252 + 200 x 3483) / 4096
    EXPECT_EQ(U.ixMax, 210);

    // Level 0, depth 1: a lone corner pixel at (1, 1), the bright surround and
    // the dark square's interior, in raster order of their first pixels.
    const rccBbox& B0 = U.Bbox[0][0];
    ASSERT_EQ(U.NReg[0][0], 3);
    ASSERT_EQ(B0.nReg, 3);
    // Columns are top, bottom, left, right, area and border code. Area is the box's extent: the
    // surround's 62 x 62 gives 3844, more than its pixels, since all three flecks together hold
    // only 3696.
    const int want0[3][6] = {{1, 1, 1, 1, 1, 14}, {1, 62, 1, 62, 3844, 200}, {3, 19, 3, 19, 289, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(B0.Top[i], want0[i][0]) << i;
        EXPECT_EQ(B0.Bot[i], want0[i][1]) << i;
        EXPECT_EQ(B0.Lef[i], want0[i][2]) << i;
        EXPECT_EQ(B0.Rit[i], want0[i][3]) << i;
        EXPECT_EQ(B0.Area[i], want0[i][4]) << i;
        EXPECT_EQ(B0.Bord[i], want0[i][5]) << i;
    }
    // 1 + 289 + the surround's 3406 pixels over level 0's 4096.
    EXPECT_FLOAT_EQ(U.prpON[0][0], 3696.0f / 4096.0f);
    EXPECT_EQ(X.F.hcl[0][0].ThrOts[0], -1);  // one pixel: below minPixNode

    // Depth 2: the surround's box has top 2, which touches at margin 2 ...
    const rccBbox& B1 = U.Bbox[0][1];
    ASSERT_EQ(U.NReg[0][1], 2);
    EXPECT_EQ(B1.Top[0], 2);
    EXPECT_EQ(B1.Bot[0], 61);
    EXPECT_EQ(B1.Bord[0], 200);
    EXPECT_EQ(B1.Top[1], 4);
    EXPECT_EQ(B1.Bord[1], 0);
    // ... and would not at depth 1's margin.
    rccBbox C1;
    // A scratch list of capacity 2 holding just the surround's depth-2 box, so its border code can
    // be recomputed at margin 1 without touching the universe.
    m_RccBbox(&C1, 2);
    C1.nReg = 1;
    C1.Top[0] = B1.Top[0];
    C1.Bot[0] = B1.Bot[0];
    C1.Lef[0] = B1.Lef[0];
    C1.Rit[0] = B1.Rit[0];
    f_RccBordness(&C1, X.Y.D.szLev[0], 1);
    EXPECT_EQ(C1.Bord[0], 0);
    d_RccBbox(C1);

    // Level 0 holds 3 + 2 = 5 boxes over both depths; the totals add nIns and nBrd over every
    // depth, as the loop below checks for each level.
    EXPECT_EQ(U.Nins[0], 2);
    EXPECT_EQ(U.Nbrd[0], 3);

    // For every level and depth, the universe's counts and ON share must mirror the component
    // record, and each stored border code must equal one recomputed with margin d + 1, so the
    // margin grows by one per depth.
    for (int l = 0; l < 3; ++l) {
        int ins = 0, brd = 0;
        for (int d = 0; d < 2; ++d) {
            const cocoDet& C = U.CoCo[l][d];
            const rccBbox& B = U.Bbox[l][d];
            EXPECT_EQ(U.NReg[l][d], C.nCC) << l << "," << d;
            EXPECT_EQ(B.nReg, C.nCC);
            EXPECT_EQ(U.prpON[l][d], C.fracON);
            ins += B.nIns;
            brd += B.nBrd;
            // Border codes with margin d + 1 against the level's size.
            rccBbox Z;
            // A copy of the boxes only, so f_RccBordness writes fresh codes to compare against the
            // stored ones.
            m_RccBbox(&Z, B.nReg);
            for (int i = 0; i < B.nReg; ++i) {
                Z.Top[i] = B.Top[i];
                Z.Bot[i] = B.Bot[i];
                Z.Lef[i] = B.Lef[i];
                Z.Rit[i] = B.Rit[i];
            }
            Z.nReg = B.nReg;
            f_RccBordness(&Z, X.Y.D.szLev[l], d + 1);
            for (int i = 0; i < B.nReg; ++i) EXPECT_EQ(B.Bord[i], Z.Bord[i]);
            d_RccBbox(Z);
        }
        EXPECT_EQ(U.Nins[l], ins);
        EXPECT_EQ(U.Nbrd[l], brd);
        EXPECT_GT(U.NReg[l][0], 0);
    }
    bDISPmem = was;
}

TEST(FleckUniverse, RefilledWithEqualResults) {
    const int was = bDISPmem;
    bDISPmem = 0;
    Universe X(2);
    X.Xtr();
    const flkUNIV& U = X.F.univ;
    // Snapshot of what the run writes per level and depth: counts, pixel indices, the nCC + 1
    // start offsets whose last entry closes the final fleck, areas and border codes.
    std::vector<int> first;
    for (int l = 0; l < 3; ++l)
        for (int d = 0; d < 2; ++d) {
            first.push_back(U.NReg[l][d]);
            const cocoDet& C = U.CoCo[l][d];
            first.insert(first.end(), C.IxON, C.IxON + C.nON);
            first.insert(first.end(), C.Anf, C.Anf + C.nCC + 1);
            const rccBbox& B = U.Bbox[l][d];
            first.insert(first.end(), B.Area, B.Area + B.nReg);
            first.insert(first.end(), B.Bord, B.Bord + B.nReg);
        }
    // A second extraction into the same, unreset universe; U is a reference, so the loop below
    // reads the new values, and equality shows FUNVXTR clears what the first run left.
    X.Xtr();
    std::vector<int> second;
    for (int l = 0; l < 3; ++l)
        for (int d = 0; d < 2; ++d) {
            second.push_back(U.NReg[l][d]);
            const cocoDet& C = U.CoCo[l][d];
            second.insert(second.end(), C.IxON, C.IxON + C.nON);
            second.insert(second.end(), C.Anf, C.Anf + C.nCC + 1);
            const rccBbox& B = U.Bbox[l][d];
            second.insert(second.end(), B.Area, B.Area + B.nReg);
            second.insert(second.end(), B.Bord, B.Bord + B.nReg);
        }
    EXPECT_EQ(first, second);
    bDISPmem = was;
}

TEST(FleckUniverse, TreeDepthMustMatch) {
    const int was = bDISPmem;
    bDISPmem = 0;
    Universe X(2);
    // The universe was allocated for depth 2; raising the parameter afterwards must make the
    // extraction stop with the message below.
    X.P.depth = 3;
    EXPECT_STOP(X.Xtr(), 1, "FUNVXTR: tree depth 3 differs from the universe's depth 2");
    X.P.depth = 2;
    bDISPmem = was;
}

TEST(FleckUniverse, MeanColoursOfEveryLevelAndDepth) {
    const int was = bDISPmem;
    bDISPmem = 0;
    Universe X(2);
    X.Xtr();
    // Takes the three-channel levels and writes each fleck's mean colour as three bytes into
    // BytCC.
    FUNVCRM(X.Y.C.data(), X.Y.D, &X.F.univ);
    // Three bytes per fleck put fleck 2 at bytes 6..8: red 10, green 255 - 10 and the constant
    // blue 7.
    const cocoDet& C = X.F.univ.CoCo[0][0];  // fleck 2 is the dark square
    EXPECT_EQ(C.BytCC[6], 10);
    EXPECT_EQ(C.BytCC[7], 245);
    EXPECT_EQ(C.BytCC[8], 7);
    // Blue is 7 everywhere, so every fleck at every level and depth has blue mean 7; this checks
    // the smallest level at depth 2.
    const cocoDet& E = X.F.univ.CoCo[2][1];
    for (int k = 0; k < E.nCC; ++k) EXPECT_EQ(E.BytCC[3 * k + 2], 7);
    bDISPmem = was;
}

// ---------------------------------------------------------------- allocation

TEST(FleckUniverse, AllocationSizes) {
    const int was = bDISPmem;
    bDISPmem = 0;
    // Memory reduction is switched on for the first allocation and restored after it, to show
    // which records it leaves at full size.
    const uint8_t red = bMEMRED;
    bMEMRED = 1;
    dimImgSpc D;
    const int szI[2] = {400, 400};  // level 0 above the reduction limit
    i_DimPyr(&D, 2, szI);
    prmFlkm P;
    P.depth = 1;
    flkFEAT F;
    m_FLKFEAT(&F, D, P);
    EXPECT_EQ(F.nLev, 2);
    EXPECT_EQ(F.depth, 1);
    EXPECT_EQ(F.sz[0], 400);
    EXPECT_EQ(F.univ.CoCo[0][0].nAll, 160000);  // components keep the full size
    EXPECT_EQ(F.univ.CoCo[0][0].nBytPerCC, 3);
    EXPECT_EQ(F.univ.CoCo[0][0].bIxXtrd, 0);
    // Boxes and characteristics: one per fleck, at most a quarter of the
    // pixels, not cut by the memory reduction.
    EXPECT_EQ(F.univ.Bbox[0][0].nAll, 40000);
    EXPECT_EQ(F.hcl[0][0].nAll, 40000);
    // Level 1 is 200 x 200: 40000 pixels, a quarter of which is 10000.
    EXPECT_EQ(F.univ.Bbox[1][0].nAll, 10000);
    EXPECT_EQ(F.hcl[1][0].nAll, 10000);
    d_FLKFEAT(F);
    bMEMRED = red;

    dimImgSpc S;
    const int sz2[2] = {20, 24};
    i_DimPyr(&S, 1, sz2);
    flkUNIV U;
    // Messages on, so allocation and free report themselves; the captured text is the check.
    bDISPmem = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { m_FLKUNIV(&U, S, 2); }),
              "m_FLKUNIV \t[nLev 1  depth 2] .\n");
    EXPECT_EQ(kt::CaptureStdout([&] { d_FLKUNIV(U); }), "d_FLKUNIV0 0 done.\n");
    bDISPmem = was;

    // Depths 0 and 6 lie just outside 1..5, one on each side.
    for (int d : {0, 6}) {
        P.depth = (uint8_t)d;
        EXPECT_STOP(m_FLKFEAT(&F, S, P), 1,
                    "m_FKLFEAT: depth too small or too large, is " + std::to_string(d) +
                        ", must be E \\[1..5\\]");
    }
}

// ---------------------------------------------------------------- printers

TEST(FleckUniversePrint, ShareOfOnPixelsAndCounts) {
    static flkUNIV U;
    U.nLev = 2;
    U.depth = 3;
    // Shares on either side of the printer's cut-offs: 0.0005 prints as _, 0.001 and 0.0049 as
    // sml, 0.005 and above with three decimals. NReg is 10 x level + depth, so each cell is
    // distinct.
    const float v[2][3] = {{0.0005f, 0.001f, 0.5f}, {0.0049f, 0.005f, 1.0f}};
    for (int l = 0; l < 2; ++l)
        for (int d = 0; d < 3; ++d) {
            U.prpON[l][d] = v[l][d];
            U.NReg[l][d] = 10 * l + d;
        }
    EXPECT_EQ(kt::CaptureStdout([&] { DispFunvPrpON(U); }),
              "PrpON    0      1      2    [depth]\n"
              "lev 0     _     sml  0.500  \n"
              "lev 1    sml  0.005  1.000  \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispFunvNReg(U); }),
              "NReg    0      1      2    [depth]\n"
              "lev 0      0     1     2 \n"
              "lev 1     10    11    12 \n");
}

// ---------------------------------------------------------------- text files

TEST(FleckUniverseFile, BoxFileOfEmptyListsAndOfOneBox) {
    // Every list gets capacity 2 and no boxes, so the first file holds only the header and zero
    // counts.
    rccBbox B[2][DEPTH];
    for (auto& row : B)
        for (auto& L : row) m_RccBbox(&L, 2);
    const std::string p = kt::TempPath("funv_empty.txt");
    kt::CaptureStdout([&] { s_FunvBboxAll(B, 2, 2, p.c_str()); });
    // Header nLev and depth, one count per level and depth, then the trailer 222.
    EXPECT_EQ(ReadText(p), "2 2 0 0 0 0 \n222");

    B[1][0].nReg = 1;
    B[1][0].Top[0] = 1;
    B[1][0].Bot[0] = 2;
    B[1][0].Lef[0] = 3;
    B[1][0].Rit[0] = 4;
    B[1][0].Area[0] = 4;
    B[1][0].Bord[0] = 14;
    // With depth 1 only depth 0 of each level is written: counts 0 and 1, then the box as top,
    // bottom, left, right, area and border code; its area 4 is the 2 x 2 extent.
    const std::string out = kt::CaptureStdout([&] { s_FunvBboxAll(B, 2, 1, p.c_str()); });
    EXPECT_EQ(ReadText(p), "2 1 0 1 \n1 2 3 4 4 14 \n222");
    EXPECT_EQ(out, "s_FunvBboxAll " + p + " done.\n");

    B[0][1].nReg = 3;  // above its capacity: refused before the file is touched
    EXPECT_STOP(s_FunvBboxAll(B, 2, 2, p.c_str()), 1, "box count 3 outside 0..2");
    EXPECT_EQ(ReadText(p), "2 1 0 1 \n1 2 3 4 4 14 \n222");
    B[0][1].nReg = 0;
    // The parent directory does not exist, so opening fails.
    EXPECT_STOP(s_FunvBboxAll(B, 2, 2, kt::TempPath("none/x.txt").c_str()), 1,
                "file not openable");
    // 255 characters, one over the limit.
    EXPECT_STOP(s_FunvBboxAll(B, 2, 2, std::string(255, 'n').c_str()), 1,
                "file name longer than 254 characters");
    for (auto& row : B)
        for (auto& L : row) d_RccBbox(L);
}

TEST(FleckUniverseFile, ComponentFileIsTextHeadAndBinaryRecords) {
    const int was = bDISPmem;
    bDISPmem = 0;
    Universe X(2);
    X.Xtr();
    const flkUNIV& U = X.F.univ;
    const std::string p = kt::TempPath("funv_reg");
    kt::CaptureStdout([&] { s_FunvReg(U, p.c_str()); });
    const std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_GE(b.size(), 8u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 5), "3 2 \n");
    // Five header bytes plus the three-byte trailer; each record then adds two counts, 8 bytes per
    // ON pixel, the nCC + 1 start offsets, one byte per fleck and 4 more bytes.
    size_t want = 5 + 3;
    for (int l = 0; l < 3; ++l)
        for (int d = 0; d < 2; ++d) {
            const cocoDet& C = U.CoCo[l][d];
            want += 4 + 4 + 8 * (size_t)C.nON + 4 * ((size_t)C.nCC + 1) + (size_t)C.nCC + 4;
        }
    EXPECT_EQ(b.size(), want);
    // The first record, level 0 at depth 1, starts right after the header with nON, then nCC.
    EXPECT_EQ(kt::I32At(b, 5), U.CoCo[0][0].nON);
    EXPECT_EQ(kt::I32At(b, 9), U.CoCo[0][0].nCC);
    EXPECT_EQ(std::string(b.end() - 3, b.end()), "222");

    // The first record reads back through the component reader.
    FILE* f = fopen(p.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Skips the five header bytes so the reader starts at the first record; the target is sized
    // for level 0, the largest, with the universe's three bytes per fleck.
    fseek(f, 5, SEEK_SET);
    cocoDet R;
    R.nBytPerCC = 3;
    m_BWcoco(&R, X.Y.D.szLev[0]);
    r_BWcoco(f, &R);
    fclose(f);
    EXPECT_EQ(R.nCC, 3);
    EXPECT_EQ(R.Anf[3], U.CoCo[0][0].nON);
    d_BWcoco(R);

    // A record out of its room is refused before the file is opened.
    const std::vector<uint8_t> keep = kt::ReadBytes(p);
    // nON is pushed one past the record's capacity; keep holds the file as written before, and the
    // comparison after the stop shows the file was left intact.
    EXPECT_STOP(
        {
            X.F.univ.CoCo[2][1].nON = X.F.univ.CoCo[2][1].nAll + 1;
            s_FunvReg(X.F.univ, p.c_str());
        },
        1, "s_FunvReg: component record of level 2, depth 1 out of its room");
    EXPECT_EQ(kt::ReadBytes(p), keep);
    bDISPmem = was;
}

// ---------------------------------------------------------------- origin list

TEST(FleckOrigin, SelectionByMask) {
    // S holds four origins, T has room for two; u_FlkOrigXtr copies, in order, the entries whose
    // mask byte is nonzero and sets T.n to their count.
    stuFlkOrig S, T;
    m_FlkOrig(&S, 4);
    m_FlkOrig(&T, 2);
    S.n = 4;
    for (int i = 0; i < 4; ++i) {
        S.Lev[i] = (uint8_t)i;
        S.Dth[i] = (uint8_t)(i + 10);
        S.Ix[i] = 100 + i;
    }
    const uint8_t none[4] = {0, 0, 0, 0}, two[4] = {0, 1, 0, 1}, three[4] = {1, 1, 0, 1};
    T.n = 2;
    // T.n is 2 beforehand, so the all-zero mask shows the count is overwritten, not added to.
    u_FlkOrigXtr(S, none, &T);
    EXPECT_EQ(T.n, 0);
    // Mask 0 1 0 1 takes entries 1 and 3: level 1 first, then depth 3 + 10 = 13 and index 103.
    u_FlkOrigXtr(S, two, &T);
    ASSERT_EQ(T.n, 2);
    EXPECT_EQ(T.Lev[0], 1);
    EXPECT_EQ(T.Dth[1], 13);
    EXPECT_EQ(T.Ix[1], 103);
    // Three selected entries do not fit T's two places.
    EXPECT_STOP(u_FlkOrigXtr(S, three, &T), 1, "\\[u_FlkOrigXtr\\] exceeds alloc 3 > 2");
    d_FlkOrig(T);
    d_FlkOrig(S);
}
