// How a set that a killed run left, or whose replacement failed, is
// settled: the one rule, a function of what each target's names hold. A set
// goes back to its earlier files or forward to its new ones only where every
// target can be brought there without overwriting a file the run did not
// make or a user's edit; a target the user edited in place counts on the
// side whose file it is. Otherwise it is left as it is, every copy kept.
// Copies go only once every target holds its side's file (see u_DecideSet).
#pragma once
#include <vector>

// ---- records ----
// What one of a target's names (the target, its temporary file, its kept
// file) holds, by the files the journal records for the target.
enum class setHeld {
    nothing,
    earlier,        // the target's earlier file
    earlierEdited,  // the earlier file, changed in place since
    made,           // the run's new file
    madeEdited,     // the new file, changed in place since
    other,          // a file the run did not make
};

// A target's names as settling finds them.
struct targetHeld {
    bool folderGone = false;  // its folder is gone: nothing of it to settle
    bool hadEarlier = true;   // the set had a file at this target before
    setHeld target = setHeld::nothing, tmp = setHeld::nothing, kept = setHeld::nothing;
};

enum class setWay {
    back,     // every target holds its earlier file (or none, where it had none)
    forward,  // every target holds its new file
    leave,    // neither can be made: nothing moved, every copy kept
};

// Which of a target's side names a file comes from.
enum class setSide { none, tmp, kept };

struct targetPlan {
    // The file brought to the target (its file, if any, goes to the name it
    // came from: the two are exchanged); none: the target stays as it is.
    setSide bring = setSide::none;
    // leave: the copy at the temporary name moves to the kept name, where no
    // sweep of temporary files takes it.
    bool tmpToKept = false;
};

struct setPlan {
    setWay way = setWay::leave;
    bool mixed = false;  // some target is on the other side (or no side)
    std::vector<targetPlan> T;
};

// ---- the rule ----
// undoing: the run that wrote the journal was putting its earlier set back,
// so a set whose every target holds its new file goes back too.
// Back (bring the earlier file from its kept or temporary name) and forward
// (bring the new file) each need every target to be able to get there; only
// a copy as it was recorded is brought, an edited copy beside a target stays
// where it is. A target holding another file, or a user's edit of the other
// side's file, stops that way. A target holding a user's edit fixes the way;
// edits of both sides leave the set. A set already whole stays whole.
// Otherwise back is taken before forward. After the way is taken, every copy
// of the side left behind (exact, at the target or beside it) goes; leave
// removes none.
setPlan u_DecideSet(const std::vector<targetHeld>& H, bool undoing);
