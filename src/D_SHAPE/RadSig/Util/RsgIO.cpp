// Radial-signature level records, sections, one-level file and text export.
#include "D_SHAPE/RadSig/Util/RsgIO.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// No writer files more than 3000 x 4000 positions in one record (w_Pos refuses
// it), so no valid level record holds more rows.
constexpr long RSGMAXROWS = 12000000;

// The twelve float columns in file order.
void cols12(const attRsg& A, float** c) {
    float* v[12] = {A.rds, A.cir, A.elo, A.aRad, A.gap1, A.gap2,
                    A.gap3, A.gap4, A.gap5, A.pkVl, A.dent, A.ori};
    memcpy(c, v, sizeof(v));
}

void wRec(FILE* f, attRsg A, bool rgb, const char* src, const char* negTxt) {
    u_Check(A.nRsg >= 0, "%s\n", negTxt);
    size_t n = (size_t)A.nRsg;
    w_I32(f, src, A.nRsg);
    float* c[12];
    cols12(A, c);
    for (float* col : c) w_Raw(f, src, col, sizeof(float), n);
    A.Pos.nPos = A.nRsg;  // the position block always carries the record's count
    w_Pos(f, A.Pos);
    if (rgb) w_RgbArrF(f, A.RGB, A.nRsg);
    w_Raw(f, src, A.IxBon, sizeof(int32_t), n);
    w_I16(f, src, rgb ? RSGIOIDF : RSGIOIDFSHP);
}

void rRec(FILE* f, attRsg* A, bool rgb, const char* src) {
    int n = r_I32(f, src);
    if (n < 0) u_Stop("%s: count %d below 0\n", src, n);
    if (n > A->nAll) u_Stop("%s: alloc %d>%d\n", src, n, A->nAll);
    float* c[12];
    cols12(*A, c);
    for (float* col : c) r_Raw(f, src, col, sizeof(float), (size_t)n);
    r_Pos(f, &A->Pos);
    u_Check(A->Pos.nPos == n, "S->Pos.nPos==nRsg\n");
    if (rgb) r_RgbArrF(f, &A->RGB, n);
    r_Raw(f, src, A->IxBon, sizeof(int32_t), (size_t)n);
    short idf = r_I16(f, src);
    u_Check(idf == (rgb ? RSGIOIDF : RSGIOIDFSHP), "%s\n", rgb ? "idf==2222" : "idf==2223");
    A->nRsg = n;
    if (bDISP > 5) printf("read %4d \n", n);
}

void rSpc(FILE* f, spcRSG* S, bool alloc, const char* src, const char* levTxt,
          const char* cntTxt) {
    int nLev = r_SpcLevHead(f, src, levTxt, alloc ? NLEVS : S->nAllLev, S->Nrsg);
    S->nLev = nLev;
    if (bDISPload > 1) printf("nLevRsg %d", nLev);
    int sum = 0;
    for (int l = 0; l < nLev; ++l) {
        if (alloc) {
            // A record of n rows takes 10 + 72 n bytes: a count the file
            // cannot hold is refused before it sizes an allocation.
            u_CheckAllocCount(f, src, S->Nrsg[l], RSGMAXROWS, 72, 10);
            m_RsgAtt(&S->ARsg[l], S->Nrsg[l]);
        }
        r_RsgAtt(f, &S->ARsg[l]);
        u_Check(S->ARsg[l].nRsg == S->Nrsg[l], "%s\n", cntTxt);
        if (bDISPload > 1) printf("%5d ", S->ARsg[l].nRsg);
        sum += S->Nrsg[l];
    }
    S->ntRsg = sum;
    if (bDISPload > 1) printf("\n");
}

}  // namespace

// ---------------------------------------------------------------- level records

void w_RsgAtt(FILE* f, attRsg A) { wRec(f, A, true, "w_RsgAtt", "w_RsgAtt: nRsg<=0"); }

void r_RsgAtt(FILE* f, attRsg* A) { rRec(f, A, true, "r_RsgAtt"); }

void w_RsgAttShp(FILE* f, attRsg A) {
    wRec(f, A, false, "w_RsgAttShp", "w_RsgAttShp: nRsg<=0");
}

void r_RsgAttShp(FILE* f, attRsg* A) { rRec(f, A, false, "r_RsgAttShp"); }

// ---------------------------------------------------------------- sections

