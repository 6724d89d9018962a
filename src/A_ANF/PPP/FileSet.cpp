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

namespace {

// Every change replacing or settling a set makes to the files passes here
// first, so that a test can end the run at any one of them.
void (*gStepHook)(int) = nullptr;
int gSteps = 0;

void Step() {
    if (gStepHook) gStepHook(gSteps);
    ++gSteps;
}

// Every change to a name goes through one of these, each after the step
// hook; false with errno set when it fails.

bool Remove(const std::string& path) {
    Step();
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool Rename(const std::string& from, const std::string& to) {
    Step();
    return rename(from.c_str(), to.c_str()) == 0;
}

// A file system that does not know the flags of renameat2.
bool NoSuchRename(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

// Exchanges the files of two names; NoSuchRename(errno) where the file
// system cannot.
bool Exchange(const std::string& a, const std::string& b) {
    Step();
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Renames from to to unless to holds a name already (EEXIST).
bool MoveNoReplace(const std::string& from, const std::string& to) {
    Step();
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (!NoSuchRename(errno)) return false;
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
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
// ---- temporary files ----

enum class tmpGone { removed, kept, failed };

// Removes the temporary file at path when it is a plain file (looked at
// before it is opened), when it is the file id (any, for nullptr), when no
// writer holds its lock and when it is none of the run's inputs. failed:
// unlink refused it (errno set).
tmpGone RemoveDeadTmpAt(const std::string& path, const fileId* id) {
    struct stat sp, sf;
    if (lstat(path.c_str(), &sp) != 0 || !S_ISREG(sp.st_mode) ||
        (id && u_MatchFile(u_FileIdAt(path), *id) != fileMatch::same))
        return tmpGone::kept;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return tmpGone::kept;
    // Held by nobody: its writer is gone. The name still leads to the file
    // that was locked, and a file the run reads is never taken for one.
    tmpGone got = tmpGone::kept;
    if (fstat(fd, &sf) == 0 && u_SameFile(sf, sp) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &sp) == 0 && u_SameFile(sf, sp) && !InputOf(sf)) {
        got = Remove(path) ? tmpGone::removed : tmpGone::failed;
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
constexpr long kJournalBytesMax = 1L << 20;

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

// A folder as its path leads to it ("" is the working folder).
bool FolderAt(const std::string& dir, struct stat* st) {
    return stat(dir.empty() ? "." : dir.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

// The names of a target: itself, its temporary file, its kept file and its
// spare kept file; and their folder as messages show it.
struct setNames {
    std::string target, tmp, kept, spare, shownDir;
};

setNames NamesAt(const std::string& target, const setTarget& t, const std::string& shownDir) {
    const std::string folder = u_FolderPart(target);
    return {target, folder + t.tmp, folder + t.kept, folder + t.spare, shownDir};
}

// The name of a target that n stands for.
const std::string& NameOf(const setNames& at, setName n) {
    return n == setName::tmp     ? at.tmp
           : n == setName::kept  ? at.kept
           : n == setName::spare ? at.spare
                                 : at.target;
}

bool RunsFile(setHeld h) {
    return h != setHeld::nothing && h != setHeld::other && h != setHeld::unseen;
}

// What the name path holds, by the files the journal records for target t;
// unseen (*err set) when it cannot be looked at.
setHeld HeldAt(const std::string& path, const setTarget& t, int* err) {
    const fileId now = u_FileIdAt(path, err);
    if (*err) return setHeld::unseen;
    if (!now.there) return setHeld::nothing;
    const fileMatch made = u_MatchFile(now, t.made);
    if (made != fileMatch::none)
        return made == fileMatch::same ? setHeld::made : setHeld::madeEdited;
    const fileMatch earlier = u_MatchFile(now, t.earlier);
    if (earlier != fileMatch::none)
        return earlier == fileMatch::same ? setHeld::earlier : setHeld::earlierEdited;
    return setHeld::other;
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
    done = done && Rename(tmp, journal);
    const int err = errno;
    if (!done) unlink(tmp.c_str());
    errno = err;
    return done;
}

// Reads the journal's bytes: 0 when there is none, 1 when read, -1 when it
// cannot be (*why says what is wrong). The name is looked at before it is
// opened and must hold a plain file, the run's user's own, that no one else
// may write: a journal is trusted to name files to rename and remove.
// *refusal says why it is not taken; another user's journal, or one others
// may write, is read where it can be, so that a refusal can name its files.
int JournalBytes(const std::string& path, std::string* bytes, std::string* why,
                 setRefusal* refusal) {
    *refusal = setRefusal::unread;
    struct stat sn, sf;
    if (lstat(path.c_str(), &sn) != 0) {
        if (errno == ENOENT) return 0;
        *why = strerror(errno);
        return -1;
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
        if (got != (ssize_t)bytes->size()) fault = got < 0 ? strerror(errno) : "it ends early";
    }
    close(fd);
    if (why->empty()) *why = fault;
    return why->empty() ? 1 : -1;
}

// Reads the journal at path into J: 0 when there is none, 1 when it was read
// whole, -1 when it cannot be (*why says what is wrong; J holds what of it
// could be read).
int ReadJournal(const std::string& path, setJournal* J, std::string* why, setRefusal* refusal) {
    std::string bytes;
    const int got = JournalBytes(path, &bytes, why, refusal);
    if (got == 0) return 0;
    std::string parsed;
    const bool whole = !bytes.empty() || got > 0 ? u_ParseJournal(bytes, J, &parsed) : false;
    if (got < 0) return -1;
    *why = parsed;
    return whole ? 1 : -1;
}

// ---- settling ----

// A failure that a later run can get past: the same step may well succeed
// then. Others (rights, a read-only file system) come again.
bool Passing(int err) {
    return err == EIO || err == ENOSPC || err == EDQUOT || err == ENOMEM || err == EINTR ||
           err == EAGAIN || err == EBUSY || err == ENFILE || err == EMFILE || err == ESTALE ||
           err == ETIMEDOUT;
}

// Removes the name at path while it holds the file id (exactly); false
// (errno set) when the removal fails.
bool DropIfHolds(const std::string& path, const fileId& id) {
    return u_MatchFile(u_FileIdAt(path), id) != fileMatch::same || Remove(path);
}

// A name beside a target as messages show it: in the target's folder as
// the run that wrote the journal was given it, or as it was found.
std::string Shown(const setNames& at, const std::string& path) {
    return at.shownDir + u_LastPart(path);
}

// A target's names as settling finds them, by the files the journal records.
struct targetNow {
    setNames at;
    targetHeld h;
    std::string unseen;  // the first name (or folder) that could not be looked at, as shown
    int err = 0;         // and why
};

// What the name path of target t holds; the first look that fails is noted in *w.
setHeld LookName(const std::string& path, const setTarget& t, targetNow* w) {
    int err = 0;
    const setHeld h = HeldAt(path, t, &err);
    if (err && !w->err) {
        w->unseen = Shown(w->at, path);
        w->err = err;
    }
    return h;
}

// What the names of target t at one place hold now.
targetNow LookAtNames(const setNames& at, const setTarget& t) {
    targetNow w;
    w.at = at;
    w.h.hadEarlier = t.earlier.there;
    const std::string folder = u_FolderPart(w.at.target);
    if (!u_FolderIdAt(folder, &w.err).there) {
        if (!w.err) {
            w.h.folderMissing = true;
            return w;
        }
        w.unseen = w.at.shownDir.empty() ? "." : w.at.shownDir;
        w.h.target = w.h.tmp = w.h.kept = w.h.spare = setHeld::unseen;
    } else {
        w.h.target = LookName(w.at.target, t, &w);
        w.h.tmp = LookName(w.at.tmp, t, &w);
        w.h.kept = LookName(w.at.kept, t, &w);
        w.h.spare = LookName(w.at.spare, t, &w);
    }
    return w;
}

// A target's names as settling finds them. A target given by its full path
// is also recorded up and down from the journal's folder, for when the
// working folder was moved: of the two places, the one whose names hold a
// file the run recorded is taken, else one that could not be looked at (it
// may hold one), else the one whose folder is there.
targetNow LookAt(const std::string& dir, const setTarget& t) {
    std::vector<setNames> at = {NamesAt(Where(dir, t.path), t, u_FolderPart(t.shown))};
    if (!t.alt.empty()) {
        // Shown by its full path, as the run was given it.
        const std::string full = FullPath(dir + t.alt);
        at.push_back(NamesAt(dir + t.alt, t, u_FolderPart(full.empty() ? dir + t.alt : full)));
    }
    std::vector<targetNow> W;
    for (const setNames& n : at) {
        W.push_back(LookAtNames(n, t));
        const targetHeld& h = W.back().h;
        if (at.size() == 1 || RunsFile(h.target) || RunsFile(h.tmp) || RunsFile(h.kept) ||
            RunsFile(h.spare))
            return W.back();
    }
    for (const targetNow& w : W)
        if (w.err) return w;
    for (const targetNow& w : W)
        if (!w.h.folderMissing) return w;
    return W[0];
}

// Where the names of target t lie, as settling finds them.
setNames NamesOf(const std::string& dir, const setTarget& t) { return LookAt(dir, t).at; }

std::vector<targetNow> LookAtAll(const std::string& dir, const setJournal& J) {
    std::vector<targetNow> W;
    for (const setTarget& t : J.T) W.push_back(LookAt(dir, t));
    return W;
}

std::vector<targetHeld> HeldOf(const std::vector<targetNow>& W) {
    std::vector<targetHeld> H;
    for (const targetNow& w : W) H.push_back(w.h);
    return H;
}

// Fills S->T with what every target's names hold (W, as looked at now).
void RecordTargets(const std::vector<targetNow>& W, const std::vector<bool>& moved,
                   setSettled* S) {
    S->T.clear();
    for (size_t i = 0; i < W.size(); ++i) {
        const targetNow& w = W[i];
        targetSettled r;
        r.shown = Shown(w.at, w.at.target);
        r.folderMissing = w.h.folderMissing;
        if (w.h.folderMissing || w.err)
            for (const std::string* p : {&w.at.target, &w.at.kept, &w.at.spare, &w.at.tmp})
                r.recorded.push_back(Shown(w.at, *p));
        r.moved = i < moved.size() && moved[i];
        r.holds = w.h.target;
        if (!w.h.folderMissing)
            for (const auto& side : {std::make_pair(&w.at.kept, w.h.kept),
                                     std::make_pair(&w.at.spare, w.h.spare),
                                     std::make_pair(&w.at.tmp, w.h.tmp)})
                if (RunsFile(side.second))
                    r.copies.push_back({Shown(w.at, *side.first), side.second});
        S->T.push_back(r);
    }
}

// A copy the plan keeps that still lies at a temporary name, which sweeps
// take once the journal is gone, as shown; "" when there is none.
std::string KeptCopyAtTmp(const std::vector<targetNow>& W, const setPlan& P) {
    for (size_t i = 0; i < W.size(); ++i)
        if (P.T[i].tmpStays) return Shown(W[i].at, W[i].at.tmp);
    return std::string();
}

// Records a step that failed (errno set), what every target holds now, and
// what the next run would do with the journal as it is. The journal stays
// where the failure may pass, where a copy the next settling keeps still
// lies at a temporary name, and where a name of the set cannot be seen now
// (a copy may lie at a temporary name there).
void Failed(const std::string& dir, const setJournal& J, setStep step, const std::string& name,
            const std::string& from, setSettled* S) {
    const int err = errno;
    S->end = setEnd::failed;
    S->step = step;
    S->stepName = name;
    S->stepFrom = from;
    S->why = strerror(err);
    S->mayPass = Passing(err);
    const std::vector<targetNow> W = LookAtAll(dir, J);
    RecordTargets(W, {}, S);
    const setPlan P = u_DecideSet(HeldOf(W), J.undoing);
    S->next = P.way;
    S->wayDone = P.way == S->way && !P.mixed;
    S->atTmp = KeptCopyAtTmp(W, P);
    S->journalStays = S->mayPass || !S->atTmp.empty() || P.way == setWay::wait;
}

// Settling waits: the name (as shown) could not be looked at, for err, or
// (err 0) it is the folder of a target that is not there. Nothing is
// settled on it, and the journal stays, guarding every copy, for a later
// look.
void LookFailed(const std::string& name, int err, setSettled* S) {
    S->end = setEnd::failed;
    S->step = setStep::look;
    S->stepName = name;
    S->why = err ? strerror(err) : "";
    S->mayPass = S->journalStays = true;
    S->next = setWay::wait;
}

void Waits(const std::vector<targetNow>& W, setSettled* S) {
    RecordTargets(W, {}, S);
    for (const targetNow& w : W)
        if (w.err) return LookFailed(w.unseen, w.err, S);
    for (const targetNow& w : W)
        if (w.h.folderMissing) return LookFailed(w.at.shownDir, 0, S);
}

// Brings the file at the plan's name to the target; the file the target
// holds, if any, goes to that name (the names are exchanged). Where the file
// system cannot exchange names, the target's file waits at the plan's free
// name meanwhile, and moves on from the temporary name once the target holds
// its file.
bool Bring(const setNames& at, const targetPlan& p, bool targetHolds) {
    const std::string& from = NameOf(at, p.bring);
    if (!targetHolds) return MoveNoReplace(from, at.target);
    if (Exchange(from, at.target)) return true;
    if (!NoSuchRename(errno)) return false;
    if (p.aside == setName::none) {
        errno = EEXIST;  // every side name holds a file
        return false;
    }
    const std::string& aside = NameOf(at, p.aside);
    return MoveNoReplace(at.target, aside) && MoveNoReplace(from, at.target) &&
           (p.aside != setName::tmp || MoveNoReplace(aside, from));
}

// Drops a target's exact copies of the side left behind from its side names
// (and its new file from the target itself, for a target that had no earlier
// file going back); false (*failedAt set, errno set) when a removal fails.
bool Drop(const targetNow& w, const setTarget& t, const targetPlan& p, setSettled* S,
          std::string* failedAt) {
    const setNames& at = w.at;
    const fileId& gone = p.drop == setHeld::made ? t.made : t.earlier;
    *failedAt = Shown(at, at.target);
    if (p.dropTarget && !DropIfHolds(at.target, t.made)) return false;
    for (const std::string* side : {&at.kept, &at.spare}) {
        *failedAt = Shown(at, *side);
        if (!DropIfHolds(*side, gone)) return false;
    }
    *failedAt = Shown(at, at.tmp);
    if (p.drop == setHeld::earlier) return DropIfHolds(at.tmp, gone);
    // The run's new file at its temporary name goes once no writer holds it.
    const tmpGone g = RemoveDeadTmpAt(at.tmp, &t.made);
    if (g == tmpGone::removed) S->tmps.push_back(Shown(at, at.tmp));
    return g != tmpGone::failed;
}

// Carries out the plan of u_DecideSet for the set a journal in folder dir
// names: every target brought, then the copies of the side left behind
// dropped, then the copies that stay moved from temporary names to kept
// names, and last the journal. A step that fails ends the settling (S says
// which and why).
void SettleSteps(const std::string& journal, const setJournal& J, setSettled* S) {
    const std::string dir = u_FolderPart(journal);
    const std::vector<targetNow> W = LookAtAll(dir, J);
    const setPlan P = u_DecideSet(HeldOf(W), J.undoing);
    S->way = P.way;
    if (P.way == setWay::wait) return Waits(W, S);
    const bool back = P.way == setWay::back;
    std::vector<bool> moved(W.size(), false);
    for (size_t i = 0; i < W.size(); ++i) {
        const targetNow& w = W[i];
        if (P.T[i].bring == setName::none) continue;
        if (!Bring(w.at, P.T[i], w.h.target != setHeld::nothing))
            return Failed(dir, J, back ? setStep::putBack : setStep::putInPlace,
                          Shown(w.at, w.at.target), Shown(w.at, NameOf(w.at, P.T[i].bring)), S);
        moved[i] = true;
    }
    for (size_t i = 0; i < W.size(); ++i) {
        if (P.T[i].drop == setHeld::nothing) continue;
        std::string at;
        if (!Drop(W[i], J.T[i], P.T[i], S, &at)) return Failed(dir, J, setStep::remove, at, "", S);
        moved[i] = moved[i] || P.T[i].dropTarget;
    }
    for (size_t i = 0; i < W.size(); ++i) {
        // A side name that has become a second name of the target's file
        // (a hard link made since) holds no copy of its own.
        const setNames& at = W[i].at;
        const fileId target = u_FileIdAt(at.target);
        for (const std::string* side : {&at.kept, &at.spare, &at.tmp})
            if (u_SameFileId(u_FileIdAt(*side), target) && !Remove(*side))
                return Failed(dir, J, setStep::remove, Shown(at, *side), "", S);
    }
    for (size_t i = 0; i < W.size(); ++i) {
        const setNames& at = W[i].at;
        const targetPlan& p = P.T[i];
        if (!p.tmpStays || !u_FileIdAt(at.tmp).there) continue;
        if (p.tmpTo == setName::none) errno = EEXIST;  // both kept names hold other files
        const std::string& to = p.tmpTo == setName::none ? at.spare : NameOf(at, p.tmpTo);
        if (p.tmpTo == setName::none || !MoveNoReplace(at.tmp, to))
            return Failed(dir, J, setStep::keep, Shown(at, at.tmp), Shown(at, to), S);
    }
    RecordTargets(LookAtAll(dir, J), moved, S);
    S->end = P.way == setWay::leave ? setEnd::mixed
             : !P.mixed             ? setEnd::whole
             : back                 ? setEnd::back
                                    : setEnd::forward;
    if (!Remove(journal)) Failed(dir, J, setStep::journal, journal, "", S);
}

// Settles as SettleSteps does. A failure that stays (rights, a read-only
// file system) ends the settling there: the journal goes, for no later run
// could get past it, unless a copy still lies at a temporary name.
void SettleSet(const std::string& journal, const setJournal& J, setSettled* S) {
    SettleSteps(journal, J, S);
    if (S->end != setEnd::failed || S->journalStays) return;
    if (!Remove(journal)) S->journalStays = true;
}

// Every name the journal lists, for the check against the run's inputs.
std::vector<std::string> ListedNames(const std::string& dir, const setJournal& J) {
    std::vector<std::string> v;
    for (const setTarget& t : J.T) {
        const setNames at = NamesOf(dir, t);
        v.insert(v.end(), {at.target, at.tmp, at.kept, at.spare});
    }
    return v;
}

// Whether the name path lies in the working folder or below it.
bool InWorkingFolder(const std::string& path) {
    char cwd[PATH_MAX];
    const std::string full = FullPath(path);
    if (!getcwd(cwd, sizeof cwd) || full.empty())
        return path[0] != '/' && path.rfind("../", 0) != 0;
    const std::string here = std::string(cwd) + (cwd[1] ? "/" : "");
    return full.rfind(here, 0) == 0;
}

// The files a refused journal in folder dir names, where they can be read:
// each target as the run that wrote it was given it (else from the
// journal's folder), with the names beside it; those in the working folder
// (copies, where the folder was copied) apart from those outside it.
void NameFiles(const std::string& dir, const setJournal& J, setSettled* S) {
    for (const setTarget& t : J.T) {
        if (t.path.empty()) continue;
        const std::string target = t.shown.empty() ? Where(dir, t.path) : t.shown;
        std::vector<std::string>& v =
            InWorkingFolder(Where(dir, t.path)) ? S->named : S->namedOutside;
        v.push_back(target);
        for (const std::string* n : {&t.tmp, &t.kept, &t.spare})
            if (!n->empty()) v.push_back(u_FolderPart(target) + *n);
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
            u_StopSet(src,
                      "could not replace %s: it is a folder. Nothing of the set was replaced.\n",
                      paths[i].c_str());
        const std::string folder = u_FolderPart(paths[i]);
        if (me != 0 && st.st_uid != me && FolderAt(folder, &sd) && (sd.st_mode & S_ISVTX) &&
            sd.st_uid != me)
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
    LookAtNames(n, paths, src);
    SweepDeadTmps(n, paths, *journal, src);
    return lockFd;
}

// The journal's record of the set the run replaces: its folder, every
// target named from there, its kept name, its earlier file and its new one
// as they are now.
setJournal JournalOfRun(int n, const std::string* tmpPaths, const std::string* paths,
                        const std::string& journal, const char* src) {
    setJournal J;
    int err = 0;
    J.folder = u_FolderIdAt(u_FolderPart(journal), &err);
    if (!J.folder.there && !err) err = ENOENT;
    const std::string dirFull = u_FolderPart(FullPath(journal));
    if (!err && dirFull.empty()) err = errno;
    if (err)
        u_StopSet(src, "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                  journal.c_str(), strerror(err));
    for (int i = 0; i < n; ++i) {
        const std::string full = FullPath(paths[i]);
        if (full.empty())
            u_StopSet(src,
                      "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                      paths[i].c_str(), strerror(errno));
        const fileId made = u_FileIdAt(tmpPaths[i]);
        if (!made.there)
            u_StopSet(src,
                      "could not replace %s: its new file %s is gone. Nothing of the set was "
                      "replaced.\n",
                      paths[i].c_str(), tmpPaths[i].c_str());
        const std::string tmp = u_LastPart(tmpPaths[i]),
                          name = JournalName(dirFull, paths[i], full);
        const std::string alt = name[0] == '/' ? UpAndDown(dirFull, full) : std::string();
        J.T.push_back({name, alt, tmp, u_KeptNameOf(tmp), u_SpareNameOf(tmp), paths[i],
                       u_FileIdAt(paths[i]), made});
    }
    return J;
}

// Puts a target's new file, which lies at the run's kept name, in place;
// false (errno set) when a rename fails. The kept name is exchanged with
// the target: the target always holds a file, and the earlier file ends
// under the kept name (*aside: that name; *kept: what the exchange put
// there, to be removed once the set is replaced). A file system that cannot
// exchange names (*noExchange, from then on) gets two renames: the earlier
// file to the spare kept name, then the new one to the target; the target
// holds no file for the moment between them.
bool PutInPlace(const setNames& at, const setTarget& t, bool* noExchange, std::string* aside,
                fileId* kept) {
    *kept = fileId();
    *aside = at.kept;
    if (!t.earlier.there) return Rename(at.kept, at.target);
    if (!*noExchange) {
        if (Exchange(at.kept, at.target)) {
            *kept = u_FileIdAt(at.kept);
            return true;
        }
        if (!NoSuchRename(errno)) return false;
        *noExchange = true;
    }
    *aside = at.spare;
    if (!MoveNoReplace(at.target, at.spare)) return false;
    *kept = u_FileIdAt(at.spare);
    return MoveNoReplace(at.kept, at.target);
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
    const int got = ReadJournal(journal, &J, &S.why, &refusal);
    if (got == 0) return S;
    S.end = setEnd::refused;
    const std::string dir = u_FolderPart(journal);
    if (got < 0) {
        S.refusal = refusal;
        NameFiles(dir, J, &S);
        return S;
    }
    S.undoing = J.undoing;
    int err = 0;
    const fileId folder = u_FolderIdAt(dir, &err);
    if (err) {
        LookFailed(dir.empty() ? "." : dir, err, &S);
        return S;
    }
    if (!u_SameFileId(folder, J.folder)) {
        S.refusal = setRefusal::elsewhere;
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
    SettleSet(journal, J, &S);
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
    // journal's settling touches; then each is put in place.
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
        SettleSet(journal, J, &S);
        u_StopSet(src, "could not replace %s: %s. %s\n", paths[i].c_str(), why.c_str(),
                  u_UndoneText(S, journal).c_str());
    };
    std::vector<setNames> at;
    for (const setTarget& t : J.T) at.push_back(NamesOf(dir, t));
    for (int i = 0; i < n; ++i)
        if (!MoveNoReplace(at[(size_t)i].tmp, at[(size_t)i].kept)) undo(i);
    bool noExchange = false;
    std::vector<fileId> kept((size_t)n);
    std::vector<std::string> aside((size_t)n);
    for (int i = 0; i < n; ++i)
        if (!PutInPlace(at[(size_t)i], J.T[(size_t)i], &noExchange, &aside[(size_t)i],
                        &kept[(size_t)i]))
            undo(i);
    // Each kept name holds what its exchange put there: the earlier file, or
    // a file another run put at the target in the meantime.
    for (int i = 0; i < n; ++i) {
        u_DropPendingTmp(tmpPaths[i].c_str());
        const std::string& keptAt = aside[(size_t)i];
        if (DropIfHolds(keptAt, kept[(size_t)i])) continue;
        const int err = errno;
        const bool stays = Passing(err);
        if (!stays) Remove(journal);
        u_StopSet(src, "the set is replaced, but could not remove %s: %s. %s\n", keptAt.c_str(),
                  strerror(err),
                  stays ? ("The journal " + journal +
                           " stays, and the next run in the folder goes on from there.")
                              .c_str()
                        : "Running again will not change that; the file stays.");
    }
    if (!Remove(journal))
        u_StopSet(src, "the set is replaced, but could not remove the journal %s: %s.\n",
                  journal.c_str(), strerror(errno));
    close(lockFd);
}
