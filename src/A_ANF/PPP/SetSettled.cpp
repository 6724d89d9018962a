#include "A_ANF/PPP/SetSettled.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Joins names for a message: "a, b, c".
std::string NameList(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& p : v) s += (s.empty() ? "" : ", ") + p;
    return s;
}

void VSayLine(const char* src, const char* fmt, va_list ap) {
    u_BeginLine();
    printf("[%s] ", src);
    vprintf(fmt, ap);
}

}  // namespace

void u_SaySetLine(const char* src, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VSayLine(src, fmt, ap);
    va_end(ap);
}

void u_StopSet(const char* src, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VSayLine(src, fmt, ap);
    va_end(ap);
    fflush(stdout);
    exit(1);
}

namespace {

const char kKilled[] = "a run that was killed while replacing a set of files";
const char kFailed[] = "a run whose replacement of a set of files failed";

bool Earlier(setHeld h) { return h == setHeld::earlier || h == setHeld::earlierEdited; }
bool Edited(setHeld h) { return h == setHeld::earlierEdited || h == setHeld::madeEdited; }

// Which of a target's files h is one of: "earlier" or "new".
const char* SideText(setHeld h) { return Earlier(h) ? "earlier" : "new"; }

// A file neither a birth time nor a handle tells from an edit of `file`
// ("the earlier file"): what a message says of it.
std::string CannotTell(const std::string& file) {
    return "a file it cannot tell from " + file +
           " edited since (no birth time or file handle is kept)";
}

// What a name holds, as a message says it.
std::string HeldText(setHeld h, bool unsure) {
    if (unsure && Edited(h)) return CannotTell(std::string("the ") + SideText(h) + " file");
    switch (h) {
        case setHeld::nothing: return "no file";
        case setHeld::earlier: return "the earlier file";
        case setHeld::earlierEdited: return "the earlier file, edited since";
        case setHeld::made: return "the new file";
        case setHeld::madeEdited: return "the new file, edited since";
        case setHeld::unseen: return "what could not be looked at";
        case setHeld::other: break;
    }
    return "a file the killed run did not make";
}

bool Seen(const targetSettled& t) { return t.recorded.empty(); }

// Whether a target's folder is not there or is not known to be the run's.
bool FolderGone(const targetSettled& t) { return t.folderMissing || t.folderOther; }

// Whether a folder of the set is there but cannot be told from the one the
// run wrote: it may never have left, so no message promises its return.
bool AnyFolderUnsure(const std::vector<targetSettled>& T) {
    for (const targetSettled& t : T)
        if (t.folderUnsure) return true;
    return false;
}

// Whether targets were not seen only because their folders are not there
// (or are others).
bool OnlyFoldersMissing(const std::vector<targetSettled>& T) {
    bool missing = false;
    for (const targetSettled& t : T) {
        if (!Seen(t) && !FolderGone(t)) return false;
        missing = missing || FolderGone(t);
    }
    return missing;
}

// Settling waits for a folder of the set that is not there.
bool FolderNotThere(const setSettled& S) {
    return S.end == setEnd::failed && S.step == setStep::look && S.why.empty();
}

// Whether a copy's name is a temporary name, which sweeps take once the
// journal is gone.
bool AtTmp(const setCopy& c) { return !u_TmpTargetOf(u_LastPart(c.name)).empty(); }

// What a target holds and the copies of its files kept beside it: "the new
// file (its earlier file is kept as Out/.kontur-r.keptAb3xYz, its new file,
// edited since, as Out/.kontur-r.kept2Ab3xYz)"; a copy still at a temporary
// name "is at the temporary name Out/.kontur-r.tmpAb3xYz".
std::string TargetText(const targetSettled& t) {
    std::string s = HeldText(t.holds, t.holdsUnsure), copies;
    bool keptSaid = false;
    for (const setCopy& c : t.copies) {
        const std::string file = std::string("its ") + SideText(c.holds) + " file";
        const std::string what = c.unsure && Edited(c.holds) ? CannotTell(file)
                                 : Edited(c.holds)          ? file + ", edited since,"
                                                            : file;
        const std::string where = AtTmp(c)  ? " is at the temporary name "
                                  : keptSaid ? " as "
                                             : " is kept as ";
        keptSaid = keptSaid || !AtTmp(c);
        copies += std::string(copies.empty() ? " (" : ", ") + what + where + c.name;
    }
    return s + copies + (copies.empty() ? "" : ")");
}

// "a holds X, b Y, c Z" of the targets that were seen.
std::string HoldsList(const std::vector<targetSettled>& T) {
    std::string s;
    for (const targetSettled& t : T)
        if (Seen(t)) s += (s.empty() ? t.shown + " holds " : ", " + t.shown + " ") + TargetText(t);
    return s;
}

// The folders that are not there: "the folder of Out/r is not there; the
// folder of ../Side/r is not the one the run wrote (a disk not mounted
// there, a folder made again or another at a moved path)"; one it cannot
// tell: "the run cannot tell whether the folder of Out/r is the one it wrote
// (...)".
std::string MissingText(const std::vector<targetSettled>& T) {
    std::string s;
    for (const targetSettled& t : T)
        if (FolderGone(t))
            s += (s.empty() ? "" : "; ") +
                 (t.folderUnsure
                      ? "the run cannot tell whether the folder of " + t.shown +
                            " is the one it wrote (no birth time or file handle is kept, and it "
                            "holds none of the run's files as recorded)"
                      : "the folder of " + t.shown +
                            (t.folderMissing ? " is not there"
                                             : " is not the one the run wrote (a disk not mounted "
                                               "there, a folder made again or another at a moved "
                                               "path)"));
    return s;
}

// A copy of one of the set's files: earlier or new, edited or not.
bool SetFile(setHeld h) { return Earlier(h) || h == setHeld::made || h == setHeld::madeEdited; }

// "copy a, b to names of your own (a run replaces these tables)" and "move
// c to names of your own (a run removes files left at temporary names)",
// those that have names, joined by ", ".
// their: said of another user ("copies ... to names of their own").
std::string KeepSteps(const std::vector<std::string>& tables, const std::vector<std::string>& tmp,
                      bool their = false) {
    const std::string own = their ? " to names of their own" : " to names of your own";
    std::string s;
    if (!tables.empty())
        s = (their ? "copies " : "copy ") + NameList(tables) + own +
            " (a run replaces these tables)";
    if (!tmp.empty())
        s += (s.empty() ? "" : ", ") + std::string(their ? "moves " : "move ") + NameList(tmp) +
             own + " (a run removes files left at temporary names)";
    return s;
}

// The way out of a wait for a folder that will not come back, that loses
// no copy: the tables that hold a file of the set are copied, and the
// copies at temporary names moved, to names of the user's own (those of a
// folder not there once it is back, before a run writes there; those of a
// folder the run cannot tell, where they are there, at once: it may be the
// run's); then every other copy named lies under a kept name, which no run
// removes.
std::string WayOutText(const std::vector<targetSettled>& T, const std::string& journal) {
    std::vector<std::string> tables, atTmp, hereTables, hereTmp, awayTables, awayTmp;
    for (const targetSettled& t : T) {
        if (Seen(t)) {
            if (SetFile(t.holds)) tables.push_back(t.shown);
            for (const setCopy& c : t.copies)
                if (AtTmp(c)) atTmp.push_back(c.name);
        } else if (t.recorded.size() == 4) {
            // As RecordTargets orders them: the target first, its temporary name last.
            if (t.folderUnsure) {
                hereTables.push_back(t.recorded[0]);
                hereTmp.push_back(t.recorded[3]);
            }
            awayTables.push_back(t.recorded[0]);
            awayTmp.push_back(t.recorded[3]);
        }
    }
    const std::string now = KeepSteps(tables, atTmp), here = KeepSteps(hereTables, hereTmp),
                      later = KeepSteps(awayTables, awayTmp);
    std::string steps = now;
    if (!here.empty()) steps += (steps.empty() ? "" : ", ") + ("where they are there, " + here);
    return (AnyFolderUnsure(T) ? "should this be that folder, or should the folder the run wrote "
                                 "not come back, "
                               : "should it not come back, ") +
           (steps.empty() ? std::string() : steps + ", then ") + "move the journal " + journal +
           " away: the kept copies named stay under their names, which no run removes" +
           (later.empty() ? std::string()
                          : "; should the folder come back after that, first, where they are "
                            "there, " + later);
}

// What the next run does with a journal kept while a folder of the set is
// not there, or cannot be told from the one the run wrote.
std::string AwayNextText(const std::vector<targetSettled>& T) {
    return AnyFolderUnsure(T) ? "settles the set once it can tell the folder the run wrote"
                              : "settles the set once the folder is back";
}

// The recorded names of the targets not seen, where the killed run's files
// may lie: "Out/r, Out/.kontur-r.keptAb3xYz, ... hold what the killed run
// left there".
std::string RecordedText(const std::vector<targetSettled>& T) {
    std::vector<std::string> v;
    for (const targetSettled& t : T)
        if (!Seen(t)) v.insert(v.end(), t.recorded.begin(), t.recorded.end());
    return v.empty() ? std::string()
                     : NameList(v) + " hold what the run left there, as it recorded them";
}

// "Left as it is: <what each seen target holds>; <the names of those not
// seen>".
std::string LeftText(const std::vector<targetSettled>& T) {
    const std::string held = HoldsList(T), recorded = RecordedText(T);
    return held + (held.empty() || recorded.empty() ? "" : "; ") + recorded;
}

// The target (as shown) whose temporary name `name` is where the look after
// a step found none of the run's files there (the last look moved the copy
// on to a kept name, or it is gone): a name no message gives, as it holds
// nothing the user should keep. "" where the look found one there, did not
// see the target's names, or name is no temporary name.
std::string TmpEmptiedOf(const setSettled& S, const std::string& name) {
    const std::string target = u_TmpTargetOf(u_LastPart(name));
    if (target.empty()) return std::string();
    for (const targetSettled& t : S.T) {
        if (u_FolderPart(t.shown) != u_FolderPart(name) || u_LastPart(t.shown) != target) continue;
        if (!Seen(t)) return std::string();
        for (const setCopy& c : t.copies)
            if (c.name == name) return std::string();
        return t.shown;
    }
    return std::string();
}

// "could not put back Out/r from Out/.kontur-r.keptAb3xYz"; a removal at a
// temporary name the look after it found emptied: "could not remove the
// copy of Out/r at its temporary name".
std::string StepText(const setSettled& S) {
    const std::string emptied =
        S.step == setStep::remove ? TmpEmptiedOf(S, S.stepName) : std::string();
    switch (S.step) {
        case setStep::look: return "look at " + S.stepName;
        case setStep::putBack: return "put back " + S.stepName + " from " + S.stepFrom;
        case setStep::putInPlace: return "put " + S.stepName + " in place from " + S.stepFrom;
        case setStep::remove:
            return emptied.empty() ? "remove " + S.stepName
                                   : "remove the copy of " + emptied + " at its temporary name";
        case setStep::keep: return "keep " + S.stepName + " as " + S.stepFrom;
        case setStep::journal: return "remove the journal " + S.stepName;
        case setStep::none: break;
    }
    return "settle the set";
}

// What the next run does with a journal that stays.
std::string NextText(const setSettled& S) {
    if (S.wayDone) return "finishes the settling";
    return S.next == setWay::back      ? "puts the earlier files back"
           : S.next == setWay::forward ? "finishes the new set"
           : S.next == setWay::wait    ? (OnlyFoldersMissing(S.T)
                                                  ? AwayNextText(S.T)
                                                  : "settles the set once it can look at its files")
                                       : "says what each file holds and leaves them as they are";
}

// A folder of the set that a last look found not there or another.
std::string FolderAwayText(const std::string& folder) {
    return "the folder " + folder + " is not there or not the one the run wrote";
}

// A step that failed for good, where the journal stays as its own removal
// failed too (after the step, or as the step itself): the message says the
// failure comes again and names what stays.
bool StuckForGood(const setSettled& S) {
    return S.end == setEnd::failed && S.journalStays && !S.mayPass &&
           (!S.journalWhy.empty() || S.step == setStep::journal);
}

// Why a journal stays after a failure, and what the next run does: a copy
// at a temporary name keeps it through a failure that comes again.
std::string StaysText(const setSettled& S, const std::string& journal) {
    if (StuckForGood(S)) return u_JournalStuckText(S, journal);
    if (!S.lookName.empty())
        return "The journal " + journal + " stays, as " +
               (S.lookWhy.empty() ? FolderAwayText(S.lookName)
                                  : S.lookName + " could not be looked at (" + S.lookWhy + ")") +
               ", and the next run in the folder " + NextText(S) + ".";
    if (S.mayPass || S.atTmp.empty())
        return "The journal " + journal + " stays, and the next run in the folder " +
               NextText(S) + ".";
    return "The journal " + journal + " stays, for " + S.atTmp +
           " holds a copy only settling may move; once the step can be done, the next run in "
           "the folder " +
           NextText(S) + ".";
}

// The targets of the record that moved, one kind of move.
std::string Moved(const std::vector<targetSettled>& T, bool removed) {
    std::vector<std::string> v;
    for (const targetSettled& t : T)
        if (t.moved && (t.holds == setHeld::nothing) == removed) v.push_back(t.shown);
    return NameList(v);
}

// "; Mes/s1 holds it as edited since" for the targets a user edited.
std::string EditedText(const std::vector<targetSettled>& T) {
    std::vector<std::string> v;
    for (const targetSettled& t : T)
        if (Edited(t.holds)) v.push_back(t.shown);
    return v.empty()
               ? std::string()
               : "; " + NameList(v) + (v.size() > 1 ? " hold" : " holds") + " it as edited since";
}

}  // namespace

