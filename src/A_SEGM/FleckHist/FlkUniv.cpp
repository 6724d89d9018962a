// Fleck universe over an image space: allocation, filling, colours, counts,
// printers, text files, origin list.
#include "A_SEGM/FleckHist/FlkUniv.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_SEGM/CoCoExtr/CoCoIO.h"
#include "A_SEGM/CoCoExtr/Detect/ConnCompPost.h"
#include "A_SEGM/CoCoReg/Util/RccIO.h"
#include "A_SEGM/FleckHist/Tree/FLTTREZ.h"

namespace {

const size_t kNameCap = 255;  // 254 characters and the terminator

// Same limit as the box files: the name is copied whole or refused.
void u_FunvName(char* out, const char* name, const char* src) {
    const int len = snprintf(out, kNameCap, "%s", name);
    u_Check(len >= 0 && (size_t)len < kNameCap, "%s: file name longer than %zu characters\n", src,
            kNameCap - 1);
}

FILE* fopen_funv(const char* name) {
    // Text mode for writing; an existing file of that name is overwritten.
    FILE* f = fopen(name, "w");
    if (!f) u_Stop("file not openable\n");
    return f;
}

// Both counts may be 0, which leaves every loop below empty.
void v_FunvDims(int nLev, int depth, const char* src) {
    u_Check(nLev >= 0 && nLev <= NLEVS, "%s: nLev %d outside 0..%d\n", src, nLev, NLEVS);
    u_Check(depth >= 0 && depth <= DEPTH, "%s: depth %d outside 0..%d\n", src, depth, DEPTH);
}

}  // namespace

// ---------------------------------------------------------------- allocate and free

void m_FLKUNIV(flkUNIV* U, dimImgSpc D, int depth) {
    // The dimensions are checked before anything is allocated.
    v_FunvDims(D.nLev, depth, "m_FLKUNIV");
    if (bDISPmem > 0) printf("m_FLKUNIV \t[nLev %d  depth %d] ", D.nLev, depth);
    for (int l = 0; l < D.nLev; ++l) {
        // One box per fleck: at most nPix / 4 of them (see m_HISTMunv), so the
        // lists are not cut by memory reduction.
        const int n = D.nPix[l];
        // depth records per level. d_FLKUNIV frees exactly the nLev x depth records allocated
        // here.
        for (int d = 0; d < depth; ++d) {
            cocoDet* C = &U->CoCo[l][d];
            C->nBytPerCC = 3;  // FUNVCRM stores a mean colour per fleck
            C->bIxXtrd = 0;
            m_BWcoco(C, D.szLev[l]);
            // Capacity is n / 4 boxes: a level of 307200 pixels gets room for 76800 boxes per
            // depth.
            m_RccBbox(&U->Bbox[l][d], n / 4);
        }
    }
    // The counts are set after the loops, so they describe only records that were allocated.
    U->nLev = D.nLev;
    U->depth = depth;
    if (bDISPmem > 0) printf(".\n");
}

void d_FLKUNIV(flkUNIV U) {
    if (bDISPmem > 0) printf("d_FLKUNIV");
    // Frees levels and depths in the reverse order of m_FLKUNIV.
    for (int l = U.nLev - 1; l >= 0; --l)
        for (int d = U.depth - 1; d >= 0; --d) {
            d_RccBbox(U.Bbox[l][d]);
            d_BWcoco(U.CoCo[l][d]);
            if (bDISPmem > 0) printf("%d ", l);
        }
    if (bDISPmem > 0) DispDone();
}

void m_FLKFEAT(flkFEAT* F, dimImgSpc D, prmFlkm P) {
    if (P.depth < 1 || P.depth > DEPTH)
        u_Stop("m_FKLFEAT: depth too small or too large, is %d, must be E [1..5]", P.depth);
    // The stored size is that of level 0.
    F->sz[0] = D.szLev[0][0];
    F->sz[1] = D.szLev[0][1];
    F->sz[2] = D.szLev[0][2];
    if (bDISPmem > 0) printf("m_FLKFEAT\t[%d %d %d]\n", P.depth, F->sz[0], F->sz[1]);
    // Histogram records first, then the universe; d_FLKFEAT frees in the opposite order.
    m_HISTMunv(F->hcl, D.nPix, D.nLev, P.depth);
    m_FLKUNIV(&F->univ, D, P.depth);
    // nLev is kept as a byte; v_FunvDims inside m_FLKUNIV has already bounded it by NLEVS.
    F->nLev = (uint8_t)D.nLev;
    F->depth = P.depth;
}

