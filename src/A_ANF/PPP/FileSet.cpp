#include "A_ANF/PPP/FileSet.h"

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
#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/SetJournal.h"
#include "A_ANF/PPP/SetSettle.h"

namespace {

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
// ---- temporary files ----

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
    return u_RemoveDeadTmpAt(tmpPath, nullptr) == tmpGone::removed;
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

// ---- sets replaced together ----

namespace {

const char kLockName[] = ".kontur.lock";
const char kJournalName[] = ".kontur.journal";
constexpr long kJournalBytesMax = 1L << 20;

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

// Stops unless every name at paths is none of the run's inputs.
void KeepInputsOut(const std::vector<std::string>& names, const char* doing, const char* src) {
    for (const std::string& p : names)
        if (const runInput* I = u_RunInputAt(p.c_str()))
            u_StopSet(src,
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
                u_SaySetLine(src, "waiting for %s, held by another run\n", lock.c_str());
                fflush(stdout);
            }
            while ((got = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        }
        if (got == 0) return fd;
        err = errno;
    }
    if (kind)
        u_StopSet(src,
                  "%s is %s, not a plain file: the folder cannot be locked. Nothing of the set "
                  "was replaced.\n",
                  lock.c_str(), kind);
    u_StopSet(src, "could not lock %s: %s. Nothing of the set was replaced.\n", lock.c_str(),
              strerror(err));
}

// ---- the journal ----

// Writes the journal to a temporary file renamed into place (so a journal
// cut short was damaged afterwards), readable and writable by its owner
// alone: a journal others may write is refused. false (errno set) when it
// could not be written; nothing is left of the attempt.
bool WriteJournal(const std::string& journal, const setJournal& J) {
    const std::string bytes = u_JournalText(J);
    std::string tmp = u_TmpTemplate(journal);
    const int fd = mkostemp(&tmp[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool done = fchmod(fd, 0600) == 0;
    const ssize_t wrote = done ? write(fd, bytes.data(), bytes.size()) : -1;
    if (wrote >= 0 && wrote != (ssize_t)bytes.size()) errno = ENOSPC;
    const int writeErr = errno;
    done = close(fd) == 0 && wrote == (ssize_t)bytes.size();
    if (wrote != (ssize_t)bytes.size()) errno = writeErr;
    done = done && u_StepRename(tmp, journal);
    const int err = errno;
    if (!done) unlink(tmp.c_str());
    errno = err;
    return done;
}

// Reads the journal's bytes: 0 when there is none, 1 when read, -1 when it
// cannot be (*why says what is wrong), -2 when it could not be looked at or
// read for a failure that may pass (*lookErr set: an I/O error, a stale
// handle), which refuses nothing and names no advice. The name is looked at before it is
// opened and must hold a plain file, the run's user's own, that no one else
// may write: a journal is trusted to name files to rename and remove.
// *refusal says why it is not taken; another user's journal, or one others
// may write, is read where it can be, so that a refusal can name its files.
int JournalBytes(const std::string& path, std::string* bytes, std::string* why,
                 setRefusal* refusal, int* lookErr) {
    *refusal = setRefusal::unread;
    struct stat sn, sf;
    if (lstat(path.c_str(), &sn) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        *lookErr = errno;
        return -2;
    }
    if (const char* kind = S_ISLNK(sn.st_mode) ? "a link" : u_FileKind(sn.st_mode)) {
        *why = std::string("it is ") + kind;
        *refusal = setRefusal::notFile;
        return -1;
    }
    if (sn.st_uid != geteuid()) *refusal = setRefusal::theirs;
    if (*refusal == setRefusal::theirs)
        *why = "it belongs to another user (" + u_UserText(sn.st_uid) + ")";
    else if (sn.st_mode & (S_IWGRP | S_IWOTH))
        *why = "others may write it";
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && u_PassingError(errno)) {
        *lookErr = errno;
        return -2;
    }
    if (fd < 0) {
        if (why->empty()) *why = strerror(errno);
        return -1;
    }
    std::string fault;
    if (fstat(fd, &sf) != 0 || !u_SameFile(sf, sn) || sf.st_uid != sn.st_uid ||
        sf.st_mode != sn.st_mode)
        fault = "it was replaced while it was read";
    else if (sf.st_size > kJournalBytesMax)
        fault = "it is larger than a journal";
    if (fault.empty()) {
        bytes->resize((size_t)sf.st_size);
        const ssize_t got = sf.st_size > 0 ? read(fd, &(*bytes)[0], bytes->size()) : 0;
        if (got < 0 && u_PassingError(errno)) {
            *lookErr = errno;
            close(fd);
            return -2;
        }
        if (got != (ssize_t)bytes->size()) fault = got < 0 ? strerror(errno) : "it ends early";
    }
    close(fd);
    if (why->empty()) *why = fault;
    return why->empty() ? 1 : -1;
}

// Reads the journal at path into J: 0 when there is none, 1 when it was read
// whole, -1 when it cannot be (*why says what is wrong; J holds what of it
// could be read), -2 when it could not be looked at or read for now
// (*lookErr).
int ReadJournal(const std::string& path, setJournal* J, std::string* why, setRefusal* refusal,
                int* lookErr) {
    std::string bytes;
    const int got = JournalBytes(path, &bytes, why, refusal, lookErr);
    if (got == 0 || got == -2) return got;
    std::string parsed;
    const bool whole = !bytes.empty() || got > 0 ? u_ParseJournal(bytes, J, &parsed) : false;
    if (got < 0) return -1;
    *why = parsed;
    return whole ? 1 : -1;
}

// Every name the journal records, at both ways to a target, for the check
// against the run's inputs.
std::vector<std::string> ListedNames(const std::string& dir, const setJournal& J) {
    std::vector<std::string> v;
    for (const setTarget& t : J.T)
        for (const std::string* way : {&t.path, &t.alt}) {
            if (way->empty()) continue;
            const setNames at = u_NamesAt(u_WhereFrom(dir, *way), t, std::string());
            v.insert(v.end(), {at.target, at.tmp, at.kept, at.spare});
        }
    return v;
}

// Whether two targets of the journal in folder dir are one file: one entry
// of one folder, however their names spell the way there (".", "..", a full
// path against a relative one). Folders that cannot be looked at are none.
bool OneFileTwice(const std::string& dir, const setJournal& J) {
    std::vector<std::pair<std::string, size_t>> ways;  // each way to a target, and its target
    for (size_t i = 0; i < J.T.size(); ++i)
        for (const std::string* way : {&J.T[i].path, &J.T[i].alt})
            if (!way->empty()) ways.emplace_back(u_WhereFrom(dir, *way), i);
    for (size_t a = 0; a < ways.size(); ++a)
        for (size_t b = a + 1; b < ways.size(); ++b)
            if (ways[a].second != ways[b].second && u_SameEntry(ways[a].first, ways[b].first))
                return true;
    return false;
}

// Whether the name path lies in the working folder or below it.
bool InWorkingFolder(const std::string& path) {
    char cwd[PATH_MAX];
    const std::string full = u_FullPath(path);
    if (!getcwd(cwd, sizeof cwd) || full.empty())
        return path[0] != '/' && path.rfind("../", 0) != 0;
    const std::string here = std::string(cwd) + (cwd[1] ? "/" : "");
    return full.rfind(here, 0) == 0;
}

// Each name of a target of a journal in folder dir, as it lies from here,
// as messages show it, and whether it lies in the working folder: the
// target as the run that wrote it was given it (else from the journal's
// folder), and the names beside it; for a target given by its full path,
// also those its way up and down from the journal's folder reaches where
// that is another place (the folder moved since).
struct namedFile {
    std::string at, shown;
    bool here;
};

std::vector<namedFile> NamesOfTarget(const std::string& dir, const setTarget& t) {
    std::vector<namedFile> v;
    if (t.path.empty()) return v;
    const std::string at = u_WhereFrom(dir, t.path);
    std::vector<std::pair<std::string, std::string>> places = {
        {at, t.shown.empty() ? at : t.shown}};
    if (!t.alt.empty() && !u_SameEntry(at, dir + t.alt)) {
        const std::string full = u_FullPath(dir + t.alt);
        places.push_back({dir + t.alt, full.empty() ? dir + t.alt : full});
    }
    for (const auto& p : places) {
        const bool here = InWorkingFolder(p.first);
        v.push_back({p.first, p.second, here});
        for (const std::string* n : {&t.tmp, &t.kept, &t.spare})
            if (!n->empty())
                v.push_back({u_FolderPart(p.first) + *n, u_FolderPart(p.second) + *n, here});
    }
    return v;
}

// The files a journal in folder dir that cannot be read whole names, where
// they can be read: those in the working folder apart from those outside it.
void NameFiles(const std::string& dir, const setJournal& J, setSettled* S) {
    for (const setTarget& t : J.T)
        for (const namedFile& f : NamesOfTarget(dir, t))
            (f.here ? S->named : S->namedOutside).push_back(f.shown);
}

// Whether a file holds what the file id held: its size and modification
// time (a copy made keeping times, as cp -a does).
bool HoldsAsRecorded(const fileId& now, const fileId& rec) {
    return rec.there && now.size == rec.size && now.sec == rec.sec && now.nsec == rec.nsec;
}

// The files a journal made in another folder names that are there: those
// here that are copies of that folder's files (it is still at the path the
// journal records, and each holds what the journal records for its target),
// those here that are not known to be copies, and those outside.
void NameCopies(const std::string& dir, const setJournal& J, setSettled* S) {
    S->origin = J.where;
    if (!J.where.empty()) {
        const fileLook origin = u_LookAtFolder(J.where);
        S->originThere = origin.got == lookGot::found && u_SameFileId(origin.id, J.folder);
    }
    for (const setTarget& t : J.T)
        for (const namedFile& f : NamesOfTarget(dir, t)) {
            const fileLook now = u_LookAtFile(f.at);
            if (now.got == lookGot::nothing) continue;
            const bool copy =
                now.got == lookGot::found && S->originThere &&
                (HoldsAsRecorded(now.id, t.earlier) || HoldsAsRecorded(now.id, t.made));
            (!f.here ? S->namedOutside : copy ? S->named : S->namedOwn).push_back(f.shown);
        }
}

// Removes the dead temporary files of the run's own targets (and of the
// journal) in their folders, naming each; a file another run's journal
// records lies under a kept name, which no sweep takes.
void SweepDeadTmps(int n, const std::string* paths, const std::string& journal, const char* src) {
    std::vector<std::pair<std::string, std::string>> own = {
        {u_FolderPart(journal), u_LastPart(journal)}};
    for (int i = 0; i < n; ++i) own.push_back({u_FolderPart(paths[i]), u_LastPart(paths[i])});
    std::sort(own.begin(), own.end());
    const std::string lead = std::string("[") + src + "] ";
    for (size_t i = 0; i < own.size(); ++i) {
        if (i > 0 && own[i].first == own[i - 1].first) continue;
        const std::string& dir = own[i].first;
        u_SayTmpsRemoved(lead.c_str(), u_SweepDeadTmps(dir, [&](const std::string& target) {
                             return std::binary_search(own.begin(), own.end(),
                                                       std::make_pair(dir, target));
                         }));
    }
}

// Stops the run before any change: the name path could not be looked at.
[[noreturn]] void StopLook(const std::string& path, int err, const char* src) {
    u_StopSet(src, "could not look at %s: %s. Nothing of the set was replaced.\n",
              path.empty() ? "." : path.c_str(), strerror(err));
}

// Looks at every name the replacement will make or rename over: none may be
// an input or a folder, and every target there must be one this user may
// replace: a sticky folder lets only the file's owner, the folder's owner
// and root replace a file, as it lets them rename it with mv. A name or
// folder that cannot be looked at stops the run.
void LookBeforeReplacing(int n, const std::string* paths, const char* src) {
    KeepInputsOut(std::vector<std::string>(paths, paths + n), "replacing the set", src);
    const uid_t me = geteuid();
    for (int i = 0; i < n; ++i) {
        struct stat st, sd;
        if (lstat(paths[i].c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            StopLook(paths[i], errno, src);
        }
        // A folder in a target's place would refuse the rename after others
        // of the set were replaced.
        if (S_ISDIR(st.st_mode))
            u_StopSet(src,
                      "could not replace %s: it is a folder. Nothing of the set was replaced.\n",
                      paths[i].c_str());
        if (me == 0 || st.st_uid == me) continue;
        const std::string folder = u_FolderPart(paths[i]);
        if (stat(folder.empty() ? "." : folder.c_str(), &sd) != 0) StopLook(folder, errno, src);
        if ((sd.st_mode & S_ISVTX) && sd.st_uid != me)
            u_StopSet(src,
                      "could not replace %s: it belongs to another user (%s), and its folder %s "
                      "is sticky: there only that user, the folder's owner or root may replace "
                      "it. Nothing of the set was replaced.\n",
                      paths[i].c_str(), u_UserText(st.st_uid).c_str(),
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
    LookBeforeReplacing(n, paths, src);
    SweepDeadTmps(n, paths, *journal, src);
    return lockFd;
}

// The file at path as the replacement records it, the look's error
// stopping the run before any change.
fileId LookBefore(const std::string& path, const char* src) {
    const fileLook now = u_LookAtFile(path);
    if (now.got == lookGot::unseen) StopLook(path, now.err, src);
    return now.id;
}

// The folder at path as the replacement records it; stops when it cannot
// be looked at or is not there.
fileId FolderBefore(const std::string& path, const std::string& of, const char* src) {
    const fileLook now = u_LookAtFolder(path);
    if (now.got != lookGot::found)
        u_StopSet(src, "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                  of.c_str(), strerror(now.got == lookGot::unseen ? now.err : ENOENT));
    return now.id;
}

// The journal's record of the set the run replaces: its folder and that
// folder's full path, every target named from there, its kept names, its
// earlier file, its new one and its folder as they are now.
setJournal JournalOfRun(int n, const std::string* tmpPaths, const std::string* paths,
                        const std::string& journal, const char* src) {
    setJournal J;
    J.folder = FolderBefore(u_FolderPart(journal), journal, src);
    const std::string dirFull = u_FolderPart(u_FullPath(journal));
    if (dirFull.empty())
        u_StopSet(src, "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                  journal.c_str(), strerror(errno));
    J.where = dirFull.size() > 1 ? dirFull.substr(0, dirFull.size() - 1) : dirFull;
    for (int i = 0; i < n; ++i) {
        const fileId folder = FolderBefore(u_FolderPart(paths[i]), paths[i], src);
        const std::string full = u_FullPath(paths[i]);
        if (full.empty())
            u_StopSet(src,
                      "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                      paths[i].c_str(), strerror(errno));
        const fileId made = LookBefore(tmpPaths[i], src);
        if (!made.there)
            u_StopSet(src,
                      "could not replace %s: its new file %s is gone. Nothing of the set was "
                      "replaced.\n",
                      paths[i].c_str(), tmpPaths[i].c_str());
        const std::string tmp = u_LastPart(tmpPaths[i]),
                          name = JournalName(dirFull, paths[i], full);
        const std::string alt = name[0] == '/' ? UpAndDown(dirFull, full) : std::string();
        J.T.push_back({name, alt, tmp, u_KeptNameOf(tmp), u_SpareNameOf(tmp), paths[i],
                       LookBefore(paths[i], src), made, folder});
    }
    return J;
}

// Puts a target's new file, which lies at the run's kept name, in place;
// false (errno set) when a rename fails. The kept name is exchanged with
// the target: the target always holds a file, and the earlier file ends
// under the kept name (*aside: that name; *kept: what the exchange put
// there, to be removed once the set is replaced). A file system that cannot
// exchange names (*noExchange, from then on) gets two moves: the earlier
// file to the spare kept name, then the new one to the target; the target
// holds no file for the moment between them.
bool PutInPlace(const setNames& at, const setTarget& t, bool* noExchange, std::string* aside,
                fileLook* kept) {
    *kept = fileLook();
    *aside = at.kept;
    if (!t.earlier.there) return u_StepRename(at.kept, at.target);
    if (!*noExchange) {
        if (u_StepExchange(at.kept, at.target)) {
            *kept = u_LookAtFile(at.kept);
            return true;
        }
        if (!u_NoSuchRename(errno)) return false;
        *noExchange = true;
    }
    *aside = at.spare;
    if (!u_StepMoveNoReplace(at.target, at.spare)) return false;
    *kept = u_LookAtFile(at.spare);
    return u_StepMoveNoReplace(at.kept, at.target);
}

}  // namespace

bool u_IsSetSideName(const char* name, const char** what) {
    const std::string n(name);
    *what = nullptr;
    if (n == kLockName)
        *what = "the lock of a folder's result sets";
    else if (n == kJournalName)
        *what = "the journal of a folder's result sets";
    else if (!u_KeptTargetOf(n).empty())
        *what = "a file kept by a run replacing a set";
    else if (!u_TmpTargetOf(n).empty())
        *what = "a temporary file";
    return *what != nullptr;
}

std::string u_SetLockPath(const std::string& last) { return u_FolderPart(last) + kLockName; }

setSettled u_SettleJournal(const std::string& journal) {
    setSettled S;
    setJournal J;
    setRefusal refusal = setRefusal::none;
    int lookErr = 0;
    const int got = ReadJournal(journal, &J, &S.why, &refusal, &lookErr);
    if (got == 0) return S;
    if (got == -2) {
        u_LookFailed(journal, lookErr, &S);
        return S;
    }
    S.end = setEnd::refused;
    const std::string dir = u_FolderPart(journal);
    if (got < 0) {
        S.refusal = refusal;
        NameFiles(dir, J, &S);
        return S;
    }
    S.undoing = J.undoing;
    const fileLook folder = u_LookAtFolder(dir);
    if (folder.got == lookGot::unseen) {
        u_LookFailed(dir.empty() ? "." : dir, folder.err, &S);
        return S;
    }
    if (folder.got != lookGot::found || !u_SameFileId(folder.id, J.folder)) {
        S.refusal = setRefusal::elsewhere;
        NameCopies(dir, J, &S);
        return S;
    }
    if (OneFileTwice(dir, J)) {
        S.refusal = setRefusal::unread;
        S.why = "it names one file for two targets";
        NameFiles(dir, J, &S);
        return S;
    }
    for (const std::string& p : ListedNames(dir, J))
        if (const runInput* I = u_RunInputAt(p.c_str())) {
            S.refusal = setRefusal::input;
            S.why = p + ", which is " + I->what;
            return S;
        }
    S = setSettled();
    S.undoing = J.undoing;
    u_SettleSet(journal, J, &S);
    return S;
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
    setJournal J = JournalOfRun(n, tmpPaths, paths, journal, src);
    if (!WriteJournal(journal, J))
        u_StopSet(src, "the journal %s could not be made. Nothing of the set was replaced: %s\n",
                  journal.c_str(), strerror(errno));
    for (int i = 0; i < n; ++i) u_RecordedTmp(tmpPaths[i].c_str());

    // First every new file moves from its temporary name, which sweeps of
    // dead temporary files take, to the run's kept name, which only the
    // journal's settling touches; then each is put in place. The names are
    // the ones the run was given: the journal names the same files.
    const std::string dir = u_FolderPart(journal);
    auto undo = [&](int i) {
        const std::string why = strerror(errno);
        // The run's own temporary files are settled with the rest.
        for (int k = 0; k < n; ++k) u_DropPendingTmp(tmpPaths[k].c_str());
        // The journal says the run is undoing, so that a later run settling
        // it after a failure here undoes too.
        J.undoing = true;
        if (!WriteJournal(journal, J)) J.undoing = false;
        setSettled S;
        u_SettleSet(journal, J, &S);
        u_StopSet(src, "could not replace %s: %s. %s\n", paths[i].c_str(), why.c_str(),
                  u_UndoneText(S, journal).c_str());
    };
    std::vector<setNames> at;
    for (int i = 0; i < n; ++i)
        at.push_back(u_NamesAt(paths[i], J.T[(size_t)i], u_FolderPart(paths[i])));
    for (int i = 0; i < n; ++i)
        if (!u_StepMoveNoReplace(at[(size_t)i].tmp, at[(size_t)i].kept)) undo(i);
    bool noExchange = false;
    std::vector<fileLook> kept((size_t)n);
    std::vector<std::string> aside((size_t)n);
    for (int i = 0; i < n; ++i)
        if (!PutInPlace(at[(size_t)i], J.T[(size_t)i], &noExchange, &aside[(size_t)i],
                        &kept[(size_t)i]))
            undo(i);
    // Each kept name holds what its exchange put there: the earlier file, or
    // a file another run put at the target in the meantime. A failure that
    // may pass, or a look that failed, keeps the journal; one that comes
    // again lets it go past the last look.
    const std::string stays =
        "The journal " + journal + " stays, and the next run in the folder goes on from there.";
    for (int i = 0; i < n; ++i) u_DropPendingTmp(tmpPaths[i].c_str());
    for (int i = 0; i < n; ++i) {
        const std::string& keptAt = aside[(size_t)i];
        const fileLook& put = kept[(size_t)i];
        bool unseen = put.got == lookGot::unseen;
        if (!unseen && (put.got == lookGot::nothing || u_DropIfHolds(keptAt, put.id, &unseen)))
            continue;
        const int err = put.got == lookGot::unseen ? put.err : errno;
        setSettled S;
        const bool goes = !unseen && !u_PassingError(err) && u_LastLook(dir, J, &S) &&
                          u_StepRemove(journal);
        u_StopSet(src, "the set is replaced, but could not %s %s: %s. %s\n",
                  unseen ? "look at" : "remove", keptAt.c_str(), strerror(err),
                  goes ? "Running again will not change that; the file stays." : stays.c_str());
    }
    setSettled S;
    if (!u_LastLook(dir, J, &S))
        u_StopSet(src, "the set is replaced, but %s. %s\n", u_FailureText(S).c_str(),
                  stays.c_str());
    if (!u_StepRemove(journal))
        u_StopSet(src, "the set is replaced, but could not remove the journal %s: %s.\n",
                  journal.c_str(), strerror(errno));
    close(lockFd);
}
