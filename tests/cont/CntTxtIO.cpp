// Texture integration files: map statistics, dense cells, texture-map file.
#include "A_CONT/Itgr/Util/CntTxtIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// An 80 x 112 image in windows of 16: layer 9 x 13 (117 cells).
struct Maps {
    dimYtgLay L;
    dimYtgRast R;
    rreRast Rst;
    txcMaps T;
    // Sizes the layer from the image and window 16, then the raster from the layer, then the maps
    // from both, so the order matters. The cell counts in these tests fit (side − 16) / 8 + 1 per
    // axis: 80 gives 9, 112 gives 13, 160 gives 19.
    explicit Maps(int rows = 80, int cols = 112) {
        const int szI[2] = {rows, cols};
        i_DimYtgRast(&L, &R, 16, szI);
        i_DimRastRRE(L, &Rst);
        m_TxtrMaps(&T, L, Rst);
    }
    ~Maps() { d_TxtrMaps(T); }
    // Gives each map its own offset, so a value shows which map and cell it came from: MOBS map k
    // adds 10k, the five sums 100k, and colour map k of channel c adds 1000(3c + k), each plus the
    // seed and the cell index.
    void Fill(float seed) {
        const int n = L.nRix;
        for (int i = 0; i < n; ++i) {
            T.Knt[i] = (int16_t)(i + (int)seed);
            T.Blk[i] = (int16_t)(i % 2);
            T.KntDom[i] = (int16_t)(i % 5);
            T.SalDom[i] = seed + 0.5f * (float)i;
            for (int k = 0; k < 7; ++k) (*T.MOBS.Rack[k])[i] = seed + 10.0f * (float)k + (float)i;
            for (int k = 0; k < 5; ++k) (*T.L5[k])[i] = seed + 100.0f * (float)k + (float)i;
            attSalMaps* C[3] = {&T.Red, &T.Grn, &T.Blu};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) (*C[c]->L[k])[i] = seed + 1000.0f * (float)(3 * c + k) + (float)i;
        }
    }
};

// Writes the maps to a temporary file and returns its path.
std::string SaveMaps(Maps& M, const char* name) {
    const std::string p = kt::TempPath(name);
    s_CntYtgMaps(M.T, M.L, p.c_str());
    return p;
}

// Byte offsets in the texture-map file of n cells.
size_t SetHead(int set, size_t n) {
    // Maps per set: MOBS 7, sums 5, then red, green and blue with 3 each.
    const size_t rows[5] = {7, 5, 3, 3, 3};
    // 25 bytes of head, then 10 bytes per cell for three 16-bit maps and one float map; each set
    // adds an 8-byte head (map count, cell count) and 4 bytes per value. For 117 cells set 0
    // starts at 25 + 1170 = 1195.
    size_t at = 25 + 10 * n;
    for (int s = 0; s < set; ++s) at += 8 + rows[s] * 4 * n;
    return at;
}

}  // namespace

// ---------------------------------------------------------------- statistics

