/*
 * Checks the binary filing of figure attribute records and of multi-level sections, plus a
 * one-line text export. w_TtrgAtt writes one level and r_TtrgAtt reads it into a record already
 * allocated; w_TtrgSpc writes a head of counts followed by one record per level. r_TtrgSpc reads a
 * section into a preallocated level space, while rm_TtrgSpc allocates each level from the stored
 * counts. Fill gives every filed value a distinct number, and ExpectSameFiled compares only the
 * filed fields. The death tests damage single bytes of a valid file and expect a stop with exit
 * code 1.
 */
#include "D_SHAPE/Paar/Util/PaarIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// Fills the first n figures of A with values that differ per column and row.
void Fill(attTtrg* A, int n, float seed) {
    // v keeps growing across all tables, so no two filled values are equal and a shifted column
    // would show up as a mismatch.
    float v = seed;
    for (int c = 0; c < TTG_GEOM_N; ++c)
        for (int i = 0; i < n; ++i) A->Geom.F[c][i] = v += 0.25f;
    for (int c = 0; c < TTG_LAGE_N; ++c)
        for (int i = 0; i < n; ++i) A->Lage.F[c][i] = v += 0.25f;
    for (int c = 0; c < TTG_ANGS_N; ++c)
        for (int i = 0; i < n; ++i) A->Angs.F[c][i] = v += 0.25f;
    for (int c = 0; c < TTG_DICV_N; ++c)
        for (int i = 0; i < n; ++i) A->Dicv.F[c][i] = v += 0.25f;
    for (int i = 0; i < n; ++i) {
        A->RGB.R[i] = v += 0.01f;
        A->RGB.G[i] = v += 0.01f;
        A->RGB.B[i] = v += 0.01f;
        // Figure 0 gets a NaN orientation to check that NaN survives the round trip.
        A->oriElo[i] = i == 0 ? NAN : v += 0.1f;
        A->Pos.V[i] = 0.1f * (float)(i + 1);
        A->Pos.H[i] = 0.05f * (float)(i + 1);
        A->IxBon[i] = 100 + i;
        // typ and rtLenStr are set so the round trip can show they are not filed.
        A->typ[i] = PAARTTRG;
        A->rtLenStr[i] = 0.5f;
        for (int k = 0; k < 2; ++k) {
            A->Axes.Ax1[2 * i + k] = v += 1;
            A->Axes.Ax2[2 * i + k] = v += 1;
            A->Cor.C1[2 * i + k] = v += 1;
            A->Cor.C2[2 * i + k] = v += 1;
            A->Cor.C3[2 * i + k] = v += 1;
            A->Cor.C4[2 * i + k] = v += 1;
        }
    }
    // The three counts are set as they would be for a finished level.
    A->Pos.nPos = n;
    A->Cor.nPts = n;
    A->nTtg = n;
}

// NaN never equals itself, so two NaNs count as the same here.
bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Compares only what the record files, leaving out typ and rtLenStr. The reader must also set B's
// position and corner counts to the figure count.
void ExpectSameFiled(const attTtrg& A, const attTtrg& B) {
    ASSERT_EQ(A.nTtg, B.nTtg);
    int n = A.nTtg;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < TTG_GEOM_N; ++c) EXPECT_EQ(A.Geom.F[c][i], B.Geom.F[c][i]);
        for (int c = 0; c < TTG_LAGE_N; ++c) EXPECT_EQ(A.Lage.F[c][i], B.Lage.F[c][i]);
        for (int c = 0; c < TTG_ANGS_N; ++c) EXPECT_EQ(A.Angs.F[c][i], B.Angs.F[c][i]);
        for (int c = 0; c < TTG_DICV_N; ++c) EXPECT_EQ(A.Dicv.F[c][i], B.Dicv.F[c][i]);
        EXPECT_EQ(A.RGB.R[i], B.RGB.R[i]);
        EXPECT_EQ(A.RGB.G[i], B.RGB.G[i]);
        EXPECT_EQ(A.RGB.B[i], B.RGB.B[i]);
        EXPECT_TRUE(SameFloat(A.oriElo[i], B.oriElo[i])) << i;
        EXPECT_EQ(A.Pos.V[i], B.Pos.V[i]);
        EXPECT_EQ(A.Pos.H[i], B.Pos.H[i]);
        EXPECT_EQ(A.IxBon[i], B.IxBon[i]);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(A.Axes.Ax1[2 * i + k], B.Axes.Ax1[2 * i + k]);
            EXPECT_EQ(A.Axes.Ax2[2 * i + k], B.Axes.Ax2[2 * i + k]);
            EXPECT_EQ(A.Cor.C1[2 * i + k], B.Cor.C1[2 * i + k]);
            EXPECT_EQ(A.Cor.C2[2 * i + k], B.Cor.C2[2 * i + k]);
            EXPECT_EQ(A.Cor.C3[2 * i + k], B.Cor.C3[2 * i + k]);
            EXPECT_EQ(A.Cor.C4[2 * i + k], B.Cor.C4[2 * i + k]);
        }
    }
    EXPECT_EQ(B.Pos.nPos, n);
    EXPECT_EQ(B.Cor.nPts, n);
}

