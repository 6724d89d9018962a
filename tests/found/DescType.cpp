/*
 * Tests descriptor type names and numbers, the packed table of file extensions, file-name builders
 * that follow the global bOneIndexing, in-place extension swaps and the allocation of reference
 * records and code histograms. Name builders leave their result visible through globals such as
 * dfpNN and dfpDscGLB, so each is compared right after its call. Tests that change bOneIndexing or
 * bDISPmem set them back before they finish.
 */
#include "A_ANF/Desc/DescType.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {
void FreshDeathProcess() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
}  // namespace

TEST(DescTypes, ShortNamesToTypeNumbers) {
    struct Case {
        const char* name;
        int want;
    } cases[] = {{"rdg", 1}, {"riv", 2},  {"edg", 3},  {"skl", 4}, {"bndg", 6}, {"rsg", 14},
                 {"arc", 21}, {"str", 22}, {"shp", 30}, {"ttrg", 31}, {"SHP", -1}, {"sh", -1},
                 {"", -1},    {"shp ", -1}};
    // The lookup is exact and case-sensitive: "SHP", "sh", "" and "shp " all give -1.
    for (const Case& c : cases) EXPECT_EQ(u_DescTypStringToIx(c.name), c.want) << c.name;
    // The largest type number is that of ttrg.
    EXPECT_EQ(DTY_MAXN, DTY_TTRG);
}

TEST(DescTypes, Printers) {
    int sel[2] = {6, 9};
    // Selection entries are positions in the type list, not type numbers: 6 is arc and 9 is ttrg.
    EXPECT_EQ(kt::CaptureStdout([&] { DispDescTypesSel(sel, 2); }), "   arc   ttrg \n");
    std::string all = kt::CaptureStdout([] { DispDescTypes(); });
    // Each line is the type number, its short name and its list position in parentheses; the first
    // two lines are 17 characters each.
    EXPECT_EQ(all.substr(0, 34), "  1     rdg  (0)\n  2     riv  (1)\n");
    EXPECT_NE(all.find(" 31    ttrg  (9)\n"), std::string::npos);
}

TEST(DescTypes, ExtensionTableOrderAndFieldWidths) {
    const char* want[nFileExtn] = {".CntEpt", ".CntMap", ".dscRRE", ".dscCVP", ".cvp",  ".dsc",
                                   ".dsb",    ".hst",    ".utz",    ".slc",    ".txm",  ".kol",
                                   ".qbbx",   ".qdsc",   ".Bbox",   ".kpts",   ".BonBbox",
                                   ".BonAsp", ".BonPix", ".shp",    ".dsf",    ".hsf1", ".hsfL",
                                   ".hstc",   ".slcc",   ".hari",   ".harf",   ".mpu"};
    const size_t width[nFileExtn] = {8, 8, 8, 8, 8, 5, 5, 5, 5, 5, 6, 6, 6, 6,
                                     6, 6, 9, 8, 8, 8, 5, 6, 6, 6, 6, 6, 6, 6};
    size_t total = 0;
    for (int i = 0; i < nFileExtn; i++) {
        ASSERT_NE(u_FileExtn(i), nullptr);
        EXPECT_STREQ(u_FileExtn(i), want[i]) << i;
        // Extensions sit in fixed-width, NUL-padded slots of one char array, so a slot's width is
        // the gap to the next pointer, and the last slot is measured against the array's size.
        size_t next = i + 1 < nFileExtn ? (size_t)(u_FileExtn(i + 1) - u_FileExtn(0)) : sizeof FileExtnGLB;
        EXPECT_EQ(next - (size_t)(u_FileExtn(i) - u_FileExtn(0)), width[i]) << i;
        for (size_t k = strlen(want[i]); k < width[i]; k++) EXPECT_EQ(u_FileExtn(i)[k], '\0');
        total += width[i];
    }
    EXPECT_EQ(sizeof FileExtnGLB, total);
    // Index 28, one past the last slot, and -1 both give null.
    EXPECT_EQ(u_FileExtn(28), nullptr);
    EXPECT_EQ(u_FileExtn(-1), nullptr);
    EXPECT_STREQ(DirsGLB, "Desc/");
}

