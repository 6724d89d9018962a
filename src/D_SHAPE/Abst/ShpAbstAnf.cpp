// Shape records: attribute-set labels, allocation and release, the level
// space, the box list, statistics, views and the parameter printer.
#include "D_SHAPE/Abst/ShpAbstAnf.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// n x per zero-filled items, at least one, so that entry 0 exists for the
// start values of m_ShpAtt; a negative n stops the run.
template <typename T>
T* allocZ(int n, int per, const char* src) {
    u_CheckCount(src, n, INT_MAX);
    // The product is formed in long, so n x per does not wrap in int; n 24 with per 4 gives 96
    // items.
    return u_AllocArr<T>(n > 0 ? (long)n * per : 1, src);
}

template <typename T, int K>
void allocRack(shpRack<T, K>* R, int n) {
    // Four-byte element types get float columns, others (the uint16 NumFet set) unsigned-short
    // columns; each gets K columns of n values, reached through the rack L.
    if constexpr (sizeof(T) == sizeof(float)) {
        m_ArrFltL(R->L, K, n);
    } else {
        m_ArrUshoL(R->L, K, n);
    }
}

template <int K>
void freeRack(shpRack<float, K> R) {
    // Only float racks come here; NumFet is freed with the unsigned-short variant in d_ShpAtt.
    d_ArrFltL(R.F, K);
}

}  // namespace

// ---------------------------------------------------------------- attribute sets

attsShpNumFet::attsShpNumFet() {
    // Labels follow the order of the NUM_ column enum, NUM_N of them.
    static const char* const t[] = {"NsArc", "NsStr", "Prx", "Etg", "Gri", "Rib"};
    u_AttLabSet(lab[0], t, NUM_N);
}
attsShpBasic::attsShpBasic() {
    static const char* const t[] = {"AntA", "AntS", "BisS", "Do1A", "Do1S", "LowS", "Smo"};
    u_AttLabSet(lab[0], t, BAS_N);
}
attsShpGeoPmv::attsShpGeoPmv() {
    static const char* const t[] = {"Sold", "Thns", "Rect", "Sptz", "Star", "Zzag"};
    u_AttLabSet(lab[0], t, GPM_N);
}
attsShpStrOri::attsShpStrOri() {
    static const char* const t[] = {"Vrt", "Hor", "Dg1", "Dg2", "Axi", "Adg",
                                    "Vab", "Hab", "Dab", "Tri", "Nil"};
    u_AttLabSet(lab[0], t, SOR_N);
}
attsShpStrFin::attsShpStrFin() {
    // Dg2 comes before Dg1 here, matching the SFN enum rather than the SSF positions.
    static const char* const t[] = {"Vrt", "Hor", "Vti", "Hti", "Vob", "Hob", "Dg2", "Dg1", "Axi",
                                    "Uni", "Dul", "Cvg", "Agx", "Ori", "Nil", "Dre", "Vir", "Fnf"};
    u_AttLabSet(lab[0], t, SFN_N);
}
attsShpArcDir::attsShpArcDir() {
    static const char* const t[] = {"Upp", "Lef", "Dow", "Rit", "Axi", "Dig", "Spd"};
    u_AttLabSet(lab[0], t, ADR_N);
}
attsShpArcKrv::attsShpArcKrv() {
    static const char* const t[] = {"Obt", "Bi2", "Bi3", "Bi4", "Acu"};
    u_AttLabSet(lab[0], t, AKR_N);
}
attsShpRadSeg::attsShpRadSeg() {
    static const char* const t[] = {"Rad",    "Elo",    "Ron",    "Riss",   "SteUgf", "SteEng",
                                    "SteDow", "SteUpp", "OpnDow", "OpnUpw", "LigUgf", "LigEng",
                                    "LigDow", "LigUpp", "OpnRit", "OpnLef"};
    u_AttLabSet(lab[0], t, RAS_N);
}
attsShpAuto::attsShpAuto() {
    static const char* const t[] = {"SprA", "SprS", "Xng", "Etg", "Ort", "Gri", "Rbns"};
    u_AttLabSet(lab[0], t, ATO_N);
}
attsShpBogn::attsShpBogn() {
    static const char* const t[] = {"Rit", "Top", "Lef", "Bot"};
    u_AttLabSet(lab[0], t, BGN_N);
}

