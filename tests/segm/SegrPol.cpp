// Pole segmentation and the regions of a thresholded grey map.
#include "A_SEGM/CoCoExtr/Segr/SegrPol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"
#include "testutil/TestUtil.h"

namespace {

using Px = std::vector<uint8_t>;

// Copies the three background channels into a vector, so one EXPECT_EQ compares and prints them
// together.
std::vector<int> Back(const prmSegrRGB& P) { return {P.Back[0], P.Back[1], P.Back[2]}; }

// The cases fit a split on the channel sum. 383 (128 + 127 + 128) and 510 give a black background.
// 382, 255 (pure red) and 150 give white.
TEST(TwoPoles, BlackOrWhiteBackground) {
    struct Case {
        uint8_t fore[3];
        int back;
    };
    const Case cases[] = {
        {{200, 200, 200}, 0}, {{50, 50, 50}, 255}, {{128, 127, 128}, 0},  // nearer white: black
        {{127, 128, 127}, 255}, {{255, 0, 0}, 255}, {{0, 255, 255}, 0},
    };
    for (const Case& c : cases) {
        prmSegrRGB P;
        i_Segr2PolBW(c.fore, &P);
        EXPECT_EQ(Back(P), (std::vector<int>{c.back, c.back, c.back}))
            << (int)c.fore[0] << " " << (int)c.fore[1] << " " << (int)c.fore[2];
        // The foreground is kept as given. Channel 1 is where the two near-grey cases differ.
        EXPECT_EQ(P.Fore[1], c.fore[1]);
    }
}

// A 3 x 3 image whose border is (10, 20, 30) and centre (250, 250, 250).
Px BorderImage() {
    Px img;
    for (int i = 0; i < 9; ++i) {
        const bool centre = i == 4;
        img.push_back(centre ? 250 : 10);
        img.push_back(centre ? 250 : 20);
        img.push_back(centre ? 250 : 30);
    }
    return img;
}

TEST(TwoPoles, StrategiesPickTheBackground) {
    const Px img = BorderImage();
    const int sz[2] = {3, 3};
    const uint8_t fore[3] = {200, 200, 200};
    prmSegrRGB P;
    i_SegrStgy(fore, 0, img.data(), sz, &P);  // border mean over the perimeter 2 (3 + 3 - 1)
    // (8, 16, 24) is the sum over the eight border pixels, (80, 160, 240), divided by 10.
    EXPECT_EQ(Back(P), (std::vector<int>{8, 16, 24}));
    EXPECT_EQ(P.Fore[0], 200);
    i_SegrStgy(fore, 1, img.data(), sz, &P);  // farthest side pixel
    EXPECT_EQ(Back(P), (std::vector<int>{10, 20, 30}));
    // Strategy 2 gives a black background for this foreground, whatever the image holds.
    i_SegrStgy(fore, 2, img.data(), sz, &P);
    EXPECT_EQ(Back(P), (std::vector<int>{0, 0, 0}));
    // The marker in Back shows that strategy 3 writes nothing. Fore keeps the 200 from the earlier
    // call, not the new (1, 2, 3).
    P.Back[0] = 77;
    const uint8_t other[3] = {1, 2, 3};
    i_SegrStgy(other, 3, img.data(), sz, &P);  // unknown strategy: nothing changes
    EXPECT_EQ(P.Back[0], 77);
    EXPECT_EQ(P.Fore[0], 200);
}

TEST(PoleClasses, TiesTable) {
    const int two[2][3] = {{0, 0, 0}, {10, 0, 0}};
    prmSegrRGB P;
    P.Back[0] = 0;
    P.Fore[0] = 10;
    // Only channel 0 varies. 5 lies halfway between the poles 0 and 10, 9 is nearer 10 and 1 is
    // nearer 0.
    const Px img = {5, 0, 0, 9, 0, 0, 1, 0, 0};
    uint8_t s[3], x[3];
    f_IrgbSegrP2s(img.data(), 3, P, s);
    f_IrgbSegrP2x(img.data(), 3, two, x);
    EXPECT_EQ(Px(s, s + 3), (Px{1, 1, 0}));  // the tie goes to the foreground
    EXPECT_EQ(Px(x, x + 3), (Px{0, 1, 0}));  // the tie goes to pole 0

    // The two functions differ only on the tie of poles 2 and 3: f_IrgbSegrP4 returns 3, while
    // f_IrgbSegrPL returns the lower index 2.
    const int four[4][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
    struct Case {
        const char* name;
        uint8_t px[3];
        uint8_t p4, pl;
    };
    const Case cases[] = {
        {"at pole 0", {0, 0, 0}, 0, 0},
        {"poles 0 and 1 equal", {50, 0, 0}, 0, 0},
        {"poles 1 and 2 equal", {60, 60, 0}, 1, 1},
        {"poles 2 and 3 equal", {0, 60, 60}, 3, 2},
        {"nearest pole 2", {0, 90, 10}, 2, 2},
        {"nearest pole 3", {0, 10, 90}, 3, 3},
    };
    for (const Case& c : cases) {
        // 9 is no pole index, so a result that was never written fails the check.
        uint8_t k4 = 9, kl = 9;
        f_IrgbSegrP4(c.px, 1, four, &k4);
        // f_IrgbSegrPL prints a warning, and capturing keeps it out of the test output.
        kt::CaptureStdout([&] { f_IrgbSegrPL(c.px, 1, four, 4, &kl); });
        EXPECT_EQ(k4, c.p4) << c.name;
        EXPECT_EQ(kl, c.pl) << c.name;
    }
}

TEST(PoleClasses, ManyPolesWarnOncePerCall) {
    const int poles[3][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
    const Px img = {250, 10, 5, 3, 3, 3, 200, 200, 210};
    uint8_t cls[3];
    std::string out = kt::CaptureStdout([&] { f_IrgbSegrPL(img.data(), 3, poles, 3, cls); });
    // One line for three pixels, so the warning comes once per call, not once per pixel.
    EXPECT_EQ(out, "WWWWWARNING: slow - use unrolled functions like f_IrgbSegrPX\n");
    // (250, 10, 5) is nearest red (2), (3, 3, 3) nearest black (0) and (200, 200, 210) nearest
    // white (1).
    EXPECT_EQ(Px(cls, cls + 3), (Px{2, 0, 1}));
}

TEST(PoleClasses, PolePrinter) {
    prmSegrRGB P;
    const uint8_t fore[3] = {200, 7, 65};
    i_Segr2PolBW(fore, &P);
    // The label argument never appears in the text. The sum 272, like 382, gives a white
    // background.
    EXPECT_EQ(kt::CaptureStdout([&] { DispSegrPols(P, "ignored"); }),
              "Fore inputted    200   7  65\nBack calculated  255 255 255\n");
}

TEST(ThresholdRegions, BothClassesBecomeComponentsWithColours) {
    // Left half grey 50, right half grey 200 on 6 x 8: the interiors of both
    // halves (columns 1-2 and 5-6 of rows 1-4) are the components.
    const int R = 6, C = 8, sz[2] = {R, C};
    std::vector<uint8_t> gry(R * C), img(3 * R * C);
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            const int i = r * C + c;
            gry[i] = c < 4 ? 50 : 200;
            const uint8_t left[3] = {10, 20, (uint8_t)(r == 1 ? 31 : 30)};
            const uint8_t right[3] = {200, 100, 0};
            for (int k = 0; k < 3; ++k) img[3 * i + k] = c < 4 ? left[k] : right[k];
        }
    cocoDet S;
    // Set before m_BWcoco, so each component gets three colour bytes in BytCC; the six bytes read
    // below show this.
    S.nBytPerCC = 3;
    m_BWcoco(&S, sz);
    // Grey 128 lies between the two halves, 50 and 200.
    f_SegmThrReg(img.data(), gry.data(), sz, 128, &S, prmCoCo());
    EXPECT_EQ(S.nCC, 2);
    // Each component is 2 columns by 4 rows, which is 8 pixels. That gives 16 in all and start
    // offsets 0, 8 and 16 in Anf.
    EXPECT_EQ(S.nON, 16);
    EXPECT_EQ(S.bIxXtrd, 1);
    EXPECT_EQ(std::vector<int>(S.Anf, S.Anf + 3), (std::vector<int>{0, 8, 16}));
    EXPECT_EQ(S.MapLab[1 * C + 1], 1);
    EXPECT_EQ(S.MapLab[1 * C + 3], 0);  // the class change is removed
    EXPECT_EQ(S.MapLab[4 * C + 6], 2);
    // Blue of the left block: (2 x 31 + 6 x 30) / 8 = 30.25 -> 30.
    EXPECT_EQ(Px(S.BytCC, S.BytCC + 6), (Px{10, 20, 30, 200, 100, 0}));
    d_BWcoco(S);
}

}  // namespace
