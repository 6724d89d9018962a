#include "A_ANF/PPP/SetSettle.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/SetJournal.h"
#include "SetRows.h"
#include "testutil/TestUtil.h"

namespace {

// The calls that look at a name without the look seam (lstat).
std::vector<int> NameLooks() {
    return {
        __NR_newfstatat,
#ifdef __NR_lstat
        __NR_lstat,
#endif
    };
}

// Every call that changes a name: renames, links and removals.
std::vector<int> ChangeCalls() {
    std::vector<int> v = kRenames;
    v.insert(v.end(), kRemovals.begin(), kRemovals.end());
    v.insert(v.end(), kLinks.begin(), kLinks.end());
    return v;
}

// The killed run's copies (bytes 1 or 9, edited or not) at the temporary
// names of the set's targets in folder top: what a sweep would take once no
// journal guards it.
std::vector<std::string> CopiesAtTmp(const std::string& top, const std::string& side) {
    std::vector<std::string> v;
    for (int i = 0; i < kSet; ++i) {
        const std::string p = PathOf(top, i, side);
        for (const std::string& e : SideEntries(u_FolderPart(p), u_LastPart(p), "tmp"))
            if (RunsFile(HeldByBytes(u_FolderPart(p) + e, i))) v.push_back(u_FolderPart(p) + e);
    }
    return v;
}

// The names of the killed run's copies at kept names of the set's targets,
// each with its bytes.
std::map<std::string, std::string> KeptCopies(const std::string& top, const std::string& side) {
    std::map<std::string, std::string> v;
    for (int i = 0; i < kSet; ++i) {
        const std::string p = PathOf(top, i, side);
        for (const char* kind : {"kept", "kept2"})
            for (const std::string& e : SideEntries(u_FolderPart(p), u_LastPart(p), kind))
                if (RunsFile(HeldByBytes(u_FolderPart(p) + e, i)))
                    v[u_FolderPart(p) + e] = Text(u_FolderPart(p) + e);
    }
    return v;
}

// A state a killed run leaves: killed before its step killAt (where names
// cannot be exchanged: noExchange), then `then` done in its working folder
// (nullptr: nothing).
struct killedState {
    const char* name;  // as test names show it
    const char* what;
    int killAt;
    bool noExchange;
    void (*then)(const std::string& top);
};

void EarlierCopyOfOutRGone(const std::string& top) {
    EXPECT_GT(RemoveLike(top + "/Out/", ".kontur-r.kept"), 0);
}
void UserReplacesMesS1(const std::string& top) { PutOver(top + "/Mes/s1", "theirs"); }
void OutRRemoved(const std::string& top) {
    EXPECT_EQ(unlink((top + "/Out/r").c_str()), 0) << strerror(errno);
}

// Makes that state in a fresh folder; the folder.
std::string Killed(const killedState& k) {
    const std::string top = Fresh("ss_killed");
    MakeEarlier(top);
    EXPECT_TRUE(RunKilledAt(top, false, k.killAt, k.noExchange));
    if (k.then) k.then(top);
    return top;
}

// ---- looks that fail one at a time ----

// Where a look falls in a full run after a kill: before the replacement's
// journal is written (settling the killed run's set, the looks before the
// replacement), in a last look, or between.
enum lookPlace { kBefore, kBetween, kLast };

int gFailLookAt = -1, gLooks = 0, gFailLookErr = 0;
bool gInLastLook = false;
std::string gLookReached;     // holds where the failing look fell, and its call, once reached
std::string gKilledJournal;   // the killed run's journal, as it was
std::string gJournalPath;     // the journal's path from the run's working folder
int FailOneLook(const std::string&, lookCall call) {
    if (gLooks++ != gFailLookAt) return 0;
    const bool ours = Exists(gJournalPath) && Text(gJournalPath) != gKilledJournal;
    const int place = gInLastLook ? kLast : ours ? kBetween : kBefore;
    const std::string mark = std::to_string(place) + " " + std::to_string((int)call);
    kt::WriteBytes(gLookReached, std::vector<uint8_t>(mark.begin(), mark.end()));
    return gFailLookErr;
}

// The looks a run makes, one character each ('0' + its lookCall).
std::string gLooksMade;
int RecordLook(const std::string&, lookCall call) {
    gLooksMade += (char)('0' + (int)call);
    return 0;
}

// The looks of a full run after the kill k, none failing, in the order it
// makes them (see gLooksMade): where names cannot be exchanged, as the
// runs whose looks fail.
std::string LooksOfAFullRun(const killedState& k) {
    const std::string top = Killed(k), side = SideOf(top);
    const std::string out = kt::TempPath("ss_looks_made");
    unlink(out.c_str());
    EXPECT_EQ(InChild([&] {
                  if (chdir(top.c_str()) != 0) _exit(121);
                  if (k.noExchange && !NoExchange()) _exit(122);
                  u_OnLook(RecordLook);
                  const std::vector<std::string> dst = SetOf(top, false, side);
                  Replace(dst.data(), kSet, 7);
                  u_OnLook(nullptr);
                  kt::WriteBytes(out, std::vector<uint8_t>(gLooksMade.begin(), gLooksMade.end()));
              }),
              0);
    return Text(out);
}

// The names with the system's mark in the folders of the set that the
// output does not name; the user's own files with the mark left out.
std::vector<std::string> UnnamedMarks(const std::string& top, const std::string& side,
                                      const std::string& said) {
    std::vector<std::string> v;
    for (const std::string& dir : {top + "/Mes/", top + "/Out/", side + "/"})
        for (const std::string& n : Entries(dir)) {
            bool user = false;
            for (const char* u : kUserFiles) user = user || dir + n == top + "/" + u;
            if (n.rfind(".kontur-", 0) == 0 && !user && said.find(n) == std::string::npos)
                v.push_back(dir + n);
        }
    return v;
}

// The states a kill leaves whose full runs have their looks fail in turn.
const killedState kLookStates[] = {
    {"NothingMoved", "journal written, nothing moved", 1, false, nullptr},
    {"OutRExchanged", "Out/r exchanged", 6, false, nullptr},
    {"OutRExchangedItsEarlierCopyGone", "Out/r exchanged, its earlier copy gone", 6, false,
     EarlierCopyOfOutRGone},
    {"MesS1ExchangedThenAUsers", "Mes/s1 exchanged, then replaced by a user", 8, false,
     UserReplacesMesS1},
    {"OutRMovedAsideNoExchange", "Out/r moved aside, no exchange", 12, true, nullptr},
    {"SiblingsRBetweenLinkAndUnlinkNoExchange", "@/r between its link and unlink, no exchange",
     4, true, nullptr},
};

// The errors those looks fail with: an I/O error, a stale handle, no right
// to search.
const struct {
    const char* name;
    int err;
} kLookErrors[] = {{"IOError", EIO}, {"StaleHandle", ESTALE}, {"NoRight", EACCES}};

// The looks of one run are shared among this many tests, each taking every
// kLookShares-th look, so that they run side by side.
constexpr int kLookShares = 4;

// A full run after the kill k (its settling, then its replacement) with
// each of its looks at a name (a stat, an open, an fstat, a lock, a read, a
// listing, the resolving of a folder's full path) from look `first` on,
// every kLookShares-th, failing in turn with err. A look before the
// replacement's journal stops the run with status 1, nothing of its set
// replaced; one in a last look stops it with status 1, the journal kept;
// one between ends as a run without the error would, or stops with status
// 1 keeping the journal. Never does the journal go while a copy lies at a
// temporary name, and a run that ends 0 leaves no name with the system's
// mark that it did not name. The next full run then ends as the one
// without the error. Every look the run makes without the error is made to
// fail, and is the look of the same kind there.
void FailLooksInTurn(const killedState& k, int err, int first) {
    if (k.noExchange && !CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    gLookReached = kt::TempPath("ss_look_reached");
    gJournalPath = "Mes/.kontur.journal";
    const std::string said = kt::TempPath("ss_look_said");
    SCOPED_TRACE(k.what);
    std::string base;
    {
        const std::string top = Killed(k);
        ASSERT_EQ(FullRun(top, false, SideOf(top), 7), 0);
        base = Contents(top, SideOf(top));
    }
    const std::string made = LooksOfAFullRun(k);
    EXPECT_GT(made.size(), 20u);
    int runs = 0;
    for (int i = first;; i += kLookShares) {
        SCOPED_TRACE(std::string("look ") + std::to_string(i) + " fails: " + strerror(err));
        const std::string top = Killed(k), side = SideOf(top);
        gKilledJournal = Text(top + "/" + gJournalPath);
        unlink(gLookReached.c_str());
        const int status = InChildSaying(said, [&] {
            if (chdir(top.c_str()) != 0) _exit(121);
            if (k.noExchange && !NoExchange()) _exit(122);
            gFailLookAt = i;
            gFailLookErr = err;
            u_OnLook(FailOneLook);
            u_OnLastLook([](bool begins) { gInLastLook = begins; });
            const std::vector<std::string> dst = SetOf(top, false, side);
            Replace(dst.data(), kSet, 7);
        });
        if (!Exists(gLookReached)) {
            EXPECT_EQ(status, 0);
            EXPECT_GE((size_t)i, made.size()) << "a look the run makes was not reached";
            break;
        }
        ++runs;
        int place = -1, call = -1;
        ASSERT_EQ(sscanf(Text(gLookReached).c_str(), "%d %d", &place, &call), 2);
        ASSERT_LT((size_t)i, made.size()) << "a look the run without the error does not make";
        EXPECT_EQ(call, made[(size_t)i] - '0') << "not the look the run without the error makes";
        SCOPED_TRACE(place == kBefore ? "before the journal" : place == kLast ? "in a last look" : "between");
        const bool journal = Exists(top + "/Mes/.kontur.journal");
        const std::string text = Text(said);
        if (place == kBefore) {
            EXPECT_EQ(status, 1) << text;
            EXPECT_NE(text.find("Nothing of the set was replaced"), std::string::npos)
                << text;
        }
        if (place == kLast) {
            EXPECT_EQ(status, 1) << text;
            EXPECT_TRUE(journal) << text;
        }
        if (status == 0) {
            EXPECT_FALSE(journal);
            EXPECT_EQ(Contents(top, side), base);
            EXPECT_EQ(UnnamedMarks(top, side, text), std::vector<std::string>()) << text;
        } else {
            ASSERT_EQ(status, 1) << text;
            EXPECT_TRUE(journal || place == kBefore) << text;
        }
        if (!journal) {
            EXPECT_EQ(CopiesAtTmp(top, side), std::vector<std::string>()) << text;
        }
        ASSERT_EQ(FullRun(top, false, side, 7), 0) << text;
        EXPECT_EQ(Contents(top, side), base) << text;
    }
    ::testing::Test::RecordProperty("runs", runs);
}

struct lookRow {
    int state, err, first;
};

std::vector<lookRow> LookRows() {
    std::vector<lookRow> v;
    for (int e = 0; e < (int)std::size(kLookErrors); ++e)
        for (int s = 0; s < (int)std::size(kLookStates); ++s)
            for (int f = 0; f < kLookShares; ++f) v.push_back({s, e, f});
    return v;
}

std::string LookRowName(const ::testing::TestParamInfo<lookRow>& p) {
    return std::string(kLookErrors[p.param.err].name) + "_" + kLookStates[p.param.state].name +
           "_EveryFourthFrom" + std::to_string(p.param.first);
}

class EveryLookThatFails : public ::testing::TestWithParam<lookRow> {};

}  // namespace

TEST_P(EveryLookThatFails, KeepsTheJournalOrEndsAsWithout) {
    static_assert(kLookShares == 4, "the rows' names say every fourth");
    const lookRow& r = GetParam();
    FailLooksInTurn(kLookStates[r.state], kLookErrors[r.err].err, r.first);
}
INSTANTIATE_TEST_SUITE_P(SetSettle, EveryLookThatFails, ::testing::ValuesIn(LookRows()),
                         LookRowName);

// The looks that fail in turn above are every look of a run after each of
// their kills, each failing as the kind it is there: between them, every
// kind of look is made to fail somewhere.
TEST(SetSettle, LooksThatFailInTurnAreOfEveryKind) {
    std::set<int> calls;
    for (const killedState& k : kLookStates) {
        if (k.noExchange && !CanFilterCalls()) continue;
        SCOPED_TRACE(k.what);
        const std::string made = LooksOfAFullRun(k);
        EXPECT_GT(made.size(), 20u);
        for (const char c : made) calls.insert(c - '0');
    }
    EXPECT_EQ(calls, (std::set<int>{(int)lookCall::stat, (int)lookCall::open,
                                    (int)lookCall::fstat, (int)lookCall::lock,
                                    (int)lookCall::read, (int)lookCall::list,
                                    (int)lookCall::path}));
}

namespace {

// Has the changes in one folder (all where empty) fail with one error from
// one step of settling on.
std::string gFailIn;
int gFailFrom = 0, gFailErr = 0, gStepNow = 0;
std::string gFailReached;
int FailInFolder(const std::string& path) {
    if (gStepNow < gFailFrom) return 0;
    char full[PATH_MAX];
    const std::string dir = u_FolderPart(path);
    if (!gFailIn.empty() &&
        (!realpath(dir.empty() ? "." : dir.c_str(), full) || gFailIn != full))
        return 0;
    close(open(gFailReached.c_str(), O_WRONLY | O_CREAT, 0644));
    return gFailErr;
}

// The states a kill leaves whose settlings have changes fail.
const killedState kAgainStates[] = {
    {"NewFilesAtTemporaryNamesOutRRemoved", "new files at temporary names, Out/r removed", 1,
     false, OutRRemoved},
    {"TwoAtKeptNamesTwoAtTemporaryNamesMesS1AUsers",
     "two new files at kept names, two at temporary names, Mes/s1 a user's", 3, false,
     UserReplacesMesS1},
    {"TwoAtKeptNamesTwoAtTemporaryNamesOutRRemoved",
     "two new files at kept names, two at temporary names, Out/r removed", 3, false, OutRRemoved},
    {"OutRExchangedMesS1AUsers", "Out/r exchanged, Mes/s1 a user's", 6, false, UserReplacesMesS1},
    {"EveryTargetExchangedOutRRemoved", "every target exchanged, Out/r removed", 9, false,
     OutRRemoved},
    {"SiblingsRBetweenLinkAndUnlinkOutRRemovedNoExchange",
     "@/r between its link and unlink, Out/r removed, no exchange", 4, true, OutRRemoved},
    {"OutRMovedAsideMesS1AUsersNoExchange", "Out/r moved aside, Mes/s1 a user's, no exchange",
     12, true, UserReplacesMesS1},
};

// The folders whose changes fail: Out, the sibling, every one ("").
const struct {
    const char* name;
    const char* where;
} kAgainFolders[] = {{"InOut", "Out"}, {"InTheSibling", "@"}, {"Everywhere", ""}};

// A settling after the kill k whose changes in one folder (or in every one)
// fail from one of its steps on for a reason that comes again (no right to,
// a file system remounted read-only): once the journal goes, no copy lies at
// a temporary name and every copy that stays is named; each copy named is
// still there, holding what it held, after one more full run; where the
// journal stays, that run settles and replaces the set.
void FailFromEveryStep(const killedState& k, const char* where) {
    if (k.noExchange && !CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string said = kt::TempPath("ss_again_said");
    gFailReached = kt::TempPath("ss_again_reached");
    int runs = 0;
    for (const int err : {EACCES, EROFS})
        for (int j = 0;; ++j) {
            SCOPED_TRACE(std::string(k.what) + ": changes in " +
                         (*where ? where : "every folder") + " fail from step " +
                         std::to_string(j) + ", " + strerror(err));
            const std::string top = Killed(k), side = SideOf(top);
            char full[PATH_MAX];
            const std::string in = std::string(where) == "@" ? side : top + "/" + where;
            gFailIn = *where && realpath(in.c_str(), full) ? full : "";
            gFailFrom = j;
            gFailErr = err;
            unlink(gFailReached.c_str());
            const int status = InChildSaying(said, [&] {
                if (k.noExchange && !NoExchange()) _exit(122);
                u_OnSetStep([](int step) { gStepNow = step; });
                u_OnSetChange(FailInFolder);
                u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
            });
            if (!Exists(gFailReached)) {
                EXPECT_EQ(status, 0);
                break;
            }
            ++runs;
            const std::string text = Text(said);
            const bool journal = Exists(top + "/Mes/.kontur.journal");
            std::map<std::string, std::string> named;
            if (!journal) {
                EXPECT_EQ(CopiesAtTmp(top, side), std::vector<std::string>()) << text;
                for (const auto& c : KeptCopies(top, side)) {
                    EXPECT_NE(text.find(u_LastPart(c.first)), std::string::npos)
                        << c.first << " not named:\n" << text;
                    named.insert(c);
                }
            }
            ASSERT_EQ(FullRun(top, false, side, 7), 0) << text;
            for (const auto& c : named) EXPECT_EQ(Text(c.first), c.second) << c.first;
            for (int i = 0; i < kSet; ++i)
                EXPECT_EQ(Text(PathOf(top, i, side)), "\x07") << kTargets[i];
        }
    ::testing::Test::RecordProperty("runs", runs);
}

struct againRow {
    int state, folder;
};

std::vector<againRow> AgainRows() {
    std::vector<againRow> v;
    for (int s = 0; s < (int)std::size(kAgainStates); ++s)
        for (int f = 0; f < (int)std::size(kAgainFolders); ++f)
            v.push_back({s, f});
    return v;
}

std::string AgainRowName(const ::testing::TestParamInfo<againRow>& p) {
    return std::string(kAgainStates[p.param.state].name) + "_" + kAgainFolders[p.param.folder].name;
}

class FailuresThatComeAgain : public ::testing::TestWithParam<againRow> {};

}  // namespace

TEST_P(FailuresThatComeAgain, LoseNoNamedCopy) {
    const againRow& r = GetParam();
    FailFromEveryStep(kAgainStates[r.state], kAgainFolders[r.folder].where);
}
INSTANTIATE_TEST_SUITE_P(SetSettle, FailuresThatComeAgain, ::testing::ValuesIn(AgainRows()),
                         AgainRowName);

// A settling whose steps all passed ends with its last look: one that
// cannot look at a name of the set keeps the journal, says which name and
// why, and waits; once the name can be looked at, the next settling finds
// the set settled and drops the journal.
TEST(SetSettle, LastLookThatFailsKeepsTheJournalOfASettledSet) {
    const struct {
        const char* what;
        const char* name;  // looks at names holding it fail ("": every look)
        int err;
        const char* said;  // the failure, as a pattern
    } cases[] = {
        {"every look, an I/O error", "", EIO, "could not look at .*: Input/output error"},
        {"Out/r's kept name, no right", "Out/.kontur-r.kept", EACCES,
         "could not look at Out/\\.kontur-r\\.kept......: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string top = Fresh("ss_lastlook"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));  // Out/r exchanged: the way back
        FailLooksLate({c.name, -1, c.err, true});
        const setSettled S = SettleIn(top);
        LooksAsUsual();
        EXPECT_EQ(S.end, setEnd::failed);
        EXPECT_EQ(S.step, setStep::look);
        EXPECT_TRUE(S.journalStays);
        EXPECT_EQ(S.next, setWay::wait);
        EXPECT_TRUE(std::regex_match(u_FailureText(S), std::regex(c.said))) << u_FailureText(S);
        EXPECT_TRUE(Exists(top + "/Mes/.kontur.journal"));
        EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
        const setSettled B = SettleIn(top);
        EXPECT_EQ(B.end, setEnd::whole);
        EXPECT_FALSE(Exists(top + "/Mes/.kontur.journal"));
        EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
    }
}

// A copy of the side left behind that settling cannot look at is not taken
// for gone: the settling stops at it as a look that failed, the journal
// stays over every copy, and once the name can be looked at the next
// settling ends the way it would have.
TEST(SetSettle, DropThatCannotLookKeepsTheJournal) {
    const struct {
        const char* what;
        int killAt;
        lateLooks fails;  // outside the last look
        const char* name;  // the name settling stops at, as a pattern
        const char* left;  // Contents where it stops
    } cases[] = {
        {"Out/r's kept name, its new file going once its earlier file is back", 6,
         {"Out/.kontur-r.kept", -1, EIO, false, true}, "Out/\\.kontur-r\\.kept......",
         "Out/r=1+9 @/r=1+9 Mes/s1=1+9 Mes/s2=-+9"},
        {"Out/r's temporary name opened, its new file going", 1,
         {"Out/.kontur-r.tmp", (int)lookCall::open, EIO, false}, "Out/\\.kontur-r\\.tmp......",
         "Out/r=1 tmp:9 @/r=1 tmp:9 Mes/s1=1 tmp:9 Mes/s2=- tmp:9"},
        {"Out/r's temporary name locked, no locks to be had", 1,
         {"Out/.kontur-r.tmp", (int)lookCall::lock, ENOLCK, false}, "Out/\\.kontur-r\\.tmp......",
         "Out/r=1 tmp:9 @/r=1 tmp:9 Mes/s1=1 tmp:9 Mes/s2=- tmp:9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string top = Fresh("ss_dropunseen"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, c.killAt, false));
        FailLooksLate(c.fails);
        const setSettled S = SettleIn(top);
        LooksAsUsual();
        EXPECT_EQ(S.end, setEnd::failed);
        EXPECT_EQ(S.step, setStep::look);
        EXPECT_TRUE(std::regex_match(S.stepName, std::regex(c.name))) << S.stepName;
        EXPECT_EQ(S.why, strerror(c.fails.err));
        EXPECT_TRUE(S.journalStays);
        EXPECT_TRUE(Exists(top + "/Mes/.kontur.journal"));
        EXPECT_EQ(Contents(top, side), c.left);
        const setSettled B = SettleIn(top);
        EXPECT_NE(B.end, setEnd::failed) << u_FailureText(B);
        EXPECT_FALSE(Exists(top + "/Mes/.kontur.journal"));
        EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
    }
}

// A temporary file whose lock cannot be asked for (no locks to be had on
// the file system, an I/O error) may have a live writer: it is neither
// removed nor taken as held, but not seen, the error kept. One a live
// writer holds is kept; one whose writer is gone is removed.
TEST(SetSettle, TemporaryFileWhoseLockFailsIsNotSeen) {
    const struct {
        const char* what;
        int lockErr;     // the lock fails with it (0: it does not)
        bool liveWriter;
        tmpGone gone;
    } cases[] = {
        {"lock fails, no locks", ENOLCK, false, tmpGone::unseen},
        {"lock fails, an I/O error", EIO, false, tmpGone::unseen},
        {"held by a live writer", 0, true, tmpGone::kept},
        {"its writer gone", 0, false, tmpGone::removed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Fresh("ss_tmplock");
        pid_t writer = -1;
        std::string tmp = TmpOf(dir, "s1");
        if (c.liveWriter) {
            writer = LiveWriter(dir + "/s1");
            ASSERT_GT(writer, 0);
            const std::vector<std::string> e = SideEntries(dir + "/", "s1", "tmp");
            ASSERT_EQ(e.size(), 1u);
            tmp = dir + "/" + e[0];
        } else {
            kt::WriteBytes(tmp, {9});
        }
        if (c.lockErr) FailLooksLate({".kontur-s1.tmp", (int)lookCall::lock, c.lockErr, false});
        errno = 0;
        const tmpGone g = u_RemoveDeadTmpAt(tmp, nullptr);
        const int err = errno;
        LooksAsUsual();
        EXPECT_EQ((int)g, (int)c.gone);
        if (c.lockErr) { EXPECT_EQ(err, c.lockErr); }
        EXPECT_EQ(Exists(tmp), c.gone != tmpGone::removed);
        if (writer > 0) KillAndReap(writer);
    }
}

// A settling after a kill (each new file at its kept name or still at its
// temporary name) whose removals fail for good from one of its steps on (a
// read-only file system, no right to), the journal's own too: the journal
// stays, and the stop says the failure comes again and names every name
// with the system's mark that stays, as the last look found it; none it
// names is a temporary name that look emptied, and no copy lies at one
// (the dead temporary files removed before are named as removed).
// Once removals work, a full run settles and replaces the set.
int gRemovalsFailFrom = 0, gRemovalsErr = 0;
std::string gRemovalsReached;
TEST(SetSettle, RemovalsThatFailForGoodWithTheJournalNameWhatStays) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string said = kt::TempPath("ss_stuck_said");
    gRemovalsReached = kt::TempPath("ss_stuck_reached");
    const std::regex tmpName("\\.kontur-[^ ,()]*\\.tmp[A-Za-z0-9]{6}");
    int runs = 0;
    for (const int killAt : {2, 3})
        for (const int err : {EROFS, EACCES})
            for (int j = 0;; ++j) {
                SCOPED_TRACE("killed before step " + std::to_string(killAt) +
                             ", removals fail from step " + std::to_string(j) + ": " +
                             strerror(err));
                const std::string top = Fresh("ss_stuck"), side = SideOf(top);
                MakeEarlier(top);
                ASSERT_TRUE(RunKilledAt(top, false, killAt, false));
                unlink(gRemovalsReached.c_str());
                gRemovalsFailFrom = j;
                gRemovalsErr = err;
                const int status = InChildSaying(said, [&] {
                    u_OnSetStep([](int step) {
                        if (step != gRemovalsFailFrom) return;
                        close(open(gRemovalsReached.c_str(), O_WRONLY | O_CREAT, 0644));
                        CallsFail(kRemovals, gRemovalsErr);
                    });
                    u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
                });
                if (!Exists(gRemovalsReached)) {
                    EXPECT_EQ(status, 0);
                    EXPECT_GT(j, 1);
                    break;
                }
                ++runs;
                const std::string text = Text(said);
                EXPECT_EQ(status, 1) << text;
                EXPECT_TRUE(Exists(top + "/Mes/.kontur.journal")) << text;
                EXPECT_NE(text.find(std::string(strerror(err)) +
                                    ", which running again will not change"),
                          std::string::npos)
                    << text;
                EXPECT_NE(text.find("stays, and the next run in the folder"), std::string::npos)
                    << text;
                EXPECT_EQ(CopiesAtTmp(top, side), std::vector<std::string>()) << text;
                // Every side name of the set's targets that stays is named.
                for (int i = 0; i < kSet; ++i) {
                    const std::string p = PathOf(top, i, side), dir = u_FolderPart(p);
                    for (const char* kind : {"tmp", "kept", "kept2"})
                        for (const std::string& e : SideEntries(dir, u_LastPart(p), kind))
                            EXPECT_NE(text.find(e), std::string::npos)
                                << e << " not named:\n" << text;
                }
                // Every temporary name the stop names is there (the lines
                // before it name the dead temporary files removed).
                const size_t at = text.find("[t] settling what");
                ASSERT_NE(at, std::string::npos) << text;
                const std::string stop = text.substr(at);
                for (std::sregex_iterator m(stop.begin(), stop.end(), tmpName), end; m != end;
                     ++m) {
                    const std::string n = u_LastPart(m->str());
                    EXPECT_TRUE(Exists(top + "/Mes/" + n) || Exists(top + "/Out/" + n) ||
                                Exists(side + "/" + n))
                        << n << " named, but not there:\n" << text;
                }
                ASSERT_EQ(FullRun(top, false, side, 7), 0) << text;
                for (int i = 0; i < kSet; ++i)
                    EXPECT_EQ(Text(PathOf(top, i, side)), "\x07") << kTargets[i];
            }
    RecordProperty("runs", runs);
}

// A working folder moved to another depth after a kill: its journal names
// the sibling's result file up and down from the journal's folder, a way
// that now leads to another folder (or none). The set waits, saying so, and
// nothing moves; moved back, it settles whole.
TEST(SetSettle, WorkingFolderMovedToAnotherDepthWaitsForItsSibling) {
    for (const bool otherThere : {false, true}) {
        SCOPED_TRACE(otherThere ? "another folder at the sibling's path" : "none there");
        const std::string top = Fresh("ss_depth"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));  // Out/r exchanged
        const std::string deep = Fresh("ss_deep");
        Shell(top, "mv \"$PWD\" '" + deep + "/ss_depth'" +
                       (otherThere ? " && mkdir '" + deep + "/side_ss_depth'" : std::string()));
        const std::string moved = deep + "/ss_depth";
        const std::string before = Snapshot(moved) + "|" + Snapshot(side);
        const setSettled S = SettleIn(moved);
        EXPECT_EQ(S.end, setEnd::failed);
        EXPECT_TRUE(S.journalStays);
        ASSERT_EQ(S.T.size(), (size_t)kSet);
        EXPECT_EQ(S.T[1].folderOther, otherThere);
        EXPECT_EQ(S.T[1].folderMissing, !otherThere);
        // Its names are given by the full paths the run wrote them at: the
        // way from here leads elsewhere.
        ASSERT_EQ(S.T[1].recorded.size(), 4u);
        EXPECT_EQ(S.T[1].recorded[0], side + "/r");
        EXPECT_EQ(u_FolderPart(S.T[1].recorded[3]), side + "/");
        EXPECT_EQ(Snapshot(moved) + "|" + Snapshot(side), before);
        EXPECT_STOP(u_SaySettled(SettleIn(moved), "Mes/.kontur.journal", "t"), 1,
                    std::string("^\\[t\\] settling what a run that was killed while replacing a "
                                "set of files left: the folder of ../side_ss_depth/r ") +
                        (otherThere ? "is not the one the run wrote \\(a disk not mounted "
                                      "there, a folder made again or another at a moved path\\)"
                                    : "is not there") +
                        "\\. Left as it is: Out/r holds the new file");
        Shell(deep, "mv ss_depth '" + top + "'");
        const setSettled B = SettleIn(top);
        EXPECT_EQ(B.end, setEnd::back);
        EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
    }
}

// Settles the journal of folder top in a child where names cannot be
// exchanged and every change fails for good (EACCES) from the sixth on;
// its status, *said what it printed.
int SettleFailingFromStep5(const std::string& top, std::string* said) {
    const std::string out = kt::TempPath("ss_step5_said");
    const int status = InChildSaying(out, [&] {
        if (!NoExchange()) _exit(122);
        u_OnSetStep([](int step) {
            if (step == 5) CallsFail(ChangeCalls(), EACCES);
        });
        u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
    });
    *said = Text(out);
    return status;
}

// Where names cannot be exchanged, a target's file waits at a free kept
// name while its other file is brought, never at the temporary name while
// a kept name is free: with every change failing for good once the target
// holds the earlier file again, the new file lies under a kept name, not
// at a temporary name, which a sweep takes.
TEST(SetSettle, TargetsFileWaitsAtAKeptNameWhereNamesCannotBeExchanged) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string top = Fresh("ss_aside"), side = SideOf(top);
    MakeEarlier(top);
    ASSERT_TRUE(RunKilledAt(top, false, 6, false));  // Out/r exchanged, then remounted
    // Steps: 0 the exchange refused; 1-2 Out/r's new file to its free kept
    // name (link, unlink); 3-4 its earlier file to Out/r.
    std::string text;
    const int status = SettleFailingFromStep5(top, &text);
    EXPECT_EQ(status, 1) << text;
    EXPECT_EQ(Text(top + "/Out/r"), "\x01");
    EXPECT_EQ(CopiesAtTmp(top, side), std::vector<std::string>()) << text;
    const std::vector<std::string> spare = SideEntries(top + "/Out/", "r", "kept2");
    ASSERT_EQ(spare.size(), 1u) << text;
    EXPECT_EQ(Text(top + "/Out/" + spare[0]), "\x09");
}

// Two targets that are one file, however the journal spells the way to it
// (a full path beside a relative one, a way up and back down into the
// journal's own folder): the journal is refused, nothing touched.
TEST(SetSettle, JournalNamingOneFileTwiceIsRefused) {
    const std::string dir = Fresh("ss_twice");
    Shell(dir, "mkdir Mes && printf '\\001' > Mes/s1");
    kt::WriteBytes(dir + "/Mes/.kontur-s1.tmpAAAAAA", {9});
    kt::WriteBytes(dir + "/Mes/.kontur-s1.tmpBBBBBB", {9});
    const struct {
        const char* what;
        std::string other, shown;  // the second target's path, from Mes/, and as given
    } cases[] = {
        {"a full path", dir + "/Mes/s1", dir + "/Mes/s1"},
        {"up and back down", "../Mes/s1", "Mes/s1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kt::WriteJournal(dir + "/Mes/.kontur.journal",
                         kt::SetJournal(dir + "/Mes/", {{"s1", ".kontur-s1.tmpAAAAAA", "Mes/s1"},
                                                        {c.other, ".kontur-s1.tmpBBBBBB",
                                                         c.shown}}));
        const std::string before = Snapshot(dir);
        const setSettled S = SettleIn(dir);
        EXPECT_EQ(S.end, setEnd::refused);
        EXPECT_EQ(S.why, "it names one file for two targets");
        EXPECT_EQ(Snapshot(dir), before);
    }
}

// A journal whose name cannot be looked at is neither refused nor taken,
// nor said to be there: nothing is touched, with no advice that would move
// it away, and once it can be looked at it is settled.
TEST(SetSettleDeath, JournalThatCannotBeLookedAtWaits) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "a killed run's journal there" : "no journal there");
        const std::string top = Fresh("ss_journal_eio"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, killed ? 6 : -1, false) == killed);
        const std::string before = Snapshot(top) + "|" + Snapshot(side);
        EXPECT_STOP(
            {
                CallsFail(NameLooks(), EIO);
                u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t");
            },
            1,
            "^\\[t\\] could not look at Mes/\\.kontur\\.journal: Input/output error\\. Whether a "
            "run that was killed while replacing a set of files left a journal there is not known: "
            "nothing is touched, and the next run in the folder looks again\\. Nothing of the set "
            "was replaced\\.\n$");
        EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
        EXPECT_EQ(SettleIn(top).end, killed ? setEnd::back : setEnd::none);
    }
}

