#include "B_CURVE/Straighter/Proc/Str.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---- attribute set ----
attStrGeo::attStrGeo() {
    L[0] = &Les;
    L[1] = &Str;
    L[2] = &Ifx;
    L[3] = &Wig;
    L[4] = &Bog;
    L[5] = &Amp;
    const char* const t[6] = {"Les", "Str", "Ifx", "Wig", "Bog", "Amp"};
    u_AttLabSet(&lab[0][0], t, 6);
}

attStrGeo::attStrGeo(const attStrGeo& o) : attStrGeo() { *this = o; }

attStrGeo& attStrGeo::operator=(const attStrGeo& o) {
    for (int c = 0; c < 6; c++) *L[c] = *o.L[c];
    memcpy(lab, o.lab, sizeof lab);
    return *this;  // L keeps pointing at this record's own columns
}

// ---- allocate, set up and free ----
void m_StrAtt(attStr* S, int n) {
    const char* src = "m_StrAtt";
    if (bDISPmem > 0) printf("m_StrAtt \t[%5d]\n", n);
    u_Check(n >= 0, "m_StrAtt: capacity %d below 0\n", n);
    size_t k = (size_t)n;
    m_DescOrg(&S->Org, n);
    m_DescSel(&S->Sel, n);
    m_DescPts(&S->Pts, n);
    for (int i = 0; i < 6; i++) *S->Geo.L[i] = u_AllocArr<float>(k, src);
    S->Smo = u_AllocArr<float>(k, src);
    S->Len = u_AllocArr<float>(k, src);
    S->Wsz = u_AllocArr<float>(k, src);
    m_RGBf(&S->RGB, n);
    S->Ori = u_AllocArr<float>(k, src);
    m_Pos(&S->Pos, n);
    S->Flg = u_AllocArr<uint8_t>(k, src);
    S->nAll = n;
}

void d_StrAtt(attStr S) {
    free(S.Flg);
    d_Pos(S.Pos);
    free(S.Ori);
    d_RGBf(S.RGB);
    free(S.Wsz);
    free(S.Len);
    free(S.Smo);
    float* geo[6] = {S.Geo.Les, S.Geo.Str, S.Geo.Ifx, S.Geo.Wig, S.Geo.Bog, S.Geo.Amp};
    d_ArrFltL(geo, 6);
    d_DescPts(S.Pts);
    d_DescSel(S.Sel);
    d_DescOrg(S.Org);
    if (bDISPmem != 0) printf(".");
}

void i_StrZhl(attStr* S) { S->ntStr = 0; }

void i_StrSel(attStr* S) {
    if (S->ntStr > 0) memset(S->Sel.Sel, 0, (size_t)S->ntStr);
}

void m_StrSpcNsp(attStr* levels, const int* n, int nLev) {
    if (bDISPmem > 0) printf("m_StrSpcNsp");
    for (int l = 0; l < nLev; l++) m_StrAtt(&levels[l], n[l]);
    if (bDISPmem > 0) DispDone();
}

void d_StrSpcNsp(attStr* levels, int nLev) {
    if (bDISPmem > 0) printf("d_StrSpcNsp ");
    for (int l = nLev - 1; l >= 0; l--) d_StrAtt(levels[l]);
    if (bDISPmem > 0) DispDone();
}
