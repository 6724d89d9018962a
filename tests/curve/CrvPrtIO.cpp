// Partition files: the curve-partition block (plain and allocating readers),
// the curve organisation and its level list, bow spectra, single-boundary
// partition files and the named block file.
#include "B_CURVE/Partit/Util/CrvPrtIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_CURVE/Arc/Util/ArcIO.h"
#include "CvpFill.h"
#include "testutil/TestUtil.h"

namespace {

using cvpt::I16At;
using cvpt::I32At;

class CrvPrtIO : public cvpt::Quiet {};

using cvpt::ReadWith;
using cvpt::WriteWith;

// A filled space of nLev levels: level l holds l + 1 arcs and 2 - l % 3 straights.
void FillSpace(spcCVP* S, int nLev) {
    // With 4 levels the arc counts are 1, 2, 3, 4 (total 10) and the straight counts are 2, 1, 0,
    // 2 (total 5). Level 2 therefore holds no straights, so the empty-record path is exercised
    // too.
    m_CVPspc(S, cvpt::Dim(nLev, 64, 48));
    S->ntArc = S->ntStr = 0;
    for (int l = 0; l < nLev; ++l) {
        cvpt::FillArc(&S->AArc[l], l + 1, 10.0f * (float)l);
        cvpt::FillStr(&S->AStr[l], 2 - l % 3, 20.0f * (float)l);
        S->nArc[l] = S->AArc[l].ntArc;
        S->nStr[l] = S->AStr[l].ntStr;
        S->ntArc += S->nArc[l];
        S->ntStr += S->nStr[l];
    }
}

// Per-level row counts are ASSERTed before the row loops, so a count mismatch stops the comparison
// before it indexes past the shorter record.
void ExpectSameSpace(const spcCVP& A, const spcCVP& B) {
    ASSERT_EQ(B.nLev, A.nLev);
    EXPECT_EQ(B.ntArc, A.ntArc);
    EXPECT_EQ(B.ntStr, A.ntStr);
    for (int l = 0; l < A.nLev; ++l) {
        EXPECT_EQ(B.nArc[l], A.nArc[l]);
        EXPECT_EQ(B.nStr[l], A.nStr[l]);
        ASSERT_EQ(B.AArc[l].ntArc, A.AArc[l].ntArc);
        ASSERT_EQ(B.AStr[l].ntStr, A.AStr[l].ntStr);
        for (int i = 0; i < A.AArc[l].ntArc; ++i) cvpt::ExpectArcRowFiled(A.AArc[l], i, B.AArc[l], i);
        for (int i = 0; i < A.AStr[l].ntStr; ++i) cvpt::ExpectStrRowFiled(A.AStr[l], i, B.AStr[l], i);
    }
}

// L levels without arcs or straights: 4 + 4L + 4 + 4L + 4 + 23L + 4 + 23L bytes.
TEST_F(CrvPrtIO, EmptyBlockLayout) {
    spcCVP S;
    m_CVPspc(&S, cvpt::Dim(3, 64, 48));
    for (int l = 0; l < 3; ++l) {
        // Each level record is reset and given no positions, so the writer has only an empty
        // 23-byte record to emit for it.
        i_ArcZhl(&S.AArc[l]);
        S.AArc[l].Pos.nPos = 0;
        i_StrZhl(&S.AStr[l]);
        S.AStr[l].Pos.nPos = 0;
    }
    std::string p = WriteWith("cvp0", [&](FILE* f) { w_CvpSpc(f, S); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // For 3 levels the sections are: the arc head (level count plus three counts, 16 bytes), the
    // straight head (16 bytes), then each list (level count plus three empty 23-byte records, 73
    // bytes).
    ASSERT_EQ(b.size(), 4u + 12u + 4u + 12u + 4u + 69u + 4u + 69u);
    EXPECT_EQ(I32At(b, 0), 3);
    EXPECT_EQ(I32At(b, 4), 0);
    EXPECT_EQ(I32At(b, 16), 3);
    EXPECT_EQ(I32At(b, 32), 3);                   // arc list level count
    // 36 + 21 lands on the last two bytes of the first empty arc record. The final check reads the
    // same position in the last straight record.
    EXPECT_EQ(I16At(b, 36 + 21), 3333);           // first empty arc record
    EXPECT_EQ(I32At(b, 36 + 69), 3);              // straight list level count
    EXPECT_EQ(I16At(b, b.size() - 2), 4444);
    spcCVP T;
    m_CVPspc(&T, cvpt::Dim(3, 64, 48));
    ReadWith(p, [&](FILE* f) { r_CvpSpc(f, &T); });
    EXPECT_EQ(T.nLev, 3);
    EXPECT_EQ(T.ntArc, 0);
    EXPECT_EQ(T.ntStr, 0);
    d_CVPspc(T);
    d_CVPspc(S);
}

TEST_F(CrvPrtIO, FilledBlockRoundTrip) {
    spcCVP S, T;
    FillSpace(&S, 4);
    std::string p = WriteWith("cvp4", [&](FILE* f) { w_CvpSpc(f, S); });
    m_CVPspc(&T, cvpt::Dim(4, 64, 48));
    // At bDISPload 2 the reader prints a load summary, which is checked by its prefix. It is reset
    // to 0 so that later tests read silently.
    bDISPload = 2;
    std::string out = kt::CaptureStdout([&] { ReadWith(p, [&](FILE* f) { r_CvpSpc(f, &T); }); });
    bDISPload = 0;
    EXPECT_EQ(out.substr(0, 12), "nLevCvp 4: n");
    ExpectSameSpace(S, T);
    d_CVPspc(T);
    d_CVPspc(S);
}

// A block of ten levels, as the writer produces it for the largest images,
// reads back through both readers.
TEST_F(CrvPrtIO, TenLevelBlockRoundTrip) {
    spcCVP S, T, U;
    FillSpace(&S, NLEVS);
    std::string p = WriteWith("cvp10", [&](FILE* f) { w_CvpSpc(f, S); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    size_t arcs = 0, strs = 0;
    for (int l = 0; l < NLEVS; ++l) {
        arcs += (size_t)S.nArc[l];
        strs += (size_t)S.nStr[l];
    }
    // For 10 levels there are 55 arcs (1 to 10) and 11 straights (2,1,0 repeating). The size is 88
    // + 468 + 89·55 + 81·11 = 6342 bytes.
    ASSERT_EQ(b.size(), 2u * (4u + 40u) + 2u * (4u + 230u) + 89u * arcs + 81u * strs);
    EXPECT_EQ(I32At(b, 0), 10);
    // Offset 44 is the straight head's level count, just past the 4 + 40 arc head. Offset 88 is
    // the arc list's level count.
    EXPECT_EQ(I32At(b, 44), 10);
    EXPECT_EQ(I32At(b, 88), 10);
    m_CVPspc(&T, cvpt::Dim(NLEVS, 64, 48));
    ReadWith(p, [&](FILE* f) { r_CvpSpc(f, &T); });
    ExpectSameSpace(S, T);
    ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &U); });
    ExpectSameSpace(S, U);
    // The allocating reader sizes each level to exactly its row count, and level 9 holds 10 arcs.
    EXPECT_EQ(U.AArc[9].nAll, 10);
    // U's level records are released with the list destroyers over its nLev levels. As
    // AllocatingReader shows, rm_CvpSpc leaves nAllLev at 0.
    d_StrSpcNsp(U.AStr, U.nLev);
    d_ArcSpcNsp(U.AArc, U.nLev);
    d_CVPspc(T);
    d_CVPspc(S);
}

// The per-level counts and totals come from the records, whatever the heads said.
TEST_F(CrvPrtIO, CountsRecomputedFromRecords) {
    spcCVP S, T;
    FillSpace(&S, 2);
    // Level 0 really holds 1 arc and level 1 holds 1 straight. The reader must report those
    // counts, with totals 1 + 2 = 3 arcs and 2 + 1 = 3 straights, not 77 and 55.
    S.nArc[0] = 77;
    S.nStr[1] = 55;
    std::string p = WriteWith("cvphead", [&](FILE* f) { w_CvpSpc(f, S); });
    m_CVPspc(&T, cvpt::Dim(2, 64, 48));
    ReadWith(p, [&](FILE* f) { r_CvpSpc(f, &T); });
    EXPECT_EQ(T.nArc[0], 1);
    EXPECT_EQ(T.nStr[1], 1);
    EXPECT_EQ(T.ntArc, 3);
    EXPECT_EQ(T.ntStr, 3);
    d_CVPspc(T);
    d_CVPspc(S);
}

TEST_F(CrvPrtIO, AllocatingReader) {
    spcCVP S, T;
    FillSpace(&S, 3);
    std::string p = WriteWith("cvprm", [&](FILE* f) { w_CvpSpc(f, S); });
    ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &T); });
    EXPECT_EQ(T.nAllLev, 0);  // left for the caller
    for (int l = 0; l < 3; ++l) {
        // Capacities match the rows exactly. For example, level 0 gets 1 arc and 2 straights, and
        // level 2 gets 3 arcs and 0 straights.
        EXPECT_EQ(T.AArc[l].nAll, l + 1);
        EXPECT_EQ(T.AStr[l].nAll, 2 - l % 3);
    }
    ExpectSameSpace(S, T);
    d_StrSpcNsp(T.AStr, T.nLev);
    d_ArcSpcNsp(T.AArc, T.nLev);

    // A record with more rows than its head announced does not fit.
    S.nArc[1] = 1;
    p = WriteWith("cvprm2", [&](FILE* f) { w_CvpSpc(f, S); });
    spcCVP U;
    // The head announces 1 arc for level 1, but its record holds 2. The reader sized the level
    // from the head and stops on 2 > 1.
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &U); }), 1, "alloc 2>1, r_ArcAtt");
    d_CVPspc(S);
}

