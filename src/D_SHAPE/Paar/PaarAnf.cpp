/*
 * Sets up the figure attribute records. The constructors fill the label tables of the four
 * attribute sets. Other routines allocate and free one level's attTtrg and the level space
 * spcTTRG, and two printers show them. m_TTRGspc sizes each level as a share of its pixel count
 * and records nAllLev, which d_TTRGspc uses to free. i_PaarZhl only resets the figure count, so a
 * level's arrays are reused when it is refilled.
 */
#include "D_SHAPE/Paar/PaarAnf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

const char* const kSrcM = "m_TtrgAtt";

template <typename Set>
void AllocSet(Set* S, int n) {
    // k is the number of row pointers in the set, so the one template allocates all four sets.
    constexpr int k = sizeof(S->F) / sizeof(S->F[0]);
    for (int i = 0; i < k; ++i) S->F[i] = u_AllocArr<float>(n, kSrcM);
}

}  // namespace

attsTtrgGeom::attsTtrgGeom() {
    static const char* const names[TTG_GEOM_N] = {"Les", "Elo",  "Wide",  "High",  "Rhom", "Pllo",
                                                  "Tria", "Irrg", "PlHor", "PlVrt", "Ger",  "Wth"};
    // The element-count expression gives the number of labels the set holds.
    u_AttLabSet(lab[0], names, sizeof lab / sizeof lab[0]);
}

attsTtrgLage::attsTtrgLage() {
    static const char* const names[TTG_LAGE_N] = {"AxV", "AxH", "Axi", "Ln1", "Ln2", "Ng1", "Ng2"};
    u_AttLabSet(lab[0], names, sizeof lab / sizeof lab[0]);
}

attsTtrgAngs::attsTtrgAngs() {
    static const char* const names[TTG_ANGS_N] = {"DcH", "DcV", "AgHo", "AgVt"};
    u_AttLabSet(lab[0], names, sizeof lab / sizeof lab[0]);
}

attsTtrgDicv::attsTtrgDicv() {
    static const char* const names[TTG_DICV_N] = {"Uri", "Upw", "Ule", "Lup", "Lef", "Ldo",
                                                  "Dle", "Dow", "Dri", "Rdo", "Rit", "Rup"};
    u_AttLabSet(lab[0], names, sizeof lab / sizeof lab[0]);
}

// NaN marks orientations that have not been computed.
paarGeo::paarGeo() : oriZel(NAN), oriElo(NAN) {}

void m_TtrgAxes(ttrgAxes* A, int n) {
    // Each row holds 2n floats, two coordinates per figure.
    A->Zp1 = u_AllocArr<float>(2L * n, "m_TtrgAxes");
    A->Zp2 = u_AllocArr<float>(2L * n, "m_TtrgAxes");
    A->Ax1 = u_AllocArr<float>(2L * n, "m_TtrgAxes");
    A->Ax2 = u_AllocArr<float>(2L * n, "m_TtrgAxes");
    A->nAll = n;
}

void d_TtrgAxes(ttrgAxes A) {
    free(A.Ax2);
    free(A.Ax1);
    free(A.Zp2);
    free(A.Zp1);
}

void m_TtrgAtt(attTtrg* A, int n) {
    if (bDISPmem > 3) printf("m_TtrgAtt \t[%5d]", n);
    AllocSet(&A->Geom, n);
    AllocSet(&A->Lage, n);
    AllocSet(&A->Angs, n);
    AllocSet(&A->Dicv, n);
    A->rtLenStr = u_AllocArr<float>(n, kSrcM);
    A->typ = u_AllocArr<uint8_t>(n, kSrcM);
    m_DescCor4F(&A->CorXtr, n);
    m_DescCor4F(&A->Cor, n);
    m_PixRCs(&A->PixCen, n);
    m_TtrgAxes(&A->Axes, n);
    m_RGBf(&A->RGB, n);
    A->oriElo = u_AllocArr<float>(n, kSrcM);
    // Every slot starts as NaN until a figure's orientation is written.
    for (int i = 0; i < n; ++i) A->oriElo[i] = NAN;
    m_Pos(&A->Pos, n);
    // d_TtrgAtt frees these members in the reverse of this order.
    A->IxBon = u_AllocArr<int>(n, kSrcM);
    A->nAll = n;
    if (bDISPmem > 3) printf(".");
}

