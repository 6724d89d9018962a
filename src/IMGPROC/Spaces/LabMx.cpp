/*
 * Region label matrices: allocation, reset to no labels, single-label look-up, binary maps from
 * byte and int labels, and a file that s_LabMxReg writes and l_LabMxReg reads back in the same
 * field order. Byt and Reg hold nLab entries each, so nLab is checked against 0..nAll before
 * writing.
 */
#include "IMGPROC/Spaces/LabMx.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/ImgMap/BinMap.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

constexpr size_t LMX_PATHMAX = 254;

size_t u_Npx(const int* szM) { return (size_t)szM[0] * (size_t)szM[1]; }

// Inner pixels whose label equals the labels of their four neighbours; with
// bExcl0 label 0 never counts as a region. The frame is 0.
void u_LabMxSegr(const uint8_t* lab, const int* szM, uint8_t* bw, bool bExcl0) {
    const int R = szM[0], C = szM[1];
    // The loop never visits frame pixels, which are zeroed afterwards. In a 3 x 3 map of one
    // non-zero label only the centre becomes 1, and a map under 3 rows or columns gets only the
    // frame pass.
    for (int r = 1; r < R - 1; r++)
        for (int c = 1; c < C - 1; c++) {
            const size_t i = (size_t)r * C + c;
            const uint8_t v = lab[i];
            const bool same = v == lab[i - C] && v == lab[i + C] && v == lab[i - 1] && v == lab[i + 1];
            bw[i] = (same && !(bExcl0 && v == 0)) ? 1 : 0;
        }
    f_MapBord2ZeroUch(bw, szM);
}

}  // namespace

// ---- allocate, set up, free ----

void m_LabMxReg(lmxReg* L, const int* szM) {
    if (bDISPmem > 0) printf("m_LabMxReg [%d %d]", szM[0], szM[1]);
    u_Check(szM[0] >= 0 && szM[1] >= 0, "m_LabMxReg: negative size [%d %d]\n", szM[0], szM[1]);
    const long n = (long)szM[0] * szM[1];
    L->Lab = u_AllocArr<int>(n, "m_LabMxReg");
    // nAll is a quarter of the pixel count, rounded down: 10 x 10 gives Lab 100 ints, nAll 25, Byt
    // 100 bytes and Reg 25 ints.
    L->nAll = (int)(n / 4);
    L->Byt = u_AllocArr<uint8_t>(4L * L->nAll, "m_LabMxReg");
    L->Reg = u_AllocArr<int>(L->nAll, "m_LabMxReg");
    L->szM[0] = szM[0];
    L->szM[1] = szM[1];
}

void d_LabMxReg(lmxReg L) {
    free(L.Reg);
    free(L.Byt);
    free(L.Lab);
}

void i_LabMxReg(lmxReg* L) {
    L->nLab = 0;
    const size_t n = u_Npx(L->szM);
    for (size_t i = 0; i < n; i++) L->Lab[i] = -1;
}

// ---- look-up and binary maps ----

int u_LmxIdfLab1(int row, int col, lmxReg* L) {
    L->labLst = L->Lab[(size_t)row * L->szM[1] + col];
    return L->labLst;
}

void f_MlabUTrgToBW(const uint8_t* labels, int n, uint8_t target, uint8_t* bw) {
    for (int i = 0; i < n; i++) bw[i] = labels[i] == target ? 1 : 0;
}

// Only positive labels count, so both -1 and 0 become OFF.
void f_MlabItoBW(const int* labels, int n, uint8_t* bw) {
    for (int i = 0; i < n; i++) bw[i] = labels[i] > 0 ? 1 : 0;
}

void f_LabMxSegrExcl0(const uint8_t* labels, const int* szM, uint8_t* bw) {
    u_LabMxSegr(labels, szM, bw, true);
}

void f_LabMxSegrIncl0(const uint8_t* labels, const int* szM, uint8_t* bw) {
    u_LabMxSegr(labels, szM, bw, false);
}

// ---- file ----

void s_LabMxReg(lmxReg L, const char* base) {
    char path[LMX_PATHMAX + 1];
    const int len = snprintf(path, sizeof path, "%sLmx", base);
    // snprintf returns the length it would have needed, so a path that does not fit is caught here
    // instead of being written under a cut name.
    if (len < 0 || (size_t)len > LMX_PATHMAX)
        u_Stop("s_LabMxReg: path longer than %d characters: %sLmx\n", (int)LMX_PATHMAX, base);
    u_Check(L.nLab >= 0 && L.nLab <= L.nAll, "s_LabMxReg: # labels %d outside 0..%d\n", L.nLab,
            L.nAll);
    printf("s_LabMxReg %-30s ", path);
    FILE* f = fopen(path, "wb");
    if (!f) u_Stop("file not openable\n");
    printf("[%4d %4d] # labels %d ", L.szM[0], L.szM[1], L.nLab);
    const char* src = "s_LabMxReg";
    w_I32(f, src, L.szM[0]);
    w_I32(f, src, L.szM[1]);
    w_I32(f, src, L.nLab);
    w_Raw(f, src, L.Lab, sizeof(int32_t), u_Npx(L.szM));
    w_Raw(f, src, L.Byt, 1, (size_t)L.nLab);
    w_Raw(f, src, L.Reg, sizeof(int32_t), (size_t)L.nLab);
    w_I32(f, src, LMXIOIDF);
    fclose_chk(f, src);
    puts("done.");
}

void l_LabMxReg(lmxReg* L, const char* path) {
    FILE* f = fopen_chk(path, "rb", "l_LabMxReg");
    const int R = r_I32(f, path), C = r_I32(f, path);
    if (R != L->szM[0] || C != L->szM[1])
        u_Stop("l_LabMxReg: %s holds [%d %d], the matrix is [%d %d]\n", path, R, C, L->szM[0],
               L->szM[1]);
    // The stored size must equal the allocated one. The count is read with nAll as its bound, the
    // fields follow in writing order, and nLab is set only after the closing identifier has been
    // checked.
    const int n = r_Count(f, path, L->nAll);
    r_Raw(f, path, L->Lab, sizeof(int32_t), u_Npx(L->szM));
    r_Raw(f, path, L->Byt, 1, (size_t)n);
    r_Raw(f, path, L->Reg, sizeof(int32_t), (size_t)n);
    r_Idf32(f, path, LMXIOIDF);
    fclose(f);
    L->nLab = n;
}
