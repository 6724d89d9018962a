// Histograms, bin indices, accumulation, distances, searches, sections, printers.
#include "MathAlg/Statistics/Hist/HistUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/Attrib/AttribAnf.h"
#include "testutil/TestUtil.h"

namespace {

const float kEdg[3] = {0.0f, 0.5f, 1.0f};   // two bins

struct BinCase {
    const char* name;
    float v;
    int bin;     // bin rule: -1 for no bin
    int binFz;   // upper-edge-only rule of f_HistFz
};

const BinCase kBinCases[] = {
    {"first edge", 0.0f, 0, 0},
    {"inner edge goes up", 0.5f, 1, 1},
    {"just below last edge", 0.999f, 1, 1},
    {"last edge is outside", 1.0f, -1, -1},
    {"above last edge", 1.5f, -1, -1},
    {"below first edge", -0.1f, -1, 0},
    {"NaN", NAN, -1, -1},
};

TEST(BinRule, EveryEdgeFunctionAppliesTheSameRule) {
    for (const BinCase& c : kBinCases) {
        SCOPED_TRACE(c.name);
        int H[2] = {0, 0}, Hz[2] = {0, 0}, Hce[2] = {0, 0};
        f_HistF(&c.v, 1, kEdg, 2, H);
        f_HistFz(&c.v, 1, kEdg, 2, Hz);
        int bix = 77;
        f_HistBixFce(&c.v, 1, kEdg, 2, Hce, &bix);
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(H[j], c.bin == j ? 1 : 0);
            EXPECT_EQ(Hce[j], c.bin == j ? 1 : 0);
            EXPECT_EQ(Hz[j], c.binFz == j ? 1 : 0);
        }
        EXPECT_EQ(bix, c.bin >= 0 ? c.bin : 77);   // untouched when in no bin
    }
}

TEST(BinRule, IntAndByteHistograms) {
    const int edg[4] = {0, 10, 20, 30};
    const int v[] = {-1, 0, 9, 10, 29, 30};
    int H[3] = {5, 0, 0};
    f_HistI(v, 6, edg, 3, H);
    EXPECT_EQ(H[0], 7);   // added, not zeroed
    EXPECT_EQ(H[1], 1);
    EXPECT_EQ(H[2], 1);

    const uint8_t u[] = {0, 255, 255, 7};
    std::vector<int> Hu(256, 0);
    f_HistU(u, 4, Hu.data());
    EXPECT_EQ(Hu[0], 1);
    EXPECT_EQ(Hu[255], 2);
    EXPECT_EQ(Hu[7], 1);
}

TEST(BinRule, SelectionAndTotals) {
    const float v[] = {0.1f, 0.6f, 0.7f, 2.0f};
    const uint8_t sel[] = {1, 0, 1, 1};
    int H[2] = {0, 0};
    f_HistFs(v, sel, 4, kEdg, 2, H);
    EXPECT_EQ(H[0], 1);
    EXPECT_EQ(H[1], 1);

    int Hb[2] = {0, 0}, bix[4] = {-9, -9, -9, -9};
    const uint8_t sel3[] = {1, 0, 1};
    EXPECT_EQ(f_HistBixFs(v, sel3, 3, kEdg, 2, Hb, bix), 2);
    EXPECT_EQ(bix[0], 0);
    EXPECT_EQ(bix[1], 1);
    EXPECT_EQ(bix[2], -9);
    EXPECT_EQ(f_HistBixFs(v, sel3, 0, kEdg, 2, Hb, bix), 0);

    // f_HistFii: n = 0 leaves H; otherwise H is zeroed, filled and added to T.
    int h[2] = {4, 4}, T[2] = {1, 1};
    f_HistFii(v, 0, kEdg, 2, h, T);
    EXPECT_EQ(h[0], 4);
    EXPECT_EQ(T[0], 1);
    f_HistFii(v, 4, kEdg, 2, h, T);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(T[0], 2);
    EXPECT_EQ(T[1], 3);
}