std::string WriteRecord(const attTtrg& A, const char* name) {
    std::string p = kt::TempPath(name);
    FILE* f = fopen_chk(p.c_str(), "wb", name);
    w_TtrgAtt(f, A);
    fclose_chk(f, name);
    return p;
}

// Each level halves both sides by a shift: 64 x 64, 32 x 32, 16 x 16, giving 4096, 1024 and 256
// pixels.
dimImgSpc Dim3(int r0, int c0) {
    dimImgSpc D;
    D.nLev = 3;
    for (int l = 0; l < 3; ++l) {
        D.szLev[l][0] = r0 >> l;
        D.szLev[l][1] = c0 >> l;
        D.nPix[l] = D.szLev[l][0] * D.szLev[l][1];
    }
    D.typ = 1;
    return D;
}

class PaarIO : public testing::Test {
  protected:
    // Silences allocation output before each test.
    void SetUp() override { bDISPmem = 0; }
};

}  // namespace

TEST_F(PaarIO, RecordSizeFollowsFigureCount) {
    for (int n : {0, 1, 5}) {
        attTtrg A;
        m_TtrgAtt(&A, n);
        Fill(&A, n, 1.0f);
        std::vector<uint8_t> b = kt::ReadBytes(WriteRecord(A, "size.ttg"));
        // 216 bytes per figure matches 54 four-byte values, the per-figure values Fill sets and
        // ExpectSameFiled compares. 47 bytes are fixed whatever the count.
        ASSERT_EQ(b.size(), 47u + 216u * n) << n;
        int32_t head;
        memcpy(&head, b.data(), 4);
        EXPECT_EQ(head, n);
        EXPECT_EQ(b[4], 0);  // flag byte
        int32_t rackHead[2];
        // The Geom rack head holds its column count of 12, then the figure count.
        memcpy(rackHead, b.data() + 5, 8);
        EXPECT_EQ(rackHead[0], 12);
        EXPECT_EQ(rackHead[1], n);
        int16_t idf;
        // The record ends with the 16-bit closing number 4444.
        memcpy(&idf, b.data() + b.size() - 2, 2);
        EXPECT_EQ(idf, 4444);
        d_TtrgAtt(A);
    }
}

TEST_F(PaarIO, RecordRoundTripRestoresFiledColumnsOnly) {
    attTtrg A, B;
    m_TtrgAtt(&A, 3);
    // B holds 4 rows, so a record of 3 fits under its capacity.
    m_TtrgAtt(&B, 4);
    Fill(&A, 3, 2.0f);
    std::string p = WriteRecord(A, "rt.ttg");
    FILE* f = fopen_chk(p.c_str(), "rb", "rt");
    r_TtrgAtt(f, &B);
    // The reader must consume the record exactly, leaving nothing behind.
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
    ExpectSameFiled(A, B);
    EXPECT_EQ(B.typ[0], 0);           // construction case is not filed
    EXPECT_EQ(B.rtLenStr[0], 0.0f);   // nor the straight-length share
    d_TtrgAtt(B);
    d_TtrgAtt(A);
}

