#include "IMGPROC/BoundBox/BboxIO.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// Line buffer of the box text files: 254 characters and the terminator.
static const int BBX_LINE = 255;

// ---- displays ----

static void DispBboxHead(const char* title, int nBox, const int szM[2]) {
    printf("%s [nBox %d]  szM [%3d %3d]\n", title, nBox, szM[0], szM[1]);
    printf("     Top Bot Lef Rit  [row/col   area]\n");
}

static void DispBbox1(const bbxL& B, int i) {
    printf("%3d: %3d %3d %3d %3d\n", i, B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i]);
}

void DispBboxL(bbxL B, int k, const char* title) {
    if (B.nBox < 2 * k) k = B.nBox / 2;
    DispBboxHead(title, B.nBox, B.szM);
    for (int i = 0; i < k; i++) DispBbox1(B, i);
    printf("         ....\n");
    for (int i = B.nBox - k; i < B.nBox; i++) DispBbox1(B, i);
}

void DispBboxLall(bbxL B, const char* title) {
    DispBboxHead(title, B.nBox, B.szM);
    for (int i = 0; i < B.nBox; i++) DispBbox1(B, i);
}

void DispBboxLcoo(bbxLcoo B, const char* title) {
    printf("%s [nBox %d, nAsp %d]  szM [%3d %3d]\n", title, B.nBox, B.nAsp, B.szM[0], B.szM[1]);
    printf("     Top Bot Lef Rit  [aspects]\n");
    for (int i = 0; i < B.nBox; i++) {
        printf("%3d: %3d %3d %3d %3d  -  ", i, B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i]);
        for (int a = 0; a < B.nAsp; a++) printf("%6.3f ", B.Asp[(size_t)i * B.nAsp + a]);
        printf("\n");
    }
}

void DispBboxLf(bbxLf B, const char* title) {
    DispBboxHead(title, B.nBox, B.szM);
    for (int i = 0; i < B.nBox; i++)
        printf("%3d: %1.3f %1.3f %1.3f %1.3f\n", i, B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i]);
}

// ---- text forms ----

// Writers refuse an unset count before they touch the file.
static void v_BboxWriteCount(int nBox, const char* src) {
    if (nBox < 0) u_Stop("%s: nBox %d smaller zero. not set?\n", src, nBox);
}

static void u_TxtChk(int rc, const char* src) {
    if (rc < 0) u_Stop("%s: writing the box text failed\n", src);
}

// The count, then four integers per box, each followed by one blank; float
// coordinates are truncated toward zero.
template <typename L>
static void wt_Bbx4Int(FILE* f, const L& B, const char* src) {
    v_BboxWriteCount(B.nBox, src);
    u_TxtChk(fprintf(f, "%d\n", B.nBox), src);
    for (int i = 0; i < B.nBox; i++)
        u_TxtChk(fprintf(f, "%d %d %d %d \n", (int)B.Top[i], (int)B.Bot[i], (int)B.Lef[i],
                         (int)B.Rit[i]),
                 src);
}

void wt_BboxL(FILE* f, bbxL B) { wt_Bbx4Int(f, B, "wt_BboxL"); }

// Meant for float boxes holding pixels: unit coordinates become 0 or 1.
void wt_BboxLf(FILE* f, bbxLf B) { wt_Bbx4Int(f, B, "wt_BboxLf"); }

void wt_BboxLcoo(FILE* f, bbxLcoo B) {
    v_BboxWriteCount(B.nBox, "wt_BboxLcoo");
    u_TxtChk(fprintf(f, "%d\n%d\n", B.nBox, B.nAsp), "wt_BboxLcoo");
    for (int i = 0; i < B.nBox; i++) {
        u_TxtChk(fprintf(f, "%5.1f %5.1f %5.1f %5.1f ", (float)B.Top[i], (float)B.Bot[i],
                         (float)B.Lef[i], (float)B.Rit[i]),
                 "wt_BboxLcoo");
        for (int a = 0; a < B.nAsp; a++)
            u_TxtChk(fprintf(f, "%1.4f ", B.Asp[(size_t)i * B.nAsp + a]), "wt_BboxLcoo");
        u_TxtChk(fprintf(f, "\n"), "wt_BboxLcoo");
    }
}

