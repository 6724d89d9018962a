/*
 * Allocates, forms, appends, counts and prints the bundle records of each level. The order of use
 * is m_BNDGpyr, then BNDGPYR, then d_BNDGpyr. m_BNDGpyr sizes every level. BNDGPYR calls f_BndgChr
 * once per level, turning each group of the skeleton workspace into one bundle and recording the
 * counts in the space. d_BNDGpyr frees exactly the levels counted in nAllLev. The geometry sets
 * keep a rack L of addresses into their own consecutive column fields, so constructing or
 * assigning a set must rebuild that rack.
 */
#include "C_CONT/BndlGlb/Util/BndgUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Angle/AngleQuant.h"
#include "MathAlg/Matrix/MatrixCalc.h"

namespace {

const char* const kSrcM = "m_BndgAtt";

// Copies the five appended columns (Les, Tig, Agx, Dns, Ori) of row i to row j.
void CopyRow(const attBndg& A, int i, attBndg* B, int j) {
    B->Geom.Les[j] = A.Geom.Les[i];
    B->Geom.Tig[j] = A.Geom.Tig[i];
    B->Geom.Agx[j] = A.Geom.Agx[i];
    B->Geom.Dns[j] = A.Geom.Dns[i];
    B->Ori[j] = A.Ori[i];
}

}  // namespace

attsBndgGeom::attsBndgGeom() {
    static const char* const names[BNDG_GEOM_N] = {"Les", "Tig", "Agx", "Dns"};
    u_AttLabSet(lab[0], names, sizeof lab / sizeof lab[0]);
    // cols() takes Les..Dns as four consecutive pointers, so L[i] is the address of the i-th
    // column field.
    for (int i = 0; i < BNDG_GEOM_N; ++i) L[i] = &cols()[i];
}

attsBndgGeom::attsBndgGeom(const attsBndgGeom& o) { *this = o; }

attsBndgGeom& attsBndgGeom::operator=(const attsBndgGeom& o) {
    Les = o.Les;
    Tig = o.Tig;
    Agx = o.Agx;
    Dns = o.Dns;
    memcpy(lab, o.lab, sizeof lab);
    // Without re-pointing, the copy's rack would still address the fields of o.
    for (int i = 0; i < BNDG_GEOM_N; ++i) L[i] = &cols()[i];
    return *this;
}

attsBndgLage::attsBndgLage() {
    static const char* const names[BNDG_LAGE_N] = {"AxV", "AxH", "Axi", "Ln1", "Ln2", "Ng1", "Ng2"};
    u_AttLabSet(lab[0], names, sizeof lab / sizeof lab[0]);
    // Same layout rule as cols(): AxV..Ng2 are taken as seven consecutive pointer fields.
    float** c = &AxV;
    for (int i = 0; i < BNDG_LAGE_N; ++i) L[i] = &c[i];
}

void m_BndgAtt(attBndg* A, int n) {
    // Knot positions take two ints per bundle, row then column. The record starts empty (nBnd 0)
    // with room for n rows.
    A->KnoRC = u_AllocArr<int>(2L * n, kSrcM);
    A->LenMen = u_AllocArr<float>(n, kSrcM);
    for (int i = 0; i < BNDG_GEOM_N; ++i) *A->Geom.L[i] = u_AllocArr<float>(n, kSrcM);
    m_RGBf(&A->RGB, n);
    A->Ori = u_AllocArr<float>(n, kSrcM);
    m_Pos(&A->Pos, n);
    A->nBnd = 0;
    A->nAll = n;
    if (bDISPmem != 0) printf("m_BndgAtt [%5d]\n", n);
}

void d_BndgAtt(attBndg A) {
    // Frees in the reverse order of m_BndgAtt.
    d_Pos(A.Pos);
    free(A.Ori);
    d_RGBf(A.RGB);
    d_ArrFltL(A.Geom.cols(), BNDG_GEOM_N);
    free(A.LenMen);
    free(A.KnoRC);
}

void i_BndgCount(attBndg* A) { A->nBnd = 0; }

