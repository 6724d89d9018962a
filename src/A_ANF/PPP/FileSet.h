// A run's inputs, the temporary files killed writers left, and sets of files
// replaced together (the result tables of one run).
// Owns the process's record of its inputs (runInput): files it reads, which
// nothing it writes, renames or removes may touch, under any name or link.
// A set is replaced under the lock ".kontur.lock" of the folder of its last
// file, through the journal ".kontur.journal" there (SetJournal.h), which
// names each target with its temporary file and the run's own kept names
// (".kontur-<target>.keptXXXXXX", and ".kept2XXXXXX" where that one is
// taken) and records which file each of them is
// (FileId.h). A killed run's set is settled by the rule of SetDecide.h;
// settling acts on a name only while it holds a file the journal records
// for it, and nothing is taken for a kept file, a journal or a temporary
// file by its name alone.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "A_ANF/PPP/SetSettled.h"

// ---- records ----
// One input of the run, as a file (device and inode).
struct runInput {
    std::string what;  // as messages name it: "the query a.dsc"
    dev_t dev;
    ino_t ino;
};

// ---- a run's inputs ----
// Records the file at path as an input of the run: the file it leads to
// (links followed) and, when it is a link, the link itself. A missing file
// is no input.
void u_AddRunInput(const std::string& what, const char* path);
// The input that the name path is, or leads to, or nullptr.
const runInput* u_RunInputAt(const char* path);
// The input that the file st was looked at is, or nullptr.
const runInput* u_RunInputOf(const struct stat& st);
// Stops, before any work, when the file at out is one of the run's inputs:
// "<outWhat> <out> is <what>: refused, the run would overwrite its own
// input. Aborted", exit 1. A file that does not exist yet is none of them.
void v_NotRunInput(const char* outWhat, const char* out);

// ---- temporary files left by killed writers ----
// A temporary file a sweep removed. Its writer is known to be gone where the
// file held bytes (a writer writes none before it holds the lock) or where
// its folder makes unnamed files (a writer there locks its file before the
// file has its name: u_FolderMakesUnnamed). An empty one in a folder that
// makes none may also have been made a moment ago by a writer that had not
// locked it yet, and that makes another when it finds it taken: unsure.
struct sweptTmp {
    std::string path;
    bool unsure;
};

// The names of the temporary files in folder dir ("" or ending in '/') whose
// target, as named by u_TmpTargetOf, isTarget accepts; sorted. A folder that
// is missing has none; where err is given, it is set to the error of a
// listing that failed for another reason (those read before it are given),
// else to 0.
std::vector<std::string> u_TmpNames(const std::string& dir,
                                    const std::function<bool(const std::string&)>& isTarget,
                                    int* err = nullptr);
// Removes the temporary file at tmpPath when no process holds its lock and
// it is none of the run's inputs; true when it was removed. The name is
// looked at before it is opened: a link or anything but a plain file is
// never opened nor removed.
bool u_RemoveDeadTmp(const char* tmpPath);
// Removes every temporary file of folder dir whose target isTarget accepts
// and that no process holds (u_RemoveDeadTmp); those removed, sorted by path.
// A file a look at which fails is kept; with unseen given, the sweep stops
// there, *unseen its path (errno set), or where the folder's listing fails,
// before any removal, *unseen dir.
std::vector<sweptTmp> u_SweepDeadTmps(const std::string& dir,
                                      const std::function<bool(const std::string&)>& isTarget,
                                      std::string* unseen = nullptr);
// Prints for each file a sweep removed, on a line of its own,
// "<lead><path> removed: left by a writer that was killed", or for one that
// is unsure "<lead><path> removed: empty and held by no writer (left by a
// writer that was killed, or made a moment ago by one that then makes
// another)".
void u_SayTmpsRemoved(const char* lead, const std::vector<sweptTmp>& removed);
// As above for temporary files whose writer is known to be gone (a killed
// run's own files, as its journal records them).
void u_SayTmpsRemoved(const char* lead, const std::vector<std::string>& paths);

// ---- sets replaced together ----
// True when a file of this name (without a folder part) is one the
// replacement of a set makes or keeps beside its targets: a kept
// file, a temporary file, the folder's lock or journal. *what then names
// which.
bool u_IsSetSideName(const char* name, const char** what);
// The lock a set whose last file is at path `last` takes ("<folder>.kontur.lock").
std::string u_SetLockPath(const std::string& last);
// Settles the set that the journal at path names (u_SaySettled prints what
// it did), which a run killed while replacing it (or undoing its
// replacement) left; the caller holds the folder's lock. By what each
// target's names hold now and the rule of u_DecideSet: the set goes back
// or forward, or is left as it is with every copy of its files kept under
// the run's kept names (never a temporary name) and named in the record;
// the copies of the side left behind go only once every target holds its
// side's file, and the journal only after a last look sees every name it
// records and finds no run file at a temporary name (SetSettle.h). A name
// that cannot be looked at, or a folder of the set that is not there or is
// not the one the run wrote, stops the settling with nothing brought or
// removed and the journal kept (the missing folder's names named as
// recorded). A journal of another user, others may write, not read whole,
// naming one file for two targets (however spelled), or made in another
// folder (a copy of the folder or of the journal, or the folder moved to
// another file system) is refused with nothing touched.
setSettled u_SettleJournal(const std::string& journal);
// Before any work: under the folder's lock, settles what a run that was
// killed while replacing a set there left (its journal), looks at every name
// replacing the set of n targets at paths will make or rename over, and
// removes the temporary files that killed writers of these targets (and of
// the journal) left (naming each). Stops, exit 1 with nothing of the set
// replaced, when the lock is no plain file, when settling refuses the
// journal or fails, when a target is a folder, when a target is another
// user's file in a sticky folder (which this user may not replace), or when
// one of these names, or one settling touches, is one of the run's inputs.
void v_SettleAndLookAtSet(int n, const std::string* paths, const char* src);
// Replaces the set: each target's new contents are complete in its temporary
// file (tmpPaths, closed with u_CloseTmp). Under the folder's lock (a second
// run waits, saying so once: "[src] waiting for <lock>, held by another
// run"), it settles and looks as v_SettleAndLookAtSet does, writes its own
// journal, moves every new file to its kept name, then exchanges each kept
// name with its target (so the target always holds a file, and the earlier
// file ends under the kept name; where the file system cannot exchange
// names, the earlier file moves to the spare kept name and the new one to
// the target), and finally removes what each exchange put aside, and last
// the journal, past the same last look as settling's. A look that fails, or
// a target whose new file is gone, stops the run before its journal. A
// rename that fails marks the journal as undoing and settles it by the same
// rule; a run killed at any point is settled by the next replacement in the
// folder.
void u_ReplaceSet(int n, const std::string* tmpPaths, const std::string* paths, const char* src);
// For tests that end a run at a given point: hook is called before each
// change that replacing or settling a set makes to the files (writing the
// journal, each rename, each removal), with the number of changes before it.
void u_OnSetStep(void (*hook)(int step));
// For tests of failures in one folder: hook is asked before each of those
// changes with the name it changes (a rename's first name); a non-zero
// answer is the error the change fails with (nullptr: none).
void u_OnSetChange(int (*hook)(const std::string& path));