int r_SpcLevHead(FILE* f, const char* src, const char* levTxt, int nAllLev, int* counts) {
    int nLev = r_I32(f, src);
    u_Check(nLev <= NLEVS, "%s\n", levTxt);
    if (nLev < 1) u_Stop("%s: nLevLoaded %d below 1\n", src, nLev);
    if (nLev > nAllLev) u_Stop("%s: nLevLoaded %d > allocated levels %d\n", src, nLev, nAllLev);
    for (int l = 0; l < nLev; ++l) {
        int n = r_I32(f, src);
        if (n < 0) u_Stop("%s: count %d of level %d below 0\n", src, n, l);
        counts[l] = n;
    }
    return nLev;
}

void w_RsgSpc(FILE* f, spcRSG S) {
    const char* src = "w_RsgSpc";
    u_Check(S.nLev > 0, "w_RsgSpc: nLev is not larger zero.\n");
    if (S.nLev > NLEVS) u_Stop("w_RsgSpc: nLev %d > NLEVS\n", S.nLev);
    // Every level is checked before the head is written, so a refused section
    // leaves nothing of itself in the file; the head must agree with the
    // records, or the section cannot be read back.
    for (int l = 0; l < S.nLev; ++l) {
        u_Check(S.ARsg[l].nRsg >= 0, "w_RsgAtt: nRsg<=0\n");
        if (S.Nrsg[l] != S.ARsg[l].nRsg)
            u_Stop("%s: Nrsg[%d] %d differs from the level count %d\n", src, l, S.Nrsg[l],
                   S.ARsg[l].nRsg);
    }
    w_DescSpcHead(f, S.Nrsg, S.nLev);
    for (int l = 0; l < S.nLev; ++l) {
        w_RsgAtt(f, S.ARsg[l]);
        if (bDISPsave > 1) printf("%5d ", S.ARsg[l].nRsg);
    }
    if (bDISPsave > 1) printf("\n");
}

void r_RsgSpc(FILE* f, spcRSG* S) {
    rSpc(f, S, false, "r_RsgSpc", "r_RsgSpc: nLevLoaded > NLEVS!",
         "r_RsgSpc: rsg count not matching.");
}

void rm_RsgSpc(FILE* f, spcRSG* S) {
    rSpc(f, S, true, "rm_RsgSpc", "rm_RsgSpc: nLevLoaded > NLEVS!",
         "rm_RsgSpc: rsg count not matching.");
}

// ---------------------------------------------------------------- one-level file

void s_RsgDesc1Lev(attRsg A, const char* name) {
    char buf[255];
    if (strlen(name) > 254) u_Stop("s_RsgDesc1Lev: file name longer than 254 characters\n");
    strcpy(buf, name);
    printf("s_RsgDesc1Lev  %-30s ", buf);
    // The record's own check runs before anything is opened, and the record
    // goes to a temporary file that replaces the target only when complete,
    // so a refused or failed write never truncates an existing file.
    u_Check(A.nRsg >= 0, "w_RsgAtt: nRsg<=0\n");
    std::string dir(buf);
    size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable\n");
    std::string tmp;
    FILE* f = fopen_tmpw(buf, &tmp, "s_RsgDesc1Lev");
    w_RsgAtt(f, A);
    u_CommitTmp(f, tmp.c_str(), buf, "s_RsgDesc1Lev");
    printf("%4d done.\n", A.nRsg);
}

// ---------------------------------------------------------------- text export

void wt_RsgVec(FILE* f, attRsg A) {
    for (int i = 0; i < A.nRsg; ++i) {
        fprintf(f, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", A.rds[i], A.cir[i],
                A.elo[i], A.eloAdj[i], A.aRad[i], A.gap1[i], A.gap2[i], A.gap3[i], A.gap4[i],
                A.gap5[i], A.pkVl[i], A.dent[i], A.Pos.V[i], A.Pos.H[i], A.RGB.R[i], A.RGB.G[i],
                A.RGB.B[i]);
    }
}

void wt_RsgVecSpc(FILE* f, attRsg* A, int nLev) {
    for (int l = 0; l < nLev; ++l) {
        wt_RsgVec(f, A[l]);
        if (bDISPsave > 1) printf("%5d ", A[l].nRsg);
    }
    if (bDISPsave > 1) printf("\n");
}
