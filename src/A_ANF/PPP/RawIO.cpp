#include "A_ANF/PPP/RawIO.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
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
// lockFd keeps the writer's lock on the file until it is renamed or removed.
struct pendingTmp {
    std::string path;
    int lockFd;
};

static std::vector<pendingTmp>& PendingTmps() {
    // Never destroyed: the exit handler below reads it after static destructors.
    static std::vector<pendingTmp>* v = new std::vector<pendingTmp>;
    return *v;
}

static void RemovePendingTmps() {
    for (const pendingTmp& t : PendingTmps()) {
        unlink(t.path.c_str());
        close(t.lockFd);
    }
    PendingTmps().clear();
}

static void AddPendingTmp(const char* tmpPath, int lockFd) {
    static bool registered = false;
    if (!registered) {
        atexit(RemovePendingTmps);
        registered = true;
    }
    PendingTmps().push_back({tmpPath, lockFd});
}

static void DropPendingTmp(const char* tmpPath) {
    std::vector<pendingTmp>& v = PendingTmps();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].path == tmpPath) {
            close(v[i].lockFd);
            v.erase(v.begin() + (long)i);
            return;
        }
}

static bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Inputs opened for reading, by descriptor, with the name a stop gives them.
// The file's identity is kept beside the descriptor, so that a descriptor
// number reused by a later opening is never taken for an earlier file.
struct openInput {
    int fd;
    dev_t dev;
    ino_t ino;
    std::string name;
};

static std::vector<openInput>& OpenInputs() {
    static std::vector<openInput>* v = new std::vector<openInput>;
    return *v;
}

static std::map<std::string, std::string>& InputLabels() {
    static std::map<std::string, std::string>* m = new std::map<std::string, std::string>;
    return *m;
}

static bool StillOpen(const openInput& o) {
    struct stat st;
    return fstat(o.fd, &st) == 0 && st.st_dev == o.dev && st.st_ino == o.ino;
}

static void NoteInput(int fd, const struct stat& st, const char* path) {
    std::vector<openInput>& v = OpenInputs();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [fd](const openInput& o) { return o.fd == fd || !StillOpen(o); }),
            v.end());
    v.push_back({fd, st.st_dev, st.st_ino, u_InputName(path)});
}

void u_LabelInput(const char* path, const std::string& label) {
    if (label.empty())
        InputLabels().erase(path);
    else
        InputLabels()[path] = label;
}

const char* u_InputName(const char* path) {
    auto label = InputLabels().find(path);
    return label != InputLabels().end() ? label->second.c_str() : path;
}

// Begins a stop's message with the name of the file f reads ("<name>: ");
// with no f, with that of the input opened last and still open. False when
// there is none.
static bool SayInput(FILE* f) {
    const std::vector<openInput>& v = OpenInputs();
    const int fd = f ? fileno(f) : -1;
    for (auto o = v.rbegin(); o != v.rend(); ++o)
        if ((!f || o->fd == fd) && StillOpen(*o)) {
            printf("%s: ", o->name.c_str());
            return true;
        }
    return false;
}

[[noreturn]] static void Stop() {
    fflush(stdout);
    exit(1);
}

// The stops of u_Stop, u_Check and u_StopCode. A stop while a file is being
// read names it as the checked reader does: an input is being read from its
// opening for reading (fopen_regular, fopen_in, fopen_chk) until it is closed
// (see StillOpen), and every reader keeps its file open until its checks are
// done. The whole message follows the name once, and ends with a line end.
// Other stops print their message as it is (some end without a line end).
[[noreturn]] static void StopWith(int code, const char* fmt, va_list ap) {
    va_list again;
    va_copy(again, ap);
    const int len = vsnprintf(nullptr, 0, fmt, ap);
    std::string msg(len > 0 ? (size_t)len : 0, '\0');
    if (len > 0) vsnprintf(&msg[0], msg.size() + 1, fmt, again);
    va_end(again);
    const bool named = SayInput(nullptr);
    fputs(msg.c_str(), stdout);
    if (named && (msg.empty() || msg.back() != '\n')) putchar('\n');
    fflush(stdout);
    exit(code);
}

