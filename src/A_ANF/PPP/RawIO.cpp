#include "A_ANF/PPP/RawIO.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "files store IEEE float32/float64");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "files are little-endian dumps");

static long Offset(FILE* f) { return f ? ftell(f) : -1L; }

// The offset `back` bytes before the stream's position, for messages after a
// read; -1 when the position is unknown. Asked only when a read goes wrong:
// every ftell is a system call.
static long OffsetBefore(FILE* f, size_t back) {
    long end = Offset(f);
    return end >= 0 ? end - (long)back : -1L;
}

// Temporary files written but not yet renamed over their targets. A run that
// stops leaves its targets as they were and takes its temporary files along.
static std::vector<std::string>& PendingTmps() {
    // Never destroyed: the exit handler below reads it after static destructors.
    static std::vector<std::string>* v = new std::vector<std::string>;
    return *v;
}

static void RemovePendingTmps() {
    for (const std::string& t : PendingTmps()) unlink(t.c_str());
    PendingTmps().clear();
}

static void AddPendingTmp(const char* tmpPath) {
    static bool registered = false;
    if (!registered) {
        atexit(RemovePendingTmps);
        registered = true;
    }
    PendingTmps().push_back(tmpPath);
}

static void DropPendingTmp(const char* tmpPath) {
    std::vector<std::string>& v = PendingTmps();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == tmpPath) {
            v.erase(v.begin() + (long)i);
            return;
        }
}

[[noreturn]] static void Stop() {
    fflush(stdout);
    exit(1);
}

void u_Stop(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    Stop();
}

void u_Check(bool ok, const char* fmt, ...) {
    if (ok) return;
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    Stop();
}

void u_Assert(bool ok, const char* text) {
    if (ok) return;
    printf("Assertion `%s' failed.\n", text);
    fflush(stdout);
    abort();
}

void r_Raw(FILE* f, const char* src, void* dst, size_t size, size_t n) {
    if (size == 0 || n == 0) return;
    const size_t bytes = u_SizeMul(size, n, src);
    errno = 0;
    // Read as bytes, so that a short read tells how far it came.
    size_t got = fread(dst, 1, bytes, f);
    if (got != bytes) {
        // The cause: a read error (a folder, for one) or the end of the file.
        const char* why = ferror(f) ? strerror(errno ? errno : EIO) : "the file ends there";
        printf("[%s] short read at byte %ld: %zu of %zu items of %zu bytes (%s).\n", src,
               OffsetBefore(f, got), got / size, n, size, why);
        Stop();
    }
}

template <typename T>
static T ReadOne(FILE* f, const char* src) {
    T v;
    r_Raw(f, src, &v, sizeof v, 1);
    return v;
}

int8_t r_I8(FILE* f, const char* src) { return ReadOne<int8_t>(f, src); }
uint8_t r_U8(FILE* f, const char* src) { return ReadOne<uint8_t>(f, src); }
int16_t r_I16(FILE* f, const char* src) { return ReadOne<int16_t>(f, src); }
uint16_t r_U16(FILE* f, const char* src) { return ReadOne<uint16_t>(f, src); }
int32_t r_I32(FILE* f, const char* src) { return ReadOne<int32_t>(f, src); }
int64_t r_I64(FILE* f, const char* src) { return ReadOne<int64_t>(f, src); }
float r_F32(FILE* f, const char* src) { return ReadOne<float>(f, src); }
double r_F64(FILE* f, const char* src) { return ReadOne<double>(f, src); }

void u_CheckCount(const char* src, long n, long cap) {
    if (n < 0 || n > cap) {
        printf("[%s] count %ld outside 0..%ld.\n", src, n, cap);
        Stop();
    }
}

int r_Count(FILE* f, const char* src, int cap) {
    int32_t n = r_I32(f, src);
    if (n < 0 || n > cap) {
        printf("[%s] count %d outside 0..%d at byte %ld.\n", src, n, cap, OffsetBefore(f, 4));
        Stop();
    }
    return n;
}

int r_LevCount(FILE* f, const char* src, int cap) {
    int32_t n = r_I32(f, src);
    if (cap > 10) cap = 10;
    if (n < 1 || n > cap) {
        printf("[%s] level count %d outside 1..%d at byte %ld.\n", src, n, cap,
               OffsetBefore(f, 4));
        Stop();
    }
    return n;
}

