/*
 * Builds, copies, allocates and frees the texture-integration records. A rack is an array of
 * addresses of the record's own column pointers. Constructors and copy assignments rebuild the
 * racks so they never point into another record. Setup runs in order: i_DimRastRRE sizes the three
 * grids, m_TxtrMapsWkb allocates their lists, and m_TxtrMaps checks both and allocates the maps.
 * Each d_ function frees in the reverse order of its m_ function.
 */
#include "A_CONT/Itgr/CntItgrAnf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---------------------------------------------------------------- map sets

namespace {

void u_SalRack(attSalMaps* S) {
    S->L[0] = &S->Min;
    S->L[1] = &S->Max;
    S->L[2] = &S->Sum;
}

void u_TxcRacks(txcMaps* T) {
    // Rack order matches the label order set in the txcMaps constructor: LesSum, CtrSum, Saly,
    // RdgGry, RivDrk.
    T->L5[0] = &T->LesSum;
    T->L5[1] = &T->CtrSum;
    T->L5[2] = &T->Saly;
    T->L5[3] = &T->RdgGry;
    T->L5[4] = &T->RivDrk;
    // oriBisArr keeps the addresses it was copied with; in a txcMaps it must
    // address its own columns.
    float** mobs[7] = {&T->MOBS.Vrt, &T->MOBS.Hor, &T->MOBS.Dg2, &T->MOBS.Dg1,
                       &T->MOBS.Axi, &T->MOBS.Nil, &T->MOBS.Uni};
    // MOBS rack order is Vrt, Hor, Dg2, Dg1, Axi, Nil, Uni.
    for (int k = 0; k < 7; ++k) T->MOBS.Rack[k] = mobs[k];
}

// The columns a rack addresses, in rack order.
template <int K>
void u_RackCols(float** const (&L)[K], float** A) {
    // Reads each column pointer through its address, giving the arrays themselves in rack order.
    for (int k = 0; k < K; ++k) A[k] = *L[k];
}

}  // namespace

attSalMaps::attSalMaps() {
    static const char* const names[TXC_NSAL] = {"Min", "Max", "Sum"};
    u_AttLabSet(lab[0], names, TXC_NSAL);
    u_SalRack(this);
}

attSalMaps::attSalMaps(const attSalMaps& o) { *this = o; }

attSalMaps& attSalMaps::operator=(const attSalMaps& o) {
    // Only the pointers are copied, so both records address the same arrays afterwards.
    Min = o.Min;
    Max = o.Max;
    Sum = o.Sum;
    memcpy(lab, o.lab, sizeof lab);
    // Copying o.L would leave the rack pointing at o's members, so it is rebuilt for this record.
    u_SalRack(this);
    return *this;
}

txcMaps::txcMaps() {
    static const char* const names[TXC_NSUM] = {"LesSum", "CtrSum", "Saly", "RdgGry", "RivDrk"};
    u_AttLabSet(lab5[0], names, TXC_NSUM);
    u_TxcRacks(this);
}

txcMaps::txcMaps(const txcMaps& o) { *this = o; }

txcMaps& txcMaps::operator=(const txcMaps& o) {
    szLay[0] = o.szLay[0];
    szLay[1] = o.szLay[1];
    Knt = o.Knt;
    Blk = o.Blk;
    KntDom = o.KntDom;
    SalDom = o.SalDom;
    MOBS = o.MOBS;
    LesSum = o.LesSum;
    CtrSum = o.CtrSum;
    Saly = o.Saly;
    RdgGry = o.RdgGry;
    RivDrk = o.RivDrk;
    memcpy(lab5, o.lab5, sizeof lab5);
    Red = o.Red;
    Grn = o.Grn;
    Blu = o.Blu;
    maxCtrSum = o.maxCtrSum;
    bExec = o.bExec;
    nAll = o.nAll;
    nAllSet = o.nAllSet;
    // MOBS was copied with o's rack; rebuilding makes every rack address this record's columns.
    u_TxcRacks(this);
    return *this;
}

// ---------------------------------------------------------------- set up

void i_DimRastRRE(dimYtgLay L, rreRast* R) {
    u_Assert(L.bInit, "( (void)\"i_DimRastRRE: raster not initialized\", L.bInit )");
    // Grids are half the layer size, rounded up; a 45 x 60 layer gives 23 x 30.
    const int nR = (L.szLay[0] + 1) / 2, nC = (L.szLay[1] + 1) / 2;
    i0_Rast(&R->Rrdg, nR, nC);
    i0_Rast(&R->Rriv, nR, nC);
    i0_Rast(&R->Redg, nR, nC);
    R->bInit = 1;
}

void i_DimYtgRastRRE(dimYTG* Y, rreRast* R, int sizWin, const int* szI) {
    i_DimYtgRast(&Y->Lay, &Y->Rast, sizWin, szI);
    i_DimRastRRE(Y->Lay, R);
    Y->Rast.nCel = R->Rrdg.nCells;
}

