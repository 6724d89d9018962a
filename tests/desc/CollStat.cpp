// Collection statistics: the three raw files (sizes, field order, round trips,
// refusals of writers and readers), the per-image durations, the shape-feature
// maxima and the printer.
#include "IMGutil/Base/ImgBaseSave.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// A description whose data folder is a fresh scratch folder.
stuBasInfo Coll(const std::string& name, int nImg, int nLev) {
    std::string dir = kt::TempPath(name) + "/";
    mkdir(dir.c_str(), 0700);
    stuBasInfo J;
    bDISPmem = 0;
    m_BasePaths(&J);
    // Replaces the data folder that m_BasePaths chose with the scratch folder, so every file the
    // tests write lands there.
    strcpy(J.pthDat, dir.c_str());
    J.nImg = nImg;
    J.nLev = nLev;
    return J;
}

std::string Dat(const stuBasInfo& J, const char* file) { return std::string(J.pthDat) + file; }

// Puts 100*(k+1)+l into every family row for all NLEVS levels, so a stored value shows both its
// family position and its level. For example, Arc (k=2) at level 1 holds 301. Levels beyond nLev
// are filled too, so the file size shows whether they are written.
descCountLev DescLev(int nLev) {
    descCountLev L;
    L.nLev = nLev;
    int* fam[DCF_N] = {L.Bon, L.Rsg, L.Arc, L.Str, L.Gst, L.Grc, L.Shp, L.Par};
    for (int k = 0; k < DCF_N; k++)
        for (int l = 0; l < NLEVS; l++) fam[k][l] = 100 * (k + 1) + l;
    return L;
}

descCountTot DescTot() {
    descCountTot T;
    T.Bon = 1, T.Rsg = 2, T.Arc = 3, T.Str = 4, T.Gst = 5, T.Grc = 6, T.Shp = 7, T.Par = 8;
    return T;
}

// Uses the same scheme with 10*(k+1)+l. For example, KtAux (k=4) at level 2 holds 52.
stcCntCountLev CntLev(int nLev) {
    stcCntCountLev L;
    L.nLev = nLev;
    int* row[6] = {L.KtRdg, L.KtRiv, L.KtEdg, L.KtSkl, L.KtAux, L.KtBndg};
    for (int k = 0; k < 6; k++)
        for (int l = 0; l < NLEVS; l++) row[k][l] = 10 * (k + 1) + l;
    return L;
}

// The ridge total is a parameter so that the refusal case can pass 10000.
stcCntCountTot CntTot(int ridge) {
    stcCntCountTot T;
    T.ntRdg = ridge, T.ntRiv = 2, T.ntEdg = 3, T.ntSkl = 4, T.ntAux = 5, T.ntBndg = 6;
    return T;
}

}  // namespace

