#include "A_ANF/PPP/FileSet.h"

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Joins names for a message: "a, b, c".
std::string NameList(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& p : v) s += (s.empty() ? "" : ", ") + p;
    return s;
}

// Prints one line about a set, "[src] <message>", beginning a line of its
// own; the message ends with its line end.
void VSayLine(const char* src, const char* fmt, va_list ap) {
    u_BeginLine();
    printf("[%s] ", src);
    vprintf(fmt, ap);
}

__attribute__((format(printf, 2, 3))) void SayLine(const char* src, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VSayLine(src, fmt, ap);
    va_end(ap);
}

// As SayLine, then the run stops, exit 1.
[[noreturn]] __attribute__((format(printf, 2, 3))) void StopSet(const char* src, const char* fmt,
                                                                ...) {
    va_list ap;
    va_start(ap, fmt);
    VSayLine(src, fmt, ap);
    va_end(ap);
    fflush(stdout);
    exit(1);
}

// Every change replacing or settling a set makes to the files passes here
// first, so that a test can end the run at any one of them.
void (*gStepHook)(int) = nullptr;
int gSteps = 0;

void Step() {
    if (gStepHook) gStepHook(gSteps);
    ++gSteps;
}

// ---- the run's inputs ----

// Sorted by device and inode; an input that is a link is recorded twice, as
// the file it leads to and as the link.
std::vector<runInput>& Inputs() {
    static std::vector<runInput>* v = new std::vector<runInput>;
    return *v;
}

bool Before(const runInput& a, const runInput& b) {
    return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino;
}

void AddInput(const std::string& what, const struct stat& st) {
    std::vector<runInput>& v = Inputs();
    const runInput I{what, st.st_dev, st.st_ino};
    auto at = std::lower_bound(v.begin(), v.end(), I, Before);
    if (at == v.end() || Before(I, *at)) v.insert(at, I);
}

const runInput* InputOf(const struct stat& st) {
    const std::vector<runInput>& v = Inputs();
    const runInput I{std::string(), st.st_dev, st.st_ino};
    auto at = std::lower_bound(v.begin(), v.end(), I, Before);
    return at != v.end() && !Before(I, *at) ? &*at : nullptr;
}

// ---- what a name holds ----

// A file as a journal records it: which file it is (device, inode) and what
// it holds (size, modification time), which renames and hard links keep. A
// name is taken to hold it only when all five agree, so a copy, a file
// written since by another run or by hand, or one rewritten in place is
// told from it.
struct fileId {
    bool there = false;  // false: no file (a target that had no earlier file)
    unsigned long long dev = 0, ino = 0, size = 0, sec = 0, nsec = 0;
};

bool operator==(const fileId& a, const fileId& b) {
    return a.there == b.there && a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.sec == b.sec && a.nsec == b.nsec;
}

fileId IdOf(const struct stat& st) {
    fileId id;
    id.there = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = (unsigned long long)st.st_size;
    id.sec = (unsigned long long)st.st_mtim.tv_sec;
    id.nsec = (unsigned long long)st.st_mtim.tv_nsec;
    return id;
}

// What the name holds now, a link not followed. A name that cannot be looked
// at is taken to hold a file that is none of the recorded ones (inode 0).
fileId IdAt(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return IdOf(st);
    fileId id;
    id.there = errno != ENOENT && errno != ENOTDIR;
    return id;
}

// A kept file, a target of no earlier file, or a temporary file counts as
// the run's only while its name holds the recorded file.
bool Holds(const std::string& path, const fileId& id) { return id.there && IdAt(path) == id; }

// A file as the journal writes it: "<device> <inode> <size> <seconds>
// <nanoseconds>" of its modification time, or "none".
std::string IdText(const fileId& id) {
    if (!id.there) return "none";
    return std::to_string(id.dev) + ' ' + std::to_string(id.ino) + ' ' + std::to_string(id.size) +
           ' ' + std::to_string(id.sec) + ' ' + std::to_string(id.nsec);
}

// Reads IdText's form: "none", or five decimal numbers of at most 20 digits
// each, parted by single blanks.
bool ParseId(const std::string& s, fileId* id) {
    *id = fileId();
    if (s == "none") return true;
    unsigned long long* v[5] = {&id->dev, &id->ino, &id->size, &id->sec, &id->nsec};
    size_t at = 0;
    for (int k = 0; k < 5; ++k) {
        size_t end = at;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        if (end == at || end - at > 20 ||
            (k < 4 ? end >= s.size() || s[end] != ' ' : end != s.size()))
            return false;
        errno = 0;
        *v[k] = strtoull(s.c_str() + at, nullptr, 10);
        if (errno != 0) return false;
        at = end + 1;
    }
    id->there = true;
    return id->nsec < 1000000000ULL;
}

// ---- temporary files ----

enum class tmpGone { removed, kept, failed };

// Removes the temporary file at path when it is a plain file (looked at
// before it is opened), when it is the file id (any, for nullptr), when no
// writer holds its lock and when it is none of the run's inputs. failed:
// unlink refused it (errno set).
tmpGone RemoveDeadTmpAt(const std::string& path, const fileId* id) {
    struct stat sp, sf;
    if (lstat(path.c_str(), &sp) != 0 || !S_ISREG(sp.st_mode) || (id && !(IdOf(sp) == *id)))
        return tmpGone::kept;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return tmpGone::kept;
    // Held by nobody: its writer is gone. The name still leads to the file
    // that was locked, and a file the run reads is never taken for one.
    tmpGone got = tmpGone::kept;
    if (fstat(fd, &sf) == 0 && u_SameFile(sf, sp) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &sp) == 0 && u_SameFile(sf, sp) && !InputOf(sf)) {
        Step();
        const bool gone = unlink(path.c_str()) == 0 || errno == ENOENT;
        got = gone ? tmpGone::removed : tmpGone::failed;
    }
    const int err = errno;
    close(fd);
    errno = err;
    return got;
}

}  // namespace

