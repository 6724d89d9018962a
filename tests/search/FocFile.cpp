// Focus descriptor file: the two heads and the sections at their offsets, a
// round trip through the loader, the file with more levels than the space,
// and the refusals (markers, level counts, heads, image descriptor files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "search/FocFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt::F32At;
using kt::I32At;
using kt_foc::Marker;
using kt_foc::Pos;
using kt_foc::Space;

// Image size as rows then columns; its centre quarter is the box written to every file here.
const int kSz[2] = {480, 640};

// The centre quarter of a 480 x 640 image cut out of a 4-level space with
// items on every level, written to `name`.
struct Written {
    // A 128 x 160 space with four levels that the constructor fills with item positions.
    Space sp{kt_foc::Arch(128, 160, 4)};
    focLoc L;
    focIxd X;
    focDESC D;
    std::string path;
    // The order matters: the box, then the index lists and the focus set sized from the space,
    // then FOCVEC1abs cuts the space down to the box, and only then is the file written; level 2
    // stays empty.
    explicit Written(const char* name) {
        sp.Set(0, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f}});
        sp.Set(1, {{0.3f, 0.3f}});
        sp.Set(2, {});
        sp.Set(3, {{0.6f, 0.7f}, {0.4f, 0.4f}});
        i_FocCenQrt(kSz, &L);
        m_FOCixd(&X, sp.A.Spc);
        m_FOCDSC(&D, sp.A.Spc, 3);
        FOCVEC1abs(L, sp.S, &X, &D);
        path = kt::TempPath(name);
        s_FocDesc(L, D, 1, path.c_str());
    }
    // Frees the focus set and index lists with the same space they were sized from.
    ~Written() {
        d_FOCDSC(D, sp.A.Spc);
        d_FOCixd(X, sp.A.Spc);
    }
};

// Copies the file under a new name with one change applied, leaving the source as it was, and
// returns the new path.
std::string Patched(const std::string& src, const char* name,
                    void (*patch)(std::vector<uint8_t>&)) {
    std::vector<uint8_t> b = kt::ReadBytes(src);
    patch(b);
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return p;
}

// Five items fall in the box, each giving one entry of each of the five types, hence 25.
TEST(FocFile, HeadsOfTheCentreQuarter) {
    Written W("heads.dsf");
    EXPECT_EQ(W.D.ntDsc, 5 * 5);
    std::vector<uint8_t> b = kt::ReadBytes(W.path);
    // Descriptor file head.
    EXPECT_EQ(I32At(b, 0), 4);
    EXPECT_EQ(I32At(b, 4), 240);
    EXPECT_EQ(I32At(b, 8), 320);
    EXPECT_EQ(I32At(b, 12), 25);
    EXPECT_EQ(b[16], 11);
    EXPECT_EQ(b[17], 3);
    EXPECT_EQ(b[18], 1);
    EXPECT_EQ(b[19] | b[20] | b[21], 0);
    EXPECT_FLOAT_EQ(F32At(b, 22), 1.03f);
    // Focus head.
    EXPECT_EQ(I32At(b, 26), 4);
    EXPECT_EQ(I32At(b, 30), 240);
    EXPECT_EQ(I32At(b, 34), 320);
    EXPECT_EQ(b[38], 11);
    for (size_t at : {39, 43, 47, 51}) EXPECT_FLOAT_EQ(F32At(b, at), 0.5f) << at;
    EXPECT_EQ(I32At(b, 55), 480);
    EXPECT_EQ(I32At(b, 59), 640);
    // Skeleton-contour section: level count, per-level counts, first record.
    EXPECT_EQ(I32At(b, 63), 4);
    EXPECT_EQ(std::vector<int>({I32At(b, 67), I32At(b, 71), I32At(b, 75), I32At(b, 79)}),
              std::vector<int>({2, 1, 0, 2}));
    EXPECT_EQ(I32At(b, 83), 2);  // the level-0 contour record's count
    // Both markers at the end.
    ASSERT_GE(b.size(), 71u);
    EXPECT_EQ(I32At(b, b.size() - 8), 66666);
    EXPECT_EQ(I32At(b, b.size() - 4), 99999);
}