// Builds only the head section as 32-bit integers: the arc level count, one count per arc level,
// the straight level count, and one count per straight level. No list follows, so every case must
// stop while the head is read.
std::vector<uint8_t> Heads(int nLevA, const std::vector<int>& a, int nLevS, const std::vector<int>& s) {
    std::vector<uint8_t> b;
    kt::PutI32(b, nLevA);
    for (int v : a) kt::PutI32(b, v);
    kt::PutI32(b, nLevS);
    for (int v : s) kt::PutI32(b, v);
    return b;
}

TEST_F(CrvPrtIO, BlockReadersRefuseDamagedHeads) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* plain;
        const char* alloc;
    };
    // The truncated case is three integers announcing two arc levels. Both arc counts are
    // consumed, and nothing is left for the straight level count.
    const Case cases[] = {
        {"arc levels above 10", Heads(11, {}, 1, {0}), "r_CvpSpc: nLevLoaded Arc > NLEVS!",
         "rm_CvpSpc: nLevLoaded Arc > NLEVS!"},
        {"straight levels above 10", Heads(1, {0}, 11, {}), "r_CvpSpc: nLevLoaded Str > NLEVS!",
         "rm_CvpSpc: nLevLoaded Str > NLEVS!"},
        {"no levels", Heads(0, {}, 0, {}), "level count 0 outside 1..10",
         "level count 0 outside 1..10"},
        {"level counts differ", Heads(2, {0, 0}, 1, {0}), "level counts differ",
         "level counts differ"},
        {"negative head count", Heads(1, {-3}, 1, {0}), "count -3 outside",
         "count -3 outside"},
        {"truncated head", Heads(2, {0}, 0, {}), "short read|level count", "short read|level count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = kt::TempPath("cvpbad");
        kt::WriteBytes(p, c.bytes);
        spcCVP T;
        m_CVPspc(&T, cvpt::Dim(3, 64, 48));
        EXPECT_STOP(ReadWith(p, [&](FILE* f) { r_CvpSpc(f, &T); }), 1, c.plain);
        d_CVPspc(T);
        spcCVP U;
        EXPECT_STOP(ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &U); }), 1, c.alloc);
    }
}