// ---------------------------------------------------------------- view record

spcSHPaw::spcSHPaw() {
    // L points at this object's own members, which is why copying needs the hand-written
    // constructor and assignment below.
    L[0] = &CorsVrt;
    L[1] = &CorsHor;
    L[2] = &FineVrt;
    L[3] = &FineHor;
    L[4] = &FineAxi;
    // Five names of eight characters each, space-padded; the 40 bytes fill nam exactly, with no
    // terminator.
    memcpy(nam, "CorsVrt CorsHor FineVrt FineHor FineAxi ", sizeof(nam));
}

spcSHPaw::spcSHPaw(const spcSHPaw& o)
    : Hdr(o.Hdr), CorsVrt(o.CorsVrt), CorsHor(o.CorsHor), FineVrt(o.FineVrt), FineHor(o.FineHor),
      FineAxi(o.FineAxi), bFll(o.bFll) {
    // L is re-pointed at this copy's members; copying o.L would leave it pointing into o.
    L[0] = &CorsVrt;
    L[1] = &CorsHor;
    L[2] = &FineVrt;
    L[3] = &FineHor;
    L[4] = &FineAxi;
    memcpy(nam, o.nam, sizeof(nam));
}

// L stays as it is: it has pointed at this object's members since construction.
spcSHPaw& spcSHPaw::operator=(const spcSHPaw& o) {
    Hdr = o.Hdr;
    CorsVrt = o.CorsVrt;
    CorsHor = o.CorsHor;
    FineVrt = o.FineVrt;
    FineHor = o.FineHor;
    FineAxi = o.FineAxi;
    memcpy(nam, o.nam, sizeof(nam));
    bFll = o.bFll;
    return *this;
}

// ---------------------------------------------------------------- shape record

void m_ShpAtt(attShp* A, int n) {
    const char* src = "m_ShpAtt";
    // Checked before the first rack allocation, which does not pass through allocZ.
    u_CheckCount(src, n, INT_MAX);
    if (bDISPmem > 0) printf("m_ShpAtt \t[%4d]", n);
    allocRack(&A->NumFet, n);
    A->NlonArc = allocZ<uint8_t>(n, 1, src);
    A->NlonStr = allocZ<uint8_t>(n, 1, src);
    A->IxCrv = allocZ<int32_t>(n, 1, src);
    // Start value of entry 0, which allocZ provides even for n = 0.
    A->IxCrv[0] = -1;
    A->IxBon = allocZ<int32_t>(n, 1, src);
    m_IxPair(&A->Pair, n);
    m_PixRCs(&A->Pol, n);
    m_PixRCs(&A->Px2, n);
    m_PixRCs(&A->Px3, n);
    // SHPNSIDE entries per shape: shape k's sides sit at 4 k .. 4 k + 3 in E, N, W, S order.
    A->SidArc = allocZ<int16_t>(n, SHPNSIDE, src);
    A->SidStr = allocZ<int16_t>(n, SHPNSIDE, src);
    A->ShrKrv = allocZ<float>(n, SHPNKRV, src);
    A->ShrDir = allocZ<float>(n, SHPNDIR, src);
    A->AreRel = allocZ<float>(n, 1, src);
    allocRack(&A->Basic, n);
    allocRack(&A->GeoPmv, n);
    allocRack(&A->Scors, n);
    allocRack(&A->Sfine, n);
    allocRack(&A->ArcDir, n);
    allocRack(&A->ArcKrv, n);
    allocRack(&A->GeoHol, n);
    allocRack(&A->Ras, n);
    allocRack(&A->Ato, n);
    allocRack(&A->Bogn, n);
    m_RGBf(&A->RGB, n);
    A->OriAx4 = allocZ<float>(n, SHPNAX4, src);
    A->DomOri12 = allocZ<uint8_t>(n, 1, src);
    m_Pos(&A->Pos, n);
    A->Nul = allocZ<int16_t>(n, 1, src);
    // Capacity only; nShp counts the shapes in use and is reset by i_ShpAttZhl.
    A->nAll = n;
    if (bDISPmem > 0) printf(".\n");
}

