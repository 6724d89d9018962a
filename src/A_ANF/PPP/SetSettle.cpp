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

bool u_StepMoveNoReplace(const std::string& from, const std::string& to) {
    Step();
    if (Refused(from)) return false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (!u_NoSuchRename(errno)) return false;
    // A run killed between the two steps leaves one file under both names,
    // which settling tells by its inode.
    if (link(from.c_str(), to.c_str()) == 0) {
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

setNames u_NamesAt(const std::string& target, const setTarget& t, const std::string& shownDir) {
    const std::string folder = u_FolderPart(target);
    return {target, folder + t.tmp, folder + t.kept, folder + t.spare, shownDir};
}

std::string u_WhereFrom(const std::string& dir, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : dir + name;
}

std::string u_FullPath(const std::string& p) {
    const std::string dir = u_FolderPart(p);
    char buf[PATH_MAX];
    if (!realpath(dir.empty() ? "." : dir.c_str(), buf)) return std::string();
    std::string full(buf);
    if (full.back() != '/') full += '/';
    return full + u_LastPart(p);
}

tmpGone u_RemoveDeadTmpAt(const std::string& path, const fileId* id) {
    const fileLook now = u_LookAtFile(path);
    if (now.got == lookGot::unseen) {
        errno = now.err;
        return id ? tmpGone::failed : tmpGone::kept;
    }
    struct stat sp, sf;
    if (now.got == lookGot::nothing || (id && u_MatchFile(now.id, *id) != fileMatch::same) ||
        lstat(path.c_str(), &sp) != 0 || !S_ISREG(sp.st_mode))
        return tmpGone::kept;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return tmpGone::kept;
    // Held by nobody: its writer is gone. The name still leads to the file
    // that was locked, and a file the run reads is never taken for one.
    tmpGone got = tmpGone::kept;
    if (fstat(fd, &sf) == 0 && u_SameFile(sf, sp) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &sp) == 0 && u_SameFile(sf, sp) && !u_RunInputAt(path.c_str())) {
        got = u_StepRemove(path) ? tmpGone::removed : tmpGone::failed;
    }
    const int err = errno;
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
    if (now.got == lookGot::unseen) return setHeld::unseen;
    if (now.got == lookGot::nothing) return setHeld::nothing;
    const fileMatch made = u_MatchFile(now.id, t.made);
    const fileMatch earlier = made == fileMatch::none ? u_MatchFile(now.id, t.earlier) : made;
    if (earlier == fileMatch::none) return setHeld::other;
    *unsure = *unsure || earlier == fileMatch::unsure;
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
    fileLook look[4];    // what each name held (nameAt order)
    std::string unseen;  // the first name (or folder) that could not be looked at, as shown
    int err = 0;         // and why
};

bool Seen(const targetNow& w) { return !w.err && !w.h.folderMissing && !w.h.folderOther; }

bool HoldsRunFile(const targetNow& w) {
    return RunsFile(w.h.target) || RunsFile(w.h.tmp) || RunsFile(w.h.kept) ||
           RunsFile(w.h.spare);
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
    w.h.folderMissing = folder.got == lookGot::nothing;
    w.h.folderOther = !w.h.folderMissing && t.folder.there && !u_SameFileId(folder.id, t.folder);
    if (w.h.folderMissing || w.h.folderOther) return w;
    setHeld* held[4] = {&w.h.target, &w.h.tmp, &w.h.kept, &w.h.spare};
    const names4 name = NamesIn(at);
    for (int k = kTarget; k <= kSpare; ++k) {
        w.look[k] = u_LookAtFile(*name.at[k]);
        bool unsure = false;
        *held[k] = HeldOf(w.look[k], t, &unsure);
        if (k == kTarget) w.h.editUnsure = unsure;
        if (w.look[k].got == lookGot::unseen && !w.err) {
            w.unseen = Shown(at, *name.at[k]);
            w.err = w.look[k].err;
        }
    }
    return w;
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
        r.folderOther = w.h.folderOther;
        if (!Seen(w))
            for (const std::string* p : {&w.at.target, &w.at.kept, &w.at.spare, &w.at.tmp})
                r.recorded.push_back(Shown(w.at, *p));
        r.moved = i < moved.size() && moved[i];
        r.holds = w.h.target;
        for (const auto& side : {std::make_pair(&w.at.kept, w.h.kept),
                                 std::make_pair(&w.at.spare, w.h.spare),
                                 std::make_pair(&w.at.tmp, w.h.tmp)})
            if (RunsFile(side.second)) r.copies.push_back({Shown(w.at, *side.first), side.second});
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

// Whether a live writer holds the temporary file at path (its lock taken).
bool HeldByWriter(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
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

// What the last look found: clean, or what keeps the journal.
struct lastLook {
    bool clean = false;
    std::vector<targetNow> W;  // the look S->T was filled from
    bool atTmp = false;        // a copy stays at the temporary name `name`
    std::string name, to;      // (its free kept name, if any)
    int err = 0;               // why it could not move there
};

// The last look (see u_LastLook); tidy: a second name of a target's file
// goes and a run's file at a temporary name moves to a kept name first.
lastLook LastLook(const std::string& dir, const setJournal& J, bool tidy) {
    lastLook L;
    std::vector<int> moveErr(J.T.size(), EEXIST);  // why a copy could not leave its temporary name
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
            if ((gone & 1 << kTmp) || !RunsFile(w.h.tmp) || HeldByWriter(at.tmp)) continue;
            const setName to = FreeKept(w);
            if (to == setName::none) continue;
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
        if (!RunsFile(w.h.tmp) || HeldByWriter(w.at.tmp)) continue;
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

// Records in S a last look that did not pass.
void NotClean(const lastLook& L, setSettled* S) {
    if (!L.atTmp) return NotSeen(L.W, S);
    S->end = setEnd::failed;
    S->step = setStep::keep;
    S->stepName = L.name;
    S->stepFrom = L.to;
    S->why = strerror(L.err);
    S->mayPass = u_PassingError(L.err);
    S->atTmp = L.name;
    S->journalStays = true;
}

// Records what the next run does with the journal as the last look L left
// the set, and whether the way taken was done already.
void RecordNext(const lastLook& L, const setJournal& J, setSettled* S) {
    const setPlan P = u_DecideSet(HeldOf(L.W), J.undoing);
    S->next = P.way;
    S->wayDone = P.way == S->way && !P.mixed;
}

// Records a step that failed (errno set), what every target holds now, and
// what the next run would do with the journal as it is. The journal stays
// where the failure may pass; one that comes again lets it go only past the
// last look, which first moves every copy off a temporary name.
void Failed(const std::string& dir, const setJournal& J, setStep step, const std::string& name,
            const std::string& from, setSettled* S) {
    const int err = errno;
    S->end = setEnd::failed;
    S->step = step;
    S->stepName = name;
    S->stepFrom = from;
    S->why = strerror(err);
    S->mayPass = u_PassingError(err);
    const lastLook L = LastLook(dir, J, !S->mayPass);
    RecordTargets(L.W, {}, S);
    RecordNext(L, J, S);
    if (L.atTmp) S->atTmp = L.name;
    S->journalStays = S->mayPass || !L.clean;
}

// Brings the file at the plan's name to the target; the file the target
// holds, if any, goes to that name (the names are exchanged). Where the file
// system cannot exchange names, the target's file waits at the plan's free
// name meanwhile, and moves on from the temporary name once the target holds
// its file.
bool Bring(const setNames& at, const targetPlan& p, bool targetHolds) {
    const std::string& from = NameOf(at, p.bring);
    if (!targetHolds) return u_StepMoveNoReplace(from, at.target);
    if (u_StepExchange(from, at.target)) return true;
    if (!u_NoSuchRename(errno)) return false;
    if (p.aside == setName::none) {
        errno = EEXIST;  // every side name holds a file
        return false;
    }
    const std::string& aside = NameOf(at, p.aside);
    return u_StepMoveNoReplace(at.target, aside) && u_StepMoveNoReplace(from, at.target) &&
           (p.aside != setName::tmp || u_StepMoveNoReplace(aside, from));
}

// Drops a target's exact copies of the side left behind from its side names
// (and its new file from the target itself, for a target that had no earlier
// file going back); false (*failedAt set, errno set) when a look or a
// removal fails.
bool Drop(const targetNow& w, const setTarget& t, const targetPlan& p, setSettled* S,
          std::string* failedAt) {
    const setNames& at = w.at;
    const fileId& gone = p.drop == setHeld::made ? t.made : t.earlier;
    *failedAt = Shown(at, at.target);
    bool unseen = false;
    if (p.dropTarget && !u_DropIfHolds(at.target, t.made, &unseen)) return false;
    for (const std::string* side : {&at.kept, &at.spare}) {
        *failedAt = Shown(at, *side);
        if (!u_DropIfHolds(*side, gone, &unseen)) return false;
    }
    *failedAt = Shown(at, at.tmp);
    if (p.drop == setHeld::earlier) return u_DropIfHolds(at.tmp, gone, &unseen);
    // The run's new file at its temporary name goes once no writer holds it.
    const tmpGone g = u_RemoveDeadTmpAt(at.tmp, &t.made);
    if (g == tmpGone::removed) S->tmps.push_back(Shown(at, at.tmp));
    return g != tmpGone::failed;
}

// Moves each copy the plan keeps from the temporary name to its kept name;
// false (*failedAt, *to set, errno set) when a look or a move fails, which
// ends the moves unless `onward` (then the others are still moved, and the
// first failure is said).
bool KeepCopies(const std::vector<targetNow>& W, const setPlan& P, std::string* failedAt,
                std::string* to, bool onward = false) {
    bool all = true;
    for (size_t i = 0; i < W.size(); ++i) {
        if (!all && !onward) break;
        const setNames& at = W[i].at;
        const targetPlan& p = P.T[i];
        if (!p.tmpStays) continue;
        const std::string name = Shown(at, at.tmp);
        const std::string dest =
            Shown(at, p.tmpTo == setName::none ? at.spare : NameOf(at, p.tmpTo));
        fileLook look[4];
        for (int k = kTarget; k <= kSpare; ++k) look[k] = u_LookAtFile(*NamesIn(at).at[k]);
        int err = look[kTmp].got == lookGot::unseen ? look[kTmp].err : 0;
        if (!err && look[kTmp].got == lookGot::nothing) continue;
        // A second name of a file another name holds: it goes, the file stays.
        if (!err && (DropSecondNames(at, look) & 1 << kTmp)) continue;
        if (!err && p.tmpTo == setName::none) err = EEXIST;  // both kept names hold other files
        if (!err && !u_StepMoveNoReplace(at.tmp, NameOf(at, p.tmpTo))) err = errno;
        if (!err || !all) continue;
        all = false;
        *failedAt = name;
        *to = dest;
        errno = err;
    }
    return all;
}

// Carries out the plan of u_DecideSet for the set a journal in folder dir
// names: every target brought, then the copies of the side left behind
// dropped, then the copies that stay moved from temporary names to kept
// names, and last the last look and the journal. A step that fails ends the
// settling (S says which and why). A set that waits moves only the copies
// at temporary names of the targets it sees.
void SettleSteps(const std::string& journal, const setJournal& J, setSettled* S) {
    const std::string dir = u_FolderPart(journal);
    const std::vector<targetNow> W = LookAtAll(dir, J);
    const setPlan P = u_DecideSet(HeldOf(W), J.undoing);
    S->way = P.way;
    std::string at, to;
    if (P.way == setWay::wait) {
        // A copy that cannot move off its temporary name stays there, guarded
        // by the journal, which stays.
        KeepCopies(W, P, &at, &to, true);
        RecordTargets(LookAtAll(dir, J), {}, S);
        return NotSeen(W, S);
    }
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
        if (!Drop(W[i], J.T[i], P.T[i], S, &at)) return Failed(dir, J, setStep::remove, at, "", S);
        moved[i] = moved[i] || P.T[i].dropTarget;
    }
    if (!KeepCopies(W, P, &at, &to)) return Failed(dir, J, setStep::keep, at, to, S);
    const lastLook L = LastLook(dir, J, true);
    RecordTargets(L.W, moved, S);
    if (!L.clean) {
        NotClean(L, S);
        RecordNext(L, J, S);
        return;
    }
    S->end = P.way == setWay::leave ? setEnd::mixed
             : !P.mixed             ? setEnd::whole
             : back                 ? setEnd::back
                                    : setEnd::forward;
    if (!u_StepRemove(journal)) Failed(dir, J, setStep::journal, journal, "", S);
}

}  // namespace

void u_LookFailed(const std::string& name, int err, setSettled* S) {
    S->end = setEnd::failed;
    S->step = setStep::look;
    S->stepName = name;
    S->why = err ? strerror(err) : "";
    S->mayPass = S->journalStays = true;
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

void u_SettleSet(const std::string& journal, const setJournal& J, setSettled* S) {
    SettleSteps(journal, J, S);
    if (S->end != setEnd::failed || S->journalStays) return;
    if (!u_StepRemove(journal)) S->journalStays = true;
}

bool u_LastLook(const std::string& dir, const setJournal& J, setSettled* S) {
    const lastLook L = LastLook(dir, J, true);
    RecordTargets(L.W, {}, S);
    if (!L.clean) NotClean(L, S);
    return L.clean;
}
