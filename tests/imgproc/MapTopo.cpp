// Map topography: peaks and troughs of int and float maps with their spacing
// and limits, the statistics, scaling and offsets, the sections and the file.
#include "IMGPROC/MapTopo/MapTopoAnf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace {

// Each Topo sets the list capacity with i0_MapTopoAll before m_MapTopo, because m_MapTopo aborts
// while nAll is still -1 (see the death test at the end). The destructor passes M to d_MapTopo, so
// the lists are released when the Topo leaves scope.
struct Topo {
    mapTopo M;
    Topo(int nAll, const int* sz) {
        i0_MapTopoAll(&M, nAll);
        m_MapTopo(&M, sz);
    }
    ~Topo() { d_MapTopo(M); }
};

// Every f_MapTopoI and f_MapTopoF call here takes this one parameter set, so results differ only
// by the map and the capacity.
const prmMapTopo kPrm = {1.5f, 0.5f, 0.5f};

// Every pair of the list at least d apart.
bool Spaced(const pixRCi& P, float d) {
    // The check compares each unordered pair once, in O(n²), by Euclidean distance in pixels.
    // Lists of zero or one point pass. Example: (0,0) and (1,1) are 1.414 apart, which is below
    // 1.5, so the result is false.
    for (int a = 0; a < P.nPx; a++)
        for (int b = a + 1; b < P.nPx; b++) {
            float dr = (float)(P.R[a] - P.R[b]), dc = (float)(P.C[a] - P.C[b]);
            if (std::sqrt(dr * dr + dc * dc) < d) return false;
        }
    return true;
}

}  // namespace

TEST(MapTopo, PeakAndTroughsOfTheCentreMap) {
    const int map[9] = {1, 1, 1, 1, 9, 1, 1, 1, 1};
    const int sz[2] = {3, 3};
    Topo T(4, sz);
    f_MapTopoI(map, sz, kPrm, &T.M);
    // The mean is (8·1 + 9) / 9 = 17/9, taken over all nine pixels.
    EXPECT_FLOAT_EQ(T.M.men, 17.0f / 9);
    EXPECT_EQ(T.M.max, 9.0f);
    EXPECT_EQ(T.M.min, 1.0f);
    EXPECT_EQ(T.M.nNz, 9);
    EXPECT_FLOAT_EQ(T.M.prpNz, 1.0f);
    // Each squared deviation is truncated: 8 x 0 (0.79) + 50 (50.57).
    EXPECT_FLOAT_EQ(T.M.sdv, std::sqrt(50.0f / 9));
    // The lone 9 at the centre, row 1 and column 1, is the only peak.
    ASSERT_EQ(T.M.Pek.nPx, 1);
    EXPECT_EQ(T.M.Pek.R[0], 1);
    EXPECT_EQ(T.M.Pek.C[0], 1);
    // Troughs come from the eight 1s around the centre. Capacity 4 bounds the count from above.
    // Spacing 1.5 forbids two edge-adjacent picks but allows two corners, which are 2 apart, so at
    // least two survive.
    EXPECT_GE(T.M.Tgh.nPx, 2);
    EXPECT_LE(T.M.Tgh.nPx, 4);
    EXPECT_TRUE(Spaced(T.M.Tgh, 1.5f));
    for (int k = 0; k < T.M.Tgh.nPx; k++)
        EXPECT_FALSE(T.M.Tgh.R[k] == 1 && T.M.Tgh.C[k] == 1);

    // The same map as floats must give the same peak count, the same trough rule and the same mean
    // through f_MapTopoF.
    std::vector<float> mf(map, map + 9);
    Topo F(4, sz);
    f_MapTopoF(mf.data(), sz, kPrm, &F.M);
    EXPECT_EQ(F.M.Pek.nPx, 1);
    EXPECT_GE(F.M.Tgh.nPx, 2);
    EXPECT_TRUE(Spaced(F.M.Tgh, 1.5f));
    EXPECT_FLOAT_EQ(F.M.men, 17.0f / 9);
}