void m_BNDGpyr(spcBNDG* S, dimImgSpc dim) {
    if (bDISPmem > 0) printf("m_BNDGpyr ");
    if (bDISPmem > 1) printf("\n");
    // Room for one bundle per 16 pixels of the level: a level of 307200 pixels gets 19200 rows.
    for (int l = 0; l < dim.nLev; ++l) m_BndgAtt(&S->AAtt[l], dim.nPix[l] / 16);
    S->nLev = dim.nLev;
    S->nAllLev = (uint8_t)dim.nLev;
    if (bDISPmem > 0) DispDone();
}

void d_BNDGpyr(spcBNDG S) {
    if (bDISPmem > 0) printf("d_BNDGpyr ");
    // Levels are freed from the last allocated one down to level 0.
    for (int l = (int)S.nAllLev - 1; l >= 0; --l) {
        d_BndgAtt(S.AAtt[l]);
        if (bDISPmem > 0) printf(".");
    }
}

void u_BndgApnd1Lv(attBndg A, attBndg* B) {
    if (bDISP > 0) printf("u_BndgApnd1Lv appending %d bndgs to %d\n", A.nBnd, B->nBnd);
    int sum = B->nBnd + A.nBnd;
    // The capacity is checked before any row is copied, so a refused append leaves B unchanged.
    if (sum > B->nAll) u_Stop("u_BndgApnd1Lv: alloc %d>%d", sum, B->nAll);
    for (int i = 0; i < A.nBnd; ++i) CopyRow(A, i, B, B->nBnd + i);
    B->nBnd = sum;
}

void u_BndgApnd1(attBndg A, int ix, attBndg* B) {
    if (bDISP > 0) printf("u_BndgApnd1 appending %2d bndg to %d\n", A.nBnd, B->nBnd);
    // Capacity is checked first, then the index into A.
    if (B->nBnd >= B->nAll) u_Stop("u_BndgApnd1 alloc %d>%d", B->nBnd + 1, B->nAll);
    u_Check(ix >= 0 && ix < A.nBnd, "ixDsc < nDsc\n");
    CopyRow(A, ix, B, B->nBnd);
    B->nBnd += 1;
}

void u_BndgApndSpcFi(attBndg* levels, int nLev, int, int, attBndg* B) {
    if (bDISPload > 0) printf("u_BndgApndSpcFi ");
    // Levels are appended to B in level order. The two int parameters are ignored. A level that
    // does not fit stops the run, with the earlier levels already appended.
    for (int l = 0; l < nLev; ++l) u_BndgApnd1Lv(levels[l], B);
    if (bDISPload > 0) printf("\n");
}

void u_BndgCount(stcCntCountLev* K, spcBNDG S) {
    // Adds to K's running totals, so calling it once per image accumulates counts over images.
    for (int l = 0; l < K->nLev; ++l) K->KtBndg[l] += S.Nbnd[l];
}

int u_BndgKtLev(attBndg* levels, int nLev, int* counts) {
    int sum = 0;
    for (int l = 0; l < nLev; ++l) {
        // counts must have room for nLev entries. The result is the total over all levels.
        counts[l] = levels[l].nBnd;
        sum += counts[l];
    }
    return sum;
}

void DispBndgAtt(attBndg A, const char*) {
    DispArFmmm(A.Geom.Les, A.nBnd, "Les");
    DispArFmmm(A.Geom.Tig, A.nBnd, "Tig");
    DispArFmmm(A.Geom.Agx, A.nBnd, "AgX");
    DispArFmmm(A.Geom.Dns, A.nBnd, "Dns");
    DispArFmmm(A.Ori, A.nBnd, "    Ori ");
    DispPos(A.Pos, "");
    DispRgbFmmm(A.RGB, "");
}