TEST(FocFile, RoundTrip) {
    Written W("trip.dsf");
    Space back{kt_foc::Arch(128, 160, 4)};
    // ntDsc is set to a value the file does not hold, so a count that is not overwritten shows.
    back.S.ntDsc = 1234;
    dimArchit A;
    focLoc L;
    l_FocVecToAbs(&A, &L, &back.S, W.path.c_str());
    const spcDESCAbs& S = back.S;
    EXPECT_EQ(S.ntDsc, W.D.ntDsc);
    for (int l = 0; l < 4; l++) {
        EXPECT_EQ(S.SKL.Ncnt[l], W.D.SKL.Ncnt[l]) << l;
        EXPECT_EQ(S.RSG.Nrsg[l], W.D.RSG.Nrsg[l]) << l;
        EXPECT_EQ(S.GST.nArc[l], W.D.GST.nArc[l]) << l;
        EXPECT_EQ(S.GST.nStr[l], W.D.GST.nStr[l]) << l;
        EXPECT_EQ(S.SHP.Nshp[l], W.D.SHP.Nshp[l]) << l;
    }
    EXPECT_EQ(S.SKL.ntCnt, W.D.SKL.ntCnt);
    EXPECT_EQ(S.RSG.ntRsg, W.D.RSG.ntRsg);
    EXPECT_EQ(S.GST.ntArc, W.D.GST.ntArc);
    EXPECT_EQ(S.GST.ntStr, W.D.GST.ntStr);
    EXPECT_EQ(S.SHP.ntShp, W.D.SHP.ntShp);
    // Values in the frame of the box, and the items' own columns.
    EXPECT_FLOAT_EQ(S.SKL.ACnt[0].Pos.V[0], 0.0f);
    // Positions come back in the frame of the box: (0.7 - 0.25) / 0.5 = 0.9.
    EXPECT_FLOAT_EQ(S.GST.AStr[3].Pos.H[0], (0.7f - 0.25f) / 0.5f);
    EXPECT_EQ(S.SHP.AShp[3].AreRel[1], Marker(3, 1));
    EXPECT_EQ(S.RSG.ARsg[1].rds[0], Marker(1, 0));
    // The architecture has the box as image; the box keeps what its head holds.
    EXPECT_EQ(A.nLev, 4);
    EXPECT_EQ(A.szI[0], 240);
    EXPECT_EQ(A.szI[1], 320);
    EXPECT_EQ(A.typ, 1);
    EXPECT_EQ(L.nLevFoc, 4);
    EXPECT_EQ(L.h, 240);
    EXPECT_EQ(L.w, 320);
    EXPECT_FLOAT_EQ(L.cenH, 0.5f);
    EXPECT_EQ(L.szIorig[0], 480);
    EXPECT_EQ(L.szIorig[1], 640);

    // l_FocHead reads only the heads.
    fhedDesc H;
    focLoc L2;
    l_FocHead(&H, &L2, W.path.c_str());
    EXPECT_EQ(H.typ, 11);
    EXPECT_EQ(H.nLev, 4);
    EXPECT_EQ(L2.w, 320);
}

// A file with more levels than the target space is reported and skipped: ntDsc becomes -1 and the
// architecture keeps the 77 it was given.
TEST(FocFile, MoreLevelsThanTheSpaceAreNotLoaded) {
    Written W("four.dsf");
    Space three{kt_foc::Arch(128, 160, 3)};
    dimArchit A;
    A.nLev = 77;
    focLoc L;
    std::string out =
        kt::CaptureStdout([&] { l_FocVecToAbs(&A, &L, &three.S, W.path.c_str()); });
    EXPECT_EQ(out, "nLevFocLoaded 4 > nLevAllocatedAbs 3. NOT loaded.\n");
    EXPECT_EQ(three.S.ntDsc, -1);
    EXPECT_EQ(A.nLev, 77);
}

