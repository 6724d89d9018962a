#include "A_ANF/PPP/FileSet.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/SetJournal.h"
#include "A_ANF/PPP/SetSettle.h"
#include "SetRows.h"
#include "testutil/TestUtil.h"

TEST(FileSet, SetIsReplacedTogetherAndLeavesNothingBeside) {
    const std::string dir = Fresh("fs_together");
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    kt::WriteBytes(dst[0], {1});
    std::string tmp[2];
    WriteSet(dst, tmp, 2, 7);
    EXPECT_EQ(SetState(dir), "s1=1 s2= s3= .kontur-s1.tmp .kontur-s2.tmp ");
    u_ReplaceSet(2, tmp, dst, "t");
    EXPECT_EQ(SetState(dir), "s1=7 s2=7 s3= ");
}

// Where the file system cannot exchange two names, the earlier file is
// renamed to its kept name and the new one over the target, one after the
// other: the same set results, nothing beside it.
TEST(FileSet, SetIsReplacedWhereNamesCannotBeExchanged) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string dir = Fresh("fs_noexchange");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    kt::WriteBytes(dst[0], {1});
    kt::WriteBytes(dst[1], {2});
    EXPECT_EQ(InChild([&] {
                  if (!NoExchange()) _exit(3);
                  Replace(dst, 3, 7);
              }),
              0);
    EXPECT_EQ(SetState(dir), "s1=7 s2=7 s3=7 ");
}

TEST(FileSetDeath, FolderInATargetsPlaceIsRefusedFirst) {
    const std::string dir = Fresh("fs_folder");
    Shell(dir, "mkdir s2");
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    kt::WriteBytes(dst[0], {1, 2});
    EXPECT_STOP(Replace(dst, 2, 9), 1,
                "^\\[t\\] could not replace .*/s2: it is a folder. Nothing of the set was "
                "replaced.\n$");
    EXPECT_EQ(SetState(dir), "s1=12 s2= s3= ");
}