TEST(BinIndices, CompactFormsAndLinearBins) {
    const float v[] = {0.0f, 0.5f, 0.25f};
    int H[2] = {0, 0};
    uint8_t bu[3];
    signed char bc[3];
    f_HistBixFtoU(v, 3, kEdg, 2, H, bu);
    f_HistBixFtoC(v, 3, kEdg, 2, H, bc);
    EXPECT_EQ(bu[0], 0);
    EXPECT_EQ(bu[1], 1);
    EXPECT_EQ(bc[2], 0);
    EXPECT_EQ(H[0], 4);
    EXPECT_EQ(H[1], 2);

    float c0[] = {0.1f, 0.9f}, c1[] = {0.6f, 0.0f};
    float* cols[] = {c0, c1};
    uint8_t o0[2], o1[2];
    uint8_t* outs[] = {o0, o1};
    f_HistBixFtoUL(cols, 2, 2, kEdg, 2, outs);
    EXPECT_EQ(o0[0], 0);
    EXPECT_EQ(o0[1], 1);
    EXPECT_EQ(o1[0], 1);
    EXPECT_EQ(o1[1], 0);
    char q0[2], q1[2];
    char* qs[] = {q0, q1};
    f_HistBixFtoCL(cols, 2, 2, kEdg, 2, qs);
    EXPECT_EQ(q0[1], 1);
    EXPECT_EQ(q1[0], 1);

    const float lin[] = {0.0f, 0.99f, 1.0f, -0.1f, 0.5f};
    int b[5];
    f_BinLinF(lin, 5, 4, b);
    EXPECT_EQ(std::vector<int>(b, b + 5), (std::vector<int>{0, 3, 4, -1, 2}));
}

// Each stopping form exits with code 1 rather than skipping the value. The message lists the edges
// with three decimals, then the function name with the inFunc label, the value and the index
// written for it. inFunc is set first so that label appears.
TEST(BinIndicesDeath, StoppingFormsNameTheValueAndEdges) {
    const float v[] = {0.2f, 1.0f};
    int H[2] = {0, 0}, bix[2];
    strcpy(inFunc, "binCnt");
    // 0.2 lands in bin 0, but 1.0 equals the last edge, which is outside, so the call stops at the
    // second value and reports Bix[i]=-1.
    EXPECT_STOP(f_HistBixF(v, 2, kEdg, 2, H, bix), 1,
                "^Edges: 0\\.000 0\\.500 1\\.000 \n"
                "f_HistBixF \\(binCnt\\): value 1\\.000 not set: Bix\\[i\\]=-1\n$");
    const float nanv[] = {NAN};
    EXPECT_STOP(f_HistBixF(nanv, 1, kEdg, 2, H, bix), 1, "value nan not set");

    // procFieldNames holds six-character names, one per column. The column form names the failing
    // column, here column 1 "Tig   ", whose -0.5 lies below the first edge. In byte output the
    // no-bin mark shows as 255.
    strcpy(procFieldNames, "Les   Tig   ");
    float c0[] = {0.1f, 0.2f}, c1[] = {0.3f, -0.5f};
    float* cols[] = {c0, c1};
    uint8_t o0[2], o1[2];
    uint8_t* outs[] = {o0, o1};
    EXPECT_STOP(f_HistBixFtoUL(cols, 2, 2, kEdg, 2, outs), 1,
                "^Edges: 0\\.000 0\\.500 1\\.000 \n"
                "f_HistBixF \\(binCnt, Tig   \\): value -0\\.500 not set: Bix\\[1\\]=255\n$");
    signed char bc[2];
    // The signed-char form reports the same no-bin mark as -1.
    EXPECT_STOP(f_HistBixFtoC(c1, 2, kEdg, 2, H, bc), 1, "Bix\\[1\\]=-1\n");
}

