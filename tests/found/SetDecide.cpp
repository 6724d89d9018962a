#include "A_ANF/PPP/SetDecide.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The rule that settles a set a killed (or failed) replacement left, as a
// table. A target is written "T/t/k": what the target, its temporary name
// and its kept name hold, each one of
//   -  nothing          E  its earlier file      e  the earlier file, edited
//   N  the new file     n  the new file, edited  O  a file the run did not make
// "new T/t/k" is a target that had no earlier file; "gone" one whose folder
// is gone. A plan is written one word per target: "-" nothing brought,
// "kept" or "tmp" the name its file is brought from, "tmp>kept" the copy at
// the temporary name moves to the kept name ("kept+tmp>kept": both).

namespace {

setHeld HeldOfLetter(char c) {
    switch (c) {
        case '-': return setHeld::nothing;
        case 'E': return setHeld::earlier;
        case 'e': return setHeld::earlierEdited;
        case 'N': return setHeld::made;
        case 'n': return setHeld::madeEdited;
        case 'O': return setHeld::other;
    }
    ADD_FAILURE() << "no state '" << c << "'";
    return setHeld::nothing;
}

char LetterOf(setHeld h) { return "-EeNnO"[(int)h]; }

targetHeld Target(std::string s) {
    targetHeld h;
    if (s == "gone") {
        h.folderGone = true;
        return h;
    }
    if (s.rfind("new ", 0) == 0) {
        h.hadEarlier = false;
        s = s.substr(4);
    }
    if (s.size() != 5 || s[1] != '/' || s[3] != '/') {
        ADD_FAILURE() << "not a target: \"" << s << "\"";
        return h;
    }
    h.target = HeldOfLetter(s[0]);
    h.tmp = HeldOfLetter(s[2]);
    h.kept = HeldOfLetter(s[4]);
    return h;
}

std::vector<targetHeld> Set(const std::vector<std::string>& v) {
    std::vector<targetHeld> H;
    for (const std::string& s : v) H.push_back(Target(s));
    return H;
}

std::string TargetText(const targetHeld& h) {
    if (h.folderGone) return "gone";
    return std::string(h.hadEarlier ? "" : "new ") + LetterOf(h.target) + "/" + LetterOf(h.tmp) +
           "/" + LetterOf(h.kept);
}

std::string SetText(const std::vector<targetHeld>& H) {
    std::string s;
    for (const targetHeld& h : H) s += (s.empty() ? "" : ", ") + TargetText(h);
    return s;
}

const char* WayText(setWay w) {
    return w == setWay::back ? "back" : w == setWay::forward ? "forward" : "leave";
}

std::string PlanText(const setPlan& P) {
    std::string s;
    for (const targetPlan& t : P.T) {
        if (!s.empty()) s += ' ';
        if (t.bring == setSide::kept) s += "kept";
        if (t.bring == setSide::tmp) s += "tmp";
        if (t.bring == setSide::none) s += t.tmpToKept ? "tmp>kept" : "-";
        else if (t.tmpToKept) s += "+tmp>kept";
    }
    return s;
}

struct Row {
    const char* name;
    std::vector<std::string> held;
    bool undoing;
    setWay way;
    bool mixed;
    const char* plan;
};

const setWay back = setWay::back, forward = setWay::forward, leave = setWay::leave;
const bool undo = true, replace = false, mixed = true, whole = false;

void ExpectRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        const std::vector<targetHeld> H = Set(r.held);
        const setPlan P = u_DecideSet(H, r.undoing);
        SCOPED_TRACE(std::string(r.name) + ": " + SetText(H) + (r.undoing ? ", undoing" : ""));
        ASSERT_EQ(P.T.size(), H.size());
        EXPECT_STREQ(WayText(P.way), WayText(r.way));
        EXPECT_EQ(P.mixed, r.mixed);
        EXPECT_EQ(PlanText(P), r.plan);
    }
}

}  // namespace