TEST_F(CrvPrtIO, BlockReadersRefuseDamagedLists) {
    spcCVP S;
    FillSpace(&S, 2);
    std::string p = WriteWith("cvpgood", [&](FILE* f) { w_CvpSpc(f, S); });
    const std::vector<uint8_t> good = kt::ReadBytes(p);
    // For 2 levels the arc list starts after 4 + 8 + 4 + 8 head bytes. The straight list follows
    // the arc list's count, two 23-byte level records and 3 arcs of 89 bytes (levels of 1 and 2
    // arcs).
    const size_t arcList = 4 + 8 + 4 + 8;
    // Levels hold 1 and 2 arcs.
    const size_t strList = arcList + 4 + 2 * 23 + 3 * 89;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* msg;
    };
    // A list level count within 1..10 that disagrees with the heads is reported by r_CvpSpc
    // against the heads. A count of 11 is caught inside r_ArcSpc or r_StrSpc first.
    const Case cases[] = {
        {"arc list of other level count", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, arcList, 1); },
         "r_CvpSpc: 1 levels in r_ArcSpc, the heads hold 2"},
        {"arc list of 10 levels", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, arcList, 10); },
         "r_CvpSpc: 10 levels in r_ArcSpc, the heads hold 2"},
        {"arc list of 11 levels", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, arcList, 11); },
         "r_ArcSpc: nLevLoaded > NLEVS-1!"},
        {"straight list of other level count",
         [&](std::vector<uint8_t>& b) { kt::SetI32At(b, strList, 3); },
         "r_CvpSpc: 3 levels in r_StrSpc, the heads hold 2"},
        {"straight list of 11 levels", [&](std::vector<uint8_t>& b) { kt::SetI32At(b, strList, 11); },
         "r_StrSpc: nLevLoaded > NLEVS-1!"},
        {"truncated", [&](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }, "short read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good;
        c.damage(b);
        std::string q = kt::TempPath("cvpbadl");
        kt::WriteBytes(q, b);
        spcCVP T;
        m_CVPspc(&T, cvpt::Dim(2, 64, 48));
        EXPECT_STOP(ReadWith(q, [&](FILE* f) { r_CvpSpc(f, &T); }), 1, c.msg);
        d_CVPspc(T);
    }
    // More levels stored than the space has allocated.
    spcCVP T;
    m_CVPspc(&T, cvpt::Dim(1, 64, 48));
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { r_CvpSpc(f, &T); }), 1, "2 levels stored, 1 allocated");
    d_CVPspc(T);
    d_CVPspc(S);
}