// With limit 9, indices 0..9 are counted. 10 and -1 are each printed as skipped, tagged with the
// inFunc label, and the rest still accumulate: H[9]=2 and H[0]=1.
TEST(Accumulate, PlainAndBounded) {
    strcpy(inFunc, "acc");
    const int bix[] = {9, 10, -1, 0, 9};
    int H[10] = {};
    std::string out = kt::CaptureStdout([&] { f_AccumIvf(bix, 5, H, 9); });
    EXPECT_EQ(out,
              "f_AccumIvf: skipped bin=10 [lim 9] [acc]\n f_AccumIvf: skipped bin=-1 [lim 9] [acc]\n ");
    EXPECT_EQ(H[9], 2);
    EXPECT_EQ(H[0], 1);

    // sel holds positions into bix: {4,1,3} reads 9, 10 and 0. Only position 1 is out of range, so
    // the message shows loop index 1 and ixSel 1.
    const int sel[] = {4, 1, 3};
    int Hs[10] = {};
    out = kt::CaptureStdout([&] { f_AccumIsvf(bix, sel, 3, Hs, 9); });
    EXPECT_EQ(out, "f_AccumIsvf: skipped bin=10 [i=  1, ixSel=  1] (acc)\n ");
    EXPECT_EQ(Hs[9], 1);
    EXPECT_EQ(Hs[0], 1);

    const int ok[] = {0, 2, 2, 0, 1};
    int Hi[3] = {1, 0, 0};
    // f_AccumInt adds to existing counts with no bound check: Hi[0] starts at 1 and two zeros
    // raise it to 3.
    f_AccumInt(ok, 5, Hi);
    EXPECT_EQ(std::vector<int>(Hi, Hi + 3), (std::vector<int>{3, 1, 2}));
    int Hn[3] = {};
    const int nz[] = {0, 2, -3, 1};
    // f_AccumIntNz counts neither the 0 nor the -3 entry, so only indices 2 and 1 register.
    f_AccumIntNz(nz, 4, Hn);
    EXPECT_EQ(std::vector<int>(Hn, Hn + 3), (std::vector<int>{0, 1, 1}));
    int Hsel[3] = {};
    const int s2[] = {1, 2};
    // s2 selects positions 1 and 2 of ok, both holding 2, so bin 2 gets 2.
    f_AccumIsel(ok, s2, 2, Hsel);
    EXPECT_EQ(Hsel[2], 2);

    const float w[] = {0.5f, 1.5f, 2.0f, 1.0f, 3.0f};
    float S[3] = {};
    // Weights are summed per index: bin 0 gets 0.5+1.0, bin 2 gets 1.5+2.0 and bin 1 gets 3.0.
    f_AccumFlt(ok, w, 5, S);
    EXPECT_FLOAT_EQ(S[0], 1.5f);
    EXPECT_FLOAT_EQ(S[2], 3.5f);
    EXPECT_FLOAT_EQ(S[1], 3.0f);
}

TEST(Accumulate, CharIndicesSkipNegativeEntries) {
    const signed char c[] = {2, -1, 3};
    int H[4] = {};
    // The -1 entry is skipped; 2 and 3 each add one.
    f_AccumChr(c, 3, H);
    EXPECT_EQ(std::vector<int>(H, H + 4), (std::vector<int>{0, 0, 1, 1}));

    // Plain char rows read as signed bytes: 0xFF is the "no bin" mark.
    const char p[] = {1, (char)0xFF, 1};
    int Hp[4] = {};
    // 1, -1, 1 gives Hp[1]=2 with nothing counted for the marked entry.
    f_AccumChr(p, 3, Hp);
    EXPECT_EQ(Hp[1], 2);

    strcpy(inFunc, "cvf");
    int Hv[4] = {};
    const signed char cv[] = {3, 4, -2};
    // The limit is inclusive: 3 is counted, while 4 and -2 are reported as skipped.
    EXPECT_EQ(kt::CaptureStdout([&] { f_AccumCvf(cv, 3, Hv, 3); }),
              "f_AccumCvf: skipped bin=4 [lim 3] [cvf]\n f_AccumCvf: skipped bin=-2 [lim 3] [cvf]\n ");
    EXPECT_EQ(Hv[3], 1);

    // Negative selection entries and negative index values are both skipped.
    const signed char cs[] = {0, -1, 2, 2};
    const int sel[] = {3, -1, 1, 0, 2};
    int Hc[3] = {};
    // Trace: sel 3 reads cs[3]=2; sel -1 is skipped; sel 1 reads -1 and is skipped; sel 0 reads 0;
    // sel 2 reads 2. The result is {1,0,2}.
    f_AccumCsel(cs, sel, 5, Hc);
    EXPECT_EQ(std::vector<int>(Hc, Hc + 3), (std::vector<int>{1, 0, 2}));

    const signed char r0[] = {0, 1}, r1[] = {-1, 1};
    signed char* rows[] = {(signed char*)r0, (signed char*)r1};
    int h0[2] = {}, h1[2] = {};
    int* hs[] = {h0, h1};
    // One histogram per row: r0 gives bins 0 and 1, while r1 drops its -1 and counts only 1.
    f_AccumChrL(rows, 2, 2, hs);
    EXPECT_EQ(h0[0], 1);
    EXPECT_EQ(h1[0], 0);
    EXPECT_EQ(h1[1], 1);
    const int one[] = {0};
    // Selection {0} reads the first entry of each row: r0[0]=0 raises h0[0] to 2, and r1[0]=-1
    // leaves h1 unchanged.
    f_AccumCselL(rows, 2, one, 1, hs);
    EXPECT_EQ(h0[0], 2);
    EXPECT_EQ(h1[0], 0);
}

