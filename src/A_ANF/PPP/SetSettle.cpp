#include "A_ANF/PPP/SetSettle.h"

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

#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/SetDecide.h"

namespace {

// Every change replacing or settling a set makes to the files passes here
// first, so that a test can end the run at any one of them.
void (*gStepHook)(int) = nullptr;
int gSteps = 0;

void Step() {
    if (gStepHook) gStepHook(gSteps);
    ++gSteps;
}

// Whether the test hook has the change at path fail (errno set then).
int (*gChangeHook)(const std::string&) = nullptr;
bool Refused(const std::string& path) {
    const int err = gChangeHook ? gChangeHook(path) : 0;
    if (err) errno = err;
    return err != 0;
}

// A file system that keeps no hard links.
bool NoLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

}  // namespace

void u_OnSetStep(void (*hook)(int step)) {
    gStepHook = hook;
    gSteps = 0;
}

void u_OnSetChange(int (*hook)(const std::string& path)) { gChangeHook = hook; }

bool u_StepRemove(const std::string& path) {
    Step();
    if (Refused(path)) return false;
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool u_StepRename(const std::string& from, const std::string& to) {
    Step();
    if (Refused(from)) return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

bool u_NoSuchRename(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

bool u_StepExchange(const std::string& a, const std::string& b) {
    Step();
    if (Refused(a)) return false;
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool u_StepMoveNoReplace(const std::string& from, const std::string& to, bool* named) {
    if (named) *named = false;
    Step();
    if (Refused(from)) return false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (!u_NoSuchRename(errno)) return false;
    // A run killed between the two steps leaves one file under both names,
    // which settling tells by its inode.
    if (link(from.c_str(), to.c_str()) == 0) {
        if (named) *named = true;
        Step();
        return !Refused(from) && unlink(from.c_str()) == 0;
    }
    if (!NoLinks(errno)) return false;
    const fileLook at = u_LookAtFile(to);
    if (at.got != lookGot::nothing) {
        errno = at.got == lookGot::unseen ? at.err : EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

bool u_PassingError(int err) {
    return err == EIO || err == ENOSPC || err == EDQUOT || err == ENOMEM || err == EINTR ||
           err == EAGAIN || err == EBUSY || err == ENFILE || err == EMFILE || err == ESTALE ||
           err == ETIMEDOUT;
}

std::string u_LexicalPath(const std::string& full) {
    std::vector<std::string> parts;
    for (size_t at = 1; at <= full.size();) {
        const size_t end = std::min(full.find('/', at), full.size());
        const std::string part = full.substr(at, end - at);
        if (part == ".." && !parts.empty())
            parts.pop_back();
        else if (!part.empty() && part != "." && part != "..")
            parts.push_back(part);
        at = end + 1;
    }
    std::string s;
    for (const std::string& p : parts) s += "/" + p;
    return s.empty() ? "/" : s;
}

bool u_AtRecordedPath(const std::string& dir, const setJournal& J, int* err) {
    if (err) *err = 0;
    if (J.where.empty()) return false;
    std::string full;
    if (u_LookFullPath(dir, &full) == 0) return J.where == full;
    if (err && u_LookGotOf(errno) == lookGot::unseen) *err = errno;
    return false;
}

std::string u_RecordedFolder(const setJournal& J) {
    return J.where.empty() || J.where == "/" ? J.where : J.where + "/";
}

setNames u_NamesAt(const std::string& target, const setTarget& t, const std::string& shownDir) {
    const std::string folder = u_FolderPart(target);
    return {target, folder + t.tmp, folder + t.kept, folder + t.spare, shownDir};
}

std::string u_WhereFrom(const std::string& dir, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : dir + name;
}

std::string u_FullPath(const std::string& p) {
    std::string full;
    if (u_LookFullPath(u_FolderPart(p), &full) != 0) return std::string();
    if (full.back() != '/') full += '/';
    return full + u_LastPart(p);
}

tmpGone u_RemoveDeadTmpAt(const std::string& path, const fileId* id) {
    const fileLook now = u_LookAtFile(path);
    if (now.got == lookGot::unseen) {
        errno = now.err;
        return tmpGone::unseen;
    }
    if (now.got == lookGot::nothing || (id && u_MatchFile(now.id, *id) != fileMatch::same))
        return tmpGone::kept;
    // Each look below that finds the name gone or holding another file
    // keeps it; one that fails leaves it unseen.
    const auto lookFailed = [](int err) {
        errno = err;
        return u_LookGotOf(err) == lookGot::nothing ? tmpGone::kept : tmpGone::unseen;
    };
    struct stat sp, sf;
    if (u_LookStat(path, &sp) != 0) return lookFailed(errno);
    if (!S_ISREG(sp.st_mode)) return tmpGone::kept;
    const int fd = u_LookOpen(path);
    if (fd < 0) return errno == ELOOP ? tmpGone::kept : lookFailed(errno);
    // Held by nobody: its writer is gone. The name still leads to the file
    // that was locked, and a file the run reads is never taken for one.
    tmpGone got = tmpGone::kept;
    int err = 0;
    if (u_LookFstat(fd, path, &sf) != 0) {
        got = lookFailed(err = errno);
    } else if (!u_SameFile(sf, sp)) {
        got = tmpGone::kept;
    } else if (u_LookLock(fd, path, LOCK_EX | LOCK_NB) != 0) {
        err = errno;
        got = err == EWOULDBLOCK ? tmpGone::kept : lookFailed(err);
    } else if (u_LookStat(path, &sp) != 0) {
        got = lookFailed(err = errno);
    } else if (u_SameFile(sf, sp) && !u_RunInputOf(sp)) {
        got = u_StepRemove(path) ? tmpGone::removed : tmpGone::failed;
        err = errno;
    }
    close(fd);
    errno = err;
    return got;
}

namespace {

enum nameAt { kTarget, kTmp, kKept, kSpare };

// The names of a target in nameAt order.
struct names4 {
    const std::string* at[4];
};
names4 NamesIn(const setNames& at) { return {{&at.target, &at.tmp, &at.kept, &at.spare}}; }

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

// What a look found at a name of target t, by the files the journal
// records for it; *unsure set where it is the recorded inode with other
// contents and no birth time tells an edit from a later file.
setHeld HeldOf(const fileLook& now, const setTarget& t, bool* unsure) {
    *unsure = false;
    if (now.got == lookGot::unseen) return setHeld::unseen;
    if (now.got == lookGot::nothing) return setHeld::nothing;
    const fileMatch made = u_MatchFile(now.id, t.made);
    const fileMatch earlier = made == fileMatch::none ? u_MatchFile(now.id, t.earlier) : made;
    if (earlier == fileMatch::none) return setHeld::other;
    *unsure = earlier == fileMatch::unsure;
    const bool same = earlier == fileMatch::same;
    if (made != fileMatch::none) return same ? setHeld::made : setHeld::madeEdited;
    return same ? setHeld::earlier : setHeld::earlierEdited;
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
    fileLook look[4];        // what each name held (nameAt order)
    bool unsure[4] = {};     // and whether it is a file no birth time tells (HeldOf)
    fileId folder;           // the folder found (not there: none)
    bool inodeOnly = false;  // it is the recorded folder by its inode alone
    // A folder known by its inode alone that holds no file the run recorded
    // as recorded: whether it is the run's cannot be told (none of its
    // names seen, h.folderOther set).
    bool folderUnsure = false;
    std::string unseen;      // the first name (or folder) that could not be looked at, as shown
    int err = 0;             // and why
};

bool Seen(const targetNow& w) { return !w.err && !w.h.folderMissing && !w.h.folderOther; }

bool HoldsRunFile(const targetNow& w) {
    return RunsFile(w.h.target) || RunsFile(w.h.tmp) || RunsFile(w.h.kept) ||
           RunsFile(w.h.spare);
}

// Whether a name of w holds a file the run recorded, known to be that file:
// as recorded, or edited where a birth time or handle says it is the file.
// One on a recorded inode number with other contents may be a later file.
bool HoldsRunFileSurely(const targetNow& w) {
    const setHeld held[4] = {w.h.target, w.h.tmp, w.h.kept, w.h.spare};
    for (int k = 0; k < 4; ++k)
        if (RunsFile(held[k]) && !w.unsure[k]) return true;
    return false;
}

// What the names of target t at one place hold now: none of them is looked
// at where the folder is not there or is not the one the run wrote.
targetNow LookAtNames(const setNames& at, const setTarget& t) {
    targetNow w;
    w.at = at;
    w.h.hadEarlier = t.earlier.there;
    const fileLook folder = u_LookAtFolder(u_FolderPart(at.target));
    if (folder.got == lookGot::unseen) {
        w.err = folder.err;
        w.unseen = at.shownDir.empty() ? "." : at.shownDir;
        w.h.target = w.h.tmp = w.h.kept = w.h.spare = setHeld::unseen;
        return w;
    }
    w.folder = folder.id;
    w.h.folderMissing = folder.got == lookGot::nothing;
    w.h.folderOther = !w.h.folderMissing && t.folder.there && !u_SameFileId(folder.id, t.folder);
    w.inodeOnly = !w.h.folderMissing && t.folder.there && !u_ToldBoth(folder.id, t.folder);
    if (w.h.folderMissing || w.h.folderOther) return w;
    setHeld* held[4] = {&w.h.target, &w.h.tmp, &w.h.kept, &w.h.spare};
    const names4 name = NamesIn(at);
    for (int k = kTarget; k <= kSpare; ++k) {
        w.look[k] = u_LookAtFile(*name.at[k]);
        *held[k] = HeldOf(w.look[k], t, &w.unsure[k]);
        if (w.look[k].got == lookGot::unseen && !w.err) {
            w.unseen = Shown(at, *name.at[k]);
            w.err = w.look[k].err;
        }
    }
    w.h.editUnsure = w.unsure[kTarget];
    return w;
}

// Target t's folder as one that is not known to be the run's: none of its
// names seen.
targetNow UnsureFolder(const targetNow& w) {
    targetNow o;
    o.at = w.at;
    o.folder = w.folder;
    o.h.hadEarlier = w.h.hadEarlier;
    o.h.folderOther = true;
    o.folderUnsure = true;
    return o;
}

// A target's names as settling finds them. A target given by its full path
// is also recorded up and down from the journal's folder, for when the
// working folder was moved: of the two places, the one whose folder is the
// one the run wrote and whose names hold a file the run recorded is taken,
// else one that could not be looked at (it may hold one), else one whose
// folder is the run's, else one where another folder stands.
targetNow LookAt(const std::string& dir, const setTarget& t) {
    std::vector<setNames> at = {u_NamesAt(u_WhereFrom(dir, t.path), t, u_FolderPart(t.shown))};
    if (!t.alt.empty()) {
        // Shown by its full path, as the run was given it.
        const std::string full = u_FullPath(dir + t.alt);
        at.push_back(u_NamesAt(dir + t.alt, t, u_FolderPart(full.empty() ? dir + t.alt : full)));
    }
    std::vector<targetNow> W;
    for (const setNames& n : at) W.push_back(LookAtNames(n, t));
    if (W.size() == 1) return W[0];
    for (const targetNow& w : W)
        if (Seen(w) && HoldsRunFile(w)) return w;
    for (const targetNow& w : W)
        if (w.err) return w;
    for (const targetNow& w : W)
        if (Seen(w)) return w;
    for (const targetNow& w : W)
        if (w.h.folderOther) return w;
    return W[0];
}

// Where neither a birth time nor a handle tells the folder found from a
// later one that took over its inode (another disk mounted at the same
// path, whose root has the same number; a folder made again), the inode
// proves nothing: a folder known by its inode alone is the run's only where
// a name of a target in it holds a file the run recorded, as recorded (a
// file on a recorded inode with other contents may be a later file too).
// Whether one that holds none is the run's cannot be told: it waits.
void NoFolderByInodeAlone(std::vector<targetNow>* W) {
    std::vector<targetNow>& v = *W;
    std::vector<bool> unsure(v.size(), false);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].inodeOnly || !Seen(v[i])) continue;
        bool holds = false;
        for (const targetNow& w : v)
            holds = holds ||
                    (Seen(w) && u_SameFileId(w.folder, v[i].folder) && HoldsRunFileSurely(w));
        unsure[i] = !holds;
    }
    for (size_t i = 0; i < v.size(); ++i)
        if (unsure[i]) v[i] = UnsureFolder(v[i]);
}

std::vector<targetNow> LookAtAll(const std::string& dir, const setJournal& J) {
    std::vector<targetNow> W;
    for (const setTarget& t : J.T) W.push_back(LookAt(dir, t));
    NoFolderByInodeAlone(&W);
    return W;
}

std::vector<targetHeld> HeldOf(const std::vector<targetNow>& W) {
    std::vector<targetHeld> H;
    for (const targetNow& w : W) H.push_back(w.h);
    return H;
}

// How the names of a target that was not seen are shown: as from here,
// unless the journal's folder has moved since the run (its full path is not
// the one recorded) and the target's folder from here is not the run's: the
// way from here then leads elsewhere, and the names are shown by the full
// path where the run wrote them.
std::string RecordedDir(const std::string& dir, const setJournal& J, const setTarget& t,
                        const targetNow& w) {
    if (J.where.empty() || t.path[0] == '/' || (!w.h.folderMissing && !w.h.folderOther) ||
        u_AtRecordedPath(dir, J))
        return w.at.shownDir;
    return u_FolderPart(u_LexicalPath(J.where + "/" + t.path));
}

// Fills S->T with what every target's names hold (W, as looked at now).
void RecordTargets(const std::string& dir, const setJournal& J, const std::vector<targetNow>& W,
                   const std::vector<bool>& moved, setSettled* S) {
    S->T.clear();
    for (size_t i = 0; i < W.size(); ++i) {
        const targetNow& w = W[i];
        targetSettled r;
        r.shown = Shown(w.at, w.at.target);
        r.folderMissing = w.h.folderMissing;
        r.folderOther = w.h.folderOther;
        r.folderUnsure = w.folderUnsure;
        if (!Seen(w)) {
            const std::string shownDir = RecordedDir(dir, J, J.T[i], w);
            for (const std::string* p : {&w.at.target, &w.at.kept, &w.at.spare, &w.at.tmp})
                r.recorded.push_back(shownDir + u_LastPart(*p));
        }
        r.moved = i < moved.size() && moved[i];
        r.holds = w.h.target;
        r.holdsUnsure = w.unsure[kTarget];
        for (const int k : {kKept, kSpare, kTmp}) {
            const setHeld h = k == kKept ? w.h.kept : k == kSpare ? w.h.spare : w.h.tmp;
            if (RunsFile(h)) r.copies.push_back({Shown(w.at, *NamesIn(w.at).at[k]), h, w.unsure[k]});
        }
        S->T.push_back(r);
    }
}

// Records why W does not let settling go on: the first name not seen, else
// the first folder not there or another.
void NotSeen(const std::vector<targetNow>& W, setSettled* S) {
    for (const targetNow& w : W)
        if (w.err) return u_LookFailed(w.unseen, w.err, S);
    for (const targetNow& w : W)
        if (!Seen(w)) return u_LookFailed(w.at.shownDir, 0, S);
}

// Whether a live writer holds the temporary file at path (its lock taken):
// 1 held, 0 not (or no file is there), -1 when a look failed (errno set).
int HeldByWriter(const std::string& path) {
    const int fd = u_LookOpen(path);
    if (fd < 0) return u_LookGotOf(errno) == lookGot::nothing ? 0 : -1;
    const int got = u_LookLock(fd, path, LOCK_SH | LOCK_NB) == 0 ? 0
                    : errno == EWOULDBLOCK                      ? 1
                                                                : -1;
    const int err = errno;
    close(fd);
    errno = err;
    return got;
}

// A free kept name of a target as W found it, or none.
setName FreeKept(const targetNow& w) {
    return w.h.kept == setHeld::nothing    ? setName::kept
           : w.h.spare == setHeld::nothing ? setName::spare
                                           : setName::none;
}

// Removes each side name of a target that is a second name of a file
// another of its names holds (a hard link made since, or a run killed
// between a move's link and unlink), by looks at its names (nameAt order)
// made just before: it holds no copy of its own. The target's name is never
// removed, and of two side names the later one goes (kept, spare, then
// tmp). The names removed, as bits of nameAt.
int DropSecondNames(const setNames& at, const fileLook look[4]) {
    const names4 name = NamesIn(at);
    // Each side name against the target and the side names before it.
    const int pairs[6][2] = {{kKept, kTarget}, {kSpare, kTarget}, {kSpare, kKept},
                             {kTmp, kTarget},  {kTmp, kKept},     {kTmp, kSpare}};
    int gone = 0;
    for (const auto& p : pairs) {
        const int k = p[0], m = p[1];
        if ((gone & (1 << k | 1 << m)) || look[k].got != lookGot::found ||
            look[m].got != lookGot::found || !u_SameFileId(look[k].id, look[m].id))
            continue;
        if (u_StepRemove(*name.at[k])) gone |= 1 << k;
    }
    return gone;
}

// A step that failed: which, on which name (from which), and why.
struct stepFailed {
    setStep step = setStep::none;
    std::string name, from;
    int err = 0;
};

// The step that failed with errno.
stepFailed FailedAt(setStep step, const std::string& name, const std::string& from = "") {
    const int err = errno;
    return {step, name, from, err};
}

// Records in S the step f that failed, as the failure settling ends with
// (a look that failed always may pass).
void RecordFailed(const stepFailed& f, setSettled* S) {
    S->end = setEnd::failed;
    S->step = f.step;
    S->stepName = f.name;
    S->stepFrom = f.from;
    S->why = f.err ? strerror(f.err) : "";
    S->mayPass = f.step == setStep::look || u_PassingError(f.err);
}

void (*gLastLookHook)(bool) = nullptr;

// What the last look found: clean, or what keeps the journal.
struct lastLook {
    bool clean = false;
    std::vector<targetNow> W;  // the look S->T is filled from
    std::string unseen;        // a name that could not be looked at (as shown),
    int unseenErr = 0;         // and why
    bool atTmp = false;        // a copy stays at the temporary name `name`
    std::string name, to;      // (its free kept name, if any)
    int err = 0;               // why it could not move there
};

// The last look (see u_DropJournal); tidy: a second name of a target's file
// goes and a run's file at a temporary name moves to a kept name first.
lastLook LastLookOf(const std::string& dir, const setJournal& J, bool tidy) {
    lastLook L;
    std::vector<int> moveErr(J.T.size(), EEXIST);  // why a copy could not leave its temporary name
    const auto unseen = [&](const targetNow& w) {
        L.unseenErr = errno;
        L.unseen = Shown(w.at, w.at.tmp);
        return L;
    };
    for (int round = 0;; ++round) {
        L.W = LookAtAll(dir, J);
        for (const targetNow& w : L.W)
            if (!Seen(w)) return L;
        if (!tidy || round > 0) break;
        bool changed = false;
        for (size_t i = 0; i < L.W.size(); ++i) {
            const targetNow& w = L.W[i];
            const setNames& at = w.at;
            const int gone = DropSecondNames(at, w.look);
            changed = changed || gone != 0;
            if ((gone & 1 << kTmp) || !RunsFile(w.h.tmp)) continue;
            const int held = HeldByWriter(at.tmp);
            if (held < 0) return unseen(w);
            const setName to = FreeKept(w);
            if (held || to == setName::none) continue;
            if (u_StepMoveNoReplace(at.tmp, NameOf(at, to)))
                changed = true;
            else
                moveErr[i] = errno;
        }
        if (!changed) break;
    }
    // Every name seen: what stays at a temporary name keeps the journal.
    for (size_t i = 0; i < L.W.size(); ++i) {
        const targetNow& w = L.W[i];
        if (!RunsFile(w.h.tmp)) continue;
        const int held = HeldByWriter(w.at.tmp);
        if (held < 0) return unseen(w);
        if (held) continue;
        const setName to = FreeKept(w);
        L.atTmp = true;
        L.name = Shown(w.at, w.at.tmp);
        L.to = Shown(w.at, to == setName::none ? w.at.spare : NameOf(w.at, to));
        L.err = moveErr[i];
        return L;
    }
    L.clean = true;
    return L;
}

lastLook LastLook(const std::string& dir, const setJournal& J, bool tidy) {
    if (gLastLookHook) gLastLookHook(true);
    const lastLook L = LastLookOf(dir, J, tidy);
    if (gLastLookHook) gLastLookHook(false);
    return L;
}

// Records in S what keeps the journal after a last look that did not pass,
// as the failure settling ends with.
void NotClean(const lastLook& L, setSettled* S) {
    if (!L.unseen.empty()) return u_LookFailed(L.unseen, L.unseenErr, S);
    if (!L.atTmp) return NotSeen(L.W, S);
    RecordFailed({setStep::keep, L.name, L.to, L.err}, S);
    S->atTmp = L.name;
    S->journalStays = true;
}

// Records in S what keeps the journal after a last look that did not pass,
// beside a failure S records already.
void NotCleanAfter(const lastLook& L, setSettled* S) {
    S->journalStays = true;
    if (L.atTmp) S->atTmp = L.name;
    if (!L.unseen.empty() || !L.atTmp) {
        setSettled look;
        NotClean(L, &look);
        S->lookName = look.stepName;
        S->lookWhy = look.why;
        S->next = setWay::wait;
    }
}

// Records what the next run does with the journal as the last look L left
// the set, and whether the way taken was done already.
void RecordNext(const lastLook& L, const setJournal& J, setSettled* S) {
    const setPlan P = u_DecideSet(HeldOf(L.W), J.undoing);
    S->next = P.way;
    S->wayDone = P.way == S->way && !P.mixed;
}

// Records a step that failed, what every target holds now, and what the
// next run would do with the journal as it is. The journal stays where the
// failure may pass (a look that failed always may); after one that comes
// again it goes, through u_DropJournal's last look, which first moves every
// copy off a temporary name.
void Failed(const std::string& journal, const setJournal& J, const stepFailed& f,
            setSettled* S) {
    RecordFailed(f, S);
    if (!S->mayPass) {
        u_DropJournal(journal, J, true, S);
        return;
    }
    const lastLook L = LastLook(u_FolderPart(journal), J, false);
    RecordTargets(u_FolderPart(journal), J, L.W, {}, S);
    RecordNext(L, J, S);
    if (f.step == setStep::look) S->next = setWay::wait;
    if (L.atTmp) S->atTmp = L.name;
    S->journalStays = true;
}

// Brings the file at the plan's name to the target (step: put back or in
// place); the file the target holds, if any, goes to that name (the names
// are exchanged). Where the file system cannot exchange names, the target's
// file waits at the plan's free name meanwhile, and moves on from the
// temporary name once the target holds its file. False (*f set) when a
// step fails: the bring, the move on of the target's earlier file (keep),
// or the removal of a name whose file also has its new name (remove).
bool Bring(const setNames& at, const targetPlan& p, bool targetHolds, setStep step,
           stepFailed* f) {
    const std::string& from = NameOf(at, p.bring);
    const auto fail = [&](setStep s, const std::string& name, const std::string& by) {
        const int err = errno;
        *f = {s, Shown(at, name), by.empty() ? by : Shown(at, by), err};
        return false;
    };
    // The move of from to the target, where that name is free: one that
    // failed once the file has both names failed to remove from.
    const auto bringFree = [&] {
        bool named = false;
        if (u_StepMoveNoReplace(from, at.target, &named)) return true;
        return named ? fail(setStep::remove, from, "") : fail(step, at.target, from);
    };
    if (!targetHolds) return bringFree();
    if (u_StepExchange(from, at.target)) return true;
    if (!u_NoSuchRename(errno)) return fail(step, at.target, from);
    if (p.aside == setName::none) {
        errno = EEXIST;  // every side name holds a file
        return fail(step, at.target, from);
    }
    const std::string& aside = NameOf(at, p.aside);
    if (!u_StepMoveNoReplace(at.target, aside)) return fail(step, at.target, from);
    if (!bringFree()) return false;
    bool named = false;
    if (p.aside != setName::tmp || u_StepMoveNoReplace(aside, from, &named)) return true;
    return named ? fail(setStep::remove, aside, "") : fail(setStep::keep, aside, from);
}

// Drops a target's exact copies of the side left behind from its side names
// (and its new file from the target itself, for a target that had no earlier
// file going back); false (*f set) when a look or a removal fails.
bool Drop(const targetNow& w, const setTarget& t, const targetPlan& p, setSettled* S,
          stepFailed* f) {
    const setNames& at = w.at;
    const fileId& gone = p.drop == setHeld::made ? t.made : t.earlier;
    const auto fail = [&](bool unseen, const std::string& name) {
        const int err = errno;
        *f = {unseen ? setStep::look : setStep::remove, Shown(at, name), "", err};
        return false;
    };
    const auto dropIf = [&](const std::string& name, const fileId& id) {
        bool unseen = false;
        return u_DropIfHolds(name, id, &unseen) || fail(unseen, name);
    };
    if (p.dropTarget && !dropIf(at.target, t.made)) return false;
    if (!dropIf(at.kept, gone) || !dropIf(at.spare, gone)) return false;
    if (p.drop == setHeld::earlier) return dropIf(at.tmp, gone);
    // The run's new file at its temporary name goes once no writer holds it.
    const tmpGone g = u_RemoveDeadTmpAt(at.tmp, &t.made);
    if (g == tmpGone::removed) S->tmps.push_back(Shown(at, at.tmp));
    return (g != tmpGone::failed && g != tmpGone::unseen) || fail(g == tmpGone::unseen, at.tmp);
}

// Moves each copy the plan keeps from the temporary name to its kept name;
// false (*f set) when a look or a move fails, which ends the moves unless
// `onward` (then the others are still moved, and the first failure is
// said).
bool KeepCopies(const std::vector<targetNow>& W, const setPlan& P, stepFailed* f,
                bool onward = false) {
    bool all = true;
    for (size_t i = 0; i < W.size(); ++i) {
        if (!all && !onward) break;
        const setNames& at = W[i].at;
        const targetPlan& p = P.T[i];
        if (!p.tmpStays) continue;
        fileLook look[4];
        for (int k = kTarget; k <= kSpare; ++k) look[k] = u_LookAtFile(*NamesIn(at).at[k]);
        stepFailed now;
        for (int k = kTarget; k <= kSpare; ++k)
            if (look[k].got == lookGot::unseen && now.step == setStep::none)
                now = {setStep::look, Shown(at, *NamesIn(at).at[k]), "", look[k].err};
        if (now.step == setStep::none) {
            if (look[kTmp].got == lookGot::nothing) continue;
            // A second name of a file another name holds: it goes, the file stays.
            if (DropSecondNames(at, look) & 1 << kTmp) continue;
            const std::string dest =
                Shown(at, p.tmpTo == setName::none ? at.spare : NameOf(at, p.tmpTo));
            // EEXIST where both kept names hold other files.
            if (p.tmpTo == setName::none)
                now = {setStep::keep, Shown(at, at.tmp), dest, EEXIST};
            else if (!u_StepMoveNoReplace(at.tmp, NameOf(at, p.tmpTo)))
                now = FailedAt(setStep::keep, Shown(at, at.tmp), dest);
        }
        if (now.step == setStep::none || !all) continue;
        all = false;
        *f = now;
    }
    return all;
}

}  // namespace

void u_SettleSet(const std::string& journal, const setJournal& J, setSettled* S) {
    const std::string dir = u_FolderPart(journal);
    const std::vector<targetNow> W = LookAtAll(dir, J);
    const setPlan P = u_DecideSet(HeldOf(W), J.undoing);
    S->way = P.way;
    stepFailed f;
    if (P.way == setWay::wait) {
        // A copy that cannot move off its temporary name stays there, guarded
        // by the journal, which stays.
        KeepCopies(W, P, &f, true);
        RecordTargets(dir, J, LookAtAll(dir, J), {}, S);
        return NotSeen(W, S);
    }
    const bool back = P.way == setWay::back;
    std::vector<bool> moved(W.size(), false);
    for (size_t i = 0; i < W.size(); ++i) {
        const targetNow& w = W[i];
        if (P.T[i].bring == setName::none) continue;
        if (!Bring(w.at, P.T[i], w.h.target != setHeld::nothing,
                   back ? setStep::putBack : setStep::putInPlace, &f))
            return Failed(journal, J, f, S);
        moved[i] = true;
    }
    for (size_t i = 0; i < W.size(); ++i) {
        if (P.T[i].drop == setHeld::nothing) continue;
        if (!Drop(W[i], J.T[i], P.T[i], S, &f)) return Failed(journal, J, f, S);
        moved[i] = moved[i] || P.T[i].dropTarget;
    }
    if (!KeepCopies(W, P, &f)) return Failed(journal, J, f, S);
    S->end = P.way == setWay::leave ? setEnd::mixed
             : !P.mixed             ? setEnd::whole
             : back                 ? setEnd::back
                                    : setEnd::forward;
    u_DropJournal(journal, J, false, S);
    for (size_t i = 0; i < S->T.size() && i < moved.size(); ++i) S->T[i].moved = moved[i];
}

void u_LookFailed(const std::string& name, int err, setSettled* S) {
    RecordFailed({setStep::look, name, "", err}, S);
    S->journalStays = true;
    S->next = setWay::wait;
}

bool u_DropIfHolds(const std::string& path, const fileId& id, bool* unseen) {
    const fileLook now = u_LookAtFile(path);
    *unseen = now.got == lookGot::unseen;
    if (*unseen) {
        errno = now.err;
        return false;
    }
    return now.got == lookGot::nothing || u_MatchFile(now.id, id) != fileMatch::same ||
           u_StepRemove(path);
}

bool u_DropJournal(const std::string& journal, const setJournal& J, bool after, setSettled* S) {
    const std::string dir = u_FolderPart(journal);
    const lastLook L = LastLook(dir, J, true);
    RecordTargets(dir, J, L.W, {}, S);
    RecordNext(L, J, S);
    if (!L.clean) {
        if (after)
            NotCleanAfter(L, S);
        else
            NotClean(L, S);
        return false;
    }
    if (u_StepRemove(journal)) return true;
    if (after) {
        S->journalStays = true;
        S->journalWhy = strerror(errno);
        return false;
    }
    RecordFailed(FailedAt(setStep::journal, journal), S);
    S->journalStays = true;
    return false;
}

bool u_FolderHoldsRunFile(const std::string& dir, const setJournal& J, const fileId& folder,
                          std::string* unseen, int* err) {
    unseen->clear();
    for (const setTarget& t : J.T)
        for (const std::string* way : {&t.path, &t.alt}) {
            if (way->empty()) continue;
            const std::string at = u_WhereFrom(dir, *way);
            const targetNow w = LookAtNames(u_NamesAt(at, t, u_FolderPart(at)), t);
            if (Seen(w) && u_SameFileId(w.folder, folder) && HoldsRunFileSurely(w)) return true;
            if (w.err && unseen->empty()) {
                *unseen = w.unseen;
                *err = w.err;
            }
        }
    return false;
}

void u_OnLastLook(void (*hook)(bool begins)) { gLastLookHook = hook; }
