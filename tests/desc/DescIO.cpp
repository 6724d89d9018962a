// Image descriptor file: a synthetic space with items of every type on three
// levels written and read back (both loaders), the file's sections and marks
// at their offsets, the head readers, and the refusals of damaged input.
#include "E_DESC/UtilIO/DescIO.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Util/DescUtil.h"
#include "desc/DescFixture.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using namespace kt_desc;

// Turns file bytes into a string, so text output can be compared whole.
std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Section sizes from the record sizes of the section writers.
size_t LevSec(const int* k, size_t fixed, size_t perItem) {
    // One level-count int and three level heads, then per level a fixed part plus a record per
    // item: contours give 16 + (11 + 108) + (11 + 72) + (11 + 36) = 265 bytes.
    size_t s = 4 + 4 * 3;
    for (int l = 0; l < 3; l++) s += fixed + perItem * k[l];
    return s;
}

// Quiet comes first, so the allocation and the free in the destructor both run quietly.
struct Fixture {
    Quiet q;
    dimArchit A = Arch3();
    spcDESCAbs S;
    Fixture() {
        m_DESCabs(&S, A.Spc, 3);
        FillSpace(&S);
    }
    ~Fixture() { d_DESCabs(S); }
};

// The fixture is freed on return; only the written file stays.
std::string Written(const char* name) {
    Fixture F;
    std::string p = kt::TempPath(name);
    si_Desc(F.A, F.S, Zug(), p.c_str());
    return p;
}

// Writes only the head, enough for li_DescHead and u_DescFileHeadMax; any value can be put in to
// test the head checks.
void WriteHead(const std::string& p, int nLev, int szV, int szH, int typ, int depth, int spc) {
    fhedDesc H;
    H.nLev = nLev;
    H.szV = szV;
    H.szH = szH;
    H.typ = (uint8_t)typ;
    H.depth = (uint8_t)depth;
    H.spcTyp = (uint8_t)spc;
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_DescFileHead(f, H);
    fclose_chk(f, "test");
}

// The space is allocated for nLevAlloc levels at depth 3, so li_Desc compares the file's levels
// with that space's levels.
void LoadInto(const std::string& p, int nLevAlloc) {
    Quiet q;
    dimArchit A;
    int sz[2] = {96, 128};
    i_Archit(&A, 1, sz, nLevAlloc);
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, 3);
    dimArchit B;
    imgZug Z;
    li_Desc(&B, &S, &Z, p.c_str());
    d_DESCabs(S);
}

// lim_Desc allocates S itself from the file's counts.
void LoadAlloc(const std::string& p) {
    Quiet q;
    spcDESCAbs S;
    dimArchit A;
    imgZug Z;
    lim_Desc(&A, &S, &Z, p.c_str());
}

}  // namespace

TEST(DescSpc, AllocateOneAndThreeLevels) {
    Quiet q;
    for (int nLev : {1, 3}) {
        SCOPED_TRACE(nLev);
        dimArchit A;
        int sz[2] = {96, 128};
        i_Archit(&A, 1, sz, nLev);
        spcDESCAbs S;
        m_DESCabs(&S, A.Spc, 2);
        EXPECT_EQ(S.nLev, nLev);
        EXPECT_EQ(S.depth, 0);
        EXPECT_EQ(S.ntDsc, 0);
        for (uint8_t n : {S.SKL.nAllLev, S.RSG.nAllLev, S.GST.nAllLev, S.SHP.nAllLev,
                          S.BNDG.nAllLev, S.TTRG.nAllLev})
            EXPECT_EQ(n, nLev);
        EXPECT_EQ(S.SKL.ACnt[0].nAll, 2458);       // 0.2 x 12288
        EXPECT_EQ(S.RSG.ARsg[0].nAll, 2 * 3072);   // depth x pixels / 4
        EXPECT_EQ(S.GST.AArc[0].nAll, 1024);       // pixels / 12
        EXPECT_EQ(S.SHP.AShp[0].nAll, 384);        // pixels / 32
        EXPECT_EQ(S.BNDG.AAtt[0].nAll, 768);       // pixels / 16
        EXPECT_EQ(S.TTRG.ATtg[0].nAll, 614);       // 0.05 x pixels
        EXPECT_EQ(S.grp.Grp.nAllGrp, 384);
        if (nLev == 3) {
            EXPECT_EQ(S.SHP.AShp[2].nAll, 24);      // at least 24
            EXPECT_EQ(S.GST.AStr[2].nAll, 200);     // at least 200
        }
        EXPECT_EQ(S.SKL.ACnt[nLev].nAll, -1);  // levels above stay unallocated
        d_DESCabs(S);
    }
    // A default-built space that was never allocated can be passed to d_DESCabs.
    d_DESCabs(spcDESCAbs());
}

