#include "A_ANF/PPP/SetDecide.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The rule that settles a set a killed (or failed) replacement left, as a
// table. A target is written "T/t/k" or "T/t/k/s": what the target, its
// temporary name, its kept name and its spare kept name (nothing where not
// written) hold, each one of
//   -  nothing          E  its earlier file      e  the earlier file, edited
//   N  the new file     n  the new file, edited  O  a file the run did not make
//   x  could not be looked at
// "new T/t/k" is a target that had no earlier file, "unsure T/t/k" one
// whose edit at the target no birth time confirms; "missing" one whose
// folder is not there, "other" one whose folder is not the run's. A plan is written one word per target: "-" nothing
// done; else the name the target's file is brought from ("kept", "spare",
// "tmp"), with "@" and the name the target's own file waits at where names
// cannot be exchanged ("@none": no free name), and "+tmp>kept" (or
// ">spare") where the copy at the temporary name stays and moves to a kept
// name ("+tmp!": it stays but no kept name is free).

namespace {

setHeld HeldOfLetter(char c) {
    switch (c) {
        case '-': return setHeld::nothing;
        case 'E': return setHeld::earlier;
        case 'e': return setHeld::earlierEdited;
        case 'N': return setHeld::made;
        case 'n': return setHeld::madeEdited;
        case 'O': return setHeld::other;
        case 'x': return setHeld::unseen;
    }
    ADD_FAILURE() << "no state '" << c << "'";
    return setHeld::nothing;
}

char LetterOf(setHeld h) { return "-EeNnOx"[(int)h]; }

targetHeld Target(std::string s) {
    targetHeld h;
    if (s == "missing" || s == "other") {
        h.folderMissing = s == "missing";
        h.folderOther = s == "other";
        return h;
    }
    if (s.rfind("new ", 0) == 0) {
        h.hadEarlier = false;
        s = s.substr(4);
    }
    if (s.rfind("unsure ", 0) == 0) {
        h.editUnsure = true;
        s = s.substr(7);
    }
    if (s.size() == 5) s += "/-";
    if (s.size() != 7 || s[1] != '/' || s[3] != '/' || s[5] != '/') {
        ADD_FAILURE() << "not a target: \"" << s << "\"";
        return h;
    }
    h.target = HeldOfLetter(s[0]);
    h.tmp = HeldOfLetter(s[2]);
    h.kept = HeldOfLetter(s[4]);
    h.spare = HeldOfLetter(s[6]);
    return h;
}

std::vector<targetHeld> Set(const std::vector<std::string>& v) {
    std::vector<targetHeld> H;
    for (const std::string& s : v) H.push_back(Target(s));
    return H;
}

std::string TargetText(const targetHeld& h) {
    if (h.folderMissing) return "missing";
    if (h.folderOther) return "other";
    std::string s = std::string(h.hadEarlier ? "" : "new ") + (h.editUnsure ? "unsure " : "") +
                    LetterOf(h.target) + "/" +
                    LetterOf(h.tmp) + "/" + LetterOf(h.kept) + "/" + LetterOf(h.spare);
    return s;
}

std::string SetText(const std::vector<targetHeld>& H) {
    std::string s;
    for (const targetHeld& h : H) s += (s.empty() ? "" : ", ") + TargetText(h);
    return s;
}

const char* WayText(setWay w) {
    return w == setWay::back      ? "back"
           : w == setWay::forward ? "forward"
           : w == setWay::wait    ? "wait"
                                  : "leave";
}

const char* NameText(setName n) {
    return n == setName::tmp     ? "tmp"
           : n == setName::kept  ? "kept"
           : n == setName::spare ? "spare"
           : n == setName::none  ? "none"
                                 : "target";
}

std::string PlanText(const setPlan& P, const std::vector<targetHeld>& H) {
    std::string s;
    for (size_t i = 0; i < P.T.size() && i < H.size(); ++i) {
        const targetPlan& t = P.T[i];
        std::string w;
        if (t.bring != setName::none) {
            w = NameText(t.bring);
            if (H[i].target != setHeld::nothing) w += std::string("@") + NameText(t.aside);
        }
        if (t.tmpStays)
            w += std::string(w.empty() ? "" : "+") + "tmp" +
                 (t.tmpTo == setName::none ? "!" : std::string(">") + NameText(t.tmpTo));
        s += (s.empty() ? "" : " ") + (w.empty() ? "-" : w);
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

const setWay back = setWay::back, forward = setWay::forward, leave = setWay::leave,
             waits = setWay::wait;
const bool undo = true, replace = false, mixed = true, whole = false;

void ExpectRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        const std::vector<targetHeld> H = Set(r.held);
        const setPlan P = u_DecideSet(H, r.undoing);
        SCOPED_TRACE(std::string(r.name) + ": " + SetText(H) + (r.undoing ? ", undoing" : ""));
        ASSERT_EQ(P.T.size(), H.size());
        EXPECT_STREQ(WayText(P.way), WayText(r.way));
        EXPECT_EQ(P.mixed, r.mixed);
        EXPECT_EQ(PlanText(P, H), r.plan);
    }
}

}  // namespace