void d_ShpAtt(attShp A) {
    // Frees in the reverse order of m_ShpAtt.
    free(A.Nul);
    d_Pos(A.Pos);
    free(A.DomOri12);
    free(A.OriAx4);
    d_RGBf(A.RGB);
    freeRack(A.Bogn);
    freeRack(A.Ato);
    freeRack(A.Ras);
    freeRack(A.GeoHol);
    freeRack(A.ArcKrv);
    freeRack(A.ArcDir);
    freeRack(A.Sfine);
    freeRack(A.Scors);
    freeRack(A.GeoPmv);
    freeRack(A.Basic);
    free(A.AreRel);
    free(A.ShrDir);
    free(A.ShrKrv);
    free(A.SidStr);
    free(A.SidArc);
    d_PixRCs(A.Px3);
    d_PixRCs(A.Px2);
    d_PixRCs(A.Pol);
    d_IxPair(A.Pair);
    free(A.IxBon);
    free(A.IxCrv);
    free(A.NlonStr);
    free(A.NlonArc);
    // NumFet holds uint16 columns, so it takes the unsigned-short free instead of freeRack.
    d_ArrUshoL(A.NumFet.F, NUM_N);
}

// Empties the level for refilling while keeping its capacity.
void i_ShpAttZhl(attShp* A) { A->nShp = 0; }

void i_ShpAttScl(attShp* A, const int* szM) {
    A->szM[0] = szM[0];
    A->szM[1] = szM[1];
    // A 480 x 640 level gives scl (480 + 640) / 4 = 280.
    A->scl = (float)(szM[0] + szM[1]) / 4;
}

// ---------------------------------------------------------------- level space

void m_SHPspc(spcSHP* S, dimImgSpc D) {
    // nLev 0 passes and allocates nothing.
    if (D.nLev < 0 || D.nLev > NLEVS) u_Stop("m_SHPspc: nLev %d outside 0..%d\n", D.nLev, NLEVS);
    if (bDISPmem > 0) printf("m_SHPspc");
    for (int l = 0; l < D.nLev; ++l) {
        // One thirty-second of the level's pixel count, at least 24: 4096 pixels give 128 shapes,
        // and 500 pixels give 15, raised to 24.
        int cap = D.nPix[l] / 32;
        if (cap < 24) cap = 24;
        m_ShpAtt(&S->AShp[l], cap);
    }
    S->nLev = D.nLev;
    // nAllLev records how many levels own memory; d_SHPspc frees by it, not by nLev.
    S->nAllLev = (uint8_t)D.nLev;
    if (bDISPmem > 0) DispDone();
}

void d_SHPspc(spcSHP S) {
    if (bDISPmem > 0) printf("d_SHPspc ");
    // Frees from the top level down.
    for (int l = (int)S.nAllLev - 1; l >= 0; --l) {
        if (bDISPmem > 0) printf("%d ", l);
        d_ShpAtt(S.AShp[l]);
    }
    if (bDISPmem > 0) DispDone();
}

// ---------------------------------------------------------------- box list and statistics

void m_ShpOutAsp(shpOutAsp* A, int n) {
    const char* src = "m_ShpOutAsp";
    A->Zer = allocZ<float>(n, 1, src);
    A->AreBon = allocZ<float>(n, 1, src);
    A->AreRel = allocZ<float>(n, 1, src);
    A->Ctr = allocZ<float>(n, 1, src);
    A->Cwd = allocZ<float>(n, 1, src);
    A->Bord = allocZ<uint8_t>(n, 1, src);
    A->Lev = allocZ<uint8_t>(n, 1, src);
    A->IxShp = allocZ<int32_t>(n, 1, src);
    A->IxBon = allocZ<int32_t>(n, 1, src);
    A->nAll = n;
}

void d_ShpOutAsp(shpOutAsp A) {
    free(A.IxBon);
    free(A.IxShp);
    free(A.Lev);
    free(A.Bord);
    free(A.Cwd);
    free(A.Ctr);
    free(A.AreRel);
    free(A.AreBon);
    free(A.Zer);
}

void m_ShpOUT(shpOUT* O, int n) {
    u_CheckCount("m_ShpOUT", n, INT_MAX);
    // The boxes and their aspect columns share the capacity n.
    m_BboxL(&O->B, n);
    m_ShpOutAsp(&O->Asp, n);
    O->nAll = n;
}