TEST(Accumulate, ByteIndicesAndLists) {
    const uint8_t a[] = {1, 1, 0}, b[] = {2, 0, 0};
    uint8_t* rows[] = {(uint8_t*)a, (uint8_t*)b};
    int h0[3] = {}, h1[3] = {};
    int* hs[] = {h0, h1};
    // Byte rows have no negative mark, so every entry, including 0, is counted.
    f_AccumUchL(rows, 2, 3, hs);
    EXPECT_EQ(std::vector<int>(h0, h0 + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(std::vector<int>(h1, h1 + 3), (std::vector<int>{2, 0, 1}));
    const int sel[] = {0};
    // Selection {0} adds a[0]=1 to h0 and b[0]=2 to h1, on top of the earlier counts.
    f_AccumUselL(rows, 2, sel, 1, hs);
    EXPECT_EQ(h0[1], 3);
    EXPECT_EQ(h1[2], 2);
}

TEST(HistDistance, L1AndEuclidean) {
    const int a[] = {3, 0, 1}, b[] = {1, 2, 1};
    // Sum of absolute differences is |3-1|+|0-2|+|1-1|=4, and the squared distance is 4+4+0=8.
    // Zero length gives 0.
    EXPECT_EQ(f_HistDiffHam(a, b, 3), 4);
    EXPECT_EQ(f_HistDiffHamx(a, b, 3), 4);
    EXPECT_FLOAT_EQ(f_HistDiffEsq(a, b, 3), 8.0f);
    EXPECT_FLOAT_EQ(f_HistDiffEuc(a, b, 3), sqrtf(8.0f));
    EXPECT_EQ(f_HistDiffHam(a, b, 0), 0);

    const int c[] = {0, 0, 5};
    int* L1[] = {(int*)a, (int*)c};
    int* L2[] = {(int*)b, (int*)a};
    int D[2];
    float E[2];
    // Rows are paired by position. The second pair, c against a, gives 3+0+4=7 and a squared
    // distance of 9+0+16.
    f_HistDiffHamL(L1, L2, 2, 3, D);
    f_HistDiffEucL(L1, L2, 2, 3, E);
    EXPECT_EQ(D[0], 4);
    EXPECT_EQ(D[1], 7);
    EXPECT_FLOAT_EQ(E[1], sqrtf(9.0f + 0.0f + 16.0f));
}

TEST(HistInsert, AddAndCopyIntoConcatenated) {
    std::vector<int> H(8, 1);
    const int a[] = {1, 2}, b[] = {3, 4};
    int* L[] = {(int*)a, (int*)b};
    int off = 2;
    // Each of the two lists is added into H starting at off, and off advances by the total length:
    // 2+2*2=6. Slots 2..5 become 1 plus {1,2,3,4}.
    f_HistAdd2HistL(H.data(), &off, L, 2, 2);
    EXPECT_EQ(off, 6);
    EXPECT_EQ(H, (std::vector<int>{1, 1, 2, 3, 4, 5, 1, 1}));
    f_HistAdd2Hist(H.data(), 0, a, 2);
    EXPECT_EQ(H[1], 3);
    int T[2] = {10, 10};
    f_HistAddToTot(b, T, 2);
    EXPECT_EQ(T[1], 14);

    std::vector<int> C(6, 9);
    // The insert forms overwrite instead of adding, so C[0] and C[5] keep 9 here.
    f_HistInsHistL(C.data(), 1, L, 2, 2);
    EXPECT_EQ(C, (std::vector<int>{9, 1, 2, 3, 4, 9}));
    u_HistInsHist(C.data(), 4, a, 2);
    EXPECT_EQ(C[5], 2);
    histSpa S;
    m_HistSpa(&S, 3);
    S.Hist[0] = 7;
    S.Hist[2] = 8;
    // All three counts of S are copied, including the zero that m_HistSpa left in slot 1, so C[4]
    // becomes 0.
    u_HistInsSpa(C.data(), 3, S);
    EXPECT_EQ(C, (std::vector<int>{9, 1, 2, 7, 0, 8}));
    d_HistSpa(S);
}

TEST(HistVerif, StopsAboveTenThousand) {
    // Nothing is printed while every count is at most 10000; the large negative count passes.
    const int fine[] = {10000, -50000, 3};
    EXPECT_EQ(kt::CaptureStdout([&] { u_HistVerif(fine, 3, "ok"); }), "");
    // The first count above 10000 makes it print the label and all counts, then stop naming that
    // bin. The expected text shows the pending "Verifying..." output ended with a newline first.
    const int bad[] = {1, 10001, 20000};
    EXPECT_STOP(
        {
            printf("Verifying...");
            u_HistVerif(bad, 3, "lab");
        },
        1, "^Verifying\\.\\.\\.\nlab    1 10001 20000 \nu_HistVerif\\. bin 1 has 10001: lab\n$");
}

TEST(Search, BoundariesOfSortedArrays) {
    const float v[] = {1.0f, 5.0f, 4.0f};
    const int ord[] = {1, 2, 0};   // descending: 5, 4, 1
    // Walking the descending order, the result is the last position in ord whose value is strictly
    // above x. 2.0 gives 1 (5 and 4 are above), 0.0 gives 2, 6.0 gives -1 and 4.0 gives 0. Zero
    // length gives -1.
    EXPECT_EQ(ix_BouDesF(v, ord, 3, 2.0f), 1);
    EXPECT_EQ(ix_BouDesF(v, ord, 3, 0.0f), 2);
    EXPECT_EQ(ix_BouDesF(v, ord, 3, 6.0f), -1);
    EXPECT_EQ(ix_BouDesF(v, ord, 3, 4.0f), 0);   // strictly above
    EXPECT_EQ(ix_BouDesF(v, ord, 0, 0.0f), -1);

    struct Case {
        int x, upp, low;
    };
    const int a[] = {1, 2, 2, 3};
    // ix_BouUppI returns the first index whose element is greater than x, and ix_BouLowI the first
    // whose element is not less than x. For x=2 in {1,2,2,3} that is 3 and 1.
    const Case cases[] = {{2, 3, 1}, {0, 0, 0}, {1, 1, 0}, {3, 4, 3}, {4, 4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(ix_BouUppI(a, 4, c.x), c.upp) << c.x;
        EXPECT_EQ(ix_BouLowI(a, 4, c.x), c.low) << c.x;
    }
    const float f[] = {1.0f, 2.0f, 2.0f, 3.0f};
    EXPECT_EQ(ix_BouUppF(f, 4, 2.0f), 3);
    EXPECT_EQ(ix_BouLowF(f, 4, 2.0f), 1);
    EXPECT_EQ(ix_BouUppF(f, 4, 2.5f), 3);
    EXPECT_EQ(ix_BouLowF(f, 4, 2.5f), 3);
    // Every comparison with NaN is false, so the upper search settles at 0 and the lower at 4.
    EXPECT_EQ(ix_BouUppF(f, 4, NAN), 0);
    EXPECT_EQ(ix_BouLowF(f, 4, NAN), 4);
    EXPECT_EQ(ix_BouUppI(a, 0, 1), 0);

    // Linear search returns the first matching index or -1. NaN never compares equal, so it is not
    // found even when present.
    EXPECT_EQ(findlI(a, 4, 2), 1);
    EXPECT_EQ(findlI(a, 4, 7), -1);
    EXPECT_EQ(findlF(f, 4, 3.0f), 3);
    const float withNan[] = {NAN, 1.0f};
    EXPECT_EQ(findlF(withNan, 2, NAN), -1);
}

TEST(HistRecords, AllocationZeroesAndStopsOnBadCounts) {
    // A default-constructed record, with null Hist and nDty -1, is the unset state that d_HistArr
    // and d_HistSpa accept without a fill.
    histArr A;
    EXPECT_EQ(A.Hist, nullptr);
    EXPECT_EQ(A.nDty, -1);
    // Allocation gives nDty*nBinPerDty=12 zeroed counts, and i_HistArr zeroes them again after
    // use.
    m_HistArr(&A, 3, 4);
    EXPECT_EQ(A.nDty, 3);
    EXPECT_EQ(A.nBinPerDty, 4);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(A.Hist[i], 0);
    A.Hist[11] = 5;
    i_HistArr(&A);
    EXPECT_EQ(A.Hist[11], 0);
    d_HistArr(A);
    d_HistArr(histArr());   // never filled
    d_HistSpa(histSpa());

    histSpa S;
    // A zero bin count for histSpa, or a negative size for histArr, stops with a message naming
    // the bad field.
    EXPECT_STOP(m_HistSpa(&S, 0), 1, "^m_HistSpa: nBin=0\n");
    EXPECT_STOP(m_HistArr(&A, 2, -1), 1, "^m_HistArr: nBin=-1\n");
    EXPECT_STOP(m_HistArr(&A, -2, 3), 1, "^m_HistArr: nDty=-2\n");

    int L0[2] = {1, 2}, L1[2] = {3, 4};
    int* L[] = {L0, L1};
    // i_HistL zeroes every list it is given.
    i_HistL(2, 2, L);
    EXPECT_EQ(L0[1] + L1[0] + L1[1], 0);
}

TEST(HistSection, SpaRoundTripAndBytes) {
    histSpa S;
    m_HistSpa(&S, 3);
    S.Hist[0] = 1;
    S.Hist[1] = -2;
    S.Hist[2] = 70000;
    // The writer stores nBin and then each count as a 32-bit integer, which is the layout PutI32
    // builds for comparison.
    const std::string path = kt::TempPath("spa.bin");
    FILE* f = fopen(path.c_str(), "wb");
    w_HistSpa(S, f);
    fclose(f);

    std::vector<uint8_t> want;
    kt::PutI32(want, 3);
    kt::PutI32(want, 1);
    kt::PutI32(want, -2);
    kt::PutI32(want, 70000);
    EXPECT_EQ(kt::ReadBytes(path), want);

    histSpa R;
    // R has room for 5, but reading replaces nBin with the stored 3.
    m_HistSpa(&R, 5);
    f = fopen(path.c_str(), "rb");
    r_HistSpa(f, &R);
    fclose(f);
    EXPECT_EQ(R.nBin, 3);
    EXPECT_EQ(std::vector<int>(R.Hist, R.Hist + 3), (std::vector<int>{1, -2, 70000}));
    d_HistSpa(R);

    // Stored count beyond the record's allocation, and a short read.
    histSpa small;
    // A stored count of 3 exceeds small's allocation of 2, so reading stops instead of
    // overrunning.
    m_HistSpa(&small, 2);
    EXPECT_STOP(
        {
            FILE* g = fopen(path.c_str(), "rb");
            r_HistSpa(g, &small);
        },
        1, "r_HistSpa.*count 3 outside 0\\.\\.2");
    const std::string cut = kt::TempPath("spa_cut.bin");
    // Dropping two bytes leaves the last count incomplete, which triggers the short-read stop.
    want.resize(want.size() - 2);
    kt::WriteBytes(cut, want);
    EXPECT_STOP(
        {
            FILE* g = fopen(cut.c_str(), "rb");
            r_HistSpa(g, &S);
        },
        1, "r_HistSpa.*short read");
    d_HistSpa(small);
    d_HistSpa(S);
}

TEST(HistSection, ArrRoundTripByteForByte) {
    std::vector<uint8_t> bytes;
    kt::PutI32(bytes, 2);
    kt::PutI32(bytes, 3);
    for (int v : {1, 2, 3, 40, 50, -60}) kt::PutI32(bytes, v);
    const std::string in = kt::TempPath("arr_in.bin");
    kt::WriteBytes(in, bytes);

    histArr A;
    // The header is nDty then nBinPerDty, followed by the counts row by row. 2x3=6 counts fit in
    // the 9 allocated, and Hist[3] is the first count of the second row.
    m_HistArr(&A, 3, 3);   // room for 9 counts
    FILE* f = fopen(in.c_str(), "rb");
    r_HistArr(f, &A);
    fclose(f);
    EXPECT_EQ(A.nDty, 2);
    EXPECT_EQ(A.nBinPerDty, 3);
    EXPECT_EQ(A.Hist[3], 40);
    EXPECT_EQ(A.Hist[5], -60);

    const std::string out = kt::TempPath("arr_out.bin");
    f = fopen(out.c_str(), "wb");
    w_HistArr(A, f);
    fclose(f);
    // Writing the record back reproduces the input exactly.
    EXPECT_EQ(kt::ReadBytes(out), bytes);

    histArr B;
    // Six stored counts exceed the room for 5, so reading stops.
    m_HistArr(&B, 1, 5);   // room for 5 < 6
    EXPECT_STOP(
        {
            FILE* g = fopen(in.c_str(), "rb");
            r_HistArr(g, &B);
        },
        1, "r_HistArr.*2 x 3");
    std::vector<uint8_t> neg;
    kt::PutI32(neg, -2);
    kt::PutI32(neg, -3);
    const std::string negPath = kt::TempPath("arr_neg.bin");
    kt::WriteBytes(negPath, neg);
    EXPECT_STOP(
        {
            FILE* g = fopen(negPath.c_str(), "rb");
            r_HistArr(g, &A);
        },
        1, "r_HistArr.*-2 x -3");
    // Writing a record that was never allocated stops.
    histSpa unset;
    EXPECT_STOP(
        {
            FILE* g = fopen(out.c_str(), "wb");
            w_HistSpa(unset, g);
        },
        1, "w_HistSpa");
    d_HistArr(B);
    d_HistArr(A);
}

TEST(HistPrinters, ExactText) {
    const int H[] = {1, 22, 333};
    // The label comes first, then each count right-aligned in the given width followed by a space.
    EXPECT_EQ(kt::CaptureStdout([&] { DispHist(H, 3, 1, "L"); }), "L 1 22 333 \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispHist(H, 3, 4, "L"); }), "L    1   22  333 \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispHist(H, 3, 8, ""); }),
              "        1       22      333 \n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispHist(H, 3, 9, "L"); }), "L \n");
    EXPECT_EQ(kt::CaptureStdout([] { DispHists(); }),
              "--------------------   Histograms  ---------------------\n");

    // DispHistL prints a header, then one line per list: its index, its six-character name from
    // procFieldNames, and its counts.
    strcpy(procFieldNames, "Les   Tig   ");
    const int a[] = {1, 2}, b[] = {3, 4};
    int* L[] = {(int*)a, (int*)b};
    EXPECT_EQ(kt::CaptureStdout([&] { DispHistL(L, 2, 2, 2, "T"); }),
              "-----  T  -----\n"
              "  0  Les   :   1  2 \n"
              "  1  Tig   :   3  4 \n");

    const int M[] = {1, 2, 3, 4, 5, 6};
    // Six counts are shown as 2 rows of 3 at width 1.
    EXPECT_EQ(kt::CaptureStdout([&] { DispHimd(M, 2, 3, 1, "M"); }), "M \n 1 2 3 \n 4 5 6 \n");

    histSpa S;
    m_HistSpa(&S, 5);
    for (int i = 0; i < 5; ++i) S.Hist[i] = i;
    // With 5 bins and 2 shown per end, the first two and last two counts appear around "...".
    EXPECT_EQ(kt::CaptureStdout([&] { DispHistSpa(S, 2, "sp"); }),
              "HistSpa sp [nBin 5]:\n 0  1 ... 3  4 \n");
    d_HistSpa(S);

    histArr A;
    m_HistArr(&A, 2, 2);
    A.Hist[1] = 5;
    A.Hist[2] = 17;
    // One line per nDty row at width 4; ntBin is 2*2.
    EXPECT_EQ(kt::CaptureStdout([&] { DispHistArr(A, "ha"); }),
              "ha [nDty 2  nBinPerDty 2   ntBin 4]\n0:    0   5 \n1:   17   0 \n");
    d_HistArr(A);
}

// Widths must lie in 1..9; 10 for DispHist and 0 for DispHimd fail an assertion and abort.
TEST(HistPrinters, WidthOutsideRangeAborts) {
    const int H[] = {1};
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            DispHist(H, 1, 10, "L");
        },
        testing::KilledBySignal(SIGABRT), "wth>=1 && wth<10");
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            DispHimd(H, 1, 1, 0, "L");
        },
        testing::KilledBySignal(SIGABRT), "wth>=1 && wth<10");
}

}  // namespace
