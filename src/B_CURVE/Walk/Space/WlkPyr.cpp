#include "B_CURVE/Walk/Space/WlkPyr.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "B_BON/Proc/BonWlk.h"

void m_WLKpyr(spcWLKDSC* W, dimImgSpc D) {
    if (bDISPmem > 0) printf("m_WLKpyr");
    u_Check(D.nLev >= 0 && D.nLev <= NLEVS, "m_WLKpyr: nLev %d outside 0..%d\n", D.nLev, NLEVS);
    for (int l = 0; l < D.nLev; l++) {
        // The boundary pyramid reduces the same count (m_BONpyr): a walk reads
        // boundary pixels below that capacity and walks at most its n / 4
        // boundaries, so this level never runs out of room.
        int n = bMEMRED ? u_ImgAllocMemRed(D.nPix[l]) : D.nPix[l];
        m_WLK(&W->Wlk[l], n, n / 2);
    }
    W->nLev = D.nLev;
    W->nAllLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) DispDone();
}

void m_WLKpyrBONpyr(spcWLKDSC* W, spcBON S) {
    if (bDISPmem > 0) printf("m_WLKpyrBONpyr");
    for (int l = 0; l < S.nLev; l++) m_WLK(&W->Wlk[l], S.Bon[l].nAllPix, S.Bon[l].nAllBon);
    W->nLev = S.nLev;
    W->nAllLev = S.nLev;
    if (bDISPmem > 0) DispDone();
}

void d_WLKpyr(spcWLKDSC W) {
    if (bDISPmem >= 1) printf("d_WLKpyr ");
    for (int l = (int)W.nAllLev - 1; l >= 0; l--) {
        d_WLK(W.Wlk[l]);
        if (bDISPmem >= 1) printf("%d ", l);
    }
    if (bDISPmem >= 1) DispDone();
}

void WLKPYRsigBon(spcBON S, spcWLKDSC* W) {
    if (bDISP > 0) printf("WLKPYRsigBon");
    u_Check(W->nLev >= 0 && W->nLev <= S.nAllLev && W->nLev <= W->nAllLev,
            "WLKPYRsigBon: nLev %d beyond the levels allocated\n", W->nLev);
    for (int l = 0; l < W->nLev; l++) f_WlkSigBon(S.Bon[l], &W->Wlk[l]);
    W->bWalked = 1;
    if (bDISP > 0) printf("\n");
}
