/*
 * Reads and writes the program's parameter pages, list files and raw or text arrays, and builds
 * the file paths they use. Most loaders open through fopen_in and stop the run through u_Stop when
 * a file is missing or a value will not scan; l_CharPage instead leaves an empty page. The path
 * builders all format into the one shared buffer sfpGLB and return it, so each call overwrites the
 * path the last one returned, and a caller must copy a path before building another.
 * l_ListFinasToGLB appends to the global name list, and DispFileNames prints from it.
 */
#include "A_ANF/PPP/TextFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

stuArgReconn ArgReconG;
// Shared result of every u_sfp* builder and of u_FileRangeIx: a pointer they return holds only the
// latest path.
char sfpGLB[255] = {};
// AFILENAMES and AFILELINES grow together: entry i of AFILELINES is the list-file line that name i
// was read from.
std::vector<std::string> AFILENAMES;
std::vector<int> AFILELINES;
std::vector<std::string> AIMGNAMES;
std::vector<std::string> APARAMFILELINES;
int nPrmChangesMtch = 0;

namespace {

// KONTUR_DRIVE, else HOME, else "."; an empty variable counts as unset. The result always ends in
// '/', e.g. HOME=/home/x gives "/home/x/". The string is static so the returned pointer stays
// valid.
const char* driveFromEnv() {
    static std::string root;
    const char* v = getenv("KONTUR_DRIVE");
    if (!v || !*v) v = getenv("HOME");
    root = (v && *v) ? v : ".";
    if (root.back() != '/') root += '/';
    return root.c_str();
}

}  // namespace

// Set once during static initialization; later changes to the environment do not reach it.
const char* DRIVE = driveFromEnv();

// ---------------------------------------------------------------- text pages

void m_ArrString(char** lines, int n, int size) {
    for (int i = 0; i < n; ++i) m_ArrChr(&lines[i], size);
}

void d_ArrString(char** lines, int n) {
    // Frees in reverse order; the lines must come from m_ArrString with the same n.
    for (int i = n - 1; i >= 0; --i) free(lines[i]);
}

void m_CharPage(charPage* P, int n) {
    // The page has 255 slots; a larger request would write past them.
    u_CheckCount("m_CharPage", n, kPageLines);
    // nAll records how many lines were allocated; l_CharPage stops the run rather than read past
    // them.
    m_ArrString(P->line, n, kLineLen);
    P->nAll = n;
}

// P is passed const, yet its line buffers are freed; all nAll allocated lines go, not just the
// nLines read.
void d_CharPage(const charPage& P) { d_ArrString(const_cast<char**>(P.line), P.nAll); }

namespace {

// A line piece from fgets loses its newline unless the newline is all it holds:
// an empty line is kept as "\n" (callers classify it as blank).
void cutNewline(char* s) {
    char* nl = strchr(s, '\n');
    if (nl && nl != s) *nl = '\0';
}

}  // namespace

// A missing file is no error here: a message is printed, nLines becomes 0 and the run goes on.
void l_CharPage(const char* path, charPage* P) {
    if (bDISP > 0) printf("l_CharPage %s...\n", path);
    FILE* f = fopen_in(path, "r");
    if (!f) {
        printf("%s nicht gefunden. Keine Param Modifikationen.\n", path);
        P->nLines = 0;
        return;
    }
    char buf[kLineLen];
    int n = 0;
    while (fgets(buf, kLineLen, f)) {
        if (n >= P->nAll)
            u_Stop("l_CharPage: %s: read lines (%d) reached allocation (%d).\n", path, n, P->nAll);
        cutNewline(buf);
        // Copies the terminator too; each page line holds kLineLen chars, as buf does.
        memcpy(P->line[n], buf, strlen(buf) + 1);
        ++n;
    }
    fclose(f);
    P->nLines = n;
    if (bDISP > 0) printf("nLines read %d\n", n);
}

// ---------------------------------------------------------------- line helpers

int isNumber(const char* s) {
    // An empty string is no number, and neither is a signed one: "-3" gives 0, "042" gives 1.
    if (!*s) return 0;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return 0;
    return 1;
}