// A set that waits for a folder whose copy at a temporary name cannot move
// to a kept name (both hold a user's files) says where it lies, and its way
// out moves it to a name of the user's own first: followed word for word,
// that copy survives the next full run.
TEST(SetSettleDeath, WayOutOfAWaitMovesACopyStuckAtATemporaryName) {
    const std::string top = Fresh("ss_wayout"), side = SideOf(top);
    MakeEarlier(top);
    ASSERT_TRUE(RunKilledAt(top, false, 1, false));  // journal written, nothing moved
    const std::vector<std::string> tmp = SideEntries(top + "/Mes/", "s1", "tmp");
    ASSERT_EQ(tmp.size(), 1u);
    Shell(top, "mv Out Out.away && printf a > Mes/" + u_KeptNameOf(tmp[0]) + " && printf b > Mes/" +
                   u_SpareNameOf(tmp[0]));
    const std::string stuck = "Mes/" + tmp[0];
    EXPECT_STOP(u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"), 1,
                "Mes/s1 the earlier file \\(its new file is at the temporary name " + stuck +
                    "\\).* should it not come back, copy ../side_ss_wayout/r, Mes/s1 to names of "
                    "your own \\(a run replaces these tables\\), move " + stuck +
                    " to names of your own \\(a run removes files left at temporary names\\), "
                    "then move the journal Mes/.kontur.journal away: the kept copies named stay "
                    "under their names, which no run removes; should the folder come back after "
                    "that, .*\\. Nothing of the set was replaced.\n$");
    Shell(top, "mv '" + stuck + "' Mes/s1.mine && mv Mes/.kontur.journal Mes/journal.away && "
               "mkdir Out");
    ASSERT_EQ(FullRun(top, false, side, 7), 0);
    EXPECT_EQ(Text(top + "/Mes/s1.mine"), "\x09");
    EXPECT_EQ(Text(top + "/Mes/s1"), "\x07");
}