// A head count that the rest of the file cannot hold never sizes an allocation.
TEST_F(CrvPrtIO, AllocatingReaderBoundsHeadCounts) {
    std::string p = kt::TempPath("cvphuge");
    // This count passes the range check but would need about 11000000 arc rows from a file of a
    // few bytes. A count of 2000000000 is refused by range before any size check.
    kt::WriteBytes(p, Heads(1, {11000000}, 1, {0}));
    spcCVP U;
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &U); }), 1,
                "count 11000000 needs more bytes than the file holds");
    kt::WriteBytes(p, Heads(1, {2000000000}, 1, {0}));
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &U); }), 1, "count 2000000000 outside");
    // Room for one level of 3 arcs but not for the two the heads announce.
    std::vector<uint8_t> b = Heads(2, {3, 3}, 2, {0, 0});
    // The padding holds the two list level counts, four empty 23-byte level records, 3 arc rows
    // and 10 spare bytes. That leaves room for 3 arcs, not the 6 the heads sum to.
    b.resize(b.size() + 8 + 4 * 23 + 3 * 89 + 10, 0);
    kt::WriteBytes(p, b);
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &U); }), 1,
                "count 6 needs more bytes than the file holds");
    // Straights are counted after the arcs.
    b = Heads(1, {1}, 1, {5});
    // The padding holds the list counts, two level records, the one arc and four 81-byte
    // straights, one straight short of the announced 5.
    b.resize(b.size() + 8 + 2 * 23 + 89 + 81 * 4, 0);
    kt::WriteBytes(p, b);
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { rm_CvpSpc(f, &U); }), 1,
                "count 5 needs more bytes than the file holds");
}

