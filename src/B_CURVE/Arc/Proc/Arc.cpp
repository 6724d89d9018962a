#include "B_CURVE/Arc/Proc/Arc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---- attribute sets ----
attArcGeo::attArcGeo() {
    L[0] = &Krv;
    L[1] = &Les;
    L[2] = &Spz;
    L[3] = &Eck;
    L[4] = &Run;
    L[5] = &Ifx;
    const char* const t[6] = {"Krv", "Les", "Spz", "Eck", "Run", "Ifx"};
    u_AttLabSet(&lab[0][0], t, 6);
}

attArcGeo::attArcGeo(const attArcGeo& o) : attArcGeo() { *this = o; }

attArcGeo& attArcGeo::operator=(const attArcGeo& o) {
    for (int c = 0; c < 6; c++) *L[c] = *o.L[c];
    memcpy(lab, o.lab, sizeof lab);
    return *this;  // L keeps pointing at this record's own columns
}

attArcAsp::attArcAsp() {
    L[0] = &Len;
    L[1] = &Sz;
    L[2] = &Am1;
    L[3] = &Am2;
    L[4] = &AgF;
    const char* const t[5] = {"Len", "Sz", "Am1", "Am2", "AgF"};
    u_AttLabSet(&lab[0][0], t, 5);
}

attArcAsp::attArcAsp(const attArcAsp& o) : attArcAsp() { *this = o; }

attArcAsp& attArcAsp::operator=(const attArcAsp& o) {
    for (int c = 0; c < 5; c++) *L[c] = *o.L[c];
    memcpy(lab, o.lab, sizeof lab);
    return *this;
}

// ---- allocate, set up and free ----
void m_ArcAtt(attArc* A, int n) {
    const char* src = "m_ArcAtt";
    if (bDISPmem > 0) printf("m_ArcAtt \t[%5d]", n);
    u_Check(n >= 0, "m_ArcAtt: capacity %d below 0\n", n);
    size_t k = (size_t)n;
    m_DescOrg(&A->Org, n);
    m_DescSel(&A->Sel, n);
    m_DescPts(&A->Pts, n);
    A->Mid = u_AllocArr<int16_t>(u_SizeMul(k, 2, src), src);
    for (int i = 0; i < 6; i++) *A->Geo.L[i] = u_AllocArr<float>(k, src);
    for (int i = 0; i < 5; i++) *A->Asp.L[i] = u_AllocArr<float>(k, src);
    A->Len = u_AllocArr<float>(k, src);
    A->Sz = u_AllocArr<float>(k, src);
    A->Am1 = u_AllocArr<float>(k, src);
    A->Am2 = u_AllocArr<float>(k, src);
    A->AgF = u_AllocArr<float>(k, src);
    m_RGBf(&A->RGB, n);
    m_DescTer(&A->Smo, n);
    A->Dir = u_AllocArr<float>(k, src);
    A->DirS = u_AllocArr<float>(k, src);
    m_Pos(&A->Pos, n);
    A->Bord = u_AllocArr<uint8_t>(k, src);
    A->nAll = n;
    if (bDISPmem != 0) printf(".\n");
}

void d_ArcAtt(attArc A) {
    free(A.Bord);
    d_Pos(A.Pos);
    free(A.DirS);
    free(A.Dir);
    d_DescTer(A.Smo);
    d_RGBf(A.RGB);
    free(A.AgF);
    free(A.Am2);
    free(A.Am1);
    free(A.Sz);
    free(A.Len);
    float* asp[5] = {A.Asp.Len, A.Asp.Sz, A.Asp.Am1, A.Asp.Am2, A.Asp.AgF};
    d_ArrFltL(asp, 5);
    float* geo[6] = {A.Geo.Krv, A.Geo.Les, A.Geo.Spz, A.Geo.Eck, A.Geo.Run, A.Geo.Ifx};
    d_ArrFltL(geo, 6);
    free(A.Mid);
    d_DescPts(A.Pts);
    d_DescSel(A.Sel);
    d_DescOrg(A.Org);
    if (bDISPmem != 0) printf(".");
}

void i_ArcZhl(attArc* A) {
    A->ntArc = 0;
    // Only the rows that exist: a record of capacity 0 or 1 has fewer than two.
    for (int i = 0; i < 2 && i < A->Org.nAll; i++) A->Org.IxBon[i] = 0;
}

void i_ArcSel(attArc* A) {
    if (A->ntArc > 0) memset(A->Sel.Sel, 0, (size_t)A->ntArc);
}

void m_ArcSpcNsp(attArc* levels, const int* n, int nLev) {
    if (bDISPmem > 0) printf("m_ArcSpcNsp");
    for (int l = 0; l < nLev; l++) m_ArcAtt(&levels[l], n[l]);
    if (bDISPmem > 0) DispDone();
}

void d_ArcSpcNsp(attArc* levels, int nLev) {
    if (bDISPmem > 0) printf("d_ArcSpcNsp ");
    for (int l = nLev - 1; l >= 0; l--) d_ArcAtt(levels[l]);
    if (bDISPmem > 0) DispDone();
}

void m_ArcSpcE(attArc* levels, int n, int nLev, int div) {
    if (bDISPmem > 0) printf("m_ArcSpcE");
    u_Check(div > 0 || nLev <= 1, "m_ArcSpcE: divisor %d not above 0\n", div);
    int cap = n;
    for (int l = 0; l < nLev; l++) {
        m_ArcAtt(&levels[l], cap);
        if (l + 1 < nLev) cap /= div;
    }
}

void m_ArcPyr(attArc* levels, dimImgSpc D) {
    if (bDISPmem > 0) printf("m_ArcPyr");
    for (int l = 0; l < D.nLev; l++) m_ArcAtt(&levels[l], D.nPix[l] / 8);
    if (bDISPmem > 0) DispDone();
}

void d_ArcPyr(attArc* levels, dimImgSpc D) {
    if (bDISPmem > 0) printf("d_ArcPyr ");
    for (int l = D.nLev - 1; l >= 0; l--) d_ArcAtt(levels[l]);
    if (bDISPmem > 0) DispDone();
}