TEST(SetDecide, WholeSetsStayWholeUnlessUndone) {
    ExpectRows({
        {"untouched, before any rename", {"E/N/-", "E/N/-", "new -/N/-"}, replace, back, whole, "- - -"},
        {"new files moved to their kept names", {"E/-/N", "E/-/N", "new -/-/N"}, replace, back, whole, "- - -"},
        {"every target renamed", {"N/-/E", "N/-/E", "new N/-/-"}, replace, forward, whole, "- - -"},
        {"every target renamed, undone: each earlier file from kept",
         {"N/-/E", "N/-/E", "new N/-/-"}, undo, back, mixed, "kept kept -"},
        {"undone, one target's earlier copy gone: stays forward",
         {"N/-/E", "N/-/-"}, undo, forward, whole, "- -"},
        {"undone before any target was renamed", {"E/-/N", "E/N/-"}, undo, back, whole, "- -"},
        {"the one target had no earlier file, undone", {"new N/-/-"}, undo, back, mixed, "-"},
    });
}

TEST(SetDecide, MixedSetsGoBackWhereTheyCanElseForwardElseStay) {
    ExpectRows({
        {"every copy there: back from kept; a new target's file goes with the others",
         {"N/-/E", "E/-/N", "E/N/-", "new N/-/-"}, replace, back, mixed, "kept - - -"},
        {"killed between renames without exchange: nothing at the target, earlier kept",
         {"N/-/E", "-/N/E"}, replace, back, mixed, "kept kept"},
        {"earlier file waiting at tmp after a rename without exchange",
         {"N/E/-", "E/-/N"}, replace, back, mixed, "tmp -"},
        {"a new target's file still at tmp", {"new -/N/-", "N/-/E"}, replace, back, mixed, "- kept"},
        {"a new target's file is lost", {"new -/-/-", "N/-/E"}, replace, back, mixed, "- kept"},
        {"renamed, one earlier file moved aside to tmp: it goes",
         {"N/-/-", "N/E/-"}, replace, forward, whole, "- -"},
        {"an earlier copy gone: forward from kept", {"N/-/-", "E/-/N"}, replace, forward, mixed, "- kept"},
        {"an earlier copy gone, new files still at tmp",
         {"N/-/-", "E/N/-", "new -/N/-"}, replace, forward, mixed, "- tmp tmp"},
        {"earlier file moved aside to tmp, new file at kept",
         {"N/-/-", "-/E/N"}, replace, forward, mixed, "- kept"},
        {"an earlier and a new copy gone: leave, tmp copies to free kept names",
         {"N/-/-", "E/-/-", "E/N/-", "-/N/E"}, replace, leave, mixed, "- - tmp>kept -"},
        {"a target with no file and no copy left", {"-/-/-", "E/N/-"}, replace, leave, mixed, "- tmp>kept"},
        {"an earlier copy at tmp is kept too when the set is left",
         {"N/E/-", "N/-/-", "E/-/-"}, replace, leave, mixed, "tmp>kept - -"},
    });
}

TEST(SetDecide, UsersEditsFixTheWayAndOtherFilesStopIt) {
    ExpectRows({
        {"earlier file edited, every other target new: back",
         {"e/-/N", "N/-/E", "new N/-/-"}, replace, back, mixed, "- kept -"},
        {"earlier file edited, back impossible: leave",
         {"e/-/N", "N/-/-", "E/N/-"}, replace, leave, mixed, "- - tmp>kept"},
        {"new file edited, every other target earlier: forward",
         {"n/-/E", "E/-/N", "E/N/-"}, replace, forward, mixed, "- kept tmp"},
        {"new file edited while undoing: the edit stays", {"n/-/E", "N/-/E"}, undo, forward, whole, "- -"},
        {"new file edited, forward impossible: leave", {"n/-/E", "E/-/-"}, replace, leave, mixed, "- -"},
        {"new file edited, a new target's file lost: leave",
         {"n/-/E", "new -/-/-"}, replace, leave, mixed, "- -"},
        {"edits of both sides: leave", {"e/-/N", "n/-/E", "E/N/-"}, replace, leave, mixed, "- - tmp>kept"},
        {"another file at a target", {"O/-/E", "N/-/E"}, replace, leave, mixed, "- -"},
        {"another file at a target, undoing", {"O/-/E", "N/-/E"}, undo, leave, mixed, "- -"},
        {"another file where there was none before",
         {"new O/N/-", "E/N/-"}, replace, leave, mixed, "tmp>kept tmp>kept"},
        {"another file beside an edit", {"O/-/N", "e/-/N"}, replace, leave, mixed, "- -"},
        {"an edited new copy at tmp is no edit at the target; it is kept",
         {"E/n/-", "N/-/E"}, replace, back, mixed, "tmp>kept kept"},
    });
}