TEST_F(CrvPrtIO, WriterRefusals) {
    spcCVP S;
    // A default-constructed space has no levels, so the writer refuses it before writing anything.
    EXPECT_STOP(WriteWith("cvpw", [&](FILE* f) { w_CvpSpc(f, S); }), 1,
                "w_CvpSpc: nLev is not larger zero.");
    // A refused straight record on the last level leaves the block unwritten.
    FillSpace(&S, 2);
    S.AStr[1].ntStr = -1;
    std::string p = kt::TempPath("cvpw");
    EXPECT_STOP(WriteWith("cvpw", [&](FILE* f) { w_CvpSpc(f, S); }), 1, "w_StrAtt: ntStr<=0");
    // Not even the heads or the level-0 records, which come before the refused one, reach the
    // file.
    EXPECT_EQ(kt::ReadBytes(p).size(), 0u);
    d_CVPspc(S);
}

TEST_F(CrvPrtIO, NamedBlockFile) {
    spcCVP S, T;
    FillSpace(&S, 2);
    std::string dir = kt::TempPath("cvpnamed");
    mkdir(dir.c_str(), 0777);
    std::string path = dir + "/blk.cvp";
    std::string out = kt::CaptureStdout([&] { si_CVPspc(S, path.c_str()); });
    EXPECT_EQ(out, "si_CVPspc " + path + "...\n");
    m_CVPspc(&T, cvpt::Dim(2, 64, 48));
    out = kt::CaptureStdout([&] { li_CVPspc(&T, path.c_str()); });
    EXPECT_EQ(out, "li_CVPspc " + path + "...\n");
    ExpectSameSpace(S, T);
    // A missing file and a path through a nonexistent subdirectory both stop with the same
    // message.
    EXPECT_STOP(li_CVPspc(&T, (dir + "/none").c_str()), 1, "file not openable");
    EXPECT_STOP(si_CVPspc(S, (dir + "/no/x").c_str()), 1, "file not openable");
    d_CVPspc(T);
    d_CVPspc(S);
}

// Curve 1 is given no arcs (bgArc −1, nArc 0). The other fields differ per curve, so swapped or
// shifted columns show up on read-back.
void FillOgz(cvpOgz* O, int n) {
    for (int k = 0; k < n; ++k) {
        O->ixBon[k] = 10 + k;
        O->bgArc[k] = k == 1 ? -1 : 2 * k;
        O->bgStr[k] = 3 * k;
        O->nArc[k] = (int16_t)(k == 1 ? 0 : 2);
        O->nStr[k] = (int16_t)(k + 1);
        O->ixRsg[k] = (int16_t)(100 + k);
    }
    O->nCrv = n;
}