TEST(SetDecide, WholeSetsStayWholeUnlessUndone) {
    ExpectRows({
        {"untouched, before any rename", {"E/N/-", "E/N/-", "new -/N/-"}, replace, back, whole, "- - -"},
        {"new files moved to their kept names", {"E/-/N", "E/-/N", "new -/-/N"}, replace, back, whole, "- - -"},
        {"every target renamed", {"N/-/E", "N/-/E", "new N/-/-"}, replace, forward, whole, "- - -"},
        {"renamed without exchange: earlier files at the spare names",
         {"N/-/-/E", "N/-/-/E"}, replace, forward, whole, "- -"},
        {"every target renamed, undone: each earlier file from kept",
         {"N/-/E", "N/-/E", "new N/-/-"}, undo, back, mixed, "kept@spare kept@spare -"},
        {"undone, one target's earlier copy gone: stays forward",
         {"N/-/E", "N/-/-"}, undo, forward, whole, "- -"},
        {"undone before any target was renamed", {"E/-/N", "E/N/-"}, undo, back, whole, "- -"},
        {"the one target had no earlier file, undone", {"new N/-/-"}, undo, back, mixed, "-"},
    });
}

TEST(SetDecide, MixedSetsGoBackWhereTheyCanElseForwardElseStay) {
    ExpectRows({
        {"every copy there: back from kept; a new target's file goes with the others",
         {"N/-/E", "E/-/N", "E/N/-", "new N/-/-"}, replace, back, mixed, "kept@spare - - -"},
        {"killed between renames without exchange: nothing at the target, earlier at spare",
         {"N/-/E", "-/-/N/E"}, replace, back, mixed, "kept@spare spare"},
        {"earlier file waiting at tmp after an older rename without exchange",
         {"N/E/-", "E/-/N"}, replace, back, mixed, "tmp@kept -"},
        {"a new target's file still at tmp", {"new -/N/-", "N/-/E"}, replace, back, mixed, "- kept@spare"},
        {"a new target's file is lost", {"new -/-/-", "N/-/E"}, replace, back, mixed, "- kept@spare"},
        {"renamed, one earlier file moved aside to tmp: it goes",
         {"N/-/-", "N/E/-"}, replace, forward, whole, "- -"},
        {"an earlier copy gone: forward from kept", {"N/-/-", "E/-/N"}, replace, forward, mixed, "- kept@spare"},
        {"an earlier copy gone, new files still at tmp",
         {"N/-/-", "E/N/-", "new -/N/-"}, replace, forward, mixed, "- tmp@kept tmp"},
        {"earlier file at tmp, new file at kept", {"N/-/-", "-/E/N"}, replace, forward, mixed, "- kept"},
        {"an earlier and a new copy gone: leave, every copy at tmp to a free kept name",
         {"N/-/-", "E/-/-", "E/N/-", "-/N/E"}, replace, leave, mixed, "- - tmp>kept tmp>spare"},
        {"a target with no file and no copy left", {"-/-/-", "E/N/-"}, replace, leave, mixed, "- tmp>kept"},
        {"an earlier copy at tmp is kept too when the set is left",
         {"N/E/-", "N/-/-", "E/-/-"}, replace, leave, mixed, "tmp>kept - -"},
    });
}