// A target's new file is gone before the set is replaced (someone removed
// its temporary file): the run stops before any change, every earlier file
// as it was, and writes no journal a later run would have to refuse.
TEST(FileSetDeath, NewFileGoneStopsBeforeAnyChange) {
    const std::string dir = Fresh("fs_renamefails");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    kt::WriteBytes(dst[0], {1});
    kt::WriteBytes(dst[1], {2});
    struct stat before;
    ASSERT_EQ(stat(dst[0].c_str(), &before), 0);
    EXPECT_STOP(
        {
            std::string tmp[3];
            WriteSet(dst, tmp, 3, 9);
            unlink(tmp[1].c_str());
            u_ReplaceSet(3, tmp, dst, "t");
        },
        1,
        "^\\[t\\] could not replace .*/s2: its new file .*/\\.kontur-s2\\.tmp...... is gone. "
        "Nothing of the set was replaced.\n$");
    EXPECT_EQ(SetState(dir), "s1=1 s2=2 s3= ");
    struct stat after;
    ASSERT_EQ(stat(dst[0].c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// Files removed by someone else while the set is renamed, so that a rename
// fails and its undoing cannot put the earlier set back: the stop says what
// the set holds, truly.
const char* gRemoveAtStep = nullptr;  // shell command in the working folder
int gRemoveStep = -1;
void RemoveAtStep(int step) {
    if (step == gRemoveStep && system(gRemoveAtStep) != 0) _exit(126);
}

// A fresh folder holding s1 (1) and s2 (2), made the working folder.
std::string EarlierS1S2(const std::string& name) {
    const std::string dir = Fresh(name);
    kt::WriteBytes(dir + "/s1", {1});
    kt::WriteBytes(dir + "/s2", {2});
    EXPECT_EQ(chdir(dir.c_str()), 0);
    return dir;
}

// Replaces s1, s2 and s3 of the working folder with 9, hook called before
// each change (gRemoveStep: the step it acts at).
void ReplaceS123(int step, void (*hook)(int)) {
    const std::string dst[3] = {"s1", "s2", "s3"};
    std::string tmp[3];
    WriteSet(dst, tmp, 3, 9);
    gRemoveStep = step;
    u_OnSetStep(hook);
    u_ReplaceSet(3, tmp, dst, "t");
}

// A replacement that fails and whose undoing brings every earlier file
// back but cannot remove a copy (an I/O error) says the earlier files are
// back; the journal stays, and the next run finishes the settling.
void FailChangesFromHere(int step) {
    if (step != gRemoveStep) return;
    std::vector<int> calls = kRenames;
    calls.insert(calls.end(), kRemovals.begin(), kRemovals.end());
    CallsFail(calls, EIO);
}

TEST(FileSetDeath, UndoneSetWhoseCopyStaysSaysItIsBack) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string dir = EarlierS1S2("fs_undonecopy");
    const std::string dst[3] = {"s1", "s2", "s3"};
    EXPECT_STOP(ReplaceS123(2, FailChangesFromHere), 1,  // at s2's move to its kept name
        "^\\[t\\] could not replace s2: Input/output error. Nothing of the set was replaced: "
        "the earlier files are back, but could not remove \\.kontur-s1\\.kept...... "
        "\\(Input/output error\\). The journal \\.kontur\\.journal stays, and the next run in "
        "the folder finishes the settling.\n$");
    // The journal's rewrite as undoing failed too: its temporary file stays.
    EXPECT_EQ(SetState(dir), "s1=1 s2=2 s3= .kontur-.kontur.journal.tmp .kontur-s1.kept "
                             ".kontur-s2.tmp .kontur-s3.tmp .kontur.journal ");
    std::string said = kt::CaptureStdout([&] { v_SettleAndLookAtSet(3, dst, "t"); });
    for (size_t at = said.find(".tmp"); at != std::string::npos; at = said.find(".tmp", at + 1))
        said.replace(at + 4, 6, "XXXXXX");
    EXPECT_EQ(said,
              "[t] .kontur-s2.tmpXXXXXX removed: left by a writer that was killed\n"
              "[t] .kontur-s3.tmpXXXXXX removed: left by a writer that was killed\n"
              "[t] .kontur-.kontur.journal.tmpXXXXXX removed: left by a writer that was "
              "killed\n");
    EXPECT_EQ(SetState(dir), "s1=1 s2=2 s3= ");
}


TEST(FileSetDeath, RenameFailingWhereTheEarlierSetIsGoneSaysWhatIsLeft) {
    struct Case {
        const char* removed;  // before the exchange of s2's names (step 5)
        const char* said;
    } cases[] = {
        {"rm .kontur-s1.kept* .kontur-s2.kept*",
         "^\\[t\\] could not replace s2: No such file or directory. Neither the earlier set nor "
         "the new one can be made whole \\(files of them are gone or were changed\\): s1 holds "
         "the new file, s2 the earlier file, s3 no file \\(its new file is kept as "
         "\\.kontur-s3\\.kept......\\). Left as it is.\n$"},
        {"rm .kontur-s1.kept* s2",
         "^\\[t\\] could not replace s2: No such file or directory. The earlier set cannot be put "
         "back \\(a file of it is gone or was edited\\): the new set is finished, s2, s3 put in "
         "place.\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        EarlierS1S2("fs_undogone");
        gRemoveAtStep = c.removed;
        EXPECT_STOP(ReplaceS123(5, RemoveAtStep), 1, c.said);
    }
}

// A folder of the set moved away while the set is renamed, so that its
// rename fails: the undoing cannot see that folder's names, so it moves
// nothing, keeps the journal and names every copy; with the folder back,
// the next run finds the earlier set whole and removes the new copies.
TEST(FileSetDeath, FolderMovedAwayDuringTheRenamesWaitsForIt) {
    const std::string dir = EarlierS1S2("fs_undomissing");
    Shell(dir, "mkdir Out && printf '\\001' > Out/r");
    const std::string dst[3] = {"Out/r", "s1", "s2"};
    gRemoveAtStep = "mv Out Out.away";
    EXPECT_STOP(
        {
            std::string tmp[3];
            WriteSet(dst, tmp, 3, 9);
            gRemoveStep = 2;  // after Out/r's new file moved to its kept name
            u_OnSetStep(RemoveAtStep);
            u_ReplaceSet(3, tmp, dst, "t");
        },
        1,
        "^\\[t\\] could not replace Out/r: No such file or directory. The earlier set cannot be "
        "put back now: the folder of Out/r is not there. Left as it is: s1 holds the earlier "
        "file \\(its new file is kept as \\.kontur-s1\\.kept......\\), s2 the earlier file "
        "\\(its new file is kept as \\.kontur-s2\\.kept......\\); Out/r, "
        "Out/\\.kontur-r\\.kept......, Out/\\.kontur-r\\.kept2......, Out/\\.kontur-r\\.tmp...... "
        "hold what the run left there, as it recorded them. The journal \\.kontur\\.journal "
        "stays, and the next run in the folder settles the set once the folder is back.\n$");
    Shell(dir, "mv Out.away Out");
    // Nothing was exchanged: the earlier set is whole, and its new copies go.
    EXPECT_EQ(kt::CaptureStdout([&] { v_SettleAndLookAtSet(3, dst, "t"); }), "");
    EXPECT_EQ(SetState(dir), "s1=1 s2=2 s3= Out ");
    EXPECT_EQ(Beside(dir + "/Out"), std::vector<std::string>{"r"});
    EXPECT_EQ(kt::ReadBytes(dir + "/Out/r"), std::vector<uint8_t>{1});
}

// A rename that fails while the set is put in place, and whose undoing
// fails too: the journal, marked as undoing, stays, the stop says what the
// next run does, and the next run does that.
void FailRenamesFromHere(int step) {
    if (step == gRemoveStep) CallsFail({__NR_renameat2}, EIO);
}

TEST(FileSetDeath, FailedUndoingPromisesWhatTheNextRunDoes) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string dir = EarlierS1S2("fs_undofails");
    const std::string dst[3] = {"s1", "s2", "s3"};
    EXPECT_STOP(ReplaceS123(5, FailRenamesFromHere), 1,  // at the exchange of s2's names
        "^\\[t\\] could not replace s2: Input/output error. The earlier set is not whole yet: "
        "could not put back s1 from \\.kontur-s1\\.kept...... \\(Input/output error\\). The "
        "journal \\.kontur\\.journal stays, and the next run in the folder puts the earlier "
        "files back.\n$");
    EXPECT_EQ(kt::CaptureStdout([&] { v_SettleAndLookAtSet(3, dst, "t"); }),
              "[t] a run whose replacement of a set of files failed left it mixed: the earlier "
              "set is restored, s1 put back.\n");
    EXPECT_EQ(SetState(dir), "s1=1 s2=2 s3= ");
}

// Another run replaces a target between this run's journal and its
// exchange of names: the exchange brings that run's file to this run's kept
// name, and the run removes it there once its set is in place, so nothing
// stays beside the set.
TEST(FileSet, KeptNameHoldsWhatItsExchangeBroughtAndGoes) {
    const std::string dir = Fresh("fs_between");
    kt::WriteBytes(dir + "/s1", {1});
    kt::WriteBytes(dir + "/s2", {1});
    ASSERT_EQ(chdir(dir.c_str()), 0);
    gRemoveAtStep = "printf theirs > x && mv x s1";
    gRemoveStep = 3;  // the exchange of s1's names
    EXPECT_EQ(InChild([] {
                  const std::string dst[2] = {"s1", "s2"};
                  std::string tmp[2];
                  WriteSet(dst, tmp, 2, 9);
                  u_OnSetStep(RemoveAtStep);
                  u_ReplaceSet(2, tmp, dst, "t");
              }),
              0);
    EXPECT_EQ(SetState(dir), "s1=9 s2=9 s3= ");
}

namespace {

// The steps of a run replacing the set where names can be exchanged, and
// where they cannot: each row kills it before one of them.
constexpr int kStepsWithExchange = 13;
constexpr int kStepsWithoutExchange = 27;

// Every row of a run killed before its step k (where names cannot be
// exchanged: noExchange), then each of the changes below made, then the
// set settled (or a settling killed before each of its first steps, then
// one whole), as CheckSettled checks it; rows that look alike settle alike,
// so one of them stands for the others.
void SettleRowsKilledAt(bool noExchange, int k) {
    if (noExchange && !CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    int rows = 0, repeated = 0;
    std::set<std::string> settled;  // rows already settled, by what they are
    for (const bool full : {false, true}) {
        std::vector<std::pair<std::string, std::function<void(rowState*)>>> changes = {
            {"nothing", [](rowState*) {}},
            {full ? "working folder moved, a new one made at its path" : "working folder moved",
             [full](rowState* R) {
                 // A new folder at the old path holds none of the run's files.
                 const std::string moved = R->top.substr(0, R->top.rfind('/')) + "/moved";
                 RemoveTree(moved);
                 ASSERT_EQ(rename(R->top.c_str(), moved.c_str()), 0) << strerror(errno);
                 if (full) {
                     for (const std::string& d : {R->top, R->top + "/Mes", R->top + "/Out"})
                         ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
                 }
                 R->top = moved;
             }},
        };
        if (!full) {
            const std::string top = Fresh("fs_kill_names");
            MakeEarlier(top);
            RunKilledAt(top, full, k, noExchange);
            for (const std::string& name : RunNames(top, SideOf(top)))
                for (const nameChange& c : kNameChanges) {
                    const std::string rel = Relative(top, name);
                    changes.push_back({rel + " " + c.how, [rel, c](rowState* R) {
                                           const std::string dir =
                                               rel[0] == '@' ? R->side + "/"
                                                             : u_FolderPart(R->top + "/" + rel);
                                           const std::string base = EntryOf(dir, u_LastPart(rel));
                                           ASSERT_FALSE(base.empty()) << rel;
                                           const std::string at = dir + base;
                                           c.change(at);
                                           if (std::string(c.how) == "replaced")
                                               R->theirs[at] = Text(at);
                                       }});
                }
            // Where neither a birth time nor a handle is kept, an edit of a
            // target's file cannot be told from a later file under its freed
            // inode.
            for (int i = 0; i < kSet; ++i)
                if (Exists(PathOf(top, i, SideOf(top))))
                    changes.push_back({std::string(kTargets[i]) + " edited in place, the inode alone",
                                       [i](rowState* R) {
                                           R->noBirth = true;
                                           SeeIds(idSeen::inodeOnly);
                                           Append(PathOf(R->top, i, R->side), "note");
                                       }});
            changes.push_back({"another working folder's run writes the result file",
                               [](rowState* R) {
                                   const std::string w2 = Fresh("fs_kill_w2");
                                   ASSERT_EQ(mkdir((w2 + "/Mes").c_str(), 0755), 0);
                                   const std::string dst[2] = {R->top + "/Out/r", "Mes/s1"};
                                   ASSERT_EQ(InChild([&] {
                                                 if (chdir(w2.c_str()) != 0) _exit(121);
                                                 Replace(dst, 2, 6);
                                             }),
                                             0);
                                   R->theirs[R->top + "/Out/r"] = "\x06";
                               }});
        }
        for (const auto& change : changes) {
            for (const int settleKill : {-1, 0, 1, 2, 3}) {
                if (settleKill >= 0 && change.first != "nothing") continue;
                SeeIds(idSeen::all);
                const std::string row =
                    "killed before step " + std::to_string(k) +
                    (noExchange ? " (two renames)" : "") +
                    (full ? ", result file by full path" : "") + ": " + change.first +
                    (settleKill >= 0
                         ? ", settling killed before its step " + std::to_string(settleKill)
                         : "");
                SCOPED_TRACE(row);
                rowState R;
                R.top = Fresh("fs_kill");
                R.side = SideOf(R.top);
                MakeEarlier(R.top);
                ASSERT_TRUE(RunKilledAt(R.top, full, k, noExchange));
                change.second(&R);
                // The targets as found now: by full path in the moved folder.
                const std::vector<std::string> shown = SetOf(R.top, full, R.side);
                R.hadJournal = Exists(R.top + "/Mes/.kontur.journal");
                R.undoing = R.hadJournal && JournalUndoing(R.top + "/Mes/.kontur.journal");
                std::vector<rowTarget> before;
                for (int i = 0; i < kSet; ++i) {
                    before.push_back(LookAtTarget(R.top, i, R.side));
                    const setHeld t = before.back().h.target;
                    before.back().h.editUnsure =
                        R.noBirth && (t == setHeld::earlierEdited || t == setHeld::madeEdited);
                }
                // A row that looks like one settled already takes its path again.
                const std::string key =
                    RowKey(R, before) + (full ? " full" : "") +
                    (R.top.size() > 6 && R.top.substr(R.top.size() - 6) == "/moved" ? " moved" : "") +
                    " " + std::to_string(settleKill) + (R.theirs.empty() ? "" : " theirs") +
                    (R.noBirth ? " the inode alone" : "");
                if (!settled.insert(key).second) {
                    ++repeated;
                    continue;
                }
                ++rows;
                if (settleKill >= 0) {
                    // Killed while settling: the next settling goes the same way.
                    InChild([&] {
                        gKillAt = settleKill;
                        u_OnSetStep(KillAtStep);
                        SettleIn(R.top);
                    });
                    u_OnSetStep(nullptr);
                }
                CheckSettled(R, before, SettleIn(R.top), full, shown, settleKill >= 0);
                SeeIds(idSeen::all);
            }
        }
    }
    // Each step's rows are many (over 200 between the steps): the changes
    // reach the names the run left.
    EXPECT_GT(rows, 20);
    ::testing::Test::RecordProperty("rows", rows);
    ::testing::Test::RecordProperty("repeated", repeated);
}

struct killRow {
    bool noExchange;
    int k;
};

std::vector<killRow> KillRows() {
    std::vector<killRow> v;
    for (int k = 0; k < kStepsWithExchange; ++k) v.push_back({false, k});
    for (int k = 0; k < kStepsWithoutExchange; ++k) v.push_back({true, k});
    return v;
}

std::string KillRowName(const ::testing::TestParamInfo<killRow>& p) {
    return std::string(p.param.noExchange ? "TwoRenames" : "Exchanged") + "_BeforeStep" +
           std::to_string(p.param.k);
}

class RunKilledAtEveryStep : public ::testing::TestWithParam<killRow> {};

}  // namespace

TEST_P(RunKilledAtEveryStep, SettlesAsTheRuleSays) {
    SettleRowsKilledAt(GetParam().noExchange, GetParam().k);
}
INSTANTIATE_TEST_SUITE_P(FileSet, RunKilledAtEveryStep, ::testing::ValuesIn(KillRows()),
                         KillRowName);

// The rows above kill a run before each of its steps, and before none past
// its last one.
TEST(FileSet, RunKilledAtEveryStepHasARowPerStep) {
    for (const bool noExchange : {false, true}) {
        if (noExchange && !CanFilterCalls()) continue;
        int steps = 0;
        for (;; ++steps) {
            // One kill at a step with nothing after it tells whether there is that step.
            const std::string probe = Fresh("fs_kill_probe");
            MakeEarlier(probe);
            if (!RunKilledAt(probe, false, steps, noExchange)) break;
        }
        EXPECT_EQ(steps, noExchange ? kStepsWithoutExchange : kStepsWithExchange)
            << (noExchange ? "where names cannot be exchanged" : "where they can");
    }
}


namespace {

// A replacement of the set s1, s2 (earlier files 1) in a fresh folder, its
// looks failing as `fails` says: it stops with status 1 saying `said` (a
// pattern), the folder left as `left` (SetState), and the next run there
// replaces the set whole.
void StopsThenTheNextRunEndsWhole(const lateLooks& fails, const std::string& said,
                                  const char* left) {
    const std::string dir = Fresh("fs_looklate");
    kt::WriteBytes(dir + "/s1", {1});
    kt::WriteBytes(dir + "/s2", {1});
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const std::string set[2] = {"s1", "s2"};
    EXPECT_STOP(
        {
            FailLooksLate(fails);
            Replace(set, 2, 9);
        },
        1, said);
    EXPECT_EQ(SetState(dir), left);
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    ASSERT_EQ(InChild([&] { Replace(dst, 2, 7); }), 0);
    EXPECT_EQ(SetState(dir), "s1=7 s2=7 s3= ");
}

}  // namespace

// A replacement whose files are all in place ends with its last look: one
// that cannot look at a name of the set stops the run, the journal kept,
// and the next run goes on from there.
TEST(FileSetDeath, LastLookThatFailsKeepsTheJournalOfAReplacedSet) {
    const struct {
        const char* what;
        const char* name;  // looks at names holding it fail ("": every look)
        int err;
        const char* said;  // the name and the error, as a pattern
    } cases[] = {
        {"every look, an I/O error", "", EIO, ".*: Input/output error"},
        {"s2, a stale handle", "s2$", ESTALE, "s2: Stale file handle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StopsThenTheNextRunEndsWhole(
            {c.name, -1, c.err, true},
            std::string("^\\[t\\] the set is replaced, but could not look at ") + c.said +
                "\\. The journal \\.kontur\\.journal stays, and the next run in the folder goes on "
                "from there\\.\n$",
            "s1=9 s2=9 s3= .kontur.journal ");
    }
}

// The journal records each target's earlier file as a look finds it just
// before: a look that fails there is no file, and stops the run before any
// change, the earlier files in place.
TEST(FileSetDeath, TargetThatCannotBeLookedAtForTheJournalStopsTheRun) {
    for (const int err : {EIO, EACCES}) {
        SCOPED_TRACE(strerror(err));
        // The look at s1 once its new file was looked at: the journal's.
        StopsThenTheNextRunEndsWhole({"s1$", -1, err, false, false, ".kontur-s1.tmp", true},
                                     std::string("^\\[t\\] could not look at s1: ") +
                                         strerror(err) +
                                         "\\. Nothing of the set was replaced\\.\n$",
                                     "s1=1 s2=1 s3= ");
    }
}

// Rows whose end is written by hand, by which earlier (1) and new (9)
// copies must still be somewhere: a user's file replacing one of a set left
// mixed keeps every other copy beside its target, with exchange and
// without, and a later full run (7) keeps them.
TEST(FileSet, KilledRunsEndWithTheCopiesExpected) {
    // Steps with exchange: 0 the journal, 1-4 the new files to their kept
    // names, 5-8 the exchanges. Without: each move is a link and an unlink
    // (1-8 the new files to their kept names), 9 the exchange refused, then
    // two moves per target with an earlier file (Out/r: 10-11 its earlier
    // file to the spare kept name, 12-13 its new file in place).
    struct Case {
        const char* what;
        int killAt;
        bool noExchange;
        const char* cmd;  // in the working folder, after the kill
        setEnd end;
        const char* contents;
        idSeen ids = idSeen::all;  // what the file system tells of which file a name holds
    } cases[] = {
        {"Out/r exchanged", 6, false, "true", setEnd::back, "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-"},
        {"Out/r exchanged, then edited: the edit fixes the way", 6, false, "printf note >> Out/r",
         setEnd::forward, "Out/r=\tnote @/r=9 Mes/s1=9 Mes/s2=9"},
        // Where the inode alone tells the file, Out/r may be a later file
        // under the freed inode of the new one (another folder's run
        // writing it): nothing is dropped. A handle tells the edit.
        {"Out/r exchanged, then changed, the inode alone", 6, false, "printf note >> Out/r",
         setEnd::mixed, "Out/r=\tnote+1 @/r=1+9 Mes/s1=1+9 Mes/s2=-+9", idSeen::inodeOnly},
        {"Out/r exchanged, then edited, no birth times: its handle tells the edit", 6, false,
         "printf note >> Out/r", setEnd::forward, "Out/r=\tnote @/r=9 Mes/s1=9 Mes/s2=9",
         idSeen::noBirth},
        {"Out/r exchanged, its earlier copy gone", 6, false, "rm Out/.kontur-r.kept*",
         setEnd::forward, "Out/r=9 @/r=9 Mes/s1=9 Mes/s2=9"},
        {"Mes/s1 exchanged, then replaced by a user", 8, false,
         "printf theirs > x && mv x Mes/s1", setEnd::mixed,
         "Out/r=9+1 @/r=9+1 Mes/s1=theirs+1 Mes/s2=-+9"},
        {"Out/r moved aside, no exchange", 12, true, "true", setEnd::back,
         "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-"},
        {"Out/r moved aside, its earlier copy gone, no exchange", 12, true,
         "rm Out/.kontur-r.kept2*", setEnd::forward, "Out/r=9 @/r=9 Mes/s1=9 Mes/s2=9"},
        {"Out/r moved aside, a user's file put there, no exchange", 12, true,
         "printf theirs > Out/r", setEnd::mixed, "Out/r=theirs+1+9 @/r=1+9 Mes/s1=1+9 Mes/s2=-+9"},
        {"Mes/s2's new file still at its temporary name, Mes/s1 replaced by a user", 7, true,
         "printf theirs > x && mv x Mes/s1", setEnd::mixed,
         "Out/r=1+9 @/r=1+9 Mes/s1=theirs+9 Mes/s2=-+9"},
    };
    for (const Case& c : cases) {
        if (c.noExchange && !CanFilterCalls()) continue;
        if (c.ids == idSeen::noBirth && !HandlesHere()) continue;
        SCOPED_TRACE(c.what);
        const std::string top = Fresh("fs_handrows"), side = SideOf(top);
        MakeEarlier(top);
        SeeIds(c.ids);
        ASSERT_TRUE(RunKilledAt(top, false, c.killAt, c.noExchange));
        Shell(top, c.cmd);
        const setSettled S = SettleIn(top);
        SeeIds(idSeen::all);
        EXPECT_EQ((int)S.end, (int)c.end);
        EXPECT_EQ(Contents(top, side), c.contents);
        // The copies kept stay through the next full run.
        ASSERT_EQ(FullRun(top, false, side, 7), 0);
        std::string after = c.contents;
        for (size_t at = 0; (at = after.find('=', at)) != std::string::npos; ++at) {
            const size_t end = after.find_first_of("+ ", at + 1);
            after.replace(at + 1, (end == std::string::npos ? after.size() : end) - at - 1, "7");
        }
        EXPECT_EQ(Contents(top, side), after);
    }
}

// A journal marked undoing (its run failed and was putting its earlier set
// back) over a whole new set: settling goes back and says whose it was.
TEST(FileSetDeath, JournalMarkedUndoingPutsAWholeNewSetBack) {
    const std::string top = Fresh("fs_undoing"), side = SideOf(top);
    MakeEarlier(top);
    ASSERT_TRUE(RunKilledAt(top, false, 9, false));  // every target exchanged
    setJournal J;
    std::string why;
    ASSERT_TRUE(u_ParseJournal(Text(top + "/Mes/.kontur.journal"), &J, &why)) << why;
    J.undoing = true;
    const std::string bytes = u_JournalText(J);
    kt::WriteJournal(top + "/Mes/.kontur.journal", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // A copy of the folder names the run as it was.
    const std::string copy = Fresh("fs_undoing_copy");
    Shell(top, "cp -a . '" + copy + "'");
    EXPECT_EXIT(
        {
            kt::StdoutToStderr();
            u_SaySettled(SettleIn(copy), "Mes/.kontur.journal", "t");
        },
        ::testing::ExitedWithCode(1),
        "^\\[t\\] the journal Mes/.kontur.journal of a run whose replacement of a set of "
        "files failed was made in another folder");
    EXPECT_EQ(kt::CaptureStdout([&] { u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"); }),
              "[t] a run whose replacement of a set of files failed left it mixed: the earlier "
              "set is restored, Out/r, ../side_fs_undoing/r, Mes/s1 put back; Mes/s2 removed (the "
              "earlier set had no such file).\n");
    EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
}

// A copy that stays while both of its run's kept names hold files a user
// put there cannot move off its temporary name: settling stops with the
// journal kept, which guards the copy from sweeps, naming the names; once
// the user moves a file away, the next run keeps the copy there.
TEST(FileSetDeath, CopyWithNoKeptNameFreeKeepsTheJournal) {
    const std::string top = Fresh("fs_nofreekept"), side = SideOf(top);
    MakeEarlier(top);
    ASSERT_TRUE(RunKilledAt(top, false, 1, false));  // journal written, nothing moved
    const std::vector<std::string> tmp = SideEntries(top + "/Out/", "r", "tmp");
    ASSERT_EQ(tmp.size(), 1u);
    const std::string kept = u_KeptNameOf(tmp[0]), spare = u_SpareNameOf(tmp[0]);
    Shell(top + "/Out", "printf a > " + kept + " && printf b > " + spare +
                            " && printf theirs > x && mv x r");
    EXPECT_STOP(u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"), 1,
                "^\\[t\\] settling what a run that was killed while replacing a set of files "
                "left: could not keep Out/\\.kontur-r\\.tmp...... as Out/\\.kontur-r\\.kept2......: "
                "File exists. The journal Mes/\\.kontur\\.journal stays, for "
                "Out/\\.kontur-r\\.tmp...... holds a copy only settling may move; once the step "
                "can be done, the next run in the folder says what each file holds and leaves "
                "them as they are. Nothing of the set was replaced.\n$");
    EXPECT_TRUE(Exists(top + "/Mes/.kontur.journal"));
    EXPECT_EQ(Text(top + "/Out/" + tmp[0]), "\x09");
    ASSERT_EQ(unlink((top + "/Out/" + spare).c_str()), 0);
    EXPECT_EQ(SettleIn(top).end, setEnd::mixed);
    EXPECT_EQ(Text(top + "/Out/" + spare), "\x09");
    EXPECT_EQ(Text(top + "/Out/" + kept), "a");
    EXPECT_FALSE(Exists(top + "/Out/" + tmp[0]));
}

// A name of the set that cannot be looked at (an I/O error, no right to
// search its folder) is neither a file nor no file: settling moves and
// removes nothing, keeps the journal and says which name and why; once the
// name can be looked at, the next run settles as it would have.
TEST(FileSetDeath, NameThatCannotBeLookedAtKeepsTheJournal) {
    struct Case {
        const char* name;
        int err;
        const char* said;
        int call = -1;  // only looks by this call fail
    } cases[] = {
        {"Out/.kontur-r.kept", EIO, "Out/.kontur-r.kept......: Input/output error"},
        {"Out/.kontur-r.kept", EACCES, "Out/.kontur-r.kept......: Permission denied"},
        {"Mes/s2", EIO, "Mes/s2: Input/output error"},
        {"Out/", EACCES, "Out/.*: Permission denied"},
        {"Mes/$", EIO, "Mes/: Input/output error"},  // the journal's own folder
        // The journal opened, its own look failing: not a journal replaced
        // while it was read.
        {"Mes/.kontur.journal", ESTALE, "Mes/\\.kontur\\.journal: Stale file handle",
         (int)lookCall::fstat},
        {"Mes/.kontur.journal", EIO, "Mes/\\.kontur\\.journal: Input/output error",
         (int)lookCall::read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + strerror(c.err));
        const std::string top = Fresh("fs_unseen"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));  // Out/r exchanged
        const std::string before = Snapshot(top) + "|" + Snapshot(side);
        gUnseen = c.name;
        gUnseenErr = c.err;
        gUnseenCall = c.call;
        u_OnLook(FailLook);
        EXPECT_STOP(u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"), 1,
                    std::string("^\\[t\\] settling what a run that was killed while replacing a "
                                "set of files left: could not look at ") +
                        c.said +
                        ". The journal Mes/.kontur.journal stays, and the next run in the folder "
                        "settles the set once it can look at its files. Nothing of the set was "
                        "replaced.\n$");
        const setSettled S = SettleIn(top);
        EXPECT_EQ(S.end, setEnd::failed);
        EXPECT_EQ(S.step, setStep::look);
        u_OnLook(nullptr);
        gUnseenCall = -1;
        EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
        EXPECT_EQ(SettleIn(top).end, setEnd::back);
        EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
    }
}

// A folder of the set that cannot be looked at when a replacement starts,
// by a look at the journal's folder, the finding of its full path or the
// listing of its names, stops
// it before any change, naming the error of that look: what a killed writer
// left there is neither removed nor taken for nothing.
TEST(FileSetDeath, FolderNotSeenStopsTheReplacementBeforeAnyChange) {
    const struct {
        const char* what;
        lookCall call;
        const char* said;
    } cases[] = {
        {"fs_foldereio", lookCall::stat,
         "^\\[t\\] could not look at d/: Input/output error\\. Nothing of the set was "
         "replaced\\.\n$"},
        {"fs_patheio", lookCall::path,
         "^\\[t\\] could not look at d/: Input/output error\\. Nothing of the set was "
         "replaced\\.\n$"},
        {"fs_listeio", lookCall::list,
         "^\\[t\\] could not look at d/: Input/output error\\. Nothing of the set was "
         "replaced\\.\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Fresh(c.what);
        Shell(dir, "mkdir d && printf '\\001' > d/s1");
        // A killed writer's file, which a sweep that can list d/ removes.
        if (c.call == lookCall::list) Shell(dir, "printf x > d/.kontur-s1.tmpAbCdEf");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        const std::string dst[1] = {"d/s1"};
        EXPECT_STOP(
            {
                std::string tmp[1];
                WriteSet(dst, tmp, 1, 9);
                gUnseen = "d/$";
                gUnseenErr = EIO;
                gUnseenCall = (int)c.call;
                u_OnLook(FailLook);
                u_ReplaceSet(1, tmp, dst, "t");
            },
            1, c.said);
        EXPECT_EQ(kt::ReadBytes(dir + "/d/s1"), std::vector<uint8_t>{1});
        if (c.call == lookCall::list) {
            EXPECT_EQ(kt::ReadBytes(dir + "/d/.kontur-s1.tmpAbCdEf"), std::vector<uint8_t>{'x'});
        }
        EXPECT_FALSE(Exists(dir + "/d/.kontur.journal"));
    }
}

// The bytes of every file below the folders dirs (links not followed),
// sorted: the copies of a set, whatever their names.
std::multiset<std::string> AllBytes(const std::vector<std::string>& dirs) {
    std::multiset<std::string> v;
    for (const std::string& d : dirs) {
        const std::string all = Snapshot(d);
        for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = all.substr(at, end - at);
            const size_t eq = line.find('=');
            if (eq + 1 < line.size() && line.find(".kontur.journal") == std::string::npos &&
                line.find(".kontur.lock") == std::string::npos)
                v.insert(line.substr(eq + 1));
        }
    }
    return v;
}

// The names a message gives (paths below folder top, or up and down from
// it), without the journal.
std::vector<std::string> NamesSaid(const std::string& text) {
    std::vector<std::string> v;
    static const std::regex name("(\\.\\./[^ ,;()]+|Mes/[^ ,;()]+|Out/[^ ,;()]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it) {
        std::string n = (*it)[1];
        while (!n.empty() && n.back() == '.') n.pop_back();
        if (n.find(".kontur.journal") == std::string::npos) v.push_back(n);
    }
    return v;
}

// The bytes of every file a message names that is there, in folder top; a
// name in the folder `away` (as named) is read where it lies now (`at`).
std::multiset<std::string> NamedBytes(const std::string& text, const std::string& top,
                                      const std::string& away, const std::string& at) {
    std::multiset<std::string> v;
    std::set<std::string> seen;
    for (std::string n : NamesSaid(text)) {
        if (n.rfind(away, 0) == 0) n = at + n.substr(away.size());
        const std::string p = top + "/" + n;
        if (seen.insert(p).second && Exists(p)) v.insert(Text(p));
    }
    return v;
}

// Follows the way out of a wait word for word in folder top: the tables it
// says to copy are copied, and the files at temporary names it says to move
// are moved, to names of the user's own (".mine" after them); first (later
// false) the journal is then moved away, later those of the folder that
// came back.
void FollowWayOut(const std::string& text, const std::string& top, bool later) {
    const size_t cut = text.find("; should the folder come back after that, first, where they "
                                 "are there, ");
    const std::string part = later ? (cut == std::string::npos ? "" : text.substr(cut))
                                   : text.substr(0, cut);
    static const std::regex copy("copy ([^()]*) to names of your own \\(a run replaces"),
        move("move ([^()]*) to names of your own \\(a run removes");
    for (const std::regex* r : {&copy, &move})
        for (auto it = std::sregex_iterator(part.begin(), part.end(), *r);
             it != std::sregex_iterator(); ++it)
            for (const std::string& n : NamesSaid((*it)[1])) {
                const std::string p = top + "/" + n;
                if (later && !Exists(p)) continue;
                if (r == &copy)
                    kt::WriteBytes(p + ".mine", kt::ReadBytes(p));
                else
                    ASSERT_EQ(rename(p.c_str(), (p + ".mine").c_str()), 0) << n;
            }
    if (!later) Shell(top, "mv Mes/.kontur.journal Mes/journal.away");
}

// A result folder that is not there (moved away, a disk not mounted) or
// that is another folder (made again, empty, as a mount point without its
// disk is): the set waits, nothing brought or dropped and the journal kept,
// so that no copy is taken by a sweep meanwhile, also the new file a run
// killed before its first move left at a temporary name in that folder;
// the copies at temporary names of the folders there move to kept names.
// The stop names every copy, those of the missing folder as recorded, and
// the way out should it not come back. Back in place, the set settles as it
// would have; where it does not come back, the way out followed word for
// word keeps every copy through the next full run.
TEST(FileSetDeath, MissingResultFolderWaitsKeepingEveryCopy) {
    struct Case {
        const char* what;
        int killAt;
        const char* copies;  // in Mes/, as named
        const char* tables;  // the way out's tables to copy, in the folders there
        setEnd backEnd;      // Out moved back: the set settled
        const char* back;
        const char* kept;    // Out made again, the way out followed, then a full run
    } cases[] = {
        {"journal written, nothing moved", 1,
         "Mes/s1 the earlier file \\(its new file is kept as Mes/.kontur-s1.kept......\\), Mes/s2 "
         "no file \\(its new file is kept as Mes/.kontur-s2.kept......\\)",
         "../side_fs_missing/r, Mes/s1", setEnd::whole, "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-",
         "Out/r=7 @/r=7+9 Mes/s1=7+9 Mes/s2=7+9"},
        {"Out/r exchanged", 6,
         "Mes/s1 the earlier file \\(its new file is kept as Mes/.kontur-s1.kept......\\), Mes/s2 "
         "no file \\(its new file is kept as Mes/.kontur-s2.kept......\\)",
         "../side_fs_missing/r, Mes/s1", setEnd::back, "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-",
         "Out/r=7 @/r=7+9 Mes/s1=7+9 Mes/s2=7+9"},
    };
    const std::string kept = "\\(its new file is kept as ../side_fs_missing/.kontur-r.kept......\\), ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string recorded =
            "; Out/r, Out/.kontur-r.kept......, Out/.kontur-r.kept2......, Out/.kontur-r.tmp...... "
            "hold what the run left there, as it recorded them. The journal Mes/.kontur.journal "
            "stays, and the next run in the folder settles the set once the folder is back; "
            "should it not come back, copy " + std::string(c.tables) +
            " to names of your own \\(a run replaces these tables\\), then move the journal "
            "Mes/.kontur.journal away: the kept copies named stay under their names, which no "
            "run removes; should the folder come back after that, first, where they are there, "
            "copy Out/r to names of "
            "your own \\(a run replaces these tables\\), move Out/.kontur-r.tmp...... to names "
            "of your own \\(a run removes files left at temporary names\\). Nothing of the set "
            "was replaced.\n$";
        for (const char* then : {"moved back", "made again", "the way out, then back"}) {
            SCOPED_TRACE(then);
            const std::string how = then;
            const std::string top = Fresh("fs_missing"), side = SideOf(top);
            MakeEarlier(top);
            ASSERT_TRUE(RunKilledAt(top, false, c.killAt, false));
            Shell(top, "mv Out Out.away");
            const std::string head =
                "^\\[t\\] settling what a run that was killed while replacing a set of files "
                "left: the folder of Out/r is not there. Left as it is: ../side_fs_missing/r "
                "holds the earlier file " + kept;
            EXPECT_STOP(u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"), 1,
                        head + c.copies + recorded);
            // Nothing else moves: a full run meanwhile stops the same way.
            const std::string before = Snapshot(top) + "|" + Snapshot(side);
            EXPECT_NE(FullRun(top, false, side, 7), 0);
            EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
            if (how == "moved back") {
                Shell(top, "mv Out.away Out");
                const setSettled S = SettleIn(top);
                EXPECT_EQ((int)S.end, (int)c.backEnd);
                EXPECT_EQ(Contents(top, side), c.back);
                ASSERT_EQ(FullRun(top, false, side, 7), 0);
                EXPECT_EQ(Contents(top, side), "Out/r=7 @/r=7 Mes/s1=7 Mes/s2=7");
                continue;
            }
            if (how == "made again") {
                // Another folder at its path holds none of the run's files:
                // the set still waits, and says so.
                Shell(top, "mkdir Out");
                EXPECT_STOP(u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"), 1,
                            "^\\[t\\] settling what a run that was killed while replacing a set "
                            "of files left: the folder of Out/r is not the one the run wrote "
                            "\\(a disk not mounted there, a folder made again or another at a "
                            "moved path\\)\\. Left as it is: ../side_fs_missing/r holds the "
                            "earlier file " +
                                kept + c.copies + recorded);
            }
            // The way out, word for word; every copy it names is still
            // there after a full run, under its name or one of the user's.
            const std::string said = kt::TempPath("fs_missing_said");
            ASSERT_EQ(InChildSaying(said, [&] {
                          u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
                      }),
                      1);
            const std::string text = Text(said);
            const std::multiset<std::string> named = NamedBytes(text, top, "Out/", "Out.away/");
            FollowWayOut(text, top, false);
            if (how != "made again") {
                Shell(top, "mv Out.away Out");
                FollowWayOut(text, top, true);
            }
            ASSERT_EQ(FullRun(top, false, side, 7), 0) << text;
            if (how == "made again") {
                EXPECT_EQ(Contents(top, side), c.kept);
            }
            const std::multiset<std::string> after = AllBytes({top, side});
            EXPECT_TRUE(std::includes(after.begin(), after.end(), named.begin(), named.end()))
                << text;
        }
    }
}

// A working folder copied after a kill, or its journal copied alone into
// another folder: the journal there was made in another folder, so settling
// there is refused and touches nothing, there or in the original; the
// original is then settled whole.
TEST(FileSet, JournalInAnotherFolderIsRefusedAndNothingTouched) {
    for (int k = 1; k < 6; ++k)
        for (const bool alone : {false, true}) {
            SCOPED_TRACE("killed before step " + std::to_string(k) +
                         (alone ? ", journal copied alone" : ", folder copied"));
            rowState R;
            R.top = Fresh("fs_copied");
            R.side = SideOf(R.top);
            MakeEarlier(R.top);
            ASSERT_TRUE(RunKilledAt(R.top, false, k, false));
            R.hadJournal = true;
            const std::string copy = Fresh("fs_copied_copy");
            if (alone)
                Shell(copy, "mkdir Mes Out && cp '" + R.top + "/Mes/.kontur.journal' Mes/");
            else
                Shell(R.top, "cp -a . '" + copy + "'");
            const std::string before = Snapshot(R.top) + "|" + Snapshot(copy) + "|" + Snapshot(R.side);
            const setSettled C = SettleIn(copy);
            EXPECT_EQ(C.end, setEnd::refused);
            EXPECT_EQ(C.refusal, setRefusal::elsewhere);
            EXPECT_EQ(Snapshot(R.top) + "|" + Snapshot(copy) + "|" + Snapshot(R.side), before);
            std::vector<rowTarget> held;
            for (int i = 0; i < kSet; ++i) held.push_back(LookAtTarget(R.top, i, R.side));
            CheckSettled(R, held, SettleIn(R.top), false, SetOf(R.top, false, R.side));
        }
}

// What the next run in the folder says about a killed run's set: back,
// forward, mixed with every copy named, a target written or edited since,
// each on a line of its own.
TEST(FileSet, SettlingSaysWhatItDid) {
    const char kHead[] = "[t] a run that was killed while replacing a set of files left it mixed";
    const std::string side = "../side_fs_said/";
    struct Case {
        const char* what;
        int killAt;       // 6: Out/r exchanged, the others' new files at their kept names
        const char* cmd;  // in the folder, after the kill
        std::string said;
        bool noExchange = false;  // killed where names cannot be exchanged
    } cases[] = {
        {"back", 6, "true", std::string(kHead) + ": the earlier set is restored, Out/r put back.\n"},
        {"forward", 6, "rm Out/.kontur-r.kept*",
         std::string(kHead) + ": its new set is finished, " + side + "r, Mes/s1, Mes/s2 put in place.\n"},
        {"mixed", 6, "rm Out/.kontur-r.kept* Mes/.kontur-s1.kept*",
         std::string(kHead) +
             ", and neither the earlier set nor the new one can be made whole (files of it were "
             "removed or changed since): Out/r holds the new file, " + side + "r the earlier file "
             "(its new file is kept as " + side + ".kontur-r.keptXXXXXX), Mes/s1 the earlier "
             "file, Mes/s2 no file (its new file is kept as Mes/.kontur-s2.keptXXXXXX). Left as it "
             "is; the copies named stay until you remove them.\n"},
        {"rewritten in place", 6, "printf theirs > Mes/s1",
         std::string(kHead) +
             ": the earlier set is restored, Out/r put back; Mes/s1 holds it as edited since.\n"},
        {"written since", 6, "printf theirs > x && mv x Mes/s1",
         std::string(kHead) +
             ", and neither the earlier set nor the new one can be made whole (files of it were "
             "removed or changed since): Out/r holds the new file (its earlier file is kept as "
             "Out/.kontur-r.keptXXXXXX), " + side + "r the earlier file (its new file is kept as " +
             side + ".kontur-r.keptXXXXXX), Mes/s1 a file the killed run did not make (its new "
             "file is kept as Mes/.kontur-s1.keptXXXXXX), Mes/s2 no file (its new file is kept as "
             "Mes/.kontur-s2.keptXXXXXX). Left as it is; the copies named stay until you remove "
             "them.\n"},
        {"earlier file edited", 6, "printf note >> Mes/s1",
         std::string(kHead) +
             ": the earlier set is restored, Out/r put back; Mes/s1 holds it as edited since.\n"},
        {"new file edited", 8, "printf note >> Mes/s1",
         std::string(kHead) +
             ": its new set is finished, Mes/s2 put in place; Mes/s1 holds it as edited since.\n"},
        {"kept earlier file edited", 9, "for k in Out/.kontur-r.kept*; do printf note >> \"$k\"; done",
         "[t] Out/.kontur-r.keptXXXXXX holds the earlier file of Out/r, edited since: left as it "
         "is.\n"},
        {"whole", 12, "true", ""},
        {"no exchange: a user's file where the earlier one was moved aside", 12,
         "printf theirs > Out/r",
         std::string(kHead) +
             ", and neither the earlier set nor the new one can be made whole (files of it were "
             "removed or changed since): Out/r holds a file the killed run did not make (its new "
             "file is kept as Out/.kontur-r.keptXXXXXX, its earlier file as "
             "Out/.kontur-r.kept2XXXXXX), " + side + "r the earlier file (its new file is kept as " +
             side + ".kontur-r.keptXXXXXX), Mes/s1 the earlier file (its new file is kept as "
             "Mes/.kontur-s1.keptXXXXXX), Mes/s2 no file (its new file is kept as "
             "Mes/.kontur-s2.keptXXXXXX). Left as it is; the copies named stay until you remove "
             "them.\n",
         true},
    };
    for (const Case& c : cases) {
        if (c.noExchange && !CanFilterCalls()) continue;
        SCOPED_TRACE(c.what);
        const std::string top = Fresh("fs_said");
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, c.killAt, c.noExchange));
        Shell(top, c.cmd);
        std::string said = kt::CaptureStdout([&] {
            printf("matching...done.");
            u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
        });
        // A kept name's six random characters; a spare kept name's follow its "2".
        for (const char* mark : {".tmp", ".kept"})
            for (size_t at = said.find(mark); at != std::string::npos; at = said.find(mark, at + 1)) {
                size_t from = at + strlen(mark);
                if (from + 6 < said.size() && isalnum((unsigned char)said[from + 6])) ++from;
                said.replace(from, 6, "XXXXXX");
            }
        EXPECT_EQ(said, "matching...done." + std::string(c.said.empty() ? "" : "\n") + c.said);
    }
}

// Follows the advice of a refusal of a journal made in another folder,
// word for word, in the working folder: the copies named go, the tables it
// says to keep are copied and each file at a temporary name it says to keep
// moves to a name of the user's own (".mine" after it), then the journal
// goes (removed, or moved away).
void FollowElsewhereAdvice(const setSettled& C, const std::string& here) {
    for (const std::string& n : C.named) ASSERT_EQ(unlink((here + "/" + n).c_str()), 0) << n;
    if (!C.originThere)
        for (const std::string& n : C.tables) {
            const std::string at = n[0] == '/' ? n : here + "/" + n;
            kt::WriteBytes(at + ".mine", kt::ReadBytes(at));
        }
    for (const std::vector<std::string>* v : {&C.namedOwn, &C.namedOutside})
        for (const std::string& n : *v)
            if (!u_TmpTargetOf(u_LastPart(n)).empty() && (v == &C.namedOwn || !C.originThere)) {
                const std::string at = n[0] == '/' ? n : here + "/" + n;
                ASSERT_EQ(rename(at.c_str(), (at + ".mine").c_str()), 0) << n;
            }
    const std::string j = here + "/Mes/.kontur.journal";
    ASSERT_EQ(C.originThere ? unlink(j.c_str()) : rename(j.c_str(), (j + ".away").c_str()), 0);
}


// A journal made in another folder is refused, naming the files it records
// that are there: the copies in this folder, this folder's own files (or
// maybe the only copies, where the folder it was made in is not there any
// more), and the files outside it. Following the advice word for word loses
// no file: a copied folder's copies go and the original settles whole; a
// journal copied alone into a folder with its own set leaves that set be;
// a folder moved to another file system (copied, the original removed)
// keeps every copy of both sides through the next full run.
TEST(FileSetDeath, JournalOfAnotherFolderSaysTheWayOut) {
    const std::string head =
        "^\\[t\\] the journal Mes/.kontur.journal of a run that was killed while replacing a "
        "set of files was made in another folder \\(this folder or the journal was copied, or "
        "the folder moved to another file system\\): refused, nothing touched. It was made in "
        "/.*/fs_elsewhere/Mes, ";
    const std::string theirs = "Outside this folder it names ../side_fs_elsewhere/r, "
                               "../side_fs_elsewhere/.kontur-r.kept......: that folder's own "
                               "files, which its run settles: leave them as they are. ";
    struct Case {
        const char* what;
        int killAt;
        const char* make;  // makes the folder `copy` from the original, in the original
        std::string said;  // "": not checked
        bool full = false;  // the result file given by its full path
    } cases[] = {
        {"folder copied", 6, "cp -a . \"$C\"",
         head + "which is still there and whose runs settle its set. In this folder it names "
                "copies of that folder's files: Out/r, Out/.kontur-r.kept......, Mes/s1, "
                "Mes/.kontur-s1.kept......, Mes/.kontur-s2.kept....... " + theirs +
             "To work in this folder, keep what you need of the copies here under other names, "
             "then remove them and Mes/.kontur.journal.\n$"},
        {"journal copied alone into a folder with its own set", 6,
         "mkdir -p \"$C/Mes\" \"$C/Out\" && printf own > \"$C/Mes/s1\" && printf own > \"$C/Mes/s2\" && "
         "cp Mes/.kontur.journal \"$C/Mes/\"",
         head + "which is still there and whose runs settle its set. In this folder it names "
                "Mes/s1, Mes/s2, which hold other than it records: they are not copies; keep them. " +
             theirs + "To work in this folder, remove Mes/.kontur.journal.\n$"},
        {"folder moved to another file system", 1,
         "cp -a . \"$C\" && cd .. && rm -rf \"$OLDPWD\"",
         head + "which is not there any more \\(or is another folder now\\): this folder may "
                "be that one, moved here, and the files it names may be the only copies of its "
                "set. In this folder it names Out/r, Out/.kontur-r.tmp......, Mes/s1, "
                "Mes/.kontur-s1.tmp......, Mes/.kontur-s2.tmp......: keep them. Outside this "
                "folder it names ../side_fs_elsewhere/r, ../side_fs_elsewhere/.kontur-r.tmp......: "
                "keep them. To work in this folder, copy Out/r, ../side_fs_elsewhere/r, Mes/s1 to "
                "names of your own \\(a run replaces these tables\\), move Out/.kontur-r.tmp......, "
                "Mes/.kontur-s1.tmp......, Mes/.kontur-s2.tmp......, "
                "../side_fs_elsewhere/.kontur-r.tmp...... to names of your own \\(a run removes "
                "files left at temporary names\\), then move Mes/.kontur.journal away.\n$"},
        // The journal names the result file by the full path it no longer
        // has: its way up and down leads to the one here.
        {"folder moved to another file system, the result file by its full path", 1,
         "cp -a . \"$C\" && cd .. && rm -rf \"$OLDPWD\"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rowState R;
        R.top = Fresh("fs_elsewhere");
        R.side = SideOf(R.top);
        R.hadJournal = true;
        MakeEarlier(R.top);
        ASSERT_TRUE(RunKilledAt(R.top, c.full, c.killAt, false));
        const std::string copy = Fresh("fs_elsewhere_copy");
        ASSERT_EQ(rmdir(copy.c_str()), 0);
        Shell(R.top, "C='" + copy + "' && " + c.make);
        const bool moved = !Exists(R.top);
        const std::multiset<std::string> before = AllBytes({copy, R.side});
        if (!c.said.empty()) {
            EXPECT_STOP(u_SaySettled(SettleIn(copy), "Mes/.kontur.journal", "t"), 1, c.said);
        }

        const setSettled C = SettleIn(copy);
        ASSERT_EQ(C.refusal, setRefusal::elsewhere);
        FollowElsewhereAdvice(C, copy);
        if (moved) {
            // Every new file the killed run left is still there after a full
            // run, under a name of the user's own; the targets hold the run's.
            ASSERT_EQ(FullRun(copy, c.full, R.side, 5), 0);
            const std::multiset<std::string> after = AllBytes({copy, R.side});
            EXPECT_EQ(after.count("\x09"), before.count("\x09"));
            EXPECT_EQ(before.count("\x09"), 4u);
            // The earlier tables too: none is lost to the run's replacement.
            EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()));
            EXPECT_EQ(Text(copy + "/Mes/s1"), "\x05");
            continue;
        }
        // The original then settles its set whole: its earlier files back.
        std::vector<rowTarget> held;
        for (int i = 0; i < kSet; ++i) held.push_back(LookAtTarget(R.top, i, R.side));
        const setSettled S = SettleIn(R.top);
        EXPECT_EQ(S.end, setEnd::back);
        CheckSettled(R, held, S, false, SetOf(R.top, false, R.side));
        // The folder's own files stay, and it works.
        if (std::string(c.make).find("own") != std::string::npos) {
            EXPECT_EQ(Text(copy + "/Mes/s1"), "own");
            EXPECT_EQ(Text(copy + "/Mes/s2"), "own");
        }
        EXPECT_EQ(FullRun(copy, false, R.side, 5), 0);
        EXPECT_EQ(Text(copy + "/Mes/s1"), "\x05");
    }
}

// A copied folder where the full path of the working folder (getcwd
// failing: an I/O error, no right to read a folder above it) or of a
// target's folder cannot be looked for: where the journal's names lie is
// not known, so none is said to be this folder's own, a copy or the only
// copy of a file; the run says it could not look, keeps the journal and
// touches nothing, here or in the original, which then settles whole
// (its earlier set, every new file dropped).
const char* gPathUnseen = nullptr;
int gPathUnseenErr = 0;
TEST(FileSetDeath, CopiedFolderWhosePlaceCannotBeLookedForSaysSo) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    struct Case {
        const char* what;
        int getcwdErr;      // getcwd fails with it (0: it does not)
        const char* path;   // else the full-path look of this folder fails
        int err;
        const char* said;   // the name and the reason
    } cases[] = {
        {"getcwd, an I/O error", EIO, nullptr, 0, "\\.: Input/output error"},
        {"getcwd, no right to read a folder above", EACCES, nullptr, 0, "\\.: Permission denied"},
        {"the working folder's full path", 0, "", ESTALE, "\\.: Stale file handle"},
        {"a target's folder's full path", 0, "Mes/../Out/", EIO, "Out/: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string top = Fresh("fs_cwdfails"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 5, false));  // every new file at its kept name
        const std::string copy = Fresh("fs_cwdfails_copy");
        Shell(top, "cp -a . '" + copy + "'");
        const std::string before = Snapshot(top) + "|" + Snapshot(copy) + "|" + Snapshot(side);
        EXPECT_STOP(
            {
                if (c.getcwdErr && !CallsFail({__NR_getcwd}, c.getcwdErr)) _exit(3);
                gPathUnseen = c.path;
                gPathUnseenErr = c.err;
                u_OnLook([](const std::string& path, lookCall call) {
                    return gPathUnseen && call == lookCall::path && path == gPathUnseen
                               ? gPathUnseenErr
                               : 0;
                });
                u_SaySettled(SettleIn(copy), "Mes/.kontur.journal", "t");
            },
            1,
            std::string("^\\[t\\] settling what a run that was killed while replacing a set of "
                        "files left: could not look at ") +
                c.said +
                "\\. The journal Mes/\\.kontur\\.journal stays, and the next run in the folder "
                "settles the set once it can look at its files\\. Nothing of the set was "
                "replaced\\.\n$");
        EXPECT_EQ(Snapshot(top) + "|" + Snapshot(copy) + "|" + Snapshot(side), before);
        EXPECT_EQ(SettleIn(top).end, setEnd::whole);
        EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
    }
}

// A journal that cannot be read whole, in a folder whose full path cannot
// be looked for: where the names it records lie is not known either, so
// the run says it could not look, and touches nothing; once it can look,
// the journal is refused naming them.
TEST(FileSetDeath, UnreadJournalWhosePlaceCannotBeLookedForSaysSo) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string top = Fresh("fs_cwdunread"), side = SideOf(top);
    MakeEarlier(top);
    ASSERT_TRUE(RunKilledAt(top, false, 5, false));
    const std::string journal = top + "/Mes/.kontur.journal";
    ASSERT_EQ(truncate(journal.c_str(), (off_t)Text(journal).size() - 3), 0);
    const std::string before = Snapshot(top) + "|" + Snapshot(side);
    EXPECT_STOP(
        {
            if (!CallsFail({__NR_getcwd}, EIO)) _exit(3);
            u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
        },
        1,
        "^\\[t\\] settling what a run that was killed while replacing a set of files left: "
        "could not look at \\.: Input/output error\\. The journal Mes/\\.kontur\\.journal "
        "stays, and the next run in the folder settles the set once it can look at its "
        "files\\. Nothing of the set was replaced\\.\n$");
    EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
    const setSettled S = SettleIn(top);
    EXPECT_EQ(S.end, setEnd::refused);
    EXPECT_NE(std::find(S.named.begin(), S.named.end(), "Mes/s1"), S.named.end());
}