TEST(DescSpcDeath, NoLevels) {
    dimImgSpc D;
    D.nLev = 0;
    spcDESCAbs S;
    // A dimension of zero levels fails the allocation assertion.
    EXPECT_ABORT(m_DESCabs(&S, D, 1), "Assertion `m_DESCabs: Dim.nLev is not larger 0' failed.");
}

TEST(DescSpc, ContourTypeSpaceAndPair) {
    Quiet q;
    dimArchit A = Arch3();
    gxyDESC G;
    m_DESCgxy(&G, A.Spc, 2);
    EXPECT_EQ(G.FLL.nLev, 3);
    EXPECT_EQ(G.ABS.nLev, 3);
    EXPECT_EQ(G.FLL.RRE.Rdg.nAllLev, 3);
    EXPECT_EQ(G.FLL.CVP.nAllLev, 3);
    d_DESCgxy(G);

    descStats D;
    m_DescStats(&D);
    EXPECT_EQ(D.NpxEdg[9], 0);
    EXPECT_EQ(D.MxCtr[9], 0);
    bDISPmem = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { d_DescStats(D); }), "d_DescStats...done\n");
    flgDscxVol V;
    i_FlgDscxVol(&V, 1, 2);
    EXPECT_EQ(V.bDscx, 1);
    EXPECT_EQ(V.bVol, 2);
}

TEST(DescSpc, CountPrintersAndTypeCounts) {
    Fixture F;
    // The totals of contours, signatures, arcs and straights: 6, 3, 7, 4.
    EXPECT_EQ(kt::CaptureStdout([&] { DispNcrasAbs(F.S, 99, "img "); }),
              "img Ncras     6    3    7    4\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispNdscLev0(F.S, "lab"); }),
              "Ncrass lev0: [   3    2    4    3    2] lab\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispVectCountSaved(F.A, F.S); }),
              "Vectors saved:\n\t cnt  rsg  arc  str  shp\n\t   3    2    4    3    2\n"
              "\t   2    1    2    1    1\n\t   1    0    1    0    1\n");
    // Each case names a type code and the total of its items over all three levels.
    struct Case {
        int typ;
        int total;
    } cases[] = {{4, 6}, {6, 3}, {14, 3}, {21, 7}, {22, 4}, {30, 4}, {31, 2}};
    for (const Case& c : cases) {
        int* N = nullptr;
        EXPECT_EQ(z_DescTypNdsc(&F.S, c.typ, 3, &N), c.total) << c.typ;
    }
    int* N = nullptr;
    // With one level only level 0 counts: 4 arcs for type 21, and N is pointed at the arc level
    // heads.
    EXPECT_EQ(z_DescTypNdsc(&F.S, 21, 1, &N), 4);
    EXPECT_EQ(N, F.S.GST.nArc);
    // Codes 2 and 5 are refused, as are more than 10 levels.
    EXPECT_STOP(z_DescTypNdsc(&F.S, 2, 3, &N), 1, "RRE was not saved. Use ix=4 for Skel");
    EXPECT_STOP(z_DescTypNdsc(&F.S, 5, 3, &N), 1, "z_DescTypNdsc: desctyp 5 not specified.");
    EXPECT_STOP(z_DescTypNdsc(&F.S, 4, 11, &N), 1, "z_DescTypNdsc: nLev 11 > 10");
    dimArchit A11 = F.A;
    A11.nLev = 11;
    EXPECT_STOP(wt_DescVectOneTyp(stdout, F.S, A11, 4), 1, "wt_DescVectOneTyp: nLev 11 > 10");
}

