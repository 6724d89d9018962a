// The extraction driver on a generated image: what it prints, the depth it
// stores, the scaffold as a selection of the full partition, and the image
// descriptor file of its result read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Anf/DescBinNum.h"
#include "E_DESC/Anf/DescHistSpc.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Space/DESCPYR.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "programs/DemoScene.h"
#include "testutil/TestUtil.h"

namespace {

// One extraction with everything it needs, allocated and freed in the
// documented order.
struct XtrRun {
    std::vector<uint8_t> img;
    dimArchit A;
    prmFEXT P;
    prmFDSC D;
    speicher S;
    std::unique_ptr<features> F = std::make_unique<features>();
    std::unique_ptr<wkbFeat> W = std::make_unique<wkbFeat>();
    std::unique_ptr<gxyDESC> G = std::make_unique<gxyDESC>();
    std::string out;

    XtrRun(int rows, int cols, int disp) : XtrRun(kt_scene::Scene(rows, cols, 7, 9), rows, cols, disp) {}
    XtrRun(std::vector<uint8_t> rgb, int rows, int cols, int disp) {
        img = std::move(rgb);
        A.nLev = 3;
        A.szI[0] = rows;
        A.szI[1] = cols;
        A.typ = IMGSPCISPYR;
        int keepDisp = bDISP, keepMem = bDISPmem;
        bDISPmem = 0;
        i_FEATxtr(&A);
        m_SPCH(&S, A.Spc);
        m_FEATxtr(F.get(), &S, A.Spc, P.Flkm);
        m_FeatWkb(W.get(), A.Spc, &S);
        m_DESCgxy(G.get(), A.Spc, P.Flkm.depth);
        F->ISP.RGB[0] = img.data();
        bDISP = disp;
        out = kt::CaptureStdout([&] { DESCxtr(F.get(), W.get(), G.get(), A, P, D); });
        bDISP = keepDisp;
        bDISPmem = keepMem;
    }
    ~XtrRun() {
        int keepMem = bDISPmem;
        bDISPmem = 0;
        F->ISP.RGB[0] = nullptr;
        d_DESCgxy(*G);
        d_FeatWkb(*W);
        d_FEATxtr(*F);
        d_SPCH(S);
        bDISPmem = keepMem;
    }
};

bool Has(const std::string& s, const std::string& part, size_t* at) {
    size_t k = s.find(part, *at);
    if (k == std::string::npos) return false;
    *at = k;
    return true;
}

TEST(DescXtr, BannersOnlyWhenAsked) {
    XtrRun quiet(96, 128, 0);
    for (const char* b : {"DESCxtr", "Walk & Smoothness", "Gerust"})
        EXPECT_EQ(quiet.out.find(b), std::string::npos) << b;

    XtrRun loud(96, 128, 1);
    size_t at = 0;
    EXPECT_TRUE(Has(loud.out, "  DESCxtr  ", &at));
    EXPECT_TRUE(Has(loud.out, "   Walk & Smoothness   ", &at));
    EXPECT_TRUE(Has(loud.out, "   Gerust   ", &at));
    // The same image gives the same descriptors whatever is printed.
    EXPECT_EQ(loud.G->ABS.SHP.ntShp, quiet.G->ABS.SHP.ntShp);
    EXPECT_EQ(loud.G->ABS.GST.ntArc, quiet.G->ABS.GST.ntArc);
}

TEST(DescXtr, FillsEveryTypeAndTheDepth) {
    XtrRun r(96, 128, 0);
    const gxyDESC& G = *r.G;
    EXPECT_EQ(G.ABS.depth, 3);
    EXPECT_GT(r.F->BON.ntBon, 0);
    EXPECT_GT(G.FLL.RRE.ntCnt, 0);
    EXPECT_GT(G.FLL.CVP.ntArc + G.FLL.CVP.ntStr, 0);
    EXPECT_GT(G.ABS.SKL.ntCnt, 0);
    EXPECT_GT(G.ABS.RSG.ntRsg, 0);
    EXPECT_GT(G.ABS.SHP.ntShp, 0);
    EXPECT_EQ(r.G->FLL.CVP.bSmo, 1);
    EXPECT_EQ(r.F->WLK.bWalked, 1);
}

// A black rectangle on white (and white on black): on level 0 the tree splits
// it off as a fleck, and it yields a boundary, a radial signature and arcs or
// straights along its sides.
TEST(DescXtr, RectangleOnContrastingGroundIsARegion) {
    const int n = 256;
    for (const uint8_t ink : {0, 255}) {
        SCOPED_TRACE(ink);
        std::vector<uint8_t> img(3 * n * n, (uint8_t)(255 - ink));
        for (int r = 80; r < 176; r++)
            for (int c = 64; c < 192; c++) kt_scene::Put(img, n, r, c, {ink, ink, ink});
        XtrRun x(img, n, n, 0);
        // Background and rectangle: two flecks at depth 1, the rectangle's
        // interior rows 81..174 x columns 65..190.
        const flkUNIV& U = x.F->FLK.univ;
        ASSERT_EQ(U.NReg[0][0], 2);
        const rccBbox& B = U.Bbox[0][0];
        int rect = -1;
        for (int k = 0; k < 2; k++)
            if (B.Top[k] == 81 && B.Bot[k] == 174 && B.Lef[k] == 65 && B.Rit[k] == 190) rect = k;
        EXPECT_GE(rect, 0);
        EXPECT_GT(x.F->BON.Nbon[0], 0);
        EXPECT_GT(x.G->ABS.RSG.Nrsg[0], 0);
        EXPECT_GT(x.G->FLL.CVP.AStr[0].ntStr + x.G->FLL.CVP.AArc[0].ntArc, 0);
    }
}

// A hatch (lines 2 pixels wide, 8 apart) yields bundles of its parallel
// contours, dark blocks beside it four-cornered figures: a driver that
// skipped either step fails here.
TEST(DescXtr, HatchYieldsBundlesAndBlocksFigures) {
    const int rows = 96, cols = 128;
    XtrRun r(kt_scene::HatchAndBlocks(rows, cols), rows, cols, 0);
    const spcDESCAbs& X = r.G->ABS;
    int nBnd = 0, nTtg = 0;
    for (int l = 0; l < r.A.nLev; l++) {
        nBnd += X.BNDG.AAtt[l].nBnd;
        nTtg += X.TTRG.ATtg[l].nTtg;
    }
    EXPECT_GT(nBnd, 0);
    EXPECT_EQ(nBnd, X.BNDG.ntBnd);
    EXPECT_GT(nTtg, 0);
    EXPECT_EQ(nTtg, X.TTRG.ntTtg);
}

// Every scaffold straight and arc is one of the full partition of its level,
// found by its length and position.
TEST(DescXtr, ScaffoldIsASelectionOfTheFullPartition) {
    XtrRun r(96, 128, 0);
    const spcCVP& fll = r.G->FLL.CVP;
    const spcCVP& gst = r.G->ABS.GST;
    int nGst = 0;
    for (int l = 0; l < r.A.nLev; l++) {
        const attStr& S = gst.AStr[l];
        const attStr& T = fll.AStr[l];
        ASSERT_LE(S.ntStr, T.ntStr) << l;
        for (int i = 0; i < S.ntStr; i++) {
            bool found = false;
            for (int j = 0; j < T.ntStr && !found; j++)
                found = S.Len[i] == T.Len[j] && S.Pos.V[i] == T.Pos.V[j] && S.Pos.H[i] == T.Pos.H[j];
            EXPECT_TRUE(found) << "level " << l << " straight " << i;
        }
        const attArc& B = gst.AArc[l];
        const attArc& C = fll.AArc[l];
        ASSERT_LE(B.ntArc, C.ntArc) << l;
        for (int i = 0; i < B.ntArc; i++) {
            bool found = false;
            for (int j = 0; j < C.ntArc && !found; j++)
                found = B.Len[i] == C.Len[j] && B.Pos.V[i] == C.Pos.V[j] && B.Pos.H[i] == C.Pos.H[j];
            EXPECT_TRUE(found) << "level " << l << " arc " << i;
        }
        nGst += S.ntStr + B.ntArc;
    }
    EXPECT_EQ(nGst, gst.ntStr + gst.ntArc);
    EXPECT_GT(nGst, 0);
    EXPECT_LE(nGst, fll.ntStr + fll.ntArc);
}

TEST(DescXtr, DescriptorFileReadsBack) {
    XtrRun r(96, 128, 0);
    const spcDESCAbs& X = r.G->ABS;
    std::string path = kt::TempPath("xtr.dsc");
    imgZug Z;
    u_ImgZug("scene7.png", 0, -1, -1, &Z);
    si_Desc(r.A, X, Z, path.c_str());

    std::vector<uint8_t> b = kt::ReadBytes(path);
    ASSERT_GT(b.size(), 20u);
    EXPECT_EQ(kt::I32At(b, 0), 3);    // levels
    EXPECT_EQ(kt::I32At(b, 4), 96);   // rows
    EXPECT_EQ(kt::I32At(b, 8), 128);  // columns

    dimArchit A2;
    auto Y = std::make_unique<spcDESCAbs>();
    int keepMem = bDISPmem;
    bDISPmem = 0;
    m_DESCabs(Y.get(), r.A.Spc, 3);
    imgZug Z2;
    li_Desc(&A2, Y.get(), &Z2, path.c_str());
    EXPECT_EQ(std::string(Z2.name), "scene7.png");
    fhedDesc H;
    li_DescHead(&H, path.c_str());
    EXPECT_EQ(H.depth, 3);  // the loader leaves the space's depth; the head carries it
    EXPECT_EQ(A2.nLev, 3);
    for (int l = 0; l < 3; l++) {
        SCOPED_TRACE("level " + std::to_string(l));
        EXPECT_EQ(Y->SKL.ACnt[l].nCnt, X.SKL.ACnt[l].nCnt);
        EXPECT_EQ(Y->RSG.ARsg[l].nRsg, X.RSG.ARsg[l].nRsg);
        EXPECT_EQ(Y->GST.AArc[l].ntArc, X.GST.AArc[l].ntArc);
        EXPECT_EQ(Y->GST.AStr[l].ntStr, X.GST.AStr[l].ntStr);
        EXPECT_EQ(Y->SHP.AShp[l].nShp, X.SHP.AShp[l].nShp);
        EXPECT_EQ(Y->BNDG.AAtt[l].nBnd, X.BNDG.AAtt[l].nBnd);
        EXPECT_EQ(Y->TTRG.ATtg[l].nTtg, X.TTRG.ATtg[l].nTtg);
    }
    EXPECT_EQ(Y->ntDsc, X.SKL.ntCnt + X.RSG.ntRsg + X.GST.ntArc + X.GST.ntStr + X.SHP.ntShp +
                            X.BNDG.ntBnd + X.TTRG.ntTtg);
    d_DESCabs(*Y);
    bDISPmem = keepMem;
}

// Binning and histograms of an extracted space: the loft histogram is the sum
// of its levels, and the arc count entered is that of the full partition,
// which the scaffold only selects from.
TEST(DescXtr, HistogramsOfTheExtractedSpace) {
    XtrRun r(96, 128, 0);
    int keepMem = bDISPmem;
    bDISPmem = 0;
    bnumDESC N;
    i_DESCBin(&N);
    spcDESCBin B;
    m_DESCbin(&B, r.A.Spc);
    wkbDescHist W;
    m_DhstWkb(&W, dimGrid(), 40000);
    hvllDESC H;
    m_DHSTvll(&H, r.A.nLev, N);

    DESCbin(*r.G, &B, r.A.Spc, N.Dtyp);
    DESChst(*r.G, B, &W, &H, N);

    ASSERT_EQ(H.Loft.nBin, 37);
    int all = 0;
    for (int k = 0; k < 37; k++) {
        int sum = 0;
        for (int l = 0; l < r.A.nLev; l++) sum += H.LoftPyr.Bin[l][k];
        EXPECT_EQ(H.Loft.Bin[k], sum) << "code " << k;
        all += H.Loft.Bin[k];
    }
    EXPECT_EQ(all, r.G->ABS.RSG.ntRsg) << "one loft code per signature";
    EXPECT_EQ(H.ktTyp.V[6], r.G->FLL.CVP.ntArc);
    EXPECT_EQ(H.ktTyp.V[7], r.G->FLL.CVP.ntStr);
    EXPECT_GE(H.ktTyp.V[6], r.G->ABS.GST.ntArc);
    EXPECT_EQ(H.ktTyp.V[5], r.G->ABS.RSG.ntRsg);
    EXPECT_EQ(H.ktTyp.V[10], r.G->ABS.SHP.ntShp);

    d_DHSTvll(H);
    d_DhstWkb(W);
    d_DESCbin(B);
    bDISPmem = keepMem;
}

}  // namespace