int f_CharCount(const char* s, char c) {
    int k = 0;
    for (; *s; ++s) k += *s == c;
    return k;
}

int f_StringIxChar(const char* s, char c) {
    const char* p = strchr(s, c);
    // strchr finds the terminator when c is '\0'; the c test makes that case return -1.
    return (p && c) ? (int)(p - s) : -1;
}

int f_StringOnlySpaces(const char* s) {
    for (; *s; ++s)
        if (!isspace((unsigned char)*s)) return 0;
    return 1;
}

// Returns the count parsed (at most mx) or -1 when text that is no number follows. "1.5 2" with mx
// 4: strtof reads 1.5, then " 2", p reaches the end, 2 is returned. The text must end right after
// the last number.
int f_StringToFloats(const char* s, float* out, int mx) {
    if (mx <= 0) return 0;
    int i = 0;
    const char* p = s;
    for (;;) {
        char* e = nullptr;
        float x = strtof(p, &e);
        if (e == p) return -1;
        out[i++] = x;
        p = e;
        if (*p == '\0' || i >= mx) return i;
    }
}

int u_PrmLineIsComment(const char* line) {
    // '#' in the first or second column: " #x" is a comment, "  #x" is not. The '\0' test keeps an
    // empty line from being read past its end.
    return line[0] == '#' || (line[0] != '\0' && line[1] == '#');
}

int u_PrmLineHasComm(const char* line) { return f_StringIxChar(line, '#'); }

// Takes the first key found anywhere in the line (a substring, not a word), so key order matters:
// with {"sig", "sigma"}, "sigma 0.5" matches index 0. The value is the second word; bNum is 1 only
// when both the word and the float scan.
int f_PrmLineKey(const char* line, const char* const* keys, int n, float* v, int* bNum) {
    *bNum = 0;
    for (int i = 0; i < n; ++i) {
        if (!strstr(line, keys[i])) continue;
        // The first word can be no longer than the line itself.
        std::vector<char> word(strlen(line) + 1);
        *bNum = sscanf(line, "%s %f", word.data(), v) == 2;
        return i;
    }
    return -1;
}

int u_PrmScnfFlt(const char* line, const char* const* keys, int n, float* const* vals) {
    float v;
    int bNum;
    int k = f_PrmLineKey(line, keys, n, &v, &bNum);
    if (k < 0) return 0;
    // A key with no number still returns 1, and its value is left as it was.
    if (bNum) *vals[k] = v;
    return 1;
}

void DerrZeile(const char* line) { u_Stop("Kann diese Zeile nicht lesen: %s\n", line); }

void DerrDscTyp(const char* key) { u_Stop("not a descTyp for histogramming: %s\n", key); }

namespace {

// Reads one line of the check file (empty text at the end of the file).
std::string readLine(FILE* f) {
    // Returns a last line that has no line end too; a '\r' stays in the text.
    std::string s;
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') s += (char)c;
    return s;
}

}  // namespace

// Reads exactly three lines in this order: cntF1 with four integers, cntF2 with three, arcF1 with
// four. Any other key or count stops the run. The values are only printed.
void l_ParamsSeh(const char* name) {
    char path[kLineLen];
    int len = snprintf(path, sizeof path, "ParamSeh_%s.txt", name);
    u_Check(len >= 0 && len < (int)sizeof path, "l_ParamSeh: path of %d characters exceeds %d.\n",
            len, kLineLen - 1);
    printf("l_ParamSeh %s...\n", path);
    FILE* f = fopen_in(path, "r");
    if (!f) u_Stop("file not openabe\n");
    struct LineForm {
        const char* fmt;
        int nItems;
        const char* key;
        const char* out;
    };
    const LineForm forms[3] = {
        {"%s %d %d %d %d", 5, "cntF1", "%s: %d %d %d %d\n"},
        {"%s %d %d %d", 4, "cntF2", "%s: %d %d %d\n"},
        {"%s %d %d %d %d", 5, "arcF1", "%s: %d %d %d %d\n"},
    };
    for (const LineForm& L : forms) {
        std::string line = readLine(f);
        // As long as the line, so %s cannot write past it.
        std::vector<char> key(line.size() + 1);
        // Zeroed so that no unread value is handed to printf.
        int v[4] = {0, 0, 0, 0};
        int got = sscanf(line.c_str(), L.fmt, key.data(), &v[0], &v[1], &v[2], &v[3]);
        if (got != L.nItems) DerrZeile(line.c_str());
        if (strcmp(key.data(), L.key) != 0) DerrDscTyp(key.data());
        printf(L.out, key.data(), v[0], v[1], v[2], v[3]);
    }
    fclose(f);
    puts("loaded.");
}

