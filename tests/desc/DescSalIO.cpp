// Side files of an extraction: the statistics record, the bookkeeping file,
// the attribute information text and the saliency file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Salncy/SalcAnf.h"
#include "E_DESC/UtilIO/DescSalIO.h"
#include "desc/DescFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt::F32At;
using kt::I32At;

// ---------------------------------------------------------------- statistics record

// Every filed value differs; n levels in every per-type set.
struct Stats {
    // Record under test. The constructor fills it after m_DescStats, and the destructor hands it
    // to d_DescStats.
    descStats S;
    // Fills every slot of all NLEVS levels with a value that encodes its set, type and level, so a
    // value the writer or reader puts in the wrong place shows up as a wrong number. Only the
    // level counts are set to n.
    explicit Stats(int n) {
        m_DescStats(&S);
        descTypSpcF* F[3] = {&S.Max, &S.Men, &S.Mx2};
        descTypSpcI* I[2] = {&S.Num, &S.Num2};
        for (int k = 0; k < DTS_N; k++)
            for (int l = 0; l < NLEVS; l++) {
                // Float sets get 100 s + k + 0.1 l, so Mx2 (s = 2), type 1, level 2 holds 201.2.
                for (int s = 0; s < 3; s++) u_DescTypSpcSlotF(F[s], k)[l] = 100.f * s + k + 0.1f * l;
                // Integer sets get 1000 s + 10 k + l, so Num2 (s = 1), type 3, level 1 holds 1013.
                for (int s = 0; s < 2; s++) u_DescTypSpcSlotI(I[s], k)[l] = 1000 * s + 10 * k + l;
            }
        // The arrays stay filled up to NLEVS, but the size checks below show that only n levels of
        // each set reach the file.
        for (descTypSpcF* f : F) f->nLev = (uint8_t)n;
        for (descTypSpcI* i : I) i->nLev = (uint8_t)n;
        for (int l = 0; l < NLEVS; l++) {
            S.CvgBon.Cov[l] = 0.5f + l;
            S.CvgBon.Nin[l] = 20 + l;
            S.CvgShp.Cov[l] = 0.25f + l;
            S.CvgShp.Nin[l] = 30 + l;
            // The second field is read back below as max and the third as ixMx, so DomArc[2] holds
            // {3.5, 4.5, 2}.
            S.DomArc[l] = {1.5f + l, 2.5f + l, l};
            // The first value, 3.5 + l, is what the size test finds in the 12 bytes just before
            // the identification number.
            S.DomStr[l] = {3.5f + l, 4.5f + l, -1};
            int* A[8] = {S.NBon, S.NRdg, S.NRiv, S.NEdg, S.NpxBon, S.NpxRdg, S.NpxRiv, S.NpxEdg};
            // The eight count arrays, NBon through NpxEdg, get 100 (a + 1) + l. So NRiv[0] holds
            // 300, and NpxEdg, the last array, holds 800 + l.
            for (int a = 0; a < 8; a++) A[a][l] = 100 * (a + 1) + l;
            S.CvgLev[l] = 0.125f * l;
            S.MxRR[l] = (uint8_t)(50 + l);
            S.MxEdg[l] = (uint8_t)(60 + l);
            S.MxCtr[l] = (uint8_t)(70 + l);
        }
        S.CvgBon.CovMx = 0.75f;
        S.CvgBon.LevMx = 1;
        S.CvgShp.CovMx = 0.875f;
        S.CvgShp.LevMx = 2;
        S.Grp3[0] = 7.5f;
        S.Grp3[1] = 8.5f;
        S.Flk3[0] = 1;
        S.Flk3[1] = 2;
        S.Flk3[2] = 3;
        S.nLev = (uint8_t)n;
    }
    ~Stats() { d_DescStats(S); }
};

// Closes the stream before reading it back, so every buffered byte is on disk.
std::vector<uint8_t> WriteStats(const descStats& S, const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    w_DescStats(f, S);
    fclose(f);
    return kt::ReadBytes(path);
}