TEST(SetDecide, UsersEditsFixTheWayAndOtherFilesStopIt) {
    ExpectRows({
        {"earlier file edited, every other target new: back",
         {"e/-/N", "N/-/E", "new N/-/-"}, replace, back, mixed, "- kept@spare -"},
        {"earlier file edited, back impossible: leave",
         {"e/-/N", "N/-/-", "E/N/-"}, replace, leave, mixed, "- - tmp>kept"},
        {"new file edited, every other target earlier: forward",
         {"n/-/E", "E/-/N", "E/N/-"}, replace, forward, mixed, "- kept@spare tmp@kept"},
        {"new file edited while undoing: the edit stays", {"n/-/E", "N/-/E"}, undo, forward, whole, "- -"},
        {"new file edited, forward impossible: leave", {"n/-/E", "E/-/-"}, replace, leave, mixed, "- -"},
        {"new file edited, a new target's file lost: leave",
         {"n/-/E", "new -/-/-"}, replace, leave, mixed, "- -"},
        {"edits of both sides: leave", {"e/-/N", "n/-/E", "E/N/-"}, replace, leave, mixed, "- - tmp>kept"},
        {"another file at a target", {"O/-/E", "N/-/E"}, replace, leave, mixed, "- -"},
        {"another file at a target, undoing", {"O/-/E", "N/-/E"}, undo, leave, mixed, "- -"},
        {"another file at a target, the other copy at tmp: to the spare name",
         {"O/N/E", "N/-/E"}, replace, leave, mixed, "tmp>spare -"},
        {"another file where there was none before",
         {"new O/N/-", "E/N/-"}, replace, leave, mixed, "tmp>kept tmp>kept"},
        {"another file beside an edit", {"O/-/N", "e/-/N"}, replace, leave, mixed, "- -"},
        {"an edited new copy at tmp is no edit at the target; it is kept",
         {"E/n/-", "N/-/E"}, replace, back, mixed, "tmp>kept kept@spare"},
    });
}

// A user's file under one of the run's kept names is never written over:
// the other kept name (or the temporary one, where names cannot be
// exchanged) serves instead, and a copy with no kept name free stays where it
// is, said so ("tmp!"), rather than be moved over another file.
TEST(SetDecide, OtherFilesAtKeptNamesAreWorkedAround) {
    ExpectRows({
        {"the spare name taken: the target's file waits at tmp",
         {"N/-/E/O", "E/-/N"}, replace, back, mixed, "kept@tmp -"},
        {"the spare name taken and an edited copy at tmp: no name to wait at",
         {"N/n/E/O", "E/-/N"}, replace, back, mixed, "kept@none+tmp>kept -"},
        {"the kept name taken: the new file comes from the spare one",
         {"E/-/O/N", "N/-/-"}, replace, forward, mixed, "spare@tmp -"},
        {"both kept names taken: the copy at tmp cannot move",
         {"O/N/E/O"}, replace, leave, mixed, "tmp!"},
        {"both kept names another file's, left", {"O/N/O/O", "E/-/-"}, replace, leave, mixed, "tmp! -"},
    });
}

// Nothing is brought or dropped while a name or folder is not seen; only
// the copies at temporary names of the targets seen move to free kept
// names, so that none lies where a sweep takes it should the journal be
// moved away.
TEST(SetDecide, NamesNotSeenMoveNothing) {
    ExpectRows({
        {"a folder not there, the others renamed", {"missing", "N/-/E"}, replace, waits, mixed, "- -"},
        {"a folder not there: copies at tmp go to kept names",
         {"missing", "-/N/E", "E/N/-"}, replace, waits, mixed, "- tmp>spare tmp>kept"},
        {"another folder where the run wrote", {"other", "E/N/-"}, replace, waits, mixed, "- tmp>kept"},
        {"every folder not there", {"missing", "missing"}, undo, waits, mixed, "- -"},
        {"a target not looked at: nothing there, the other's copy kept",
         {"x/-/-", "-/N/E"}, replace, waits, mixed, "- tmp>spare"},
        {"a kept name not looked at: that target's copy at tmp stays",
         {"E/N/x", "N/E/-"}, replace, waits, mixed, "- tmp>kept"},
        {"a name not looked at beside a folder not there",
         {"missing", "E/-/x", "-/N/E"}, replace, waits, mixed, "- - tmp>spare"},
        {"a target not looked at is never brought, even where the rest is whole",
         {"N/-/x", "N/-/E"}, undo, waits, mixed, "- -"},
    });
}

// Where no birth time tells a user's edit from a later file that took over
// a recorded inode, the file at a target fixes no way: the set is left, every
// copy kept.
TEST(SetDecide, UnsureEditsFixNoWay) {
    ExpectRows({
        {"an unsure new edit, another target still earlier",
         {"unsure n/-/E", "E/-/N"}, replace, leave, mixed, "- -"},
        {"an unsure earlier edit, another target new",
         {"unsure e/-/N", "N/-/E"}, replace, leave, mixed, "- -"},
        {"an unsure edit, a copy at tmp kept", {"unsure n/-/E", "E/N/-"}, replace, leave, mixed,
         "- tmp>kept"},
        {"a sure new edit goes forward", {"n/-/E", "E/-/N"}, replace, forward, mixed, "- kept@spare"},
    });
}