// ---------------------------------------------------------------- raw and text arrays

namespace {

// Opens path or stops with the caller's message, a format holding the path.
FILE* openOr(const char* path, const char* mode, const char* fmt) {
    FILE* f = fopen_in(path, mode);
    if (!f) u_Stop(fmt, path);
    return f;
}

template <typename T>
void loadRaw(T* buf, int n, const char* path, const char* fmt) {
    u_CheckCount(path, n, INT_MAX);
    FILE* f = openOr(path, "rb", fmt);
    r_Raw(f, path, buf, sizeof(T), (size_t)n);
    fclose(f);
}

template <typename T>
void saveRaw(const T* data, int n, const char* path, const char* fmt) {
    u_CheckCount(path, n, INT_MAX);
    FILE* f = openOr(path, "wb", fmt);
    w_Raw(f, path, data, sizeof(T), (size_t)n);
    fclose_chk(f, path);
}

// Scans n values of one conversion; a value that does not scan stops the run.
template <typename T>
void scanText(T* v, int n, const char* path, const char* conv, const char* fmt) {
    u_CheckCount(path, n, INT_MAX);
    FILE* f = openOr(path, "r", fmt);
    for (int i = 0; i < n; ++i)
        u_Check(fscanf(f, conv, &v[i]) == 1, "[%s] could not read value %d of %d.\n", path, i, n);
    fclose(f);
}

}  // namespace

void l_ArrUch(unsigned char* buf, int n, const char* path) {
    loadRaw(buf, n, path, "  l_ArrUch: file %s not found\n");
}

void l_ArrInt(int* buf, int n, const char* path) {
    loadRaw(buf, n, path, "  l_ArrInt: file %s not found\n");
}

void l_ArrFlt(float* buf, int n, const char* path) {
    loadRaw(buf, n, path, "  l_ArrFlt: file %s not found\n");
}

void s_ArrUch(const unsigned char* data, int n, const char* path) {
    saveRaw(data, n, path, "  s_ArrUch: could not open file %s\n");
}

void s_ArrInt(const int* data, int n, const char* path) {
    saveRaw(data, n, path, "  s_ArrInt: could not open file %s\n");
}

void s_ArrFlt(const float* data, int n, const char* path) {
    saveRaw(data, n, path, "  s_ArrFloat: could not open file %s\n");
    printf("Saved as %s\n", path);
}

// Opens with plain fopen, not fopen_in, and writes n raw bytes.
void st_ArrChr(const char* data, int n, const char* path) {
    u_CheckCount(path, n, INT_MAX);
    if (bDISPsave > 0) printf("%s\n", path);
    FILE* f = fopen(path, "w");
    if (!f) u_Stop("file not openable\n");
    w_Raw(f, path, data, 1, (size_t)n);
    fclose_chk(f, path);
    if (bDISPsave > 0) puts(".");
}

void lt_ArrChr(char* buf, int n, const char* path) {
    u_CheckCount(path, n, INT_MAX);
    if (bDISPload > 0) printf("%s\n", path);
    FILE* f = fopen_in(path, "r");
    if (!f) u_Stop("file not openable\n");
    r_Raw(f, path, buf, 1, (size_t)n);
    fclose(f);
    if (bDISPload > 0) puts(".");
}