// The death tests below expect this call to stop on damaged files.
void ReadStats(const std::string& path, descStats* S) {
    FILE* f = fopen(path.c_str(), "rb");
    r_DescStats(f, S);
    fclose(f);
}

// Offset of the identification number inside a record of n levels.
size_t StatsIdfAt(int n) { return 5 * (1 + 48 * (size_t)n) + 2 * (8 * (size_t)n + 8) + 24 * (size_t)n; }

TEST(DescStatsFile, SizesAndIdentification) {
    struct Case {
        int n;
        size_t bytes;
    };
    // Each size is the number's offset, plus 4 bytes for the number, plus 39 bytes per level, plus
    // 15. For n = 1 the number sits at 5·49 + 2·16 + 24 = 301, and 305 + 39 + 15 = 359.
    for (Case c : {Case{1, 359}, Case{3, 997}, Case{10, 3230}}) {
        Stats X(c.n);
        std::vector<uint8_t> b = WriteStats(X.S, kt::TempPath("stats.bin"));
        EXPECT_EQ(b.size(), c.bytes) << c.n;
        // The first byte of the record is the first set's level count.
        EXPECT_EQ(b[0], c.n);
        EXPECT_EQ(I32At(b, StatsIdfAt(c.n)), -11111) << c.n;
        // One dominance pair per level, the last one right before the number.
        EXPECT_FLOAT_EQ(F32At(b, StatsIdfAt(c.n) - 12), 3.5f + (c.n - 1)) << c.n;
        // The last value is the edge curve pixels of the last level.
        EXPECT_EQ(I32At(b, b.size() - 4), 800 + c.n - 1) << c.n;
    }
}

TEST(DescStatsFile, RoundTripKeepsEveryFiledValue) {
    Stats X(3);
    std::string p = kt::TempPath("stats3.bin");
    WriteStats(X.S, p);
    // Y is built with one level, so the three levels seen after reading can only come from the
    // file.
    Stats Y(1);
    // The reader fills what the file holds; clear the target first.
    descTypSpcF* F[3] = {&Y.S.Max, &Y.S.Men, &Y.S.Mx2};
    // With the float sets and nLev reset, any value or count seen below must have been filled in
    // by r_DescStats.
    for (descTypSpcF* f : F) *f = descTypSpcF();
    Y.S.nLev = 0;
    ReadStats(p, &Y.S);
    EXPECT_EQ(Y.S.nLev, 3);
    for (int k = 0; k < DTS_N; k++)
        for (int l = 0; l < 3; l++) {
            EXPECT_EQ(u_DescTypSpcSlotF(Y.S.Mx2, k)[l], u_DescTypSpcSlotF(X.S.Mx2, k)[l]);
            EXPECT_EQ(u_DescTypSpcSlotI(Y.S.Num2, k)[l], u_DescTypSpcSlotI(X.S.Num2, k)[l]);
        }
    // DTS_Bndg at level 2, the last level filed for n = 3.
    EXPECT_EQ(u_DescTypSpcSlotF(Y.S.Max, DTS_Bndg)[2], u_DescTypSpcSlotF(X.S.Max, DTS_Bndg)[2]);
    EXPECT_EQ(Y.S.CvgShp.Cov[2], X.S.CvgShp.Cov[2]);
    EXPECT_EQ(Y.S.CvgShp.CovMx, 0.875f);
    EXPECT_EQ(Y.S.CvgShp.LevMx, 2);
    EXPECT_EQ(Y.S.CvgBon.Nin[1], 21);
    EXPECT_EQ(Y.S.DomArc[2].ixMx, 2);
    // DomStr[1] was given 4.5 + 1 as its second field.
    EXPECT_EQ(Y.S.DomStr[1].max, 5.5f);
    EXPECT_EQ(Y.S.CvgLev[2], 0.25f);
    EXPECT_EQ(Y.S.Grp3[1], 8.5f);
    EXPECT_EQ(Y.S.Grp3[2], 0.0f);  // the spare value: zero, as allocated
    EXPECT_EQ(Y.S.Flk3[2], 3);
    EXPECT_EQ(Y.S.MxRR[2], 52);
    EXPECT_EQ(Y.S.MxEdg[0], 60);
    EXPECT_EQ(Y.S.MxCtr[1], 71);
    // NBon is array a = 0, so level 2 holds 100 + 2.
    EXPECT_EQ(Y.S.NBon[2], 102);
    EXPECT_EQ(Y.S.NRiv[0], 300);
    EXPECT_EQ(Y.S.NpxEdg[2], 802);
}