// ---- named text files ----

// The path must fit the 255-character buffer the box files have always used;
// a longer one is refused rather than cut to a different name.
static void v_BboxPath(const char* path, const char* src) {
    if (strlen(path) >= (size_t)BBX_LINE)
        u_Stop("%s: path longer than %d characters: %.60s...\n", src, BBX_LINE - 1, path);
}

static FILE* u_BboxOpenTxt(const char* path, const char* mode) {
    FILE* f = fopen_in(path, mode);
    if (f == nullptr) u_Stop("file not openable\n");
    return f;
}

// Every check comes before the banner and the file: a refused list leaves an
// existing file as it was.
template <typename L, typename Banner>
static void s_Bbx(const L& B, const char* path, const char* src, void (*wt)(FILE*, L),
                  Banner banner) {
    v_BboxPath(path, src);
    v_BboxWriteCount(B.nBox, src);
    banner();
    FILE* f = u_BboxOpenTxt(path, "w");
    wt(f, B);
    fclose_chk(f, src);
    printf("done.\n");
}

void s_BboxL(bbxL B, const char* path) {
    s_Bbx(B, path, "s_BboxL", wt_BboxL, [&] { printf("s_BboxL %-30s ", path); });
}

void s_BboxLf(bbxLf B, const char* path) {
    s_Bbx(B, path, "s_BboxLf", wt_BboxLf, [&] { printf("s_BboxLf [%3d] %-30s ", B.nBox, path); });
}

void s_BboxLcoo(bbxLcoo B, const char* path) {
    s_Bbx(B, path, "s_BboxLcoo", wt_BboxLcoo, [&] { printf("s_BboxLcoo %-30s ", path); });
}

// Reads one line of at most 254 characters. Returns false at the end of the
// file; a longer line stops, since its rest would be taken for the next box.
static bool u_BboxGetLine(FILE* f, char* buf, const char* path, int lineNo) {
    if (fgets(buf, BBX_LINE, f) == nullptr) return false;
    size_t len = strlen(buf);
    if (len == (size_t)BBX_LINE - 1 && buf[len - 1] != '\n') {
        int c = fgetc(f);  // a full buffer is fine when the line ends right here
        if (c != '\n' && c != EOF)
            u_Stop("%s: line %d longer than %d characters\n", path, lineNo, BBX_LINE - 1);
    }
    return true;
}

int l_BboxLhead(const char* path) {
    if (bDISP > 0) printf("l_BboxLhead %s...", path);
    FILE* f = u_BboxOpenTxt(path, "r");
    char buf[BBX_LINE] = {};
    int nBbx = 0;
    bool got = fgets(buf, BBX_LINE, f) != nullptr && sscanf(buf, "%d", &nBbx) == 1;
    if (!got) u_Stop("First line has more than one value: only nBbx expected (one prm)");
    if (bDISP > 0) printf("%d boxes...", nBbx);
    fclose(f);
    if (nBbx < 0) u_Stop("l_BboxLhead: nBbx is smaller 0");
    if (bDISP > 0) printf("done.\n");
    return nBbx;
}