void st_ArrInt(const int* v, int n, const char* path) {
    FILE* f = openOr(path, "w", "  st_ArrInt: could not open file %s\n");
    for (int i = 0; i < n; ++i) u_Check(fprintf(f, "%d ", v[i]) >= 0, "[%s] write failed.\n", path);
    fclose_chk(f, path);
}

void lt_ArrInt(int* v, int n, const char* path) {
    scanText(v, n, path, "%d", "  lt_ArrInt: could not open file %s\n");
}

// The last pass of the loop meets the end of the file, and its EOF result is counted; hence
// attempts - 1. For "1 2\n": the passes read 1, then 2, then hit EOF; attempts is 3 and 2 is
// returned.
int lt_ArrIntEof(int* v, int cap, const char* path) {
    FILE* f = openOr(path, "r", "  lt_ArrInt: could not open file %s\n");
    int attempts = 0;
    while (!feof(f)) {
        int x;
        int r = fscanf(f, "%d", &x);
        // A word that is no number would be met again on every attempt.
        if (r == 0) u_Stop("[%s] not a number after %d values.\n", path, attempts);
        if (r == 1) {
            // Checked only before a value is stored, so cap values fit.
            if (attempts >= cap) DispAllocEx("lt_ArrIntEof", attempts + 1, cap);
            v[attempts] = x;
        }
        ++attempts;
    }
    fclose(f);
    return attempts - 1;
}

void st_ArrFlt(const float* v, int n, const char* path) {
    FILE* f = openOr(path, "w", "  st_ArrFlt: could not open file %s\n");
    for (int i = 0; i < n; ++i) u_Check(fprintf(f, "%f ", v[i]) >= 0, "[%s] write failed.\n", path);
    fclose_chk(f, path);
}

void lt_ArrFlt(float* v, int n, const char* path) {
    scanText(v, n, path, "%f", "  lt_ArrFlt: could not open file %s\n");
}

// Opens for writing, emptying any existing file; the caller closes it.
FILE* f_FileOpenText(const char* path) {
    return openOr(path, "w", "f_FileOpenText: could not open file %s\n");
}

// ---------------------------------------------------------------- path builders

namespace {

// Formats into dst (255 chars). A result that does not fit stops the run: a
// file must never be written or read under another name than asked. The text
// is formatted aside first, so arguments may point into dst (sfpGLB).
void fmtPath(char* dst, const char* src, const char* fmt, ...) {
    va_list ap, aq;
    va_start(ap, fmt);
    va_copy(aq, ap);
    // The first call only measures; ap is used up by it, so aq, copied beforehand, feeds the
    // second.
    int len = vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    u_Check(len >= 0 && len < kLineLen, "[%s] path of %d characters exceeds %d.\n", src, len,
            kLineLen - 1);
    std::vector<char> tmp((size_t)len + 1);
    vsnprintf(tmp.data(), tmp.size(), fmt, aq);
    va_end(aq);
    // Copies the terminator along with the text.
    memcpy(dst, tmp.data(), tmp.size());
}

}  // namespace

// u_sfpn("Out/", "a.txt") gives "Out/a.txt"; no '/' is added between the parts.
char* u_sfpn(const char* a, const char* b) {
    fmtPath(sfpGLB, "u_sfpn", "%s%s", a, b);
    return sfpGLB;
}

char* u_sfpnx(const char* a, const char* b, const char* c) {
    fmtPath(sfpGLB, "u_sfpnx", "%s%s%s", a, b, c);
    return sfpGLB;
}

// u_sfpnix("Out/", "img", 3) gives "Out/img_3"; u_sfpnLev with level 2 would give
// "Out/img_Lv2.png".
char* u_sfpnix(const char* a, const char* b, int i) {
    fmtPath(sfpGLB, "u_sfpnix", "%s%s_%d", a, b, i);
    return sfpGLB;
}

char* u_sfpnLev(const char* a, const char* b, int lev) {
    fmtPath(sfpGLB, "u_sfpnLev", "%s%s_Lv%d.png", a, b, lev);
    return sfpGLB;
}