void d_ShpOUT(shpOUT O) {
    d_ShpOutAsp(O.Asp);
    d_BboxL(O.B);
}

// Five float columns of n values each.
void m_StsShpAtts(stsShpAtts* S, int n) { allocRack(S, n); }

void d_StsShpAtts(stsShpAtts S) { d_ArrFltL(S.F, 5); }

// ---------------------------------------------------------------- parameters and buffers

void i_ShpCharNpxLim(prmShpChar* P, const int* szM, float a, float b) {
    // lroundf rounds half away from zero: 480 + 640 with a = 0.05 gives minPix 56.
    P->minPix = (int)lroundf((float)(szM[0] + szM[1]) * a);
    P->maxPix = (int)lroundf((float)(szM[0] + szM[1]) * b);
}

void i_ShpCharMaxNpx(prmShpChar* P, const int* szM, float b) {
    P->maxPix = (int)lroundf((float)(szM[0] + szM[1]) * b);
}

// Binds the caller's arrays without copying; n and the other fields are left as they are.
void i_ShpSegTyp(float* R, float* C, float* Len, int* Olen, float* radii, bufShpSegTyp* B) {
    B->R = R;
    B->C = C;
    B->Len = Len;
    B->Olen = Olen;
    B->Rad = radii;
}

// ---------------------------------------------------------------- views

void z_ShpSpcToAttWise(spcSHP* S, int nLev, spcSHPaw* W) {
    // nLev is checked against the array size, not against the levels S has filled.
    if (nLev < 0 || nLev > NLEVS)
        u_Stop("z_ShpSpcToAttWise: nLev %d outside 0..%d\n", nLev, NLEVS);
    spcVals* set[4] = {&W->CorsVrt, &W->CorsHor, &W->FineVrt, &W->FineHor};
    for (int l = 0; l < nLev; ++l) {
        attShp& A = S->AShp[l];
        float* col[4] = {A.Scors.F[SOR_Vrt], A.Scors.F[SOR_Hor], A.Sfine.F[SFN_Vrt],
                         A.Sfine.F[SFN_Hor]};
        for (int k = 0; k < 4; ++k) {
            // Only column pointers are shared, so the view shows later writes to the shape record
            // and must not outlive it.
            set[k]->V[l] = col[k];
            // Each level's value count is its nShp at the time of the call.
            set[k]->Nvls[l] = A.nShp;
        }
    }
    for (int k = 0; k < 4; ++k) set[k]->nLev = nLev;
    W->Hdr.nLev = (uint8_t)nLev;
    W->bFll = 1;
}

void z_ShpSpcPos(spcSHP* S, posPyr* P) {
    // Stops on an unfilled space, then takes at most NLEVS levels.
    if (S->nLev <= 0) u_Stop("z_ShpSpcPos: nLev=0: not initalized?\n");
    if (bDISP > 5) printf("z_ShpSpcPos ");
    int nLev = S->nLev < NLEVS ? S->nLev : NLEVS;
    for (int l = 0; l < nLev; ++l) {
        // Pointers into the level's Pos columns, not copies.
        P->Lev[l].V = S->AShp[l].Pos.V;
        P->Lev[l].H = S->AShp[l].Pos.H;
        P->Lev[l].n = S->AShp[l].nShp;
    }
    P->nLev = (uint8_t)nLev;
    if (bDISP > 5) printf(".");
}

// ---------------------------------------------------------------- printers

void DispShpPrmChar(prmShpChar P) {
    printf("PrmShpChar min-max pix: %d-%d\n", P.minPix, P.maxPix);
    printf("           minCtr:      %d\n", P.minCtr);
    printf("           minSmo:      %1.3f\n", P.minSmo);
    printf("           inclBord:    %d\n", P.inclBord);
}

void DispShpAttsSts(stsShpAtts S, char* names, const char* label) {
    (void)label;
    // names holds eight characters per column, as spcSHPaw::nam does, and %.8s keeps each print
    // within its slot.
    for (int k = 0; k < 5; ++k)
        printf("%.8s   max %1.3f  men %1.3f   prp %1.3f\n", names + 8 * k, S.F[k][0], S.F[k][1],
               S.F[k][2]);
}
