// Region-box files: binary box record, named box files, text box lists.
#include "A_SEGM/CoCoReg/Util/RccIO.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Value written after the five coordinate arrays. r_RccBbox compares the value it reads with it,
// so a record that is cut short or laid out differently is refused.
const int kTrail = -1;
const size_t kNameCap = 255;  // 254 characters and the terminator

// Builds a file name into out (kNameCap bytes); a name that does not fit is
// refused, never cut.
void u_RccName(char* out, const char* src, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void u_RccName(char* out, const char* src, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf returns the length the whole name would have. A result of kNameCap or more
    // therefore means the name did not fit: a 260-character name gives 260 and is refused, while
    // 254 characters pass.
    const int len = vsnprintf(out, kNameCap, fmt, ap);
    va_end(ap);
    u_Check(len >= 0 && (size_t)len < kNameCap, "%s: file name longer than %zu characters\n", src,
            kNameCap - 1);
}

// Every caller stops at once on a file that cannot be opened, so none of them goes on with a null
// stream.
FILE* fopen_rcc(const char* name, const char* mode) {
    FILE* f = fopen_in(name, mode);
    if (!f) u_Stop("file not openable\n");
    return f;
}

// Reads the box record of an RCB file into B.
void l_RccBboxFile(const char* name, rccBbox* B) {
    // Binary mode, because the record is raw int32 data with no text framing.
    FILE* f = fopen_rcc(name, "rb");
    r_RccBbox(f, B);
    fclose(f);
}

// Shared count rule for writers and readers: a count must lie in 0..nAll. This keeps every loop
// over Top, Bot, Lef, Rit, Area and Bord inside the allocated arrays.
void v_RccListCount(const rccBbox& B, int n, const char* src) {
    u_Check(n >= 0 && n <= B.nAll, "%s: box count %d outside 0..%d\n", src, n, B.nAll);
}

}  // namespace

// ---------------------------------------------------------------- binary box record

void w_RccBbox(FILE* f, rccBbox B) {
    const char* src = "w_RccBbox";
    // The count is checked before the first write, so a record whose nReg is out of range adds
    // nothing to the file.
    v_RccListCount(B, B.nReg, src);
    const size_t n = (size_t)B.nReg;
    w_I32(f, src, B.nReg);
    // The arrays are written in the fixed order Top, Bot, Lef, Rit, Area. Bord is not written, so
    // a box read back keeps whatever border code B held before.
    w_Raw(f, src, B.Top, sizeof(int), n);
    w_Raw(f, src, B.Bot, sizeof(int), n);
    w_Raw(f, src, B.Lef, sizeof(int), n);
    w_Raw(f, src, B.Rit, sizeof(int), n);
    w_Raw(f, src, B.Area, sizeof(int), n);
    w_I32(f, src, kTrail);
}

void r_RccBbox(FILE* f, rccBbox* B) {
    const char* src = "r_RccBbox";
    const int n = r_I32(f, src);
    // Capacity is tested before sign. With nAll 100, a stored count of 120 stops with status 255
    // before any array is read.
    if (n > B->nAll) u_StopCode(255, "r_RccBbox: alloc %d>%d", n, B->nAll);
    u_Check(n >= 0, "r_RccBbox: negative box count %d\n", n);
    const size_t m = (size_t)n;
    r_Raw(f, src, B->Top, sizeof(int), m);
    r_Raw(f, src, B->Bot, sizeof(int), m);
    r_Raw(f, src, B->Lef, sizeof(int), m);
    r_Raw(f, src, B->Rit, sizeof(int), m);
    r_Raw(f, src, B->Area, sizeof(int), m);
    const int trail = r_I32(f, src);
    u_Check(trail == kTrail, "r_RccBbox: trail==-1 failed (trailer %d)\n", trail);
    // nReg takes the new count only after the five arrays and the trailer have been read.
    B->nReg = n;
}

// ---------------------------------------------------------------- named box files

void l_RCB(rccMap* M, const char* base) {
    char name[kNameCap];
    // The base gets RCB appended, so base "out/img" names the file "out/imgRCB".
    u_RccName(name, "l_RCB", "%sRCB", base);
    if (bDISPload > 0) printf("l_RCB %-30s ", name);
    // Only the boxes are loaded. M->CoCo is neither read nor changed, and its counts are printed
    // as they stand.
    l_RccBboxFile(name, &M->Bbox);
    if (bDISPload > 0) {
        printf("%4d/%3d ", M->CoCo.nCC, M->CoCo.nON);
        DispDone();
    }
}

// The writer is retired: it names the file and stops before opening it, so an
// existing file stays as it is.
void s_RCB(rccMap M, const char* base) {
    // One box per component is required before the name is even built.
    u_Assert(M.CoCo.nCC == M.Bbox.nReg, "C.CoCo.nCC==C.Bbox.nReg");
    char name[kNameCap];
    u_RccName(name, "s_RCB", "%sRCB", base);
    printf("s_RCB %-30s ", name);
    printf("%4d/%3d ", M.CoCo.nCC, M.CoCo.nON);
    DispRevise("s_RCB (RccIO)");
}