// A step of settling that fails: one a later run can get past (an I/O
// error) keeps the journal and says what the next run does, which it does;
// one that comes again (a read-only file system) says what the files hold
// and drops the journal, so the next run is not stopped by it.
TEST(FileSetDeath, SettlingStepThatFailsSaysWhetherALaterRunGoesOn) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    struct Case {
        int err;
        const char* said;
        bool journalStays;
        bool removalsFail = false;  // the journal cannot be removed either
        const char* unseenAfter = nullptr;  // looks at this name fail once the step has failed
    } cases[] = {
        {EIO,
         "^\\[t\\] settling what a run that was killed while replacing a set of files left: "
         "could not put back Out/r from Out/.kontur-r.kept......: Input/output error. The "
         "journal Mes/.kontur.journal stays, and the next run in the folder puts the earlier "
         "files back. Nothing of the set was replaced.\n$",
         true},
        {EROFS,
         "^\\[t\\] settling what a run that was killed while replacing a set of files left: "
         "could not put back Out/r from Out/.kontur-r.kept......: Read-only file system, which "
         "running again will not change. Left as it is: Out/r holds the new file \\(its earlier "
         "file is kept as Out/.kontur-r.kept......\\), ../side_fs_settlefails/r the earlier file "
         "\\(its new file is kept as ../side_fs_settlefails/.kontur-r.kept......\\), Mes/s1 the "
         "earlier file \\(its new file is kept as Mes/.kontur-s1.kept......\\), Mes/s2 no file "
         "\\(its new file is kept as Mes/.kontur-s2.kept......\\). The journal "
         "Mes/.kontur.journal is removed; a user the folder lets do this can move the files by "
         "hand. Nothing of the set was replaced.\n$",
         false},
        // The journal cannot be removed either: it stays, and the stop names
        // every copy that stays and says the failure comes again.
        {EROFS,
         "^\\[t\\] settling what a run that was killed while replacing a set of files left: "
         "could not put back Out/r from Out/.kontur-r.kept......: Read-only file system, which "
         "running again will not change. Left as it is: Out/r holds the new file \\(its earlier "
         "file is kept as Out/.kontur-r.kept......\\), ../side_fs_settlefails/r the earlier file "
         "\\(its new file is kept as ../side_fs_settlefails/.kontur-r.kept......\\), Mes/s1 the "
         "earlier file \\(its new file is kept as Mes/.kontur-s1.kept......\\), Mes/s2 no file "
         "\\(its new file is kept as Mes/.kontur-s2.kept......\\). The journal "
         "Mes/.kontur.journal could not be removed either \\(Read-only file system\\): it stays, "
         "and the next run in the folder puts the earlier files back once the folder lets it. "
         "Nothing of the set was replaced.\n$",
         true, true},
        // A name the look after the failure cannot see may hold a copy at a
        // temporary name: the journal stays though the failure comes again.
        {EROFS,
         "^\\[t\\] settling what a run that was killed while replacing a set of files left: "
         "could not put back Out/r from Out/.kontur-r.kept......: Read-only file system. The "
         "journal Mes/.kontur.journal stays, as Mes/s2 could not be looked at \\(Input/output "
         "error\\), and the next run in the folder settles the set once it can look at its "
         "files. Nothing of the set was replaced.\n$",
         true, false, "Mes/s2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const std::string top = Fresh("fs_settlefails");
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));
        EXPECT_STOP(
            {
                std::vector<int> calls = kRenames;
                if (c.removalsFail) calls.insert(calls.end(), kRemovals.begin(), kRemovals.end());
                CallsFail(calls, c.err);
                gUnseen = c.unseenAfter;
                gUnseenErr = EIO;
                u_OnSetStep([](int) { u_OnLook(FailLook); });
                u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
            },
            1, c.said);
        EXPECT_EQ(Exists(top + "/Mes/.kontur.journal"), c.journalStays);
        if (c.journalStays) {
            const setSettled S = SettleIn(top);
            EXPECT_EQ(S.end, setEnd::back);
        }
        EXPECT_EQ(FullRun(top, false, SideOf(top), 7), 0);
        EXPECT_EQ(Text(top + "/Mes/s1"), "\x07");
    }
}