void u_Stop(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    StopWith(1, fmt, ap);
}

void u_StopCode(int code, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    StopWith(code, fmt, ap);
}

void u_Check(bool ok, const char* fmt, ...) {
    if (ok) return;
    va_list ap;
    va_start(ap, fmt);
    StopWith(1, fmt, ap);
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
        SayInput(f);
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
        SayInput(nullptr);
        printf("[%s] count %ld outside 0..%ld.\n", src, n, cap);
        Stop();
    }
}

int r_Count(FILE* f, const char* src, int cap) {
    int32_t n = r_I32(f, src);
    if (n < 0 || n > cap) {
        SayInput(f);
        printf("[%s] count %d outside 0..%d at byte %ld.\n", src, n, cap, OffsetBefore(f, 4));
        Stop();
    }
    return n;
}

int r_LevCount(FILE* f, const char* src, int cap) {
    int32_t n = r_I32(f, src);
    if (cap > 10) cap = 10;
    if (n < 1 || n > cap) {
        SayInput(f);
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
        SayInput(f);
        printf("[%s] count %ld outside 0..%ld.\n", src, n, cap);
        Stop();
    }
    long rest = u_RestBytes(f);
    if (rest >= 0 && (long double)n * bytesPerItem + fixed > (long double)rest) {
        SayInput(f);
        printf("[%s] count %ld needs more bytes than the file holds (%ld left).\n", src, n, rest);
        Stop();
    }
}

void r_Idf32(FILE* f, const char* src, int32_t idf) {
    int32_t v = r_I32(f, src);
    if (v != idf) {
        SayInput(f);
        printf("[%s] identification number %d at byte %ld, expected %d.\n", src, v,
               OffsetBefore(f, 4), idf);
        Stop();
    }
}

void r_Idf16(FILE* f, const char* src, int16_t idf) {
    int16_t v = r_I16(f, src);
    if (v != idf) {
        SayInput(f);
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
    NoteInput(fd, st, path);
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

void u_AddRunInput(std::vector<runInput>* in, const std::string& what, const char* path) {
    struct stat st;
    if (stat(path, &st) == 0) in->push_back({what, st.st_dev, st.st_ino});
}

// The input of in that the file st is, or nullptr.
static const runInput* InputOf(const std::vector<runInput>& in, const struct stat& st) {
    for (const runInput& I : in)
        if (I.dev == st.st_dev && I.ino == st.st_ino) return &I;
    return nullptr;
}

void v_NotRunInput(const char* outWhat, const char* out, const std::vector<runInput>& in) {
    struct stat so;
    if (stat(out, &so) != 0) return;
    if (const runInput* I = InputOf(in, so))
        u_Stop("%s %s is %s: refused, the run would overwrite its own input. Aborted\n", outWhat,
               out, I->what.c_str());
}

static std::vector<runInput>& KeptInputs() {
    static std::vector<runInput>* v = new std::vector<runInput>;
    return *v;
}

void u_KeepRunInputs(const std::vector<runInput>& in) {
    KeptInputs().insert(KeptInputs().end(), in.begin(), in.end());
}

static const runInput* KeptInput(const struct stat& st) { return InputOf(KeptInputs(), st); }

// The kept input that the name path leads to itself (not through a link:
// settling renames and removes names), or nullptr.
static const runInput* KeptInputAt(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? KeptInput(st) : nullptr;
}

// Creates the temporary file beside path (its name in tmpPath), locks it and
// registers it for removal should the run stop; nullptr when the name does
// not fit (*tooLong set) or the file cannot be made.
static FILE* OpenTmp(const char* path, char* tmpPath, size_t pathCap, bool* tooLong) {
    int len = snprintf(tmpPath, pathCap, "%s.tmpXXXXXX", path);
    *tooLong = len < 0 || (size_t)len >= pathCap;
    if (*tooLong) return nullptr;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        snprintf(tmpPath, pathCap, "%s.tmpXXXXXX", path);
        fd = mkostemp(tmpPath, O_CLOEXEC);
        if (fd < 0) return nullptr;
        // A run settling the folder may have taken the new file for one left
        // by a killed writer in the moment before it was locked: then the
        // lock is taken or the file has no name left, and another is made.
        struct stat st;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) break;
        close(fd);
        fd = -1;
        if (tries == 100) {
            errno = EAGAIN;
            return nullptr;
        }
    }
    // The lock lives as long as a descriptor of the file is open: a second
    // one keeps it after the stream is closed, until the rename.
    int lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd < 0) {
        int err = errno;
        unlink(tmpPath);
        close(fd);
        errno = err;
        return nullptr;
    }
    AddPendingTmp(tmpPath, lockFd);
    mode_t mask = umask(0);  // the target gets the usual permissions, not mkstemp's 0600
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}

