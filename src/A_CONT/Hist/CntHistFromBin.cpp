#include "A_CONT/Hist/CntHistFromBin.h"

#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Orientation counts zeroed and read: 12 sectors and the wrap sector.
constexpr int NZEROORI = 13;

// Bin numbers must fit the fixed histograms, or counting and copying would
// run past them. Zeroing takes a negative (unset) number as nothing to zero;
// writers and the spatial layout need every number set.
void CheckBinN(int v, int mx, const char* src, const char* what, bool needSet) {
    if (v > mx || (needSet && v < 0)) u_Stop("%s: %s %d not in 0..%d.\n", src, what, v, mx);
}

void CheckUniN(const bnumCntUni& N, const char* src, bool needSet) {
    CheckBinN(N.len, mxnbCntLen, src, "len", needSet);
    CheckBinN(N.str, mxnbCntStr, src, "str", needSet);
    CheckBinN(N.ori, mxnbCntOri, src, "ori", needSet);
    CheckBinN(N.crm, mxnbCntCrm, src, "crm", needSet);
}

void CheckBivN(int nLS, int nLO, const char* src, bool needSet) {
    CheckBinN(nLS, mxnqCntLS, src, "nLS", needSet);
    CheckBinN(nLO, mxnqCntLO, src, "nLO", needSet);
}

}  // namespace

// ---- allocate, set up and free ----

void m_CntHuni(huniCnt* H) {
    const char* src = "m_CntHuni";
    H->Len = u_AllocArr<int>(mxnbCntLen, src);
    H->Str = u_AllocArr<int>(mxnbCntStr, src);
    H->Ori = u_AllocArr<int>(NHISTCNTORI, src);
    H->R = u_AllocArr<int>(mxnbCntCrm, src);
    H->G = u_AllocArr<int>(mxnbCntCrm, src);
    H->B = u_AllocArr<int>(mxnbCntCrm, src);
}

void d_CntHuni(huniCnt H) {
    free(H.B);
    free(H.G);
    free(H.R);
    free(H.Ori);
    free(H.Str);
    free(H.Len);
}

void m_CntHbiv(hbivCnt* H) {
    H->LS = u_AllocArr<int>(mxnqCntLS, "m_CntHbiv");
    H->LO = u_AllocArr<int>(mxnqCntLO, "m_CntHbiv");
}

void d_CntHbiv(hbivCnt H) {
    free(H.LO);
    free(H.LS);
}

void i_CntHuniAtt(bnumCntUni N, huniCnt* H) {
    CheckUniN(N, "i_CntHuniAtt", false);
    i_Histo(N.len, H->Len);
    i_Histo(N.str, H->Str);
    i_Histo(NZEROORI, H->Ori);
    i_Histo(N.crm, H->R);
    i_Histo(N.crm, H->G);
    i_Histo(N.crm, H->B);
}

void i_CntHbivAtt(bnumCntBiv N, hbivCnt* H) {
    CheckBivN(N.nLS, N.nLO, "i_CntHbivAtt", false);
    i_Histo(N.nLS, H->LS);
    i_Histo(N.nLO, H->LO);
}

void m_CNThist(hvllCNT* H, int nS1, int nS2) {
    m_CntHuni(&H->Huni);
    m_CntHbiv(&H->Hbiv);
    m_HistSpa(&H->S1, nS1);
    m_HistSpa(&H->S2, nS2);
}

void d_CNThist(hvllCNT H) {
    d_HistSpa(H.S2);
    d_HistSpa(H.S1);
    d_CntHbiv(H.Hbiv);
    d_CntHuni(H.Huni);
}

void m_CNThflt(hfltCNT* H) {
    m_CntHuni(&H->Huni);
    m_CntHbiv(&H->Hbiv);
    H->bAll = 1;
}

void d_CNThflt(hfltCNT H) {
    d_CntHbiv(H.Hbiv);
    d_CntHuni(H.Huni);
}

// ---- accumulation ----

void f_CntBinAcm1D(abnCntUni A, huniCnt* H) {
    f_AccumInt(A.Len, A.n, H->Len);
    f_AccumIvf(A.Str, A.n, H->Str, mxnbCntStr - 1);
    f_AccumIvf(A.Ori, A.n, H->Ori, mxnbCntOri - 1);
    f_AccumInt(A.R, A.n, H->R);
    f_AccumInt(A.G, A.n, H->G);
    f_AccumInt(A.B, A.n, H->B);
}