TEST_F(PaarIO, SectionOverThreeLevelsWithAnEmptyLevel) {
    spcTTRG S;
    // Rows round to nearest: 204.8 to 205, 51.2 to 51, 12.8 to 13.
    m_TTRGspc(&S, Dim3(64, 64), 0.05f);  // 205, 51, 13 rows
    int counts[3] = {5, 0, 2};
    for (int l = 0; l < 3; ++l) {
        Fill(&S.ATtg[l], counts[l], 10.0f * (float)l);
        // The head counts in Nttg must equal each level's nTtg, or the writer refuses.
        S.Nttg[l] = counts[l];
    }
    std::string p = kt::TempPath("spc.ttg");
    FILE* f = fopen_chk(p.c_str(), "wb", "spc");
    w_TtrgSpc(f, S);
    fclose_chk(f, "spc");
    // A 16-byte head (level count and three counts), then 47 + 216 x 5 = 1127, the empty level's
    // 47, and 47 + 216 x 2 = 479.
    EXPECT_EQ(kt::ReadBytes(p).size(), 16u + 1127u + 47u + 479u);

    spcTTRG R;
    m_TTRGspc(&R, Dim3(64, 64), 0.05f);
    f = fopen_chk(p.c_str(), "rb", "spc");
    r_TtrgSpc(f, &R);
    fclose(f);
    EXPECT_EQ(R.nLev, 3);
    // ntTtg is the total over all levels: 5 + 0 + 2.
    EXPECT_EQ(R.ntTtg, 7);
    EXPECT_EQ(R.nAllLev, 3);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(R.Nttg[l], counts[l]);
        ExpectSameFiled(S.ATtg[l], R.ATtg[l]);
    }

    spcTTRG M;  // allocating reader: exactly the stored counts, nAllLev untouched
    f = fopen_chk(p.c_str(), "rb", "spc");
    rm_TtrgSpc(f, &M);
    fclose(f);
    EXPECT_EQ(M.nAllLev, 0);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(M.ATtg[l].nAll, counts[l]);
        ExpectSameFiled(S.ATtg[l], M.ATtg[l]);
    }
    // M's levels are freed one by one, since its nAllLev stays 0.
    for (int l = 2; l >= 0; --l) d_TtrgAtt(M.ATtg[l]);
    d_TTRGspc(R);
    d_TTRGspc(S);
}

TEST_F(PaarIO, LevelSpaceRowsRoundToNearest) {
    dimImgSpc D;
    D.nLev = 2;
    D.nPix[0] = 16 * 16;  // 12.8 rows
    D.nPix[1] = 4 * 4;    // 0.8 rows
    spcTTRG S;
    m_TTRGspc(&S, D, 0.05f);
    EXPECT_EQ(S.ATtg[0].nAll, 13);
    EXPECT_EQ(S.ATtg[1].nAll, 1);
    EXPECT_EQ(S.nAllLev, 2);
    // Allocation leaves the figure count unset at -1.
    EXPECT_EQ(S.ATtg[0].nTtg, -1);
    d_TTRGspc(S);
    spcTTRG empty;
    d_TTRGspc(empty);  // nothing allocated, nothing freed
}

TEST_F(PaarIO, TextExportLine) {
    attTtrg A;
    m_TtrgAtt(&A, 1);
    for (int c = 0; c < TTG_GEOM_N; ++c) A.Geom.F[c][0] = (float)c;
    for (int c = 0; c < TTG_LAGE_N; ++c) A.Lage.F[c][0] = 0.5f;
    A.oriElo[0] = -0.25f;
    A.Pos.V[0] = 0.125f;
    A.Pos.H[0] = 0.75f;
    A.nTtg = 1;
    std::string p = kt::TempPath("vec.txt");
    FILE* f = fopen_chk(p.c_str(), "w", "vec");
    // One line per figure: 12 Geom, 7 Lage, then oriElo, V and H in %f, separated by spaces. Angs
    // and Dicv are not written.
    wt_TtrgVecSpc(f, &A, 1);
    fclose_chk(f, "vec");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    EXPECT_EQ(std::string(b.begin(), b.end()),
              "0.000000 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000 "
              "8.000000 9.000000 10.000000 11.000000 0.500000 0.500000 0.500000 0.500000 "
              "0.500000 0.500000 0.500000 -0.250000 0.125000 0.750000\n");
    d_TtrgAtt(A);
}

