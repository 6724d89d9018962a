#include "A_ANF/PPP/FileSet.h"

#include <cctype>
#include <cerrno>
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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The folder part of a path, with its '/' ("" for a bare name).
std::string FolderPart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Joins names for a message: "a, b, c".
std::string NameList(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& p : v) s += (s.empty() ? "" : ", ") + p;
    return s;
}

[[noreturn]] void StopSet() {
    fflush(stdout);
    exit(1);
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

// ---- temporary files left by killed writers ----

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
    int fd = open(tmpPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Held by nobody: its writer is gone. The name still leads to the file
    // that was locked, and a file the run reads is never taken for one.
    bool removed = false;
    struct stat sf, sp;
    if (fstat(fd, &sf) == 0 && S_ISREG(sf.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(tmpPath, &sp) == 0 && SameFile(sf, sp) && !InputOf(sf))
        removed = unlink(tmpPath) == 0;
    close(fd);
    return removed;
}

// ---- sets replaced together ----

namespace {

const char kLockName[] = ".kontur.lock";
const char kJournalName[] = ".kontur.journal";
const char kKeptEnd[] = ".prev";

// The journal: fields that each end with a zero byte (a path may hold any
// other byte): the head, the number of targets, four fields per target and
// the closing field. A journal is written whole to a temporary file and
// renamed into place, so one cut short was damaged afterwards.
const char kJournalHead[] = "kontur set journal 1";
const char kJournalEnd[] = "end";
constexpr int kJournalTargetsMax = 64;
constexpr long kJournalBytesMax = 1L << 20;

// One target of a set as its journal names it: the target, its temporary
// file and the name its earlier file is kept under ("" when it had none),
// by full path, and the target as the run was given it, for messages.
struct setTarget {
    std::string path, tmp, kept, shown;
};

std::string KeptName(const std::string& path) { return path + kKeptEnd; }

bool EndsWith(const std::string& s, const char* end) {
    const size_t n = strlen(end);
    return s.size() > n && s.compare(s.size() - n, n, end) == 0;
}

// The full path of a name: its folder resolved, its last part as it is (a
// link there is renamed, not followed). The name as given when the folder
// cannot be resolved.
std::string FullPath(const std::string& p) {
    const std::string dir = FolderPart(p);
    char buf[PATH_MAX];
    if (!realpath(dir.empty() ? "." : dir.c_str(), buf)) return p;
    std::string full(buf);
    if (full.back() != '/') full += '/';
    return full + p.substr(dir.size());
}

// Stops unless every name at paths is none of the run's inputs.
void KeepInputsOut(const std::vector<std::string>& names, const char* doing, const char* src) {
    for (const std::string& p : names)
        if (const runInput* I = u_RunInputAt(p.c_str())) {
            u_BeginLine();
            printf("[%s] %s would touch %s, which is %s: refused. Nothing of the set was "
                   "replaced.\n",
                   src, doing, p.c_str(), I->what.c_str());
            StopSet();
        }
}

// Takes the lock of a set's folder, waiting for a run that holds it (and
// saying so the first time the run waits); the lock ends with the returned
// descriptor (or the run).
// The name is opened without following a link and without blocking on a
// FIFO or device, and must hold a plain file.
int LockSetFolder(const std::string& lock, const char* src) {
    int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    int err = errno;
    struct stat st;
    const char* kind = nullptr;
    if (fd >= 0 ? fstat(fd, &st) == 0 : lstat(lock.c_str(), &st) == 0)
        kind = S_ISLNK(st.st_mode) ? "a link" : u_FileKind(st.st_mode);
    if (fd >= 0 && !kind) {
        int got = flock(fd, LOCK_EX | LOCK_NB);
        if (got != 0 && errno == EWOULDBLOCK) {
            static bool said = false;  // a run takes the lock twice: before its work and after
            if (!said) {
                said = true;
                u_BeginLine();
                printf("[%s] waiting for %s, held by another run\n", src, lock.c_str());
                fflush(stdout);
            }
            while ((got = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        }
        if (got == 0) return fd;
        err = errno;
    }
    u_BeginLine();
    if (kind)
        printf("[%s] %s is %s, not a plain file: the folder cannot be locked. Nothing of the "
               "set was replaced.\n",
               src, lock.c_str(), kind);
    else
        printf("[%s] could not lock %s: %s. Nothing of the set was replaced.\n", src,
               lock.c_str(), strerror(err));
    StopSet();
}

// ---- the journal ----

void WriteField(FILE* f, const std::string& s, const char* src) {
    w_Raw(f, src, s.c_str(), 1, s.size() + 1);
}

// Writes the journal of the set (to a temporary file, renamed into place).
void WriteJournal(const std::string& journal, const std::vector<setTarget>& T, const char* src) {
    std::string tmp;
    FILE* f = fopen_tmpw_msg(journal.c_str(), &tmp,
                             "the journal %s could not be made. Nothing of the set was replaced\n");
    WriteField(f, kJournalHead, src);
    WriteField(f, std::to_string(T.size()), src);
    for (const setTarget& t : T)
        for (const std::string* s : {&t.path, &t.tmp, &t.kept, &t.shown}) WriteField(f, *s, src);
    WriteField(f, kJournalEnd, src);
    u_CommitTmp(f, tmp.c_str(), journal.c_str(), src);
}

// A target as a journal may name it: a full path with a last part, its
// temporary file beside it with the system's mark, its kept name or none.
bool ShapedAsWritten(const setTarget& t) {
    const std::string dir = FolderPart(t.path), base = t.path.substr(dir.size());
    return !t.path.empty() && t.path[0] == '/' && !base.empty() && base != "." && base != ".." &&
           FolderPart(t.tmp) == dir && u_TmpTargetOf(t.tmp.substr(dir.size())) == base &&
           (t.kept.empty() || t.kept == KeptName(t.path)) && !t.shown.empty();
}

// Reads the journal at path into T: 0 when there is none, 1 when it was read
// whole, -1 when it cannot be (*why says what is wrong). It is opened without
// following a link and without blocking, and must hold a plain file.
int ReadJournal(const std::string& path, std::vector<setTarget>* T, std::string* why) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        struct stat st;
        *why = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? "it is a link"
                                                                     : strerror(errno);
        return -1;
    }
    struct stat st;
    std::string bytes;
    const char* kind = fstat(fd, &st) == 0 ? u_FileKind(st.st_mode) : "not to be looked at";
    if (kind) {
        *why = std::string("it is ") + kind;
    } else if (st.st_size > kJournalBytesMax) {
        *why = "it is larger than a journal";
    } else {
        bytes.resize((size_t)st.st_size);
        ssize_t got = st.st_size > 0 ? read(fd, &bytes[0], bytes.size()) : 0;
        if (got != (ssize_t)bytes.size()) *why = got < 0 ? strerror(errno) : "it ends early";
    }
    close(fd);
    if (!why->empty()) return -1;

    std::vector<std::string> field;
    for (size_t at = 0, end; at < bytes.size(); at = end + 1) {
        end = bytes.find('\0', at);
        if (end == std::string::npos) {
            *why = "it ends inside a name";
            return -1;
        }
        field.push_back(bytes.substr(at, end - at));
    }
    const int n = field.size() >= 2 && field[1].size() <= 2 && !field[1].empty() &&
                          isdigit((unsigned char)field[1][0]) &&
                          isdigit((unsigned char)field[1].back())
                      ? atoi(field[1].c_str())
                      : -1;
    if (field.empty() || field[0] != kJournalHead || n < 1 || n > kJournalTargetsMax ||
        field.size() != 3 + 4 * (size_t)n || field.back() != kJournalEnd) {
        *why = "it is not whole";
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        const std::string* f = &field[2 + 4 * (size_t)i];
        setTarget t{f[0], f[1], f[2], f[3]};
        if (!ShapedAsWritten(t)) {
            *why = "it names a file it would not have made";
            return -1;
        }
        T->push_back(t);
    }
    return 1;
}

// ---- putting an earlier set back ----

// Puts the earlier files of the targets back: a renamed target gets its kept
// file back (or is removed when it had none); a target not renamed is the
// earlier file still, and its kept second name goes. False when a kept file
// could not be put back (errno set; *failed names it), which then stays
// where it is, named in the journal, for the next run to settle.
bool PutBack(const std::vector<setTarget>& T, const std::vector<bool>& renamed,
             std::vector<std::string>* back, std::vector<std::string>* removed,
             const setTarget** failed) {
    for (size_t i = 0; i < T.size(); ++i) {
        const setTarget& t = T[i];
        struct stat sk, st;
        const bool hasKept = !t.kept.empty() && lstat(t.kept.c_str(), &sk) == 0;
        if (!renamed[i]) {
            if (hasKept) unlink(t.kept.c_str());
            continue;
        }
        if (t.kept.empty()) {
            if (unlink(t.path.c_str()) == 0) removed->push_back(t.shown);
            continue;
        }
        if (!hasKept) continue;  // put back already
        // rename between two links of one file would do nothing: drop the second.
        const bool same = lstat(t.path.c_str(), &st) == 0 && SameFile(sk, st);
        if (same ? unlink(t.kept.c_str()) != 0 : rename(t.kept.c_str(), t.path.c_str()) != 0) {
            *failed = &t;
            return false;
        }
        back->push_back(t.shown);
    }
    return true;
}

void DropKept(const std::vector<setTarget>& T) {
    for (const setTarget& t : T)
        if (!t.kept.empty()) unlink(t.kept.c_str());
}

// Every name the journal lists, for the check against the run's inputs.
std::vector<std::string> ListedNames(const std::vector<setTarget>& T) {
    std::vector<std::string> v;
    for (const setTarget& t : T)
        for (const std::string* s : {&t.path, &t.tmp, &t.kept})
            if (!s->empty()) v.push_back(*s);
    return v;
}

// Settles the set a killed run's journal names. A target whose temporary file
// is gone was renamed. All renamed: the new set is whole and the kept files
// go. Some renamed: the earlier set is put back and said so. None renamed:
// the earlier set is in place and only what the run made beside it goes.
// The journal is removed last.
void SettleJournal(const std::string& journal, const std::vector<setTarget>& T, const char* src) {
    KeepInputsOut(ListedNames(T), "settling what a run killed while replacing a set left", src);
    std::vector<bool> renamed(T.size());
    size_t nRenamed = 0;
    for (size_t i = 0; i < T.size(); ++i) {
        renamed[i] = !Exists(T[i].tmp);
        nRenamed += renamed[i];
    }
    if (nRenamed == T.size()) {
        DropKept(T);
    } else {
        std::vector<std::string> back, removed;
        const setTarget* failed = nullptr;
        if (!PutBack(T, renamed, &back, &removed, &failed)) {
            u_BeginLine();
            printf("[%s] a run killed while replacing %s left its earlier file as %s, which "
                   "could not be put back: %s.\n",
                   src, failed->shown.c_str(), failed->kept.c_str(), strerror(errno));
            StopSet();
        }
        for (size_t i = 0; i < T.size(); ++i)
            if (!renamed[i]) unlink(T[i].tmp.c_str());
        if (nRenamed > 0) {
            u_BeginLine();
            printf("[%s] a run that was killed while replacing a set of files left it mixed: "
                   "the earlier set is restored",
                   src);
            if (!back.empty()) printf(", %s put back", NameList(back).c_str());
            if (!removed.empty())
                printf("%s %s removed (the earlier set had no such file)",
                       back.empty() ? "," : ";", NameList(removed).c_str());
            printf(".\n");
        }
    }
    unlink(journal.c_str());
}

// Settles a killed run's journal in the lock's folder, removes the temporary
// files killed writers left in the folders the set is written to, and looks
// at every name the replacement will make or rename over. Called under the
// lock; stops (exit 1) with nothing of the set replaced when something is in
// the way.
void PrepareSet(int n, const std::string* paths, const std::string& journal, const char* src) {
    std::vector<setTarget> killed;
    std::string why;
    const int got = ReadJournal(journal, &killed, &why);
    if (got < 0) {
        u_BeginLine();
        printf("[%s] the journal %s of a run replacing a set of files cannot be read whole (%s): "
               "refused, nothing touched. Check the files it would name and move it away.\n",
               src, journal.c_str(), why.c_str());
        StopSet();
    }
    if (got > 0) SettleJournal(journal, killed, src);

    std::vector<std::string> folders = {FolderPart(journal)};
    for (int i = 0; i < n; ++i) folders.push_back(FolderPart(paths[i]));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& dir : folders)
        for (const std::string& t : u_TmpNames(dir, [](const std::string&) { return true; }))
            u_RemoveDeadTmp((dir + t).c_str());

    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.insert(names.end(), {paths[i], KeptName(paths[i])});
    KeepInputsOut(names, "replacing the set", src);
    for (int i = 0; i < n; ++i) {
        struct stat st;
        // A folder in a target's place would refuse the rename after others
        // of the set were replaced.
        if (lstat(paths[i].c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            u_BeginLine();
            printf("[%s] could not replace %s: it is a folder. Nothing of the set was "
                   "replaced.\n",
                   src, paths[i].c_str());
            StopSet();
        }
        if (Exists(KeptName(paths[i]))) {
            u_BeginLine();
            printf("[%s] %s is in the way of the set's replacement and was not left by this "
                   "system: move it away. Nothing of the set was replaced.\n",
                   src, KeptName(paths[i]).c_str());
            StopSet();
        }
    }
}

// Takes the folder's lock after looking at the names that belong to no
// target: the lock and the journal must be none of the run's inputs.
int LockAndPrepare(int n, const std::string* paths, std::string* journal, const char* src) {
    const std::string lock = u_SetLockPath(paths[n - 1]);
    *journal = FolderPart(paths[n - 1]) + kJournalName;
    KeepInputsOut({lock, *journal}, "replacing the set", src);
    const int lockFd = LockSetFolder(lock, src);
    PrepareSet(n, paths, *journal, src);
    return lockFd;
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

std::string u_SetLockPath(const std::string& last) { return FolderPart(last) + kLockName; }

void v_SetCanBeReplaced(int n, const std::string* paths, const char* src) {
    if (n < 1) return;
    std::string journal;
    close(LockAndPrepare(n, paths, &journal, src));
}

void u_ReplaceSet(int n, const std::string* tmpPaths, const std::string* paths, const char* src) {
    if (n < 1) return;
    std::string journal;
    const int lockFd = LockAndPrepare(n, paths, &journal, src);

    std::vector<setTarget> T;
    for (int i = 0; i < n; ++i) {
        const std::string full = FullPath(paths[i]);
        T.push_back({full, FolderPart(full) + tmpPaths[i].substr(FolderPart(tmpPaths[i]).size()),
                     Exists(paths[i]) ? KeptName(full) : std::string(), paths[i]});
    }
    WriteJournal(journal, T, src);

    // The earlier files are kept under their second names (hard links, so
    // no target is ever missing) until the whole set is in place.
    for (int i = 0; i < n; ++i) {
        if (T[i].kept.empty() || link(paths[i].c_str(), KeptName(paths[i]).c_str()) == 0)
            continue;
        const int err = errno;
        for (int j = 0; j < i; ++j)
            if (!T[j].kept.empty()) unlink(T[j].kept.c_str());
        unlink(journal.c_str());
        u_BeginLine();
        printf("[%s] could not keep the earlier %s as %s: %s. Nothing of the set was "
               "replaced.\n",
               src, paths[i].c_str(), KeptName(paths[i]).c_str(), strerror(err));
        StopSet();
    }
    std::vector<bool> renamed(T.size(), false);
    for (int i = 0; i < n; ++i) {
        if (rename(tmpPaths[i].c_str(), paths[i].c_str()) == 0) {
            renamed[i] = true;
            u_DropPendingTmp(tmpPaths[i].c_str());
            continue;
        }
        const int err = errno;
        u_BeginLine();
        printf("[%s] could not replace %s: %s.", src, paths[i].c_str(), strerror(err));
        std::vector<std::string> back, removed;
        const setTarget* failed = nullptr;
        if (PutBack(T, renamed, &back, &removed, &failed)) {
            unlink(journal.c_str());
            printf(" Nothing of the set was replaced: the earlier files are back.\n");
        } else {
            // The journal stays, and so do the temporary files not renamed
            // (they tell the next run in the folder which targets were): it
            // puts the rest back.
            for (int j = i; j < n; ++j) u_DropPendingTmp(tmpPaths[j].c_str());
            printf(" The earlier %s could not be put back (%s); it is kept as %s.\n",
                   failed->shown.c_str(), strerror(errno), failed->kept.c_str());
        }
        StopSet();
    }
    DropKept(T);
    unlink(journal.c_str());
    close(lockFd);
}