// Box 10..50 by 20..120 gives h 40 and w 100, and 40 lies in 34..67, so 2 levels; the head is 37
// bytes, with hRel 40 / 480 at 13 and cenH 70 / 640 at 25.
TEST(FocFile, FocusHeadAlone) {
    focLoc L;
    i_FocLoc(10, 50, 20, 120, kSz, &L);
    std::string p = kt::TempPath("head.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "test");
    w_FocHead(f, L);
    fclose_chk(f, "test");
    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 37u);
    EXPECT_EQ(I32At(b, 0), 2);
    EXPECT_EQ(I32At(b, 4), 40);
    EXPECT_EQ(I32At(b, 8), 100);
    EXPECT_EQ(b[12], 11);
    EXPECT_FLOAT_EQ(F32At(b, 13), 40.0f / 480);
    EXPECT_FLOAT_EQ(F32At(b, 25), 70.0f / 640);
    focLoc R;
    R.top = 5;
    f = fopen_chk(p.c_str(), "rb", "test");
    r_FocHead(f, &R);
    fclose(f);
    EXPECT_EQ(R.nLevFoc, 2);
    EXPECT_EQ(R.h, 40);
    EXPECT_EQ(R.w, 100);
    EXPECT_FLOAT_EQ(R.hRel, L.hRel);
    EXPECT_FLOAT_EQ(R.wRel, L.wRel);
    EXPECT_FLOAT_EQ(R.cenV, L.cenV);
    EXPECT_FLOAT_EQ(R.cenH, L.cenH);
    EXPECT_EQ(R.szIorig[1], 640);
    EXPECT_EQ(R.top, 5);  // the sides are not stored

    // A type byte of 10 makes r_FocHead stop, naming the file and the head it read.
    b[12] = 10;
    kt::WriteBytes(p, b);
    f = fopen_chk(p.c_str(), "rb", "test");
    EXPECT_STOP(r_FocHead(f, &R), 1,
                "^.*head\\.bin: r_FocHead: file idf is 10, should be 11. Old file version\\?\\[nLev 2, h=40 "
                "w=100\\]\n$");
    fclose(f);
}

// Each copy changes one thing in a good file, and each must stop with status 1 and its own
// message.
TEST(FocFile, Refusals) {
    Written W("ok.dsf");
    Space sp{kt_foc::Arch(128, 160, 4)};
    dimArchit A;
    focLoc L;
    spcDESCAbs* S = &sp.S;
    const char* p = W.path.c_str();
    // Every load reuses the same architecture, box and space.
    auto load = [&](const std::string& q) { l_FocVecToAbs(&A, &L, S, q.c_str()); };

    std::string bad = Patched(p, "trailer.dsf", [](std::vector<uint8_t>& b) {
        kt::SetI32At(b, b.size() - 4, 99998);
    });
    EXPECT_STOP(load(bad), 1,
                "^.*trailer\\.dsf: li_FocDescToAbs: idf total incorrect. Not matching with "
                "si_FocDesc\\?\n$");
    bad = Patched(p, "spc.dsf", [](std::vector<uint8_t>& b) { kt::SetI32At(b, b.size() - 8, 6666); });
    EXPECT_STOP(load(bad), 1,
                "^.*spc\\.dsf: l_FocVecToAbs: spaces not read. idf=6666. should be 66666\n$");
    bad = Patched(p, "short.dsf", [](std::vector<uint8_t>& b) { b.resize(b.size() - 2); });
    EXPECT_STOP(load(bad), 1, "l_FocVecToAbs");
    // The focus head must carry the head's level count, and so must every section.
    bad = Patched(p, "nlevfoc.dsf", [](std::vector<uint8_t>& b) { kt::SetI32At(b, 26, 3); });
    EXPECT_STOP(load(bad), 1, "nLevFoc 3 differs from the head's nLev 4");
    bad = Patched(p, "nlevfoc3.dsf", [](std::vector<uint8_t>& b) {
        kt::SetI32At(b, 0, 3);
        kt::SetI32At(b, 26, 3);
    });
    EXPECT_STOP(load(bad), 1, "skeleton-contour section holds 4 levels, the head 3");
    // The head checks of the descriptor files.
    bad = Patched(p, "depth.dsf", [](std::vector<uint8_t>& b) { b[17] = 0; });
    EXPECT_STOP(load(bad), 1, "depth unusual: 0");
    bad = Patched(p, "size.dsf", [](std::vector<uint8_t>& b) { kt::SetI32At(b, 4, 5001); });
    EXPECT_STOP(load(bad), 1, "image size unusual");
    bad = Patched(p, "lev.dsf", [](std::vector<uint8_t>& b) {
        kt::SetI32At(b, 0, 11);
        kt::SetI32At(b, 26, 11);
    });
    EXPECT_STOP(load(bad), 1, "nLev unusual: 11");
    EXPECT_STOP(load(kt::TempPath("none.dsf")), 1, "^file not openable: .*none.dsf\n$");
}