void l_BboxL(const char* path, bbxL* B) {
    if (bDISP > 0) printf("l_BboxL %s...", path);
    FILE* f = u_BboxOpenTxt(path, "r");
    char buf[BBX_LINE] = {};
    int nBbx = 0;
    if (!u_BboxGetLine(f, buf, path, 0) || sscanf(buf, "%d", &nBbx) != 1)
        u_Stop("First line has more than one value: only nBbx expected (one arg)");
    if (bDISP > 0) printf("%d boxes...", nBbx);
    if (nBbx > B->nAll) u_Stop("l_BboxL: nBbx loaded > nAll");
    if (nBbx < 0) u_Stop("l_BboxL: nBbx is smaller 0");
    for (int i = 0; i < nBbx; i++) {
        if (!u_BboxGetLine(f, buf, path, i + 1))
            u_Stop("l_BboxL: %s ends after %d of %d boxes\n", path, i, nBbx);
        int t, b, l, r;
        if (sscanf(buf, "%d %d %d %d\n", &t, &b, &l, &r) != 4)
            u_Stop("line %d has not exactly 4 values\n", i);
        B->Top[i] = t;
        B->Bot[i] = b;
        B->Lef[i] = l;
        B->Rit[i] = r;
    }
    B->nBox = nBbx;
    fclose(f);
    if (bDISP > 0) printf("done.\n");
}

// ---- binary blocks ----

// The four coordinate arrays of nBox entries each, Top, Bot, Lef, Rit, in the
// list's own element width.
template <typename L>
static void w_Bbx4(FILE* f, const L& B, const char* src) {
    size_t n = (size_t)B.nBox, sz = sizeof(*B.Top);
    w_Raw(f, src, B.Top, sz, n);
    w_Raw(f, src, B.Bot, sz, n);
    w_Raw(f, src, B.Lef, sz, n);
    w_Raw(f, src, B.Rit, sz, n);
}

template <typename L>
static void r_Bbx4(FILE* f, L* B, const char* src) {
    size_t n = (size_t)B->nBox, sz = sizeof(*B->Top);
    r_Raw(f, src, B->Top, sz, n);
    r_Raw(f, src, B->Bot, sz, n);
    r_Raw(f, src, B->Lef, sz, n);
    r_Raw(f, src, B->Rit, sz, n);
}

void wb_BboxL(FILE* f, bbxL B) {
    v_BboxWriteCount(B.nBox, "wb_BboxL");
    w_I32(f, "wb_BboxL", B.nBox);
    w_Bbx4(f, B, "wb_BboxL");
}

void rb_BboxL(FILE* f, bbxL* B) {
    B->nBox = r_Count(f, "rb_BboxL", B->nAll);
    r_Bbx4(f, B, "rb_BboxL");
}

void wb_BboxLf(FILE* f, bbxLf B) {
    v_BboxWriteCount(B.nBox, "wb_BboxLf");
    w_I32(f, "wb_BboxLf", B.nBox);
    w_Bbx4(f, B, "wb_BboxLf");
}

void wb_BboxSpcFlt(FILE* f, spcBbxF S) {
    u_CheckCount("wb_BboxSpcFlt: nLev", S.nLev, NLEVS);
    for (int l = 0; l < S.nLev; l++) v_BboxWriteCount(S.Bbx[l].nBox, "wb_BboxSpcFlt");
    w_I32(f, "wb_BboxSpcFlt", S.nLev);
    for (int l = 0; l < S.nLev; l++) wb_BboxLf(f, S.Bbx[l]);
}

void wb_BboxLcoo(FILE* f, bbxLcoo B) {
    v_BboxWriteCount(B.nBox, "wb_BboxLcoo");
    size_t n = (size_t)B.nBox;
    w_I32(f, "wb_BboxLcoo", B.nBox);
    w_U8(f, "wb_BboxLcoo", B.nAsp);
    w_Bbx4(f, B, "wb_BboxLcoo");
    w_Raw(f, "wb_BboxLcoo", B.Asp, sizeof(float), u_SizeMul(n, B.nAsp, "wb_BboxLcoo"));
}