void f_CntBinAcm1DSel(abnCntUni A, const int* sel, int nSel, huniCnt* H) {
    f_AccumIsel(A.Len, sel, nSel, H->Len);
    f_AccumIsel(A.Str, sel, nSel, H->Str);
    f_AccumIsvf(A.Ori, sel, nSel, H->Ori, mxnbCntOri);
    f_AccumIsel(A.R, sel, nSel, H->R);
    f_AccumIsel(A.G, sel, nSel, H->G);
    f_AccumIsel(A.B, sel, nSel, H->B);
}

void f_CntBinAcm2D(abnCntBiv A, hbivCnt* H) {
    f_AccumInt(A.LS, A.n, H->LS);
    f_AccumIvf(A.LO, A.n, H->LO, 200);
}

void f_CntBinAcm2DSel(abnCntBiv A, const int* sel, int nSel, hbivCnt* H) {
    f_AccumIsvf(A.LO, sel, nSel, H->LO, 200);
    f_AccumIsel(A.LS, sel, nSel, H->LS);
}

void CNTBinHflt(abnCNTSpc B, bnumCntUni NU, bnumCntBiv NB, hvllCNT* H) {
    if (bDISP > 0) printf("CNTBinHflt");
    i_CntHuniAtt(NU, &H->Huni);
    i_CntHbivAtt(NB, &H->Hbiv);
    if (bDISP > 0) printf("i");
    const int nLev = B.nLev < NLEVS ? B.nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        f_CntBinAcm1D(B.U[l], &H->Huni);
        f_CntBinAcm2D(B.B[l], &H->Hbiv);
    }
    if (bDISP > 0) printf("f.\n");
}

// ---- file records ----

void w_CntHist(huniCnt H, bnumCntUni N, FILE* f) {
    const char* src = "w_CntHist";
    CheckUniN(N, src, true);
    w_I32(f, src, N.len);
    w_I32(f, src, N.str);
    w_I32(f, src, N.ori);
    w_I32(f, src, N.crm);
    w_Raw(f, src, H.Len, sizeof(int32_t), (size_t)N.len);
    w_Raw(f, src, H.Str, sizeof(int32_t), (size_t)N.str);
    w_Raw(f, src, H.Ori, sizeof(int32_t), (size_t)N.ori);
    w_Raw(f, src, H.R, sizeof(int32_t), (size_t)N.crm);
    w_Raw(f, src, H.G, sizeof(int32_t), (size_t)N.crm);
    w_Raw(f, src, H.B, sizeof(int32_t), (size_t)N.crm);
}

void r_CntHist(FILE* f, bnumCntUni* N, huniCnt* H, uint8_t bCrm) {
    const char* src = "r_CntHist";
    const int len = r_Count(f, src, mxnbCntLen);
    const int str = r_Count(f, src, mxnbCntStr);
    const int ori = r_Count(f, src, mxnbCntOri);
    const int crm = r_Count(f, src, mxnbCntCrm);
    N->len = len;
    N->str = str;
    N->ori = ori;
    N->crm = crm;
    r_Raw(f, src, H->Len, sizeof(int32_t), (size_t)len);
    r_Raw(f, src, H->Str, sizeof(int32_t), (size_t)str);
    r_Raw(f, src, H->Ori, sizeof(int32_t), (size_t)ori);
    if (!bCrm) return;
    r_Raw(f, src, H->R, sizeof(int32_t), (size_t)crm);
    r_Raw(f, src, H->G, sizeof(int32_t), (size_t)crm);
    r_Raw(f, src, H->B, sizeof(int32_t), (size_t)crm);
}

void w_CntHimd(hbivCnt H, bnumCntBiv N, FILE* f) {
    const char* src = "w_CntHimd";
    CheckBivN(N.nLS, N.nLO, src, true);
    w_I32(f, src, N.nLS);
    w_I32(f, src, N.nLO);
    w_Raw(f, src, H.LS, sizeof(int32_t), (size_t)N.nLS);
    w_Raw(f, src, H.LO, sizeof(int32_t), (size_t)N.nLO);
}

void r_CntHimd(FILE* f, bnumCntBiv* N, hbivCnt* H) {
    const char* src = "r_CntHimd";
    const int nLS = r_Count(f, src, mxnqCntLS);
    const int nLO = r_Count(f, src, mxnqCntLO);
    N->nLS = nLS;
    N->nLO = nLO;
    r_Raw(f, src, H->LS, sizeof(int32_t), (size_t)nLS);
    r_Raw(f, src, H->LO, sizeof(int32_t), (size_t)nLO);
}
