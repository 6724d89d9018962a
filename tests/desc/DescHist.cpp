// Binning and histogram drivers over a synthetic extracted space (no
// extraction driver exists yet), the histogram file and the bin file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/UtilIO/DescHistIO.h"
#include "desc/DescHistFixture.h"

using namespace kt_desc;

namespace {

// Zeroes bDISPmem for the object's life and restores the saved value when it goes, so allocation
// messages stay off inside the tests.
struct quiet {
    int m = bDISPmem;
    quiet() { bDISPmem = 0; }
    ~quiet() { bDISPmem = m; }
};

// Member order matters: q is built first and destroyed last, so X's allocations and every free
// below, including X's own destructor, run with memory messages off.
struct binned {
    quiet q;
    xtrSpace X;
    spcDESCBin B;
    wkbDescHist W;
    hvllDESC H;
    binned() {
        m_DESCbin(&B, X.A.Spc);
        dimGrid g;
        m_DhstWkb(&W, g, 400);
        m_DHSTvll(&H, 3, X.N);
    }
    // Binning must come first; DESChst on a space that was never binned aborts, as the first test
    // shows.
    void Run() {
        DESCbin(X.G, &B, X.A.Spc, X.N.Dtyp);
        DESChst(X.G, B, &W, &H, X.N);
    }
    // The destructor body runs before the members are destroyed, so the histograms, buffer and
    // bins are freed before X releases the descriptor space.
    ~binned() {
        d_DHSTvll(H);
        d_DhstWkb(W);
        d_DESCbin(B);
    }
};

// b's bins are allocated but not binned; a default spcDESCBin has no levels at all, and each case
// aborts with its own message.
TEST(DescHist, HistogramsBeforeBinningAbort) {
    binned b;
    EXPECT_ABORT(DESChst(b.X.G, b.B, &b.W, &b.H, b.X.N), "DESChst: Bins were not generated");
    spcDESCBin none;
    EXPECT_ABORT(DESCbin(b.X.G, &none, b.X.A.Spc, b.X.N.Dtyp),
                 "DESCbin: bins not allocated \\(nLevAll=0\\)");
}

TEST(DescHist, BuildsLoftAndTypeCounts) {
    binned b;
    b.Run();
    EXPECT_EQ(b.B.bBin, 1);
    EXPECT_EQ(b.H.bHst, 1);
    // Each of the 37 loft bins must equal the sum of its three level rows.
    ASSERT_EQ(b.H.Loft.nBin, 37);
    for (int k = 0; k < 37; k++)
        EXPECT_EQ(b.H.Loft.Bin[k], b.H.LoftPyr.Bin[0][k] + b.H.LoftPyr.Bin[1][k] +
                                       b.H.LoftPyr.Bin[2][k]);
    // Bin 0 holds 3, the total of kRsg (2 + 1 + 0).
    EXPECT_EQ(b.H.Loft.Bin[0], 3) << "all codes 0: one per signature";
    // Entry 6 follows the arc total, 4 + 2 + 1 = 7; entry 4 equals the contour total, 3 + 2 + 1 =
    // 6.
    EXPECT_EQ(b.H.ktTyp.V[6], b.X.G.FLL.CVP.ntArc);
    EXPECT_EQ(b.H.ktTyp.V[6], 7);
    EXPECT_EQ(b.H.ktTyp.V[4], 6);
    EXPECT_EQ(b.H.ktTyp.V[0], 0);
    EXPECT_EQ(b.H.ktTyp.V[3], -1);
    EXPECT_EQ(b.H.ktTyp.V[8], -1);
    EXPECT_EQ(b.H.ktTyp.V[9], -1);
    EXPECT_EQ(b.H.ktTyp.V[10], 4);
    int sum = 0;
    // The contour length histogram sums to 6, the contour total of kCnt.
    for (int i = 0; i < b.X.N.Dtyp.CntUni.len; i++) sum += b.H.CNT[DCS_Skl].Huni.Len[i];
    EXPECT_EQ(sum, 6) << "every skeleton contour counted once in length";
    // Each row lists that level's contour, signature, arc and straight counts: level 0 is 3 2 4 3
    // from kCnt, kRsg, kArc, kStr.
    EXPECT_EQ(kt::CaptureStdout([&] { DispNcrasBin(b.B, 3, "x"); }),
              "xNcras:\nlev 0:     3    2    4    3\nlev 1:     2    1    2    1\n"
              "lev 2:     1    0    1    0\n");
}

// A 300 by 300 grid is accepted; one more row is refused with both dimensions in the message.
TEST(DescHist, WorkBufferGridLimit) {
    wkbDescHist W;
    dimGrid g;
    g.nV = 300, g.nH = 300;
    m_DhstWkb(&W, g, 4);
    EXPECT_EQ(W.bAll, 1);
    d_DhstWkb(W);
    g.nV = 301;
    EXPECT_STOP(m_DhstWkb(&W, g, 4), 1, "m_DhstWkb: dimensions unreasonable: 301 300");
}

// The head carries the total at 0, the image size at 4 and 8, and -1 at 12; byte 17 holds 20, the
// type li_DescHead refuses as a histogram; the file ends with 8888888.
TEST(HistFile, RoundTripWithHead) {
    binned b;
    b.Run();
    std::string path = kt::TempPath("img.hst");
    si_DescHist(b.X.A.Spc, b.X.N, b.H, path.c_str());
    std::vector<uint8_t> f = kt::ReadBytes(path);
    EXPECT_EQ(kt::I32At(f, 0), b.X.N.tot);
    EXPECT_EQ(kt::I32At(f, 4), 96);
    EXPECT_EQ(kt::I32At(f, 8), 128);
    EXPECT_EQ(kt::I32At(f, 12), -1);
    EXPECT_EQ(f[16], 3);
    EXPECT_EQ(f[17], 20);
    EXPECT_EQ(f[18], 3);
    EXPECT_EQ(f[19], 3);
    EXPECT_EQ(kt::I32At(f, f.size() - 4), 8888888);

    hvllDESC R;
    m_DHSTvll(&R, 3, b.X.N);
    bnumDESC N;
    // The spatial division is set to 1 beforehand, so reading 3 afterwards shows the loader takes
    // it from the file.
    N.Spa.spatV = N.Spa.spatH = 1;
    li_DescHist(&N, &R, path.c_str());
    EXPECT_EQ(N.tot, b.X.N.tot);
    EXPECT_EQ(N.Spa.spatV, 3);
    for (int k = 0; k < 37; k++) EXPECT_EQ(R.Loft.Bin[k], b.H.Loft.Bin[k]);
    for (int i = 0; i < b.H.ARC.S1.nBin; i++) EXPECT_EQ(R.ARC.S1.Hist[i], b.H.ARC.S1.Hist[i]);
    for (int i = 0; i < 10; i++) EXPECT_EQ(R.CNT[DCS_Skl].Huni.Len[i], b.H.CNT[DCS_Skl].Huni.Len[i]);
    for (int i = 0; i < b.H.BNDG.Hspa.nBin; i++)
        EXPECT_EQ(R.BNDG.Hspa.Hist[i], b.H.BNDG.Hspa.Hist[i]);

    // A cut file stops at the short read; a changed final marker by its message.
    std::vector<uint8_t> cut(f.begin(), f.end() - 10);
    // Ten bytes short: the read stops, whatever its message.
    std::string p2 = kt::TempPath("cut.hst");
    kt::WriteBytes(p2, cut);
    EXPECT_STOP(li_DescHist(&N, &R, p2.c_str()), 1, "");
    std::vector<uint8_t> bad = f;
    // Only the final marker is changed, so the stop comes from the marker check and not from a
    // short read.
    kt::SetI32At(bad, bad.size() - 4, 7);
    kt::WriteBytes(p2, bad);
    EXPECT_STOP(li_DescHist(&N, &R, p2.c_str()), 1,
                "li_DescHist: final idf incorrect. Spatial hist incorrect perhaps.");
    hvllDESC none;
    // An unallocated histogram space is refused before anything is written.
    EXPECT_STOP(si_DescHist(b.X.A.Spc, b.X.N, none, p2.c_str()), 1, "not allocated");
    EXPECT_STOP(li_DescHist(&N, &R, kt::TempPath("nope.hst").c_str()), 1,
                "li_DescHist: file not openable");
    d_DHSTvll(R);
}

// The bin file head holds 3 levels at 0, type 55 at byte 16 and the final mark 888.
TEST(BinFile, RoundTripWithHead) {
    binned b;
    b.Run();
    std::string path = kt::TempPath("img.dsb");
    si_DescBin(b.X.A, b.B, Zug(), path.c_str());
    std::vector<uint8_t> f = kt::ReadBytes(path);
    EXPECT_EQ(kt::I32At(f, 0), 3);
    EXPECT_EQ(f[16], 55);
    EXPECT_EQ(kt::I32At(f, f.size() - 4), 888);

    spcDESCBin R;
    m_DESCbin(&R, b.X.A.Spc);
    dimArchit A;
    imgZug Z;
    li_DescBin(&A, &R, &Z, path.c_str());
    EXPECT_EQ(A.nLev, 3);
    EXPECT_STREQ(Z.name, kImgName);
    for (int l = 0; l < 3; l++) {
        ASSERT_EQ(R.ARC.U[l].n, b.B.ARC.U[l].n);
        for (int i = 0; i < R.ARC.U[l].n; i++) EXPECT_EQ(R.ARC.U[l].Krv[i], b.B.ARC.U[l].Krv[i]);
        ASSERT_EQ(R.CNT[DCS_Skl].U[l].n, b.B.CNT[DCS_Skl].U[l].n);
        for (int i = 0; i < R.CNT[DCS_Skl].U[l].n; i++)
            EXPECT_EQ(R.CNT[DCS_Skl].U[l].Ori[i], b.B.CNT[DCS_Skl].U[l].Ori[i]);
        EXPECT_EQ(R.RSG.U[l].n, b.B.RSG.U[l].n);
        EXPECT_EQ(R.STR.U[l].n, b.B.STR.U[l].n);
    }
    std::string p2 = kt::TempPath("bad.dsb");
    std::vector<uint8_t> bad = f;
    kt::SetI32At(bad, bad.size() - 4, 889);
    kt::WriteBytes(p2, bad);
    EXPECT_STOP(li_DescBin(&A, &R, &Z, p2.c_str()), 1,
                "li_DescBin: idf incorrect. Not matching with si_DescBin\\?");
    bad = f;
    // Byte 16 set to 10, the image descriptor type, is refused as not a bin file.
    bad[16] = 10;
    kt::WriteBytes(p2, bad);
    EXPECT_STOP(li_DescBin(&A, &R, &Z, p2.c_str()), 1, "not a bin file");
    spcDESCBin two;
    dimArchit A2 = b.X.A;
    // Bins allocated for two levels cannot take a file of three.
    A2.Spc.nLev = 2;
    m_DESCbin(&two, A2.Spc);
    EXPECT_STOP(li_DescBin(&A, &two, &Z, path.c_str()), 1, "holds 3 levels, 2 allocated");
    spcDESCBin none;
    EXPECT_ABORT(li_DescBin(&A, &none, &Z, path.c_str()), "liDescBin: bins not allocated");
    EXPECT_STOP(si_DescBin(b.X.A, none, Zug(), p2.c_str()), 1, "not allocated");
    // A radial-signature section of 0 or 10 levels would not read back: it is
    // refused before the file is opened, and an earlier file stays as it was.
    for (int nLev : {0, 10}) {
        SCOPED_TRACE(nLev);
        // Only RSG.nLev differs from b.B, so the refusal comes from the level check alone.
        spcDESCBin odd = b.B;
        odd.RSG.nLev = nLev;
        EXPECT_STOP(si_DescBin(b.X.A, odd, Zug(), path.c_str()), 1,
                    "w_RSGbinSpc: nLev " + std::to_string(nLev) + " not in 1\\.\\.9");
        // The file from the earlier write must be byte for byte unchanged.
        EXPECT_EQ(kt::ReadBytes(path), f);
        // The template minus its last six characters is the prefix the ls glob below matches.
        const std::string tmps = u_TmpTemplate(path).substr(0, u_TmpTemplate(path).size() - 6);
        // system returns 0 only when grep finds a line, so no match means no temporary file
        // remains.
        EXPECT_EQ(system(("ls '" + tmps + "'* 2>/dev/null | grep -q .").c_str()) == 0, false)
            << "a temporary file was left";
    }
    d_DESCbin(two);
    d_DESCbin(R);
}

}  // namespace
