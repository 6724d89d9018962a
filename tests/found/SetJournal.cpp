#include "A_ANF/PPP/SetJournal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// Fields as a journal holds them: each ended by a zero byte.
std::string Fields(const std::vector<std::string>& f) {
    std::string s;
    for (const std::string& x : f) s += x + '\0';
    return s;
}

fileId Id(unsigned long long ino, unsigned long long size, unsigned long long sec,
          unsigned long long nsec, unsigned long long bsec, unsigned long long bnsec) {
    fileId id;
    id.there = true;
    id.ino = ino, id.size = size, id.sec = sec, id.nsec = nsec, id.bsec = bsec, id.bnsec = bnsec;
    return id;
}

setTarget Target(const std::string& path, const std::string& alt, const std::string& tmp,
                 const std::string& shown, const fileId& earlier, const fileId& made) {
    return {path, alt, tmp, u_KeptNameOf(tmp), shown, earlier, made};
}

void ExpectSameId(const fileId& a, const fileId& b) {
    EXPECT_EQ(u_FileIdText(a), u_FileIdText(b));
    EXPECT_EQ(a.there, b.there);
}

void ExpectSameJournal(const setJournal& a, const setJournal& b) {
    ExpectSameId(a.folder, b.folder);
    EXPECT_EQ(a.undoing, b.undoing);
    ASSERT_EQ(a.T.size(), b.T.size());
    for (size_t i = 0; i < a.T.size(); ++i) {
        SCOPED_TRACE("target " + std::to_string(i));
        EXPECT_EQ(a.T[i].path, b.T[i].path);
        EXPECT_EQ(a.T[i].alt, b.T[i].alt);
        EXPECT_EQ(a.T[i].tmp, b.T[i].tmp);
        EXPECT_EQ(a.T[i].kept, b.T[i].kept);
        EXPECT_EQ(a.T[i].shown, b.T[i].shown);
        ExpectSameId(a.T[i].earlier, b.T[i].earlier);
        ExpectSameId(a.T[i].made, b.T[i].made);
    }
}

// A journal of three targets: a bare name, a full path with its way up and
// down (a newline in its name, and no earlier file), and a name below the
// folder that is not UTF-8.
setJournal ThreeTargets(bool undoing) {
    setJournal J;
    J.folder = Id(2, 4096, 1700000000, 5, 1690000000, 7);
    J.undoing = undoing;
    J.T.push_back(Target("a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", "Out/a.kdb",
                         Id(11, 100, 1700000001, 999999999, 1600000000, 1),
                         Id(12, 120, 1700000002, 0, 1700000002, 0)));
    J.T.push_back(Target("/srv/out/b\nc", "../out/b\nc", ".kontur-b\nc.tmp000000", "/srv/out/b\nc",
                         fileId(), Id(13, 0, 1700000003, 3, 0, 0)));
    J.T.push_back(Target("sub/\xff\xfe\x01.bin", "", ".kontur-\xff\xfe\x01.bin.tmpZZZZZZ",
                         "sub/\xff\xfe\x01.bin", Id(18446744073709551615ULL, 1, 2, 3, 4, 5),
                         Id(15, 7, 8, 9, 10, 11)));
    return J;
}

}  // namespace

TEST(SetJournal, WritesItsFieldsInOrderAndReadsThemBack) {
    for (bool undoing : {false, true}) {
        SCOPED_TRACE(undoing ? "undoing" : "replacing");
        const setJournal J = ThreeTargets(undoing);
        const std::string bytes = u_JournalText(J);
        EXPECT_EQ(bytes,
                  Fields({"kontur set journal 4", "2 4096 1700000000 5 1690000000 7",
                          undoing ? "undoing" : "replacing", "3",
                          "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", ".kontur-a.kdb.keptAb3xYz",
                          "Out/a.kdb", "11 100 1700000001 999999999 1600000000 1",
                          "12 120 1700000002 0 1700000002 0",
                          "/srv/out/b\nc", "../out/b\nc", ".kontur-b\nc.tmp000000",
                          ".kontur-b\nc.kept000000", "/srv/out/b\nc", "none",
                          "13 0 1700000003 3 0 0",
                          "sub/\xff\xfe\x01.bin", "", ".kontur-\xff\xfe\x01.bin.tmpZZZZZZ",
                          ".kontur-\xff\xfe\x01.bin.keptZZZZZZ", "sub/\xff\xfe\x01.bin",
                          "18446744073709551615 1 2 3 4 5", "15 7 8 9 10 11", "end"}));
        setJournal R;
        std::string why = "untouched";
        ASSERT_TRUE(u_ParseJournal(bytes, &R, &why)) << why;
        EXPECT_EQ(why, "untouched");
        ExpectSameJournal(R, J);
    }
}

