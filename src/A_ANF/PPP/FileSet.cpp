#include "A_ANF/PPP/FileSet.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

}  // namespace

const runInput* u_RunInputOf(const struct stat& st) {
    const std::vector<runInput>& v = Inputs();
    const runInput I{std::string(), st.st_dev, st.st_ino};
    auto at = std::lower_bound(v.begin(), v.end(), I, Before);
    return at != v.end() && !Before(I, *at) ? &*at : nullptr;
}

namespace {

// ---- temporary files ----

// Removes the temporary file at path as u_RemoveDeadTmp says; *empty tells
// whether it held no byte. It is removed only while it is the file looked at
// here, with that size and time, so what is said of it is said of the file
// removed.
tmpGone RemoveDeadTmp(const std::string& path, bool* empty) {
    const fileLook at = u_LookAtFile(path);
    *empty = at.id.size == 0;
    if (at.got == lookGot::unseen) errno = at.err;
    return at.got == lookGot::unseen   ? tmpGone::unseen
           : at.got == lookGot::nothing ? tmpGone::kept
                                        : u_RemoveDeadTmpAt(path, &at.id);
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
    if (lstat(path, &st) == 0) I = u_RunInputOf(st);
    if (!I && stat(path, &st) == 0) I = u_RunInputOf(st);
    return I;
}

void v_NotRunInput(const char* outWhat, const char* out) {
    if (const runInput* I = u_RunInputAt(out))
        u_Stop("%s %s is %s: refused, the run would overwrite its own input. Aborted\n", outWhat,
               out, I->what.c_str());
}

std::vector<std::string> u_TmpNames(const std::string& dir,
                                    const std::function<bool(const std::string&)>& isTarget,
                                    int* err) {
    std::vector<std::string> all, names;
    const int listed = u_LookList(dir, &all);
    if (err) *err = listed == 0 || u_LookGotOf(errno) == lookGot::nothing ? 0 : errno;
    for (const std::string& name : all) {
        const std::string target = u_TmpTargetOf(name);
        if (!target.empty() && isTarget(target)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool u_RemoveDeadTmp(const char* tmpPath) {
    bool empty;
    return RemoveDeadTmp(tmpPath, &empty) == tmpGone::removed;
}

std::vector<sweptTmp> u_SweepDeadTmps(const std::string& dir,
                                      const std::function<bool(const std::string&)>& isTarget,
                                      std::string* unseen) {
    std::vector<sweptTmp> removed;
    int unnamed = -1;  // whether the folder makes unnamed files, asked once an empty file went
    int err = 0;
    const std::vector<std::string> names = u_TmpNames(dir, isTarget, &err);
    if (err && unseen) {
        *unseen = dir;
        errno = err;
        return removed;
    }
    for (const std::string& t : names) {
        bool empty;
        const tmpGone g = RemoveDeadTmp(dir + t, &empty);
        if (g == tmpGone::unseen && unseen) {
            *unseen = dir + t;
            break;
        }
        if (g != tmpGone::removed) continue;
        if (empty && unnamed < 0) unnamed = u_FolderMakesUnnamed(dir);
        removed.push_back({dir + t, empty && unnamed == 0});
    }
    return removed;
}

void u_SayTmpsRemoved(const char* lead, const std::vector<sweptTmp>& removed) {
    for (const sweptTmp& r : removed) {
        u_BeginLine();
        printf("%s%s removed: %s\n", lead, r.path.c_str(),
               r.unsure ? "empty and held by no writer (left by a writer that was killed, or "
                          "made a moment ago by one that then makes another)"
                        : "left by a writer that was killed");
    }
}

void u_SayTmpsRemoved(const char* lead, const std::vector<std::string>& paths) {
    std::vector<sweptTmp> removed;
    for (const std::string& p : paths) removed.push_back({p, false});
    u_SayTmpsRemoved(lead, removed);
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
// cannot be opened (*looked: a look at it failed). The name is looked at
// before it is opened, so a device there is never opened, and opened
// without following a link nor blocking.
// A lock of the run's user is made readable by everyone, whatever the umask:
// it holds no data, and every user who may write the folder takes turns at
// it.
int OpenLock(const std::string& path, const char** kind, bool* looked) {
    *kind = nullptr;
    *looked = true;
    for (int tries = 0; tries < 100; ++tries) {
        struct stat sn, sf;
        int fd;
        if (u_LookStat(path, &sn) != 0) {
            if (errno != ENOENT) return -1;
            *looked = false;
            fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) fchmod(fd, 0644);
            if (fd >= 0 || errno != EEXIST) return fd;
            *looked = true;
            continue;  // made by another run a moment ago: look at it
        }
        *kind = S_ISLNK(sn.st_mode) ? "a link" : u_FileKind(sn.st_mode);
        if (*kind) return -1;
        fd = u_LookOpen(path);
        if (fd < 0 && errno != ENOENT && errno != ELOOP) {
            *looked = false;  // opened to be locked: the lock could not be taken
            return -1;
        }
        if (fd >= 0 && u_LookFstat(fd, path, &sf) != 0) {
            const int err = errno;
            close(fd);
            errno = err;
            return -1;
        }
        if (fd >= 0 && u_SameFile(sf, sn)) {
            if (sf.st_uid == geteuid() && (sf.st_mode & 0444) != 0444) fchmod(fd, 0644);
            return fd;
        }
        if (fd >= 0) close(fd);  // replaced between the look and the opening: look again
    }
    *looked = false;
    errno = EAGAIN;
    return -1;
}

// Takes the lock of a set's folder, waiting for a run that holds it (and
// saying so the first time the run waits); the lock ends with the returned
// descriptor (or the run). The lock is opened for reading: every user who
// may read it takes turns at it, so users sharing a folder can lock it.
int LockSetFolder(const std::string& lock, const char* src) {
    const char* kind = nullptr;
    bool looked = false;
    const int fd = OpenLock(lock, &kind, &looked);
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
        looked = false;
    }
    if (kind)
        u_StopSet(src,
                  "%s is %s, not a plain file: the folder cannot be locked. Nothing of the set "
                  "was replaced.\n",
                  lock.c_str(), kind);
    u_StopSet(src, "could not %s %s: %s. Nothing of the set was replaced.\n",
              looked ? "look at" : "lock", lock.c_str(), strerror(err));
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
// cannot be (*why says what is wrong), -2 when a look at it or its read
// failed (*lookErr set), which refuses nothing and names no advice; -3 when
// the look at its name failed, so that whether there is one is not known. The name
// is looked at before it is opened and must hold a plain file, the run's
// user's own, that no one else may write: a journal is trusted to name
// files to rename and remove. *refusal says why it is not taken; another
// user's journal, or one others may write, is read where it can be, so that
// a refusal can name its files.
int JournalBytes(const std::string& path, std::string* bytes, std::string* why,
                 setRefusal* refusal, int* lookErr) {
    *refusal = setRefusal::unread;
    struct stat sn, sf;
    if (u_LookStat(path, &sn) != 0) {
        if (u_LookGotOf(errno) == lookGot::nothing) return 0;
        *lookErr = errno;
        return -3;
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
    // A look that fails after the journal is refused for what the first
    // look saw leaves that refusal; else the journal is not seen.
    const auto lookFailed = [&](int fd) {
        const int err = errno;
        if (fd >= 0) close(fd);
        if (!why->empty()) return -1;
        *lookErr = err;
        return -2;
    };
    const int fd = u_LookOpen(path);
    if (fd < 0 && errno == ENOENT) return why->empty() ? 0 : -1;  // moved away meanwhile
    if (fd < 0 && errno != ELOOP) return lookFailed(fd);
    std::string fault;
    if (fd >= 0 && u_LookFstat(fd, path, &sf) != 0) return lookFailed(fd);
    if (fd < 0 || !u_SameFile(sf, sn) || sf.st_uid != sn.st_uid || sf.st_mode != sn.st_mode)
        fault = "it was replaced while it was read";
    else if (sf.st_size > kJournalBytesMax)
        fault = "it is larger than a journal";
    if (fault.empty()) {
        bytes->resize((size_t)sf.st_size);
        const ssize_t got = sf.st_size > 0 ? u_LookRead(fd, path, &(*bytes)[0], bytes->size()) : 0;
        if (got < 0) return lookFailed(fd);
        if (got != (ssize_t)bytes->size()) fault = "it ends early";
    }
    if (fd >= 0) close(fd);
    if (why->empty()) *why = fault;
    return why->empty() ? 1 : -1;
}

// Reads the journal at path into J: 0 when there is none, 1 when it was read
// whole, -1 when it cannot be (*why says what is wrong; J holds what of it
// could be read), -2 when it could not be looked at or read for now
// (*lookErr), -3 when its name could not be looked at (*lookErr).
int ReadJournal(const std::string& path, setJournal* J, std::string* why, setRefusal* refusal,
                int* lookErr) {
    std::string bytes;
    const int got = JournalBytes(path, &bytes, why, refusal, lookErr);
    if (got == 0 || got <= -2) return got;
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

// Whether the name path (shown as `shown`) lies in the working folder or
// below it, by the full paths of both (links followed): *here; a name whose
// folder is not there lies where its way from the working folder leads.
// False where a look that would tell failed: *err its error, *unseen the
// folder not seen ("." the working folder, else the name's folder as
// shown). No spelling is taken for a place.
bool InWorkingFolder(const std::string& path, const std::string& shown, bool* here,
                     std::string* unseen, int* err) {
    const auto notSeen = [&](const std::string& folder) {
        *err = errno;
        *unseen = folder.empty() ? "." : folder;
        return false;
    };
    std::string cwd;
    if (u_LookFullPath("", &cwd) != 0) return notSeen(".");
    std::string full = u_FullPath(path);
    if (full.empty()) {
        if (u_LookGotOf(errno) == lookGot::unseen) return notSeen(u_FolderPart(shown));
        full = u_LexicalPath(path[0] == '/' ? path : cwd + "/" + path);
    }
    *here = full.rfind(cwd + (cwd.size() > 1 ? "/" : ""), 0) == 0;
    return true;
}

// Each name of a target of a journal in folder dir, as it lies from here,
// as messages show it, whether it lies in the working folder, whether it is
// the target itself, and where the run that wrote the journal made it: the
// target as that run was given it (else from the journal's folder), and the
// names beside it; for a target given by its full path, also those its way
// up and down from the journal's folder reaches where that is another place
// (the folder moved since); with `recorded`, for a target given relative,
// also those at the full path the run wrote it at where that is another
// place (the folder moved away from it).
struct namedFile {
    std::string at, shown;
    bool here, table;
    std::string made;  // where the run made it ("": not recorded)
};

// Where a look that tells whether a name lies here fails, those of the
// places before it: *unseen then the name not seen, as shown, and *err why.
std::vector<namedFile> NamesOfTarget(const std::string& dir, const setJournal& J,
                                     const setTarget& t, bool recorded, std::string* unseen,
                                     int* err) {
    std::vector<namedFile> v;
    if (t.path.empty()) return v;
    const std::string at = u_WhereFrom(dir, t.path);
    const bool full = t.path[0] == '/';
    const std::string made =
        full ? t.path : J.where.empty() ? std::string() : u_LexicalPath(J.where + "/" + t.path);
    struct place {
        std::string at, shown, made;
    };
    std::vector<place> places = {{at, t.shown.empty() ? at : t.shown, made}};
    if (!t.alt.empty() && !u_SameEntry(at, dir + t.alt)) {
        const std::string fullAlt = u_FullPath(dir + t.alt);
        places.push_back({dir + t.alt, fullAlt.empty() ? dir + t.alt : fullAlt, made});
    }
    if (recorded && !full && !made.empty() && !u_SameEntry(at, made))
        places.push_back({made, made, made});
    for (const place& p : places) {
        bool here = false;
        if (!InWorkingFolder(p.at, p.shown, &here, unseen, err)) return v;
        v.push_back({p.at, p.shown, here, true, p.made});
        for (const std::string* n : {&t.tmp, &t.kept, &t.spare})
            if (!n->empty())
                v.push_back({u_FolderPart(p.at) + *n, u_FolderPart(p.shown) + *n, here, false,
                             p.made.empty() ? p.made : u_FolderPart(p.made) + *n});
    }
    return v;
}

// The files a journal in folder dir that cannot be read whole names, where
// they can be read: those in the working folder apart from those outside it.
// False where a look that tells which failed (*unseen, *err).
bool NameFiles(const std::string& dir, const setJournal& J, setSettled* S, std::string* unseen,
               int* err) {
    for (const setTarget& t : J.T) {
        const std::vector<namedFile> names = NamesOfTarget(dir, J, t, false, unseen, err);
        if (!unseen->empty()) return false;
        for (const namedFile& f : names) {
            (f.here ? S->named : S->namedOutside).push_back(f.shown);
            if (u_LookAtFile(f.at).got == lookGot::nothing) continue;
            std::vector<std::string>* kind =
                f.table                                   ? &S->tables
                : !u_TmpTargetOf(u_LastPart(f.at)).empty() ? &S->tmpNamed
                                                          : nullptr;
            if (kind && std::find(kind->begin(), kind->end(), f.shown) == kind->end())
                kind->push_back(f.shown);
        }
    }
    return true;
}

// Whether a file holds what the file id held: its size and modification
// time (a copy made keeping times, as cp -a does).
bool HoldsAsRecorded(const fileId& now, const fileId& rec) {
    return rec.there && now.size == rec.size && now.sec == rec.sec && now.nsec == rec.nsec;
}

// Whether the file f (found as now) is a copy of the file rec the run made
// at f.made: it holds what rec held, and f.made still holds rec as it was
// recorded, another file than f.
bool CopyOf(const namedFile& f, const fileId& now, const fileId& rec) {
    if (f.made.empty() || !HoldsAsRecorded(now, rec)) return false;
    const fileLook orig = u_LookAtFile(f.made);
    struct stat a, b;
    return orig.got == lookGot::found && u_MatchFile(orig.id, rec) == fileMatch::same &&
           u_LookStat(f.at, &a) == 0 && u_LookStat(f.made, &b) == 0 && !u_SameFile(a, b);
}

// The files a journal made in another folder names that are there: those
// here that are copies of that folder's files (it is still at the path the
// journal records, and the file the run made at each one's place is still
// there as recorded, with what this one holds), those here that are not
// known to be copies, and those outside. Where the folder at that path is
// the recorded one by its inode alone (neither a birth time nor a handle),
// it is that folder only where it holds a file the run recorded there, as
// recorded. False where a look that tells whether a name lies here failed
// (*lookName, *lookErr).
bool NameCopies(const std::string& dir, const setJournal& J, setSettled* S, std::string* lookName,
                int* lookErr) {
    S->origin = J.where;
    if (!J.where.empty()) {
        const fileLook origin = u_LookAtFolder(J.where);
        std::string unseen;
        int err = origin.err;
        S->originThere =
            origin.got == lookGot::found && u_SameFileId(origin.id, J.folder) &&
            (u_ToldBoth(origin.id, J.folder) ||
             u_FolderHoldsRunFile(u_RecordedFolder(J), J, origin.id, &unseen, &err));
        if (origin.got == lookGot::unseen || !unseen.empty()) S->originWhy = strerror(err);
    }
    for (const setTarget& t : J.T) {
        const std::vector<namedFile> names =
            NamesOfTarget(dir, J, t, !S->originThere, lookName, lookErr);
        if (!lookName->empty()) return false;
        for (const namedFile& f : names) {
            const fileLook now = u_LookAtFile(f.at);
            if (now.got == lookGot::nothing) continue;
            const bool copy = now.got == lookGot::found && S->originThere && f.here &&
                              (CopyOf(f, now.id, t.earlier) || CopyOf(f, now.id, t.made));
            const bool asRecorded = now.got == lookGot::found &&
                                    (HoldsAsRecorded(now.id, t.earlier) ||
                                     HoldsAsRecorded(now.id, t.made));
            std::vector<std::string>& list = !f.here                      ? S->namedOutside
                                             : now.got == lookGot::unseen   ? S->namedUnseen
                                             : copy                         ? S->named
                                             : S->originThere && asRecorded ? S->namedOnly
                                                                            : S->namedOwn;
            list.push_back(f.shown);
            if (f.table && !copy) S->tables.push_back(f.shown);
        }
    }
    return true;
}

// Whether the folder found at dir is the one the journal J there was made
// in: the recorded folder, which, where neither a birth time nor a handle
// confirms it, is still at its recorded path or holds a file the run
// recorded there, as recorded. False with *unseen the name shown and *err
// why where a look that would tell could not be made (*unseen "": none).
bool JournalsOwnFolder(const std::string& dir, const setJournal& J, const fileLook& folder,
                       std::string* unseen, int* err) {
    unseen->clear();
    if (folder.got != lookGot::found || !u_SameFileId(folder.id, J.folder)) return false;
    if (u_ToldBoth(folder.id, J.folder)) return true;
    int pathErr = 0;
    if (u_AtRecordedPath(dir, J, &pathErr) || u_FolderHoldsRunFile(dir, J, folder.id, unseen, err))
        return true;
    if (pathErr) {
        *unseen = dir.empty() ? "." : dir;
        *err = pathErr;
    }
    return false;
}

// Stops the run before any change: the name path could not be looked at.
[[noreturn]] void StopLook(const std::string& path, int err, const char* src) {
    u_StopSet(src, "could not look at %s: %s. Nothing of the set was replaced.\n",
              path.empty() ? "." : path.c_str(), strerror(err));
}

// Removes the dead temporary files of the run's own targets (and of the
// journal) in their folders, naming each; a file another run's journal
// records lies under a kept name, which no sweep takes. A look at one, or at
// the folder's names, that fails stops the run before any change, naming
// those removed before it.
void SweepDeadTmps(int n, const std::string* paths, const std::string& journal, const char* src) {
    std::vector<std::pair<std::string, std::string>> own = {
        {u_FolderPart(journal), u_LastPart(journal)}};
    for (int i = 0; i < n; ++i) own.push_back({u_FolderPart(paths[i]), u_LastPart(paths[i])});
    std::sort(own.begin(), own.end());
    const std::string lead = std::string("[") + src + "] ";
    for (size_t i = 0; i < own.size(); ++i) {
        if (i > 0 && own[i].first == own[i - 1].first) continue;
        const std::string& dir = own[i].first;
        std::string unseen;
        const std::vector<sweptTmp> swept =
            u_SweepDeadTmps(dir, [&](const std::string& target) {
                return std::binary_search(own.begin(), own.end(), std::make_pair(dir, target));
            }, &unseen);
        const int err = errno;
        u_SayTmpsRemoved(lead.c_str(), swept);
        if (!unseen.empty()) StopLook(unseen, err, src);
    }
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
        if (u_LookStat(paths[i], &st) != 0) {
            if (u_LookGotOf(errno) == lookGot::nothing) continue;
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
        if (u_LookStat(folder, &sd, true) != 0) StopLook(folder, errno, src);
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

// The folder of the name `of` as the replacement records it: its file, and
// *full, the full path of `of`. A folder that cannot be looked at stops the
// run before any change as a look that failed, one that is not there as
// one not found.
fileId FolderBefore(const std::string& of, std::string* full, const char* src) {
    const auto stop = [&](int err) {
        if (u_LookGotOf(err) == lookGot::unseen) StopLook(u_FolderPart(of), err, src);
        u_StopSet(src, "could not find the folder of %s: %s. Nothing of the set was replaced.\n",
                  of.c_str(), strerror(err));
    };
    const fileLook now = u_LookAtFolder(u_FolderPart(of));
    if (now.got != lookGot::found) stop(now.got == lookGot::unseen ? now.err : ENOENT);
    *full = u_FullPath(of);
    if (full->empty()) stop(errno);
    return now.id;
}

// The journal's record of the set the run replaces: its folder and that
// folder's full path, every target named from there, its kept names, its
// earlier file, its new one and its folder as they are now.
setJournal JournalOfRun(int n, const std::string* tmpPaths, const std::string* paths,
                        const std::string& journal, const char* src) {
    setJournal J;
    std::string journalFull;
    J.folder = FolderBefore(journal, &journalFull, src);
    const std::string dirFull = u_FolderPart(journalFull);
    J.where = dirFull.size() > 1 ? dirFull.substr(0, dirFull.size() - 1) : dirFull;
    for (int i = 0; i < n; ++i) {
        std::string full;
        const fileId folder = FolderBefore(paths[i], &full, src);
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
    if (got <= -2) {
        u_LookFailed(journal, lookErr, &S);
        S.journalUnknown = got == -3;
        return S;
    }
    S.end = setEnd::refused;
    const std::string dir = u_FolderPart(journal);
    std::string unseen;
    int err = 0;
    // A look that would tell where a name the refusal names lies failed:
    // no refusal, but a look that failed, nothing touched.
    const auto lookFailed = [&] {
        const bool undoing = S.undoing;
        S = setSettled();
        S.undoing = undoing;
        u_LookFailed(unseen, err, &S);
        return S;
    };
    if (got < 0) {
        S.refusal = refusal;
        if (!NameFiles(dir, J, &S, &unseen, &err)) return lookFailed();
        return S;
    }
    S.undoing = J.undoing;
    const fileLook folder = u_LookAtFolder(dir);
    if (folder.got == lookGot::unseen) {
        u_LookFailed(dir.empty() ? "." : dir, folder.err, &S);
        return S;
    }
    if (!JournalsOwnFolder(dir, J, folder, &unseen, &err)) {
        if (!unseen.empty()) {
            u_LookFailed(unseen, err, &S);
            return S;
        }
        S.refusal = setRefusal::elsewhere;
        if (!NameCopies(dir, J, &S, &unseen, &err)) return lookFailed();
        return S;
    }
    if (OneFileTwice(dir, J)) {
        S.refusal = setRefusal::unread;
        S.why = "it names one file for two targets";
        if (!NameFiles(dir, J, &S, &unseen, &err)) return lookFailed();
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

namespace {

// The copies a finished replacement leaves, as its last look found them,
// and the kept names its drops could not remove (a file another run put at
// a target meanwhile, where the look found no copy of the set there).
std::string LeftCopies(const setSettled& S, const std::vector<std::string>& stuck) {
    std::string s;
    std::vector<std::string> said;
    for (const targetSettled& t : S.T)
        for (const setCopy& c : t.copies) {
            s += (s.empty() ? "" : ", ") + c.name + " holds " + u_CopyText(c, t.shown);
            said.push_back(c.name);
        }
    for (const std::string& k : stuck)
        if (std::find(said.begin(), said.end(), k) == said.end())
            s += (s.empty() ? "" : ", ") + k + " holds a file put at its table while the run "
                                               "replaced it";
    return s;
}

}  // namespace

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
    // a file another run put at the target in the meantime; every one is
    // tried. A failure that may pass, or a look that failed, keeps the
    // journal; failures that come again let it go past the last look, and
    // the message names every copy that stays.
    for (int i = 0; i < n; ++i) u_DropPendingTmp(tmpPaths[i].c_str());
    std::string failures;
    std::vector<std::string> stuck;
    bool keep = false;
    for (int i = 0; i < n; ++i) {
        const std::string& keptAt = aside[(size_t)i];
        const fileLook& put = kept[(size_t)i];
        bool unseen = put.got == lookGot::unseen;
        if (!unseen && (put.got == lookGot::nothing || u_DropIfHolds(keptAt, put.id, &unseen)))
            continue;
        const int err = put.got == lookGot::unseen ? put.err : errno;
        failures += std::string(failures.empty() ? "" : "; ") + "could not " +
                    (unseen ? "look at " : "remove ") + keptAt + ": " + strerror(err);
        keep = keep || unseen || u_PassingError(err);
        if (!unseen) stuck.push_back(keptAt);
    }
    const std::string stays =
        "The journal " + journal + " stays, and the next run in the folder goes on from there.";
    setSettled S;
    if (!failures.empty()) {
        const bool dropped = !keep && u_DropJournal(journal, J, true, &S);
        // Every failure comes again, and the journal could not go either:
        // what stays is named as the last look found it.
        if (!keep && !dropped && !S.journalWhy.empty())
            u_StopSet(src,
                      "the set is replaced, but %s, which running again will not change. These "
                      "files stay: %s. %s\n",
                      failures.c_str(), LeftCopies(S, stuck).c_str(),
                      u_JournalStuckText(S, journal).c_str());
        if (!dropped)
            u_StopSet(src, "the set is replaced, but %s%s. %s\n", failures.c_str(),
                      S.lookName.empty() ? "" : ("; " + u_LastLookText(S)).c_str(),
                      stays.c_str());
        u_StopSet(src,
                  "the set is replaced, but %s, which running again will not change. These "
                  "files stay: %s.\n",
                  failures.c_str(), LeftCopies(S, stuck).c_str());
    }
    if (!u_DropJournal(journal, J, false, &S)) {
        if (S.step == setStep::journal)
            u_StopSet(src, "the set is replaced, but could not remove the journal %s: %s.\n",
                      journal.c_str(), S.why.c_str());
        u_StopSet(src, "the set is replaced, but %s. %s\n", u_FailureText(S).c_str(),
                  stays.c_str());
    }
    close(lockFd);
}