void f_BndgChr(cntConcat L, attCnt Skl, grpArr G, attBndg* A, prmBndg) {
    const int nGrp = G.nGrp > 0 ? G.nGrp : 0;
    if (bDISP > 2) printf("f_BndgChr [%d] ", nGrp);
    // Negative group counts and capacities are treated as zero, so no bundle is formed.
    const int room = A->nAll > 0 ? A->nAll : 0;
    const int nForm = nGrp < room ? nGrp : room;
    if (nForm < nGrp)
        printf("f_BndgChr: %d groups, room for %d bundles: the first %d formed\n", nGrp, room,
               nForm);
    const float rows = (float)L.szLev[0], cols = (float)L.szLev[1];
    const float side = rows < cols ? rows : cols;
    int m0 = 0;
    // The members of group g are the next n entries of G.Mem; m0 is the running offset into it.
    for (int g = 0; g < nForm; g++) {
        const int n = G.Siz[g];
        const int k = G.Id[g];
        const float r0 = Skl.Pts.P3[2 * k], c0 = Skl.Pts.P3[2 * k + 1];
        const float o = Skl.Ori[k];
        float sumLen = Skl.Len[k], tig = 0, agx = 0;
        for (int j = 0; j < n; j++) {
            const int e = G.Mem[m0 + j];
            const float len = L.Len[e];
            const float dr = (float)L.RowMid[e] - r0, dc = (float)L.ColMid[e] - c0;
            const float d = sqrtf(dr * dr + dc * dc);
            // With d the distance from a member's midpoint to the knot point, a midpoint on the
            // knot adds exp(0) = 1 and d = len adds exp(-1), about 0.37. Tig is the mean of these
            // terms.
            tig += expf((len - d) / len - 1.0f);
            const float a = f_AngDiffOri(o, L.Ori[e]);
            if (a > agx) agx = a;
            sumLen += len;
        }
        A->Geom.Tig[g] = tig / (float)n;
        // Six members give tanh(1), about 0.76. More members approach 1.
        A->Geom.Dns[g] = tanhf((float)n / 6.0f);
        A->Pos.V[g] = r0 / rows;
        A->Pos.H[g] = c0 / cols;
        A->KnoRC[2 * g] = (int)r0;
        A->KnoRC[2 * g + 1] = (int)c0;
        // The knot's own length plus the member lengths, divided by the member count n.
        A->LenMen[g] = sumLen / (float)n;
        // Scaled by half the shorter side: a mean of 240 on a 480 x 640 level gives tanh(1), about
        // 0.76.
        A->Geom.Les[g] = tanhf(A->LenMen[g] / (side / 2.0f));
        // Agx is the largest orientation difference between a member and the knot, scaled so that
        // 1.58 radians maps to 1.
        A->Geom.Agx[g] = agx / 1.58f;
        A->Ori[g] = o;
        A->RGB.R[g] = Skl.RGB.R[k];
        A->RGB.G[g] = Skl.RGB.G[k];
        A->RGB.B[g] = Skl.RGB.B[k];
        m0 += n;
    }
    A->nBnd = nForm;
    A->Pos.nPos = nForm;
    if (bDISP > 2) printf("\n");
}

void BNDGPYR(dimImgSpc D, spcCNTCAT C, spcCNT Skl, wkbSKLspc W, spcBNDG* S, prmBndg P) {
    if (bDISP > 1) DispSec5("BNDGPYR");
    const int nLev = D.nLev < 0 ? 0 : D.nLev;
    // All four sources are checked before any level is formed, so a refused call writes nothing
    // into S.
    if (nLev > S->nAllLev || nLev > C.nLev || nLev > Skl.nAllLev || nLev > W.nAllLev)
        u_Stop("BNDGPYR: %d levels but allocated for %d (bundles), %d (lists), %d (skeleton), "
               "%d (workspace)\n",
               nLev, S->nAllLev, C.nLev, Skl.nAllLev, W.nAllLev);
    // The total is rebuilt from zero. Only levels 0 .. nLev-1 get fresh counts.
    S->ntBnd = 0;
    for (int l = 0; l < nLev; l++) {
        f_BndgChr(C.Lev[l], Skl.ACnt[l], W.Grp[l], &S->AAtt[l], P);
        S->Nbnd[l] = S->AAtt[l].nBnd;
        S->ntBnd += S->Nbnd[l];
    }
    if (bDISP > 1) DispArrIfm(S->Nbnd, nLev, "%4d", "\tNdscLev");
}
