#include "A_ANF/PPP/FileSet.h"

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

void SayTmpRemoved(const char* src, const std::string& tmp) {
    SayLine(src, "%s removed: left by a writer that was killed\n", tmp.c_str());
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

// ---- sets replaced together ----

namespace {

const char kLockName[] = ".kontur.lock";
const char kJournalName[] = ".kontur.journal";
const char kKeptEnd[] = ".prev";

// The name the earlier file of a target is kept under while its set is renamed.
std::string KeptName(const std::string& target) { return target + kKeptEnd; }

bool EndsWith(const std::string& s, const char* end) {
    const size_t n = strlen(end);
    return s.size() > n && s.compare(s.size() - n, n, end) == 0;
}

// The journal: fields that each end with a zero byte (a path may hold any
// other byte): the head, the number of targets, five fields per target and
// the closing field. A journal is written whole to a temporary file and
// renamed into place, so one cut short was damaged afterwards.
const char kJournalHead[] = "kontur set journal 2";
const char kJournalKind[] = "kontur set journal ";
const char kJournalEnd[] = "end";
constexpr int kJournalFields = 5;
constexpr int kJournalTargetsMax = 64;
constexpr long kJournalBytesMax = 1L << 20;

// One target of a set as its journal names it: the target (from the
// journal's folder), its temporary file's name (in the target's folder), the
// target as the run that wrote the journal was given it (for messages), and
// the target's earlier file and new file.
struct setTarget {
    std::string path, tmp, shown;
    fileId earlier, made;
};

// Where a name of the journal in folder dir ("" or ending in '/') lies.
std::string Where(const std::string& dir, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : dir + name;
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

// How a journal in the folder dirFull (a full path ending in '/') names the
// target the run was given as path (whose full path is full): by its bare
// name beside the journal; up and down from the journal's folder when the
// run was given it relative, so that the journal still names it when the
// working folder is moved; by its full path when the run was given that.
std::string JournalName(const std::string& dirFull, const std::string& path,
                        const std::string& full) {
    const std::string folder = u_FolderPart(full);
    if (folder == dirFull) return u_LastPart(full);
    if (path[0] == '/') return full;
    size_t common = 0;  // the folders' common part, up to a '/'
    for (size_t i = 0; i < dirFull.size() && i < folder.size() && dirFull[i] == folder[i]; ++i)
        if (folder[i] == '/') common = i + 1;
    std::string up;
    for (size_t i = common; i < dirFull.size(); ++i)
        if (dirFull[i] == '/') up += "../";
    return up + full.substr(common);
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
int OpenLock(const std::string& path, const char** kind) {
    *kind = nullptr;
    for (int tries = 0; tries < 100; ++tries) {
        struct stat sn, sf;
        int fd;
        if (lstat(path.c_str(), &sn) != 0) {
            if (errno != ENOENT) return -1;
            fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0 || errno != EEXIST) return fd;
            continue;  // made by another run a moment ago: look at it
        }
        *kind = S_ISLNK(sn.st_mode) ? "a link" : u_FileKind(sn.st_mode);
        if (*kind) return -1;
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT) return -1;
        if (fd >= 0 && fstat(fd, &sf) == 0 && u_SameFile(sf, sn)) return fd;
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

// Writes the journal of the set (to a temporary file, renamed into place),
// readable and writable by its owner alone: a journal others may write is
// refused.
void WriteJournal(const std::string& journal, const std::vector<setTarget>& T, const char* src) {
    std::string tmp;
    FILE* f = fopen_tmpw_msg(journal.c_str(), &tmp,
                             "the journal %s could not be made. Nothing of the set was replaced\n");
    fchmod(fileno(f), 0600);
    WriteField(f, kJournalHead, src);
    WriteField(f, std::to_string(T.size()), src);
    for (const setTarget& t : T)
        for (const std::string& s : {t.path, t.tmp, t.shown, IdText(t.earlier), IdText(t.made)})
            WriteField(f, s, src);
    WriteField(f, kJournalEnd, src);
    u_CommitTmp(f, tmp.c_str(), journal.c_str(), src);
}

// A target as a journal may name it: a last part that is a name, its
// temporary file's name with the system's mark, its new file recorded.
bool ShapedAsWritten(const setTarget& t) {
    const std::string base = u_LastPart(t.path);
    return !base.empty() && base != "." && base != ".." && u_TmpTargetOf(t.tmp) == base &&
           t.tmp.find('/') == std::string::npos && !t.shown.empty() && t.made.there;
}

// Reads the journal's bytes: 0 when there is none, 1 when read, -1 when it
// cannot be (*why says what is wrong). The name is looked at before it is
// opened and must hold a plain file, the run's user's own, that no one else
// may write: a journal is trusted to name files to rename and remove.
int JournalBytes(const std::string& path, std::string* bytes, std::string* why) {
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
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = strerror(errno);
        return -1;
    }
    if (fstat(fd, &sf) != 0 || !u_SameFile(sf, sn))
        *why = "it was replaced while it was read";
    else if (sf.st_uid != geteuid())
        *why = "it belongs to another user (" + std::to_string(sf.st_uid) + ")";
    else if (sf.st_mode & (S_IWGRP | S_IWOTH))
        *why = "others may write it";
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

// Reads the journal at path into T: 0 when there is none, 1 when it was read
// whole, -1 when it cannot be (*why says what is wrong).
int ReadJournal(const std::string& path, std::vector<setTarget>* T, std::string* why) {
    std::string bytes;
    const int got = JournalBytes(path, &bytes, why);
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
    const bool count = field.size() >= 2 && !field[1].empty() && field[1].size() <= 2 &&
                       strspn(field[1].c_str(), "0123456789") == field[1].size();
    const int n = count ? atoi(field[1].c_str()) : -1;
    if (field.empty() || field[0] != kJournalHead || n < 1 || n > kJournalTargetsMax ||
        field.size() != 3 + (size_t)kJournalFields * (size_t)n || field.back() != kJournalEnd) {
        *why = "it is not whole";
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        const std::string* f = &field[2 + (size_t)kJournalFields * (size_t)i];
        setTarget t{f[0], f[1], f[2], fileId(), fileId()};
        if (!ParseId(f[3], &t.earlier) || !ParseId(f[4], &t.made) || !ShapedAsWritten(t)) {
            *why = "it names a file it would not have made";
            return -1;
        }
        T->push_back(t);
    }
    return 1;
}

// ---- settling ----

// What a settling did, by the names the run that wrote the journal was given.
struct settled {
    size_t nNew = 0, nEarlier = 0;  // targets holding their new, their earlier file
    std::vector<std::string> back, removed, others, tmps;
    std::string failed, why;  // what could not be done, and why
};

// Removes the name at path while it holds the file id; false (*S says why)
// when that fails.
bool DropIfHolds(const std::string& path, const fileId& id, const std::string& shown, settled* S) {
    if (!Holds(path, id) || unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    S->failed = "remove " + shown;
    S->why = strerror(errno);
    return false;
}

// Brings the set a journal in folder dir names to one whole set, by what
// each target's name holds now: its new file (renamed), its earlier file (or
// nothing, when it had none: not renamed), or another file (written since by
// another run or by hand: left alone, and named). Targets all renamed keep
// the new set; otherwise every renamed target gets its earlier file back (or
// is removed, when it had none). Kept files go while they hold the earlier
// file, temporary files while they hold the new one and no writer holds
// them; what another run removed meanwhile changes no decision. The journal
// goes last. False when a rename or removal failed (*S names it): the
// journal then stays, and settling it again goes on from there.
bool SettleSet(const std::string& journal, const std::vector<setTarget>& T, settled* S) {
    const std::string dir = u_FolderPart(journal);
    enum holds { kEarlier, kNew, kOther };
    std::vector<holds> h;
    for (const setTarget& t : T) {
        const fileId now = IdAt(Where(dir, t.path));
        h.push_back(now == t.made ? kNew : now == t.earlier ? kEarlier : kOther);
        S->nNew += h.back() == kNew;
        S->nEarlier += h.back() == kEarlier;
    }
    const bool keepNew = S->nEarlier == 0;
    for (size_t i = 0; i < T.size(); ++i) {
        const setTarget& t = T[i];
        const std::string at = Where(dir, t.path), kept = KeptName(at);
        const std::string tmp = u_FolderPart(at) + t.tmp;
        if (h[i] == kOther) S->others.push_back(t.shown);
        if (h[i] == kNew && !keepNew) {
            if (!t.earlier.there) {
                if (!DropIfHolds(at, t.made, t.shown, S)) return false;
                S->removed.push_back(t.shown);
            } else if (Holds(kept, t.earlier) && rename(kept.c_str(), at.c_str()) == 0) {
                S->back.push_back(t.shown);
            } else {
                S->failed = "put back " + t.shown + " from " + KeptName(t.shown);
                S->why = Holds(kept, t.earlier) ? strerror(errno)
                                                : "it no longer holds the earlier file";
                return false;
            }
        }
        if (t.earlier.there && !DropIfHolds(kept, t.earlier, KeptName(t.shown), S)) return false;
        const tmpGone gone = RemoveDeadTmpAt(tmp, &t.made);
        if (gone == tmpGone::failed) {
            S->failed = "remove " + u_FolderPart(t.shown) + t.tmp;
            S->why = strerror(errno);
            return false;
        }
        if (gone == tmpGone::removed) S->tmps.push_back(u_FolderPart(t.shown) + t.tmp);
    }
    if (unlink(journal.c_str()) != 0 && errno != ENOENT) {
        S->failed = "remove the journal " + journal;
        S->why = strerror(errno);
        return false;
    }
    return true;
}

// True when the journal came with a copy of its folder made after the kill:
// names beside it hold files, and none of them is one the journal records.
bool CopiedAfterTheKill(const std::string& dir, const std::vector<setTarget>& T) {
    int recorded = 0, other = 0;
    auto count = [&](const std::string& path, const fileId& a, const fileId& b) {
        const fileId now = IdAt(path);
        if (now.there) ++(now == a || now == b ? recorded : other);
    };
    for (const setTarget& t : T) {
        if (t.path.find('/') != std::string::npos) continue;
        count(dir + t.path, t.made, t.earlier);
        count(KeptName(dir + t.path), t.earlier, t.earlier);
        count(dir + t.tmp, t.made, t.made);
    }
    return recorded == 0 && other > 0;
}

// Every name the journal lists, for the check against the run's inputs.
std::vector<std::string> ListedNames(const std::string& dir, const std::vector<setTarget>& T) {
    std::vector<std::string> v;
    for (const setTarget& t : T) {
        const std::string at = Where(dir, t.path);
        v.insert(v.end(), {at, KeptName(at), u_FolderPart(at) + t.tmp});
    }
    return v;
}

// Settles the set a killed run's journal names, saying what it did: the
// temporary files removed, "mixed" when the earlier set was put back over a
// target that had been renamed, and every target that holds a file the
// killed run did not make. Stops when the journal cannot be read whole, came
// with a copy of the folder, or when settling cannot finish.
void SettleKilledRun(const std::string& journal, const char* src) {
    std::vector<setTarget> T;
    std::string why;
    const int got = ReadJournal(journal, &T, &why);
    if (got == 0) return;
    if (got < 0)
        StopSet(src,
                "the journal %s of a run replacing a set of files cannot be read whole (%s): "
                "refused, nothing touched. Check the files it would name and move it away.\n",
                journal.c_str(), why.c_str());
    const std::string dir = u_FolderPart(journal);
    if (CopiedAfterTheKill(dir, T))
        StopSet(src,
                "the journal %s of a run killed while replacing a set of files names no file "
                "that run made or kept: the folder was copied after the kill (or its files "
                "replaced since). Refused, nothing touched: run again in the folder it was "
                "copied from and copy that, or check the files it names and move it away.\n",
                journal.c_str());
    KeepInputsOut(ListedNames(dir, T), "settling what a run killed while replacing a set left",
                  src);
    settled S;
    const bool done = SettleSet(journal, T, &S);
    if (done && S.nNew > 0 && S.nEarlier > 0) {
        std::string restored;
        if (!S.back.empty()) restored += ", " + NameList(S.back) + " put back";
        if (!S.removed.empty())
            restored += (S.back.empty() ? ", " : "; ") + NameList(S.removed) +
                        " removed (the earlier set had no such file)";
        SayLine(src,
                "a run that was killed while replacing a set of files left it mixed: the "
                "earlier set is restored%s.\n",
                restored.c_str());
    }
    for (const std::string& t : S.tmps) SayTmpRemoved(src, t);
    if (!done)
        StopSet(src,
                "settling what a run killed while replacing a set of files left: could not "
                "%s: %s. The journal %s stays, and a later run goes on from there. Nothing of "
                "the set was replaced.\n",
                S.failed.c_str(), S.why.c_str(), journal.c_str());
    for (const std::string& o : S.others)
        SayLine(src,
                "%s holds a file that a run killed while replacing its set did not make "
                "(written since by another run or by hand): left as it is.\n",
                o.c_str());
}

// Removes the temporary files that killed writers left in the folders the
// set is written to, the journal's among them, naming each.
void SweepDeadTmps(int n, const std::string* paths, const std::string& journal, const char* src) {
    std::vector<std::string> folders = {u_FolderPart(journal)};
    for (int i = 0; i < n; ++i) folders.push_back(u_FolderPart(paths[i]));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& dir : folders)
        for (const std::string& t : u_TmpNames(dir, [](const std::string&) { return true; }))
            if (u_RemoveDeadTmp((dir + t).c_str())) SayTmpRemoved(src, dir + t);
}

// Looks at every name the replacement will make or rename over: none may be
// an input, a folder in a target's place or a file at a kept name.
void LookAtNames(int n, const std::string* paths, const char* src) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.insert(names.end(), {paths[i], KeptName(paths[i])});
    KeepInputsOut(names, "replacing the set", src);
    for (int i = 0; i < n; ++i) {
        struct stat st;
        // A folder in a target's place would refuse the rename after others
        // of the set were replaced.
        if (lstat(paths[i].c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            StopSet(src, "could not replace %s: it is a folder. Nothing of the set was replaced.\n",
                    paths[i].c_str());
        if (IdAt(KeptName(paths[i])).there)
            StopSet(src,
                    "%s is in the way of the set's replacement and was not left by this "
                    "system: move it away. Nothing of the set was replaced.\n",
                    KeptName(paths[i]).c_str());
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
    SettleKilledRun(*journal, src);
    LookAtNames(n, paths, src);
    SweepDeadTmps(n, paths, *journal, src);
    return lockFd;
}

// The journal's record of the set the run replaces: every target named from
// the journal's folder, its earlier file and its new one as they are now.
std::vector<setTarget> JournalOfRun(int n, const std::string* tmpPaths, const std::string* paths,
                                    const std::string& journal, const char* src) {
    const std::string dirFull = u_FolderPart(FullPath(journal));
    std::vector<setTarget> T;
    for (int i = 0; i < n; ++i) {
        const std::string full = FullPath(paths[i]);
        if (dirFull.empty() || full.empty())
            StopSet(src, "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                    (dirFull.empty() ? journal : paths[i]).c_str(), strerror(errno));
        T.push_back({JournalName(dirFull, paths[i], full), u_LastPart(tmpPaths[i]), paths[i],
                     IdAt(paths[i]), IdAt(tmpPaths[i])});
    }
    return T;
}

}  // namespace

bool u_IsSetSideName(const char* name, const char** what) {
    const std::string n(name);
    *what = nullptr;
    if (n == kLockName)
        *what = "the lock of a folder's result sets";
    else if (n == kJournalName)
        *what = "the journal of a folder's result sets";
    else if (EndsWith(n, kKeptEnd))
        *what = "the earlier file of a set being replaced (.prev)";
    else if (!u_TmpTargetOf(n).empty())
        *what = "a temporary file";
    return *what != nullptr;
}

std::string u_SetLockPath(const std::string& last) { return u_FolderPart(last) + kLockName; }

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
    WriteJournal(journal, T, src);

    // The earlier files are kept under their second names (hard links, so
    // no target is ever missing) until the whole set is in place. Undoing,
    // the same settling as after a kill puts the earlier set back.
    settled S;
    for (int i = 0; i < n; ++i) {
        if (!T[i].earlier.there || link(paths[i].c_str(), KeptName(paths[i]).c_str()) == 0)
            continue;
        const std::string why = strerror(errno);
        const std::string undone = SettleSet(journal, T, &S)
                                       ? std::string()
                                       : "; could not " + S.failed + ": " + S.why +
                                             ", the journal " + journal +
                                             " stays for the next run in the folder";
        StopSet(src,
                "could not keep the earlier %s as %s: %s. Nothing of the set was replaced%s.\n",
                paths[i].c_str(), KeptName(paths[i]).c_str(), why.c_str(), undone.c_str());
    }
    for (int i = 0; i < n; ++i) {
        if (rename(tmpPaths[i].c_str(), paths[i].c_str()) == 0) {
            u_DropPendingTmp(tmpPaths[i].c_str());
            continue;
        }
        const std::string why = strerror(errno);
        const std::string back =
            SettleSet(journal, T, &S)
                ? std::string("Nothing of the set was replaced: the earlier files are back.")
                : "The earlier set is not whole yet: could not " + S.failed + " (" + S.why +
                      "). The journal " + journal +
                      " stays, and the next run in the folder puts the earlier files back.";
        StopSet(src, "could not replace %s: %s. %s\n", paths[i].c_str(), why.c_str(), back.c_str());
    }
    if (!SettleSet(journal, T, &S))
        StopSet(src,
                "the set is replaced, but could not %s: %s. The journal %s stays, and the "
                "next run in the folder goes on from there.\n",
                S.failed.c_str(), S.why.c_str(), journal.c_str());
    close(lockFd);
}
