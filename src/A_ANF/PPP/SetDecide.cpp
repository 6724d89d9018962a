#include "A_ANF/PPP/SetDecide.h"

#include <cstddef>

namespace {

bool Earlier(setHeld h) { return h == setHeld::earlier || h == setHeld::earlierEdited; }
bool Made(setHeld h) { return h == setHeld::made || h == setHeld::madeEdited; }

bool OnEarlierSide(const targetHeld& h) {
    return h.folderGone || Earlier(h.target) || (!h.hadEarlier && h.target == setHeld::nothing);
}
bool OnNewSide(const targetHeld& h) { return h.folderGone || Made(h.target); }

// The side name holding the exact file `want`: kept first, where a run keeps
// it for longest.
setSide Source(const targetHeld& h, setHeld want) {
    return h.kept == want ? setSide::kept : h.tmp == want ? setSide::tmp : setSide::none;
}

// Whether the target can be brought back; *from: where its earlier file comes from.
bool CanBack(const targetHeld& h, setSide* from) {
    *from = setSide::none;
    if (OnEarlierSide(h)) return true;
    if (h.target != setHeld::nothing && h.target != setHeld::made) return false;
    if (!h.hadEarlier) return true;  // its new file goes with the others
    *from = Source(h, setHeld::earlier);
    return *from != setSide::none;
}

bool CanForward(const targetHeld& h, setSide* from) {
    *from = setSide::none;
    if (OnNewSide(h)) return true;
    if (h.target != setHeld::nothing && h.target != setHeld::earlier) return false;
    *from = Source(h, setHeld::made);
    return *from != setSide::none;
}

}  // namespace

setPlan u_DecideSet(const std::vector<targetHeld>& H, bool undoing) {
    setPlan P;
    std::vector<setSide> back(H.size()), forward(H.size());
    bool canBack = true, canForward = true, allEarlier = true, allNew = true;
    bool editedEarlier = false, editedNew = false;
    for (size_t i = 0; i < H.size(); ++i) {
        const targetHeld& h = H[i];
        canBack = CanBack(h, &back[i]) && canBack;
        canForward = CanForward(h, &forward[i]) && canForward;
        allEarlier = allEarlier && OnEarlierSide(h);
        allNew = allNew && OnNewSide(h);
        editedEarlier = editedEarlier || (!h.folderGone && h.target == setHeld::earlierEdited);
        editedNew = editedNew || (!h.folderGone && h.target == setHeld::madeEdited);
    }
    if (editedEarlier && editedNew)
        P.way = setWay::leave;
    else if (editedEarlier)
        P.way = canBack ? setWay::back : setWay::leave;
    else if (editedNew)
        P.way = canForward ? setWay::forward : setWay::leave;
    else if (allNew && !(undoing && canBack))
        P.way = setWay::forward;
    else if (canBack)
        P.way = setWay::back;
    else if (canForward)
        P.way = setWay::forward;
    else
        P.way = setWay::leave;
    P.mixed = P.way == setWay::back ? !allEarlier : P.way == setWay::forward ? !allNew : true;

    P.T.resize(H.size());
    for (size_t i = 0; i < H.size(); ++i) {
        targetPlan& t = P.T[i];
        if (P.way == setWay::back) t.bring = back[i];
        if (P.way == setWay::forward) t.bring = forward[i];
        // A copy the rule keeps must not lie under a name that sweeps of
        // dead temporary files take once the journal is gone.
        const setHeld tmp = H[i].tmp;
        const bool tmpGoes = t.bring == setSide::tmp ||
                             (P.way == setWay::back && tmp == setHeld::made) ||
                             (P.way == setWay::forward && tmp == setHeld::earlier);
        // The kept name is free once its file was brought to the target
        // (the target's file, exact, goes with its side).
        const bool keptFree = H[i].kept == setHeld::nothing || t.bring == setSide::kept;
        t.tmpToKept = !H[i].folderGone && (Earlier(tmp) || Made(tmp)) && !tmpGoes && keptFree;
    }
    return P;
}
