// What settling the set a killed or failed replacement left did, and its one
// printer. The record holds values (what each target holds, which copies
// are kept where, the step that failed and why); u_SaySettled makes the
// system's sentences of it. Every line about a set begins a line of its own
// and ends with its line end.
#pragma once
#include <string>
#include <vector>

#include "A_ANF/PPP/SetDecide.h"

// ---- records ----
// How settling left the set of a run that was killed while replacing it.
enum class setEnd {
    none,     // no journal: nothing to settle
    whole,    // every target held its earlier file, or every one its new file
    back,     // the set was mixed: every target holds its earlier file again
    forward,  // the set was mixed: every target holds its new file now
    mixed,    // neither set could be made whole: left as it is, every copy kept
    failed,   // a step failed; T says what each target holds now
    refused,  // the journal was not taken: nothing touched
};

// Why a journal was not taken.
enum class setRefusal {
    none,
    unread,     // it cannot be read whole (damaged, others may write it)
    notFile,    // the name holds no plain file (a link, a FIFO, a folder)
    theirs,     // it belongs to another user
    elsewhere,  // it was made in another folder (copied, or its folder moved to another file
                // system)
    input,      // it names one of the run's inputs
};

// A step of settling.
enum class setStep { none, look, putBack, putInPlace, remove, keep, journal };

// A copy of one of a target's files kept beside it after settling: its name
// (in the target's folder as found) and what it holds.
struct setCopy {
    std::string name;
    setHeld holds;
    // Held as edited, but no birth time tells an edit of that file from a
    // later file that took over its inode.
    bool unsure = false;
};

// One target after settling, named where it was found.
struct targetSettled {
    std::string shown;
    bool folderMissing = false;        // its folder is not there
    bool folderOther = false;          // a folder is there, but not the one the run wrote
    // folderOther, as a folder there that neither a birth time nor a handle
    // tells from the one the run wrote, and that holds none of its files as
    // recorded: whether it is that one cannot be told.
    bool folderUnsure = false;
    // Not seen (its folder is not there or is another, or a name of it could
    // not be looked at): its names as the journal records them; else empty.
    std::vector<std::string> recorded;
    bool moved = false;                // its file was put back or in place, or its new file removed
    setHeld holds = setHeld::nothing;  // what the target's name holds now
    bool holdsUnsure = false;          // as setCopy::unsure, for the target's file
    std::vector<setCopy> copies;       // copies of its files beside it
};

// What settling a killed run's journal did: values the program prints
// (u_SaySettled).
struct setSettled {
    setEnd end = setEnd::none;
    setWay way = setWay::leave;  // the way the rule took (whole ends too)
    bool undoing = false;        // the run that wrote the journal failed and was undoing
    std::vector<targetSettled> T;
    std::vector<std::string> tmps;  // temporary files removed (their paths)
    setRefusal refusal = setRefusal::none;
    // refused: the files the journal names, where readable: those in the
    // working folder (or below it) and those outside it. A journal made in
    // another folder: `named` holds only the files here that are copies
    // (the folder it was made in is still there, and each holds what it
    // records), `namedOwn` the others here (files of this folder's own, or
    // maybe the only copies), both only where a file is there.
    std::vector<std::string> named, namedOwn, namedOutside;
    std::vector<std::string> namedUnseen;  // elsewhere: those here that could not be looked at
    // elsewhere, that folder there: those here that hold what the journal
    // records where that folder no longer holds the file it records (they
    // may be the only copies).
    std::vector<std::string> namedOnly;
    // refused: of the names above that are there (or could not be looked
    // at), those of the targets themselves, which a run replaces, and those
    // at temporary names, which a run removes once no journal guards them;
    // elsewhere: the targets that are not known to be copies.
    std::vector<std::string> tables, tmpNamed;
    std::string origin;        // elsewhere: the folder it was made in ("": not recorded)
    bool originThere = false;  // elsewhere: that folder is still at that path
    std::string originWhy;     // elsewhere: why that folder could not be looked at ("": it could)
    setStep step = setStep::none;    // failed: the step that could not be done,
    std::string stepName, stepFrom;  // on which name (from which)
    std::string why;                 // failed, refused: strerror's words or the reader's
    bool wayDone = false;            // failed: every target held its side's file already
    bool journalStays = false;       // failed: the journal guards what a later run settles
    bool mayPass = false;            // failed: the failure may pass (a later run gets past it)
    // failed: the journal's own name could not be looked at, so whether a
    // run left one is not known.
    bool journalUnknown = false;
    std::string atTmp;               // failed: a copy that stays lies at this temporary name
    // failed, journal stays: a name the last look after the failure could
    // not look at, and why.
    std::string lookName, lookWhy;
    setWay next = setWay::leave;     // failed, journal stays: what the next run does
    // A removal (or another step) failed for good and the journal stays: why
    // its own removal failed too ("": it was not tried, or it went).
    std::string journalWhy;
};

// ---- printers ----
// Prints what settling did, each line "[src] ..." on a line of its own;
// stops (exit 1, nothing of the run's set replaced) when the journal was
// refused or a step failed.
void u_SaySettled(const setSettled& S, const std::string& journal, const char* src);
// What kept a settling (or the last look) from going on, as a message says
// it: "could not look at Mes/s2: Input/output error", "the folder of Out/r
// is not there".
std::string u_FailureText(const setSettled& S);
// What a last look after a failure found that keeps the journal
// (S.lookName): "could not look at Mes/s2: Input/output error", "the folder
// Out/ is not there or not the one the run wrote".
std::string u_LastLookText(const setSettled& S);
// What a copy beside target `of` holds, as a message says it: "the earlier
// file of Mes/Vec.txt", "the new file of Mes/Vec.txt, edited since".
std::string u_CopyText(const setCopy& c, const std::string& of);
// Why the journal stays where a step failed for good and the journal's own
// removal failed too (S.journalWhy), as the sentence a message ends with:
// "The journal Mes/.kontur.journal could not be removed either (Read-only
// file system): it stays, and the next run in the folder finishes the
// settling once the folder lets it."; where that removal was the step that
// failed, "The journal Mes/.kontur.journal stays, and the next run ...".
std::string u_JournalStuckText(const setSettled& S, const std::string& journal);
// What undoing a replacement whose rename failed left, as the sentences its
// stop ends with.
std::string u_UndoneText(const setSettled& S, const std::string& journal);
// One line about a set, "[src] <message>", beginning a line of its own; the
// message ends with its line end. u_StopSet then stops the run, exit 1.
__attribute__((format(printf, 2, 3))) void u_SaySetLine(const char* src, const char* fmt, ...);
[[noreturn]] __attribute__((format(printf, 2, 3))) void u_StopSet(const char* src, const char* fmt,
                                                                  ...);