long u_RestBytes(FILE* f) {
    long at = ftell(f);
    if (at < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
    long end = ftell(f);
    if (fseek(f, at, SEEK_SET) != 0) return -1;
    return end - at;
}

void u_CheckAllocCount(FILE* f, const char* src, long n, long cap, long bytesPerItem, long fixed) {
    if (n < 0 || n > cap) {
        printf("[%s] count %ld outside 0..%ld.\n", src, n, cap);
        Stop();
    }
    long rest = u_RestBytes(f);
    if (rest >= 0 && (long double)n * bytesPerItem + fixed > (long double)rest) {
        printf("[%s] count %ld needs more bytes than the file holds (%ld left).\n", src, n, rest);
        Stop();
    }
}

void r_Idf32(FILE* f, const char* src, int32_t idf) {
    int32_t v = r_I32(f, src);
    if (v != idf) {
        printf("[%s] identification number %d at byte %ld, expected %d.\n", src, v,
               OffsetBefore(f, 4), idf);
        Stop();
    }
}

void r_Idf16(FILE* f, const char* src, int16_t idf) {
    int16_t v = r_I16(f, src);
    if (v != idf) {
        printf("[%s] identification number %d at byte %ld, expected %d.\n", src, v,
               OffsetBefore(f, 2), idf);
        Stop();
    }
}

void w_Raw(FILE* f, const char* src, const void* p, size_t size, size_t n) {
    if (size == 0 || n == 0) return;
    if (fwrite(p, size, n, f) != n) {
        printf("[%s] write failed at byte %ld: %s.\n", src, Offset(f), strerror(errno));
        Stop();
    }
}

void w_I8(FILE* f, const char* src, int8_t v) { w_Raw(f, src, &v, sizeof v, 1); }
void w_U8(FILE* f, const char* src, uint8_t v) { w_Raw(f, src, &v, sizeof v, 1); }
void w_I16(FILE* f, const char* src, int16_t v) { w_Raw(f, src, &v, sizeof v, 1); }
void w_U16(FILE* f, const char* src, uint16_t v) { w_Raw(f, src, &v, sizeof v, 1); }
void w_I32(FILE* f, const char* src, int32_t v) { w_Raw(f, src, &v, sizeof v, 1); }
void w_I64(FILE* f, const char* src, int64_t v) { w_Raw(f, src, &v, sizeof v, 1); }
void w_F32(FILE* f, const char* src, float v) { w_Raw(f, src, &v, sizeof v, 1); }
void w_F64(FILE* f, const char* src, double v) { w_Raw(f, src, &v, sizeof v, 1); }

static const char* FileKind(mode_t m) {
    if (S_ISREG(m)) return nullptr;
    if (S_ISFIFO(m)) return "a FIFO";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    if (S_ISDIR(m)) return "a folder";
    return "no plain file";
}

static bool ReadOnlyMode(const char* mode) { return mode[0] == 'r' && !strchr(mode, '+'); }

// The file is opened without blocking and its type taken from the open
// descriptor, so a FIFO never blocks the open and nothing can swap the file
// between the check and the read.
FILE* fopen_regular(const char* path, const char* mode, const char** kind) {
    *kind = nullptr;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        errno = err;
        return nullptr;
    }
    *kind = FileKind(st.st_mode);
    if (*kind || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        errno = *kind ? EINVAL : errno;
        return nullptr;
    }
    FILE* f = fdopen(fd, mode);
    if (!f) {
        int err = errno;
        close(fd);
        errno = err;
    }
    return f;
}

FILE* fopen_in(const char* path, const char* mode) {
    if (!ReadOnlyMode(mode)) return fopen(path, mode);
    const char* kind = nullptr;
    FILE* f = fopen_regular(path, mode, &kind);
    if (kind) {
        printf("%s is not a regular file (%s); refused.\n", path, kind);
        Stop();
    }
    return f;
}

FILE* fopen_chk(const char* path, const char* mode, const char* src) {
    FILE* f = fopen_in(path, mode);
    if (!f) {
        printf("[%s] could not open %s.\n", src, path);
        Stop();
    }
    return f;
}

void fclose_chk(FILE* f, const char* src) {
    int bad = ferror(f);
    if (fclose(f) != 0 || bad) {
        printf("[%s] could not complete the file: %s.\n", src, strerror(errno));
        Stop();
    }
}