// The target whose temporary file the name is ("" when it is none).
static std::string TmpTargetOf(const std::string& name) {
    if (name.size() <= 10) return std::string();
    std::string target = name.substr(0, name.size() - 10);
    return u_IsTmpNameOf(name.c_str(), target.c_str()) ? target : std::string();
}

bool u_IsTmpNameOf(const char* name, const char* base) {
    const size_t nb = strlen(base);
    if (strlen(name) != nb + 10 || strncmp(name, base, nb) != 0 || strncmp(name + nb, ".tmp", 4))
        return false;
    for (const char* c = name + nb + 4; *c; ++c)
        if (!isalnum((unsigned char)*c)) return false;
    return true;
}

// The name of the lock file in a set's folder.
static const char* const kLockName = ".kontur.lock";

static bool EndsWith(const std::string& s, const char* end) {
    const size_t n = strlen(end);
    return s.size() > n && s.compare(s.size() - n, n, end) == 0;
}

bool u_IsSetSideName(const char* name, const char** what) {
    const std::string n(name);
    *what = nullptr;
    if (n == kLockName)
        *what = "the lock of a folder's result sets";
    else if (EndsWith(n, ".prev"))
        *what = "a mark of a set being replaced (.prev)";
    else if (EndsWith(n, ".noprev"))
        *what = "a mark of a set being replaced (.noprev)";
    else if (!TmpTargetOf(n).empty())
        *what = "a temporary file of a set being replaced (.tmpXXXXXX)";
    return *what != nullptr;
}

bool u_RemoveDeadTmp(const char* tmpPath) {
    int fd = open(tmpPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Held by nobody: its writer is gone. Under the lock no writer can take
    // it up, and the name still leads to the file that was locked. A file
    // the run reads is never taken for one, whatever its name.
    bool removed = false;
    struct stat sf, sp;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &sf) == 0 && lstat(tmpPath, &sp) == 0 &&
        SameFile(sf, sp) && !KeptInput(sf))
        removed = unlink(tmpPath) == 0;
    close(fd);
    return removed;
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
    if (!f) {
        const char* why = tooLong ? "path too long" : strerror(errno);
        // The caller's message, its line end moved after the reason.
        std::string said(strlen(msg) + strlen(path) + 1, '\0');
        said.resize((size_t)std::max(0, snprintf(&said[0], said.size(), msg, path)));
        while (!said.empty() && said.back() == '\n') said.pop_back();
        printf("%s: %s\n", said.c_str(), why);
        Stop();
    }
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

std::vector<std::string> u_TmpNames(const std::string& dir,
                                    const std::function<bool(const std::string&)>& isTarget) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    for (dirent* e = readdir(d); e; e = readdir(d)) {
        const std::string target = TmpTargetOf(e->d_name);
        if (!target.empty() && isTarget(target)) names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> u_RemoveDeadTmps(const std::string& dir,
                                          const std::function<bool(const std::string&)>& isTarget) {
    std::vector<std::string> removed;
    for (const std::string& t : u_TmpNames(dir, isTarget))
        if (u_RemoveDeadTmp((dir + t).c_str())) removed.push_back(t);
    return removed;
}

// The folder part of a path, with its '/' ("" for a bare name).
static std::string FolderPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

// The targets whose marks a killed run left: every mark in the folder of the
// set's lock (dir), and those of the set's own targets wherever they lie.
// Only regular files are marks: a link made by link() or an empty file.
static std::vector<std::string> MarkedTargets(const std::string& dir, int n,
                                              const std::string* paths) {
    std::vector<std::string> t;
    auto isMark = [](const std::string& p) {
        struct stat st;
        return LstatOk(p, &st) && S_ISREG(st.st_mode);
    };
    if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
        for (dirent* e = readdir(d); e; e = readdir(d)) {
            const std::string name = e->d_name;
            for (const char* end : {".prev", ".noprev"})
                if (EndsWith(name, end) && isMark(dir + name))
                    t.push_back(dir + name.substr(0, name.size() - strlen(end)));
        }
        closedir(d);
    }
    for (int i = 0; i < n; ++i)
        if (isMark(PrevName(paths[i])) || isMark(NoPrevName(paths[i]))) t.push_back(paths[i]);
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    return t;
}