std::string u_CopyText(const setCopy& c, const std::string& of) {
    const std::string file = std::string("the ") + SideText(c.holds) + " file of " + of;
    if (c.unsure && Edited(c.holds)) return CannotTell(file);
    return file + (Edited(c.holds) ? ", edited since" : "");
}

std::string u_LastLookText(const setSettled& S) {
    return S.lookWhy.empty() ? FolderAwayText(S.lookName)
                             : "could not look at " + S.lookName + ": " + S.lookWhy;
}

std::string u_FailureText(const setSettled& S) {
    if (FolderNotThere(S)) return MissingText(S.T);
    return "could not " + StepText(S) + ": " + S.why;
}

std::string u_JournalStuckText(const setSettled& S, const std::string& journal) {
    const std::string next =
        ", and the next run in the folder " + NextText(S) + " once the folder lets it.";
    if (S.journalWhy.empty()) return "The journal " + journal + " stays" + next;
    return "The journal " + journal + " could not be removed either (" + S.journalWhy +
           "): it stays" + next;
}

std::string u_UndoneText(const setSettled& S, const std::string& journal) {
    const std::string failure = "could not " + StepText(S) + " (" + S.why + ")";
    const std::string again =
        ", which running again will not change. Left as it is: " + LeftText(S.T) + ".";
    if (S.end == setEnd::failed && S.wayDone) {
        const std::string done = S.way == setWay::back
                                     ? "Nothing of the set was replaced: the earlier files are "
                                       "back, but "
                                     : "The earlier set cannot be put back (a file of it is gone "
                                       "or was edited): the new set is finished, but ";
        return done + failure +
               (StuckForGood(S)   ? again + " " + StaysText(S, journal)
                : S.journalStays ? ". " + StaysText(S, journal)
                                 : again);
    }
    if (FolderNotThere(S))
        return "The earlier set cannot be put back now: " + MissingText(S.T) +
               ". Left as it is: " + LeftText(S.T) + ". " + StaysText(S, journal);
    if (StuckForGood(S))
        return "The earlier set is not whole: " + failure + again + " " + StaysText(S, journal);
    if (S.end == setEnd::failed && S.journalStays)
        return "The earlier set is not whole yet: " + failure + ". " + StaysText(S, journal);
    if (S.end == setEnd::failed) return "The earlier set is not whole: " + failure + again;
    if (S.end == setEnd::forward || (S.end == setEnd::whole && S.way == setWay::forward))
        return "The earlier set cannot be put back (a file of it is gone or was edited): the "
               "new set is finished" +
               (Moved(S.T, false).empty() ? std::string()
                                          : ", " + Moved(S.T, false) + " put in place") +
               ".";
    if (S.end == setEnd::mixed)
        return "Neither the earlier set nor the new one can be made whole (files of them are "
               "gone or were changed): " +
               HoldsList(S.T) + ". Left as it is.";
    return "Nothing of the set was replaced: the earlier files are back.";
}