void d_FLKFEAT(flkFEAT F) {
    d_FLKUNIV(F.univ);
    d_HISTMunv(F.hcl, F.nLev, F.depth);
}

void m_FlkOrig(stuFlkOrig* O, int n) {
    O->Lev = u_AllocArr<uint8_t>(n, "m_FlkOrig");
    O->Dth = u_AllocArr<uint8_t>(n, "m_FlkOrig");
    O->Ix = u_AllocArr<int>(n, "m_FlkOrig");
    O->nAll = n;
}

void d_FlkOrig(stuFlkOrig O) {
    free(O.Ix);
    free(O.Dth);
    free(O.Lev);
}

// ---------------------------------------------------------------- fill

void FUNVXTR(uint8_t** gry, dimImgSpc D, prmFlkm P, wkbFlkThr* W, flkUNIV* U,
             histCharL (*H)[DEPTH]) {
    // Every image labels the same records again: their lists must count as unsorted.
    u_FunvCoCoResetAssert(U);
    // Loop bounds come from the universe, not from D. P must carry the depth the universe was
    // allocated with.
    const int nLev = U->nLev, depth = U->depth;
    u_Check(P.depth == depth, "FUNVXTR: tree depth %d differs from the universe's depth %d\n",
            P.depth, depth);
    if (bDISP > 0)
        printf("------------------------------   FUNVXTR [%d %d]   ------------------------------\n",
               nLev, depth);
    for (int l = 0; l < nLev; ++l) {
        // FLTTREZ labels level l into the depth records U->CoCo[l] and writes fleck counts and
        // grey statistics into W. W therefore always holds the level just processed.
        FLTTREZ(gry[l], D.szLev[l], P, W, U->CoCo[l], H[l]);
        // Grey statistics are kept only from level 0; later levels rewrite W but not U.
        if (l == 0) {
            U->ixMin = W->ixMin;
            U->menG = W->menG;
            U->ixMax = W->ixMax;
        }
        for (int d = 0; d < depth; ++d) {
            f_RccBbox(U->CoCo[l][d], &U->Bbox[l][d]);
            // No fleck of depth d+1 comes closer than d+1 pixels to a side.
            f_RccBordness(&U->Bbox[l][d], D.szLev[l], d + 1);
            // Fleck counts are taken from the workbench, not from the box lists.
            U->NReg[l][d] = W->Nflk[d];
            U->prpON[l][d] = U->CoCo[l][d].fracON;
        }
    }
    // The totals need the nIns and nBrd that f_RccBordness set, so this runs after every level.
    u_FunvKtIns(U);
}

// Needs records with three bytes per component (m_FLKUNIV) that FUNVXTR has already filled.
void FUNVCRM(uint8_t** rgb, dimImgSpc, flkUNIV* U) {
    if (bDISP > 1)
        printf("------------------------------   FUNVCRM [%d %d]   ------------------------------\n",
               U->nLev, U->depth);
    for (int l = 0; l < U->nLev; ++l)
        for (int d = 0; d < U->depth; ++d) f_CoCoCrm(rgb[l], &U->CoCo[l][d]);
}

// ---------------------------------------------------------------- utilities

void u_FunvKtIns(flkUNIV* U) {
    for (int l = 0; l < U->nLev; ++l) {
        U->Nins[l] = 0;
        U->Nbrd[l] = 0;
        for (int d = 0; d < U->depth; ++d) {
            // Inside and border box counts are summed over all depths of each level.
            U->Nins[l] += U->Bbox[l][d].nIns;
            U->Nbrd[l] += U->Bbox[l][d].nBrd;
        }
    }
    if (bDISP > 1) {
        DispArrInt(U->Nins, U->nLev, "Nins ");
        DispArrInt(U->Nbrd, U->nLev, "Nbrd ");
    }
}

void u_FunvCoCoResetAssert(flkUNIV* U) {
    for (int l = 0; l < U->nLev; ++l) u_CoCoSpcResetAssert(U->CoCo[l], U->depth);
}

void u_FlkOrigXtr(stuFlkOrig S, const uint8_t* mask, stuFlkOrig* T) {
    // The first pass counts the selected entries, so capacity is checked before anything is
    // copied.
    int n = 0;
    for (int i = 0; i < S.n; ++i) n += mask[i] != 0;
    if (n > T->nAll) DispAllocEx("u_FlkOrigXtr", n, T->nAll);
    int j = 0;
    // The second pass copies the selected origins in their original order to the front of T.
    for (int i = 0; i < S.n; ++i) {
        if (!mask[i]) continue;
        T->Lev[j] = S.Lev[i];
        T->Dth[j] = S.Dth[i];
        T->Ix[j] = S.Ix[i];
        ++j;
    }
    T->n = j;
}