TEST(DescTypes, NumberedFileNamesFollowOneIndexing) {
    struct Case {
        char* (*fn)(const char*, int);
        const char* zero;  // name of image 0 with bOneIndexing 0
        const char* one;   // with bOneIndexing 1
    } cases[] = {
        {u_dfpDsc, "Desc/DSC_i0.dsc", "Desc/DSC_i1.dsc"},
        {u_dfpUtz, "Desc/DSC_i0.utz", "Desc/DSC_i1.utz"},
        {u_dfpBin, "Desc/DSC_i0.dsb", "Desc/DSC_i1.dsb"},
        {u_dfpTxm, "Desc/DSC_i0.txm", "Desc/DSC_i1.txm"},
        {u_dfpSlc, "Desc/DSC_i0.slc", "Desc/DSC_i1.slc"},
        {u_dfpHst, "Desc/DSC_i0.hst", "Desc/DSC_i1.hst"},
        {u_dfpDess, "Desc/Dess_i0", "Desc/Dess_i1"},
        {u_dfpAnnBbx, "Desc/Ann0.bbx", "Desc/Ann1.bbx"},
    };
    ASSERT_EQ(bOneIndexing, 0);
    for (const Case& c : cases) EXPECT_STREQ(c.fn("Desc/", 0), c.zero);
    // With one-indexing on, image 0 is named 1.
    bOneIndexing = 1;
    for (const Case& c : cases) EXPECT_STREQ(c.fn("Desc/", 0), c.one);
    // u_dfpNN uses its numbers as given even while one-indexing is on.
    EXPECT_STREQ(u_dfpNN("Mes/", 3, 4), "Mes/F3_as4_");  // no one-indexing here
    EXPECT_STREQ(dfpNN, "Mes/F3_as4_");
    EXPECT_STREQ(dfpDscGLB, "Desc/DSC_i1.dsc");
    bOneIndexing = 0;
}

TEST(DescTypesDeath, NameThatDoesNotFitIsRefused) {
    FreshDeathProcess();
    // 245 characters plus the 10 of "DSC_i0.dsc" make 255, one over the limit; 244 gives 254,
    // which is accepted.
    std::string base(245, 'd');  // + "DSC_i0.dsc" = 255 characters
    EXPECT_STOP(u_dfpDsc(base.c_str(), 0), 1, "u_dfpDsc: file name longer than 254 characters");
    std::string fits(244, 'd');
    EXPECT_EQ(strlen(u_dfpDsc(fits.c_str(), 0)), 254u);
}

TEST(DescTypes, RenamingInPlace) {
    char a[] = "Desc/img.vec";
    // Only the last character of the extension changes, to 'b': ".vec" becomes ".veb".
    u_DescFinaDscToDsb(a);
    EXPECT_STREQ(a, "Desc/img.veb");
    char b[] = "Desc/DSC_i0.dsc";
    u_DescFinaDscToDsb(b);
    EXPECT_STREQ(b, "Desc/DSC_i0.dsb");
    char c[] = "x/DSC_i0.dsc";
    u_DescFinaXchngExt(c, ".hst");
    EXPECT_STREQ(c, "x/DSC_i0.hst");
}

TEST(DescTypesDeath, ExtensionOfOtherLengthIsRefused) {
    FreshDeathProcess();
    // The new extension must be as long as the old one; ".hsf1" cannot replace ".dsf".
    EXPECT_STOP(
        {
            char c[] = "x/DSC_i0.dsf";
            u_DescFinaXchngExt(c, ".hsf1");
        },
        1, "u_DescFinaXchngExt: cannot give x/DSC_i0.dsf the extension .hsf1");
}

TEST(DescTypes, ReferenceRecordAndCodeHistograms) {
    int old = bDISPmem;
    bDISPmem = 3;
    descRfnc R;
    EXPECT_EQ(kt::CaptureStdout([&] { m_DescRfnc(&R, 12); }), "m_DescRfnc \t[   12]\n");
    bDISPmem = old;
    EXPECT_EQ(R.nAll, 12);
    // The count stays -1 after allocation until i_DescRfnc sets it to 0.
    EXPECT_EQ(R.nDsc, -1);
    i_DescRfnc(&R);
    EXPECT_EQ(R.nDsc, 0);
    d_DescRfnc(R);

    histLoft H;
    m_LoftHist(&H, 37);
    EXPECT_EQ(H.nBin, 37);
    H.Bin[36] = 5;
    i_LoftHist(&H);
    EXPECT_EQ(H.Bin[36], 0);
    d_LoftHist(H);

    histLoftPyr P;
    m_LoftHistPyr(&P, 3, 37);
    EXPECT_EQ(P.nAllLev, 3);
    EXPECT_EQ(P.nAllBin, 37);
    EXPECT_EQ(P.nBin, -1);
    // The level pointer table has a null entry after the allocated levels, and nBin stays -1 until
    // i_LoftHistPyr sets it.
    EXPECT_EQ(P.Bin[3], nullptr);
    P.Bin[2][36] = 1;
    i_LoftHistPyr(&P, 2, 37);
    EXPECT_EQ(P.nLev, 2);
    EXPECT_EQ(P.nBin, 37);
    d_LoftHistPyr(P);
    d_LoftHistPyr(histLoftPyr());
    d_LoftHist(histLoft());
    d_DescRfnc(descRfnc());
}

TEST(DescTypesDeath, CodeHistogramsAboveTenLevelsAbort) {
    FreshDeathProcess();
    // Allocating more than NLEVS levels aborts by assertion; stdout goes to stderr so the message
    // can be matched.
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            histLoftPyr P;
            m_LoftHistPyr(&P, NLEVS + 1, 37);
        },
        testing::KilledBySignal(SIGABRT), "m_LoftHistPyr: nLev>NLEVS");
}