void l_RCBsep(cocoDet* C, rccBbox* B, const char* base, int k) {
    char name[kNameCap];
    // k follows an underscore: base "a" with k 2 gives "aRCBsep_2".
    u_RccName(name, "l_RCBsep", "%sRCBsep_%d", base, k);
    if (bDISPload > 0) printf("l_RCBsep %-30s ", name);
    l_RccBboxFile(name, B);
    if (bDISPload > 0) {
        printf("%4d/%3d ", C->nCC, C->nON);
        DispDone();
    }
}

void s_RCBsep(cocoDet C, rccBbox B, const char* base, int k) {
    u_Assert(C.nCC == B.nReg, "C.nCC==B.nReg");
    char name[kNameCap];
    u_RccName(name, "s_RCBsep", "%sRCBsep_%d", base, k);
    printf("s_RCBsep %-30s ", name);
    printf("%4d/%3d ", C.nCC, C.nON);
    DispRevise("s_RCBsep (RccIO)");
}

// ---------------------------------------------------------------- text box lists

void w_RccBboxList(FILE* f, rccBbox B) {
    v_RccListCount(B, B.nReg, "w_RccBboxList");
    if (bDISPsave != 0) printf("%4d ", B.nReg);
    for (int i = 0; i < B.nReg; ++i) {
        fprintf(f, "%d %d %d %d ", B.Top[i], B.Bot[i], B.Lef[i], B.Rit[i]);
        // Bord is printed as an int, so code 200 appears as the number 200. Each line ends with a
        // space before the newline, which the reader's formats absorb.
        fprintf(f, "%d %d ", B.Area[i], B.Bord[i]);
        fprintf(f, "\n");
    }
}

void r_RccBboxList(FILE* f, rccBbox* B) {
    v_RccListCount(*B, B->nReg, "r_RccBboxList");
    if (bDISPsave != 0) printf("%d ", B->nReg);
    for (int i = 0; i < B->nReg; ++i) {
        int v[6];
        // The second fscanf runs only when all four coordinates matched. The trailing space in
        // each format skips the newline before the next box.
        const int k = fscanf(f, "%d %d %d %d ", &v[0], &v[1], &v[2], &v[3]);
        const int j = k == 4 ? fscanf(f, "%d %d ", &v[4], &v[5]) : 0;
        u_Check(k == 4 && j == 2, "r_RccBboxList: box %d of %d: short or malformed line\n", i,
                B->nReg);
        // Border codes are kept in a byte, so values outside 0..255 are refused rather than
        // wrapped.
        u_Check(v[5] >= 0 && v[5] <= 255, "r_RccBboxList: box %d: border code %d outside 0..255\n",
                i, v[5]);
        B->Top[i] = v[0];
        B->Bot[i] = v[1];
        B->Lef[i] = v[2];
        B->Rit[i] = v[3];
        B->Area[i] = v[4];
        B->Bord[i] = (uint8_t)v[5];
    }
}

void s_RccBboxList(rccBbox* L, int nLev, const char* name) {
    char fn[kNameCap];
    // The name is copied only to apply the 254-character limit.
    u_RccName(fn, "s_RccBboxList", "%s", name);
    printf("s_RccBboxList %-30s ", fn);
    u_Check(nLev >= 0, "s_RccBboxList: negative list count %d\n", nLev);
    // All list counts are checked before the file is opened, so a bad count leaves no partly
    // written file.
    for (int l = 0; l < nLev; ++l) v_RccListCount(L[l], L[l].nReg, "s_RccBboxList");
    FILE* f = fopen_rcc(fn, "w");
    // Head line: the number of lists, then each list's box count. l_RccBboxList reads all of these
    // before any box line.
    fprintf(f, "%d ", nLev);
    for (int l = 0; l < nLev; ++l) fprintf(f, "%d ", L[l].nReg);
    fprintf(f, "\n");
    for (int l = 0; l < nLev; ++l) w_RccBboxList(f, L[l]);
    u_Check(!ferror(f), "s_RccBboxList: writing %s failed\n", fn);
    fclose_chk(f, "s_RccBboxList");
    DispDone();
}

void l_RccBboxList(rccBbox* L, int nLev, const char* name) {
    char fn[kNameCap];
    u_RccName(fn, "l_RccBboxList", "%s", name);
    printf("l_RccBboxList %-30s ", fn);
    FILE* f = fopen_rcc(fn, "r");
    int nLevL = -1;
    u_Check(fscanf(f, "%d ", &nLevL) == 1, "l_RccBboxList: %s: no list count\n", fn);
    u_Check(nLevL == nLev, "l_RccBboxList: nLevL==nLev failed (%d lists stored, %d expected)\n",
            nLevL, nLev);
    // All counts are checked before any list takes one.
    std::vector<int> n((size_t)(nLev > 0 ? nLev : 0));
    for (int l = 0; l < nLev; ++l) {
        u_Check(fscanf(f, "%d ", &n[l]) == 1, "l_RccBboxList: %s: box count %d missing\n", fn, l);
        v_RccListCount(L[l], n[l], "l_RccBboxList");
    }
    for (int l = 0; l < nLev; ++l) L[l].nReg = n[l];
    // Each reader consumes exactly nReg lines, so the boxes of list l start right after those of
    // list l-1.
    for (int l = 0; l < nLev; ++l) r_RccBboxList(f, &L[l]);
    fclose(f);
    DispDone();
}