TEST(SetDecide, TargetsWhoseFolderIsGoneCountOnNeitherSide) {
    ExpectRows({
        {"others renamed", {"gone", "N/-/E"}, replace, forward, whole, "- -"},
        {"others untouched", {"gone", "E/N/-"}, replace, back, whole, "- -"},
        {"others mixed", {"gone", "N/-/E", "E/-/N"}, replace, back, mixed, "- kept -"},
        {"others edited", {"gone", "n/-/E"}, undo, forward, whole, "- -"},
        {"others cannot go either way", {"gone", "N/-/-", "E/-/-"}, replace, leave, mixed, "- - -"},
        {"every folder gone", {"gone", "gone"}, undo, back, whole, "- -"},
    });
}

// Every set of one and of two targets, with every state of each name: what
// any plan must keep to, whichever way it takes.
TEST(SetDecide, NoPlanOverwritesAnEditOrLeavesATargetHalfWay) {
    std::vector<targetHeld> all;
    const setHeld S[] = {setHeld::nothing, setHeld::earlier, setHeld::earlierEdited,
                         setHeld::made,    setHeld::madeEdited, setHeld::other};
    for (bool had : {true, false})
        for (setHeld a : S)
            for (setHeld b : S)
                for (setHeld c : S) {
                    targetHeld h;
                    h.hadEarlier = had;
                    h.target = a, h.tmp = b, h.kept = c;
                    // A set without an earlier file at a target holds none of it.
                    const auto noEarlier = [](setHeld x) {
                        return x == setHeld::earlier || x == setHeld::earlierEdited;
                    };
                    if (!had && (noEarlier(a) || noEarlier(b) || noEarlier(c))) continue;
                    all.push_back(h);
                }
    targetHeld gone;
    gone.folderGone = true;
    all.push_back(gone);

    const auto at = [](const targetHeld& h, setSide s) {
        return s == setSide::kept ? h.kept : s == setSide::tmp ? h.tmp : setHeld::nothing;
    };
    int faults = 0;
    const auto check = [&](const std::vector<targetHeld>& H, bool undoing) {
        const setPlan P = u_DecideSet(H, undoing);
        std::ostringstream bad;
        if (P.T.size() != H.size()) bad << "plan of " << P.T.size() << " targets; ";
        bool anyEditedEarlier = false, anyEditedNew = false, allEarlier = true, allNew = true;
        for (size_t i = 0; i < H.size() && i < P.T.size(); ++i) {
            const targetHeld& h = H[i];
            const targetPlan& t = P.T[i];
            if (h.folderGone) {
                if (t.bring != setSide::none || t.tmpToKept) bad << "#" << i << " gone but moved; ";
                continue;
            }
            anyEditedEarlier = anyEditedEarlier || h.target == setHeld::earlierEdited;
            anyEditedNew = anyEditedNew || h.target == setHeld::madeEdited;
            const bool earlierThere = h.target == setHeld::earlier ||
                                      h.target == setHeld::earlierEdited ||
                                      (!h.hadEarlier && h.target == setHeld::nothing);
            const bool newThere = h.target == setHeld::made || h.target == setHeld::madeEdited;
            allEarlier = allEarlier && earlierThere;
            allNew = allNew && newThere;
            // What the target holds once the plan is done.
            setHeld ends = h.target;
            if (t.bring != setSide::none) {
                ends = at(h, t.bring);
                if (h.target != setHeld::nothing && h.target != setHeld::earlier &&
                    h.target != setHeld::made)
                    bad << "#" << i << " brings over " << LetterOf(h.target) << "; ";
            }
            if (P.way == setWay::leave && t.bring != setSide::none)
                bad << "#" << i << " brings, left; ";
            if (P.way == setWay::back) {
                const bool ok =
                    ends == setHeld::earlier || ends == setHeld::earlierEdited ||
                    (!h.hadEarlier && (ends == setHeld::nothing || ends == setHeld::made));
                if (!ok || (t.bring != setSide::none && ends != setHeld::earlier))
                    bad << "#" << i << " not back; ";
            }
            if (P.way == setWay::forward) {
                const bool ok = ends == setHeld::made || ends == setHeld::madeEdited;
                if (!ok || (t.bring != setSide::none && ends != setHeld::made))
                    bad << "#" << i << " not forward; ";
            }
            if (t.tmpToKept) {
                const bool runs = h.tmp == setHeld::earlier || h.tmp == setHeld::earlierEdited ||
                                  h.tmp == setHeld::made || h.tmp == setHeld::madeEdited;
                // Onto a kept name that is free once the plan's file left it
                // (the target's file it gets in exchange is an exact copy of
                // the side left behind, which goes).
                const bool keptFree = h.kept == setHeld::nothing || t.bring == setSide::kept;
                // Not an exact copy of the side left behind: that one goes.
                const bool goes = (P.way == setWay::back && h.tmp == setHeld::made) ||
                                  (P.way == setWay::forward && h.tmp == setHeld::earlier);
                if (!runs || !keptFree || goes || t.bring == setSide::tmp)
                    bad << "#" << i << " tmp>kept of " << LetterOf(h.tmp) << " onto "
                        << LetterOf(h.kept) << "; ";
            }
            // A set left keeps every copy of the run's files, none of them
            // under a name that sweeps of temporary files take while the
            // kept name is free.
            if (P.way == setWay::leave && h.kept == setHeld::nothing && h.tmp != setHeld::nothing &&
                h.tmp != setHeld::other && !t.tmpToKept)
                bad << "#" << i << " left at tmp; ";
        }
        if (anyEditedEarlier && P.way == setWay::forward) bad << "forward over an earlier edit; ";
        if (anyEditedNew && P.way == setWay::back) bad << "back over a new edit; ";
        // (A set of gone folders alone is on both sides: either way does nothing.)
        if (allEarlier && !allNew && P.way != setWay::back) bad << "whole earlier set moved; ";
        if (allNew && !allEarlier && !undoing && P.way != setWay::forward)
            bad << "whole new set moved; ";
        const bool isMixed = P.way == setWay::back      ? !allEarlier
                             : P.way == setWay::forward ? !allNew
                                                        : true;
        if (P.mixed != isMixed) bad << "mixed " << P.mixed << "; ";
        if (!bad.str().empty() && ++faults <= 20)
            ADD_FAILURE() << SetText(H) << (undoing ? ", undoing" : "") << " -> "
                          << WayText(P.way) << " " << PlanText(P) << ": " << bad.str();
    };
    for (bool undoing : {false, true})
        for (const targetHeld& a : all) {
            check({a}, undoing);
            for (const targetHeld& b : all) check({a, b}, undoing);
        }
    EXPECT_EQ(faults, 0);
}

// An edited copy of one of the run's files at the temporary name stays (only
// exact copies of the side left behind go), and a copy that stays belongs
// under the kept name, where no sweep of temporary files takes it. Here the
// kept name becomes free only once the target's file is brought from it.
TEST(SetDecide, EditedCopyAtTmpMovesToTheKeptNameItsBringFreed) {
    ExpectRows({
        {"back from kept; an edited new copy at tmp",
         {"-/n/E"}, replace, back, mixed, "kept+tmp>kept"},
        {"forward from kept; an edited earlier copy at tmp",
         {"N/-/-", "-/e/N"}, replace, forward, mixed, "- kept+tmp>kept"},
    });
}
