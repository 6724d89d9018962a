// Focus histograms (per-type counting, the focus driver, the focus histogram
// file and array file) and the histogram matchers, over the synthetic
// extracted space (no extraction driver exists yet).
#include <gtest/gtest.h>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Mtch/DescHistMtch.h"
#include "E_DESC/UtilIO/DescHistIO.h"
#include "F_SEARCH/Proc/FocHist.h"
#include "desc/DescHistFixture.h"

using namespace kt_desc;

namespace {

// Saves bDISPmem, silences it for the life of the object and puts the saved value back on
// destruction. Because focRun declares it first, it is built before every other member and
// destroyed after them, so all allocations and frees below run silenced.
struct quiet {
    int m = bDISPmem;
    quiet() { bDISPmem = 0; }
    ~quiet() { bDISPmem = m; }
};

// Builds the bins and the image histograms of the synthetic space X, then the focus index and flat
// focus histogram, with the widest box as focus L. Tests then run FOCHST1abs on r.S, r.B and
// r.X.N.
struct focRun {
    quiet q;
    xtrSpace X;
    spcDESCBin B;
    wkbDescHist W;
    hvllDESC H;
    focIxd I;
    hfltDESC F;
    focLoc L;
    spcDESCAbs S;  // the space the bins belong to: GST = the full partition
    focRun() {
        m_DESCbin(&B, X.A.Spc);
        dimGrid g;
        m_DhstWkb(&W, g, 400);
        m_DHSTvll(&H, 3, X.N);
        DESCbin(X.G, &B, X.A.Spc, X.N.Dtyp);
        DESChst(X.G, B, &W, &H, X.N);
        m_FOCixd(&I, X.A.Spc);
        m_DHSTflt(&F);
        i_FocWidest(X.A.szI, &L);
        // Set after i_FocWidest so that the focus runs over three levels, the same depth m_DHSTvll
        // is given above.
        L.nLevFoc = 3;
        // S is a plain copy of X.G's space and is never passed to a d_ call in the destructor.
        S = X.G.ABS;
        S.GST = X.G.FLL.CVP;
    }
    // Frees in the reverse order of the m_ calls in the constructor.
    ~focRun() {
        d_DHSTflt(F);
        d_FOCixd(I, X.A.Spc);
        d_DHSTvll(H);
        d_DhstWkb(W);
        d_DESCbin(B);
    }
};

// Starts from i0_MtrDHST, then gives every one of the MDH_N types the same dimension. The tests
// read rule 1 as the product of the per-type differences, and rule 2 is refused. A metric that
// skips i0_MtrDHST aborts in MHSTimg.
mtrDHST Metric(int dim, int rule, int dist) {
    mtrDHST M;
    i0_MtrDHST(&M);
    for (int k = 0; k < MDH_N; k++) M.dim[k] = (uint8_t)dim;
    M.ensRule = (uint8_t)rule;
    M.typDist = (uint8_t)dist;
    return M;
}

// The counts add up as 6 + 3 + 7 + 4 = 20 = ntDsc, so no shape item is counted in the focus
// histogram.
TEST(FocHist, WidestBoxCountsEveryDescriptor) {
    focRun r;
    FOCHST1abs(r.L, r.S, r.B, r.X.N, &r.I, &r.F);
    EXPECT_EQ(r.F.CNT[DCS_Skl].nDsc, 6);
    EXPECT_EQ(r.F.RSG.nDsc, 3);
    EXPECT_EQ(r.F.ARC.nDsc, 7);
    EXPECT_EQ(r.F.STR.nDsc, 4);
    EXPECT_EQ(r.F.ntDsc, 20);
    // The widest box holds everything: the flat focus histogram equals the image's.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(r.F.CNT[DCS_Skl].Huni.Len[i], r.H.CNT[DCS_Skl].Huni.Len[i]);

    // A level whose bin count differs from its source stops.
    focRun q;
    // Level 1 now claims one arc while its bins still hold two, and FOCArcHst stops on the
    // mismatch instead of counting.
    q.S.GST.AArc[1].ntArc = 1;
    EXPECT_STOP(FOCHST1abs(q.L, q.S, q.B, q.X.N, &q.I, &q.F), 1,
                "FOCArcHst: level 1 holds 1 items, its bins 2");
    EXPECT_ABORT(FOCHST1rre(q.L, q.X.G.FLL.RRE, q.B, q.X.N, &q.I, &q.F),
                 "FOCHST1rre: hist not allocated");
}

TEST(FocHist, FilesRoundTrip) {
    focRun r;
    FOCHST1abs(r.L, r.S, r.B, r.X.N, &r.I, &r.F);
    std::string path = kt::TempPath("box.hsf1");
    s_FocHist(r.X.N, r.F, r.L, path.c_str());
    std::vector<uint8_t> f = kt::ReadBytes(path);
    // Reading back gives L.h = 96, the same value stored at byte 29, and the last four bytes are
    // the trailer identifier that l_FocHist checks.
    EXPECT_EQ(kt::I32At(f, 0), 3);
    EXPECT_EQ(f[12], 11);
    EXPECT_EQ(kt::I32At(f, 29), 96);
    EXPECT_EQ(kt::I32At(f, f.size() - 4), 966);
    hfltDESC R;
    m_DHSTflt(&R);
    bnumDESC N;
    focLoc L;
    l_FocHist(&N, &R, &L, path.c_str());
    EXPECT_EQ(L.h, 96);
    for (int i = 0; i < 10; i++) EXPECT_EQ(R.ARC.Huni.Krv[i], r.F.ARC.Huni.Krv[i]);
    for (int i = 0; i < r.X.N.Dtyp.CntBiv.nLO; i++)
        EXPECT_EQ(R.CNT[DCS_Skl].Hbiv.LO[i], r.F.CNT[DCS_Skl].Hbiv.LO[i]);
    std::vector<uint8_t> bad = f;
    kt::SetI32At(bad, bad.size() - 4, 967);
    std::string p2 = kt::TempPath("bad.hsf1");
    kt::WriteBytes(p2, bad);
    EXPECT_STOP(l_FocHist(&N, &R, &L, p2.c_str()), 1, "trailer idf is 967, should be 966");
    // A file cut to 100 bytes must stop with status 1, whatever message it prints.
    kt::WriteBytes(p2, std::vector<uint8_t>(f.begin(), f.begin() + 100));
    EXPECT_STOP(l_FocHist(&N, &R, &L, p2.c_str()), 1, "");

    // Array file of three entries: count, entry length, three flat sets.
    std::string arr = kt::TempPath("boxes.hsfL");
    // Each array entry holds only the flat sets: the single file minus its 37-byte head and 4-byte
    // trailer. After the array file's 8-byte head (count, entry length), three entries give 8 + 3
    // * one bytes.
    const size_t one = f.size() - 37 - 4;
    for (int i = 0; i < 3; i++) {
        dimFocHist D;
        D.nFoc = 3, D.iFoc = i;
        // Entries are written in order 0, 1, 2 into the same file, each at its iFoc slot of nFoc.
        s_FocHistArr(r.X.N, r.F, r.L, D, arr.c_str());
    }
    std::vector<uint8_t> a = kt::ReadBytes(arr);
    EXPECT_EQ(kt::I32At(a, 0), 3);
    const bnumDflt& T = r.X.N.Flt;
    // The stored entry length is the sum of the eight flat bin counts, unary and bivariate, of the
    // four types.
    EXPECT_EQ(kt::I32At(a, 4), T.uni.cnt + T.uni.rsg + T.uni.arc + T.uni.str + T.biv.cnt +
                                   T.biv.rsg + T.biv.arc + T.biv.str);
    EXPECT_EQ(a.size(), 8 + 3 * one);
    dimFocHist D;
    D.nFoc = 3, D.iFoc = 3;
    // An index past nFoc - 1 stops before writing, so the file keeps its size.
    EXPECT_STOP(s_FocHistArr(r.X.N, r.F, r.L, D, arr.c_str()), 1, "entry 3 outside 0..2");
    EXPECT_EQ(kt::ReadBytes(arr).size(), a.size());
    d_DHSTflt(R);
}

TEST(HistMtch, CombinationRulesAndDimensions) {
    focRun r;
    mesMtch1 R;
    for (int rule : {0, 1}) {
        MHSTimg(r.H, r.H, r.X.N, Metric(4, rule, 1), &R);
        EXPECT_FLOAT_EQ(R.dis, 0) << rule;
    }
    hvllDESC E;  // nothing allocated: no histogram is touched with all dimensions 0
    // With every dimension 0 no type is combined. The empty result is 0 under rule 0 and 1 under
    // rule 1.
    MHSTimg(r.H, E, r.X.N, Metric(0, 0, 1), &R);
    EXPECT_FLOAT_EQ(R.dis, 0);
    MHSTimg(r.H, E, r.X.N, Metric(0, 1, 1), &R);
    EXPECT_FLOAT_EQ(R.dis, 1.0f);

    // The orientation case in the ridge set alone: 2 with contour dimension 1.
    focRun s;
    // One orientation bin of the ridge set differs by 1, and the whole distance is 2. Halving that
    // bin's weight through Wdty.V[3] halves the result to 1.
    s.H.CNT[DCS_Rdg].Huni.Ori[3] += 1;
    s.H.CNT[DCS_Skl].Huni.Len[0] += 9;  // the skeleton set takes no part
    mtrDHST M = Metric(0, 0, 1);
    M.dim[MDH_Cnt] = 1;
    MHSTimg(r.H, s.H, r.X.N, M, &R);
    EXPECT_FLOAT_EQ(R.dis, 2);
    M.Wdty.V[3] = 0.5f;
    MHSTimg(r.H, s.H, r.X.N, M, &R);
    EXPECT_FLOAT_EQ(R.dis, 1);
    // Under the product a type with difference 0 makes the whole 0.
    mtrDHST P = Metric(1, 1, 1);
    MHSTimg(r.H, s.H, r.X.N, P, &R);
    EXPECT_FLOAT_EQ(R.dis, 0);
    mtrDHST bad = Metric(1, 2, 1);
    EXPECT_STOP(MHSTimg(r.H, s.H, r.X.N, bad, &R), 1, "MHSTimg: ensRule=2 not imp. yet");
    mtrDHST off;
    // Default-built, without i0_MtrDHST, so MHSTimg aborts instead of reading uninitialised
    // fields.
    EXPECT_ABORT(MHSTimg(r.H, s.H, r.X.N, off, &R), "MHSTimg: bInit is OFF");
}

TEST(HistMtch, FocusSetsAndLists) {
    focRun r;
    FOCHST1abs(r.L, r.S, r.B, r.X.N, &r.I, &r.F);
    focRun s;
    FOCHST1abs(s.L, s.S, s.B, s.X.N, &s.I, &s.F);
    // The two changes, 2 arc lengths and 1 bivariate signature bin, make distance 3 under rule 0.
    // Dimensions 2 and 4 give the same value. Shapes are switched off because focus sets carry no
    // shape histograms, as the stop below shows.
    s.F.ARC.Huni.Len[2] += 2;
    s.F.RSG.Hbiv.RO[0] += 1;
    mtrDHST M2 = Metric(2, 0, 1), M4 = Metric(4, 0, 1);
    M2.dim[MDH_Shp] = M4.dim[MDH_Shp] = 0;
    mesMtch1 a, b;
    MHSTfoc(r.F, s.F, r.X.N, M2, &a);
    MHSTfoc(r.F, s.F, r.X.N, M4, &b);
    EXPECT_FLOAT_EQ(a.dis, 3);
    EXPECT_FLOAT_EQ(b.dis, a.dis);
    EXPECT_STOP(MHSTfoc(r.F, s.F, r.X.N, Metric(1, 0, 1), &a), 1,
                "shape dimension 1, but no shape histograms allocated");

    // Three histogram files against the query equal the pairwise results.
    std::vector<std::string> keep = AFILENAMES;
    focRun t;
    t.H.STR.S1.Hist[0] += 4;
    const hvllDESC* sets[3] = {&r.H, &s.H, &t.H};
    // AFILENAMES is the global file list the list matchers read. It is saved in keep and restored
    // at the end so other tests see it unchanged.
    AFILENAMES.clear();
    for (int i = 0; i < 3; i++) {
        AFILENAMES.push_back(kt::TempPath("l" + std::to_string(i) + ".hst"));
        si_DescHist(r.X.A.Spc, r.X.N, *sets[i], AFILENAMES.back().c_str());
    }
    mtrDHST M = Metric(4, 0, 2);
    // The changed s.H is written over file 1, so file 1 and sets[1] both hold the changed data for
    // the pairwise check. The -5 starts show that every slot was written.
    s.H.CNT[DCS_Edg].Huni.Len[1] += 3;
    si_DescHist(r.X.A.Spc, r.X.N, s.H, AFILENAMES[1].c_str());
    float dis[3] = {-5, -5, -5};
    MHSTIMGlst(3, 3, r.X.N, r.H, M, dis);
    for (int i = 0; i < 3; i++) {
        mesMtch1 p;
        MHSTimg(r.H, *sets[i], r.X.N, M, &p);
        EXPECT_FLOAT_EQ(dis[i], p.dis) << i;
    }
    EXPECT_FLOAT_EQ(dis[0], 0);
    EXPECT_GT(dis[1], 0);
    // File 2 differs from the query only by 4 in one straight bin, and distance type 2 gives
    // exactly 4.
    EXPECT_FLOAT_EQ(dis[2], 4);

    // Focus files: the list matcher refuses shapes and matches pairwise.
    AFILENAMES.clear();
    AFILENAMES.push_back(kt::TempPath("f0.hsf1"));
    s_FocHist(r.X.N, s.F, r.L, AFILENAMES[0].c_str());
    float fd[1] = {-5};
    // The single file holds s.F, so the list result equals the pairwise 3 above. It comes out the
    // same with first argument 1 or 0.
    MHSTFOClst(1, r.F, M2, fd);
    EXPECT_FLOAT_EQ(fd[0], 3);
    EXPECT_STOP(MHSTFOClst(1, r.F, Metric(1, 0, 1), fd), 1, "focus histogram files hold no shapes");
    MHSTFOClst(0, r.F, M2, fd);
    EXPECT_FLOAT_EQ(fd[0], 3);
    AFILENAMES = keep;
}

}  // namespace
