// The synthetic image descriptor space shared by the descriptor-file tests:
// items of every type on three levels (some levels empty), every filed column
// holding values that differ per type, level, column and row, and counts,
// level heads and totals that agree, so a file written from it reads back.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "testutil/TestUtil.h"

namespace kt_desc {

// Items per level of each type (three levels; some levels empty).
constexpr int kCnt[3] = {3, 2, 1};
constexpr int kRsg[3] = {2, 1, 0};
constexpr int kArc[3] = {4, 2, 1};
constexpr int kStr[3] = {3, 1, 0};
constexpr int kShp[3] = {2, 1, 1};
constexpr int kTtg[3] = {1, 1, 0};
constexpr int kBnd[3] = {2, 0, 1};
// The DescIO offsets count this name as 17 bytes (at99, the cut points and the final size check),
// so a name of another length moves them all.
constexpr const char* kImgName = "coll/img_0042.png";

// Each row gets its own value, 0.001 apart from base: with base 0.02 and n 3 the column holds
// 0.020, 0.021, 0.022.
inline void Fill(float* a, int n, float base) {
    for (int i = 0; i < n; i++) a[i] = base + 0.001f * i;
}
inline void FillI(int* a, int n, int base) {
    for (int i = 0; i < n; i++) a[i] = base + i;
}
// The sum is narrowed to 16 bits; the bases used here stay small, so every value survives the
// cast.
inline void FillS(int16_t* a, int n, int base) {
    for (int i = 0; i < n; i++) a[i] = (int16_t)(base + i);
}
// H starts 0.5 above V so the two columns differ, and nPos is set to n so the position count
// agrees with the item count.
inline void FillPos(posArr* P, int n, float base) {
    Fill(P->V, n, base);
    Fill(P->H, n, base + 0.5f);
    P->nPos = n;
}
// The three channels start 0.1 apart and nEnt is set to n, the same count as the item record.
inline void FillRgb(rgbArrF* C, int n, float base) {
    Fill(C->R, n, base);
    Fill(C->G, n, base + 0.1f);
    Fill(C->B, n, base + 0.2f);
    C->nEnt = n;
}

// Every filed column of every level holds values; counts, level heads and
// totals agree, so the file written from it reads back.
inline void FillSpace(spcDESCAbs* S) {
    // b is raised by 0.01 before every column, so no two columns of any type or level start at the
    // same value: the first contour column starts at 0.02, the next at 0.03.
    float b = 0.01f;
    // Totals are zeroed before the loop adds each level's count, so a space filled twice does not
    // double its totals.
    S->SKL.ntCnt = S->RSG.ntRsg = S->GST.ntArc = S->GST.ntStr = 0;
    S->SHP.ntShp = S->TTRG.ntTtg = S->BNDG.ntBnd = 0;
    for (int l = 0; l < 3; l++) {
        attCnt& C = S->SKL.ACnt[l];
        int n = kCnt[l];
        for (float* c : {C.Les, C.Str, C.Ori, C.Ctr}) Fill(c, n, b += 0.01f);
        FillPos(&C.Pos, n, b += 0.01f);
        FillRgb(&C.RGB, n, b += 0.01f);
        // The count goes into both the record and the level head; si_Desc refuses a space where
        // these disagree (DescIO: shape level 1, count 1, head 5).
        C.nCnt = S->SKL.Ncnt[l] = n;
        S->SKL.ntCnt += n;

        attRsg& R = S->RSG.ARsg[l];
        n = kRsg[l];
        for (float* c : {R.rds, R.cir, R.elo, R.aRad, R.gap1, R.gap2, R.gap3, R.gap4, R.gap5,
                         R.pkVl, R.dent, R.ori})
            Fill(c, n, b += 0.01f);
        FillPos(&R.Pos, n, b += 0.01f);
        FillRgb(&R.RGB, n, b += 0.01f);
        FillI(R.IxBon, n, 10 * l + 1);
        R.nRsg = S->RSG.Nrsg[l] = n;
        S->RSG.ntRsg += n;

        attArc& A = S->GST.AArc[l];
        n = kArc[l];
        for (float* c : {A.Geo.Krv, A.Geo.Les, A.Geo.Spz, A.Geo.Eck, A.Geo.Run, A.Geo.Ifx,
                         A.Smo.Val, A.Am1, A.Am2, A.DirS})
            Fill(c, n, b += 0.01f);
        FillPos(&A.Pos, n, b += 0.01f);
        FillRgb(&A.RGB, n, b += 0.01f);
        // The four index columns share one base per level, so their rows differ by level and row
        // only.
        for (int* c : {A.Org.IxPx, A.Org.Npx, A.Org.PosC, A.Org.IxBon}) FillI(c, n, 100 * l + 7);
        for (int i = 0; i < n; i++) A.Org.Dpt[i] = (uint8_t)(l + 1);
        // Point columns hold two values per item: the four level-0 arcs take eight int16 values
        // each.
        for (int16_t* c : {A.Pts.P1, A.Pts.P2, A.Pts.P3}) FillS(c, 2 * n, 20 * l + 3);
        // The record count, point count and level head are set together; the writer compares
        // record count against level head.
        A.Pts.nPts = A.ntArc = S->GST.nArc[l] = n;
        S->GST.ntArc += n;

        attStr& T = S->GST.AStr[l];
        n = kStr[l];
        for (float* c :
             {T.Geo.Les, T.Geo.Str, T.Geo.Ifx, T.Geo.Wig, T.Geo.Bog, T.Geo.Amp, T.Smo, T.Ori})
            Fill(c, n, b += 0.01f);
        FillPos(&T.Pos, n, b += 0.01f);
        FillRgb(&T.RGB, n, b += 0.01f);
        for (int* c : {T.Org.IxPx, T.Org.Npx, T.Org.PosC, T.Org.IxBon}) FillI(c, n, 100 * l + 9);
        for (int i = 0; i < n; i++) T.Org.Dpt[i] = (uint8_t)(l + 2);
        for (int16_t* c : {T.Pts.P1, T.Pts.P2, T.Pts.P3}) FillS(c, 2 * n, 30 * l + 5);
        T.Pts.nPts = T.ntStr = S->GST.nStr[l] = n;
        S->GST.ntStr += n;

        attShp& H = S->SHP.AShp[l];
        n = kShp[l];
        Fill(H.AreRel, n, b += 0.01f);
        // Each group's F array is walked whole, so every column of the group gets its own base.
        for (float* c : H.Scors.F) Fill(c, n, b += 0.01f);
        for (float* c : H.Sfine.F) Fill(c, n, b += 0.01f);
        for (float* c : H.Ras.F) Fill(c, n, b += 0.01f);
        for (float* c : H.Ato.F) Fill(c, n, b += 0.01f);
        for (float* c : H.GeoHol.F) Fill(c, n, b += 0.01f);
        Fill(H.Basic.F[BAS_Do1S], n, b += 0.01f);
        Fill(H.Basic.F[BAS_LowS], n, b += 0.01f);
        FillPos(&H.Pos, n, b += 0.01f);
        FillRgb(&H.RGB, n, b += 0.01f);
        FillI(H.IxBon, n, 50 * l + 2);
        // Side labels and shrink curvatures hold SHPNSIDE and SHPNKRV values per item, filled n
        // times that length.
        FillS(H.SidStr, SHPNSIDE * n, 40 * l);
        Fill(H.ShrKrv, SHPNKRV * n, b += 0.01f);
        H.nShp = S->SHP.Nshp[l] = n;
        S->SHP.ntShp += n;

        attTtrg& G = S->TTRG.ATtg[l];
        n = kTtg[l];
        for (float* c : G.Geom.F) Fill(c, n, b += 0.01f);
        for (float* c : G.Lage.F) Fill(c, n, b += 0.01f);
        for (float* c : G.Angs.F) Fill(c, n, b += 0.01f);
        for (float* c : G.Dicv.F) Fill(c, n, b += 0.01f);
        Fill(G.oriElo, n, b += 0.01f);
        FillPos(&G.Pos, n, b += 0.01f);
        FillRgb(&G.RGB, n, b += 0.01f);
        for (float* c : {G.Axes.Ax1, G.Axes.Ax2, G.Cor.C1, G.Cor.C2, G.Cor.C3, G.Cor.C4})
            Fill(c, 2 * n, b += 0.01f);
        // The corner point count, record count and level head get the same n.
        G.Cor.nPts = G.nTtg = S->TTRG.Nttg[l] = n;
        FillI(G.IxBon, n, 60 * l + 4);
        S->TTRG.ntTtg += n;

        attBndg& D = S->BNDG.AAtt[l];
        n = kBnd[l];
        for (float* c : {D.Geom.Les, D.Geom.Tig, D.Geom.Agx, D.Geom.Dns, D.Ori})
            Fill(c, n, b += 0.01f);
        FillPos(&D.Pos, n, b += 0.01f);
        FillRgb(&D.RGB, n, b += 0.01f);
        D.nBnd = S->BNDG.Nbnd[l] = n;
        S->BNDG.ntBnd += n;
    }
    // si_Desc asserts that depth is set, so a space left at depth 0 would abort the write.
    S->depth = 3;
}

// A 96 by 128 image in a three-level IMGSPCISPYR pyramid; the DescIO capacity checks take its
// level 0 as 12288 pixels.
inline dimArchit Arch3() {
    dimArchit A;
    int sz[2] = {96, 128};
    i_Archit(&A, IMGSPCISPYR, sz, 3);
    return A;
}

// The fixed image record every written file ends with; the loaders read it back as dbas 7 and catg
// 3 with kImgName as the name.
inline imgZug Zug() {
    imgZug Z;
    u_ImgZug(kImgName, 0, 7, 3, &Z);
    return Z;
}

using kt::I32At;

}  // namespace kt_desc