TEST(DescSpc, TextExportsOfOneType) {
    Fixture F;
    std::string pv = kt::TempPath("vec.txt"), pl = kt::TempPath("lev.txt");
    FILE* f = fopen_chk(pv.c_str(), "w", "test");
    // Three items of type 6, one line each.
    EXPECT_EQ(wt_DescVectOneTyp(f, F.S, F.A, 6), 3);
    fclose_chk(f, "test");
    std::string vec = Bytes(kt::ReadBytes(pv));
    size_t lines = 0;
    for (char c : vec) lines += c == '\n';
    EXPECT_EQ(lines, 3u);
    f = fopen_chk(pl.c_str(), "w", "test");
    EXPECT_EQ(w_DescLevOneTyp(f, F.S, F.A, 4), 6);
    EXPECT_EQ(w_DescLevOneTyp(f, F.S, F.A, 6), 3);
    fclose_chk(f, "test");
    // One level per item: type 4 gives 0 0 0 1 1 2 from kCnt, type 6 gives 0 0 2 from kBnd's 2, 0,
    // 1.
    EXPECT_EQ(Bytes(kt::ReadBytes(pl)), "0 0 0 1 1 2 0 0 2 ");
    EXPECT_STOP(wt_DescVectOneTyp(stdout, F.S, F.A, 2), 1, "RRE not in use yet. Use ix=4 for Skeleton");
    EXPECT_STOP(wt_DescVectOneTyp(stdout, F.S, F.A, 5), 1,
                "wt_DescVectOneTyp: desctyp 5 not specified yet.");
}

TEST(DescFile, SectionsInOrderWithTheirMarks) {
    std::string p = Written("img.dsc");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Head: type 10, depth of the space, ntDsc the sum of the seven totals.
    ASSERT_GE(b.size(), 26u);
    // The level count, image rows, image columns and summed total are ints at 0, 4, 8 and 12; byte
    // 18 holds space type 1.
    EXPECT_EQ(I32At(b, 0), 3);
    EXPECT_EQ(I32At(b, 4), 96);
    EXPECT_EQ(I32At(b, 8), 128);
    EXPECT_EQ(I32At(b, 12), 6 + 3 + 7 + 4 + 4 + 2 + 3);
    EXPECT_EQ(b[16], 10);
    EXPECT_EQ(b[17], 3);
    EXPECT_EQ(b[18], 1);

    // The sections begin after the 26-byte head.
    size_t at = 26;
    EXPECT_EQ(I32At(b, at), 3);  // contour level head
    EXPECT_EQ(I32At(b, at + 4), 3);
    // Contour records take 11 fixed bytes plus 36 per item.
    at += LevSec(kCnt, 11, 36);
    EXPECT_EQ(I32At(b, at), 3);  // radial-signature level head
    EXPECT_EQ(I32At(b, at + 4), 2);
    at += LevSec(kRsg, 10, 72);
    // Arc and straight counts come first as two 16-byte heads; their sections then carry only one
    // int before the level records, hence the 12 taken off each.
    EXPECT_EQ(I32At(b, at + 4), 4);  // arc counts, then straight counts
    EXPECT_EQ(I32At(b, at + 16 + 4), 3);
    at += 2 * 16 + LevSec(kArc, 23, 89) - 12 + LevSec(kStr, 23, 81) - 12;
    EXPECT_EQ(I32At(b, at + 4), 2);  // shape level head
    at += LevSec(kShp, 65, 288);
    // The shape section is followed by the mark 66666.
    EXPECT_EQ(I32At(b, at), 66666);
    at += 4;
    EXPECT_EQ(I32At(b, at + 4), 1);  // figure level head
    at += LevSec(kTtg, 47, 216);
    EXPECT_EQ(I32At(b, at + 4), 2);  // bundle level head
    at += LevSec(kBnd, 19, 40);
    // The 11 coarse and 18 fine straight labels of the level-0 shape record.
    dimArchit A = Arch3();
    spcDESCAbs S;
    {
        Quiet q;
        m_DESCabs(&S, A.Spc, 3);
    }
    // The labels are compared with a freshly allocated space because FillSpace never writes them:
    // 11 and 18 labels of 6 bytes each.
    EXPECT_EQ(memcmp(&b[at], &S.SHP.AShp[0].Scors.lab[0][0], 66), 0);
    EXPECT_EQ(memcmp(&b[at + 66], &S.SHP.AShp[0].Sfine.lab[0][0], 108), 0);
    d_DESCabs(S);
    at += 66 + 108;
    // The mark 99999, then an 8-byte name length, the name and four more bytes, which end the
    // file.
    EXPECT_EQ(I32At(b, at), 99999);
    at += 4;
    const char* name = "coll/img_0042.png";
    int64_t len;
    memcpy(&len, &b[at], 8);
    EXPECT_EQ(len, (int64_t)strlen(name));
    EXPECT_EQ(std::string(b.begin() + at + 8, b.begin() + at + 8 + len), name);
    EXPECT_EQ(b.size(), at + 12 + strlen(name));
}