namespace {

// The advice for a journal made in another folder, which never removes a
// file that may be the only copy: only files here that are copies of the
// files of a folder still there go; files at temporary names that are not
// known copies move to names of the user's own first, as runs remove what
// lies at such names once no journal guards it.
std::string ElsewhereAdvice(const setSettled& S, const char* j) {
    std::string s =
        S.originThere ? "It was made in " + S.origin +
                            ", which is still there and whose runs settle its set."
        : !S.originWhy.empty()
            ? "It was made in " + S.origin + ", which could not be looked at (" + S.originWhy +
                  "): this folder may be that one, moved here, and the files it names may be "
                  "the only copies of its set."
        : !S.origin.empty()
            ? "It was made in " + S.origin +
                  ", which is not there any more (or is another folder now): this folder may be "
                  "that one, moved here, and the files it names may be the only copies of its "
                  "set."
            : std::string("The folder it was made in is not recorded: this folder may be that "
                          "one, moved here, and the files it names may be the only copies of its "
                          "set.");
    const bool copies = !S.named.empty();
    if (copies)
        s += " In this folder it names copies of that folder's files: " + NameList(S.named) + ".";
    if (!S.namedOwn.empty())
        s += std::string(" In this folder it names ") + (copies ? "also " : "") +
             NameList(S.namedOwn) +
             (S.originThere ? ", which hold other than it records: they are not copies; keep them."
                            : ": keep them.");
    if (!S.namedOnly.empty())
        s += " In this folder it " + std::string(copies || !S.namedOwn.empty() ? "also " : "") +
             "names " + NameList(S.namedOnly) +
             ", which hold what it records while that folder no longer holds the files it "
             "records: they may be the only copies; keep them.";
    if (!S.namedUnseen.empty())
        s += " In this folder it " +
             std::string(copies || !S.namedOwn.empty() || !S.namedOnly.empty() ? "also " : "") +
             "names " + NameList(S.namedUnseen) + ", which could not be looked at: keep them.";
    if (!S.namedOutside.empty())
        s += " Outside this folder it names " + NameList(S.namedOutside) +
             (S.originThere ? ": that folder's own files, which its run settles: leave them as "
                              "they are."
                            : ": keep them.");
    std::vector<std::string> tmp;
    for (const std::vector<std::string>* v :
         {&S.namedOwn, &S.namedOnly, &S.namedUnseen, &S.namedOutside})
        for (const std::string& n : *v)
            if (!u_TmpTargetOf(u_LastPart(n)).empty() && (v != &S.namedOutside || !S.originThere))
                tmp.push_back(n);
    std::vector<std::string> steps;
    if (copies)
        steps.push_back(
            "keep what you need of the copies here under other names, then remove them");
    // Where the files may be the only copies of the set, the tables a run
    // would replace are kept too (where that folder is there, those here
    // that may be the only copies or could not be looked at).
    std::vector<std::string> tables;
    for (const std::string& t : S.tables) {
        const auto in = [&](const std::vector<std::string>& v) {
            return std::find(v.begin(), v.end(), t) != v.end();
        };
        if (!S.originThere || in(S.namedOnly) || in(S.namedUnseen)) tables.push_back(t);
    }
    const std::string keep = KeepSteps(tables, tmp);
    if (!keep.empty()) steps.push_back(keep);
    const std::string last =
        S.originThere ? std::string("remove ") + j : std::string("move ") + j + " away";
    if (steps.size() == 1 && copies && S.originThere)
        return s + " To work in this folder, " + steps[0] + " and " + j + ".";
    std::string todo;
    for (const std::string& step : steps) todo += step + ", then ";
    return s + " To work in this folder, " + todo + last + ".";
}

}  // namespace

