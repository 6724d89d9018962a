// Which folder and which file a killed run's journal names, where no birth
// time is kept: the file system and the file handle tell them, on any device
// the disk is mounted from; where neither is given, a folder is the run's
// only while it holds a file of the run as recorded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/SetSettle.h"
#include "SetRows.h"
#include "testutil/TestUtil.h"

namespace {

// What the looks at Out/ and its names see instead of what is there: the
// same inode numbers on another file system, or a later folder and files on
// the same inodes (other handles).
enum class outSeen { asItIs, otherFileSystem, otherHandles };
outSeen gOut = outSeen::asItIs;

void SeeOut(const std::string& path, fileId* id) {
    if (path.find("Out/") == std::string::npos || id->handle.empty()) return;
    if (gOut == outSeen::otherFileSystem) id->fsid ^= 1;
    if (gOut == outSeen::otherHandles) id->handle += "00";
}

struct identityRow {
    const char* name;
    idSeen ids;
    outSeen out;
    const char* cmd;  // after the kill, in the working folder
    // The settling waits, and its stop says so: the folder of Out/r is not
    // the one the run wrote, or (unsure) one it cannot tell. Else it settles.
    bool waits, unsure;
};

const identityRow kRows[] = {
    {"another file system with the same inode numbers", idSeen::noBirth,
     outSeen::otherFileSystem, "true", true, false},
    {"a folder made again on the same inode: another handle", idSeen::noBirth,
     outSeen::otherHandles, "true", true, false},
    {"the same folder, holding a recorded file", idSeen::noBirth, outSeen::asItIs, "true", false,
     false},
    {"the same folder, holding a recorded file edited", idSeen::noBirth, outSeen::asItIs,
     "printf note >> Out/r", false, false},
    {"the same folder, holding none of the run's files", idSeen::noBirth, outSeen::asItIs,
     "rm Out/r Out/.kontur-r.kept*", false, false},
    {"no handle: a file on a recorded inode with other contents", idSeen::inodeOnly,
     outSeen::asItIs, "rm Out/.kontur-r.kept* && printf note >> Out/r", true, true},
    {"no handle: none of the run's files", idSeen::inodeOnly, outSeen::asItIs,
     "rm Out/r Out/.kontur-r.kept*", true, true},
};

void PrintTo(const identityRow& r, std::ostream* os) { *os << r.name; }

class SetIdentity : public ::testing::TestWithParam<identityRow> {};

// Killed once Out/r was exchanged: Out/ holds the new file at Out/r and the
// earlier one at its kept name. A folder told to be another, or one that
// cannot be told, waits with nothing touched; once the looks see the folder
// as it is (its disk back), the set settles and the next run ends whole,
// every copy named kept. The folder told to be the run's settles at once.
TEST_P(SetIdentity, FolderIsKnownByItsFileSystemAndHandle) {
    const identityRow& r = GetParam();
    if (r.ids == idSeen::noBirth && !HandlesHere())
        GTEST_SKIP() << "this file system gives no file handle";
    const std::string top = Fresh("si_row"), side = SideOf(top);
    MakeEarlier(top);
    SeeIds(r.ids);
    ASSERT_TRUE(RunKilledAt(top, false, 6, false));
    Shell(top, r.cmd);
    const std::string before = Snapshot(top) + "|" + Snapshot(side);
    gOut = r.out;
    u_OnLookFound(SeeOut);
    const setSettled S = SettleIn(top);
    const std::string out = kt::TempPath("si_said");
    const int status = InChildSaying(out, [&] { u_SaySettled(S, "Mes/.kontur.journal", "t"); });
    u_OnLookFound(nullptr);
    const std::string said = Text(out);
    if (!r.waits) {
        EXPECT_EQ(status, 0) << said;
        EXPECT_NE(S.end, setEnd::failed) << said;
        EXPECT_FALSE(Exists(top + "/Mes/.kontur.journal"));
        EXPECT_EQ(FullRun(top, false, side, 7), 0);
        SeeIds(idSeen::all);
        return;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(S.end, setEnd::failed);
    EXPECT_TRUE(S.journalStays);
    EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
    ASSERT_EQ(S.T.size(), (size_t)kSet);
    EXPECT_TRUE(S.T[0].folderOther);
    EXPECT_EQ(S.T[0].folderUnsure, r.unsure);
    const std::string other =
        "the folder of Out/r is not the one the run wrote (a disk not mounted there, a folder made "
        "again or another at a moved path)";
    const std::string cannot =
        "the run cannot tell whether the folder of Out/r is the one it wrote (no birth time or "
        "file handle is kept, and it holds none of the run's files as recorded)";
    EXPECT_EQ(u_FailureText(S), r.unsure ? cannot : other);
    EXPECT_NE(said.find(r.unsure ? "settles the set once it is back; should this be that folder"
                                 : "settles the set once the folder is back; should it not come "
                                   "back"),
              std::string::npos)
        << said;

    // The folder back as it is: the set settles, and every copy of the
    // run's files it names is there after the next full run.
    if (!r.unsure) {
        const setSettled back = SettleIn(top);
        EXPECT_NE(back.end, setEnd::failed) << u_FailureText(back);
        EXPECT_FALSE(Exists(top + "/Mes/.kontur.journal"));
        std::vector<std::string> kept;
        for (const targetSettled& t : back.T)
            for (const setCopy& c : t.copies) kept.push_back(top + "/" + c.name);
        ASSERT_EQ(FullRun(top, false, side, 7), 0);
        for (const std::string& k : kept) EXPECT_TRUE(Exists(k)) << k;
        for (int i = 0; i < kSet; ++i) EXPECT_EQ(Text(PathOf(top, i, side)), "\x07");
    }
    // A folder it cannot tell may be the run's: the way out, followed word
    // for word, loses no copy (the user's copies of the tables and of the
    // file at a temporary name; the kept copies stay under their names).
    if (r.unsure) {
        std::vector<std::string> kept;
        for (const std::string& dir : {top + "/Mes/", top + "/Out/", side + "/"})
            for (const std::string& n : Entries(dir))
                if (n.find(".kept") != std::string::npos) kept.push_back(dir + n);
        // The names the stop gives: the tables seen, and the table and
        // temporary name of Out/r as the journal records them.
        ASSERT_EQ(S.T[0].recorded.size(), 4u);
        const std::string table = S.T[0].recorded[0], tmp = S.T[0].recorded[3];
        EXPECT_NE(said.find("where they are there, copy " + table), std::string::npos) << said;
        EXPECT_NE(said.find("move " + tmp), std::string::npos) << said;
        const std::string copy = "cp -p '../" + u_LastPart(side) + "/r' '../" + u_LastPart(side) +
                                 "/r.mine' && cp -p Mes/s1 Mes/s1.mine && ";
        Shell(top, copy + "{ [ ! -e '" + table + "' ] || cp -p '" + table + "' '" + table +
                       ".mine'; } && { [ ! -e '" + tmp + "' ] || mv '" + tmp +
                       "' Out/r.tmp.mine; } && mv Mes/.kontur.journal journal.away");
        const std::string mine = Snapshot(top + "/Out");
        ASSERT_EQ(FullRun(top, false, side, 7), 0);
        for (const std::string& k : kept) EXPECT_TRUE(Exists(k)) << k;
        for (const std::string& f : {top + "/Mes/s1.mine", side + "/r.mine"})
            EXPECT_EQ(Text(f), "\x01") << f;
        // Out/r's file, where one was left (edited), is the user's copy now.
        const bool edited = std::string(r.cmd).find("note") != std::string::npos;
        EXPECT_EQ(Text(top + "/Out/r.mine"), edited ? "\x09note" : "");
        EXPECT_EQ(mine.find("/r.mine=") != std::string::npos, edited) << mine;
        EXPECT_EQ(Text(top + "/Out/.kontur-r.tmpXYZ"), "u") << "a user's file taken";
    }
    SeeIds(idSeen::all);
}

std::string RowName(const ::testing::TestParamInfo<identityRow>& info) {
    std::string s;
    bool up = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (!isalnum((unsigned char)*c)) {
            up = true;
            continue;
        }
        s += up ? (char)toupper((unsigned char)*c) : *c;
        up = false;
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(Rows, SetIdentity, ::testing::ValuesIn(kRows), RowName);

// A file as a journal of the earlier head writes it: without file system
// and handle.
std::string EarlierIdText(const fileId& id) {
    const std::string s = u_FileIdText(id);
    if (!id.there) return s;
    const size_t handle = s.rfind(' '), fsid = s.rfind(' ', handle - 1);
    return s.substr(0, fsid);
}

// Rewrites the journal at path as the earlier version of the system wrote
// it (head 6: the same fields, files without file system or handle).
void AsEarlierHead(const std::string& path) {
    setJournal J;
    std::string why;
    ASSERT_TRUE(u_ParseJournal(Text(path), &J, &why)) << why;
    std::string bytes;
    const auto field = [&](const std::string& f) { bytes += f + '\0'; };
    for (const std::string& f : {std::string("kontur set journal 6"), EarlierIdText(J.folder),
                                 J.where, std::string(J.undoing ? "undoing" : "replacing"),
                                 std::to_string(J.T.size())})
        field(f);
    for (const setTarget& t : J.T)
        for (const std::string& f : {t.path, t.alt, t.tmp, t.kept, t.spare, t.shown,
                                     EarlierIdText(t.earlier), EarlierIdText(t.made),
                                     EarlierIdText(t.folder)})
            field(f);
    field("end");
    kt::WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
}

// A journal that the earlier version of the system left when it was killed
// is settled by this one as its own journal would be: the same files end at
// the same names, and the next run ends whole.
TEST(SetIdentityEarlierHead, JournalLeftByTheEarlierVersionIsSettled) {
    for (const int killAt : {1, 3, 6, 8}) {
        SCOPED_TRACE("killed before step " + std::to_string(killAt));
        std::string contents[2];
        for (const bool earlier : {false, true}) {
            const std::string top = Fresh("si_head"), side = SideOf(top);
            MakeEarlier(top);
            ASSERT_TRUE(RunKilledAt(top, false, killAt, false));
            if (earlier) AsEarlierHead(top + "/Mes/.kontur.journal");
            ASSERT_EQ(Text(top + "/Mes/.kontur.journal").rfind(
                          earlier ? "kontur set journal 6" : "kontur set journal 7", 0),
                      0u);
            const setSettled S = SettleIn(top);
            EXPECT_NE(S.end, setEnd::failed) << u_FailureText(S);
            EXPECT_NE(S.end, setEnd::refused) << S.why;
            EXPECT_FALSE(Exists(top + "/Mes/.kontur.journal"));
            contents[earlier] = Contents(top, side);
            ASSERT_EQ(FullRun(top, false, side, 7), 0);
        }
        EXPECT_EQ(contents[1], contents[0]);
    }
}

}  // namespace