// Where neither a birth time nor a handle is kept, a folder at a target's
// path whose inode is the recorded one is the run's only where it holds a
// file the run recorded there: whether one that holds none is the run's
// (another disk of the same kind mounted there, whose root has the same
// number; a folder made again on the freed inode) cannot be told, and it is
// waited for, nothing touched, with no promise that a folder comes back.
// With birth times, or handles, the same folder is the run's, and the set
// settles.
TEST(SetSettle, FolderKnownByItsInodeAloneHoldingNoFileOfTheRunWaits) {
    for (const idSeen k : {idSeen::all, idSeen::noBirth, idSeen::inodeOnly}) {
        SCOPED_TRACE(IdSeenText(k));
        const std::string top = Fresh("ss_inode"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));  // Out/r exchanged
        Shell(top, "rm Out/r Out/.kontur-r.kept*");
        const std::string before = Snapshot(top) + "|" + Snapshot(side);
        SeeIds(k);
        const setSettled S = SettleIn(top);
        SeeIds(idSeen::all);
        const std::string out = kt::TempPath("ss_inode_said");
        const int status =
            InChildSaying(out, [&] { u_SaySettled(S, "Mes/.kontur.journal", "t"); });
        EXPECT_EQ(status, Told(k) ? 0 : 1);
        ASSERT_EQ(S.T.size(), (size_t)kSet);
        EXPECT_EQ(S.T[0].folderOther, !Told(k));
        EXPECT_EQ(S.T[0].folderUnsure, !Told(k));
        if (!Told(k)) {
            EXPECT_EQ(S.end, setEnd::failed);
            EXPECT_TRUE(S.journalStays);
            EXPECT_EQ(u_FailureText(S),
                      "the run cannot tell whether the folder of Out/r is the one it wrote (no "
                      "birth time or file handle is kept, and it holds none of the run's files as "
                      "recorded)");
            // It says whose the folder may be, and the way out that keeps
            // every copy should it be the run's, promising no return.
            const std::string said = Text(out);
            for (const std::string& part :
                 {std::string("The journal Mes/.kontur.journal stays: should the folder the run "
                              "wrote be elsewhere (a disk not mounted there), the next run in the "
                              "folder settles the set once it is back; should this be that "
                              "folder, or should the folder the run wrote not come back, copy "
                              "../side_ss_inode/r, Mes/s1 to names of your own (a run replaces "
                              "these tables), where they are there, copy Out/r to names of your "
                              "own (a run replaces these tables), move Out/.kontur-r.tmp"),
                  std::string(" to names of your own (a run removes files left at temporary "
                              "names), then move the journal Mes/.kontur.journal away: the kept "
                              "copies named stay under their names, which no run removes; should "
                              "the folder come back after that, first, where they are there, copy "
                              "Out/r to names of your own")})
                EXPECT_NE(said.find(part), std::string::npos) << said;
            EXPECT_EQ(said.find("once the folder is back"), std::string::npos) << said;
            EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
        } else {
            EXPECT_EQ(S.end, setEnd::mixed);
            EXPECT_FALSE(Exists(top + "/Mes/.kontur.journal"));
        }
    }
}