// Stops before settling would rename or remove a file the run reads.
static void KeepInputsOutOfSettling(const std::vector<std::string>& targets, const char* src) {
    for (const std::string& t : targets)
        for (const std::string& p : {t, PrevName(t), NoPrevName(t)})
            if (const runInput* I = KeptInputAt(p)) {
                printf("[%s] a run that was killed while replacing %s left marks beside it, and "
                       "settling them would touch %s, which is %s: refused. Nothing of the set "
                       "was replaced.\n",
                       src, t.c_str(), p.c_str(), I->what.c_str());
                Stop();
            }
}

// Joins names for a message: "a, b, c".
static std::string NameList(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& p : v) s += (s.empty() ? "" : ", ") + p;
    return s;
}

// Settles what a killed run left in the set's folder and of this set. Marks
// with a target still the earlier file (or still missing) mean the run was
// killed before its last rename: the earlier set is put back. Marks whose
// targets are all new mean it was killed after its last rename: the new set
// is whole, the marks go. Temporary files that a killed writer left in the
// folder, and of this set's targets, are removed either way.
static void SettleKilledSet(int n, const std::string* paths, const std::string& dir,
                            const char* src) {
    const std::vector<std::string> targets = MarkedTargets(dir, n, paths);
    KeepInputsOutOfSettling(targets, src);
    bool whole = true;
    for (const std::string& t : targets) {
        struct stat sp, st;
        bool hasT = LstatOk(t, &st);
        if (LstatOk(PrevName(t), &sp)) {
            if (!hasT || SameFile(sp, st)) whole = false;
        } else if (!hasT) {
            whole = false;
        }
    }
    if (!whole) {
        std::vector<std::string> back, removed;
        for (const std::string& t : targets) {
            struct stat st;
            const bool hadPrev = LstatOk(PrevName(t), &st), hasT = LstatOk(t, &st);
            if (!PutBack(t)) {
                printf("[%s] a run killed while replacing %s left its earlier file as %s, which "
                       "could not be put back: %s.\n",
                       src, t.c_str(), PrevName(t).c_str(), strerror(errno));
                Stop();
            }
            if (hadPrev)
                back.push_back(t);
            else if (hasT)
                removed.push_back(t);
        }
        printf("[%s] a run that was killed while replacing a set of files left it mixed: the "
               "earlier set is restored",
               src);
        if (!back.empty()) printf(", %s put back", NameList(back).c_str());
        if (!removed.empty())
            printf("%s %s removed (the earlier set had no such file)", back.empty() ? "," : ";",
                   NameList(removed).c_str());
        printf(".\n");
    } else {
        for (const std::string& t : targets) DropMarks(t);
    }
    // Every temporary file in the lock's folder that no writer holds was
    // left by a killed run, and so was one of this set's own targets
    // elsewhere; the run's own temporary files are held by it, so they stay.
    u_RemoveDeadTmps(dir, [](const std::string&) { return true; });
    for (int i = 0; i < n; ++i) {
        const std::string folder = FolderPart(paths[i]), base = paths[i].substr(folder.size());
        if (folder != dir)
            u_RemoveDeadTmps(folder, [&base](const std::string& t) { return t == base; });
    }
}

std::string u_SetLockPath(const std::string& last) { return FolderPart(last) + kLockName; }