TEST(DescFile, RoundTripThroughBothLoaders) {
    Quiet q;
    Fixture W;
    std::string p = kt::TempPath("rt.dsc");
    si_Desc(W.A, W.S, Zug(), p.c_str());
    std::vector<uint8_t> orig = kt::ReadBytes(p);

    for (bool bAlloc : {false, true}) {
        SCOPED_TRACE(bAlloc ? "lim_Desc" : "li_Desc");
        spcDESCAbs R;
        if (!bAlloc) m_DESCabs(&R, W.A.Spc, 3);
        // A total of -5 set beforehand shows the loaders write their own total.
        R.ntDsc = -5;
        dimArchit A;
        imgZug Z;
        if (bAlloc) {
            lim_Desc(&A, &R, &Z, p.c_str());
            EXPECT_EQ(A.Spc.nLev, 3);
        } else {
            li_Desc(&A, &R, &Z, p.c_str());
            EXPECT_EQ(R.depth, 0);  // the loaders leave depth and nLev alone
            EXPECT_EQ(R.nLev, 3);
        }
        EXPECT_EQ(A.nLev, 3);
        EXPECT_EQ(A.szI[0], 96);
        EXPECT_EQ(A.szI[1], 128);
        EXPECT_EQ(A.typ, 1);
        EXPECT_EQ(A.Spc.typ, 1);
        EXPECT_STREQ(Z.name, "coll/img_0042.png");
        EXPECT_EQ(Z.dbas, 7);
        EXPECT_EQ(Z.catg, 3);
        EXPECT_EQ(R.ntDsc, 29);
        EXPECT_EQ(R.SKL.ntCnt, 6);
        EXPECT_EQ(R.RSG.ntRsg, 3);
        EXPECT_EQ(R.GST.ntArc, 7);
        EXPECT_EQ(R.GST.ntStr, 4);
        EXPECT_EQ(R.SHP.ntShp, 4);
        EXPECT_EQ(R.TTRG.ntTtg, 2);
        EXPECT_EQ(R.BNDG.ntBnd, 3);
        for (int l = 0; l < 3; l++) {
            EXPECT_EQ(R.SKL.Ncnt[l], kCnt[l]);
            EXPECT_EQ(R.RSG.Nrsg[l], kRsg[l]);
            EXPECT_EQ(R.GST.nArc[l], kArc[l]);
            EXPECT_EQ(R.GST.nStr[l], kStr[l]);
            EXPECT_EQ(R.SHP.Nshp[l], kShp[l]);
            EXPECT_EQ(R.TTRG.Nttg[l], kTtg[l]);
            EXPECT_EQ(R.BNDG.Nbnd[l], kBnd[l]);
        }
        // A few columns of every type, value for value.
        EXPECT_EQ(memcmp(R.SKL.ACnt[1].Ori, W.S.SKL.ACnt[1].Ori, 2 * 4), 0);
        EXPECT_EQ(memcmp(R.RSG.ARsg[0].dent, W.S.RSG.ARsg[0].dent, 2 * 4), 0);
        EXPECT_EQ(memcmp(R.GST.AArc[0].Pts.P3, W.S.GST.AArc[0].Pts.P3, 8 * 2), 0);
        EXPECT_EQ(memcmp(R.GST.AStr[1].Org.IxBon, W.S.GST.AStr[1].Org.IxBon, 4), 0);
        EXPECT_EQ(memcmp(R.SHP.AShp[2].Sfine.F[17], W.S.SHP.AShp[2].Sfine.F[17], 4), 0);
        EXPECT_EQ(memcmp(R.TTRG.ATtg[1].Cor.C4, W.S.TTRG.ATtg[1].Cor.C4, 8), 0);
        EXPECT_EQ(memcmp(R.BNDG.AAtt[2].Geom.Dns, W.S.BNDG.AAtt[2].Geom.Dns, 4), 0);
        EXPECT_EQ(R.GST.AArc[2].Geo.Krv[0], W.S.GST.AArc[2].Geo.Krv[0]);
        // Every filed field: the space read back writes the same bytes.
        R.depth = 3;
        std::string p2 = kt::TempPath("rt2.dsc");
        si_Desc(A, R, Z, p2.c_str());
        EXPECT_EQ(kt::ReadBytes(p2), orig);
        // Every member records its allocated levels, so d_DESCabs frees them all.
        for (uint8_t n : {R.SKL.nAllLev, R.RSG.nAllLev, R.GST.nAllLev, R.SHP.nAllLev,
                          R.TTRG.nAllLev, R.BNDG.nAllLev})
            EXPECT_EQ(n, 3);
        d_DESCabs(R);
    }
}