void d_TtrgAtt(attTtrg A) {
    free(A.IxBon);
    d_Pos(A.Pos);
    free(A.oriElo);
    d_RGBf(A.RGB);
    d_TtrgAxes(A.Axes);
    d_PixRCs(A.PixCen);
    d_DescCor4F(A.Cor);
    d_DescCor4F(A.CorXtr);
    free(A.typ);
    free(A.rtLenStr);
    d_ArrFltL(A.Dicv.F, TTG_DICV_N);
    d_ArrFltL(A.Angs.F, TTG_ANGS_N);
    d_ArrFltL(A.Lage.F, TTG_LAGE_N);
    d_ArrFltL(A.Geom.F, TTG_GEOM_N);
    if (bDISPmem > 0) printf(".");
}

// The arrays and their contents are kept; only the count of valid figures goes back to zero.
void i_PaarZhl(attTtrg* A) { A->nTtg = 0; }

void m_TTRGspc(spcTTRG* S, dimImgSpc dim, float prpOfPix) {
    if (bDISPmem > 0) printf("m_TTRGspc prpOfPix %1.2f: ", prpOfPix);
    for (int l = 0; l < dim.nLev; ++l) {
        // The level size is rounded to the nearest whole figure: 10000 pixels at 0.05 give 500.
        int n = (int)lroundf((float)dim.nPix[l] * prpOfPix);
        // A negative count can only come from a negative share or pixel count.
        if (n < 0) u_Stop("m_TTRGspc: neTtg %d.\n", n);
        if (bDISPmem > 0) printf("%4d ", n);
        m_TtrgAtt(&S->ATtg[l], n);
    }
    S->nLev = dim.nLev;
    // nAllLev records how many levels were allocated, so freeing does not depend on nLev if that
    // changes later.
    S->nAllLev = (uint8_t)dim.nLev;
    if (bDISPmem > 0) printf(".");
}

void d_TTRGspc(spcTTRG S) {
    if (bDISPmem >= 1) printf("d_TTRGspc");
    // Frees the allocated levels from the top down.
    for (int l = (int)S.nAllLev - 1; l >= 0; --l) {
        d_TtrgAtt(S.ATtg[l]);
        if (bDISPmem >= 1) printf(".");
    }
    if (bDISPmem >= 1) printf("done");
}

void DispPaarGeo1(paarGeo G, const char* title) {
    printf("%s:\n", title);
    printf("Elo  %1.3f\n", G.elo);
    printf("Len  %1.3f\n", G.len);
    printf("Zp1  %5.1f %5.1f\n", G.Zp1[0], G.Zp1[1]);
    printf("Zp2  %5.1f %5.1f\n", G.Zp2[0], G.Zp2[1]);
    printf("oriZel  %1.3f\n", G.oriZel);
    printf("oriElo  %1.3f\n", G.oriElo);
}

void DispPaarDicv(attTtrg A) {
    puts("----- DirCvg -----");
    // The labels come from the record itself. The printed names below come from a separate table
    // with the same entries as the Dicv constructor.
    memcpy(procFieldNames, A.Dicv.lab, sizeof A.Dicv.lab);
    procFieldNames[sizeof A.Dicv.lab] = '\0';
    static const char* const names[TTG_DICV_N] = {"Uri", "Upw", "Ule", "Lup", "Lef", "Ldo",
                                                  "Dle", "Dow", "Dri", "Rdo", "Rit", "Rup"};
    for (int c = 0; c < TTG_DICV_N; ++c) {
        DispArFmmmnz(A.Dicv.F[c], A.nTtg, names[c]);
        // A line break after every third column lays the 12 columns out in 4 lines.
        if (c % 3 == 2) printf("\n");
    }
}
