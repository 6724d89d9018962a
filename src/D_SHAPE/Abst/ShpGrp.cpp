// Allocation, formation, characterisation and files of the shape groups.
#include "D_SHAPE/Abst/ShpGrp.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"

void m_ShpGrp(shpGrp* G, int n) {
    const char* src = "m_ShpGrp";
    u_CheckCount(src, n, INT_MAX / 2);
    m_GrpArr(&G->Grp, n, 2 * n);
    G->dist = u_AllocArr<float>(n, src);
    G->close = u_AllocArr<uint8_t>(n, src);
}

void d_ShpGrp(shpGrp G) {
    free(G.close);
    free(G.dist);
    d_GrpArr(G.Grp);
}

void i_ShpGrpEmpty(shpGrp* G) {
    G->Grp.nGrp = 0;
    G->Grp.ntMem = 0;
}

// ---- groups ----

void SHPGRP1LEV(attShp A, shpGrp* G) {
    const int n = A.nShp > 0 ? A.nShp : 0;
    // Every shape may open a group: the record must hold one group per shape.
    if (n > G->Grp.nAllGrp) DispAllocEx("SHPGRP1LEV", n, G->Grp.nAllGrp);
    spcngNN N;
    m_SpcngNN(&N, n);
    f_SpcngNN(A.Pos.V, A.Pos.H, n, &N);
    G->thr = N.men;
    f_ShpGrpForm(A, N, G);
    float sum = 0;
    for (int g = 0; g < G->Grp.nGrp; ++g) sum += G->dist[g];
    // The mean of no groups is 0 / 0.
    G->meanDist = G->Grp.nGrp > 0 ? sum / (float)G->Grp.nGrp : NAN;
    f_ShpGrpChar(A, G);
    d_SpcngNN(N);
}

void f_ShpGrpForm(attShp A, spcngNN N, shpGrp* G) {
    const int n = A.nShp > 0 ? A.nShp : 0;
    grpArr& R = G->Grp;
    int g = 0, m = 0;
    for (int k = 0; k < n; ++k) {
        if (!(G->thr > N.Spc1[k])) continue;
        // A group and up to two members must fit the record.
        if (g >= R.nAllGrp || m + 2 > R.nAllMem)
            u_Stop("f_ShpGrpForm: group list full (%d groups, %d members allocated).\n", R.nAllGrp,
                   R.nAllMem);
        R.Id[g] = k;
        R.Siz[g] = 1;
        R.Mem[m++] = N.Ix1[k];
        G->dist[g] = N.Spc1[k];
        if (G->thr > N.Spc2[k]) {
            R.Mem[m++] = N.Ix2[k];
            R.Siz[g] = 2;
            G->dist[g] = (N.Spc1[k] + N.Spc2[k]) / 2;
        }
        ++g;
    }
    R.nGrp = g;
    R.ntMem = m;
}

void f_ShpGrpChar(attShp A, shpGrp* G) {
    const float* rad = A.Ras.F[RAS_Rad];
    int m = 0;  // the first member of group g follows the members of the groups before it
    for (int g = 0; g < G->Grp.nGrp; ++g) {
        const int a = G->Grp.Id[g];
        const int b = G->Grp.Mem[m];
        const float r = rad[a] < rad[b] ? rad[a] : rad[b];
        G->close[g] = 0.33f * r > G->dist[g] ? 1 : 0;
        m += G->Grp.Siz[g];
    }
}

// ---- files ----

void w_ShpGrp(FILE* f, shpGrp G) {
    const char* src = "w_ShpGrp";
    u_CheckCount(src, G.Grp.nGrp, G.Grp.nAllGrp);
    u_CheckCount(src, G.Grp.ntMem, G.Grp.nAllMem);
    w_IxGrp(f, G.Grp);
    w_Raw(f, src, G.dist, sizeof(float), (size_t)G.Grp.nGrp);
    w_Raw(f, src, G.close, sizeof(uint8_t), (size_t)G.Grp.nGrp);
    w_F32(f, src, G.thr);
    w_F32(f, src, G.meanDist);
}

void r_ShpGrp(FILE* f, shpGrp* G) {
    const char* src = "r_ShpGrp";
    r_IxGrp(f, &G->Grp);  // bounds both counts by the allocation
    r_Raw(f, src, G->dist, sizeof(float), (size_t)G->Grp.nGrp);
    r_Raw(f, src, G->close, sizeof(uint8_t), (size_t)G->Grp.nGrp);
    G->thr = r_F32(f, src);
    G->meanDist = r_F32(f, src);
}

void si_ShpAtt1Lv(attShp A, shpGrp G, const char* path) {
    const char* src = "si_ShpAtt1Lv";
    if (bDISPsave != 0) printf("si_ShpAtt1Lv %st", path);
    // The folder must be writable before anything is opened; the data go to a
    // temporary file that replaces the target only when complete.
    std::string dir(path);
    const size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable: %s\n", path);
    std::string tmp;
    FILE* f = fopen_tmpw(path, &tmp, src);
    w_ShpAtt(f, A);
    w_ShpGrp(f, G);
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave != 0) printf("done.");
}

void li_ShpAtt1Lv(attShp* A, const char* path) {
    if (bDISPload > 0) printf("li_ShpAtt1Lv %s...", path);
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop("file not openable\n");
    r_ShpAtt(f, A);
    fclose(f);
    if (bDISPload > 0) printf("done.");
}
