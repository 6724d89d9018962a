#include "A_ANF/PPP/RawIO.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/FileId.h"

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
    bool recorded;  // a journal records it: the journal's settling decides its fate
};

static std::vector<pendingTmp>& PendingTmps() {
    // Never destroyed: the exit handler below reads it after static destructors.
    static std::vector<pendingTmp>* v = new std::vector<pendingTmp>;
    return *v;
}

static void RemovePendingTmps() {
    for (const pendingTmp& t : PendingTmps()) {
        if (!t.recorded) unlink(t.path.c_str());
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
    PendingTmps().push_back({tmpPath, lockFd, false});
}

void u_RecordedTmp(const char* tmpPath) {
    for (pendingTmp& t : PendingTmps())
        if (t.path == tmpPath) t.recorded = true;
}

void u_DropPendingTmp(const char* tmpPath) {
    std::vector<pendingTmp>& v = PendingTmps();
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].path == tmpPath) {
            close(v[i].lockFd);
            v.erase(v.begin() + (long)i);
            return;
        }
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

// Begins a stop's message on a line of its own, with the name of the file f
// reads ("<name>: "); with no f, with that of the input opened last and still
// open. False when there is none.
static bool SayInput(FILE* f) {
    u_BeginLine();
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
// done. The whole message follows the name once. Every stop begins a line of
// its own, whatever was printed before it, and ends with a line end.
[[noreturn]] static void StopWith(int code, const char* fmt, va_list ap) {
    va_list again;
    va_copy(again, ap);
    const int len = vsnprintf(nullptr, 0, fmt, ap);
    std::string msg(len > 0 ? (size_t)len : 0, '\0');
    if (len > 0) vsnprintf(&msg[0], msg.size() + 1, fmt, again);
    va_end(again);
    SayInput(nullptr);
    fputs(msg.c_str(), stdout);
    if (msg.empty() || msg.back() != '\n') putchar('\n');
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
    u_BeginLine();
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

int r_BinCount(FILE* f, const char* src, int nAll) {
    const int n = r_I32(f, src);
    if (n > nAll) u_StopCode(255, "alloc %d>%d, %s\n", n, nAll, src);
    if (n < 0) u_Stop("%s: negative count %d.\n", src, n);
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
        u_BeginLine();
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

const char* u_FileKind(mode_t m) {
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
    *kind = u_FileKind(st.st_mode);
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
        u_BeginLine();
        printf("%s is not a regular file (%s); refused.\n", u_InputName(path), kind);
        Stop();
    }
    return f;
}

FILE* fopen_chk(const char* path, const char* mode, const char* src) {
    FILE* f = fopen_in(path, mode);
    if (!f) {
        u_BeginLine();
        printf("[%s] could not open %s.\n", src, path);
        Stop();
    }
    return f;
}

void fclose_chk(FILE* f, const char* src) {
    int bad = ferror(f);
    if (fclose(f) != 0 || bad) {
        u_BeginLine();
        printf("[%s] could not complete the file: %s.\n", src, strerror(errno));
        Stop();
    }
}

// Errors by which the kernel or the file system makes no unnamed file
// (no O_TMPFILE) or cannot give one its name (no /proc to reach it by, no
// hard links): the temporary file is then made under its name at once.
static bool NoUnnamedFile(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS ||
           err == ENOENT || err == EPERM || err == EXDEV;
}

// An unnamed file of folder dir ("" for the working folder), opened with
// flags; it goes with its last descriptor. -1 (errno set) where the folder
// makes none.
static int OpenUnnamed(const std::string& dir, int flags) {
    return open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | flags | O_CLOEXEC, 0600);
}

// The name under /proc by which linkat gives the unnamed file open as fd a
// name of its own.
static void ProcName(int fd, char (&self)[32]) {
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
}

// Copies pattern to name with its six closing X drawn at random from the
// letters and digits mkostemp draws from; false when no random bytes are at
// hand.
static bool DrawTmpName(const std::string& pattern, char* name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char r[6];
    if (getrandom(r, sizeof r, GRND_NONBLOCK) != (ssize_t)sizeof r) return false;
    memcpy(name, pattern.c_str(), pattern.size() + 1);
    for (size_t i = 0; i < sizeof r; ++i)
        name[pattern.size() - sizeof r + i] = kChars[r[i] % (sizeof kChars - 1)];
    return true;
}

// Makes the temporary file as an unnamed file of the target's folder, locks
// it, and only then gives it its name (pattern with its X drawn, in
// tmpPath): no run sweeping the folder ever finds it under its name without
// its lock, and a run killed before the name is given leaves nothing. A
// name that is taken is drawn again. The descriptor; -1 (errno set) when the
// folder refuses the file; -2 when no unnamed file can be made, locked or
// named here.
static int MakeLockedUnnamed(const std::string& pattern, char* tmpPath) {
    const int fd = OpenUnnamed(u_FolderPart(pattern), O_RDWR);
    if (fd < 0) return NoUnnamedFile(errno) ? -2 : -1;
    int err = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        char self[32];
        ProcName(fd, self);
        for (int tries = 0; tries < 100 && DrawTmpName(pattern, tmpPath); ++tries) {
            if (linkat(AT_FDCWD, self, AT_FDCWD, tmpPath, AT_SYMLINK_FOLLOW) == 0) return fd;
            err = errno;
            if (err != EEXIST) break;
        }
    }
    close(fd);
    // A file that could not be locked, or for which no name could be drawn,
    // is made the named way, whose own failure then names the fault.
    if (err == 0 || NoUnnamedFile(err)) return -2;
    errno = err;
    return -1;
}