namespace {

// A valid two-figure record, as bytes, for the refusal tests to damage.
std::vector<uint8_t> ValidRecord() {
    // These death tests use no fixture, so the memory display is silenced here.
    bDISPmem = 0;
    attTtrg A;
    m_TtrgAtt(&A, 2);
    Fill(&A, 2, 3.0f);
    std::vector<uint8_t> b = kt::ReadBytes(WriteRecord(A, "valid.ttg"));
    d_TtrgAtt(A);
    return b;
}

// Writes the bytes to a file and reads them into a record of capacity cap; every case is expected
// to stop inside the read.
void ReadRecordInto(const std::vector<uint8_t>& b, int cap) {
    std::string p = kt::TempPath("bad.ttg");
    kt::WriteBytes(p, b);
    attTtrg A;
    m_TtrgAtt(&A, cap);
    FILE* f = fopen_chk(p.c_str(), "rb", "bad");
    r_TtrgAtt(f, &A);
}


}  // namespace

TEST(PaarIODeath, RecordRefusals) {
    const size_t n = 2;
    // 5 bytes of count and flag, then each rack's 8-byte head plus four bytes per cell for Geom
    // (12 columns), Lage (7) and Angs (4). With n = 2 this gives 5 + 104 + 64 + 40 = 213, where
    // the Dicv head begins.
    const size_t dicvHead = 5 + (8 + 48 * n) + (8 + 28 * n) + (8 + 16 * n);
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        int cap;
        const char* msg;
    };
    // It is static so that a lambda without captures, converted to a function pointer, can still
    // read it.
    static size_t dicvAt = dicvHead;
    const Case cases[] = {
        {"count above capacity", [](std::vector<uint8_t>&) {}, 1, "r_TtrgAtt: dsc>alloc 2>1"},
        {"negative count", [](std::vector<uint8_t>& b) { kt::SetI32At(b, 0, -3); }, 2, "count -3"},
        {"wrong closing number",
         [](std::vector<uint8_t>& b) { b[b.size() - 2] = 0x5b; /* 4443 */ }, 2, "idf==4444"},
        {"Dicv column count", [](std::vector<uint8_t>& b) { kt::SetI32At(b, dicvAt, 11); }, 2,
         "S->Dicv.nFld==nFldL"},
        {"Geom row count", [](std::vector<uint8_t>& b) { kt::SetI32At(b, 9, 1); }, 2, "nDscL==nDsc"},
        // With n = 2: Lage opens at byte 109, Angs at 173, the position count sits at 349.
        {"Lage column count", [](std::vector<uint8_t>& b) { kt::SetI32At(b, 109, 8); }, 2,
         "r_TtrgAtt: Lage column count"},
        {"Angs row count", [](std::vector<uint8_t>& b) { kt::SetI32At(b, 177, 3); }, 2, "nDscL==nDsc"},
        {"position count", [](std::vector<uint8_t>& b) { kt::SetI32At(b, 349, 1); }, 2,
         "S->Pos\\.nPos==nDsc"},
        {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 7); }, 2, "short read"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid record.
        std::vector<uint8_t> b = ValidRecord();
        c.damage(b);
        EXPECT_STOP(ReadRecordInto(b, c.cap), 1, c.msg) << c.name;
    }
}