// A kept name that has become a second name of the file its target holds
// (a hard link made since) is dropped; the file stays at its target.
TEST(FileSet, KeptNameThatIsASecondNameOfTheTargetIsDropped) {
    const std::string top = Fresh("fs_secondname");
    MakeEarlier(top);
    ASSERT_TRUE(RunKilledAt(top, false, 9, false));  // renamed, kept files not yet dropped
    Shell(top + "/Out", "k=$(ls -a | grep kept) && rm \"$k\" && ln r \"$k\" && printf note >> r");
    const setSettled S = SettleIn(top);
    EXPECT_EQ(S.end, setEnd::whole);
    EXPECT_EQ(S.T[0].holds, setHeld::madeEdited);
    EXPECT_EQ(Beside(top + "/Out"), (std::vector<std::string>{".kontur-r.tmpXYZ", "r", "r.prev"}));
    EXPECT_EQ(Text(top + "/Out/r"), "\x09note");
}

// A kept file whose removal fails once the set is renamed: the run says
// which and ends with status 1, and the journal stays, so the next run in
// the folder finishes the work and the set is whole, nothing beside it.
TEST(FileSetDeath, FailedRemovalKeepsTheJournal) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string dir = Fresh("fs_removalfails");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    Replace(dst, 3, 1);
    std::string tmp[3];
    WriteSet(dst, tmp, 3, 2);
    EXPECT_STOP(
        {
            CallsFail(kRemovals, EIO);
            u_ReplaceSet(3, tmp, dst, "t");
        },
        1,
        "^\\[t\\] the set is replaced, but could not remove .*/\\.kontur-s1\\.kept......: "
        "Input/output error; could not remove .*/\\.kontur-s2\\.kept......: Input/output error; "
        "could not remove .*/\\.kontur-s3\\.kept......: Input/output error. The journal "
        ".*/.kontur.journal stays, and the next run in the folder goes on from there.\n$");
    EXPECT_EQ(SetState(dir),
              "s1=2 s2=2 s3=2 .kontur-s1.kept .kontur-s2.kept .kontur-s3.kept .kontur.journal ");
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 1, 3); }), "");
    EXPECT_EQ(SetState(dir), "s1=3 s2=2 s3=2 ");
}