// The aspect array was allocated for nAll boxes of the record's nAsp values;
// a stored nAsp above that would run past it.
void rb_BboxLcoo(FILE* f, bbxLcoo* B) {
    int n = r_Count(f, "rb_BboxLcoo", B->nAll);
    uint8_t nAsp = r_U8(f, "rb_BboxLcoo");
    if (nAsp > B->nAsp)
        u_Stop("rb_BboxLcoo: stored nAsp %d exceeds allocated nAsp %d\n", nAsp, B->nAsp);
    B->nBox = n;
    B->nAsp = nAsp;
    r_Bbx4(f, B, "rb_BboxLcoo");
    r_Raw(f, "rb_BboxLcoo", B->Asp, sizeof(float), u_SizeMul((size_t)n, nAsp, "rb_BboxLcoo"));
}

// ---- points inside one box ----

// More hits than room stop after the scan, with the full count as the need.
static int u_InsDone(int c, int nAll, const char* name) {
    if (c > nAll) DispAllocEx(name, c, nAll);
    return c;
}

template <typename T>
static int f_InsRC(const T* R, const T* C, int n, bbx1I b, int* out, int nAll, const char* name) {
    int c = 0;
    for (int j = 0; j < n; j++) {
        if (!(b.Top < R[j] && R[j] < b.Bot && b.Lef < C[j] && C[j] < b.Rit)) continue;
        if (c < nAll) out[c] = j;
        c++;
    }
    return u_InsDone(c, nAll, name);
}

int f_BboxInsRCi(const int* R, const int* C, int n, bbx1I b, int* out, int nAll) {
    return f_InsRC(R, C, n, b, out, nAll, "f_BboxInsRCi");
}
int f_BboxInsRCi(const int* R, const int* C, int n, bbx1I b, int* out) {
    return f_BboxInsRCi(R, C, n, b, out, n);
}

int f_BboxInsRCs(const int16_t* R, const int16_t* C, int n, bbx1I b, int* out, int nAll) {
    return f_InsRC(R, C, n, b, out, nAll, "f_BboxInsRCs");
}
int f_BboxInsRCs(const int16_t* R, const int16_t* C, int n, bbx1I b, int* out) {
    return f_BboxInsRCs(R, C, n, b, out, n);
}

// Rounded half away from zero and compared as floats, so that a NaN or a huge
// value is simply outside instead of going through an int conversion.
int f_BboxInsPtf(const float* P, int n, bbx1I b, int* out, int nAll) {
    int c = 0;
    for (int j = 0; j < n; j++) {
        float r = roundf(P[2 * (size_t)j]), k = roundf(P[2 * (size_t)j + 1]);
        if (!((float)b.Top <= r && r < (float)b.Bot && (float)b.Lef <= k && k < (float)b.Rit))
            continue;
        if (c < nAll) out[c] = j;
        c++;
    }
    return u_InsDone(c, nAll, "f_BboxInsPtf");
}
int f_BboxInsPtf(const float* P, int n, bbx1I b, int* out) {
    return f_BboxInsPtf(P, n, b, out, n);
}

int f_BboxInsPtc(const int16_t* P, int n, bbx1I b, int* out, int nAll) {
    int c = 0;
    for (int j = 0; j < n; j++) {
        int r = P[2 * (size_t)j], k = P[2 * (size_t)j + 1];
        if (!(b.Top <= r && r < b.Bot && b.Lef <= k && k < b.Rit)) continue;
        if (c < nAll) out[c] = j;
        c++;
    }
    return u_InsDone(c, nAll, "f_BboxInsPtc");
}
int f_BboxInsPtc(const int16_t* P, int n, bbx1I b, int* out) {
    return f_BboxInsPtc(P, n, b, out, n);
}

int f_BboxInsPos(const float* V, const float* H, int n, bbx1F b, int* out, int nAll) {
    int c = 0;
    for (int j = 0; j < n; j++) {
        if (!(b.Top <= V[j] && V[j] < b.Bot && b.Lef <= H[j] && H[j] < b.Rit)) continue;
        if (c < nAll) out[c] = j;
        c++;
    }
    return u_InsDone(c, nAll, "f_BboxInsPos");
}
int f_BboxInsPos(const float* V, const float* H, int n, bbx1F b, int* out) {
    return f_BboxInsPos(V, H, n, b, out, n);
}