void m_TxtrMapsWkb(rreRast* S, dimYtgLay Lay) {
    u_Assert(Lay.bInit, "( (void)\"Lay.bInit=0\", Lay.bInit )");
    const int nCells = S->Rrdg.nCells;
    u_Assert(nCells > 0, "( (void)\"m_TxtrMapsWkb: nCells not larger zero\", nCells>0 )");
    // Integer division: values beyond a whole multiple of nCells are dropped.
    const int nPerCell = Lay.nPix / nCells;
    m_Rast(&S->Rrdg, nPerCell);
    m_Rast(&S->Rriv, nPerCell);
    m_Rast(&S->Redg, nPerCell);
    u_Assert(S->Rrdg.nAllPerUnit > 0, "( (void)\"Grid not allocated\", S->Rrdg.nAllPerUnit>0 )");
    S->bAllo = 1;
}

void d_TxtrMapsWkb(rreRast S) {
    d_Rast(S.Redg);
    d_Rast(S.Rriv);
    d_Rast(S.Rrdg);
}

void m_TxtrMaps(txcMaps* T, dimYtgLay Lay, rreRast Rst) {
    u_Assert(Lay.bInit, "( (void)\"m_TxtrMaps: Lay.bInit=0\", Lay.bInit )");
    u_Assert(Rst.bInit, "( (void)\"m_TxtrMaps: Rst.bInit0=0\", Rst.bInit )");
    u_Assert(Rst.Rrdg.bInit0, "( (void)\"m_TxtrMaps: bInit0=0\", Rst.Rrdg.bInit0 )");
    // The racks must address T's own columns before L5 and the colour racks are handed to
    // m_ArrFltL.
    u_TxcRacks(T);
    T->szLay[0] = Lay.szLay[0];
    T->szLay[1] = Lay.szLay[1];
    const int n = Lay.nRix;
    // The map sets hold 4 values per grid cell, while Knt, Blk, KntDom and SalDom hold nRix cells.
    const int nSet = 4 * Rst.Rrdg.nCells;
    if (bDISPmem > 1) printf("m_TxtrMaps: nCells %d   nRix0 %d\n", Rst.Rrdg.nCells, n);
    T->Knt = u_AllocArr<int16_t>(n, "m_TxtrMaps");
    T->Blk = u_AllocArr<int16_t>(n, "m_TxtrMaps");
    T->KntDom = u_AllocArr<int16_t>(n, "m_TxtrMaps");
    T->SalDom = u_AllocArr<float>(n, "m_TxtrMaps");
    m_OriBisArr(&T->MOBS, nSet);
    m_ArrFltL(T->L5, TXC_NSUM, nSet);
    m_ArrFltL(T->Red.L, TXC_NSAL, nSet);
    m_ArrFltL(T->Grn.L, TXC_NSAL, nSet);
    m_ArrFltL(T->Blu.L, TXC_NSAL, nSet);
    T->nAll = n;
    T->nAllSet = nSet;
    // CNTITGRsaly asserts bExec, so freshly allocated maps cannot be used for saliency before
    // CNTITGRexec.
    T->bExec = 0;
}

void d_TxtrMaps(txcMaps T) {
    u_TxcRacks(&T);
    // d_ArrFltL takes the arrays themselves, gathered through each rack; TXC_NSUM entries also fit
    // the three colour columns.
    float* A[TXC_NSUM];
    u_RackCols(T.Blu.L, A);
    d_ArrFltL(A, TXC_NSAL);
    u_RackCols(T.Grn.L, A);
    d_ArrFltL(A, TXC_NSAL);
    u_RackCols(T.Red.L, A);
    d_ArrFltL(A, TXC_NSAL);
    u_RackCols(T.L5, A);
    d_ArrFltL(A, TXC_NSUM);
    d_OriBisArr(T.MOBS);
    free(T.SalDom);
    free(T.KntDom);
    free(T.Blk);
    free(T.Knt);
}

void i_AttSalMap(attSalMaps* S, int n) {
    for (int k = 0; k < TXC_NSAL; ++k) i_ArrFlt(*S->L[k], n, 0.0f);
}

void i_CntItgrNbin(bnumKolm* K, bnumCntUni B) {
    K->nbOri = B.ori;
    K->nBlen = B.len;
    K->bInit = 1;
}

void m_CntDens(cntDens* D, int n) {
    // Each of the four lists gets room for a quarter of n; n = 2400 gives 600 cells.
    const int m = n / 4;
    m_PixvRCi(&D->KntImg, m);
    m_PixvRCi(&D->KntLay, m);
    m_PixvRCf(&D->SalImg, m);
    m_PixvRCf(&D->SalLay, m);
}

void d_CntDens(cntDens D) {
    d_PixvRCf(D.SalLay);
    d_PixvRCf(D.SalImg);
    d_PixvRCi(D.KntLay);
    d_PixvRCi(D.KntImg);
}