void u_AddRunInput(const std::string& what, const char* path) {
    struct stat st;
    if (stat(path, &st) == 0) AddInput(what, st);
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) AddInput(what, st);
}

const runInput* u_RunInputAt(const char* path) {
    struct stat st;
    const runInput* I = nullptr;
    if (lstat(path, &st) == 0) I = InputOf(st);
    if (!I && stat(path, &st) == 0) I = InputOf(st);
    return I;
}

void v_NotRunInput(const char* outWhat, const char* out) {
    if (const runInput* I = u_RunInputAt(out))
        u_Stop("%s %s is %s: refused, the run would overwrite its own input. Aborted\n", outWhat,
               out, I->what.c_str());
}

std::vector<std::string> u_TmpNames(const std::string& dir,
                                    const std::function<bool(const std::string&)>& isTarget) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    for (dirent* e = readdir(d); e; e = readdir(d)) {
        const std::string target = u_TmpTargetOf(e->d_name);
        if (!target.empty() && isTarget(target)) names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool u_RemoveDeadTmp(const char* tmpPath) {
    return RemoveDeadTmpAt(tmpPath, nullptr) == tmpGone::removed;
}

std::vector<std::string> u_SweepDeadTmps(const std::string& dir,
                                         const std::function<bool(const std::string&)>& isTarget) {
    std::vector<std::string> removed;
    for (const std::string& t : u_TmpNames(dir, isTarget))
        if (u_RemoveDeadTmp((dir + t).c_str())) removed.push_back(dir + t);
    return removed;
}

void u_SayTmpsRemoved(const char* lead, const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        u_BeginLine();
        printf("%s%s removed: left by a writer that was killed\n", lead, p.c_str());
    }
}

void u_OnSetStep(void (*hook)(int step)) {
    gStepHook = hook;
    gSteps = 0;
}

// ---- sets replaced together ----