// Kept files whose removal fails for good (a read-only file system) once
// the set is renamed: every removal is tried, the journal goes past its
// last look, and the stop names every kept file that stays and what it
// holds, so none lies beside the set unnamed.
std::string gDropFails;  // changes of names holding this fail, from the first removal on
int gChangesMade = 0;
TEST(FileSetDeath, FinishedReplacementNamesEveryKeptFileThatStays) {
    const struct {
        const char* what;
        const char* fails;
        const char* said;
    } cases[] = {
        {"the first removal fails", ".kontur-s1.kept",
         "^\\[t\\] the set is replaced, but could not remove .*/\\.kontur-s1\\.kept(......): "
         "Read-only file system, which running again will not change\\. These files stay: "
         ".*/\\.kontur-s1\\.kept\\1 holds the earlier file of .*/s1\\.\n$"},
        {"every removal fails", ".kept",
         "^\\[t\\] the set is replaced, but could not remove .*/\\.kontur-s1\\.kept(......): "
         "Read-only file system; could not remove .*/\\.kontur-s2\\.kept(......): Read-only file "
         "system; could not remove .*/\\.kontur-s3\\.kept(......): Read-only file system, which "
         "running again will not change\\. These files stay: .*/\\.kontur-s1\\.kept\\1 holds the "
         "earlier file of .*/s1, .*/\\.kontur-s2\\.kept\\2 holds the earlier file of .*/s2, "
         ".*/\\.kontur-s3\\.kept\\3 holds the earlier file of .*/s3\\.\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Fresh("fs_dropfails");
        const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
        Replace(dst, 3, 1);
        std::string tmp[3];
        WriteSet(dst, tmp, 3, 2);
        gDropFails = c.fails;
        const std::string said = kt::TempPath("fs_dropfails_said");
        EXPECT_EQ(InChildSaying(said, [&] {
                      // Changes 0-6: the journal, three moves to kept names, three
                      // exchanges; then the removals.
                      u_OnSetStep([](int step) { gChangesMade = step; });
                      u_OnSetChange([](const std::string& path) {
                          return gChangesMade >= 7 && path.find(gDropFails) != std::string::npos
                                     ? EROFS
                                     : 0;
                      });
                      u_ReplaceSet(3, tmp, dst, "t");
                  }),
                  1);
        const std::string text = Text(said);
        EXPECT_TRUE(std::regex_search(text, std::regex(c.said))) << text;
        EXPECT_FALSE(Exists(dir + "/.kontur.journal"));
        EXPECT_EQ(MarksNotNamed(dir, text), std::vector<std::string>()) << text;
        for (const std::string& n : Marks(dir)) EXPECT_EQ(Text(dir + "/" + n), "\x01") << n;
        EXPECT_EQ(Text(dst[0]), "\x02");
    }
}

// A replacement whose removals fail for good and whose journal cannot be
// removed either (a file system remounted read-only while it ran): once the
// set is replaced, or once a rename refused for good is undone, the stop
// says the failure comes again, names every name with the system's mark
// that stays, as the last look found it, and none of its temporary names
// that look emptied; the journal stays, and a later run settles and
// replaces the set.
int gRefusedStep = -1, gRemovalsFrom = 0;
TEST(FileSetDeath, ReplacementWhoseJournalCannotGoNamesWhatStays) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const struct {
        const char* what;
        int refused;       // this change is refused (EROFS): -1 none
        int removalsFrom;  // every removal fails (EROFS) from this change on
        const char* said;
    } cases[] = {
        // Changes 0-6: the journal, three moves to kept names, three
        // exchanges; then the removals.
        {"the set replaced", -1, 7,
         "^\\[t\\] the set is replaced, but could not remove .*/\\.kontur-s1\\.kept(......): "
         "Read-only file system; could not remove .*/\\.kontur-s2\\.kept(......): Read-only "
         "file system, which running again will not change\\. These files stay: "
         ".*/\\.kontur-s1\\.kept\\1 holds the earlier file of .*/s1, .*/\\.kontur-s2\\.kept\\2 "
         "holds the earlier file of .*/s2\\. The journal "
         ".*/\\.kontur\\.journal could not be removed either \\(Read-only file system\\): it "
         "stays, and the next run in the folder finishes the new set once the folder lets "
         "it\\.\n$"},
        // s2's move to its kept name refused: s1's new file cannot be
        // removed, s2's and s3's move on from their temporary names to
        // kept names, which are named.
        {"undone", 2, 0,
         "^\\[t\\] could not replace .*/s2: Read-only file system\\. Nothing of the set was "
         "replaced: the earlier files are back, but could not remove "
         ".*/\\.kontur-s1\\.kept(......) "
         "\\(Read-only file system\\), which running again will not change\\. Left as it is: "
         ".*/s1 holds the earlier file \\(its new file is kept as .*/\\.kontur-s1\\.kept\\1\\), "
         ".*/s2 the earlier file \\(its new file is kept as .*/\\.kontur-s2\\.kept......\\), "
         ".*/s3 no file \\(its new file is kept as .*/\\.kontur-s3\\.kept......\\)\\. The "
         "journal .*/\\.kontur\\.journal could not be removed either \\(Read-only file "
         "system\\): it stays, and the next run in the folder finishes the settling once the "
         "folder lets it\\.\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Fresh("fs_stuck");
        const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
        Replace(dst, 2, 1);  // s3 has no earlier file
        gRefusedStep = c.refused;
        gRemovalsFrom = c.removalsFrom;
        const std::string said = kt::TempPath("fs_stuck_said");
        EXPECT_EQ(InChildSaying(said, [&] {
                      // Written here, so that no other process holds the new
                      // files' locks.
                      std::string tmp[3];
                      WriteSet(dst, tmp, 3, 2);
                      u_OnSetStep([](int step) {
                          gChangesMade = step;
                          if (step == gRemovalsFrom) CallsFail(kRemovals, EROFS);
                      });
                      u_OnSetChange([](const std::string&) {
                          return gChangesMade == gRefusedStep ? EROFS : 0;
                      });
                      u_ReplaceSet(3, tmp, dst, "t");
                  }),
                  1);
        const std::string text = Text(said);
        EXPECT_TRUE(std::regex_search(text, std::regex(c.said))) << text;
        EXPECT_TRUE(Exists(dir + "/.kontur.journal"));
        EXPECT_EQ(MarksNotNamed(dir, text), std::vector<std::string>()) << text;
        const std::regex tmpName("\\.kontur-[^ ,()]*\\.tmp[A-Za-z0-9]{6}");
        for (std::sregex_iterator m(text.begin(), text.end(), tmpName), end; m != end; ++m)
            EXPECT_TRUE(Exists(dir + "/" + m->str())) << m->str() << " named, not there:\n" << text;
        EXPECT_EQ(InChild([&] { Replace(dst, 3, 3); }), 0);
        EXPECT_EQ(SetState(dir), "s1=3 s2=3 s3=3 ");
    }
}

// A finished replacement whose drop fails for good, and whose last look then
// finds a folder of the set gone: the journal stays, and the stop says the
// folder is not there (not that a look at it failed).
std::string gAwayFrom, gAwayTo;
TEST(FileSetDeath, FinishedReplacementSaysAFolderGoneAsGone) {
    const std::string dir = Fresh("fs_dropaway");
    Shell(dir, "mkdir a");
    const std::string dst[2] = {dir + "/a/s1", dir + "/s2"};
    Replace(dst, 2, 1);
    std::string tmp[2];
    WriteSet(dst, tmp, 2, 2);
    gAwayFrom = dir + "/a";
    gAwayTo = dir + "/a.away";
    const std::string said = kt::TempPath("fs_dropaway_said");
    EXPECT_EQ(InChildSaying(said, [&] {
                  // Changes 0-4: the journal, two moves to kept names, two
                  // exchanges; then the removals.
                  u_OnSetStep([](int step) { gChangesMade = step; });
                  u_OnSetChange([](const std::string& path) {
                      return gChangesMade >= 5 && path.find(".kontur-s1.kept") != std::string::npos
                                 ? EROFS
                                 : 0;
                  });
                  u_OnLastLook([](bool begins) {
                      if (begins) rename(gAwayFrom.c_str(), gAwayTo.c_str());
                  });
                  u_ReplaceSet(2, tmp, dst, "t");
              }),
              1);
    const std::string text = Text(said);
    EXPECT_TRUE(std::regex_search(
        text, std::regex("^\\[t\\] the set is replaced, but could not remove "
                         ".*/a/\\.kontur-s1\\.kept......: Read-only file system; the folder "
                         ".*/a/ is not there or not the one the run wrote\\. The journal "
                         ".*/\\.kontur\\.journal stays, and the next run in the folder goes on "
                         "from there\\.\n$")))
        << text;
    EXPECT_TRUE(Exists(dir + "/.kontur.journal"));
    EXPECT_EQ(Text(gAwayTo + "/s1"), "\x02");
}

// A temporary file a journal lists is removed only once no writer holds
// it: one a live writer holds (a journal naming another process's file)
// stays while that writer lives, and goes with the next run after it ended.
TEST(FileSet, JournalsTmpFileHeldByAWriterIsKept) {
    const std::string dir = Fresh("fs_heldtmp");
    kt::WriteBytes(dir + "/s1", {2});
    const pid_t writer = LiveWriter(dir + "/s1");
    ASSERT_GT(writer, 0);
    const std::vector<std::string> held =
        u_TmpNames(dir + "/", [](const std::string& t) { return t == "s1"; });
    ASSERT_EQ(held.size(), 1u);
    kt::WriteJournal(dir + "/.kontur.journal", kt::SetJournal(dir + "/", {{"s1", held[0], "s1"}}));
    const std::string dst[2] = {dir + "/s2", dir + "/s1"};
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 1, 5); }), "");
    EXPECT_EQ(SetState(dir), "s1=2 s2=5 s3= .kontur-s1.tmp ");
    KillAndReap(writer);
    // Only a run that writes s1 sweeps its temporary files.
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 1, 6); }), "");
    EXPECT_EQ(SetState(dir), "s1=2 s2=6 s3= .kontur-s1.tmp ");
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 2, 7); }),
              "[t] " + dir + "/" + held[0] + " removed: left by a writer that was killed\n");
    EXPECT_EQ(SetState(dir), "s1=7 s2=7 s3= ");
}

