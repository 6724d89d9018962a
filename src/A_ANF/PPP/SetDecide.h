// How a set that a killed run left, or whose replacement failed, is
// settled: the one rule, a function of what each target's names hold. A set
// goes back to its earlier files or forward to its new ones only where every
// target can be brought there without overwriting a file the run did not
// make or a user's edit; a target the user edited in place counts on the
// side whose file it is. Otherwise it is left as it is, every copy kept
// under a kept name of the run's own. Nothing is done while a name of the
// set could not be looked at or its folder is not there (or is another
// folder); meanwhile only the copies at temporary names of the targets that
// are seen move to free kept names. The plan says
// every name's fate; settling and undoing only carry it out (see
// u_DecideSet).
#pragma once
#include <vector>

// ---- records ----
// What one of a target's names (the target, its temporary name, its kept
// name, its spare kept name) holds, by the files the journal records for
// the target.
enum class setHeld {
    nothing,
    earlier,        // the target's earlier file
    earlierEdited,  // the earlier file, changed in place since
    made,           // the run's new file
    madeEdited,     // the new file, changed in place since
    other,          // a file the run did not make
    unseen,         // the name could not be looked at: neither a file nor no file
};

// A target's names as settling finds them.
struct targetHeld {
    bool folderMissing = false;  // its folder is not there: none of its names is seen
    // A folder is there but not the one the run wrote (a disk not mounted on
    // it, a folder made again, another folder at a moved path): none of its
    // names is seen.
    bool folderOther = false;
    bool hadEarlier = true;  // the set had a file at this target before
    // The target's file is the recorded inode with other contents, and no
    // birth time tells a user's edit from a later file under a freed inode.
    bool editUnsure = false;
    setHeld target = setHeld::nothing, tmp = setHeld::nothing, kept = setHeld::nothing,
            spare = setHeld::nothing;
};

enum class setWay {
    back,     // every target holds its earlier file (or none, where it had none)
    forward,  // every target holds its new file
    leave,    // neither can be made: nothing brought or removed, every copy kept
    wait,     // a name could not be looked at or a folder is not there: nothing
              // done, the journal stays
};

// A target's names.
enum class setName { none, target, tmp, kept, spare };

// What settling does with one target, in three steps over the whole set:
// bring (every target), then drop (once every target holds its side's
// file), then keep.
struct targetPlan {
    // bring: the name whose file the target gets; the target's file, if any,
    // goes to that name (the two are exchanged). Where names cannot be
    // exchanged, the target's file first waits at `aside`, a free name
    // (from the temporary name it moves on to the bring's name once the
    // target holds its file; none: no free name, it cannot be brought so).
    setName bring = setName::none, aside = setName::none;
    // drop: the exact copies of this file (earlier or made) go from the
    // side names; dropTarget: the target's own new file goes too (a target
    // that had no earlier file, going back).
    setHeld drop = setHeld::nothing;
    bool dropTarget = false;
    // keep: the run's copy at the temporary name stays (it is neither
    // brought nor dropped) and moves to tmpTo (kept, else spare), which is
    // free once bring and drop are done; none where no kept name is free.
    bool tmpStays = false;
    setName tmpTo = setName::none;
};

struct setPlan {
    setWay way = setWay::leave;
    bool mixed = false;  // some target is on the other side (or no side)
    std::vector<targetPlan> T;
};

// ---- the rule ----
// undoing: the run that wrote the journal was putting its earlier set back,
// so a set whose every target holds its new file goes back too.
// A name that could not be looked at, or a folder that is not there or is
// not the one the run wrote, stops every bring and drop: the set waits until
// it can be seen (rights given, a disk mounted, a folder moved back); the
// copies at temporary names of the targets seen still move to kept names.
// A target whose edit is unsure (no birth time) fixes no way: the set is
// left.
// Back (bring the earlier file from a kept or the temporary name) and
// forward (bring the new file) each need every target to be able to get
// there; only a copy as it was recorded is brought, an edited copy beside a
// target stays. A target holding another file, or a user's edit of the
// other side's file, stops that way. A target holding a user's edit fixes
// the way; edits of both sides leave the set. A set already whole stays
// whole. Otherwise back is taken before forward. After the way is taken,
// every exact copy of the side left behind goes; leave removes none. Every
// copy that stays ends under a kept name, never the temporary one, where
// one is free.
setPlan u_DecideSet(const std::vector<targetHeld>& H, bool undoing);