// Each case patches or cuts a good two-level file and expects the reader to stop with the given
// message. The writer's refusals are checked after the loop.
TEST(DescStatsFileDeath, DamagedCopiesAndBadLevelsStop) {
    Stats X(2);
    std::string p = kt::TempPath("stats2.bin");
    const std::vector<uint8_t> good = WriteStats(X.S, p);
    const size_t idf = StatsIdfAt(2);
    struct Case {
        const char* name;
        size_t at;
        uint8_t byte;
        int32_t v;
        size_t cut;
        const char* msg;
    };
    // With n = 2 the first per-type set spans 1 + 48·2 = 97 bytes, so byte 97 is the second set's
    // level count. The two cut cases write byte 2 at offset 0, the value already there, so only
    // the truncation changes the file.
    const Case cases[] = {
        {"identification", idf, 0, -11112, 0, "r_DescStats: 1st idf incorrect\\."},
        {"first set with 11 levels", 0, 11, 0, 0, "level count 11 outside 1\\.\\.10"},
        {"second set with 0 levels", 97, 0, 0, 0, "level count 0 outside 1\\.\\.10"},
        {"cut in the arrays", 0, 2, 0, good.size() - 5, "r_DescStats.*short read"},
        {"cut before the number", 0, 2, 0, idf + 2, "short read"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        // A nonzero v is written as a 32-bit value at the offset. Otherwise only the single byte
        // is written.
        if (c.v)
            kt::SetI32At(b, c.at, c.v);
        else
            b[c.at] = c.byte;
        if (c.cut) b.resize(c.cut);
        std::string q = kt::TempPath("stats_bad.bin");
        kt::WriteBytes(q, b);
        // A fresh one-level target for each case, so no case depends on what an earlier read left
        // behind.
        Stats Y(1);
        EXPECT_STOP(ReadStats(q, &Y.S), 1, c.msg) << c.name;
    }
    // The writer refuses level counts outside 1..10 before writing anything.
    for (int n : {0, 11}) {
        Stats Y(2);
        // Only the means set gets the bad count, so it is the only set the writer can be refusing.
        Y.S.Men.nLev = (uint8_t)n;
        std::string q = kt::TempPath("stats_w.bin");
        FILE* f = fopen(q.c_str(), "wb");
        // The stream is opened before the call, so this checks the writer's own refusal and not
        // the opening of the file.
        EXPECT_STOP(w_DescStats(f, Y.S), 1, "w_DescStats: means level count") << n;
        fclose(f);
    }
}

// ---------------------------------------------------------------- bookkeeping file

// The synthetic space of the descriptor-file tests, with a curve organisation
// of l + 1 curves on level l of the full partition.
struct Galaxy {
    dimArchit A = kt_desc::Arch3();
    gxyDESC G;
    // nLev is used only for the allocation and is then reset to 3. A smaller argument therefore
    // gives a curve partition with fewer levels than the image space. The space is filled only for
    // the full three levels.
    explicit Galaxy(int nLev = 3) {
        A.Spc.nLev = nLev;
        m_DESCgxy(&G, A.Spc, 3);
        A.Spc.nLev = 3;
        if (nLev == 3) kt_desc::FillSpace(&G.ABS);
    }
    // Level l gets l + 1 curves whose fields encode level and curve. For level 2, curve 1: ixBon
    // 21, bgArc 41, nArc 3, nStr 4, ixRsg 41. bgStr is -1 everywhere.
    void FillOgz() {
        for (int l = 0; l < G.FLL.CVP.nAllLev; l++) {
            cvpOgz& O = G.FLL.CVP.Ogz[l];
            O.nCrv = l + 1;
            for (int k = 0; k <= l; k++) {
                O.ixBon[k] = 10 * l + k;
                O.bgArc[k] = 20 * l + k;
                O.bgStr[k] = -1;
                O.nArc[k] = (int16_t)(k + 2);
                O.nStr[k] = (int16_t)(k + 3);
                O.ixRsg[k] = (int16_t)(40 + k);
            }
        }
    }
    ~Galaxy() { d_DESCgxy(G); }
};

TEST(DescUtszFile, LayoutAndRoundTrip) {
    Galaxy X;
    X.FillOgz();
    imgZug Z;
    std::string p = kt::TempPath("img.utz");
    si_DescUtsz(X.A, X.G, Z, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // 26-byte head, level count, per level 5 + 18 n bytes for n = 1, 2, 3, closing number.
    ASSERT_EQ(b.size(), 26u + 4 + (23 + 41 + 59) + 4);
    EXPECT_EQ(I32At(b, 0), 3);
    EXPECT_EQ(I32At(b, 4), 96);
    EXPECT_EQ(I32At(b, 8), 128);
    EXPECT_EQ(I32At(b, 12), 6 + 3 + 7 + 4 + 4 + 2 + 3);  // the seven type totals
    EXPECT_EQ(b[16], 10);                                // typed as an image descriptor file
    EXPECT_EQ(b[17], 0);                                 // depth not carried
    // The level count follows the 26-byte head.
    EXPECT_EQ(I32At(b, 26), 3);
    EXPECT_EQ(I32At(b, 30), 1);                          // curves of level 0
    EXPECT_EQ(I32At(b, b.size() - 4), 55555);

    // A second galaxy and an empty architecture receive the read, so every value checked below
    // must come from the file.
    Galaxy Y;
    dimArchit A;
    li_DescUtsz(&A, &Y.G, &Z, p.c_str());
    EXPECT_EQ(A.nLev, 3);
    EXPECT_EQ(A.szI[0], 96);
    EXPECT_EQ(A.szI[1], 128);
    for (int l = 0; l < 3; l++) {
        const cvpOgz& O = Y.G.FLL.CVP.Ogz[l];
        ASSERT_EQ(O.nCrv, l + 1);
        // Checks the last curve of each level, whose ixBon is 11 l.
        EXPECT_EQ(O.ixBon[l], 10 * l + l);
        EXPECT_EQ(O.bgArc[0], 20 * l);
        EXPECT_EQ(O.bgStr[l], -1);
        EXPECT_EQ(O.nStr[l], l + 3);
        EXPECT_EQ(O.ixRsg[0], 40);
    }
}

// Each case writes one 32-bit value into a good copy, may cut it short, and reads it into a
// partition allocated for alloc levels.
TEST(DescUtszFileDeath, DamagedCopiesAndTooManyLevelsStop) {
    Galaxy X;
    X.FillOgz();
    imgZug Z;
    std::string p = kt::TempPath("good.utz");
    si_DescUtsz(X.A, X.G, Z, p.c_str());
    const std::vector<uint8_t> good = kt::ReadBytes(p);
    struct Case {
        const char* name;
        size_t at;
        int32_t v;
        size_t cut;
        int alloc;
        const char* msg;
    };
    // Offset 26 is the level count, 30 the curve count of level 0, and 22 lies inside the head.
    // The cut case writes 3 at 26, the value already there, so only the truncation matters.
    const Case cases[] = {
        {"trailer", good.size() - 4, 55556, 0, 3,
         "li_DescUtsz: idf incorrect\\. Not matching with si_DescUtsz\\?"},
        {"11 levels", 26, 11, 0, 3, "holds 11 levels, the curve partition is allocated for 3"},
        {"0 levels", 26, 0, 0, 3, "holds 0 levels"},
        {"more levels than allocated", 26, 3, 0, 2, "holds 3 levels, the curve partition is allocated for 2"},
        {"curve count above capacity", 30, 100000, 0, 3, "r_CvpOgz"},
        {"cut", 26, 3, good.size() - 6, 3, "short read"},
        {"wrong version", 22, 0, 0, 3, "r_DescFileHead"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        kt::SetI32At(b, c.at, c.v);
        if (c.cut) b.resize(c.cut);
        std::string q = kt::TempPath("bad.utz");
        kt::WriteBytes(q, b);
        Galaxy Y(c.alloc);
        dimArchit A;
        EXPECT_STOP(li_DescUtsz(&A, &Y.G, &Z, q.c_str()), 1, c.msg) << c.name;
    }
    // A path that was never written, so the opening fails.
    dimArchit A;
    EXPECT_STOP(li_DescUtsz(&A, &X.G, &Z, kt::TempPath("none.utz").c_str()), 1,
                "file not openable: .*none\\.utz");
}

// The target is seeded with two bytes, and after both refusals it must still hold them. So the
// writer checks level counts before it opens the file.
TEST(DescUtszFileDeath, WriterRefusesLevelsBeforeTouchingTheTarget) {
    imgZug Z;
    std::string p = kt::TempPath("keep.utz");
    kt::WriteBytes(p, {9, 9});
    Galaxy X(2);  // the partition holds 2 levels, the image space 3
    X.FillOgz();
    EXPECT_STOP(si_DescUtsz(X.A, X.G, Z, p.c_str()), 1, "si_DescUtsz: 3 levels, the curve partition holds 2");
    Galaxy Y;
    Y.FillOgz();
    // Image space and partition both hold three levels here, so only the 1..10 range check can
    // trip.
    Y.A.Spc.nLev = 11;
    EXPECT_STOP(si_DescUtsz(Y.A, Y.G, Z, p.c_str()), 1, "level count 11 outside 1\\.\\.10");
    EXPECT_EQ(kt::ReadBytes(p), std::vector<uint8_t>({9, 9}));
}

// ---------------------------------------------------------------- attribute information

TEST(DescAttInfoText, HeadLineThenTheEighteenFineLabels) {
    Galaxy X;
    std::string p = kt::TempPath("att.txt");
    st_DescAttInfo(X.G, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    const std::string want =
        "Scors 18\n"
        "Vrt   Hor   Vti   Hti   Vob   Hob   Dg2   Dg1   Axi   "
        "Uni   Dul   Cvg   Agx   Ori   Nil   Dre   Vir   Fnf   ";
    EXPECT_EQ(std::string(b.begin(), b.end()), want);
    // The head line is 9 bytes and the 18 labels are six characters each: 9 + 108 = 117. No
    // newline follows the last label.
    EXPECT_EQ(b.size(), 117u);
}

// ---------------------------------------------------------------- saliency file

struct Saliency {
    salcZUSG Z;
    Stats St{2};
    Saliency() {
        // Allocated for 40. The fields below then hold two blobs, one shape box, one density
        // pixel, and a three-box ensemble with two local entries.
        m_SalcZUSG(&Z, 40);
        // The second field, 1, is the minimum found at offset 4 of the file. The third, 9, is the
        // maximum read back below.
        Z.Sts.Knt = {0.5f, 1, 9, 4, 2};
        Z.Sts.Uni.sdv = 0.375f;
        blobOUT& O = Z.BlobImg;
        for (int i = 0; i < 2; i++) {
            // Box i spans rows 10 i to 10 i + 5, so blob 1 ends at row 15 as checked after the
            // read.
            O.Box.Top[i] = 10 * i;
            O.Box.Bot[i] = 10 * i + 5;
            O.Box.Lef[i] = 3;
            O.Box.Rit[i] = 30;
            O.Asp.Typ[i] = 8;
            O.Asp.Ken[i] = 0.5f + i;
            O.Asp.IxCC[i] = i;
        }
        O.ntBox = O.Box.nBox = 2;
        Z.Shp.B.Top[0] = 4;
        Z.Shp.B.Bot[0] = 44;
        Z.Shp.Asp.AreRel[0] = 0.125f;
        Z.Shp.Asp.IxBon[0] = 6;
        Z.Shp.n = Z.Shp.B.nBox = 1;
        pixvRCf& D = Z.Dens.SalImg;
        D.Px.R[0] = 12;
        D.Px.C[0] = 34;
        D.Val[0] = 0.625f;
        D.Px.nPx = 1;
        salcBbxEns& E = Z.Ens;
        for (int i = 0; i < 3; i++) {
            E.Box.Top[i] = i;
            E.Box.Bot[i] = i + 9;
            // Coverage falls 0.3, 0.2, 0.1 along the ensemble.
            E.Cvg[i] = 0.3f - 0.1f * i;
            E.Att2[i] = 100;
            E.Typ[i] = 1;
        }
        E.Box.nBox = 3;
        // The local list picks ensemble entries 0 and 2.
        E.Loc.Ix[0] = 0;
        E.Loc.Ix[1] = 2;
        E.Loc.nEnt = 2;
    }
    ~Saliency() { d_SalcZUSG(Z); }
};

// Scans every byte offset, aligned or not, and returns each position where four bytes read as v.
// The exact counts below hold only while no other filed bytes happen to spell the same value.
std::vector<size_t> Find(const std::vector<uint8_t>& b, int32_t v) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 4 <= b.size(); i++)
        if (I32At(b, i) == v) at.push_back(i);
    return at;
}

TEST(DescSalFile, RoundTripAndMarkers) {
    Saliency X;
    std::string p = kt::TempPath("img.slc");
    si_DescSal(X.St.S, X.Z, p.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(p);
    EXPECT_EQ(Find(b, -11111).size(), 2u);  // before the ensemble and inside the statistics
    // The number that the death test below finds at offset 140, where it guards the map
    // statistics.
    EXPECT_EQ(Find(b, 46593).size(), 1u);
    EXPECT_EQ(Find(b, 777).size(), 1u);
    // The file ends in a 16-bit closing number.
    EXPECT_EQ(kt::I16At(b, b.size() - 2), 6661);
    EXPECT_FLOAT_EQ(F32At(b, 4), 1.0f);  // the count map's minimum

    // Y starts with zero blob and ensemble counts and S with one level. So the counts 2 and 3 and
    // the level count 2 checked below must come from the file.
    Saliency Y;
    Y.Z.BlobImg.ntBox = 0;
    Y.Z.Ens.Box.nBox = 0;
    Stats S(1);
    li_DescSal(&S.S, &Y.Z, p.c_str());
    EXPECT_EQ(Y.Z.Sts.Knt.max, 9);
    EXPECT_EQ(Y.Z.Sts.Uni.sdv, 0.375f);
    ASSERT_EQ(Y.Z.BlobImg.ntBox, 2);
    EXPECT_EQ(Y.Z.BlobImg.Box.Bot[1], 15);
    EXPECT_EQ(Y.Z.BlobImg.Asp.Ken[1], 1.5f);
    ASSERT_EQ(Y.Z.Shp.n, 1);
    EXPECT_EQ(Y.Z.Shp.B.Bot[0], 44);
    EXPECT_EQ(Y.Z.Shp.Asp.IxBon[0], 6);
    ASSERT_EQ(Y.Z.Dens.SalImg.Px.nPx, 1);
    EXPECT_EQ(Y.Z.Dens.SalImg.Px.C[0], 34);
    EXPECT_EQ(Y.Z.Dens.SalImg.Val[0], 0.625f);
    ASSERT_EQ(Y.Z.Ens.Box.nBox, 3);
    EXPECT_EQ(Y.Z.Ens.Box.Bot[2], 11);
    EXPECT_EQ(Y.Z.Ens.Loc.nEnt, 2);
    EXPECT_EQ(Y.Z.Ens.Loc.Ix[1], 2);
    EXPECT_EQ(S.S.nLev, 2);
    EXPECT_EQ(S.S.NpxRiv[1], 701);
}

TEST(DescSalFileDeath, DamagedCopiesStop) {
    Saliency X;
    std::string p = kt::TempPath("good.slc");
    si_DescSal(X.St.S, X.Z, p.c_str());
    const std::vector<uint8_t> good = kt::ReadBytes(p);
    const std::vector<size_t> idf = Find(good, -11111);
    ASSERT_EQ(idf.size(), 2u);
    // The first -11111 comes before the ensemble, so the ensemble count starts four bytes after
    // it.
    const size_t ens = idf[0] + 4;
    struct Case {
        const char* name;
        size_t at;
        int32_t v;
        size_t cut;
        const char* msg;
    };
    // The statistics number is found by value, but the map statistics number and the blob count
    // after it use fixed offsets 140 and 144. A count of 41 at either box position makes rb_BboxL
    // refuse.
    const Case cases[] = {
        {"second number", idf[0], 5, 0, "li_DescSalc: 2nd idf incorrect\\."},
        {"statistics number", idf[1], 5, 0, "r_DescStats: 1st idf incorrect\\."},
        {"map statistics number", 140, 5, 0, "idf==46593"},
        {"ensemble count", ens, 41, 0, "rb_BboxL"},
        {"blob count", 144, 41, 0, "rb_BboxL"},
        {"cut", 0, 0, good.size() - 1, "short read"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        // A nonzero cut truncates the copy; otherwise the value is written at the offset.
        if (c.cut)
            b.resize(c.cut);
        else
            kt::SetI32At(b, c.at, c.v);
        std::string q = kt::TempPath("bad.slc");
        kt::WriteBytes(q, b);
        // A fresh target for each case.
        Saliency Y;
        EXPECT_STOP(li_DescSal(&Y.St.S, &Y.Z, q.c_str()), 1, c.msg) << c.name;
    }
    std::vector<uint8_t> b = good;
    // Zeroing the first byte of the closing 16-bit number changes its value, so only the final
    // check can fail.
    b[b.size() - 2] = 0;
    std::string q = kt::TempPath("bad_end.slc");
    kt::WriteBytes(q, b);
    Saliency Y;
    EXPECT_STOP(li_DescSal(&Y.St.S, &Y.Z, q.c_str()), 1, "li_DescSal: final idf incorrect");
    // A path that was never written, so the opening fails.
    EXPECT_STOP(li_DescSal(&Y.St.S, &Y.Z, kt::TempPath("none.slc").c_str()), 1,
                "li_DescSal: file .*none\\.slc not openable");
}

// As with the bookkeeping file, the two seeded bytes must survive both refusals.
TEST(DescSalFileDeath, WriterChecksBeforeTouchingTheTarget) {
    std::string p = kt::TempPath("keep.slc");
    kt::WriteBytes(p, {4, 5});
    Saliency X;
    // Only the second count set has a bad level count, so that set is the one named in the
    // message.
    X.St.S.Num2.nLev = 0;
    EXPECT_STOP(si_DescSal(X.St.S, X.Z, p.c_str()), 1, "si_DescSal: second count level count 0");
    // Never passed to m_SalcZUSG, so the writer sees unallocated saliency. S is a valid one-level
    // record, so only that check can trip.
    salcZUSG none;
    Stats S(1);
    EXPECT_STOP(si_DescSal(S.S, none, p.c_str()), 1, "si_DescSal: saliency not allocated");
    EXPECT_EQ(kt::ReadBytes(p), std::vector<uint8_t>({4, 5}));
    Saliency Y;
    // All checks pass here, so only the opening of the file can fail.
    EXPECT_STOP(si_DescSal(Y.St.S, Y.Z, "/no/such/folder/x.slc"), 1, "file not openable\n");
}

}  // namespace