char* u_sfpnPNG(const char* a, const char* b) {
    fmtPath(sfpGLB, "u_sfpnPNG", "%s%s.png", a, b);
    return sfpGLB;
}

char* u_sfpnixPNG(const char* a, const char* b, int i) {
    fmtPath(sfpGLB, "u_sfpnixPNG", "%s%s_%d.png", a, b, i);
    return sfpGLB;
}

char* u_sfpNameCatFold(const char* a, const char* b, int k, int f) {
    fmtPath(sfpGLB, "u_sfpNameCatFold", "%s%s_k%d_F%d", a, b, k, f);
    return sfpGLB;
}

// Drops everything from the last point on and adds '/': ("Out", "img.png") gives "Out/img.bbx",
// and "x.tar.gz" becomes "x.tar.bbx".
char* u_sfpnExt(const char* folder, const char* fina) {
    std::string stem(fina);
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    fmtPath(sfpGLB, "u_sfpnExt", "%s/%s.bbx", folder, stem.c_str());
    return sfpGLB;
}

// Writes into the caller's dst, which must hold kLineLen chars.
void u_CatSpni(char* dst, const char* a, const char* b, const char* c) {
    fmtPath(dst, "u_CatSpni", "%s%s%s", a, b, c);
}

// ---------------------------------------------------------------- existence and folders

int v_FileExists(const char* path) { return access(path, F_OK) == 0; }

void u_CheckExistFile(const char* path) {
    if (!v_FileExists(path)) u_Stop("file %s does not exist - quitting", path);
}

// Returns 1 when opendir works or fails for any reason other than ENOENT (EACCES, ENOTDIR, ...).
// Only a missing path returns 0, or stops the run when bStop is set.
int v_DirExists(const char* path, int bStop) {
    DIR* d = opendir(path);
    if (d) {
        closedir(d);
        return 1;
    }
    if (errno != ENOENT) return 1;
    if (!bStop) return 0;
    u_Stop("dir %s does not exist - aborting", path);
}

void u_CheckExistDir(const char* path) { v_DirExists(path, 1); }

// Mode 0700, further narrowed by the umask.
int mkdirc(const char* path) { return mkdir(path, 0700); }

// Any entry already at path, even a plain file, returns 0; otherwise mkdir's result is returned,
// -1 when it fails.
int mkdiri(const char* path) {
    struct stat st;
    if (stat(path, &st) == 0) {
        printf("Directory %s already exists.\n", path);
        return 0;
    }
    int r = mkdirc(path);
    if (r == 0)
        printf("Directory %s created.\n", path);
    else
        printf("Directory %s could not be created: %s.\n", path, strerror(errno));
    return r;
}

void u_DirFileCount(const char*) { u_Stop("u_DirFileCount: not updated. exitted"); }

// Counts consecutive files base+name_0, _1, ... up to the first gap: _0, _1 and _3 give 2.
// Overwrites sfpGLB.
int u_FileRangeIx(const char* base, const char* name) {
    int n = 0;
    while (v_FileExists(u_sfpnix(base, name, n))) ++n;
    if (bDISP > 1) printf("found %d files\n", n);
    return n;
}

// ---------------------------------------------------------------- names of files

const char* u_FileNameExt(const char* path) {
    // Text after the last point, without the point; "" when there is no point or the path starts
    // with it (".bashrc").
    const char* dot = strrchr(path, '.');
    if (!dot || dot == path) return "";
    return dot + 1;
}

// A path needs a '/': without one, all parts are cleared and bFnd stays 0.
void u_FileParts(const std::string& pth, stuFileParts* P) {
    P->bFnd = 0;
    size_t slash = pth.rfind('/');
    if (slash == std::string::npos) {
        P->path.clear();
        P->name.clear();
        P->ext.clear();
        return;
    }
    // "a/b.txt" gives path "a/", name "b", ext ".txt"; the extension keeps its point.
    P->path = pth.substr(0, slash + 1);
    size_t dot = pth.rfind('.');
    if (dot != std::string::npos) {
        if (dot > slash) {
            P->name = pth.substr(slash + 1, dot - slash - 1);
            P->ext = pth.substr(dot);
        } else {
            // The only points lie in the folder part ("./x", "a.d/x"): the
            // file name has no extension.
            P->name = pth.substr(slash + 1);
            P->ext.clear();
        }
    }
    P->bFnd = 1;
}