// Removes the file just made as fd under the name tmpPath, only while that
// name still holds it: a file another run put there since is never removed.
static void RemoveOwnNamed(int fd, const char* tmpPath) {
    struct stat made, now;
    if (fstat(fd, &made) == 0 && lstat(tmpPath, &now) == 0 && u_SameFile(made, now))
        unlink(tmpPath);
}

// Makes the temporary file under its name at once (mkostemp) and locks it:
// for a kernel or file system without unnamed files. A file that is not
// kept is removed at once, so that no try leaves one behind. A lock that
// fails (no lock service, an I/O error) is said at once; one another run
// holds is tried again with another file.
static int MakeNamedThenLocked(const std::string& pattern, char* tmpPath) {
    int err = EAGAIN;
    for (int tries = 0; tries <= 100; ++tries) {
        memcpy(tmpPath, pattern.c_str(), pattern.size() + 1);
        const int fd = mkostemp(tmpPath, O_CLOEXEC);
        if (fd < 0) return -1;
        // A run settling the folder may have taken the new file for one left
        // by a killed writer in the moment before it was locked: then the
        // lock is taken or the file has no name left, and another is made.
        struct stat st;
        bool again = false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            err = errno;
            again = err == EWOULDBLOCK;
        } else if (fstat(fd, &st) != 0) {
            err = errno;
        } else if (st.st_nlink == 0) {
            err = ENOENT;
            again = true;
        } else {
            return fd;
        }
        RemoveOwnNamed(fd, tmpPath);
        close(fd);
        if (!again) break;
    }
    errno = err;
    return -1;
}