TEST_F(CrvPrtIO, OrganisationRecord) {
    cvpOgz O, Q;
    m_CvpOgz(&O, 4);
    m_CvpOgz(&Q, 4);
    FillOgz(&O, 3);
    std::string p = WriteWith("ogz3", [&](FILE* f) { w_CvpOgz(f, O); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // The count and one byte come first, then one column per field: three 32-bit columns (ixBon,
    // bgArc, bgStr) and three 16-bit ones, 18 bytes per curve. bgArc[1] is therefore at 5 + 12 + 4
    // and ixRsg[0] at 5 + 48.
    ASSERT_EQ(b.size(), 5u + 18u * 3u);
    EXPECT_EQ(I32At(b, 0), 3);
    EXPECT_EQ(b[4], 14);
    EXPECT_EQ(I32At(b, 5), 10);              // ixBon[0]
    EXPECT_EQ(I32At(b, 5 + 12 + 4), -1);     // bgArc[1]
    EXPECT_EQ(I16At(b, 5 + 36 + 12), 100);   // ixRsg[0]
    ReadWith(p, [&](FILE* f) { r_CvpOgz(f, &Q); });
    ASSERT_EQ(Q.nCrv, 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Q.ixBon[k], O.ixBon[k]);
        EXPECT_EQ(Q.bgArc[k], O.bgArc[k]);
        EXPECT_EQ(Q.bgStr[k], O.bgStr[k]);
        EXPECT_EQ(Q.nArc[k], O.nArc[k]);
        EXPECT_EQ(Q.nStr[k], O.nStr[k]);
        EXPECT_EQ(Q.ixRsg[k], O.ixRsg[k]);
    }
    cvpOgz R;
    m_CvpOgz(&R, 2);
    // R has room for 2 curves, so the stored count of 3 is refused.
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { r_CvpOgz(f, &R); }), 1, "count 3 outside 0..2");
    O.nCrv = -1;
    EXPECT_STOP(WriteWith("ogzw", [&](FILE* f) { w_CvpOgz(f, O); }), 1, "w_CvpOgz: nCrv < 0");
    d_CvpOgz(R);
    d_CvpOgz(Q);
    d_CvpOgz(O);
}

TEST_F(CrvPrtIO, OrganisationLevelList) {
    cvpOgz O[NLEVS], Q[NLEVS];
    for (int l = 0; l < NLEVS; ++l) {
        m_CvpOgz(&O[l], 3);
        m_CvpOgz(&Q[l], 3);
        // Levels 0, 4 and 8 hold no curves and the other seven hold 3. The list is one level count
        // plus a 5-byte head per level and 54 bytes for each filled level.
        FillOgz(&O[l], l % 4 == 0 ? 0 : 3);
    }
    std::string p = WriteWith("ogzlist", [&](FILE* f) { w_CvpOgzSpc(f, O, NLEVS); });
    EXPECT_EQ(kt::ReadBytes(p).size(), 4u + 10u * 5u + 7u * 54u);
    int nLev = -1;
    bDISPload = 2;
    std::string out = kt::CaptureStdout([&] { ReadWith(p, [&](FILE* f) { nLev = r_CvpOgzSpc(f, Q); }); });
    bDISPload = 0;
    EXPECT_EQ(nLev, 10);  // ten levels are accepted here
    EXPECT_EQ(out, "nLevOgz 10:     0     3     3     3     0     3     3     3     0     3 \n");
    EXPECT_EQ(Q[0].nCrv, 0);
    EXPECT_EQ(Q[9].ixRsg[2], 102);
    std::vector<uint8_t> b;
    kt::PutI32(b, 11);
    std::string q = kt::TempPath("ogz11");
    kt::WriteBytes(q, b);
    // A list claiming 11 levels is refused before any level is read.
    EXPECT_STOP(ReadWith(q, [&](FILE* f) { r_CvpOgzSpc(f, Q); }), 1,
                "r_CvpOgzSpc: nLevLoaded > NLEVS-1!");
    for (int l = 0; l < NLEVS; ++l) {
        d_CvpOgz(Q[l]);
        d_CvpOgz(O[l]);
    }
}