void u_SaySettled(const setSettled& S, const std::string& journal, const char* src) {
    const char* j = journal.c_str();
    const char* run = S.undoing ? kFailed : kKilled;
    if (S.journalUnknown)
        u_StopSet(src,
                  "could not look at %s: %s. Whether a run that was killed while replacing a set "
                  "of files left a journal there is not known: nothing is touched, and the next "
                  "run in the folder looks again. Nothing of the set was replaced.\n",
                  j, S.why.c_str());
    if (S.refusal == setRefusal::input)
        u_StopSet(src,
                  "settling what a run killed while replacing a set left would touch %s: refused. "
                  "Nothing of the set was replaced.\n",
                  S.why.c_str());
    if (S.refusal == setRefusal::elsewhere)
        u_StopSet(src,
                  "the journal %s of %s was made in another folder (this folder or the journal "
                  "was copied, or the folder moved to another file system): refused, nothing "
                  "touched. %s\n",
                  j, run, ElsewhereAdvice(S, j).c_str());
    if (S.end == setEnd::refused) {
        std::vector<std::string> all = S.named;
        all.insert(all.end(), S.namedOutside.begin(), S.namedOutside.end());
        const std::string named =
            all.empty() ? std::string(
                              "Its names cannot be read: what a killed run keeps beside its "
                              "files is named .kontur-<name>.tmp or .kept and six letters or "
                              "digits.")
                        : "It names " + NameList(all) + ".";
        // Once it is moved away, a run replaces the tables and removes what
        // lies at temporary names: the advice keeps both first.
        const std::string mine = KeepSteps(S.tables, S.tmpNamed);
        const std::string theirs = KeepSteps(S.tables, S.tmpNamed, true);
        const std::string advice =
            S.refusal == setRefusal::notFile ? std::string("Move it away.")
            : S.refusal == setRefusal::theirs
                ? named +
                      " A run of its owner in this folder settles it; or its owner checks "
                      "those files" +
                      (theirs.empty() ? "" : ", " + theirs) + " and moves it away."
                : named + " Check those files" + (mine.empty() ? "" : ", " + mine) +
                      ", then move it away.";
        u_StopSet(src,
                  "the journal %s of a run replacing a set of files cannot be read whole (%s): "
                  "refused, nothing touched. %s\n",
                  j, S.why.c_str(), advice.c_str());
    }
    if (S.end == setEnd::back) {
        std::string restored;
        const std::string back = Moved(S.T, false), removed = Moved(S.T, true);
        if (!back.empty()) restored += ", " + back + " put back";
        if (!removed.empty())
            restored += (back.empty() ? ", " : "; ") + removed +
                        " removed (the earlier set had no such file)";
        u_SaySetLine(src, "%s left it mixed: the earlier set is restored%s%s.\n", run,
                     restored.c_str(), EditedText(S.T).c_str());
    }
    if (S.end == setEnd::forward)
        u_SaySetLine(src, "%s left it mixed: its new set is finished, %s put in place%s.\n", run,
                     Moved(S.T, false).c_str(), EditedText(S.T).c_str());
    if (S.end == setEnd::mixed)
        u_SaySetLine(src,
                     "%s left it mixed, and neither the earlier set nor the new one can be made "
                     "whole (files of it were removed or changed since): %s. Left as it is; the "
                     "copies named stay until you remove them.\n",
                     run, HoldsList(S.T).c_str());
    // A whole set keeps beside it only the user's edits, and whatever its
    // last look found that could not go: each is named. One at a temporary
    // name past that look is a live writer's, which holds it.
    if (S.end == setEnd::whole || S.end == setEnd::back || S.end == setEnd::forward)
        for (const targetSettled& t : S.T)
            for (const setCopy& c : t.copies)
                if (!AtTmp(c))
                    u_SaySetLine(src, "%s holds %s: left as it is.\n", c.name.c_str(),
                             u_CopyText(c, t.shown).c_str());
    u_SayTmpsRemoved((std::string("[") + src + "] ").c_str(), S.tmps);
    if (FolderNotThere(S))
        u_StopSet(src,
                  "settling what %s left: %s. Left as it is: %s. The journal %s stays%s; %s. "
                  "Nothing of the set was replaced.\n",
                  run, MissingText(S.T).c_str(), LeftText(S.T).c_str(), j,
                  AnyFolderUnsure(S.T)
                      ? ": should the folder the run wrote be elsewhere (a disk not mounted "
                        "there), the next run in the folder settles the set once it is back"
                      : ", and the next run in the folder settles the set once the folder is back",
                  WayOutText(S.T, journal).c_str());
    if (StuckForGood(S))
        u_StopSet(src,
                  "settling what %s left: %s, which running again will not change. Left as it "
                  "is: %s. %s Nothing of the set was replaced.\n",
                  run, u_FailureText(S).c_str(), LeftText(S.T).c_str(),
                  StaysText(S, journal).c_str());
    if (S.end == setEnd::failed && S.journalStays)
        u_StopSet(src,
                  "settling what %s left: %s. %s Nothing of the set was replaced.\n", run,
                  u_FailureText(S).c_str(), StaysText(S, journal).c_str());
    if (S.end == setEnd::failed)
        u_StopSet(src,
                  "settling what %s left: %s, which running again will not change. Left as it "
                  "is: %s. The journal %s is removed; a user the folder lets do this can move "
                  "the files by hand. Nothing of the set was replaced.\n",
                  run, u_FailureText(S).c_str(), LeftText(S.T).c_str(), j);
}