// An image descriptor file has type 10 in its head, so the loader refuses it even when byte 38,
// where the focus head keeps its type, is set to 11.
TEST(FocFile, ImageDescriptorFilesAreRefused) {
    Space img{kt_foc::Arch(96, 128, 3)};
    img.Set(0, {{0.5f, 0.5f}});
    img.Set(1, {{0.5f, 0.5f}, {0.5f, 0.5f}});
    img.Set(2, {{0.5f, 0.5f}});
    imgZug Z;
    std::string dsc = kt::TempPath("img.dsc");
    si_Desc(img.A, img.S, Z, dsc.c_str());
    std::vector<uint8_t> b = kt::ReadBytes(dsc);
    // Byte 38 is the low byte of the level-2 contour count of the image file.
    ASSERT_EQ(b[38], 1);
    Space sp{kt_foc::Arch(128, 160, 4)};
    dimArchit A;
    focLoc L;
    EXPECT_STOP(l_FocVecToAbs(&A, &L, &sp.S, dsc.c_str()), 1,
                "^.*img\\.dsc: l_FocVecToAbs: .*img.dsc is not a focus descriptor file "
                "\\(typ=10\\)\n$");
    fhedDesc H;
    EXPECT_STOP(l_FocHead(&H, &L, dsc.c_str()), 1, "r_FocHead: file idf is 1");
    b[38] = 11;
    std::string forged = kt::TempPath("forged.dsc");
    kt::WriteBytes(forged, b);
    EXPECT_STOP(l_FocVecToAbs(&A, &L, &sp.S, forged.c_str()), 1,
                "^.*forged\\.dsc: l_FocVecToAbs: .*forged.dsc is not a focus descriptor file "
                "\\(typ=10\\)\n$");
    // With that byte forged, l_FocHead gets past the type byte check and stops on the head type
    // instead.
    EXPECT_STOP(l_FocHead(&H, &L, forged.c_str()), 1, "Not a focus \\(.dsf\\) file: type is 10");
}

// Each refusal, whether a section count that differs from its level head, a level count of 0 or a
// path that cannot be opened, leaves the file already on disk byte for byte as it was.
TEST(FocFile, WriterChecksBeforeTouchingTheTarget) {
    Written W("target.dsf");
    std::vector<uint8_t> before = kt::ReadBytes(W.path);
    W.D.SKL.Ncnt[1] = 5;  // level head differs from the record
    EXPECT_STOP(s_FocDesc(W.L, W.D, 1, W.path.c_str()), 1,
                "s_FocDesc: skeleton-contour level 1: count 1, level head 5");
    W.D.SKL.Ncnt[1] = 1;
    focLoc L = W.L;
    L.nLevFoc = 0;
    EXPECT_STOP(s_FocDesc(L, W.D, 1, W.path.c_str()), 1, "nLevFoc 0 outside 1..10");
    EXPECT_STOP(s_FocDesc(W.L, W.D, 1, "/nonexistent-dir/f.dsf"), 1,
                "^file not openable: /nonexistent-dir/f.dsf\n$");
    EXPECT_EQ(kt::ReadBytes(W.path), before);
    // Messages of the writer.
    bDISPsave = 1;
    std::string out = kt::CaptureStdout([&] { s_FocDesc(W.L, W.D, 1, W.path.c_str()); });
    EXPECT_EQ(out, "s_FocDesc [nLev 4, 240 x 320] ");
    bDISPsave = 0;
    EXPECT_EQ(kt::ReadBytes(W.path), before);
}

// The abort message gives the type, then the level count and the size from the head.
TEST(FocFile, FileAbortMessage) {
    fhedDesc H;
    H.typ = 55;
    H.nLev = 2;
    H.szV = 30;
    H.szH = 40;
    EXPECT_STOP(u_FocFileAbort(H), 1, "^Not a focus \\(.dsf\\) file: type is 55 \\[nLev 2, h=30 w=40\\]\n$");
}

}  // namespace