// Creates the temporary file beside path (its name in tmpPath) and registers
// it for removal should the run stop; nullptr when the name does not fit
// (*tooLong set) or the file cannot be made.
static FILE* OpenTmp(const char* path, char* tmpPath, size_t pathCap, bool* tooLong) {
    int len = snprintf(tmpPath, pathCap, "%s.tmpXXXXXX", path);
    *tooLong = len < 0 || (size_t)len >= pathCap;
    if (*tooLong) return nullptr;
    int fd = mkstemp(tmpPath);
    if (fd < 0) return nullptr;
    AddPendingTmp(tmpPath);
    mode_t mask = umask(0);  // the target gets the usual permissions, not mkstemp's 0600
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}

FILE* fopen_tmpw(const char* path, char* tmpPath, size_t pathCap, const char* src) {
    bool tooLong;
    FILE* f = OpenTmp(path, tmpPath, pathCap, &tooLong);
    if (!f) {
        printf(tooLong ? "[%s] path too long: %s.\n" : "[%s] could not open %s.\n", src, path);
        Stop();
    }
    return f;
}

FILE* fopen_tmpw(const char* path, std::string* tmpPath, const char* src) {
    tmpPath->assign(strlen(path) + 16, '\0');
    FILE* f = fopen_tmpw(path, &(*tmpPath)[0], tmpPath->size(), src);
    tmpPath->resize(strlen(tmpPath->c_str()));
    return f;
}

FILE* fopen_tmpw_msg(const char* path, std::string* tmpPath, const char* msg) {
    tmpPath->assign(strlen(path) + 16, '\0');
    bool tooLong;
    FILE* f = OpenTmp(path, &(*tmpPath)[0], tmpPath->size(), &tooLong);
    if (!f) u_Stop(msg, path);
    tmpPath->resize(strlen(tmpPath->c_str()));
    return f;
}

void u_CloseTmp(FILE* f, const char* tmpPath, const char* path, const char* src) {
    (void)tmpPath;  // removed with the other pending files when the run stops here
    int bad = ferror(f);
    if (fclose(f) != 0 || bad) {
        printf("[%s] could not complete %s: %s.\n", src, path, strerror(errno));
        Stop();
    }
}

// ---- sets of files replaced together ----
// While a set is renamed, the earlier file of each target is kept under a
// second name, "<target>.prev" (a hard link, so the target never goes
// missing), and a target that had no earlier file is marked by an empty
// "<target>.noprev". A failed rename puts every earlier file back. These names
// outlive the renames only when the run is killed among them; the next run
// that replaces the same set finds them and settles the set first.

static std::string PrevName(const std::string& p) { return p + ".prev"; }
static std::string NoPrevName(const std::string& p) { return p + ".noprev"; }

static bool LstatOk(const std::string& p, struct stat* st) { return lstat(p.c_str(), st) == 0; }

static bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Temporary files "<path>.tmpXXXXXX" (as OpenTmp names them) beside path,
// other than those in own[0..n-1]: left by a run that was killed.
static std::vector<std::string> LeftTmps(const std::string& path, int n, const std::string* own) {
    std::vector<std::string> left;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string stem = base + ".tmp";
    DIR* d = opendir(dir.c_str());
    if (!d) return left;
    for (dirent* e = readdir(d); e; e = readdir(d)) {
        const char* name = e->d_name;
        if (strlen(name) != stem.size() + 6 || strncmp(name, stem.c_str(), stem.size()) != 0)
            continue;
        bool xs = true;
        for (const char* c = name + stem.size(); *c; ++c) xs = xs && isalnum((unsigned char)*c);
        if (!xs) continue;
        std::string full = path + (name + base.size());
        bool mine = false;
        for (int i = 0; i < n; ++i) mine = mine || own[i] == full;
        if (!mine) left.push_back(full);
    }
    closedir(d);
    return left;
}

// Puts the earlier file of target i back (or removes a target that had none)
// and drops its marks; false when the earlier file could not be put back
// (errno set), which then stays under its second name.
static bool PutBack(const std::string& path) {
    const std::string prev = PrevName(path), none = NoPrevName(path);
    struct stat sp, st;
    if (LstatOk(prev, &sp)) {
        // rename between two links of one file would do nothing: drop the second.
        if (LstatOk(path, &st) && SameFile(sp, st)) return unlink(prev.c_str()) == 0;
        return rename(prev.c_str(), path.c_str()) == 0;
    }
    if (LstatOk(none, &sp)) {
        unlink(path.c_str());
        unlink(none.c_str());
    }
    return true;
}

static void DropMarks(const std::string& path) {
    unlink(PrevName(path).c_str());
    unlink(NoPrevName(path).c_str());
}