// Runs killed at random moments of their replacement: whatever moment, the
// next replacement finds one whole set (every target earlier, or every one
// new) and leaves nothing beside it.
TEST(FileSet, RunsKilledAnywhereLeaveOneWholeSet) {
    const std::string dir = Fresh("fs_randomkill");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    Replace(dst, 3, 1);
    srand(7);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const uint8_t v = (uint8_t)(2 + round % 50);
        pid_t run = fork();
        if (run == 0) {
            Replace(dst, 3, v);
            _exit(0);
        }
        ASSERT_GT(run, 0);
        usleep((useconds_t)(rand() % 3000));
        KillAndReap(run);
        kt::CaptureStdout([&] { v_SettleAndLookAtSet(3, dst, "t"); });
        const std::vector<uint8_t> s1 = kt::ReadBytes(dst[0]);
        EXPECT_EQ(kt::ReadBytes(dst[1]), s1);
        EXPECT_EQ(kt::ReadBytes(dst[2]), s1);
        EXPECT_EQ(Beside(dir), (std::vector<std::string>{"s1", "s2", "s3"}));
        Replace(dst, 3, 1);
    }
}

// A temporary file is held by its writer while it lives: the replacement of
// a set in its folder passes over a live writer's file and removes that of a
// writer that was killed. Only names that carry the system's mark are
// temporary files.
TEST(FileSet, OnlyTemporaryFilesOfAWriterGoneAreRemoved) {
    const std::string dir = Fresh("fs_deadtmp");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    pid_t writer = LiveWriter(dir + "/s1"), other = LiveWriter(dir + "/other");
    ASSERT_GT(writer, 0);
    ASSERT_GT(other, 0);
    std::vector<std::string> live = u_TmpNames(dir + "/", [](const std::string& t) { return t == "s1"; });
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(u_TmpTargetOf(live[0]), "s1");
    for (const char* name : {"other.tmpAbCdEf", ".kontur-other.tmpAbCdE", ".kontur-other.tmpAb-dEf",
                             ".kontur-.tmpAbCdEf", "kontur-other.tmpAbCdEf"})
        EXPECT_EQ(u_TmpTargetOf(name), "") << name;

    Replace(dst, 3, 5);
    EXPECT_FALSE(u_RemoveDeadTmp((dir + "/" + live[0]).c_str()));
    EXPECT_EQ(SetState(dir), "s1=5 s2=5 s3=5 .kontur-other.tmp .kontur-s1.tmp ");

    // A dead writer's file of the set's own target goes; another target's
    // is no business of this set.
    KillAndReap(writer);
    KillAndReap(other);
    Replace(dst, 3, 6);
    EXPECT_EQ(SetState(dir), "s1=6 s2=6 s3=6 .kontur-other.tmp ");
    EXPECT_FALSE(u_RemoveDeadTmp((dir + "/" + live[0]).c_str()));  // gone already
}

