// The journal of a set's replacement (".kontur.journal" beside the set's
// last file): which files a run replacing the set makes and keeps, so that
// the next run can settle the set after a kill. One encoder and one decoder.
// Fields each end with a zero byte (a path may hold any other byte): the head
// "kontur set journal 7", the folder the journal lies in (as u_FileIdText
// writes a file: inode, birth time, file system and handle matter), that
// folder's full path, "replacing" or "undoing", the number of targets, nine
// fields per target (setTarget's, in its order: path, alt, tmp, kept, spare,
// shown, earlier, made, folder), then "end". Journals of the head "kontur set
// journal 6" (the same fields, files without file system or handle) are read
// as such; of "kontur set journal 5" (no full path, eight fields per target:
// no folder), "kontur set journal 4" (seven: no spare either) and "kontur set
// journal 3" (seven too, no state field, device numbers in front of the
// files; read as replacing) with the spare name u_SpareNameOf gives and no
// folder of a target.
#pragma once
#include <string>
#include <vector>

#include "A_ANF/PPP/FileId.h"

// ---- records ----
// One target of a set: the target named from the journal's folder (a bare
// name beside it, a way up and down from it, or the full path the run was
// given), for a target given by its full path also the way up and down to it
// (else ""), its temporary file's name and its two kept names (in the
// target's folder; the run moves files under no other name), the target as
// the run that wrote the journal was given it (for messages), and the
// target's earlier file, its new file and its folder (not there: not
// recorded, by a journal of an earlier head).
struct setTarget {
    std::string path, alt, tmp, kept, spare, shown;
    fileId earlier, made, folder;
};

struct setJournal {
    fileId folder;         // the folder the journal lies in
    std::string where;     // its full path when the journal was made ("": not recorded)
    bool undoing = false;  // the run was putting its earlier set back
    std::vector<setTarget> T;
};

// ---- utilities ----
// The name a run keeps files of a target under beside it, for the name of
// its temporary file: ".kontur-s1.keptAb3xYz" for ".kontur-s1.tmpAb3xYz";
// a name of that run alone, with the system's mark.
std::string u_KeptNameOf(const std::string& tmpName);
// The run's second kept name, for when the first is taken:
// ".kontur-s1.kept2Ab3xYz" for ".kontur-s1.tmpAb3xYz".
std::string u_SpareNameOf(const std::string& tmpName);
// The target's name of a kept file's name (either kind), "" when the name is
// that of none.
std::string u_KeptTargetOf(const std::string& name);

// ---- the journal's bytes ----
std::string u_JournalText(const setJournal& J);
// Reads a journal's bytes into *J: true when they are whole and name only
// files a run would have made, each for one target and each spelled as the
// writer spells it (no "." or empty parts, ".." only leading a way up and
// down), each target's shown name one the writer records beside its path
// (the same last part; full where the path is full, relative where it is a
// way up and down) and, in a journal of head 6 or 7, each target's folder
// recorded; else false with *why ("it is not whole", "it ends inside a name",
// "it is of another version of the system", "it names one file for two
// targets", "it names a file it would not have made"). A refused journal
// of this system's head, or one whose head is damaged (its targets then
// read as the layout whose count fits the fields), still leaves in J->T
// every target whose path field is whole, with its other whole fields (the
// rest "" or fileId(); kept and spare names not whole made from a whole
// temporary name of that shape), so a refusal can name every file it
// records but a cut one.
bool u_ParseJournal(const std::string& bytes, setJournal* J, std::string* why);