TEST(CollStatFiles, DescCountLayoutAndRoundTrip) {
    stuBasInfo J = Coll("desc", 12, 3);
    std::string p = Dat(J, "CollStatCount");
    std::string out = kt::CaptureStdout([&] { s_DescCount(J, DescTot(), DescLev(3)); });
    EXPECT_EQ(out, "s_DescCount " + p + "...done.\n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Only nLev levels are stored, not NLEVS. For nLev=3 that gives 22 int32: five totals, the
    // level count at offset 20, five families of three levels from offset 24, and the image count
    // at offset 84.
    ASSERT_EQ(b.size(), 88u);  // 5 + 1 + 15 + 1 int32
    // The totals are stored in the order Bon, Arc, Str, Gst, Rsg, which is not the order of the
    // fields. Grc, Shp and Par are not stored at all.
    const int tot[5] = {1, 3, 4, 5, 2};  // Bon, Arc, Str, Gst, Rsg
    for (int k = 0; k < 5; k++) EXPECT_EQ(kt::I32At(b, 4 * k), tot[k]) << k;
    EXPECT_EQ(kt::I32At(b, 20), 3);
    const int fam[5] = {100, 300, 400, 500, 200};  // rows in the same order
    for (int k = 0; k < 5; k++)
        for (int l = 0; l < 3; l++) EXPECT_EQ(kt::I32At(b, 24 + 4 * (3 * k + l)), fam[k] + l);
    // The image count comes from J.nImg, not from the records.
    EXPECT_EQ(kt::I32At(b, 84), 12);

    // Sentinels in fields the file does not hold show that the reader leaves them alone.
    descCountTot T;
    T.Grc = -6, T.Shp = -7, T.Par = -8;
    descCountLev L;
    L.Grc[0] = -1, L.Shp[2] = -2, L.Par[1] = -3, L.Bon[3] = -4;
    out = kt::CaptureStdout([&] { l_DescCount(J, &T, &L); });
    // The reader echoes the stored image count and level count in brackets.
    EXPECT_EQ(out, "l_DescCount " + p + "...[12 3]done.\n");
    EXPECT_EQ(T.Bon, 1);
    EXPECT_EQ(T.Rsg, 2);
    EXPECT_EQ(T.Arc, 3);
    EXPECT_EQ(T.Str, 4);
    EXPECT_EQ(T.Gst, 5);
    EXPECT_EQ(L.nLev, 3);
    for (int l = 0; l < 3; l++) {
        EXPECT_EQ(L.Bon[l], 100 + l);
        EXPECT_EQ(L.Rsg[l], 200 + l);
        EXPECT_EQ(L.Arc[l], 300 + l);
        EXPECT_EQ(L.Str[l], 400 + l);
        EXPECT_EQ(L.Gst[l], 500 + l);
    }
    // families not stored, and levels beyond the stored count, are left as they were
    EXPECT_EQ(T.Grc, -6);
    EXPECT_EQ(T.Shp, -7);
    EXPECT_EQ(T.Par, -8);
    EXPECT_EQ(L.Grc[0], -1);
    EXPECT_EQ(L.Shp[2], -2);
    EXPECT_EQ(L.Par[1], -3);
    EXPECT_EQ(L.Bon[3], -4);
}

TEST(CollStatFiles, CntCountLayoutAndRoundTrip) {
    stuBasInfo J = Coll("cnt", 7, 3);
    std::string p = Dat(J, "CollStatCnt");
    std::string out = kt::CaptureStdout([&] { s_CntCount(J, CntTot(9999), CntLev(3)); });
    EXPECT_EQ(out, "s_CntCount " + p + "...done.\n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // For nLev=3 the file has 26 int32: six totals, the level count at offset 24, six rows of
    // three levels from offset 28, and the image count at offset 100.
    ASSERT_EQ(b.size(), 104u);  // 6 + 1 + 18 + 1 int32
    const int tot[6] = {9999, 2, 3, 4, 5, 6};
    for (int k = 0; k < 6; k++) EXPECT_EQ(kt::I32At(b, 4 * k), tot[k]);
    EXPECT_EQ(kt::I32At(b, 24), 3);
    for (int k = 0; k < 6; k++)
        for (int l = 0; l < 3; l++) EXPECT_EQ(kt::I32At(b, 28 + 4 * (3 * k + l)), 10 * (k + 1) + l);
    EXPECT_EQ(kt::I32At(b, 100), 7);

    stcCntCountTot T;
    // Kt5 is not in the file, so its 77 has to survive the read.
    T.Kt5[0] = 77;
    stcCntCountLev L;
    out = kt::CaptureStdout([&] { l_CntCount(J, &T, &L); });
    EXPECT_EQ(out, "l_CntCount " + p + "...[7 3]done.\n");
    EXPECT_EQ(T.ntRdg, 9999);
    EXPECT_EQ(T.ntBndg, 6);
    EXPECT_EQ(T.Kt5[0], 77);
    EXPECT_EQ(L.nLev, 3);
    EXPECT_EQ(L.KtRdg[0], 10);
    EXPECT_EQ(L.KtAux[2], 52);
    EXPECT_EQ(L.KtBndg[1], 61);
    // Level 3 lies beyond the stored count, so it keeps the 0 that the fresh record started with.
    EXPECT_EQ(L.KtRdg[3], 0);
}

TEST(CollStatFiles, WritersRefuseBeforeOpening) {
    stuBasInfo J = Coll("refuse", 5, 3);
    struct kase {
        const char* name;
        int ridge, nLev;
        const char* regex;
    } cases[] = {
        {"ridge total 10000", 10000, 3, "s_CntCount: ridge total 10000"},
        {"no level", 100, 0, "s_CntCount: level count 0 outside"},
        {"eleven levels", 100, 11, "s_CntCount: level count 11 outside"},
        {"above the collection", 100, 4, "s_CntCount: level count 4 outside.*3 levels"},
    };
    // The writer must accept the ridge total only below 10000, the level count only in 1..10 and
    // not above J.nLev (3 here). Checking afterwards that the file is absent shows the refusal
    // comes before the file is created.
    for (const kase& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_STOP(s_CntCount(J, CntTot(k.ridge), CntLev(k.nLev)), 1, k.regex);
        EXPECT_FALSE(v_FileExists(Dat(J, "CollStatCnt").c_str()));
    }
    for (int n : {0, 11, 4}) {
        EXPECT_STOP(s_DescCount(J, DescTot(), DescLev(n)), 1,
                    "s_DescCount: level count " + std::to_string(n) + " outside");
        EXPECT_FALSE(v_FileExists(Dat(J, "CollStatCount").c_str()));
    }
    stuBasInfo Gone = J;
    // A folder that does not exist makes opening fail. The null output pointers passed to
    // l_CntCount are never reached, because the open is refused first.
    Gone.pthDat = const_cast<char*>("/nonexistent-kontur-folder/");
    EXPECT_STOP(s_DescCount(Gone, DescTot(), DescLev(2)), 1,
                "not openable /nonexistent-kontur-folder/CollStatCount\n");
    EXPECT_STOP(l_CntCount(Gone, nullptr, nullptr), 1,
                "not openable /nonexistent-kontur-folder/CollStatCnt\n");
}

TEST(CollStatFiles, ReadersRefuseDamagedFiles) {
    stuBasInfo J = Coll("damaged", 12, 3);
    // Both valid files are written once, and each case below damages a fresh copy of their bytes.
    kt::CaptureStdout([&] {
        s_DescCount(J, DescTot(), DescLev(3));
        s_CntCount(J, CntTot(1), CntLev(3));
    });
    const std::vector<uint8_t> desc = kt::ReadBytes(Dat(J, "CollStatCount"));
    const std::vector<uint8_t> cnt = kt::ReadBytes(Dat(J, "CollStatCnt"));
    struct kase {
        const char* name;
        bool bDesc;       // which file
        size_t at;        // int32 to change, or the length to cut to
        int value;        // -1: cut
        const char* regex;
    } cases[] = {
        {"levels 0", true, 20, 0, "stored level count 0 outside 1..10"},
        {"levels 11", true, 20, 11, "stored level count 11 outside 1..10"},
        {"levels above the collection", true, 20, 4, "stored level count 4 outside.*3 levels"},
        {"images above the collection", true, 84, 13, "stored image count 13 outside 0..12"},
        {"negative images", true, 84, -1, "stored image count -1"},
        {"cut", true, 50, -2, "CollStatCount"},
        {"contour levels 11", false, 24, 11, "stored level count 11 outside"},
        {"contour images above", false, 100, 13, "stored image count 13"},
        {"contour cut", false, 102, -2, "CollStatCnt"},
    };
    // Offsets 20 and 84 are the level count and image count in CollStatCount, and 24 and 100 are
    // the same in CollStatCnt. Cutting to 50 bytes ends inside the level table, and cutting to 102
    // splits the image count.
    for (const kase& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> b = k.bDesc ? desc : cnt;
        // Only a value of -2 truncates. The -1 case writes -1 as an ordinary stored image count.
        if (k.value == -2)
            b.resize(k.at);
        else
            kt::SetI32At(b, k.at, k.value);
        kt::WriteBytes(Dat(J, k.bDesc ? "CollStatCount" : "CollStatCnt"), b);
        descCountTot T;
        descCountLev L;
        stcCntCountTot CT;
        stcCntCountLev CL;
        if (k.bDesc)
            EXPECT_STOP(l_DescCount(J, &T, &L), 1, k.regex);
        else
            EXPECT_STOP(l_CntCount(J, &CT, &CL), 1, k.regex);
    }
    // the unchanged file still reads
    kt::WriteBytes(Dat(J, "CollStatCount"), desc);
    descCountTot T;
    descCountLev L;
    kt::CaptureStdout([&] { l_DescCount(J, &T, &L); });
    EXPECT_EQ(L.nLev, 3);
}

TEST(CollStatImg, WritesCountBytesAndDuration) {
    stuBasInfo J = Coll("img", 5, 2);
    stuCollStat S;
    // Sizes the gray array for 6 images, which is the "room for 6 bytes" the refusals below
    // report.
    m_CollStat(&S, 6);
    for (int i = 0; i < 6; i++) S.Gry[i] = (uint8_t)(10 * i + 1);
    S.msLoad = 321;
    std::string p = Dat(J, "CollStatImg");
    EXPECT_EQ(kt::CaptureStdout([&] { s_CollStat(J, S); }), "s_CollStat " + p + "...done.\n");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Only J.nImg=5 gray bytes are written, between an int32 image count and an int32 load time.
    // That places the load time at the unaligned offset 9.
    ASSERT_EQ(b.size(), 8u + 5u);
    EXPECT_EQ(kt::I32At(b, 0), 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(b[4 + i], 10 * i + 1);
    EXPECT_EQ(kt::I32At(b, 9), 321);
    l_CollStat(S);  // reads nothing: the file stays as written
    EXPECT_EQ(kt::ReadBytes(p), b);

    J.nImg = 7;  // more images than bytes
    EXPECT_STOP(s_CollStat(J, S), 1, "s_CollStat: 7 images, room for 6 bytes");
    // The printer checks the same bound as the writer.
    EXPECT_STOP(DispCollStat(S, J, nullptr, "x"), 1, "DispCollStat: 7 images, room for 6 bytes");
    // The file keeps its earlier bytes because the writer stopped before opening it.
    EXPECT_EQ(kt::ReadBytes(p), b);
    d_CollStat(S);
}

TEST(CollStatImg, DurationPerImage) {
    stuCollStat S;
    // The start lies 2.5 s of clock ticks back, and dividing over 10 images gives 2500/10 = 250 ms
    // load. The third argument 1234 over 10 images truncates to 123 ms processing.
    f_CollDurPerImg(clock() - (clock_t)(2.5 * CLOCKS_PER_SEC), 10, 1234, &S);
    EXPECT_EQ(S.msLoad, 250);
    EXPECT_EQ(S.msProc, 123);
    // A zero image count stops the call instead of being divided by.
    EXPECT_STOP(f_CollDurPerImg(clock(), 0, 1234, &S), 1, "f_CollDurPerImg: 0 images");
}

TEST(CollStatImg, ShapeFeatureMaxima) {
    spcSHP H;
    // Row k holds feature k for the three level-0 shapes. Each maximum merges with the prior S.Mx
    // value. Feature 0 gives max(5, 7) = 7, feature 1 keeps 9 over 3, and feature 5 rises to 40.
    uint16_t col[NUM_N][3] = {{2, 7, 1}, {3, 3, 3}, {0, 4, 2}, {8, 8, 1}, {1, 0, 0}, {5, 6, 40}};
    for (int k = 0; k < NUM_N; k++) H.AShp[0].NumFet.F[k] = col[k];
    H.AShp[0].nShp = 3;
    uint16_t other[3] = {99, 99, 99};  // level 1 is not looked at
    // If level 1 were read, its 99 would raise feature 0.
    H.AShp[1].NumFet.F[NUM_NsArc] = other;
    H.AShp[1].nShp = 3;

    stuCollStat S;
    const int16_t before[NUM_N] = {5, 9, 4, 2, 1, 0};
    memcpy(S.Mx, before, sizeof before);
    u_CollShpFeatCount(&S, H);
    const int16_t want[NUM_N] = {7, 9, 4, 8, 1, 40};
    for (int k = 0; k < NUM_N; k++) EXPECT_EQ(S.Mx[k], want[k]) << k;

    H.AShp[0].nShp = 0;  // no shapes: nothing changes
    S.Mx[0] = 1;
    u_CollShpFeatCount(&S, H);
    EXPECT_EQ(S.Mx[0], 1);
}

TEST(CollStatImg, PrinterText) {
    stuBasInfo J = Coll("disp", 3, 2);
    stuCollStat S;
    m_CollStat(&S, 3);
    // The mean of 10, 20 and 60 is 30, which the first printed line shows between the lowest and
    // highest value.
    S.Gry[0] = 10, S.Gry[1] = 20, S.Gry[2] = 60;
    const int16_t mx[NUM_N] = {7, 12, 3, 4, 5, 6};
    memcpy(S.Mx, mx, sizeof mx);
    // Only the first five maxima appear in the printed text, so the sixth value, 6, is never
    // shown.
    S.msProc = 45, S.msLoad = 1234;
    EXPECT_EQ(kt::CaptureStdout([&] { DispCollStat(S, J, nullptr, "label"); }),
              "Coll Gray Men   10 ..  30 ..  60\n"
              "Max nsArc  7,  nsStr 12,  nPrx 3   nEtg 4   nGri 5\n"
              "Dur proc:  45  milliseconds (1234 incl loading)\n");
    d_CollStat(S);
}

TEST(CollStatStops, NestedDescriptorSetup) {
    // The message carries the database number it was given.
    EXPECT_STOP(u_ErrDbasNotDefined(42), 1, "database 42 is not defined");
    EXPECT_STOP(i_CollNestDsc(), 1, "Warning: better use l_XXXCount now");
}