// Takes the lock of a set's folder, waiting for a run that holds it (and
// saying so once); the lock ends with the returned descriptor (or the run).
// The name is opened without following a link and without blocking on a
// FIFO or device, and must hold a plain file.
static int LockSetFolder(const std::string& lock, const char* src) {
    int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    int err = errno;
    struct stat st;
    const char* kind = nullptr;
    if (fd >= 0 ? fstat(fd, &st) == 0 : lstat(lock.c_str(), &st) == 0)
        kind = S_ISLNK(st.st_mode) ? "a link" : FileKind(st.st_mode);
    if (fd >= 0 && !kind) {
        int got = flock(fd, LOCK_EX | LOCK_NB);
        if (got != 0 && errno == EWOULDBLOCK) {
            printf("[%s] waiting for %s, held by another run\n", src, lock.c_str());
            fflush(stdout);
            while ((got = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        }
        if (got == 0) return fd;
        err = errno;
    }
    if (kind)
        printf("[%s] %s is %s, not a plain file: the folder cannot be locked. Nothing of the "
               "set was replaced.\n",
               src, lock.c_str(), kind);
    else
        printf("[%s] could not lock %s: %s. Nothing of the set was replaced.\n", src,
               lock.c_str(), strerror(err));
    Stop();
}

void u_RenameTmpSet(int n, const std::string* tmpPaths, const std::string* paths,
                    const char* src) {
    if (n < 1) return;
    const std::string dir = FolderPart(paths[n - 1]);
    const int lockFd = LockSetFolder(u_SetLockPath(paths[n - 1]), src);
    SettleKilledSet(n, paths, dir, src);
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
        const std::string prev = PrevName(paths[i]), none = NoPrevName(paths[i]);
        bool kept = link(paths[i].c_str(), prev.c_str()) == 0;
        const bool bNone = !kept && errno == ENOENT;
        if (bNone) {
            int fd = open(none.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
            kept = fd >= 0 && close(fd) == 0;
        }
        if (!kept) {
            int err = errno;
            for (int j = 0; j <= i; ++j) DropMarks(paths[j]);
            if (bNone)
                printf("[%s] could not mark %s as new with %s: %s. Nothing of the set was "
                       "replaced.\n",
                       src, paths[i].c_str(), none.c_str(), strerror(err));
            else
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
    close(lockFd);
}

void v_SetSettlingKeepsInputs(int n, const std::string* paths, const char* src) {
    if (n < 1) return;
    KeepInputsOutOfSettling(MarkedTargets(FolderPart(paths[n - 1]), n, paths), src);
}

void u_CommitTmp(FILE* f, const char* tmpPath, const char* path, const char* src) {
    u_CloseTmp(f, tmpPath, path, src);
    if (rename(tmpPath, path) != 0) {
        printf("[%s] could not replace %s: %s.\n", src, path, strerror(errno));
        Stop();
    }
    DropPendingTmp(tmpPath);
}

void v_FolderTakesFiles(const char* what, const char* dir) {
    std::string d(dir);
    while (d.size() > 1 && d.back() == '/') d.pop_back();  // "file/" is a file, not a fault
    struct stat st;
    if (stat(d.c_str(), &st) != 0) u_Stop("%s %s: %s\n", what, dir, strerror(errno));
    if (!S_ISDIR(st.st_mode))
        u_Stop("%s %s is not a folder (%s)\n", what, dir,
               S_ISREG(st.st_mode) ? "a file" : FileKind(st.st_mode));
    if (access(d.c_str(), W_OK | X_OK) != 0)
        u_Stop("%s %s is not writable: %s\n", what, dir, strerror(errno));
    std::string probe = d + "/.kontur.probeXXXXXX";
    int fd = mkostemp(&probe[0], O_CLOEXEC);
    if (fd < 0) u_Stop("%s %s is not writable: %s\n", what, dir, strerror(errno));
    close(fd);
    unlink(probe.c_str());
}

size_t u_SizeMul(size_t n, size_t size, const char* src) {
    if (size != 0 && n > SIZE_MAX / size) {
        printf("[%s] size overflow: %zu x %zu bytes.\n", src, n, size);
        Stop();
    }
    return n * size;
}