// Where neither a birth time nor a handle is kept and the journal's folder
// holds none of the files the run recorded there (each removed since), only
// its full path tells whether it is the folder the run wrote in: where that
// path cannot be looked for, the folder is not refused as another's, and the
// run says it could not look at it, nothing touched. Once it can be, the
// journal is taken as the folder's own (its tables' folder, confirmed by no
// file, then waits as one it cannot tell); with birth times or handles the
// set settles.
TEST(SetSettle, JournalsFolderWhosePathCannotBeLookedForWaits) {
    for (const idSeen k : {idSeen::all, idSeen::noBirth, idSeen::inodeOnly})
        for (const bool pathFails : {true, false}) {
            SCOPED_TRACE(std::string(IdSeenText(k)) +
                         (pathFails ? ", its path cannot be looked for" : ""));
            const std::string top = Fresh("ss_path"), side = SideOf(top);
            MakeEarlier(top);
            ASSERT_TRUE(RunKilledAt(top, false, 6, false));
            Shell(top, "rm -f Mes/s* Mes/.kontur-*");
            const std::string before = Snapshot(top) + "|" + Snapshot(side);
            SeeIds(k);
            if (pathFails)
                u_OnLook([](const std::string&, lookCall call) {
                    return call == lookCall::path ? EIO : 0;
                });
            const setSettled S = SettleIn(top);
            u_OnLook(nullptr);
            SeeIds(idSeen::all);
            EXPECT_EQ(S.refusal, setRefusal::none);
            EXPECT_EQ(Exists(top + "/Mes/.kontur.journal"), !Told(k));
            if (!Told(k)) {
                EXPECT_TRUE(S.journalStays);
                const std::string text = u_FailureText(S);
                if (pathFails)
                    EXPECT_EQ(text, "could not look at Mes/: Input/output error");
                else
                    EXPECT_EQ(text.rfind("the run cannot tell whether the folder of Mes/s1 is the "
                                         "one it wrote",
                                         0),
                              0u)
                        << text;
                EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
            }
        }
}