namespace {

const char kLockName[] = ".kontur.lock";
const char kJournalName[] = ".kontur.journal";
// A kept earlier file is named as its run's temporary file of the target,
// ".kontur-<target>.keptXXXXXX" for ".kontur-<target>.tmpXXXXXX": a name of
// that run alone, with the system's mark.
const char kTmpTail[] = ".tmp", kKeptTail[] = ".kept";
constexpr size_t kRandomLen = 6;

std::string KeptNameOf(const std::string& tmpName) {
    const size_t at = tmpName.size() - kRandomLen - (sizeof kTmpTail - 1);
    return tmpName.substr(0, at) + kKeptTail + tmpName.substr(tmpName.size() - kRandomLen);
}

// The target's name of a kept file's name, "" when the name is that of none.
std::string KeptTargetOf(const std::string& name) {
    const size_t tail = sizeof kKeptTail - 1 + kRandomLen;
    if (name.size() <= tail || name.compare(name.size() - tail, tail - kRandomLen, kKeptTail) != 0)
        return std::string();
    return u_TmpTargetOf(name.substr(0, name.size() - tail) + kTmpTail +
                         name.substr(name.size() - kRandomLen));
}

// The journal: fields that each end with a zero byte (a path may hold any
// other byte): the head, the folder the journal lies in (device and inode),
// the number of targets, seven fields per target and the closing field. A
// journal is written whole to a temporary file and renamed into place, so
// one cut short was damaged afterwards.
const char kJournalHead[] = "kontur set journal 3";
const char kJournalKind[] = "kontur set journal ";
const char kJournalEnd[] = "end";
constexpr int kJournalFields = 7;
constexpr int kJournalTargetsMax = 64;
constexpr long kJournalBytesMax = 1L << 20;

// One target of a set as its journal names it: the target (from the
// journal's folder), for a target the run was given by its full path also
// the way up and down to it from the journal's folder (else ""), its
// temporary file's and its kept file's names (in the target's folder), the
// target as the run that wrote the journal was given it (for messages), and
// the target's earlier file and new file.
struct setTarget {
    std::string path, alt, tmp, kept, shown;
    fileId earlier, made;
};

// Where a name of the journal in folder dir ("" or ending in '/') lies.
std::string Where(const std::string& dir, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : dir + name;
}

// A folder as its path leads to it ("" is the working folder).
bool FolderAt(const std::string& dir, struct stat* st) {
    return stat(dir.empty() ? "." : dir.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

// The three names of a target: itself, its temporary file and its kept file.
struct setNames {
    std::string target, tmp, kept;
};

// A target given by its full path is found up and down from the journal's
// folder once the folder of that path is gone (the working folder was
// moved); what its names hold still decides everything.
setNames NamesOf(const std::string& dir, const setTarget& t) {
    std::string at = Where(dir, t.path);
    struct stat sd;
    if (!t.alt.empty() && !FolderAt(u_FolderPart(at), &sd) &&
        FolderAt(u_FolderPart(dir + t.alt), &sd))
        at = dir + t.alt;
    const std::string folder = u_FolderPart(at);
    return {at, folder + t.tmp, folder + t.kept};
}

// The full path of a name: its folder resolved, its last part as it is (a
// link there is renamed, not followed). "" when the folder cannot be resolved.
std::string FullPath(const std::string& p) {
    const std::string dir = u_FolderPart(p);
    char buf[PATH_MAX];
    if (!realpath(dir.empty() ? "." : dir.c_str(), buf)) return std::string();
    std::string full(buf);
    if (full.back() != '/') full += '/';
    return full + u_LastPart(p);
}

// The way from the folder dirFull (a full path ending in '/') to the file
// at full: its bare name when it lies there, else up and down.
std::string UpAndDown(const std::string& dirFull, const std::string& full) {
    const std::string folder = u_FolderPart(full);
    if (folder == dirFull) return u_LastPart(full);
    size_t common = 0;  // the folders' common part, up to a '/'
    for (size_t i = 0; i < dirFull.size() && i < folder.size() && dirFull[i] == folder[i]; ++i)
        if (folder[i] == '/') common = i + 1;
    std::string up;
    for (size_t i = common; i < dirFull.size(); ++i)
        if (dirFull[i] == '/') up += "../";
    return up + full.substr(common);
}

// How a journal in the folder dirFull names the target the run was given as
// path (whose full path is full): by its bare name beside the journal; up
// and down from the journal's folder when the run was given it relative, so
// that the journal still names it when the working folder is moved; by its
// full path when the run was given that.
std::string JournalName(const std::string& dirFull, const std::string& path,
                        const std::string& full) {
    return path[0] == '/' && u_FolderPart(full) != dirFull ? full : UpAndDown(dirFull, full);
}

// A user as messages name them: "1001, alice", or the number alone.
std::string UserText(uid_t uid) {
    const passwd* pw = getpwuid(uid);
    return std::to_string(uid) + (pw && pw->pw_name ? std::string(", ") + pw->pw_name : "");
}

// Stops unless every name at paths is none of the run's inputs.
void KeepInputsOut(const std::vector<std::string>& names, const char* doing, const char* src) {
    for (const std::string& p : names)
        if (const runInput* I = u_RunInputAt(p.c_str()))
            StopSet(src,
                    "%s would touch %s, which is %s: refused. Nothing of the set was "
                    "replaced.\n",
                    doing, p.c_str(), I->what.c_str());
}

// Opens the lock at path for reading, creating it when missing; -1 with
// *kind set when the name holds no plain file, -1 with errno set when it
// cannot be opened. The name is looked at before it is opened, so a device
// there is never opened, and opened without following a link nor blocking.
// A lock of the run's user is made readable by everyone, whatever the umask:
// it holds no data, and every user who may write the folder takes turns at
// it.
int OpenLock(const std::string& path, const char** kind) {
    *kind = nullptr;
    for (int tries = 0; tries < 100; ++tries) {
        struct stat sn, sf;
        int fd;
        if (lstat(path.c_str(), &sn) != 0) {
            if (errno != ENOENT) return -1;
            fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) fchmod(fd, 0644);
            if (fd >= 0 || errno != EEXIST) return fd;
            continue;  // made by another run a moment ago: look at it
        }
        *kind = S_ISLNK(sn.st_mode) ? "a link" : u_FileKind(sn.st_mode);
        if (*kind) return -1;
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT) return -1;
        if (fd >= 0 && fstat(fd, &sf) == 0 && u_SameFile(sf, sn)) {
            if (sf.st_uid == geteuid() && (sf.st_mode & 0444) != 0444) fchmod(fd, 0644);
            return fd;
        }
        if (fd >= 0) close(fd);  // replaced between the look and the opening: look again
    }
    errno = EAGAIN;
    return -1;
}

// Takes the lock of a set's folder, waiting for a run that holds it (and
// saying so the first time the run waits); the lock ends with the returned
// descriptor (or the run). The lock is opened for reading: every user who
// may read it takes turns at it, so users sharing a folder can lock it.
int LockSetFolder(const std::string& lock, const char* src) {
    const char* kind = nullptr;
    const int fd = OpenLock(lock, &kind);
    int err = errno;
    if (fd >= 0) {
        int got = flock(fd, LOCK_EX | LOCK_NB);
        if (got != 0 && errno == EWOULDBLOCK) {
            static bool said = false;  // a run takes the lock twice: before its work and after
            if (!said) {
                said = true;
                SayLine(src, "waiting for %s, held by another run\n", lock.c_str());
                fflush(stdout);
            }
            while ((got = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        }
        if (got == 0) return fd;
        err = errno;
    }
    if (kind)
        StopSet(src,
                "%s is %s, not a plain file: the folder cannot be locked. Nothing of the set "
                "was replaced.\n",
                lock.c_str(), kind);
    StopSet(src, "could not lock %s: %s. Nothing of the set was replaced.\n", lock.c_str(),
            strerror(err));
}

// ---- the journal ----

void WriteField(FILE* f, const std::string& s, const char* src) {
    w_Raw(f, src, s.c_str(), 1, s.size() + 1);
}

// A folder as the journal records it: "<device> <inode>".
std::string FolderText(const struct stat& st) {
    return std::to_string((unsigned long long)st.st_dev) + ' ' +
           std::to_string((unsigned long long)st.st_ino);
}

// Writes the journal of the set (to a temporary file, renamed into place),
// readable and writable by its owner alone: a journal others may write is
// refused.
void WriteJournal(const std::string& journal, const std::string& folder,
                  const std::vector<setTarget>& T, const char* src) {
    std::string tmp;
    FILE* f = fopen_tmpw_msg(journal.c_str(), &tmp,
                             "the journal %s could not be made. Nothing of the set was replaced\n");
    fchmod(fileno(f), 0600);
    WriteField(f, kJournalHead, src);
    WriteField(f, folder, src);
    WriteField(f, std::to_string(T.size()), src);
    for (const setTarget& t : T)
        for (const std::string& s :
             {t.path, t.alt, t.tmp, t.kept, t.shown, IdText(t.earlier), IdText(t.made)})
            WriteField(f, s, src);
    WriteField(f, kJournalEnd, src);
    Step();
    u_CommitTmp(f, tmp.c_str(), journal.c_str(), src);
}

// A target as a journal may name it: a last part that is a name, its
// temporary and kept files' names of that target with the system's mark,
// its new file recorded.
bool ShapedAsWritten(const setTarget& t) {
    const std::string base = u_LastPart(t.path);
    const bool altFits = t.alt.empty() || (t.path[0] == '/' && t.alt[0] != '/' &&
                                           u_LastPart(t.alt) == base);
    return !base.empty() && base != "." && base != ".." && altFits && u_TmpTargetOf(t.tmp) == base &&
           t.tmp.find('/') == std::string::npos && t.kept == KeptNameOf(t.tmp) &&
           !t.shown.empty() && t.made.there;
}

// Reads the journal's bytes: 0 when there is none, 1 when read, -1 when it
// cannot be (*why says what is wrong). The name is looked at before it is
// opened and must hold a plain file, the run's user's own, that no one else
// may write: a journal is trusted to name files to rename and remove.
// *theirs is set for another user's journal.
int JournalBytes(const std::string& path, std::string* bytes, std::string* why, bool* theirs) {
    struct stat sn, sf;
    if (lstat(path.c_str(), &sn) != 0) {
        if (errno == ENOENT) return 0;
        *why = strerror(errno);
        return -1;
    }
    if (const char* kind = S_ISLNK(sn.st_mode) ? "a link" : u_FileKind(sn.st_mode)) {
        *why = std::string("it is ") + kind;
        return -1;
    }
    *theirs = sn.st_uid != geteuid();
    if (*theirs) {
        *why = "it belongs to another user (" + UserText(sn.st_uid) + ")";
        return -1;
    }
    if (sn.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = "others may write it";
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = strerror(errno);
        return -1;
    }
    if (fstat(fd, &sf) != 0 || !u_SameFile(sf, sn) || sf.st_uid != sn.st_uid ||
        sf.st_mode != sn.st_mode)
        *why = "it was replaced while it was read";
    else if (sf.st_size > kJournalBytesMax)
        *why = "it is larger than a journal";
    if (why->empty()) {
        bytes->resize((size_t)sf.st_size);
        ssize_t got = sf.st_size > 0 ? read(fd, &(*bytes)[0], bytes->size()) : 0;
        if (got != (ssize_t)bytes->size()) *why = got < 0 ? strerror(errno) : "it ends early";
    }
    close(fd);
    return why->empty() ? 1 : -1;
}

// A journal as read: its folder ("<device> <inode>") and its targets.
struct journalRead {
    std::string folder;
    std::vector<setTarget> T;
};

// Reads the journal at path into J: 0 when there is none, 1 when it was read
// whole, -1 when it cannot be (*why says what is wrong).
int ReadJournal(const std::string& path, journalRead* J, std::string* why, bool* theirs) {
    std::string bytes;
    const int got = JournalBytes(path, &bytes, why, theirs);
    if (got <= 0) return got;

    std::vector<std::string> field;
    for (size_t at = 0, end; at < bytes.size(); at = end + 1) {
        end = bytes.find('\0', at);
        if (end == std::string::npos) {
            *why = "it ends inside a name";
            return -1;
        }
        field.push_back(bytes.substr(at, end - at));
    }
    if (!field.empty() && field[0] != kJournalHead && field[0].rfind(kJournalKind, 0) == 0) {
        *why = "it is of another version of the system";
        return -1;
    }
    const bool count = field.size() >= 3 && !field[2].empty() && field[2].size() <= 2 &&
                       strspn(field[2].c_str(), "0123456789") == field[2].size();
    const int n = count ? atoi(field[2].c_str()) : -1;
    if (field.empty() || field[0] != kJournalHead || n < 1 || n > kJournalTargetsMax ||
        field.size() != 4 + (size_t)kJournalFields * (size_t)n || field.back() != kJournalEnd) {
        *why = "it is not whole";
        return -1;
    }
    fileId folder;
    if (!ParseId(field[1] + " 0 0 0", &folder)) {
        *why = "it is not whole";
        return -1;
    }
    J->folder = field[1];
    for (int i = 0; i < n; ++i) {
        const std::string* f = &field[3 + (size_t)kJournalFields * (size_t)i];
        setTarget t{f[0], f[1], f[2], f[3], f[4], fileId(), fileId()};
        if (!ParseId(f[5], &t.earlier) || !ParseId(f[6], &t.made) || !ShapedAsWritten(t)) {
            *why = "it names a file it would not have made";
            return -1;
        }
        J->T.push_back(t);
    }
    return 1;
}

// ---- settling ----

// A failure that a later run can get past: the same step may well succeed
// then. Others (rights, a read-only file system) come again.
bool Passing(int err) {
    return err == EIO || err == ENOSPC || err == EDQUOT || err == ENOMEM || err == EINTR ||
           err == EAGAIN || err == EBUSY || err == ENFILE || err == EMFILE || err == ESTALE ||
           err == ETIMEDOUT;
}

// A file system that does not know the flags of renameat2.
bool NoSuchRename(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

// Renames from to to unless to holds a name already (EEXIST).
bool MoveNoReplace(const std::string& from, const std::string& to) {
    Step();
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!NoSuchRename(errno)) return false;
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// What a target's names hold now, by the files the journal records.
struct targetNow {
    setNames at;
    bool folderGone = false;  // the target's folder is gone: nothing to settle
    enum { kNothing, kEarlier, kNew, kOther } holds = kNothing;
    std::string earlierAt, newAt;  // the name holding the earlier, the new file ("": none)
    bool renamed() const { return holds == kNew; }
    bool notRenamed() const { return holds == kEarlier || holds == kNothing; }
};

targetNow TargetNow(const std::string& dir, const setTarget& t) {
    targetNow w;
    w.at = NamesOf(dir, t);
    struct stat sd;
    w.folderGone = !FolderAt(u_FolderPart(w.at.target), &sd);
    if (w.folderGone) return w;
    const fileId now = IdAt(w.at.target);
    w.holds = !now.there                           ? targetNow::kNothing
              : now == t.made                      ? targetNow::kNew
              : t.earlier.there && now == t.earlier ? targetNow::kEarlier
                                                   : targetNow::kOther;
    for (const std::string* p : {&w.at.target, &w.at.tmp, &w.at.kept})
        if (w.newAt.empty() && Holds(*p, t.made)) w.newAt = *p;
    for (const std::string* p : {&w.at.target, &w.at.kept, &w.at.tmp})
        if (w.earlierAt.empty() && Holds(*p, t.earlier)) w.earlierAt = *p;
    return w;
}

// What a target holds, as a message says it.
std::string HoldsText(const std::string& dir, const setTarget& t) {
    const targetNow w = TargetNow(dir, t);
    if (w.folderGone) return "no file (its folder is gone)";
    std::string s = w.holds == targetNow::kNothing ? "no file"
                    : w.holds == targetNow::kNew   ? "the new file"
                    : w.holds == targetNow::kEarlier
                        ? "the earlier file"
                        : "a file the killed run did not make";
    if (w.holds != targetNow::kEarlier && !w.earlierAt.empty() && w.earlierAt != w.at.target)
        s += " (its earlier file is kept as " + u_FolderPart(t.shown) + u_LastPart(w.earlierAt) +
             ")";
    return s;
}

// Records a step that failed (errno set) and what every target holds now.
void Failed(const std::string& dir, const std::vector<setTarget>& T, const std::string& what,
            setSettled* S) {
    const int err = errno;
    S->end = setEnd::failed;
    S->failed = what;
    S->why = strerror(err);
    S->journalStays = Passing(err);
    for (const setTarget& t : T) S->holds.push_back({t.shown, HoldsText(dir, t)});
}

// Renames from over to while from holds the file id.
bool MoveIfHolds(const std::string& from, const std::string& to, const fileId& id) {
    if (!Holds(from, id)) {
        errno = ENOENT;
        return false;
    }
    Step();
    return rename(from.c_str(), to.c_str()) == 0;
}

// Removes the name at path while it holds the file id; false (errno set)
// when the removal fails.
bool DropIfHolds(const std::string& path, const fileId& id) {
    if (!Holds(path, id)) return true;
    Step();
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

// True when two names are one file (a kept name made a second name of the
// target's file, by a hard link).
bool SecondName(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && S_ISREG(sa.st_mode) &&
           u_SameFile(sa, sb);
}

// Removes what the run that wrote the journal kept or left beside target t:
// its kept name while it holds the earlier or the new file (or has become a
// second name of the file the target holds), its temporary file while it
// holds the new file and no writer holds it, or the earlier file.
bool DropSideFiles(const targetNow& w, const setTarget& t, setSettled* S,
                   std::string* what) {
    const std::string folder = u_FolderPart(t.shown);
    *what = "remove " + folder + t.kept;
    if (!DropIfHolds(w.at.kept, t.earlier) || !DropIfHolds(w.at.kept, t.made)) return false;
    if (SecondName(w.at.kept, w.at.target)) {
        Step();
        if (unlink(w.at.kept.c_str()) != 0 && errno != ENOENT) return false;
    }
    *what = "remove " + folder + t.tmp;
    if (!DropIfHolds(w.at.tmp, t.earlier)) return false;
    const tmpGone gone = RemoveDeadTmpAt(w.at.tmp, &t.made);
    if (gone == tmpGone::failed) return false;
    if (gone == tmpGone::removed) S->tmps.push_back(folder + t.tmp);
    return true;
}

// Brings the set a journal in folder dir names to one whole set where it
// can, by what each target's name holds now: its new file (renamed), its
// earlier file or nothing (not renamed), or another file (written since by
// another run or by hand: left alone, and named). Targets all renamed, or
// none, are whole. A mixed set goes back where every earlier file is still
// there (at its target, its kept name or its temporary file's name, where
// an exchange of names leaves it for a moment), else forward where every
// new file is; else it is left as it is. undo: back wherever it can (the
// run that wrote the journal is undoing its own replacement). Then the
// files kept and left beside each target go, and last the journal. A step
// that fails ends the settling (S says which and why).
void SettleSteps(const std::string& journal, const std::vector<setTarget>& T, bool undo,
                 setSettled* S) {
    const std::string dir = u_FolderPart(journal);
    std::vector<targetNow> W;
    bool canBack = true, canForward = true;
    size_t nRenamed = 0, nNot = 0;
    for (const setTarget& t : T) {
        W.push_back(TargetNow(dir, t));
        const targetNow& w = W.back();
        if (w.folderGone) continue;
        if (w.holds == targetNow::kOther) {
            S->others.push_back(t.shown);
            continue;
        }
        nRenamed += w.renamed();
        nNot += w.notRenamed();
        canBack = canBack && (!t.earlier.there || !w.earlierAt.empty());
        canForward = canForward && !w.newAt.empty();
    }
    enum { kLeave, kBack, kForward } way;
    if (canBack && (undo || nRenamed == 0 || nNot > 0))
        way = kBack;
    else if (canForward)
        way = kForward;
    else
        way = kLeave;

    for (size_t i = 0; i < T.size(); ++i) {
        const setTarget& t = T[i];
        const targetNow& w = W[i];
        if (w.folderGone || w.holds == targetNow::kOther) continue;
        if (way == kBack && !t.earlier.there && w.renamed()) {
            Step();
            if (unlink(w.at.target.c_str()) != 0 && errno != ENOENT)
                return Failed(dir, T, "remove " + t.shown, S);
            S->unmade.push_back(t.shown);
        } else if (way == kBack && t.earlier.there && w.earlierAt != w.at.target) {
            if (!MoveIfHolds(w.earlierAt, w.at.target, t.earlier))
                return Failed(dir, T,
                              "put back " + t.shown + " from " + u_FolderPart(t.shown) +
                                  u_LastPart(w.earlierAt),
                              S);
            S->back.push_back(t.shown);
        } else if (way == kForward && !w.renamed()) {
            if (!MoveIfHolds(w.newAt, w.at.target, t.made))
                return Failed(dir, T, "put " + t.shown + " in place", S);
            S->forward.push_back(t.shown);
        }
    }
    for (size_t i = 0; i < T.size(); ++i) {
        std::string what;
        if (!W[i].folderGone && !DropSideFiles(W[i], T[i], S, &what))
            return Failed(dir, T, what, S);
    }
    if (way == kLeave)
        for (const setTarget& t : T) S->holds.push_back({t.shown, HoldsText(dir, t)});
    const bool moved = !S->back.empty() || !S->unmade.empty() || !S->forward.empty();
    S->end = way == kLeave ? setEnd::mixed
             : !moved      ? setEnd::whole
             : way == kBack ? setEnd::back
                            : setEnd::forward;
    Step();
    if (unlink(journal.c_str()) != 0 && errno != ENOENT) Failed(dir, T, "remove the journal", S);
}

// Settles as SettleSteps does. A failure that stays (rights, a read-only
// file system) ends the settling there: the journal goes, for no later run
// could get past it.
void SettleSet(const std::string& journal, const std::vector<setTarget>& T, bool undo,
               setSettled* S) {
    SettleSteps(journal, T, undo, S);
    if (S->end != setEnd::failed || S->journalStays) return;
    if (unlink(journal.c_str()) != 0 && errno != ENOENT) S->journalStays = true;
}

// Every name the journal lists, for the check against the run's inputs.
std::vector<std::string> ListedNames(const std::string& dir, const std::vector<setTarget>& T) {
    std::vector<std::string> v;
    for (const setTarget& t : T) {
        const setNames at = NamesOf(dir, t);
        v.insert(v.end(), {at.target, at.tmp, at.kept});
    }
    return v;
}


// "a holds X, b Y, c Z".
std::string HoldsList(const std::vector<std::pair<std::string, std::string>>& holds) {
    std::string s;
    for (const auto& h : holds)
        s += (s.empty() ? h.first + " holds " : ", " + h.first + " ") + h.second;
    return s;
}

const char kKilled[] = "a run that was killed while replacing a set of files";

// What undoing a replacement whose rename failed left, for its stop.
std::string UndoneText(const setSettled& S, const std::string& journal) {
    if (S.end == setEnd::failed && S.journalStays)
        return "The earlier set is not whole yet: could not " + S.failed + " (" + S.why +
               "). The journal " + journal +
               " stays, and the next run in the folder puts the earlier files back.";
    if (S.end == setEnd::failed)
        return "The earlier set is not whole: could not " + S.failed + " (" + S.why +
               "), which running again will not change. Left as it is: " + HoldsList(S.holds) +
               ".";
    if (S.end == setEnd::forward)
        return "The earlier set cannot be put back (a file of it is gone): the new set is "
               "finished, " + NameList(S.forward) + " put in place.";
    if (S.end == setEnd::mixed)
        return "Neither the earlier set nor the new one can be made whole (files of them are "
               "gone): " + HoldsList(S.holds) + ". Left as it is.";
    return "Nothing of the set was replaced: the earlier files are back.";
}

// Removes the temporary files that killed writers left in the folders the
// set is written to, the journal's among them, naming each.
void SweepDeadTmps(int n, const std::string* paths, const std::string& journal, const char* src) {
    std::vector<std::string> folders = {u_FolderPart(journal)};
    for (int i = 0; i < n; ++i) folders.push_back(u_FolderPart(paths[i]));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    const std::string lead = std::string("[") + src + "] ";
    for (const std::string& dir : folders)
        u_SayTmpsRemoved(lead.c_str(), u_SweepDeadTmps(dir, [](const std::string&) {
                             return true;
                         }));
}

// Looks at every name the replacement will make or rename over: none may be
// an input or a folder, and every target there must be one this user may
// replace: a sticky folder lets only the file's owner, the folder's owner
// and root replace a file, as it lets them rename it with mv.
void LookAtNames(int n, const std::string* paths, const char* src) {
    KeepInputsOut(std::vector<std::string>(paths, paths + n), "replacing the set", src);
    const uid_t me = geteuid();
    for (int i = 0; i < n; ++i) {
        struct stat st, sd;
        if (lstat(paths[i].c_str(), &st) != 0) continue;
        // A folder in a target's place would refuse the rename after others
        // of the set were replaced.
        if (S_ISDIR(st.st_mode))
            StopSet(src, "could not replace %s: it is a folder. Nothing of the set was replaced.\n",
                    paths[i].c_str());
        const std::string folder = u_FolderPart(paths[i]);
        if (me != 0 && st.st_uid != me && FolderAt(folder, &sd) && (sd.st_mode & S_ISVTX) &&
            sd.st_uid != me)
            StopSet(src,
                    "could not replace %s: it belongs to another user (%s), and its folder %s "
                    "is sticky: there only that user, the folder's owner or root may replace "
                    "it. Nothing of the set was replaced.\n",
                    paths[i].c_str(), UserText(st.st_uid).c_str(),
                    folder.empty() ? "." : folder.c_str());
    }
}

// Takes the folder's lock, then settles, looks and sweeps (a run refused
// by its look removes nothing); the lock and the journal must be none of the
// run's inputs.
int LockSettleAndLook(int n, const std::string* paths, std::string* journal, const char* src) {
    const std::string lock = u_SetLockPath(paths[n - 1]);
    *journal = u_FolderPart(paths[n - 1]) + kJournalName;
    KeepInputsOut({lock, *journal}, "replacing the set", src);
    const int lockFd = LockSetFolder(lock, src);
    u_SaySettled(u_SettleJournal(*journal), *journal, src);
    LookAtNames(n, paths, src);
    SweepDeadTmps(n, paths, *journal, src);
    return lockFd;
}

// The journal's record of the set the run replaces: every target named from
// the journal's folder, its kept name, its earlier file and its new one as
// they are now.
std::vector<setTarget> JournalOfRun(int n, const std::string* tmpPaths, const std::string* paths,
                                    const std::string& journal, const char* src) {
    const std::string dirFull = u_FolderPart(FullPath(journal));
    std::vector<setTarget> T;
    for (int i = 0; i < n; ++i) {
        const std::string full = FullPath(paths[i]);
        if (dirFull.empty() || full.empty())
            StopSet(src, "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                    (dirFull.empty() ? journal : paths[i]).c_str(), strerror(errno));
        const std::string tmp = u_LastPart(tmpPaths[i]), name = JournalName(dirFull, paths[i], full);
        const std::string alt = name[0] == '/' ? UpAndDown(dirFull, full) : std::string();
        T.push_back({name, alt, tmp, KeptNameOf(tmp), paths[i], IdAt(paths[i]), IdAt(tmpPaths[i])});
    }
    return T;
}

// Puts a target's new file in place, its earlier file (if any) kept under
// the kept name; false (errno set) when a rename fails. The new file and
// the earlier one exchange their names, so the target always holds one of
// them, and the earlier file then moves on to the kept name; a file system
// that cannot exchange names gets two renames, and the target holds no file
// for the moment between them. The temporary file is dropped from the
// run's pending files once its name no longer holds the new file.
bool PutInPlace(const setNames& at, const setTarget& t) {
    if (!t.earlier.there) {
        Step();
        if (rename(at.tmp.c_str(), at.target.c_str()) != 0) return false;
        u_DropPendingTmp(at.tmp.c_str());
        return true;
    }
    Step();
    if (renameat2(AT_FDCWD, at.tmp.c_str(), AT_FDCWD, at.target.c_str(), RENAME_EXCHANGE) == 0) {
        u_DropPendingTmp(at.tmp.c_str());
        return MoveNoReplace(at.tmp, at.kept);
    }
    if (!NoSuchRename(errno) || !MoveNoReplace(at.target, at.kept)) return false;
    Step();
    if (rename(at.tmp.c_str(), at.target.c_str()) != 0) return false;
    u_DropPendingTmp(at.tmp.c_str());
    return true;
}

}  // namespace

bool u_IsSetSideName(const char* name, const char** what) {
    const std::string n(name);
    *what = nullptr;
    if (n == kLockName)
        *what = "the lock of a folder's result sets";
    else if (n == kJournalName)
        *what = "the journal of a folder's result sets";
    else if (!KeptTargetOf(n).empty())
        *what = "the earlier file of a set being replaced";
    else if (!u_TmpTargetOf(n).empty())
        *what = "a temporary file";
    return *what != nullptr;
}

std::string u_SetLockPath(const std::string& last) { return u_FolderPart(last) + kLockName; }

setSettled u_SettleJournal(const std::string& journal) {
    setSettled S;
    journalRead J;
    bool theirs = false;
    const int got = ReadJournal(journal, &J, &S.why, &theirs);
    if (got == 0) return S;
    S.end = setEnd::refused;
    if (got < 0) {
        S.refusal = theirs ? setRefusal::theirs : setRefusal::unread;
        return S;
    }
    const std::string dir = u_FolderPart(journal);
    struct stat sd;
    if (!FolderAt(dir, &sd) || FolderText(sd) != J.folder) {
        S.refusal = setRefusal::elsewhere;
        return S;
    }
    for (const std::string& p : ListedNames(dir, J.T))
        if (const runInput* I = u_RunInputAt(p.c_str())) {
            S.refusal = setRefusal::input;
            S.why = p + ", which is " + I->what;
            return S;
        }
    S = setSettled();
    SettleSet(journal, J.T, false, &S);
    return S;
}

void u_SaySettled(const setSettled& S, const std::string& journal, const char* src) {
    const char* j = journal.c_str();
    if (S.refusal == setRefusal::input)
        StopSet(src,
                "settling what a run killed while replacing a set left would touch %s: refused. "
                "Nothing of the set was replaced.\n",
                S.why.c_str());
    if (S.refusal == setRefusal::elsewhere)
        StopSet(src,
                "the journal %s of %s was made in another folder (copied here, alone or with "
                "its folder, or its folder moved to another file system): refused, nothing "
                "touched. Run again in the folder it was made in; where that folder is gone, "
                "check the files it names and remove it.\n",
                j, kKilled);
    if (S.end == setEnd::refused)
        StopSet(src,
                "the journal %s of a run replacing a set of files cannot be read whole (%s): "
                "refused, nothing touched. %s\n",
                j, S.why.c_str(),
                S.refusal == setRefusal::theirs
                    ? "A run of its owner in this folder settles it; or its owner checks the "
                      "files it would name and moves it away."
                    : "Check the files it would name and move it away.");
    if (S.end == setEnd::back) {
        std::string restored;
        if (!S.back.empty()) restored += ", " + NameList(S.back) + " put back";
        if (!S.unmade.empty())
            restored += (S.back.empty() ? ", " : "; ") + NameList(S.unmade) +
                        " removed (the earlier set had no such file)";
        SayLine(src, "%s left it mixed: the earlier set is restored%s.\n", kKilled,
                restored.c_str());
    }
    if (S.end == setEnd::forward)
        SayLine(src, "%s left it mixed: its new set is finished, %s put in place.\n", kKilled,
                NameList(S.forward).c_str());
    if (S.end == setEnd::mixed)
        SayLine(src,
                "%s left it mixed, and neither the earlier set nor the new one can be made "
                "whole (files of it were removed or changed since): %s. Left as it is.\n",
                kKilled, HoldsList(S.holds).c_str());
    u_SayTmpsRemoved((std::string("[") + src + "] ").c_str(), S.tmps);
    if (S.end == setEnd::failed && S.journalStays)
        StopSet(src,
                "settling what %s left: could not %s: %s. The journal %s stays, and a later run "
                "goes on from there. Nothing of the set was replaced.\n",
                kKilled, S.failed.c_str(), S.why.c_str(), j);
    if (S.end == setEnd::failed)
        StopSet(src,
                "settling what %s left: could not %s: %s, which running again will not change. "
                "Left as it is: %s. The journal %s is removed; a user the folder lets do this "
                "can move the files by hand. Nothing of the set was replaced.\n",
                kKilled, S.failed.c_str(), S.why.c_str(), HoldsList(S.holds).c_str(), j);
    for (const std::string& o : S.others)
        SayLine(src,
                "%s holds a file that a run killed while replacing its set did not make "
                "(written since by another run or by hand): left as it is.\n",
                o.c_str());
}

void v_SettleAndLookAtSet(int n, const std::string* paths, const char* src) {
    if (n < 1) return;
    std::string journal;
    close(LockSettleAndLook(n, paths, &journal, src));
}

void u_ReplaceSet(int n, const std::string* tmpPaths, const std::string* paths, const char* src) {
    if (n < 1) return;
    std::string journal;
    const int lockFd = LockSettleAndLook(n, paths, &journal, src);
    const std::vector<setTarget> T = JournalOfRun(n, tmpPaths, paths, journal, src);
    struct stat sd;
    if (!FolderAt(u_FolderPart(journal), &sd))
        StopSet(src, "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                journal.c_str(), strerror(errno));
    WriteJournal(journal, FolderText(sd), T, src);

    const std::string dir = u_FolderPart(journal);
    for (int i = 0; i < n; ++i) {
        if (PutInPlace(NamesOf(dir, T[i]), T[i])) continue;
        const std::string why = strerror(errno);
        setSettled S;
        SettleSet(journal, T, true, &S);
        StopSet(src, "could not replace %s: %s. %s\n", paths[i].c_str(), why.c_str(),
                UndoneText(S, journal).c_str());
    }
    setSettled S;
    SettleSet(journal, T, false, &S);
    if (S.end == setEnd::failed)
        StopSet(src, "the set is replaced, but could not %s: %s. %s\n", S.failed.c_str(),
                S.why.c_str(),
                S.journalStays ? ("The journal " + journal +
                                  " stays, and the next run in the folder goes on from there.")
                                     .c_str()
                               : "Running again will not change that; the file stays.");
    close(lockFd);
}