// A copy at the temporary name that stays moves to the kept name its bring
// freed (the target's file that comes there in exchange is an exact copy of
// the side left behind, which goes).
TEST(SetDecide, EditedCopyAtTmpMovesToTheKeptNameItsBringFreed) {
    ExpectRows({
        {"back from kept; an edited new copy at tmp", {"-/n/E"}, replace, back, mixed, "kept+tmp>kept"},
        {"forward from kept; an edited earlier copy at tmp",
         {"N/-/-", "-/e/N"}, replace, forward, mixed, "- kept+tmp>kept"},
    });
}

namespace {

bool RunsFile(setHeld h) {
    return h == setHeld::earlier || h == setHeld::earlierEdited || h == setHeld::made ||
           h == setHeld::madeEdited;
}

// A target's names as an array: target, tmp, kept, spare.
struct names4 {
    setHeld at[4];
};
int Slot(setName n) {
    return n == setName::target ? 0 : n == setName::tmp ? 1 : n == setName::kept ? 2 : 3;
}

// Carries a target's plan out on its names as settling does, without
// exchange where noExchange; *bad says what went wrong.
names4 Carry(const targetHeld& h, const targetPlan& t, bool noExchange, std::ostringstream* bad) {
    names4 n = {{h.target, h.tmp, h.kept, h.spare}};
    if (t.bring != setName::none) {
        const int from = Slot(t.bring);
        if (n.at[0] != setHeld::nothing && noExchange) {
            if (t.aside == setName::none) return n;  // refused: nothing moves
            const int aside = Slot(t.aside);
            if (n.at[aside] != setHeld::nothing) *bad << "aside onto " << LetterOf(n.at[aside]) << "; ";
            n.at[aside] = n.at[0];
            n.at[0] = n.at[from];
            n.at[from] = setHeld::nothing;
            if (t.aside == setName::tmp) std::swap(n.at[aside], n.at[from]);
        } else {
            std::swap(n.at[0], n.at[from]);
        }
    }
    if (t.drop != setHeld::nothing) {
        for (int k = 1; k < 4; ++k)
            if (n.at[k] == t.drop) n.at[k] = setHeld::nothing;
        if (t.dropTarget && n.at[0] == setHeld::made) n.at[0] = setHeld::nothing;
    }
    if (t.tmpTo != setName::none) {
        const int to = Slot(t.tmpTo);
        if (n.at[to] != setHeld::nothing) *bad << "kept onto " << LetterOf(n.at[to]) << "; ";
        n.at[to] = n.at[1];
        n.at[1] = setHeld::nothing;
    }
    return n;
}

}  // namespace