// ---------------------------------------------------------------- printers

void DispFunvPrpON(const flkUNIV& U) {
    printf("PrpON    0      1      2    [depth]\n");
    for (int l = 0; l < U.nLev; ++l) {
        printf("lev %d  ", l);
        for (int d = 0; d < U.depth; ++d) {
            const float v = U.prpON[l][d];
            // Small fractions print as markers: below 0.001 an underscore, from 0.001 up to 0.005
            // "sml", otherwise three decimals.
            if (v < 0.001f)
                printf("   _   ");
            else if (v < 0.005f)
                printf("  sml  ");
            else
                printf("%1.3f  ", v);
        }
        printf("\n");
    }
}

void DispFunvNReg(const flkUNIV& U) {
    printf("NReg    0      1      2    [depth]\n");
    for (int l = 0; l < U.nLev; ++l) {
        printf("lev %d  ", l);
        for (int d = 0; d < U.depth; ++d) printf("%5d ", U.NReg[l][d]);
        printf("\n");
    }
}

// ---------------------------------------------------------------- text files

void s_FunvBboxAll(rccBbox (*B)[DEPTH], int nLev, int depth, const char* name) {
    char fn[kNameCap];
    u_FunvName(fn, name, "s_FunvBboxAll");
    printf("s_FunvBboxAll %-30s ", fn);
    v_FunvDims(nLev, depth, "s_FunvBboxAll");
    // Every count is checked before the file is opened.
    for (int l = 0; l < nLev; ++l)
        for (int d = 0; d < depth; ++d)
            u_Check(B[l][d].nReg >= 0 && B[l][d].nReg <= B[l][d].nAll,
                    "s_FunvBboxAll: box count %d outside 0..%d (level %d, depth %d)\n",
                    B[l][d].nReg, B[l][d].nAll, l, d);
    FILE* f = fopen_funv(fn);
    // Head: level count, depth count, then the nLev x depth box counts, depth running within
    // level. The box lines follow in the same order.
    fprintf(f, "%d ", nLev);
    fprintf(f, "%d ", depth);
    for (int l = 0; l < nLev; ++l)
        for (int d = 0; d < depth; ++d) fprintf(f, "%d ", B[l][d].nReg);
    fprintf(f, "\n");
    if (bDISPsave != 0) printf("\n\t");
    for (int l = 0; l < nLev; ++l) {
        for (int d = 0; d < depth; ++d) w_RccBboxList(f, B[l][d]);
        if (bDISPsave != 0) printf("\n\t");
    }
    // The file ends with FUNVIDF and no newline.
    fprintf(f, "%d", FUNVIDF);
    u_Check(!ferror(f), "s_FunvBboxAll: writing %s failed\n", fn);
    fclose_chk(f, "s_FunvBboxAll");
    DispDone();
}

void s_FunvReg(const flkUNIV& U, const char* name) {
    char fn[kNameCap];
    u_FunvName(fn, name, "s_FunvReg");
    printf("s_FunvReg %-30s ", fn);
    v_FunvDims(U.nLev, U.depth, "s_FunvReg");
    // The checks of w_BWcoco, made before the file is opened.
    for (int l = 0; l < U.nLev; ++l)
        for (int d = 0; d < U.depth; ++d) {
            const cocoDet& C = U.CoCo[l][d];
            u_Check(C.nON >= 0 && C.nON <= C.nAll && C.nCC >= 0 && C.nCC <= u_CoCoCapCC(C) &&
                        (long)C.nCC <= (long)u_CoCoCapCC(C) * C.nBytPerCC,
                    "s_FunvReg: component record of level %d, depth %d out of its room "
                    "(%d ON, %d CC)\n",
                    l, d, C.nON, C.nCC);
        }
    FILE* f = fopen_funv(fn);
    fprintf(f, "%d ", U.nLev);
    fprintf(f, "%d ", U.depth);
    fprintf(f, "\n");
    if (bDISPsave != 0) printf("\n\t");
    for (int l = 0; l < U.nLev; ++l) {
        // Component records are written in the same level-then-depth order as the box file.
        for (int d = 0; d < U.depth; ++d) w_BWcoco(f, U.CoCo[l][d]);
        if (bDISPsave != 0) printf("\n\t");
    }
    // Closes with the same FUNVIDF value as s_FunvBboxAll.
    fprintf(f, "%d", FUNVIDF);
    u_Check(!ferror(f), "s_FunvReg: writing %s failed\n", fn);
    fclose_chk(f, "s_FunvReg");
    DispDone();
}