// Files a user keeps beside the results, named like the names the system
// keeps or once kept there (a FIFO and a link among them), survive a
// replacement byte for byte and are never in its way.
TEST(FileSet, UsersFilesBesideTheResultsSurvive) {
    const std::string dir = Fresh("fs_userfiles");
    const std::vector<std::string> user = {"notes.txt",      "notes.txt.prev", "report.tmp2024ab",
                                           "a",              "a.noprev",       "b.prev",
                                           "x.prev",         "s1.noprev",      "s2.tmpAbCdEf",
                                           "kontur.journal", "s2.prev",        "s1.kept",
                                           ".kontur-s1.keptAbCdE"};
    for (size_t i = 0; i < user.size(); ++i) kt::WriteBytes(dir + "/" + user[i], {(uint8_t)i});
    Shell(dir, "mkfifo s1.prev && ln -s /dev/null s3.prev");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    Replace(dst, 3, 1);
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 3, 2); }), "");
    std::vector<std::string> expected = user;
    expected.insert(expected.end(), {"s1", "s2", "s3", "s1.prev", "s3.prev"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Beside(dir), expected);
    for (size_t i = 0; i < user.size(); ++i)
        EXPECT_EQ(kt::ReadBytes(dir + "/" + user[i]), std::vector<uint8_t>{(uint8_t)i}) << user[i];
    EXPECT_EQ(SetState(dir).substr(0, 15), "s1=2 s2=2 s3=2 ");
}

// A journal that is no plain file, or a lock that is none, stops the run
// before anything is replaced; a FIFO never blocks the run (a run that
// blocked would end by the alarm, well past any load's delay, and fail).
TEST(FileSetDeath, NamesInTheWayAreRefusedAndNothingIsTouched) {
    struct Case {
        const char* make;  // shell command in the folder
        const char* said;
    } cases[] = {
        {"mkfifo .kontur.journal",
         "^\\[t\\] the journal .*/.kontur.journal of a run replacing a set of files cannot be "
         "read whole \\(it is a FIFO\\): refused, nothing touched. Move it away.\n$"},
        {"ln -s s1 .kontur.journal", "cannot be read whole \\(it is a link\\): refused"},
        {"mkdir .kontur.journal", "cannot be read whole \\(it is a folder\\): refused"},
        {"mkfifo .kontur.lock",
         "^\\[t\\] .*/.kontur.lock is a FIFO, not a plain file: the folder cannot be locked. "
         "Nothing of the set was replaced.\n$"},
        {"ln -s elsewhere .kontur.lock", "/.kontur.lock is a link, not a plain file"},
        {"touch target && ln -s target .kontur.lock", "/.kontur.lock is a link, not a plain file"},
        {"mkdir .kontur.lock", "/.kontur.lock is a folder, not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        const std::string dir = Fresh("fs_inway");
        Shell(dir, c.make);
        const std::string dst[2] = {dir + "/s1", dir + "/s2"};
        kt::WriteBytes(dst[0], {1});
        const std::string before = SetState(dir);
        EXPECT_STOP(
            {
                alarm(120);
                v_SettleAndLookAtSet(2, dst, "t");
            },
            1, c.said);
        EXPECT_STOP(
            {
                alarm(120);
                Replace(dst, 2, 9);
            },
            1, c.said);
        EXPECT_EQ(SetState(dir), before);
    }
}

// A journal that cannot be read whole, or that another user owns or others
// may write, is named and refused; nothing it names is touched.
TEST(FileSetDeath, DamagedJournalIsRefused) {
    const std::string dir = Fresh("fs_badjournal");
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    kt::WriteBytes(dir + "/s1", {1});
    kt::WriteBytes(TmpOf(dir, "s1"), {9});
    Shell(dir, "mkdir Mes");
    kt::WriteBytes(TmpOf(dir + "/Mes", ".."), {9});  // so that only the name ".." is wrong
    const std::vector<uint8_t> whole = kt::SetJournal(dir + "/", {{"s1", TmpName("s1"), "s1"}});
    auto fields = [](const std::vector<std::string>& f) {
        std::vector<uint8_t> b;
        for (const std::string& s : f) b.insert(b.end(), s.c_str(), s.c_str() + s.size() + 1);
        return b;
    };
    struct stat sd;
    ASSERT_EQ(stat(dir.c_str(), &sd), 0);
    const std::string folder = std::to_string(sd.st_dev) + " " + std::to_string(sd.st_ino);
    const std::string tmp = TmpName("s1"), kept = u_KeptNameOf(tmp);
    const char* const kNotMade = "it names a file it would not have made";
    // Moved away, the journal no longer guards s1 nor its temporary file:
    // the advice keeps both first.
    const std::string keep = ", copy s1 to names of your own \\(a run replaces these tables\\)(, "
                             "move \\.kontur-[^ ]*tmpAb3xYz to names of your own \\(a run removes "
                             "files left at temporary names\\))?";
    const std::string kAnother = "A run of its owner in this folder settles it; or its owner "
                                 "checks those files, copies s1 to names of their own \\(a run "
                                 "replaces these tables\\), moves \\.kontur-s1\\.tmpAb3xYz to "
                                 "names of their own \\(a run removes files left at temporary "
                                 "names\\) and moves it away\\.";
    const char* const kNoNames = "Its names cannot be read: what a killed run keeps beside its "
                                 "files is named \\.kontur-<name>\\.tmp or \\.kept and six "
                                 "letters or digits\\.";
    const char* const kNames = "It names s[19], .*\\.";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string why;
        mode_t mode;
        uid_t owner;  // 0: the test's own
        const char* named;  // how the refusal names the files
        bool there = true;  // s1 is there, so that the advice keeps it
    } cases[] = {
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 4), "it is not whole",
         0600, 0, kNames},
        {"cut inside a name", std::vector<uint8_t>(whole.begin(), whole.end() - 1),
         "it ends inside a name", 0600, 0, kNames},
        {"empty", {}, "it is not whole", 0600, 0, kNoNames},
        {"another head", fields({"x", folder, "1", "end"}), "it is not whole", 0600, 0, kNoNames},
        {"an earlier version",
         fields({"kontur set journal 2", "1", "s1", tmp, "s1", "none", "1 2 3 4 5", "end"}),
         "it is of another version of the system", 0600, 0, kNoNames},
        {"a folder that is no number",
         fields({"kontur set journal 3", "x 1", "1", "s1", "", tmp, kept, "s1", "none",
                 "1 2 3 4 5", "end"}),
         "it is not whole", 0600, 0, kNames},
        {"a temporary file without the mark",
         kt::SetJournal(dir + "/", {{"s1", "s1.tmpAb3xYz", "s1"}}), kNotMade, 0600, 0, kNames},
        {"a temporary file of another target",
         kt::SetJournal(dir + "/", {{"s1", TmpName("s2"), "s1"}}), kNotMade, 0600, 0, kNames},
        {"a kept name of its own choice",
         fields({"kontur set journal 3", folder, "1", "s1", "", tmp, "notes.txt", "s1", "none",
                 "1 2 3 4 5", "end"}),
         kNotMade, 0600, 0, kNames},
        {"a way up and down for a relative target",
         kt::SetJournal(dir + "/", {{"s1", TmpName("s1"), "s1", "../x/s1"}}), kNotMade, 0600, 0, kNames},
        {"one target twice",
         kt::SetJournal(dir + "/", {{"s1", TmpName("s1"), "s1"}, {"s1", TmpName("s1"), "s1"}}),
         "it names one file for two targets", 0600, 0, kNames},
        {"a target named ..", kt::SetJournal(dir + "/", {{"Mes/..", TmpName(".."), "s1"}}),
         kNotMade, 0600, 0, kNames},
        {"no new file", kt::SetJournal(dir + "/", {{"s9", TmpName("s9"), "s9"}}), kNotMade, 0600,
         0, kNames, false},
        {"a file that is no number",
         fields({"kontur set journal 3", folder, "1", "s1", "", tmp, kept, "s1", "none",
                 "1 2 3 4 x", "end"}),
         kNotMade, 0600, 0, kNames},
        {"others may write it", whole, "others may write it", 0620, 0, kNames},
        {"another user's", whole, "it belongs to another user \\(1234\\)", 0600, 1234, kNames},
        {"another user's, others may write it", whole, "it belongs to another user \\(1234\\)",
         0666, 1234, kNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner != 0 && geteuid() != 0) continue;  // only root gives a file away
        kt::WriteJournal(dir + "/.kontur.journal", c.bytes);
        ASSERT_EQ(chmod((dir + "/.kontur.journal").c_str(), c.mode), 0);
        if (c.owner != 0) {
            ASSERT_EQ(chown((dir + "/.kontur.journal").c_str(), c.owner, (gid_t)-1), 0);
        }
        const std::string before = SetState(dir);
        EXPECT_STOP(Replace(dst, 2, 9), 1,
                    "^\\[t\\] the journal .*/.kontur.journal of a run replacing a set of files "
                    "cannot be read whole \\(" +
                        c.why + "\\): refused, nothing touched. " + c.named + " " +
                        (c.owner ? kAnother
                                 : "Check those files" +
                                       (c.there && std::string(c.named) == kNames ? keep : std::string()) +
                                       ", then move it away\\.") +
                        "\n$");
        EXPECT_EQ(SetState(dir), before);
    }
}

