#include "E_DESC/Mtch/DmtcVecLst.h"

#include <cstdio>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Mtch/DmtcVess.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "IMGPROC/Proc/ImgZug.h"

void m_DescNNspcPair(spcDescNN* NN, dimImgSpc A, dimImgSpc B) {
    dimImgSpc D = A.nLev >= B.nLev ? A : B;
    for (int l = 0; l < NLEVS; ++l) {
        if (A.nPix[l] > D.nPix[l]) D.nPix[l] = A.nPix[l];
        if (B.nPix[l] > D.nPix[l]) D.nPix[l] = B.nPix[l];
    }
    m_DescNNspc(NN, D);
}

namespace {

void storeSkipped(int i, mesMtchLst* L, gncDtyLst* D, int nDty) {
    L->dis[i] = L->sim[i] = DMTC_SKIPPED;
    // Kept defined: the per-type tables print every slot of every entry.
    for (int t = 0; t < nDty; ++t) D->dis[t][i] = D->sim[t][i] = DMTC_SKIPPED;
}

void sayFewerLevels(int nEntry, int nQuery) {
    printf("[Main]: fewer levels loaded %3d<%3d. Not impl. yet, scuzi.\n", nEntry, nQuery);
}

// Names an entry that is skipped, with both level counts, so that a -2 in
// the tables never stands without a word.
void sayNotMatched(int i, const char* path, int nEntry, int nQuery) {
    printf("VODRfll: list entry %d (%s) holds %d levels, the query %d: not matched (-2).\n", i + 1,
           path, nEntry, nQuery);
}

}  // namespace

void VODRfll(int n, dmtcVecFrmt F, dimArchit A, dimArchit* B, spcDESCAbs SA, spcDESCAbs* SB,
             rngImgSpc R, mtrDVEC M, mesMtchLst* L, gncDtyLst* D, int fitDepth) {
    u_Assert(M.nDty > 0, "VODRfll() in DmtcVecLst: RTv.nDty not set");
    u_Check(F.bImg != F.bFoc, "VODRfll: exactly one pairing flag must be set (img %d, foc %d)\n",
            (int)F.bImg, (int)F.bFoc);
    u_Check(n <= (int)AFILENAMES.size(), "VODRfll: %d entries wanted, the list holds %d\n", n,
            (int)AFILENAMES.size());

    spcDescNN NN;
    m_DescNNspcPair(&NN, A.Spc, B->Spc);
    gncFULL d12, d21;
    gncPAT P;
    P.pat.dis = P.pat.sim = -1.0f;
    P.nDty = M.nDty;
    imgZug Z;
    const dimImgSpc cap = B->Spc;  // loading an entry sets B to its own architecture

    for (int i = 0; i < n; ++i) {
        const char* path = AFILENAMES[i].c_str();
        if (F.bImg) {
            // The head decides before the load: an entry of another level
            // count would leave levels of the previous entry in the space.
            fhedDesc H;
            li_DescHead(&H, path);
            if (H.typ == FTYP_DESCIMG && H.nLev != A.nLev) {
                if (H.nLev < A.nLev) sayFewerLevels(H.nLev, A.nLev);
                sayNotMatched(i, path, H.nLev, A.nLev);
                storeSkipped(i, L, D, M.nDty);
                continue;
            }
            if (fitDepth > 0)
                li_DescFit(B, SB, &Z, path, cap, fitDepth);
            else
                li_Desc(B, SB, &Z, path);
        } else {
            focLoc FL;
            l_FocVecToAbs(B, &FL, SB, path);
            if (SB->ntDsc == -1) {
                // The reader refused more levels than the space holds; the
                // count is the head's.
                fhedDesc H;
                li_DescHead(&H, path);
                sayNotMatched(i, path, H.nLev, A.nLev);
                storeSkipped(i, L, D, M.nDty);
                continue;
            }
            if (B->nLev < A.nLev) {
                sayFewerLevels(B->nLev, A.nLev);
                sayNotMatched(i, path, B->nLev, A.nLev);
                storeSkipped(i, L, D, M.nDty);
                continue;
            }
        }
        MIVGspc(SA, *SB, R, M, &NN, &d12);
        MIVGspc(*SB, SA, R, M, &NN, &d21);
        g_PatFullMult(d12, d21, R.nLev, &P);
        L->dis[i] = P.pat.dis;
        L->sim[i] = P.pat.sim;
        for (int t = 0; t < P.nDty; ++t) {
            D->dis[t][i] = P.dty.dis[t];
            D->sim[t][i] = P.dty.sim[t];
        }
        if (bDISP > 0) printf("\n");
        if (bDISP > 1) {
            DispMesDmtcSec();
            printf("nLevRes %d %d %d\n", R.nLev, (int)F.bImg, (int)F.bFoc);
            PrintGncDty(P.dty);
            DispMesMtcImg(P.pat);
        }
    }
    d_DescNNspc(NN);
}