TEST(SetJournal, JournalOfTheEarlierHeadIsReadAsReplacing) {
    const std::string bytes = Fields({"kontur set journal 3", "2049 12", "2",
                                      "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz",
                                      ".kontur-a.kdb.keptAb3xYz", "Out/a.kdb",
                                      "2049 100 7 1700000000 5", "64769 101 9 1700000001 999999999",
                                      "/srv/b", "../srv/b", ".kontur-b.tmp123456",
                                      ".kontur-b.kept123456", "/srv/b", "none", "2049 102 0 3 4",
                                      "end"});
    setJournal R;
    std::string why;
    ASSERT_TRUE(u_ParseJournal(bytes, &R, &why)) << why;
    setJournal want;
    want.folder = Id(12, 0, 0, 0, 0, 0);
    want.undoing = false;
    want.T.push_back(Target("a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", "Out/a.kdb",
                            Id(100, 7, 1700000000, 5, 0, 0),
                            Id(101, 9, 1700000001, 999999999, 0, 0)));
    want.T.push_back(Target("/srv/b", "../srv/b", ".kontur-b.tmp123456", "/srv/b", fileId(),
                            Id(102, 0, 3, 4, 0, 0)));
    ExpectSameJournal(R, want);
}

TEST(SetJournal, RefusesDamagedOrForeignBytesSayingWhy) {
    const std::string notWhole = "it is not whole", cut = "it ends inside a name",
                      version = "it is of another version of the system",
                      notMade = "it names a file it would not have made";
    const std::string head = "kontur set journal 4", folder = "2 4096 1700000000 5 1690000000 7";
    const std::string earlier = "11 100 1700000001 9 1600000000 1",
                      made = "12 120 1700000002 0 1700000002 0";
    // A target's seven fields, one of them changed (none for at < 0).
    const auto target = [&](int at, const std::string& value) {
        std::vector<std::string> f = {"a.kdb", "", ".kontur-a.kdb.tmpAb3xYz",
                                      ".kontur-a.kdb.keptAb3xYz", "Out/a.kdb", earlier, made};
        if (at >= 0) f[(size_t)at] = value;
        return f;
    };
    const auto journal = [&](const std::string& h, const std::string& state,
                             const std::string& count,
                             const std::vector<std::vector<std::string>>& T) {
        std::vector<std::string> f = {h, folder, state, count};
        for (const auto& t : T) f.insert(f.end(), t.begin(), t.end());
        f.push_back("end");
        return Fields(f);
    };
    // A journal of one target, that target's field `at` changed.
    const auto one = [&](int at, const std::string& value) {
        return journal(head, "replacing", "1", {target(at, value)});
    };
    const std::string good = one(-1, "");
    const auto many = [&](int n) {
        setJournal J;
        J.folder = Id(2, 1, 1, 1, 1, 1);
        for (int i = 0; i < n; ++i) {
            const std::string t = "t" + std::to_string(i);
            J.T.push_back(Target(t, "", ".kontur-" + t + ".tmpAAAAAA", t, fileId(),
                                 Id(3 + (unsigned)i, 0, 0, 0, 0, 0)));
        }
        return u_JournalText(J);
    };
    // The bytes, why they are refused, and the first target read (the
    // targets of a refused journal are read where its layout is whole).
    struct Case {
        const char* name;
        std::string bytes, why;
        size_t targetsRead;
        std::string firstShown;
    } cases[] = {
        {"empty", "", notWhole, 0, ""},
        {"cut after a field", good.substr(0, good.size() - 4), notWhole, 0, ""},
        {"cut inside a field", good.substr(0, good.size() - 2), cut, 0, ""},
        {"cut inside the head", good.substr(0, 6), cut, 0, ""},
        {"another head of the kind", journal("kontur set journal 9", "replacing", "1", {target(-1, "")}),
         version, 0, ""},
        {"a later head", journal("kontur set journal 40", "replacing", "1", {target(-1, "")}),
         version, 0, ""},
        {"a head of nothing of ours", journal("kontur set journal", "replacing", "1", {target(-1, "")}),
         notWhole, 0, ""},
        {"no targets", journal(head, "replacing", "0", {}), notWhole, 0, ""},
        {"one target more than a set holds", many(65), notWhole, 0, ""},
        {"a count above the targets", journal(head, "replacing", "2", {target(-1, "")}), notWhole, 0, ""},
        {"a count that is no number", journal(head, "replacing", "1x", {target(-1, "")}), notWhole, 0, ""},
        {"an unknown state word", journal(head, "redoing", "1", {target(-1, "")}), notWhole, 0, ""},
        {"a folder recorded as none",
         Fields({head, "none", "replacing", "1", "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz",
                 ".kontur-a.kdb.keptAb3xYz", "Out/a.kdb", earlier, made, "end"}),
         notWhole, 0, ""},
        {"a field after the end", good + Fields({"end"}), notWhole, 0, ""},
        {"kept name of another run", one(3, ".kontur-a.kdb.keptAb3xYq"), notMade, 1, "Out/a.kdb"},
        {"kept name of the target itself", one(3, "a.kdb"), notMade, 1, "Out/a.kdb"},
        {"tmp name without the mark", one(2, "a.kdb.tmpAb3xYz"), notMade, 1, "Out/a.kdb"},
        {"tmp name of another target", one(2, ".kontur-b.kdb.tmpAb3xYz"), notMade, 1, "Out/a.kdb"},
        {"target named ..",
         journal(head, "replacing", "1",
                 {{"..", "", ".kontur-...tmpAb3xYz", ".kontur-...keptAb3xYz", "..", earlier, made}}),
         notMade, 1, ".."},
        {"target named dir/.",
         journal(head, "replacing", "1",
                 {{"dir/.", "", ".kontur-..tmpAb3xYz", ".kontur-..keptAb3xYz", "dir/.", earlier, made}}),
         notMade, 1, "dir/."},
        {"a way up and down for a relative target", one(1, "../x/a.kdb"), notMade, 1, "Out/a.kdb"},
        {"no shown name", one(4, ""), notMade, 1, ""},
        {"a new file recorded as none",
         journal(head, "replacing", "2", {target(-1, ""), target(6, "none")}), notMade, 2, "Out/a.kdb"},
        {"an earlier file that is no file id", one(5, "11 100 1700000001 9 1600000000"), notMade, 1,
         "Out/a.kdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setJournal R;
        std::string why;
        EXPECT_FALSE(u_ParseJournal(c.bytes, &R, &why));
        EXPECT_EQ(why, c.why);
        ASSERT_EQ(R.T.size(), c.targetsRead);
        if (c.targetsRead > 0) {
            EXPECT_EQ(R.T[0].shown, c.firstShown);
        }
    }
    for (const std::string& bytes : {good, many(64)}) {
        setJournal R;
        std::string why;
        EXPECT_TRUE(u_ParseJournal(bytes, &R, &why)) << why;
    }
}

TEST(SetJournal, KeptNamesAreTheTmpNamesOfTheirRun) {
    const struct {
        const char* tmp;
        const char* kept;
    } pairs[] = {
        {".kontur-s1.tmpAb3xYz", ".kontur-s1.keptAb3xYz"},
        {".kontur-a.tmp.tmp000000", ".kontur-a.tmp.kept000000"},
        {".kontur-a.kept.tmpQQQQQQ", ".kontur-a.kept.keptQQQQQQ"},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(u_KeptNameOf(p.tmp), p.kept);
        EXPECT_EQ(u_KeptTargetOf(p.kept), u_TmpTargetOf(p.tmp)) << p.kept;
        EXPECT_NE(u_KeptTargetOf(p.kept), "") << p.kept;
    }
    const struct {
        const char* name;
        const char* target;
    } names[] = {
        {".kontur-s1.keptAb3xYz", "s1"},     {".kontur-a.kept.keptAb3xYz", "a.kept"},
        {".kontur-s1.tmpAb3xYz", ""},         {"s1.keptAb3xYz", ""},
        {".kontur-s1.keptAb3x-z", ""},        {".kontur-s1.keptAb3xY", ""},
        {".kontur-.keptAb3xYz", ""},          {".keptAb3xYz", ""},
        {"", ""},                             {".kontur-s1.keptAb3xYz.bak", ""},
    };
    for (const auto& n : names) EXPECT_EQ(u_KeptTargetOf(n.name), n.target) << n.name;
}

TEST(FileId, TextReadsBackAndOnlyItsOwnFormIsRead) {
    for (const fileId& id : {Id(18446744073709551615ULL, 18446744073709551615ULL, 1, 999999999,
                                18446744073709551615ULL, 999999999),
                             Id(1, 0, 0, 0, 0, 0), fileId()}) {
        fileId back = Id(9, 9, 9, 9, 9, 9);
        ASSERT_TRUE(u_ParseFileId(u_FileIdText(id), &back)) << u_FileIdText(id);
        ExpectSameId(back, id);
        EXPECT_EQ(back.ino, id.ino);
        EXPECT_EQ(back.bnsec, id.bnsec);
    }
    EXPECT_EQ(u_FileIdText(Id(7, 6, 5, 4, 3, 2)), "7 6 5 4 3 2");
    EXPECT_EQ(u_FileIdText(fileId()), "none");
    for (const char* s : {"", "None", "1 2 3 4 5", "1 2 3 4 5 6 7", "1 2 3 4 5 ", " 1 2 3 4 5",
                          "1  2 3 4 5 6", "1 2 3 4 5 6 ", "-1 2 3 4 5 6", "+1 2 3 4 5 6",
                          "1 2 3 4 5 x", "123456789012345678901 2 3 4 5 6",
                          "18446744073709551616 2 3 4 5 6", "1 2 3 1000000000 5 6",
                          "1 2 3 4 5 1000000000", "1\t2 3 4 5 6"}) {
        fileId id;
        EXPECT_FALSE(u_ParseFileId(s, &id)) << '"' << s << '"';
    }
}

namespace {

void Write(const std::string& path, const char* text, const char* mode = "wb") {
    FILE* f = fopen(path.c_str(), mode);
    ASSERT_NE(f, nullptr) << path;
    fputs(text, f);
    fclose(f);
}

// Gives path the modification time of id.
void SetTime(const std::string& path, const fileId& id) {
    const struct timespec t[2] = {{(time_t)id.sec, (long)id.nsec}, {(time_t)id.sec, (long)id.nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, 0), 0) << path;
}

const char* MatchText(fileMatch m) {
    return m == fileMatch::same ? "same" : m == fileMatch::edited ? "edited" : "none";
}

}  // namespace

TEST(FileId, RenamesAndLinksKeepTheFileCopiesAreOthers) {
    const std::string a = kt::TempPath("match.a"), b = kt::TempPath("match.b"),
                      linked = kt::TempPath("match.link"), copy = kt::TempPath("match.copy");
    for (const std::string& p : {a, b, linked, copy}) unlink(p.c_str());
    Write(a, "first");
    const fileId rec = u_FileIdAt(a);
    ASSERT_TRUE(rec.there);
    ASSERT_EQ(rec.size, 5u);
    ASSERT_EQ(rename(a.c_str(), b.c_str()), 0);
    ASSERT_EQ(link(b.c_str(), linked.c_str()), 0);
    // The copy holds the same bytes at the same time: only which file it is
    // tells it from the recorded one.
    Write(copy, "first");
    SetTime(copy, rec);

    const struct {
        const char* name;
        std::string path;
        fileMatch want;
    } before[] = {
        {"renamed", b, fileMatch::same},
        {"hard link", linked, fileMatch::same},
        {"copy", copy, fileMatch::none},
        {"name now empty", a, fileMatch::none},
    };
    for (const auto& r : before)
        EXPECT_STREQ(MatchText(u_MatchFile(u_FileIdAt(r.path), rec)), MatchText(r.want)) << r.name;

    Write(b, " and more", "ab");
    for (const std::string& p : {b, linked})
        EXPECT_STREQ(MatchText(u_MatchFile(u_FileIdAt(p), rec)), "edited")
            << "appended, seen at " << p;
    // Written back to its recorded size and time, an edit cannot be seen.
    ASSERT_EQ(truncate(b.c_str(), 5), 0);
    SetTime(b, rec);
    EXPECT_STREQ(MatchText(u_MatchFile(u_FileIdAt(b), rec)), "same");
}

TEST(FileId, AFileMadeAfterTheRecordedOneWasRemovedIsAnother) {
    const std::string p = kt::TempPath("match.reborn");
    unlink(p.c_str());
    Write(p, "one");
    const fileId rec = u_FileIdAt(p);
    ASSERT_EQ(unlink(p.c_str()), 0);
    Write(p, "one");
    SetTime(p, rec);
    const fileId now = u_FileIdAt(p);
    if (now.ino == rec.ino && !(rec.bsec || rec.bnsec))
        GTEST_SKIP() << "the new file took the inode number " << rec.ino
                     << " and the file system keeps no birth time to tell them apart";
    EXPECT_STREQ(MatchText(u_MatchFile(now, rec)), "none")
        << "inode " << rec.ino << " -> " << now.ino << ", born " << rec.bsec << "." << rec.bnsec
        << " -> " << now.bsec << "." << now.bnsec;
}