// Creates the temporary file beside path (its name in tmpPath), locked from
// before it has its name, and registers it for removal should the run stop;
// nullptr when the name does not fit (*tooLong set) or the file cannot be
// made.
static FILE* OpenTmp(const char* path, char* tmpPath, size_t pathCap, bool* tooLong) {
    const std::string pattern = u_TmpTemplate(path);
    *tooLong = pattern.size() >= pathCap;
    if (*tooLong) return nullptr;
    int fd = MakeLockedUnnamed(pattern, tmpPath);
    if (fd == -2) fd = MakeNamedThenLocked(pattern, tmpPath);
    if (fd < 0) return nullptr;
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
    // The target gets the usual permissions, not the 0600 the file is made with.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}

// Temporary files carry the system's own mark in front, which no file a user
// names is expected to: ".kontur-<name>.tmpXXXXXX" (six letters or digits).
static const char kTmpMark[] = ".kontur-";
static const size_t kTmpMarkLen = sizeof kTmpMark - 1, kTmpTailLen = 10;  // ".tmpXXXXXX"

std::string u_TmpTemplate(const std::string& path) {
    return u_FolderPart(path) + kTmpMark + u_LastPart(path) + ".tmpXXXXXX";
}

std::string u_TmpTargetOf(const std::string& name) {
    if (name.size() <= kTmpMarkLen + kTmpTailLen || name.compare(0, kTmpMarkLen, kTmpMark) != 0 ||
        name.compare(name.size() - kTmpTailLen, 4, ".tmp") != 0)
        return std::string();
    for (size_t i = name.size() - 6; i < name.size(); ++i)
        if (!isalnum((unsigned char)name[i])) return std::string();
    return name.substr(kTmpMarkLen, name.size() - kTmpMarkLen - kTmpTailLen);
}

FILE* fopen_tmpw(const char* path, char* tmpPath, size_t pathCap, const char* src) {
    bool tooLong;
    FILE* f = OpenTmp(path, tmpPath, pathCap, &tooLong);
    if (!f) {
        u_BeginLine();
        printf(tooLong ? "[%s] path too long: %s.\n" : "[%s] could not open %s.\n", src, path);
        Stop();
    }
    return f;
}

FILE* fopen_tmpw(const char* path, std::string* tmpPath, const char* src) {
    tmpPath->assign(strlen(path) + kTmpMarkLen + kTmpTailLen + 1, '\0');
    FILE* f = fopen_tmpw(path, &(*tmpPath)[0], tmpPath->size(), src);
    tmpPath->resize(strlen(tmpPath->c_str()));
    return f;
}

FILE* fopen_tmpw_msg(const char* path, std::string* tmpPath, const char* msg) {
    tmpPath->assign(strlen(path) + kTmpMarkLen + kTmpTailLen + 1, '\0');
    bool tooLong;
    FILE* f = OpenTmp(path, &(*tmpPath)[0], tmpPath->size(), &tooLong);
    if (!f) {
        const char* why = tooLong ? "path too long" : strerror(errno);
        // The caller's message, its line end moved after the reason.
        std::string said(strlen(msg) + strlen(path) + 1, '\0');
        said.resize((size_t)std::max(0, snprintf(&said[0], said.size(), msg, path)));
        while (!said.empty() && said.back() == '\n') said.pop_back();
        u_BeginLine();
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
        u_BeginLine();
        printf("[%s] could not complete %s: %s.\n", src, path, strerror(errno));
        Stop();
    }
}

void u_CommitTmp(FILE* f, const char* tmpPath, const char* path, const char* src) {
    u_CloseTmp(f, tmpPath, path, src);
    if (rename(tmpPath, path) != 0) {
        u_BeginLine();
        printf("[%s] could not replace %s: %s.\n", src, path, strerror(errno));
        Stop();
    }
    u_DropPendingTmp(tmpPath);
}

// File systems of the kernel's own, which take no file that a user writes
// though their folders pass the permission check for root.
struct kernelFs {
    unsigned long magic;
    const char* name;
};
static const kernelFs kKernelFs[] = {
    {PROC_SUPER_MAGIC, "proc"},       {SYSFS_MAGIC, "sysfs"},
    {CGROUP_SUPER_MAGIC, "cgroup"},   {CGROUP2_SUPER_MAGIC, "cgroup2"},
    {DEVPTS_SUPER_MAGIC, "devpts"},   {DEBUGFS_MAGIC, "debugfs"},
    {TRACEFS_MAGIC, "tracefs"},       {SECURITYFS_MAGIC, "securityfs"},
    {BPF_FS_MAGIC, "bpf"},            {PSTOREFS_MAGIC, "pstore"},
};

void v_FolderTakesFiles(const char* prog, const char* role, const char* dir) {
    std::string d(dir);
    while (d.size() > 1 && d.back() == '/') d.pop_back();  // "file/" is a file, not a fault
    // A folder that could not be looked at (an I/O error, a stale handle) is
    // neither missing nor unwritable, and is not said to be.
    const auto unseen = [&](int err) {
        u_Stop("%s: could not look at %s %s: %s\n", prog, role, dir, strerror(err));
    };
    struct stat st;
    if (u_LookStat(d, &st, true) != 0) {
        const int err = errno;
        if (u_LookGotOf(err) == lookGot::unseen) unseen(err);
        u_Stop("%s: %s %s: %s\n", prog, role, dir, strerror(err));
    }
    if (!S_ISDIR(st.st_mode))
        u_Stop("%s: %s %s is not a folder (%s)\n", prog, role, dir,
               S_ISREG(st.st_mode) ? "a file" : u_FileKind(st.st_mode));
    // The effective user is asked, as the files the run makes are his.
    if (u_LookAccess(d, W_OK | X_OK) != 0) {
        const int err = errno;
        if (!u_AccessRefused(err)) unseen(err);
        u_Stop("%s: %s %s is not writable: %s\n", prog, role, dir, strerror(err));
    }
    // An unnamed file leaves nothing behind however the run ends. A file
    // system that makes none (proc, some network and FUSE file systems) is
    // not probed with a named one, which a run killed before removing it
    // would leave for good: a read-only mount and the kernel's own file
    // systems are refused, anything else is taken on the permission check
    // above.
    int fd = OpenUnnamed(d, O_WRONLY);
    if (fd >= 0) {
        close(fd);
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR)
        u_Stop("%s: %s %s is not writable: %s\n", prog, role, dir, strerror(errno));
    struct statvfs vfs;
    if (statvfs(d.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0)
        u_Stop("%s: %s %s is not writable: %s\n", prog, role, dir, strerror(EROFS));
    struct statfs fs;
    if (statfs(d.c_str(), &fs) != 0) return;
    for (const kernelFs& k : kKernelFs)
        if ((unsigned long)fs.f_type == k.magic)
            u_Stop("%s: %s %s is not writable: a %s file system takes no files\n", prog, role,
                   dir, k.name);
}

// As MakeLockedUnnamed does, short of giving the file a name: the file is
// made, locked and reached through /proc.
bool u_FolderMakesUnnamed(const std::string& dir) {
    const int fd = OpenUnnamed(dir, O_RDWR);
    if (fd < 0) return false;
    char self[32];
    ProcName(fd, self);
    struct stat st;
    const bool named = flock(fd, LOCK_EX | LOCK_NB) == 0 && stat(self, &st) == 0;
    close(fd);
    return named;
}

std::string u_FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string u_LastPart(const std::string& path) { return path.substr(u_FolderPart(path).size()); }

bool u_SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool u_SameEntry(const std::string& a, const std::string& b) {
    struct stat fa, fb;
    return u_LastPart(a) == u_LastPart(b) && stat((u_FolderPart(a) + ".").c_str(), &fa) == 0 &&
           stat((u_FolderPart(b) + ".").c_str(), &fb) == 0 && u_SameFile(fa, fb);
}

bool u_SameFileAt(const std::string& a, const std::string& b) {
    struct stat fa, fb;
    return stat(a.c_str(), &fa) == 0 && stat(b.c_str(), &fb) == 0 && u_SameFile(fa, fb);
}

std::string u_UserText(uid_t uid) {
    const passwd* pw = getpwuid(uid);
    return std::to_string(uid) + (pw && pw->pw_name ? std::string(", ") + pw->pw_name : "");
}

size_t u_SizeMul(size_t n, size_t size, const char* src) {
    if (size != 0 && n > SIZE_MAX / size) {
        u_BeginLine();
        printf("[%s] size overflow: %zu x %zu bytes.\n", src, n, size);
        Stop();
    }
    return n * size;
}