// Two runs replacing sets in one folder take turns: while the folder's lock
// is held, a run waits, saying so once on a line of its own, with its
// temporary files written and its targets untouched, and goes on once it is
// released.
TEST(FileSet, SetRunsInOneFolderTakeTurns) {
    const std::string dir = Fresh("fs_turns");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    for (const std::string& d : dst) kt::WriteBytes(d, {1});
    const std::string lock = dir + "/.kontur.lock", said = kt::TempPath("fs_turns.out");
    unlink(said.c_str());  // what an earlier repeat of the test said
    int held = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    pid_t run = fork();
    if (run == 0) {
        close(held);  // the lock is the test's, not this run's
        int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(2);
        std::string tmp[3];
        WriteSet(dst, tmp, 3, 7);
        printf("progress without a line end");
        u_ReplaceSet(3, tmp, dst, "t");
        fflush(stdout);
        _exit(0);
    }
    ASSERT_GT(run, 0);
    const std::string waiting = "progress without a line end\n[t] waiting for " + lock +
                                ", held by another run\n";
    for (int i = 0; i < 3000 && Text(said) != waiting; ++i) usleep(10000);
    EXPECT_EQ(Text(said), waiting);
    int st = 0;
    EXPECT_EQ(waitpid(run, &st, WNOHANG), 0);  // still waiting for the lock
    EXPECT_EQ(SetState(dir), "s1=1 s2=1 s3=1 .kontur-s1.tmp .kontur-s2.tmp .kontur-s3.tmp ");
    close(held);
    ASSERT_EQ(waitpid(run, &st, 0), run);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_EQ(SetState(dir), "s1=7 s2=7 s3=7 ");
    EXPECT_EQ(Text(said), waiting);  // said once
    struct stat sl;
    EXPECT_EQ(lstat(lock.c_str(), &sl), 0);  // the lock file stays
}

// ---- users sharing a folder ----
// Runs as a second user (nobody), so only where the test may become one.

// A folder every user may write, mode `mode`, under the scratch space.
std::string SharedFolder(const std::string& name, mode_t mode) {
    const std::string dir = Fresh(name);
    chmod(kt::TempPath("").c_str(), 0711);  // the scratch space, passable for the second user
    chmod(dir.c_str(), mode);
    return dir;
}

// Runs fn as the second user; its exit status.
int AsSecondUser(const std::function<void()>& fn) {
    return InChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(123);
        umask(077);
        fn();
    });
}

// A lock made under umask 077 is readable by every user, so users sharing a
// plain folder take turns at it; the second user replaces the first one's
// files as mv would, with nothing left beside them.
TEST(FileSet, SecondUserReplacesTheFilesOfAPlainSharedFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run as a second user";
    const std::string dir = SharedFolder("fs_shared", 0777);
    const std::string dst[2] = {dir + "/a1", dir + "/a2"};
    const mode_t was = umask(077);
    Replace(dst, 2, 1);  // makes the lock, the test's own
    umask(was);
    EXPECT_EQ(AsSecondUser([&] { Replace(dst, 2, 2); }), 0);
    EXPECT_EQ(kt::ReadBytes(dst[0]), std::vector<uint8_t>{2});
    EXPECT_EQ(Beside(dir), (std::vector<std::string>{"a1", "a2"}));
    Replace(dst, 2, 3);
    EXPECT_EQ(kt::ReadBytes(dst[1]), std::vector<uint8_t>{3});
}

// In a sticky folder another user's files may be replaced only by their
// owner, the folder's owner or root: the second user's run is refused
// before any work, naming the file and its owner, nothing changed.
TEST(FileSet, SecondUserIsRefusedAnotherUsersFilesInAStickyFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run as a second user";
    const std::string dir = SharedFolder("fs_sticky", 01777);
    const std::string dst[2] = {dir + "/a1", dir + "/a2"};
    Replace(dst, 2, 1);
    const std::string before = Snapshot(dir), out = kt::TempPath("fs_sticky.out");
    EXPECT_EQ(InChildSaying(out, [&] {
                  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(123);
                  Replace(dst, 2, 2);
              }),
              1);
    EXPECT_EQ(Text(out), "[t] could not replace " + dst[0] +
                             ": it belongs to another user (0, root), and its folder " + dir +
                             "/ is sticky: there only that user, the folder's owner or root may "
                             "replace it. Nothing of the set was replaced.\n");
    EXPECT_EQ(Snapshot(dir), before);
}

// A file written is compared with the run's inputs by the file its path
// leads to and by the name itself: the same file under a second name or
// through a link is refused, another file or one not yet there is not.
TEST(FileSetDeath, OutputThatIsAnInputIsRefused) {
    const std::string dir = Fresh("fs_inputs");
    const std::string in = dir + "/input.dsc", hard = dir + "/input_hard.dsc";
    const std::string soft = dir + "/input_soft.dsc", other = dir + "/other.dsc";
    const std::string viaLink = dir + "/q.dsc", linkTo = dir + "/linked.dsc";
    kt::WriteBytes(in, {1, 2, 3});
    kt::WriteBytes(other, {1, 2, 3});
    kt::WriteBytes(linkTo, {4});
    ASSERT_EQ(link(in.c_str(), hard.c_str()), 0);
    ASSERT_EQ(symlink(in.c_str(), soft.c_str()), 0);
    ASSERT_EQ(symlink("linked.dsc", viaLink.c_str()), 0);
    u_AddRunInput("the query " + in, in.c_str());
    u_AddRunInput("list entry 1 (" + viaLink + ")", viaLink.c_str());
    u_AddRunInput("a missing file", (dir + "/missing.dsc").c_str());
    for (const std::string& out : {in, hard, soft})
        EXPECT_STOP(v_NotRunInput("result file", out.c_str()), 1,
                    "^result file .*input.*\\.dsc is the query .*/input.dsc: refused, the run "
                    "would overwrite its own input. Aborted\n$");
    for (const std::string& out : {viaLink, linkTo})
        EXPECT_STOP(v_NotRunInput("result file", out.c_str()), 1,
                    "is list entry 1 \\(.*/q.dsc\\): refused");
    v_NotRunInput("result file", other.c_str());
    v_NotRunInput("result file", (dir + "/missing.dsc").c_str());
    EXPECT_EQ(u_RunInputAt((dir + "/missing.dsc").c_str()), nullptr);
}

// Nothing the run reads is renamed or removed: not a temporary file's name
// that is an input, not a name a killed run's journal lists, not an input
// reached through a link with stray names beside it.
TEST(FileSetDeath, ReplacementTouchesNoInput) {
    const std::string dir = Fresh("fs_keepinputs");
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    const std::string asTmp = TmpOf(dir, "s2");
    kt::WriteBytes(asTmp, {4});
    kt::WriteBytes(dir + "/q.dsc.real", {5});
    ASSERT_EQ(symlink("q.dsc.real", (dir + "/q.dsc").c_str()), 0);
    kt::WriteBytes(dir + "/q.dsc.noprev", {});
    kt::WriteBytes(dir + "/q.dsc.prev", {});
    u_AddRunInput("the query " + asTmp, asTmp.c_str());
    u_AddRunInput("list entry 1 (q.dsc)", (dir + "/q.dsc").c_str());
    EXPECT_FALSE(u_RemoveDeadTmp(asTmp.c_str()));
    Replace(dst, 2, 5);
    EXPECT_EQ(kt::ReadBytes(asTmp), (std::vector<uint8_t>{4}));
    EXPECT_EQ(SetState(dir), "s1=5 s2=5 s3= " + std::string(".kontur-s2.tmp q.dsc q.dsc.noprev "
                                                            "q.dsc.prev q.dsc.real "));

    // The query is the kept earlier file a killed run's journal names.
    const std::string query = dir + "/" + u_KeptNameOf(TmpName("s1"));
    kt::WriteBytes(query, {3});
    ASSERT_EQ(rename(dst[0].c_str(), TmpOf(dir, "s1").c_str()), 0);
    kt::WriteJournal(dir + "/.kontur.journal",
                     kt::SetJournal(dir + "/", {{"s1", TmpName("s1"), "s1"}}));
    u_AddRunInput("the query " + query, query.c_str());
    const std::string said =
        "^\\[t\\] settling what a run killed while replacing a set left would touch "
        ".*/\\.kontur-s1\\.keptAb3xYz, which is the query .*/\\.kontur-s1\\.keptAb3xYz: refused. "
        "Nothing of the set was replaced.\n$";
    EXPECT_STOP(v_SettleAndLookAtSet(2, dst, "t"), 1, said);
    EXPECT_STOP(Replace(dst, 2, 6), 1, said);
    EXPECT_EQ(kt::ReadBytes(query), (std::vector<uint8_t>{3}));
}

// Names the replacement of a set makes or keeps beside its files; anything
// else is free.
TEST(FileSet, SetSideNames) {
    struct Case {
        const char* name;
        const char* what;  // nullptr: free
    } cases[] = {
        {".kontur-Vec.txt.keptAbCdEf", "a file kept by a run replacing a set"},
        {".kontur-MesDtySim.txt.tmpAbCdEf", "a temporary file"},
        {".kontur.lock", "the lock of a folder's result sets"},
        {".kontur.journal", "the journal of a folder's result sets"},
        {"Vec.txt.prev", nullptr},
        {".kontur-Vec.txt.keptAbCdE", nullptr},
        {".kontur-Vec.txt.keptAb-dEf", nullptr},
        {".kontur-.keptAbCdEf", nullptr},
        {"Vec.txt.keptAbCdEf", nullptr},
        {"MesDtySim.txt.noprev", nullptr},
        {"MesDtySim.txt.tmpAbCdEf", nullptr},
        {"Vec.txt", nullptr},
        {".prev", nullptr},
        {"a.kontur.lock", nullptr},
        {"kontur.journal", nullptr},
    };
    for (const Case& c : cases) {
        const char* what = "unset";
        EXPECT_EQ(u_IsSetSideName(c.name, &what), c.what != nullptr) << c.name;
        EXPECT_STREQ(what, c.what) << c.name;
    }
}
