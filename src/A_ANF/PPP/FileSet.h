// A run's inputs, the temporary files killed writers left, and sets of files
// replaced together (the result tables of one run).
// Owns the process's record of its inputs (runInput): files it reads, which
// nothing it writes, renames or removes may touch, under any name or link.
// A set is replaced under the lock ".kontur.lock" of the folder of its last
// file, through the journal ".kontur.journal" there. The journal names every
// target from its own folder (a bare name beside it, a relative path up and
// down from it, or the full path the run was given) and records what each
// file is: device, inode, size and modification time of the target's earlier
// file and of its new one. While the set is renamed the earlier file of each
// target is kept as "<target>.prev". Settling acts on a name only while it
// holds the file the journal records for it; nothing is taken for a kept
// file, a journal or a temporary file by its name alone.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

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
// Stops, before any work, when the file at out is one of the run's inputs:
// "<outWhat> <out> is <what>: refused, the run would overwrite its own
// input. Aborted", exit 1. A file that does not exist yet is none of them.
void v_NotRunInput(const char* outWhat, const char* out);

// ---- temporary files left by killed writers ----
// The names of the temporary files in folder dir ("" or ending in '/') whose
// target, as named by u_TmpTargetOf, isTarget accepts; sorted.
std::vector<std::string> u_TmpNames(const std::string& dir,
                                    const std::function<bool(const std::string&)>& isTarget);
// Removes the temporary file at tmpPath when its writer is gone (no process
// holds its lock) and it is none of the run's inputs; true when it was
// removed. The name is looked at before it is opened: a link or anything but
// a plain file is never opened nor removed.
bool u_RemoveDeadTmp(const char* tmpPath);

// ---- sets replaced together ----
// True when a file of this name (without a folder part) is one the
// replacement of a set makes or keeps beside its targets: a kept earlier
// file ("<target>.prev"), a temporary file, the folder's lock or journal.
// *what then names which.
bool u_IsSetSideName(const char* name, const char** what);
// The lock a set whose last file is at path `last` takes ("<folder>.kontur.lock").
std::string u_SetLockPath(const std::string& last);
// Before any work: under the folder's lock, settles what a run that was
// killed while replacing a set there left (its journal), looks at every name
// replacing the set of n targets at paths will make or rename over, and
// removes the temporary files killed writers left in the folders of the set
// (naming each). Stops, exit 1 with nothing of the set replaced, when the
// lock is no plain file, when a journal cannot be read whole or is another
// user's, when a journal came with a copy of the folder, when settling
// cannot finish, when a file the run would make or replace is in the way and
// was not left by this system, or when one of these names, or one settling
// touches, is one of the run's inputs.
void v_SettleAndLookAtSet(int n, const std::string* paths, const char* src);
// Replaces the set: each target's new contents are complete in its temporary
// file (tmpPaths, closed with u_CloseTmp). Under the folder's lock (a second
// run waits, saying so once: "[src] waiting for <lock>, held by another
// run"), it settles and looks as v_SettleAndLookAtSet does, writes its own
// journal, keeps the earlier files, renames every temporary file over its
// target, then drops the kept files and last the journal. A rename that fails
// puts the earlier set back; a run killed at any point leaves the earlier set
// or the new one, which the next replacement in the folder restores or keeps
// (saying "... left it mixed: the earlier set is restored, ..." only when a
// target had been renamed). A rename or removal that fails keeps the journal
// and names the file; the next run finishes the work.
void u_ReplaceSet(int n, const std::string* tmpPaths, const std::string* paths, const char* src);
