#include "A_ANF/PPP/SetDecide.h"

#include <cstddef>

namespace {

bool Earlier(setHeld h) { return h == setHeld::earlier || h == setHeld::earlierEdited; }
bool Made(setHeld h) { return h == setHeld::made || h == setHeld::madeEdited; }

bool Unseen(const targetHeld& h) {
    return h.target == setHeld::unseen || h.tmp == setHeld::unseen ||
           h.kept == setHeld::unseen || h.spare == setHeld::unseen;
}
bool Seen(const targetHeld& h) { return !h.folderMissing && !h.folderOther && !Unseen(h); }

bool OnEarlierSide(const targetHeld& h) {
    return Earlier(h.target) || (!h.hadEarlier && h.target == setHeld::nothing);
}
bool OnNewSide(const targetHeld& h) { return Made(h.target); }

setHeld At(const targetHeld& h, setName n) {
    switch (n) {
        case setName::target: return h.target;
        case setName::tmp: return h.tmp;
        case setName::kept: return h.kept;
        case setName::spare: return h.spare;
        case setName::none: break;
    }
    return setHeld::nothing;
}

// The side name holding the exact file `want`: a kept name first, where a
// run keeps it for longest.
setName Source(const targetHeld& h, setHeld want) {
    for (setName n : {setName::kept, setName::spare, setName::tmp})
        if (At(h, n) == want) return n;
    return setName::none;
}

// Whether the target can be brought back; *from: where its earlier file comes from.
bool CanBack(const targetHeld& h, setName* from) {
    *from = setName::none;
    if (OnEarlierSide(h)) return true;
    if (h.target != setHeld::nothing && h.target != setHeld::made) return false;
    if (!h.hadEarlier) return true;  // its new file goes with the others
    *from = Source(h, setHeld::earlier);
    return *from != setName::none;
}

bool CanForward(const targetHeld& h, setName* from) {
    *from = setName::none;
    if (OnNewSide(h)) return true;
    if (h.target != setHeld::nothing && h.target != setHeld::earlier) return false;
    *from = Source(h, setHeld::made);
    return *from != setName::none;
}

// Where the target's file waits while the file at `from` is brought, where
// names cannot be exchanged: the other kept name, else the temporary name,
// whichever holds nothing.
setName Aside(const targetHeld& h, setName from) {
    for (setName n : {setName::kept, setName::spare, setName::tmp})
        if (n != from && At(h, n) == setHeld::nothing) return n;
    return setName::none;
}

// Whether the kept name n holds nothing once bring and drop are done.
bool FreeAfter(const targetHeld& h, const targetPlan& t, setName n) {
    const setHeld held = At(h, n);
    // The target's file that the bring puts there is an exact copy of the
    // side left behind, which goes.
    return held == setHeld::nothing || t.bring == n ||
           (t.drop != setHeld::nothing && held == t.drop);
}

// Whether the run's copy at the temporary name stays: it is neither brought
// nor an exact copy of the side left behind.
bool TmpStays(const targetHeld& h, const targetPlan& t) {
    return (Earlier(h.tmp) || Made(h.tmp)) && t.bring != setName::tmp &&
           !(t.drop != setHeld::nothing && h.tmp == t.drop);
}

// Fills the keep step of t: where the copy at the temporary name goes to stay.
void Keep(const targetHeld& h, targetPlan* t) {
    t->tmpStays = TmpStays(h, *t);
    if (!t->tmpStays) return;
    for (setName n : {setName::kept, setName::spare})
        if (FreeAfter(h, *t, n)) {
            t->tmpTo = n;
            return;
        }
}

}  // namespace

setPlan u_DecideSet(const std::vector<targetHeld>& H, bool undoing) {
    setPlan P;
    P.T.resize(H.size());
    for (const targetHeld& h : H)
        if (!Seen(h)) {
            // Nothing is brought or dropped on names not seen: the set waits,
            // its journal guarding every copy, until they can be looked at.
            // The copies at temporary names of the targets seen go to kept
            // names meanwhile, so that none lies where a sweep takes it once
            // the journal goes.
            P.way = setWay::wait;
            P.mixed = true;
            for (size_t i = 0; i < H.size(); ++i)
                if (Seen(H[i])) Keep(H[i], &P.T[i]);
            return P;
        }

    std::vector<setName> back(H.size()), forward(H.size());
    bool canBack = true, canForward = true, allEarlier = true, allNew = true;
    bool editedEarlier = false, editedNew = false, unsure = false;
    for (size_t i = 0; i < H.size(); ++i) {
        const targetHeld& h = H[i];
        canBack = CanBack(h, &back[i]) && canBack;
        canForward = CanForward(h, &forward[i]) && canForward;
        allEarlier = allEarlier && OnEarlierSide(h);
        allNew = allNew && OnNewSide(h);
        editedEarlier = editedEarlier || h.target == setHeld::earlierEdited;
        editedNew = editedNew || h.target == setHeld::madeEdited;
        unsure = unsure || h.editUnsure;
    }
    if (unsure || (editedEarlier && editedNew))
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

    for (size_t i = 0; i < H.size(); ++i) {
        const targetHeld& h = H[i];
        targetPlan& t = P.T[i];
        if (P.way == setWay::back) {
            t.bring = back[i];
            t.drop = setHeld::made;
            t.dropTarget = !h.hadEarlier && h.target == setHeld::made;
        }
        if (P.way == setWay::forward) {
            t.bring = forward[i];
            t.drop = setHeld::earlier;
        }
        if (t.bring != setName::none && h.target != setHeld::nothing) t.aside = Aside(h, t.bring);
        Keep(h, &t);
    }
    return P;
}
