// Component files: one record, and a list of records.
#include "A_SEGM/CoCoExtr/CoCoIO.h"

#include <cstdint>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

const int kTrail = -1;
const size_t kNameCap = 255;  // 254 characters and the terminator

// Bytes that BytCC holds; the record keeps the first nCC of them.
long u_BytCap(const cocoDet& S) { return (long)u_CoCoCapCC(S) * S.nBytPerCC; }

// The counts a record must satisfy to be written or read: room for nON pixels,
// nCC + 1 starts and nCC colour bytes.
void v_BWcocoCounts(const cocoDet& S, int nON, int nCC, const char* src) {
    u_Check(nON >= 0 && nON <= S.nAll, "%s: alloc %d>%d\n", src, nON, S.nAll);
    u_Check(nCC >= 0 && nCC <= u_CoCoCapCC(S), "%s: #CC %d outside 0..%d\n", src, nCC,
            u_CoCoCapCC(S));
    u_Check(nCC <= u_BytCap(S), "%s: #CC %d > %ld colour bytes\n", src, nCC, u_BytCap(S));
}

void u_BWcocoName(char* out, const char* base, const char* suffix, const char* src) {
    const int len = snprintf(out, kNameCap, "%s%s", base, suffix);
    u_Check(len >= 0 && (size_t)len < kNameCap, "%s: file name longer than %zu characters\n",
            src, kNameCap - 1);
}

}  // namespace

// ---------------------------------------------------------------- one record

void w_BWcoco(FILE* f, cocoDet S) {
    v_BWcocoCounts(S, S.nON, S.nCC, "w_BWcoco");
    w_I32(f, "w_BWcoco", S.nON);
    w_I32(f, "w_BWcoco", S.nCC);
    w_Raw(f, "w_BWcoco", S.IxON, sizeof(int), (size_t)S.nON);
    w_Raw(f, "w_BWcoco", S.LabON, sizeof(int), (size_t)S.nON);
    w_Raw(f, "w_BWcoco", S.Anf, sizeof(int), (size_t)S.nCC + 1);
    w_Raw(f, "w_BWcoco", S.BytCC, 1, (size_t)S.nCC);
    w_I32(f, "w_BWcoco", kTrail);
}

void r_BWcoco(FILE* f, cocoDet* S) {
    const char* src = "r_BWcoco";
    const int nON = r_I32(f, src);
    const int nCC = r_I32(f, src);
    v_BWcocoCounts(*S, nON, nCC, src);
    r_Raw(f, src, S->IxON, sizeof(int), (size_t)nON);
    r_Raw(f, src, S->LabON, sizeof(int), (size_t)nON);
    r_Raw(f, src, S->Anf, sizeof(int), (size_t)nCC + 1);
    r_Raw(f, src, S->BytCC, 1, (size_t)nCC);
    const int trail = r_I32(f, src);
    u_Check(trail == kTrail, "r_BWcoco: trail==-1 failed (trailer %d)\n", trail);
    // Pixel indices, labels and starts index maps and lists later on: a value
    // outside the record is refused here. Anf[0] = -1 marks a record whose
    // lists were never sorted.
    for (int j = 0; j < nON; ++j) {
        u_Check(S->IxON[j] >= 0 && S->IxON[j] < S->nAll, "r_BWcoco: pixel index %d outside 0..%d\n",
                S->IxON[j], S->nAll - 1);
        u_Check(S->LabON[j] >= 1 && S->LabON[j] <= nCC, "r_BWcoco: label %d outside 1..%d\n",
                S->LabON[j], nCC);
    }
    if (S->Anf[0] != -1) {
        for (int k = 0; k <= nCC; ++k)
            u_Check(S->Anf[k] >= 0 && S->Anf[k] <= nON, "r_BWcoco: start %d outside 0..%d\n",
                    S->Anf[k], nON);
    }
    S->nON = nON;
    S->nCC = nCC;
}

// ---------------------------------------------------------------- named files

void s_BWcoco(cocoDet S, const char* base) {
    char name[kNameCap];
    u_BWcocoName(name, base, "BWcoco", "s_BWcoco");
    printf("s_BWcoco %-30s ", name);
    v_BWcocoCounts(S, S.nON, S.nCC, "w_BWcoco");
    FILE* f = fopen(name, "wb");
    if (!f) u_Stop("file not openable\n");
    printf("%4d/%3d ", S.nCC, S.nON);
    w_BWcoco(f, S);
    fclose_chk(f, "s_BWcoco");
    printf("done.\n");
}

void l_BWcoco(cocoDet* S, const char* base) {
    char name[kNameCap];
    u_BWcocoName(name, base, "BWcoco", "l_BWcoco");
    if (bDISPload >= 1) printf("l_BWcoco %-30s ", name);
    FILE* f = fopen_in(name, "rb");
    if (!f) u_Stop("file not openable\n");
    r_BWcoco(f, S);
    fclose(f);
    if (bDISPload >= 1) printf("%4d/%3d done.\n", S->nCC, S->nON);
}

void s_BWcocoSpc(cocoDet* S, int n, const char* base) {
    char name[kNameCap];
    u_BWcocoName(name, base, "BWcocoSpc", "s_BWcocoSpc");
    printf("s_BWcocoSpc %-30s ", name);
    // Every record is checked before the file is opened, so a refused list
    // leaves an existing file as it was.
    u_Check(n >= 0, "s_BWcocoSpc: count %d below 0\n", n);
    for (int i = 0; i < n; ++i) v_BWcocoCounts(S[i], S[i].nON, S[i].nCC, "w_BWcoco");
    FILE* f = fopen(name, "wb");
    if (!f) u_Stop("file not openabe\n");
    w_I32(f, "s_BWcocoSpc", n);
    for (int i = 0; i < n; ++i) {
        w_BWcoco(f, S[i]);
        printf("%3d ", S[i].nCC);
    }
    fclose_chk(f, "s_BWcocoSpc");
    printf("done.\n");
}

void l_BWcocoSpc(cocoDet* S, int n, const char* base) {
    char name[kNameCap];
    u_BWcocoName(name, base, "BWcocoSpc", "l_BWcocoSpc");
    if (bDISPload >= 1) printf("l_BWcocoSpc %-30s ", name);
    FILE* f = fopen_in(name, "rb");
    if (!f) u_Stop("file not openable\n");
    const int nLevR = r_I32(f, "l_BWcocoSpc");
    u_Check(nLevR == n, "l_BWcocoSpc: nLevR==nLev failed (%d stored, %d expected)\n", nLevR, n);
    for (int i = 0; i < n; ++i) {
        r_BWcoco(f, &S[i]);
        if (bDISPload >= 1) printf("%3d ", S[i].nCC);
    }
    fclose(f);
    if (bDISPload >= 1) printf("done.\n");
}