// Every set of one and of two targets, over every state of each name (the
// spare name holding nothing or another file): what any plan must keep to,
// whichever way it takes, carried out with and without exchange.
TEST(SetDecide, NoPlanOverwritesOrLosesACopyOrLeavesATargetHalfWay) {
    std::vector<targetHeld> all;
    const setHeld S[] = {setHeld::nothing, setHeld::earlier, setHeld::earlierEdited,
                         setHeld::made,    setHeld::madeEdited, setHeld::other};
    const auto isEarlier = [](setHeld x) {
        return x == setHeld::earlier || x == setHeld::earlierEdited;
    };
    const auto isMade = [](setHeld x) { return x == setHeld::made || x == setHeld::madeEdited; };
    for (bool had : {true, false})
        for (setHeld a : S)
            for (setHeld b : S)
                for (setHeld c : S)
                    for (setHeld d : {setHeld::nothing, setHeld::other, setHeld::earlier, setHeld::made}) {
                        targetHeld h;
                        h.hadEarlier = had;
                        h.target = a, h.tmp = b, h.kept = c, h.spare = d;
                        // One earlier and one new file: at one name each at most.
                        int earlier = 0, made = 0;
                        for (setHeld x : {a, b, c, d}) earlier += isEarlier(x), made += isMade(x);
                        if (earlier > (had ? 1 : 0) || made > 1) continue;
                        all.push_back(h);
                    }
    for (const char* s : {"missing", "other", "x/-/-", "E/-/x", "N/x/E", "-/N/x/-", "unsure n/-/E",
                          "unsure e/N/-"})
        all.push_back(Target(s));

    int faults = 0;
    const auto check = [&](const std::vector<targetHeld>& H, bool undoing) {
        const setPlan P = u_DecideSet(H, undoing);
        std::ostringstream bad;
        if (P.T.size() != H.size()) {
            ADD_FAILURE() << "plan of " << P.T.size() << " targets";
            return;
        }
        bool anyEditedEarlier = false, anyEditedNew = false, allEarlier = true, allNew = true,
             seen = true;
        bool unsure = false;
        for (const targetHeld& h : H) unsure = unsure || h.editUnsure;
        for (const targetHeld& h : H)
            seen = seen && !h.folderMissing && !h.folderOther && h.target != setHeld::unseen &&
                   h.tmp != setHeld::unseen && h.kept != setHeld::unseen &&
                   h.spare != setHeld::unseen;
        if (!seen && P.way != setWay::wait) bad << "not seen, yet " << WayText(P.way) << "; ";
        for (size_t i = 0; i < H.size(); ++i) {
            const targetHeld& h = H[i];
            const targetPlan& t = P.T[i];
            const bool s = !h.folderMissing && !h.folderOther && h.target != setHeld::unseen &&
                           h.tmp != setHeld::unseen && h.kept != setHeld::unseen &&
                           h.spare != setHeld::unseen;
            if (!seen && (t.bring != setName::none || t.drop != setHeld::nothing))
                bad << "#" << i << " moved while a name is not seen; ";
            if (!s && t.tmpTo != setName::none) bad << "#" << i << " kept while not seen; ";
            if (!s) continue;
            anyEditedEarlier = anyEditedEarlier || h.target == setHeld::earlierEdited;
            anyEditedNew = anyEditedNew || h.target == setHeld::madeEdited;
            const bool earlierThere = isEarlier(h.target) || (!h.hadEarlier && h.target == setHeld::nothing);
            allEarlier = allEarlier && earlierThere;
            allNew = allNew && isMade(h.target);
            if (t.bring != setName::none && h.target != setHeld::nothing &&
                h.target != setHeld::earlier && h.target != setHeld::made)
                bad << "#" << i << " brings over " << LetterOf(h.target) << "; ";
            if (P.way == setWay::leave && (t.bring != setName::none || t.drop != setHeld::nothing))
                bad << "#" << i << " brings or drops, left; ";
            for (bool noExchange : {false, true}) {
                if (noExchange && t.bring != setName::none && h.target != setHeld::nothing &&
                    t.aside == setName::none)
                    continue;  // refused where names cannot be exchanged
                const names4 n = Carry(h, t, noExchange, &bad);
                const setHeld ends = n.at[0];
                if (P.way == setWay::back &&
                    !(isEarlier(ends) || (!h.hadEarlier && ends == setHeld::nothing)))
                    bad << "#" << i << " not back; ";
                if (P.way == setWay::forward && !isMade(ends)) bad << "#" << i << " not forward; ";
                // Every run's file is still somewhere but exact copies of the
                // side left behind, and none stays at tmp that could be kept.
                for (setHeld f : {setHeld::earlier, setHeld::earlierEdited, setHeld::made,
                                  setHeld::madeEdited}) {
                    int before = 0, after = 0;
                    for (setHeld x : {h.target, h.tmp, h.kept, h.spare}) before += x == f;
                    for (setHeld x : n.at) after += x == f;
                    const bool goes = t.drop == f;
                    if (after != (goes ? 0 : before) && !(goes && before == 0))
                        bad << "#" << i << " " << LetterOf(f) << " " << before << "->" << after
                            << (noExchange ? " (no exchange)" : "") << "; ";
                }
                if (RunsFile(n.at[1]) && !(t.tmpStays && t.tmpTo == setName::none))
                    bad << "#" << i << " a copy left at tmp; ";
                if (t.tmpStays && t.tmpTo == setName::none &&
                    (h.kept == setHeld::nothing || h.spare == setHeld::nothing))
                    bad << "#" << i << " stuck at tmp with a kept name free; ";
            }
        }
        if (seen && unsure && P.way != setWay::leave) bad << "an unsure edit fixed the way; ";
        if (seen && !unsure) {
            if (anyEditedEarlier && P.way == setWay::forward) bad << "forward over an earlier edit; ";
            if (anyEditedNew && P.way == setWay::back) bad << "back over a new edit; ";
            if (allEarlier && P.way != setWay::back) bad << "whole earlier set moved; ";
            if (allNew && !undoing && P.way != setWay::forward) bad << "whole new set moved; ";
            const bool isMixed = P.way == setWay::back      ? !allEarlier
                                 : P.way == setWay::forward ? !allNew
                                                            : true;
            if (P.mixed != isMixed) bad << "mixed " << P.mixed << "; ";
        }
        if (!bad.str().empty() && ++faults <= 20)
            ADD_FAILURE() << SetText(H) << (undoing ? ", undoing" : "") << " -> "
                          << WayText(P.way) << " " << PlanText(P, H) << ": " << bad.str();
    };
    for (bool undoing : {false, true})
        for (const targetHeld& a : all) {
            check({a}, undoing);
            for (const targetHeld& b : all) check({a, b}, undoing);
        }
    EXPECT_EQ(faults, 0);
}