// The head total is changed to 7; li_Desc still counts 29 from the sections.
TEST(DescFile, TotalIsRecountedWhateverTheHeadHolds) {
    Quiet q;
    std::string p = Written("nt.dsc");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(I32At(b, 12), 29);
    const int32_t other = 7;
    memcpy(&b[12], &other, 4);
    kt::WriteBytes(p, b);
    dimArchit A = Arch3();
    spcDESCAbs R;
    m_DESCabs(&R, A.Spc, 3);
    dimArchit B;
    imgZug Z;
    li_Desc(&B, &R, &Z, p.c_str());
    EXPECT_EQ(R.ntDsc, 29);
    fhedDesc H;
    li_DescHead(&H, p.c_str());
    EXPECT_EQ(H.ntDsc, 7);  // the head reader shows what the file holds
    d_DESCabs(R);
}

TEST(DescFileDeath, WriteRefusalsLeaveTheTargetUntouched) {
    std::string p = kt::TempPath("keep.dsc");
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5};
    kt::WriteBytes(p, old);
    // Each refusal below comes before the target is touched, checked after each case against the
    // five old bytes.
    EXPECT_ABORT(
        {
            Fixture F;
            F.S.depth = 0;
            si_Desc(F.A, F.S, Zug(), p.c_str());
        },
        "Assertion `si_Desc: param depth not set' failed.");
    EXPECT_EQ(kt::ReadBytes(p), old);
    EXPECT_STOP(
        {
            Fixture F;
            F.S.SHP.Nshp[1] = 5;  // level head and record disagree: unreadable
            si_Desc(F.A, F.S, Zug(), p.c_str());
        },
        1, "si_Desc: shape level 1: count 1, level head 5");
    EXPECT_EQ(kt::ReadBytes(p), old);
    EXPECT_STOP(
        {
            Fixture F;
            F.S.BNDG.nLev = 2;
            si_Desc(F.A, F.S, Zug(), p.c_str());
        },
        1, "si_Desc: bundle level count 2 differs from the architecture's 3");
    EXPECT_EQ(kt::ReadBytes(p), old);
    EXPECT_ABORT(
        {
            Fixture F;
            F.A.typ = 2;
            si_Desc(F.A, F.S, Zug(), p.c_str());
        },
        "i_DescFileHeadFromArh: img space types not congruent");
    EXPECT_EQ(kt::ReadBytes(p), old);
    // No refusal got as far as a temporary file beside the target.
    std::string dir = p.substr(0, p.find_last_of('/'));
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    for (dirent* e = readdir(d); e; e = readdir(d))
        EXPECT_NE(std::string(e->d_name).rfind(".kontur-keep.dsc.tmp", 0), 0u) << e->d_name;
    closedir(d);
}