// Settles what a killed run left of this set. Marks with a target still the
// earlier file (or still missing) mean the run was killed before its last
// rename: the earlier set is put back. Marks whose targets are all new mean
// it was killed after its last rename: the new set is whole, the marks go.
// Temporary files left by a killed run are removed either way.
static void SettleKilledSet(int n, const std::string* tmpPaths, const std::string* paths,
                            const char* src) {
    bool marked = false, whole = true;
    for (int i = 0; i < n; ++i) {
        struct stat sp, st;
        bool hasT = LstatOk(paths[i], &st);
        if (LstatOk(PrevName(paths[i]), &sp)) {
            marked = true;
            if (!hasT || SameFile(sp, st)) whole = false;
        } else if (LstatOk(NoPrevName(paths[i]), &sp)) {
            marked = true;
            if (!hasT) whole = false;
        }
    }
    if (marked && !whole) {
        for (int i = 0; i < n; ++i)
            if (!PutBack(paths[i])) {
                printf("[%s] a run killed while replacing %s left its earlier file as %s, which "
                       "could not be put back: %s.\n",
                       src, paths[i].c_str(), PrevName(paths[i]).c_str(), strerror(errno));
                Stop();
            }
        printf("[%s] a run killed while replacing %s and the files with it left the set mixed: "
               "the earlier files are put back.\n",
               src, paths[0].c_str());
    } else if (marked) {
        for (int i = 0; i < n; ++i) DropMarks(paths[i]);
    }
    for (int i = 0; i < n; ++i)
        for (const std::string& t : LeftTmps(paths[i], n, tmpPaths)) unlink(t.c_str());
}

void u_RenameTmpSet(int n, const std::string* tmpPaths, const std::string* paths,
                    const char* src) {
    SettleKilledSet(n, tmpPaths, paths, src);
    // A folder in a target's place would refuse the rename after others of
    // the set were replaced: every target is looked at before any rename.
    for (int i = 0; i < n; ++i) {
        struct stat st;
        if (lstat(paths[i].c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            printf("[%s] could not replace %s: it is a folder. Nothing of the set was "
                   "replaced.\n",
                   src, paths[i].c_str());
            Stop();
        }
    }
    // The earlier files are kept until the whole set is in place.
    for (int i = 0; i < n; ++i) {
        const std::string prev = PrevName(paths[i]);
        bool kept = link(paths[i].c_str(), prev.c_str()) == 0;
        if (!kept && errno == ENOENT) {
            int fd = open(NoPrevName(paths[i]).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          0600);
            kept = fd >= 0 && close(fd) == 0;
        }
        if (!kept) {
            int err = errno;
            for (int j = 0; j <= i; ++j) DropMarks(paths[j]);
            printf("[%s] could not keep the earlier %s as %s: %s. Nothing of the set was "
                   "replaced.\n",
                   src, paths[i].c_str(), prev.c_str(), strerror(err));
            Stop();
        }
    }
    for (int i = 0; i < n; ++i) {
        if (rename(tmpPaths[i].c_str(), paths[i].c_str()) == 0) {
            DropPendingTmp(tmpPaths[i].c_str());
            continue;
        }
        int err = errno;
        printf("[%s] could not replace %s: %s.", src, paths[i].c_str(), strerror(err));
        bool back = true;
        for (int j = 0; j < n; ++j) {
            if (PutBack(paths[j])) continue;
            printf(" The earlier %s could not be put back (%s); it is kept as %s.",
                   paths[j].c_str(), strerror(errno), PrevName(paths[j]).c_str());
            back = false;
        }
        printf(back ? " Nothing of the set was replaced: the earlier files are back.\n" : "\n");
        Stop();
    }
    for (int i = 0; i < n; ++i) DropMarks(paths[i]);
}

void u_CommitTmp(FILE* f, const char* tmpPath, const char* path, const char* src) {
    u_CloseTmp(f, tmpPath, path, src);
    if (rename(tmpPath, path) != 0) {
        printf("[%s] could not replace %s: %s.\n", src, path, strerror(errno));
        Stop();
    }
    DropPendingTmp(tmpPath);
}

size_t u_SizeMul(size_t n, size_t size, const char* src) {
    if (size != 0 && n > SIZE_MAX / size) {
        printf("[%s] size overflow: %zu x %zu bytes.\n", src, n, size);
        Stop();
    }
    return n * size;
}
