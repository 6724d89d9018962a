// Carrying out the settling of a set that a killed or failed replacement
// left (the rule is SetDecide.h's): the looks at the names its journal
// records, each of which finds a file, no file, or cannot see the name (and
// says why); the steps that rename and remove, each passing the step hook
// first; a step that fails; and the last look, without which no journal
// goes. The replacement of a set (FileSet.cpp) makes its renames through
// the same steps and ends through the same last look.
#pragma once
#include <string>
#include <vector>

#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/SetJournal.h"
#include "A_ANF/PPP/SetSettled.h"

// ---- records ----
// The names of a target: itself, its temporary file, its kept file and its
// spare kept file; and their folder as messages show it.
struct setNames {
    std::string target, tmp, kept, spare, shownDir;
};

// What became of a temporary file that was to go.
enum class tmpGone {
    removed,
    kept,    // no file, not the file asked for, no plain file, or a live writer holds it
    failed,  // its removal failed (errno set)
    unseen,  // a look at it failed (errno set): which of the above is not known
};

// ---- steps ----
// Every change to a name goes through one of these, each after the step
// hook (FileSet.h u_OnSetStep); false with errno set when it fails.
bool u_StepRemove(const std::string& path);
bool u_StepRename(const std::string& from, const std::string& to);
// Exchanges the files of two names; u_NoSuchRename(errno) where the file
// system cannot.
bool u_StepExchange(const std::string& a, const std::string& b);
// Moves the file at from to the name to, never over a file there (EEXIST):
// where the file system cannot refuse that in the rename itself, the file
// gets its second name first (a link, which a name holding a file refuses)
// and loses the first one after; only where it keeps no links is the name
// looked at before the rename. *named (where given): the move failed after
// the file got its new name, so both names hold it.
bool u_StepMoveNoReplace(const std::string& from, const std::string& to, bool* named = nullptr);
// A file system that does not know the flags of renameat2.
bool u_NoSuchRename(int err);
// A failure a later run can get past (an I/O error, a full disk, a stale
// handle); others (rights, a read-only file system) come again.
bool u_PassingError(int err);

// ---- names ----
// Where a name a journal in folder dir ("" or ending in '/') records lies:
// a full path as it is, any other from that folder.
std::string u_WhereFrom(const std::string& dir, const std::string& name);
// The full path of a name: its folder resolved, its last part as it is (a
// link there is renamed, not followed). "" when the folder cannot be
// resolved.
std::string u_FullPath(const std::string& p);
// A full path with its "." and "x/.." parts taken out, without looking at
// the folders (for messages): "/a/W1/Mes/../../Out/r" is "/a/Out/r".
std::string u_LexicalPath(const std::string& full);
// Whether the folder dir of the journal J lies at the full path J records;
// false with *err (where given) set where its full path could not be looked
// for (0: it could).
bool u_AtRecordedPath(const std::string& dir, const setJournal& J, int* err = nullptr);
// The full path J records for its folder, ending in '/' ("": not recorded).
std::string u_RecordedFolder(const setJournal& J);
// The names of target t whose own name is `target`.
setNames u_NamesAt(const std::string& target, const setTarget& t, const std::string& shownDir);
// Removes the temporary file at path when it is a plain file (looked at
// before it is opened), the file id (any, for nullptr), no writer holds its
// lock and it is none of the run's inputs. Every look on the way (the name,
// the opened file, its lock) that fails makes it unseen.
tmpGone u_RemoveDeadTmpAt(const std::string& path, const fileId* id);

// Removes the name path while it holds the file id exactly; false (errno
// set; *unseen where it was the look that failed) when the look or the
// removal fails.
bool u_DropIfHolds(const std::string& path, const fileId& id, bool* unseen);

// ---- settling ----
// Records in *S that settling waits: the name (as shown) could not be
// looked at, for err, or (err 0) it is the folder of a target that is not
// there or is another. Nothing is brought or dropped, and the journal
// stays, guarding every copy, for a later look.
void u_LookFailed(const std::string& name, int err, setSettled* S);
// Settles the set the journal J at path journal names, filling *S: by what
// each target's names hold and the rule of u_DecideSet, every target
// brought, then the copies of the side left behind dropped, then the copies
// that stay moved from temporary names to kept names; last the journal,
// through u_DropJournal. A step that fails ends the settling there; the
// journal then stays where the failure may pass (a look that failed always
// may) or the last look does not pass.
void u_SettleSet(const std::string& journal, const setJournal& J, setSettled* S);
// The one way a journal goes: the last look, then its removal. The last
// look looks at every name J records; a side name that has become a second
// name of its target's file goes, and a file of the run that lies at a
// temporary name (and that no live writer holds) moves to a free kept name;
// then a look must see every name and find no such file. S->T is filled
// from that look, and S->next with what a next run would do. True when the
// journal is gone. Otherwise it stays and S says why: after (the journal
// goes after a step that failed for good, which S records already) in
// S->atTmp (a copy stays at a temporary name) or S->lookName and
// S->lookWhy (a name could not be looked at), or the removal failed; else
// as a failed settling: S->step look (a name could not be looked at, or the
// folder of a target is not there or is another), keep (a copy stays at a
// temporary name) or journal (the removal failed).
bool u_DropJournal(const std::string& journal, const setJournal& J, bool after, setSettled* S);
// Whether a name of a target of J whose folder is the folder `folder`
// holds a file the run recorded, known to be that file (as recorded, or
// edited where a birth time or handle says so): what confirms a folder that
// neither a birth time nor a handle tells from a later one on its inode.
// False with *unseen the name shown and *err why where a name that might
// hold one could not be looked at (*unseen "": none).
bool u_FolderHoldsRunFile(const std::string& dir, const setJournal& J, const fileId& folder,
                          std::string* unseen, int* err);
// For tests: hook is called as the last look begins (true) and ends (false).
void u_OnLastLook(void (*hook)(bool begins));