TEST(DescFileDeath, ReadRefusals) {
    std::string p = Written("good.dsc");
    std::vector<uint8_t> good = kt::ReadBytes(p);

    std::vector<uint8_t> foc = good;
    // The focus-file type, 11, is refused by the image loader.
    foc[16] = FTYP_DESCFOC;
    std::string pf = kt::TempPath("focus.dsc");
    kt::WriteBytes(pf, foc);
    EXPECT_STOP(LoadInto(pf, 3), 1, "li_Desc: .*focus.dsc is not an image descriptor file \\(typ=11\\)");

    // The file holds 3 levels, the space only 2.
    EXPECT_STOP(LoadInto(p, 2), 1, "li_Desc: file holds 3 levels, the space was allocated for 2");
    EXPECT_STOP(LoadInto(kt::TempPath("missing.dsc"), 3), 1, "file not openable: '.*missing.dsc'");

    std::vector<uint8_t> bad = good;
    size_t at66 = 0;
    // The first 66666 after the head is the shape-section mark; flipping its low bit breaks the
    // mark check.
    for (size_t i = 26; i + 4 <= bad.size(); i++)
        if (I32At(bad, i) == 66666) {
            at66 = i;
            break;
        }
    ASSERT_GT(at66, 0u);
    bad[at66] ^= 1;
    std::string pm = kt::TempPath("mark.dsc");
    kt::WriteBytes(pm, bad);
    EXPECT_STOP(LoadInto(pm, 3), 1, "li_Desc: space idf not correct\\.\\.");

    // Each length cuts the file at the place named; every cut must stop the load, with any
    // message.
    struct Cut {
        const char* where;
        size_t keep;
    } cuts[] = {{"in the head", 20},
                {"in the contours", 60},
                {"in the figures", at66 + 50},
                {"before the image record", good.size() - 12 - 17},
                {"in the image name", good.size() - 3}};
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.where);
        std::vector<uint8_t> t(good.begin(), good.begin() + c.keep);
        std::string pt = kt::TempPath("cut.dsc");
        kt::WriteBytes(pt, t);
        EXPECT_STOP(LoadInto(pt, 3), 1, "");
    }
}