TEST(OtxMAPstsFile, RoundTripSizeAndClosingNumber) {
    otxMAPsts S;
    // Seven records of five floats; record k has prpNoz 0.1k and the other fields k plus 1, 2, 3,
    // 4.
    statMapBis* M[7] = {&S.Knt, &S.Blk, &S.Nil, &S.Vrt, &S.Hor, &S.Axi, &S.Uni};
    for (int k = 0; k < 7; ++k) *M[k] = {0.1f * (float)k, 1.0f + (float)k, 2.0f + (float)k, 3.0f + (float)k, 4.0f + (float)k};
    const std::string p = kt::TempPath("sts.bin");
    FILE* f = fopen(p.c_str(), "wb");
    w_OtxMAPsts(f, S);
    fclose(f);
    const auto b = kt::ReadBytes(p);
    // Seven records of 20 bytes make 140, followed by a 4-byte closing number.
    ASSERT_EQ(b.size(), 144u);
    EXPECT_EQ(kt::I32At(b, 140), 46593);
    // Record k starts at 20k: Nil is record 2, so prpNoz 0.2 is at 40 and mean 3 + 2 at 52; Uni's
    // sdv at 136 is 4 + 6.
    EXPECT_FLOAT_EQ(kt::F32At(b, 20 * 2 + 0), 0.2f);   // Nil prpNoz
    EXPECT_FLOAT_EQ(kt::F32At(b, 20 * 2 + 12), 5.0f);  // Nil mean
    EXPECT_FLOAT_EQ(kt::F32At(b, 20 * 6 + 16), 10.0f); // Uni sdv
    otxMAPsts R;
    f = fopen(p.c_str(), "rb");
    r_OtxMAPsts(f, &R);
    fclose(f);
    const statMapBis* Q[7] = {&R.Knt, &R.Blk, &R.Nil, &R.Vrt, &R.Hor, &R.Axi, &R.Uni};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(Q[k]->prpNoz, M[k]->prpNoz);
        EXPECT_EQ(Q[k]->min, M[k]->min);
        EXPECT_EQ(Q[k]->max, M[k]->max);
        EXPECT_EQ(Q[k]->men, M[k]->men);
        EXPECT_EQ(Q[k]->sdv, M[k]->sdv);
    }
}

TEST(OtxMAPstsFile, WrongClosingNumberOrShortFileStops) {
    otxMAPsts S;
    const std::string p = kt::TempPath("sts_bad.bin");
    FILE* f = fopen(p.c_str(), "wb");
    w_OtxMAPsts(f, S);
    fclose(f);
    auto b = kt::ReadBytes(p);
    // Only the closing number changes, so the stop comes from that check.
    kt::SetI32At(b, 140, 46594);
    kt::WriteBytes(p, b);
    EXPECT_STOP(
        {
            otxMAPsts R;
            FILE* g = fopen(p.c_str(), "rb");
            r_OtxMAPsts(g, &R);
        },
        1, "idf==46593");
    // 100 bytes hold five whole records, so reading stops in the record reader before it reaches
    // the closing number.
    b.resize(100);
    kt::WriteBytes(p, b);
    EXPECT_STOP(
        {
            otxMAPsts R;
            FILE* g = fopen(p.c_str(), "rb");
            r_OtxMAPsts(g, &R);
        },
        1, "r_MapBisStat");
}

// ---------------------------------------------------------------- dense cells

TEST(CntDensFile, RoundTripInFileOrder) {
    cntDens D, R;
    m_CntDens(&D, 40);
    m_CntDens(&R, 40);
    // Rows count up from base and columns go up by two, so each list's values can be told apart;
    // every list claims a 9 x 13 map.
    auto fill = [](pixRCs* P, int n, int base) {
        for (int i = 0; i < n; ++i) {
            P->R[i] = (int16_t)(base + i);
            P->C[i] = (int16_t)(base + 2 * i);
        }
        P->nPx = n;
        P->szM[0] = 9;
        P->szM[1] = 13;
    };
    fill(&D.KntImg.Px, 3, 100);
    fill(&D.SalImg.Px, 2, 200);
    fill(&D.KntLay.Px, 3, 1);
    fill(&D.SalLay.Px, 2, 4);
    for (int i = 0; i < 3; ++i) D.KntImg.Val[i] = D.KntLay.Val[i] = 7 + i;
    for (int i = 0; i < 2; ++i) D.SalImg.Val[i] = D.SalLay.Val[i] = 0.5f + (float)i;
    const std::string p = kt::TempPath("dens.bin");
    FILE* f = fopen(p.c_str(), "wb");
    w_CntDens(f, D);
    fclose(f);
    const auto b = kt::ReadBytes(p);
    // Per list 12 bytes of head, 4 per cell of coordinates, 4 per value.
    ASSERT_EQ(b.size(), (12 + 8 * 3) * 2 + (12 + 8 * 2) * 2u);
    // Image knot list first with count 3, its rows starting after the 12-byte head; the image
    // saliency list begins at 12 + 8 × 3 = 36.
    EXPECT_EQ(kt::I32At(b, 0), 3);
    EXPECT_EQ(kt::I16At(b, 12), 100);        // first image row
    EXPECT_EQ(kt::I32At(b, 36), 2);          // then the image saliency list
    f = fopen(p.c_str(), "rb");
    r_CntDens(f, &R);
    fclose(f);
    EXPECT_EQ(R.KntImg.Px.nPx, 3);
    // Column 2 is 100 + 2 × 2.
    EXPECT_EQ(R.KntImg.Px.C[2], 104);
    EXPECT_EQ(R.KntLay.Val[2], 9);
    EXPECT_EQ(R.SalImg.Px.R[1], 201);
    // Value 1 is 0.5 + 1.
    EXPECT_EQ(R.SalLay.Val[1], 1.5f);
    EXPECT_EQ(R.SalLay.Px.szM[1], 13);
    d_CntDens(R);
    d_CntDens(D);
}