TEST(MapTopo, SharesSpacingAndLimits) {
    // One zero in ten: share 0.9, so the trough threshold is -1 and no troughs.
    const int m10[10] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The map has 2 rows and 5 columns, one zero among ten values.
    const int sz10[2] = {2, 5};
    Topo A(4, sz10);
    f_MapTopoI(m10, sz10, kPrm, &A.M);
    // 9 of the 10 values are nonzero, giving 9/10.
    EXPECT_FLOAT_EQ(A.M.prpNz, 0.9f);
    EXPECT_EQ(A.M.Tgh.nPx, 0);
    EXPECT_GE(A.M.Pek.nPx, 1);

    // nAll 1 keeps the first qualifying peak and trough.
    const int map[9] = {1, 1, 1, 1, 9, 1, 1, 1, 1};
    const int sz[2] = {3, 3};
    // With capacity 1, each list stops at one point even though more troughs qualify.
    Topo B(1, sz);
    f_MapTopoI(map, sz, kPrm, &B.M);
    EXPECT_EQ(B.M.Pek.nPx, 1);
    EXPECT_EQ(B.M.Tgh.nPx, 1);

    // Two equal neighbouring maxima give one peak.
    const int two[9] = {1, 1, 1, 9, 9, 1, 1, 1, 1};
    // The two 9s sit side by side in row 1, at columns 0 and 1, and merge into one peak in that
    // row.
    Topo C(4, sz);
    f_MapTopoI(two, sz, kPrm, &C.M);
    ASSERT_EQ(C.M.Pek.nPx, 1);
    EXPECT_EQ(C.M.Pek.R[0], 1);

    // Far apart they give two.
    const int far[9] = {9, 1, 1, 1, 1, 1, 1, 1, 9};
    Topo D(4, sz);
    f_MapTopoI(far, sz, kPrm, &D.M);
    EXPECT_EQ(D.M.Pek.nPx, 2);
}

TEST(MapTopo, ScaleAndOffset) {
    const int sz[2] = {3, 3};
    Topo T(4, sz), O(4, sz);
    T.M.Pek.nPx = 1;
    T.M.Pek.R[0] = 1;
    T.M.Pek.C[0] = 3;
    T.M.Tgh.nPx = 1;
    T.M.Tgh.R[0] = 2;
    T.M.Tgh.C[0] = 0;
    // Rows are scaled by 2.5 and columns by 0.5. The trough at (2,0) becomes (5,0).
    const float fac[2] = {2.5f, 0.5f};
    f_MapTopoScale(T.M, fac, &O.M);
    EXPECT_EQ(O.M.Pek.R[0], 3);  // 2.5 rounds away from zero
    EXPECT_EQ(O.M.Pek.C[0], 2);  // 1.5 as well
    EXPECT_EQ(O.M.Tgh.R[0], 5);
    // The offset adds 10 to each row and -1 to each column. The peak row goes 3 to 13, and the
    // trough column goes 0 to -1.
    f_MapTopoAddOff(&O.M, 10, -1);
    EXPECT_EQ(O.M.Pek.R[0], 13);
    EXPECT_EQ(O.M.Tgh.C[0], -1);
}