TEST(PaarIODeath, SectionRefusals) {
    bDISPmem = 0;
    // Allocates three levels before reading, so the level count is checked against 3.
    auto readSection = [](const std::vector<uint8_t>& b) {
        std::string p = kt::TempPath("badspc.ttg");
        kt::WriteBytes(p, b);
        spcTTRG S;
        m_TTRGspc(&S, Dim3(64, 64), 0.05f);
        FILE* f = fopen_chk(p.c_str(), "rb", "badspc");
        r_TtrgSpc(f, &S);
    };
    std::vector<uint8_t> eleven, zero, four, mismatch;
    kt::PutI32(eleven, 11);
    kt::PutI32(zero, 0);
    kt::PutI32(four, 4);  // more levels than the space holds
    for (int l = 0; l < 4; ++l) kt::PutI32(four, 0);
    // One level announced with 1 figure, record holding none.
    kt::PutI32(mismatch, 1);
    kt::PutI32(mismatch, 1);
    attTtrg A;
    m_TtrgAtt(&A, 0);
    A.nTtg = 0;
    A.Pos.nPos = 0;
    std::vector<uint8_t> rec = kt::ReadBytes(WriteRecord(A, "empty.ttg"));
    mismatch.insert(mismatch.end(), rec.begin(), rec.end());
    EXPECT_STOP(readSection(eleven), 1, "r_TtrgSpc: nLevLoaded > NLEVS-1!");
    EXPECT_STOP(readSection(zero), 1, "r_TtrgSpc: nLevLoaded 0 below 1");
    EXPECT_STOP(readSection(four), 1, "r_TtrgSpc: nLevLoaded 4 > allocated levels 3");
    std::vector<uint8_t> negative;
    kt::PutI32(negative, 1);
    kt::PutI32(negative, -1);
    EXPECT_STOP(readSection(negative), 1, "r_TtrgSpc: count -1 of level 0 below 0");
    EXPECT_STOP(readSection(mismatch), 1, "r_TtgSpc: contour count not matching.");

    auto readAllocating = [](const std::vector<uint8_t>& b) {
        std::string p = kt::TempPath("badspcm.ttg");
        kt::WriteBytes(p, b);
        spcTTRG S;
        FILE* f = fopen_chk(p.c_str(), "rb", "badspcm");
        rm_TtrgSpc(f, &S);
    };
    // The allocating reader sizes the level by the head, so the head's count
    // must fit the bytes that follow before the count check can be reached.
    std::vector<uint8_t> padded = mismatch;
    // Appending 216 zero bytes, one figure's worth, lets the allocating reader pass its size check
    // and reach the count comparison.
    padded.resize(padded.size() + 216, 0);
    EXPECT_STOP(readAllocating(padded), 1, "rm_TtgSpc: contour count not matching.");
    EXPECT_STOP(readAllocating(mismatch), 1,
                "\\[rm_TtrgSpc\\] count 1 needs more bytes than the file holds");
    EXPECT_STOP(readAllocating(eleven), 1, "rm_TtrgSpc: nLevLoaded > NLEVS-1!");
    std::vector<uint8_t> huge;
    kt::PutI32(huge, 1);
    // 2,000,000,000 exceeds the 12,000,000 limit the reader accepts.
    kt::PutI32(huge, 2000000000);
    huge.insert(huge.end(), rec.begin(), rec.end());
    EXPECT_STOP(readAllocating(huge), 1, "\\[rm_TtrgSpc\\] count 2000000000 outside 0..12000000");
}

TEST(PaarIODeath, SectionWriterRefusalsWriteNothing) {
    bDISPmem = 0;
    spcTTRG S;
    m_TTRGspc(&S, Dim3(64, 64), 0.05f);
    for (int l = 0; l < 3; ++l) Fill(&S.ATtg[l], 1, 0);
    for (int l = 0; l < 3; ++l) S.Nttg[l] = 1;
    struct Case {
        const char* name;
        int nLev, lev, nTtg, head;
        const char* msg;
    } cases[] = {
        {"no level", 0, 0, 1, 1, "w_TtrgSpc: nLev 0 outside 1\\.\\.10"},
        {"eleven levels", 11, 0, 1, 1, "w_TtrgSpc: nLev 11 outside 1\\.\\.10"},
        {"unset last level", 3, 2, -1, -1, "w_TtrgAtt: nTtg<=0"},
        {"head differs", 3, 1, 1, 2, "w_TtrgSpc: Nttg\\[1\\] 2 differs from the level count 1"},
    };
    for (const Case& c : cases) {
        // Each case edits a copy's level fields, leaving S intact for the next case and for the
        // final free.
        spcTTRG T = S;
        T.nLev = c.nLev;
        T.ATtg[c.lev].nTtg = c.nTtg;
        T.Nttg[c.lev] = c.head;
        std::string p = kt::TempPath("refused.ttg");
        EXPECT_STOP(
            {
                FILE* f = fopen_chk(p.c_str(), "wb", "refused");
                w_TtrgSpc(f, T);
                fclose_chk(f, "refused");
            },
            1, c.msg)
            << c.name;
        // A refused write must leave the file empty, so every check has to run before the first
        // byte is written.
        EXPECT_EQ(kt::ReadBytes(p).size(), 0u) << c.name;
    }
    d_TTRGspc(S);
}

TEST(PaarIODeath, WriterRefusesUnsetCount) {
    attTtrg A;  // nTtg still -1
    std::string p = kt::TempPath("unset.ttg");
    EXPECT_STOP(
        {
            FILE* f = fopen_chk(p.c_str(), "wb", "unset");
            w_TtrgAtt(f, A);
        },
        1, "w_TtrgAtt: nTtg<=0");
}