TEST(CntDensFile, StoredCountAboveTheRoomStops) {
    cntDens D;
    m_CntDens(&D, 40);   // room 10
    // Every list is emptied, so only the image knot list carries cells, exactly filling the
    // writer's room.
    for (pixRCs* P : {&D.KntImg.Px, &D.SalImg.Px, &D.KntLay.Px, &D.SalLay.Px}) P->nPx = 0;
    D.KntImg.Px.nPx = 10;
    const std::string p = kt::TempPath("dens_big.bin");
    FILE* f = fopen(p.c_str(), "wb");
    w_CntDens(f, D);
    fclose(f);
    // The stored 10 exceeds the reader's room of 9, and the list reader stops with code 1.
    EXPECT_STOP(
        {
            cntDens R;
            m_CntDens(&R, 36);   // room 9
            FILE* g = fopen(p.c_str(), "rb");
            r_CntDens(g, &R);
        },
        1, "r_PixRCs");
    d_CntDens(D);
}

// ---------------------------------------------------------------- texture-map file

TEST(TextureMapFile, SizeHeadAndClosingNumber) {
    Maps M;
    ASSERT_EQ(M.L.nRix, 117);
    M.Fill(1.0f);
    const auto b = kt::ReadBytes(SaveMaps(M, "maps.bin"));
    // 1195 bytes of head and per-cell maps, sets of 3284 and 2348 bytes and three of 1412, then
    // the 4-byte closing number: 11067 in all.
    ASSERT_EQ(b.size(), 11067u);
    // The head holds layer rows, layer columns and image rows as 32-bit numbers, and the window as
    // the byte at 16.
    EXPECT_EQ(kt::I32At(b, 0), 9);
    EXPECT_EQ(kt::I32At(b, 4), 13);
    EXPECT_EQ(kt::I32At(b, 8), 80);
    EXPECT_EQ(b[16], 16);
    // Knt[5] is 5 + seed 1; Blk starts 2 × 117 = 234 bytes later and SalDom 6 × 117 = 702 later.
    EXPECT_EQ(kt::I16At(b, 25 + 2 * 5), 6);                    // Knt[5]
    EXPECT_EQ(kt::I16At(b, 25 + 234 + 2 * 5), 1);              // Blk[5]
    EXPECT_FLOAT_EQ(kt::F32At(b, 25 + 702 + 4 * 2), 2.0f);     // SalDom[2]
    EXPECT_EQ(kt::I32At(b, SetHead(0, 117)), 7);
    EXPECT_EQ(kt::I32At(b, SetHead(0, 117) + 4), 117);
    // MOBS map 5, cell 3: 1 + 10 × 5 + 3.
    EXPECT_FLOAT_EQ(kt::F32At(b, SetHead(0, 117) + 8 + 4 * (117 * 5 + 3)), 1 + 50 + 3);  // Nil[3]
    EXPECT_EQ(kt::I32At(b, SetHead(1, 117)), 5);
    // Sums map 2, cell 0: 1 + 100 × 2.
    EXPECT_FLOAT_EQ(kt::F32At(b, SetHead(1, 117) + 8 + 4 * (117 * 2)), 201.0f);  // Saly[0]
    EXPECT_EQ(kt::I32At(b, SetHead(4, 117)), 3);
    // Blue sum, the last map: 1 + 8000 + 116.
    EXPECT_FLOAT_EQ(kt::F32At(b, 11067 - 8), 8117.0f);
    // The closing number sits just before the end, at 11063.
    EXPECT_EQ(kt::I32At(b, 11063), 826);
}