void DispFileParts(const stuFileParts& P, const char* lab) {
    if (P.bFnd)
        printf("%s: path = %s  ||  name = %s  ||  ext = %s\n", lab, P.path.c_str(),
               P.name.c_str(), P.ext.c_str());
    else
        printf("%s: no file parts detected", lab);
}

void v_FileExtn(const char* path, const char* ext) {
    stuFileParts P;
    u_FileParts(path, &P);
    // ext must include its point (".png"). A path without '/' has an empty extension, so it
    // matches only "".
    if (P.ext != ext) u_Stop("File extension of %s (%s) is not %s\n", path, P.ext.c_str(), ext);
}

int v_FileExtnIs(const char* path, const char* ext) {
    stuFileParts P;
    u_FileParts(path, &P);
    return P.ext == ext;
}

// ---------------------------------------------------------------- list file

int l_ListFinasToGLB(const char* path, int bCheck) {
    if (bDISPload > 0) printf("l_ListFinasToGLB ");
    FILE* f = fopen_in(path, "r");
    if (!f) u_Stop("l_ListFinasToGLB: could not open file %s\n", path);
    char buf[kLineLen];
    int n = 0, nLine = 0;
    // Cleared so the strerror after the loop reports a read error, not an older errno.
    errno = 0;
    while (fgets(buf, kLineLen, f)) {
        ++nLine;
        size_t len = strlen(buf);
        // A name that fills the buffer without its line end would come apart
        // into two names; refuse it instead.
        if (len == (size_t)kLineLen - 1 && buf[len - 1] != '\n' && !feof(f)) {
            int c = fgetc(f);
            if (c != EOF && c != '\n')
                u_Stop("l_ListFinasToGLB: line %d of %s is longer than %d characters.\n", nLine,
                       path, kLineLen - 1);
        }
        // Lists as people write them: the line end, a carriage return before
        // it (a list saved with CRLF ends) and blank lines are no part of a name.
        while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\r')) buf[--len] = '\0';
        if (f_StringOnlySpaces(buf)) continue;
        AFILENAMES.push_back(buf);
        AFILELINES.push_back(nLine);
        // Checked after the line end and a '\r' are cut, so the name is looked up exactly as
        // stored.
        if (bCheck && !v_FileExists(buf))
            u_Stop("file %s does not exist - quitting (line %d of %s)\n", buf, nLine, path);
        ++n;
        if (bDISPload > 1) printf("%d %s\n", n, buf);
    }
    if (ferror(f)) u_Stop("l_ListFinasToGLB: could not read %s: %s\n", path, strerror(errno));
    fclose(f);
    if (bDISPload > 0) printf("read %d names.\n", n);
    return n;
}

// Counts '\n' bytes, so a last line without a line end is not counted: "a\nb" gives 1. Returns -1
// on a read error.
int f_FileTxtLineCount(const char* path) {
    FILE* f = fopen_in(path, "rb");
    if (!f) u_Stop(" f_FileTxtLineCount: could not open file %s\n", path);
    std::vector<char> buf(BUF_SIZE);
    int n = 0;
    for (;;) {
        size_t got = fread(buf.data(), 1, buf.size(), f);
        if (ferror(f)) {
            fclose(f);
            return -1;
        }
        for (size_t i = 0; i < got; ++i) n += buf[i] == '\n';
        // A short read means the end of the file has been reached.
        if (got < buf.size()) break;
    }
    fclose(f);
    return n;
}

void DispFileNames(int n) {
    // Prints at most the names the list holds; a negative n prints nothing.
    int m = n < (int)AFILENAMES.size() ? n : (int)AFILENAMES.size();
    for (int i = 0; i < m; ++i) puts(AFILENAMES[i].c_str());
}