TEST(MapTopoFile, SaveWritesBothListsAnd499) {
    const int map[9] = {1, 1, 1, 1, 9, 1, 1, 1, 1};
    const int sz[2] = {3, 3};
    Topo T(4, sz);
    f_MapTopoI(map, sz, kPrm, &T.M);
    std::string path = kt::TempPath("topo.bin");
    s_MapTopo(T.M, path.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(path);
    const int k = T.M.Tgh.nPx;
    // Size trace: the peak section is five 32-bit ints (count 1, the two size values 3 and 3, then
    // the peak's row and column, both 1). The trough section is 3 + 2k ints (count, two sizes,
    // then k rows and k columns). The file ends with one int, 499.
    ASSERT_EQ(b.size(), (size_t)(4 * 5 + 4 * (3 + 2 * k) + 4));
    EXPECT_EQ(kt::I32At(b, 0), 1);
    EXPECT_EQ(kt::I32At(b, 4), 3);
    EXPECT_EQ(kt::I32At(b, 8), 3);
    EXPECT_EQ(kt::I32At(b, 12), 1);
    EXPECT_EQ(kt::I32At(b, 16), 1);
    EXPECT_EQ(kt::I32At(b, 20), k);
    EXPECT_EQ(kt::I32At(b, b.size() - 4), 499);
    // Its section reads back through r_MapTopo.
    Topo R(4, sz);
    FILE* f = fopen(path.c_str(), "rb");
    r_MapTopo(f, &R.M);
    fclose(f);
    EXPECT_EQ(R.M.Pek.nPx, 1);
    EXPECT_EQ(R.M.Tgh.nPx, k);
    for (int i = 0; i < k; i++) EXPECT_EQ(R.M.Tgh.C[i], T.M.Tgh.C[i]);
    // A path that cannot be opened stops the write with status 1 instead of returning.
    EXPECT_STOP(s_MapTopo(T.M, "/nonexistent-dir/x"), 1, "file not openable");
}

TEST(MapTopoFile, LayerSpaceRoundTripAndRefusals) {
    const int sz[2][2] = {{3, 3}, {2, 5}};
    spcMapTopo S, Q;
    m_MapTopoPyr(&S, sz, 2, 0.5f);
    m_MapTopoPyr(&Q, sz, 2, 0.5f);
    // Layer 0 has 9 pixels times 0.5; layer 1 has 2·5 = 10 pixels times 0.5, which is exactly 5.
    EXPECT_EQ(S.Lay[0].nAll, 5);  // 4.5 rounds up
    EXPECT_EQ(S.Lay[1].nAll, 5);
    const int m0[9] = {1, 1, 1, 1, 9, 1, 1, 1, 1};
    const int m1[10] = {3, 1, 1, 1, 8, 1, 1, 1, 1, 1};
    f_MapTopoI(m0, sz[0], kPrm, &S.Lay[0]);
    f_MapTopoI(m1, sz[1], kPrm, &S.Lay[1]);
    std::string path = kt::TempPath("topospc.bin");
    FILE* f = fopen(path.c_str(), "wb");
    w_MapTopoSpc(f, S);
    fclose(f);
    std::vector<uint8_t> b = kt::ReadBytes(path);
    // The layer count is stored in the file's first byte, not as a 32-bit int.
    EXPECT_EQ(b[0], 2);
    f = fopen(path.c_str(), "rb");
    // nLay is cleared so that the value checked afterwards can only come from the file.
    Q.nLay = 0;
    r_MapTopoSpc(f, &Q);
    fclose(f);
    EXPECT_EQ(Q.nLay, 2);
    for (int l = 0; l < 2; l++) {
        const pixRCi* a[2] = {&S.Lay[l].Pek, &S.Lay[l].Tgh};
        const pixRCi* c[2] = {&Q.Lay[l].Pek, &Q.Lay[l].Tgh};
        for (int j = 0; j < 2; j++) {
            ASSERT_EQ(c[j]->nPx, a[j]->nPx);
            // Each list read back carries its map size again, here the column count of its own
            // layer.
            EXPECT_EQ(c[j]->szM[1], sz[l][1]);
            for (int i = 0; i < a[j]->nPx; i++) {
                EXPECT_EQ(c[j]->R[i], a[j]->R[i]);
                EXPECT_EQ(c[j]->C[i], a[j]->C[i]);
            }
        }
    }
    // Six layers in the file, and a stored count above the lists' room.
    std::vector<uint8_t> six = b;
    six[0] = 6;
    kt::WriteBytes(path, six);
    f = fopen(path.c_str(), "rb");
    EXPECT_STOP(r_MapTopoSpc(f, &Q), 1, "r_MapTopoSpc: 6 layers, at most 5");
    fclose(f);
    std::vector<uint8_t> big = b;
    // This writes 6 at byte 1, right after the one-byte layer count, into the first list's count.
    // That exceeds the room of 5 that m_MapTopoPyr gave each list.
    kt::SetI32At(big, 1, 6);
    kt::WriteBytes(path, big);
    f = fopen(path.c_str(), "rb");
    EXPECT_STOP(r_MapTopoSpc(f, &Q), 1, "\\[r_PixRCi\\] count 6 outside 0..5");
    fclose(f);
    spcMapTopo X;
    const int sz6[6][2] = {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}};
    // Six layers are refused before anything is allocated for X.
    EXPECT_STOP(m_MapTopoPyr(&X, sz6, 6, 0.5f), 1, "m_MapTopoPyr: 6 layers, at most 5");
    S.nLay = 6;
    f = fopen(path.c_str(), "wb");
    EXPECT_STOP(w_MapTopoSpc(f, S), 1, "w_MapTopoSpc: 6 layers, at most 5");
    fclose(f);
    // nLay goes back to 2 so that d_MapTopoPyr frees only the two layers that were made.
    S.nLay = 2;
    d_MapTopoPyr(Q);
    d_MapTopoPyr(S);
}

TEST(MapTopoDeath, UnsetCapacityAndPrinter) {
    mapTopo M;
    const int sz[2] = {3, 3};
    // M never went through i0_MapTopoAll, so its capacity is still -1 and m_MapTopo aborts.
    EXPECT_ABORT(m_MapTopo(&M, sz), "m_MapTopo: nAll=-1. i0_MapTopoAll vergessen\\?");
    Topo T(2, sz);
    // The statistics are set by hand to fix the printed text. Tgh keeps the count of 0 it has
    // after m_MapTopo.
    T.M.min = 1;
    T.M.men = 2.5f;
    T.M.max = 9;
    T.M.Pek.nPx = 1;
    EXPECT_EQ(kt::CaptureStdout([&] { DispMapTopo(T.M, "a"); }),
              "Topo a:  mmm 1.0     2.5      9.0   nPek   1  nTgh   0\n");
    EXPECT_EQ(kt::CaptureStdout([&] { DispMapTopoFru(&T.M, 1, "T"); }),
              "T:\nTopo   lay 0  :  mmm 1.0     2.5      9.0   nPek   1  nTgh   0\n");
}