TEST(TextureMapFile, RoundTrip) {
    Maps M;
    M.Fill(3.0f);
    const std::string p = SaveMaps(M, "maps_rt.bin");
    Maps R;
    // The target starts with other values, so any map left unloaded shows as a mismatch.
    R.Fill(-1.0f);
    dimYtgLay L;
    // Loading also returns the layer dimensions read from the head.
    l_CntYtgMaps(&R.T, &L, p.c_str());
    EXPECT_EQ(L.szLay[0], 9);
    EXPECT_EQ(L.szLay[1], 13);
    EXPECT_EQ(L.nRix, 117);
    EXPECT_EQ(L.sizWin, 16);
    EXPECT_EQ(L.fct[1], M.L.fct[1]);
    for (int i = 0; i < 117; ++i) {
        ASSERT_EQ(R.T.Knt[i], M.T.Knt[i]);
        ASSERT_EQ(R.T.KntDom[i], M.T.KntDom[i]);
        ASSERT_EQ(R.T.SalDom[i], M.T.SalDom[i]);
        ASSERT_EQ(R.T.MOBS.Uni[i], M.T.MOBS.Uni[i]);
        ASSERT_EQ(R.T.RivDrk[i], M.T.RivDrk[i]);
        ASSERT_EQ(R.T.Red.Min[i], M.T.Red.Min[i]);
        ASSERT_EQ(R.T.Blu.Sum[i], M.T.Blu.Sum[i]);
    }
    // A larger target takes the smaller layer.
    Maps Big(160, 160);
    // A 19 x 19 target loads the 117-cell file and takes its 9 x 13 layer size.
    l_CntYtgMaps(&Big.T, &L, p.c_str());
    EXPECT_EQ(Big.T.szLay[0], 9);
    EXPECT_EQ(Big.T.Knt[116], M.T.Knt[116]);
}

TEST(TextureMapFile, DamagedFilesAreRefusedBeforeAnyMapIsRead) {
    Maps M;
    M.Fill(0.0f);
    const std::string good = SaveMaps(M, "maps_dmg.bin");
    const auto b = kt::ReadBytes(good);
    struct Case {
        const char* name;
        size_t at;
        int32_t v;
        const char* msg;
    } cases[] = {
        {"closing number", 11063, 827, "l_CntYtgMaps. Loaded idf not correct \\(nRix = 117, sizWin 16\\)"},
        {"MOBS rows 6", SetHead(0, 117), 6, "zC->MOBS.nFld==nFldL"},
        {"MOBS length", SetHead(0, 117) + 4, 116, "set MOBS holds 7 maps of 116 cells"},
        {"sums rows", SetHead(1, 117), 7, "set sums holds 7 maps"},
        {"green rows", SetHead(3, 117), 5, "set green holds 5 maps"},
        {"blue length", SetHead(4, 117) + 4, 118, "set blue holds 3 maps of 118"},
        {"layer rows 0", 0, 0, "has no cells"},
        {"layer rows -1", 0, -1, "has no cells"},
    };
    for (const Case& c : cases) {
        auto d = b;
        // Each case starts from an unchanged copy and overwrites one 32-bit value: the closing
        // number, a set's map count or cell count, or the layer rows.
        kt::SetI32At(d, c.at, c.v);
        const std::string p = kt::TempPath(std::string("dmg_") + c.name);
        kt::WriteBytes(p, d);
        EXPECT_STOP(
            {
                Maps R;
                dimYtgLay L;
                l_CntYtgMaps(&R.T, &L, p.c_str());
            },
            1, c.msg)
            << c.name;
    }
    // A refused file leaves the target as it was.
    auto d = b;
    // The red set's map count becomes 4; that set lies after the per-cell maps in the file.
    kt::SetI32At(d, SetHead(2, 117), 4);
    const std::string p = kt::TempPath("dmg_keep");
    kt::WriteBytes(p, d);
    Maps R;
    R.Fill(5.0f);
    EXPECT_STOP(
        {
            dimYtgLay L;
            l_CntYtgMaps(&R.T, &L, p.c_str());
        },
        1, "set red holds 4 maps");
    // The file holds 0 for Knt[0] while the target held 5, so 5 after the stop shows no map was
    // copied.
    EXPECT_EQ(R.T.Knt[0], 5);
}