TEST(DescFileDeath, MarksAndTypeInBothLoaders) {
    std::string p = Written("marks.dsc");
    const std::vector<uint8_t> good = kt::ReadBytes(p);
    size_t at66 = 0;
    for (size_t i = 26; i + 4 <= good.size(); i++)
        if (I32At(good, i) == 66666) {
            at66 = i;
            break;
        }
    const size_t at99 = good.size() - 12 - 17 - 4;  // before the image record of a 17-byte name
    ASSERT_GT(at66, 0u);
    ASSERT_EQ(I32At(good, at99), 99999);
    struct Case {
        const char* name;
        bool bAlloc;
        size_t at;  // byte to change; 16 is the type byte
        uint8_t val;
        const char* msg;
    } cases[] = {
        {"li space mark", false, at66, 0x0B, "li_Desc: space idf not correct\\.\\."},
        {"li total mark", false, at99, 0x0B, "li_Desc: total idf not correct\\.\\."},
        {"lim space mark", true, at66, 0x0B, "lim_Desc: space idf not correct\\.\\."},
        {"lim total mark", true, at99, 0x0B, "lim_Desc: total idf not correct\\.\\."},
        {"lim focus file", true, 16, FTYP_DESCFOC,
         "lim_Desc: .*marked.dsc is not an image descriptor file \\(typ=11\\)"},
        {"lim bin file", true, 16, FTYP_BINIMG,
         "lim_Desc: .*marked.dsc is not an image descriptor file \\(typ=55\\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        // The byte is set to 0x0B at a mark, or to another file type at byte 16.
        b[c.at] = c.val;
        std::string pm = kt::TempPath("marked.dsc");
        kt::WriteBytes(pm, b);
        if (c.bAlloc)
            EXPECT_STOP(LoadAlloc(pm), 1, c.msg);
        else
            EXPECT_STOP(LoadInto(pm, 3), 1, c.msg);
    }
}

TEST(DescHead, AcceptsImageAndFocusFiles) {
    Quiet q;
    std::string p = kt::TempPath("h.dsc");
    fhedDesc H;
    // Both image and focus types are read, with sizes up to 5000 accepted.
    for (int typ : {10, 11}) {
        WriteHead(p, 3, 5000, 5000, typ, 5, 2);
        li_DescHead(&H, p.c_str());
        EXPECT_EQ(H.typ, typ);
        EXPECT_EQ(H.szV, 5000);
    }
    std::string good = Written("full.dsc");
    li_DescHead(&H, good.c_str());
    EXPECT_EQ(H.ntDsc, 29);
}

TEST(DescHeadDeath, Refusals) {
    std::string p = kt::TempPath("hb.dsc");
    struct Case {
        const char* name;
        int nLev, szV, szH, typ, depth, spc;
        const char* msg;
    } cases[] = {
        {"rows 5001", 3, 5001, 400, 10, 3, 1, "li_DescHead:  image size unusual:\nnLev 3  szV 5001"},
        {"cols 5001", 3, 400, 5001, 11, 3, 1, "li_DescHead:  image size unusual:"},
        {"rows 0", 3, 0, 400, 10, 3, 1, "li_DescHead:  image size unusual:"},
        {"levels 11", 11, 400, 400, 10, 3, 1,
         "li_DescHead:  nLev unusual: 11\\. Head: nLev 11  szV  400 szH  400  depth 3\n$"},
        {"levels 0", 0, 400, 400, 10, 3, 1,
         "li_DescHead:  nLev unusual: 0\\. Head: nLev 0  szV  400 szH  400  depth 3\n$"},
        {"depth 6", 3, 400, 400, 10, 6, 1,
         "li_DescHead:  depth unusual: 6\\. Head: nLev 3  szV  400 szH  400  depth 6\n$"},
        {"space 3", 3, 400, 400, 10, 3, 3,
         "li_DescHead:  space type unusual: 3\\. Head: nLev 3  szV  400 szH  400  depth 3\n$"},
        {"bin file", 3, 400, 400, 55, 3, 1,
         "does not appear to be a desc-file: typ=55 \\[nLev 3, szV 400, szH 400\\]\n"
         "appears to be a bin file \\(typ=55\\)"},
        {"histogram", 3, 400, 400, 20, 3, 1, "does not appear to be a desc-file: typ=20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHead(p, c.nLev, c.szV, c.szH, c.typ, c.depth, c.spc);
        fhedDesc H;
        EXPECT_STOP(li_DescHead(&H, p.c_str()), 1, c.msg);
    }
    fhedDesc H;
    EXPECT_STOP(li_DescHead(&H, kt::TempPath("none.dsc").c_str()), 1, "file not openable: [^']*none.dsc\n");
}

TEST(DescHead, LargestSizesOverTheList) {
    Quiet q;
    std::string a = kt::TempPath("a.dsc"), b = kt::TempPath("b.dsc");
    WriteHead(a, 3, 480, 640, 10, 3, 1);
    WriteHead(b, 3, 600, 400, 11, 3, 1);
    // The larger size per dimension is taken across the files: rows 600 from b, columns 640 from
    // a; the type comes from b and nLev stays 4.
    AFILENAMES = {a, b};
    fhedDesc H;
    H.nLev = 4;
    bDISPload = 1;
    bDISP = 3;
    std::string out = kt::CaptureStdout([&] { u_DescFileHeadMax(2, &H); });
    EXPECT_EQ(out, "u_DescFileHeadMax: max SzM [600 640]\n");  // per-file lines only from 2 on
    // The function leaves bDISPload as it found it.
    EXPECT_EQ(bDISPload, 1);
    EXPECT_EQ(H.szV, 600);
    EXPECT_EQ(H.szH, 640);
    EXPECT_EQ(H.typ, 11);
    EXPECT_EQ(H.nLev, 4);
    bDISPload = 2;  // from 2 on every head read shows its path
    out = kt::CaptureStdout([&] { u_DescFileHeadMax(2, &H); });
    EXPECT_EQ(out, "li_DescHead " + a + " li_DescHead " + b + " u_DescFileHeadMax: max SzM [600 640]\n");
    EXPECT_EQ(bDISPload, 2);
    // A count of zero leaves sizes and type at zero.
    u_DescFileHeadMax(0, &H);
    EXPECT_EQ(H.szV, 0);
    EXPECT_EQ(H.szH, 0);
    EXPECT_EQ(H.typ, 0);
    AFILENAMES.clear();
}

TEST(DescFileDeath, SectionsBeyondTheHeadOrTheSpace) {
    std::string p = Written("lev.dsc");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // The low byte of the head's level count drops to 2.
    b[0] = 2;  // the head claims two levels, the sections hold three
    std::string p2 = kt::TempPath("lev2.dsc");
    kt::WriteBytes(p2, b);
    EXPECT_STOP(LoadInto(p2, 2), 1, "");  // a space of two levels: the third is refused
    EXPECT_STOP(LoadInto(p2, 3), 1, "li_Desc: skeleton-contour section holds 3 levels, the head 2");

    // A stored item count above what the level holds: refused before it is read
    // (li_Desc: the capacity of the allocated record; lim_Desc: the bytes left).
    b = kt::ReadBytes(p);
    // 26 head bytes, the level-count int and three level heads: offset 42, the count inside the
    // level-0 contour record.
    const size_t atCnt0 = 26 + 4 + 3 * 4;  // count of the level-0 contour record
    ASSERT_EQ(I32At(b, atCnt0), 3);
    struct Case {
        int count;
        const char* msg;
    } cases[] = {{1000000, "r_CntAtt: nDsc>alloc 1000000>2458"}, {-1, "count -1 outside 0\\.\\."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        memcpy(&b[atCnt0], &c.count, 4);
        kt::WriteBytes(p2, b);
        EXPECT_STOP(LoadInto(p2, 3), 1, c.msg);
    }
    int big = 1000000;
    // lim_Desc sizes its allocation from the level head 12 bytes earlier, so that head is raised
    // too.
    memcpy(&b[atCnt0 - 12], &big, 4);  // the level head of the allocating reader too
    kt::WriteBytes(p2, b);
    EXPECT_STOP(LoadAlloc(p2), 1, "rm_CntSpc");
}

TEST(DescFile, ProgressLines) {
    Quiet q;
    Fixture F;
    std::string p = kt::TempPath("prog.dsc");
    bDISPsave = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { si_Desc(F.A, F.S, Zug(), p.c_str()); }),
              "si_Desc " + p + " [nLev 3, depth 3 96 128, ]\n");
    bDISPsave = 0;
    spcDESCAbs R;
    m_DESCabs(&R, F.A.Spc, 3);
    dimArchit A;
    imgZug Z;
    bDISPload = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { li_Desc(&A, &R, &Z, p.c_str()); }), "li_Desc " + p + " \n");
    bDISPload = 2;  // the section readers add their own count lines from 2 on
    std::string out = kt::CaptureStdout([&] { li_Desc(&A, &R, &Z, p.c_str()); });
    // Only the first line is compared; the section readers add their own lines after it.
    EXPECT_EQ(out.substr(0, p.size() + 26), "li_Desc " + p + " [nLev 3, 96 128]\n");
    bDISPload = 0;
    d_DESCabs(R);
}

TEST(DescFileDeath, UnwritableFolder) {
    // The folder does not exist, so the target cannot be opened.
    std::string p = kt::TempPath("no_such_dir/x.dsc");
    EXPECT_STOP(
        {
            Fixture F;
            si_Desc(F.A, F.S, Zug(), p.c_str());
        },
        1, "file not openable: [^\n]*no_such_dir/x.dsc\n");
}