// A journal found in another folder (the working folder copied after a
// kill) whose original path holds, where the inode alone tells files, a
// folder on the same inode with other files of the same size and time under
// the recorded names (a new folder that took over the inode): nothing here
// is called a copy to remove. With birth times or handles that folder is the
// original, but the files it records are not there: nothing is a copy
// either.
TEST(SetSettle, RefusalNamesNoCopyWhoseOriginalIsNotThere) {
    for (const idSeen k : {idSeen::all, idSeen::noBirth, idSeen::inodeOnly}) {
        SCOPED_TRACE(IdSeenText(k));
        const std::string top = Fresh("ss_orig"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));
        const std::string copy = Fresh("ss_orig_copy");
        Shell(top, "cp -a . '" + copy + "'");
        // Each file of the original's folders made again: same bytes and
        // times, another inode (the old files kept aside, so that no new
        // one takes over a recorded inode).
        Shell(top, "mkdir old && for f in Mes/* Mes/.kontur-* Out/* Out/.kontur-*; do cp -p "
                   "\"$f\" x && mv \"$f\" \"old/$(echo \"$f\" | tr / _)\" && mv x \"$f\"; done");
        SeeIds(k);
        const setSettled S = SettleIn(copy);
        SeeIds(idSeen::all);
        EXPECT_EQ(S.refusal, setRefusal::elsewhere);
        EXPECT_EQ(S.originThere, Told(k));
        EXPECT_EQ(S.named, std::vector<std::string>());
        EXPECT_FALSE(S.namedOnly.empty() && S.namedOwn.empty());
        // The advice keeps the tables a run would replace here.
        EXPECT_NE(std::find(S.tables.begin(), S.tables.end(), "Mes/s1"), S.tables.end());
    }
}