TEST(TextureMapFile, CellCountAboveTheTargetIsRefused) {
    Maps Big(160, 160);   // 19 x 19 = 361 cells
    Big.Fill(0.0f);
    const std::string p = SaveMaps(Big, "maps_big.bin");
    // 361 cells against room for 117 stops with both numbers in the message.
    EXPECT_STOP(
        {
            Maps R;
            dimYtgLay L;
            l_CntYtgMaps(&R.T, &L, p.c_str());
        },
        1, "\\[l_CntYtgMaps\\] exceeds alloc 361 > 117");
    // A path that was never written stops with the path in the message.
    EXPECT_STOP(
        {
            Maps R;
            dimYtgLay L;
            l_CntYtgMaps(&R.T, &L, kt::TempPath("no_such_maps").c_str());
        },
        1, "file not openable '.*no_such_maps'");
}

TEST(TextureMapFile, HeadOnlyWithItsWindowCheck) {
    Maps M;
    M.Fill(0.0f);
    const std::string p = SaveMaps(M, "maps_head.bin");
    dimYtgLay L;
    // Reads only the head and fills the layer dimensions, the full image size and bInit.
    l_CntYtgMapsHead(p.c_str(), &L);
    EXPECT_EQ(L.nRix, 117);
    EXPECT_EQ(L.szFll[1], 112);
    EXPECT_EQ(L.bInit, 1);
    // Window sizes 3 and 25, written into the head byte at 16, are both refused.
    for (int w : {3, 25}) {
        auto b = kt::ReadBytes(p);
        b[16] = (uint8_t)w;
        const std::string q = kt::TempPath("maps_head_w" + std::to_string(w));
        kt::WriteBytes(q, b);
        EXPECT_STOP(
            {
                dimYtgLay K;
                l_CntYtgMapsHead(q.c_str(), &K);
            },
            1, "l_CntYtgMapsHead: sizWin = " + std::to_string(w) + ": unreasonable for");
    }
    EXPECT_STOP(
        {
            dimYtgLay K;
            l_CntYtgMapsHead(kt::TempPath("none_head").c_str(), &K);
        },
        1, "file not openable '");
}

TEST(TextureMapFile, SaveRefusesMapsOfAnotherLayer) {
    // Maps of 9 x 13 saved against a 19 x 19 layer stop with both sizes in the message.
    EXPECT_STOP(
        {
            Maps M;
            Maps Other(160, 160);
            s_CntYtgMaps(M.T, Other.L, kt::TempPath("maps_other").c_str());
        },
        1, "s_CntYtgMaps: maps \\[9 13\\] not of the layer \\[19 19\\]");
    const int save = bDISPsave;
    // With bDISPsave set, saving prints the function name and the path on one line.
    bDISPsave = 1;
    Maps M;
    const std::string p = kt::TempPath("maps_msg");
    const std::string out = kt::CaptureStdout([&] { s_CntYtgMaps(M.T, M.L, p.c_str()); });
    // Restored before the check, so a failed comparison still leaves the flag as it was.
    bDISPsave = save;
    EXPECT_EQ(out, "s_CntYtgMaps" + p + "\n");
}