TEST_F(CrvPrtIO, BowSpectra) {
    crvSpekL K, L;
    m_CrvSpekL(&K, 2);
    m_CrvSpekL(&L, 2);
    K.nCrv = 2;
    for (int i = 0; i < 2 * CVPWIN; ++i) {
        K.Fbow[i] = 0.5f + (float)i;
        K.Fger[i] = 1.5f + (float)i;
        K.BwMax[i] = 2.5f + (float)i;
        K.BwMin[i] = 3.5f + (float)i;
    }
    K.nWin[0] = 9;
    K.nWin[1] = 14;
    std::string p = WriteWith("spek", [&](FILE* f) { w_CrvSpekL(f, K); });
    std::vector<uint8_t> b = kt::ReadBytes(p);
    // Each curve takes 225 bytes: four float rows of 14 windows and one byte for its window count.
    // The nWin bytes form the last column, so the second-last byte is nWin[0].
    ASSERT_EQ(b.size(), 5u + 225u * 2u);
    EXPECT_EQ(b[4], 14);
    EXPECT_EQ(b[b.size() - 2], 9);
    ReadWith(p, [&](FILE* f) { r_CrvSpekL(f, &L); });
    ASSERT_EQ(L.nCrv, 2);
    for (int i = 0; i < 2 * CVPWIN; ++i) {
        EXPECT_EQ(L.Fbow[i], K.Fbow[i]);
        EXPECT_EQ(L.BwMin[i], K.BwMin[i]);
    }
    EXPECT_EQ(L.nWin[1], 14);
    // The byte after the curve count is the window count. Changing it from 14 to 15 makes the
    // reader refuse the file.
    b[4] = 15;
    kt::WriteBytes(p, b);
    EXPECT_STOP(ReadWith(p, [&](FILE* f) { r_CrvSpekL(f, &L); }), 1, "window count 15, expected 14");
    d_CrvSpekL(L);
    d_CrvSpekL(K);
}

TEST_F(CrvPrtIO, SingleBoundaryFiles) {
    attArc A;
    attStr S;
    cvpOgz O;
    crvSpekL K;
    m_ArcAtt(&A, 2);
    m_StrAtt(&S, 3);
    m_CvpOgz(&O, 1);
    m_CrvSpekL(&K, 1);
    cvpt::FillArc(&A, 2, 0.0f);
    cvpt::FillStr(&S, 3, 0.0f);
    FillOgz(&O, 1);
    K.nCrv = 1;
    std::string dir = kt::TempPath("crvprt");
    mkdir(dir.c_str(), 0777);
    std::string p1 = dir + "/one", p2 = dir + "/two";
    std::string out = kt::CaptureStdout([&] { s_CrvPrt(A, S, p1.c_str()); });
    EXPECT_EQ(out, "s_CrvPrt " + p1 + "     2,    3.\n");
    // The single-boundary file is the arc record (23-byte head and 89 bytes per arc), followed by
    // the straight record (23-byte head and 81 bytes per straight).
    EXPECT_EQ(kt::ReadBytes(p1).size(), 23u + 89u * 2u + 23u + 81u * 3u);
    out = kt::CaptureStdout([&] { s_CrvPrtOgz(A, S, O, K, p2.c_str()); });
    EXPECT_EQ(out, "s_CrvPrtOgz " + p2 + "     2,    3.\n");
    std::vector<uint8_t> b = kt::ReadBytes(p2);
    // After the two records come the organisation (5 + 18 for one curve), the bow spectrum (5 +
    // 225) and a closing 32-bit value checked as 7777.
    ASSERT_EQ(b.size(), 23u + 89u * 2u + 23u + 81u * 3u + 5u + 18u + 5u + 225u + 4u);
    EXPECT_EQ(I32At(b, b.size() - 4), 7777);
    attArc B;
    m_ArcAtt(&B, 2);
    // The arc record sits at the start of the combined file, so r_ArcAtt alone reads it back.
    ReadWith(p2, [&](FILE* f) { r_ArcAtt(f, &B); });
    cvpt::ExpectArcRowFiled(A, 1, B, 1);
    EXPECT_STOP(s_CrvPrt(A, S, (dir + "/no/x").c_str()), 1, "file not openable");
    d_ArcAtt(B);
    d_CrvSpekL(K);
    d_CvpOgz(O);
    d_StrAtt(S);
    d_ArcAtt(A);
}

}  // namespace