// Where neither a birth time nor a handle is kept, a table under its
// recorded inode with other contents may be the user's edit or a later file
// on a freed inode: the set is left, and the table is said to hold a file
// settling cannot tell. A handle tells the edit, which fixes the way back.
TEST(SetSettle, FileNoBirthTimeTellsIsSaidToBeOneItCannotTell) {
    for (const idSeen k : {idSeen::noBirth, idSeen::inodeOnly}) {
        SCOPED_TRACE(IdSeenText(k));
        const std::string top = Fresh("ss_unsure");
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));
        Shell(top, "printf note >> Mes/s1");
        SeeIds(k);
        const std::string said = kt::CaptureStdout(
            [&] { u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"); });
        SeeIds(idSeen::all);
        if (Told(k)) {
            EXPECT_NE(said.find("the earlier set is restored, Out/r put back; Mes/s1 holds it as "
                                "edited since."),
                      std::string::npos)
                << said;
            EXPECT_EQ(said.find("cannot tell"), std::string::npos) << said;
            continue;
        }
        EXPECT_NE(said.find(", Mes/s1 a file it cannot tell from the earlier file edited since (no "
                            "birth time or file handle is kept) (its new file is kept as "
                            "Mes/.kontur-s1.kept"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("edited since:"), std::string::npos) << said;
    }
}

// Where names cannot be exchanged and both kept names are taken (the spare
// by a user's file), the target's file waits at the temporary name while
// the earlier file is brought, then moves on to the kept name it came
// from. Where that last move fails for good, the target holds its earlier
// file again: the stop says the move on failed, not the bringing, and the
// journal stays over the copy at the temporary name.
TEST(SetSettle, MoveOnFromTheTemporaryNameThatFailsIsSaidAsSuch) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string top = Fresh("ss_moveon");
    MakeEarlier(top);
    ASSERT_TRUE(RunKilledAt(top, false, 6, false));  // Out/r exchanged, then remounted
    const std::vector<std::string> kept = SideEntries(top + "/Out/", "r", "kept");
    ASSERT_EQ(kept.size(), 1u);
    const std::string tail = kept[0].substr(kept[0].size() - 6);
    Shell(top, "printf u > Out/.kontur-r.kept2" + tail);
    // Steps: 0 the exchange refused; 1-2 Out/r's new file to the temporary
    // name; 3-4 its earlier file to Out/r; 5-6 the new file on to the kept
    // name.
    std::string text;
    const int status = SettleFailingFromStep5(top, &text);
    EXPECT_EQ(status, 1) << text;
    EXPECT_EQ(Text(top + "/Out/r"), "\x01");
    EXPECT_EQ(Text(top + "/Out/.kontur-r.tmp" + tail), "\x09");
    EXPECT_NE(text.find("could not keep Out/.kontur-r.tmp" + tail + " as Out/.kontur-r.kept" +
                        tail + ": Permission denied"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("could not put back"), std::string::npos) << text;
    EXPECT_TRUE(Exists(top + "/Mes/.kontur.journal"));
}
