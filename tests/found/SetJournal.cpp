#include "A_ANF/PPP/SetJournal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

const char kNotWhole[] = "it is not whole", kCut[] = "it ends inside a name",
           kVersion[] = "it is of another version of the system",
           kTwice[] = "it names one file for two targets",
           kNotMade[] = "it names a file it would not have made";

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

// As Id, on the file system fsid with the handle h.
fileId Handled(fileId id, unsigned long long fsid, const std::string& h) {
    id.fsid = fsid;
    id.handle = h;
    return id;
}

// A target with the kept and spare names of its temporary name; folder
// fileId() for one a journal of an earlier head records.
setTarget Target(const std::string& path, const std::string& alt, const std::string& tmp,
                 const std::string& shown, const fileId& earlier, const fileId& made,
                 const fileId& folder) {
    return {path, alt, tmp, u_KeptNameOf(tmp), u_SpareNameOf(tmp), shown, earlier, made, folder};
}

void ExpectSameId(const fileId& a, const fileId& b) {
    EXPECT_EQ(u_FileIdText(a), u_FileIdText(b));
    EXPECT_EQ(a.there, b.there);
}

void ExpectSameJournal(const setJournal& a, const setJournal& b) {
    ExpectSameId(a.folder, b.folder);
    EXPECT_EQ(a.where, b.where);
    EXPECT_EQ(a.undoing, b.undoing);
    ASSERT_EQ(a.T.size(), b.T.size());
    for (size_t i = 0; i < a.T.size(); ++i) {
        SCOPED_TRACE("target " + std::to_string(i));
        EXPECT_EQ(a.T[i].path, b.T[i].path);
        EXPECT_EQ(a.T[i].alt, b.T[i].alt);
        EXPECT_EQ(a.T[i].tmp, b.T[i].tmp);
        EXPECT_EQ(a.T[i].kept, b.T[i].kept);
        EXPECT_EQ(a.T[i].spare, b.T[i].spare);
        EXPECT_EQ(a.T[i].shown, b.T[i].shown);
        ExpectSameId(a.T[i].earlier, b.T[i].earlier);
        ExpectSameId(a.T[i].made, b.T[i].made);
        ExpectSameId(a.T[i].folder, b.T[i].folder);
    }
}

// A journal of three targets: a bare name (in the journal's folder), a full
// path with its way up and down from /srv/work (a newline in its name, and
// no earlier file), and a name below the folder that is not UTF-8.
setJournal ThreeTargets(bool undoing) {
    setJournal J;
    J.folder = Id(2, 4096, 1700000000, 5, 1690000000, 7);
    J.where = "/srv/work";
    J.undoing = undoing;
    J.T.push_back(Target("a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", "Out/a.kdb",
                         Id(11, 100, 1700000001, 999999999, 1600000000, 1),
                         Id(12, 120, 1700000002, 0, 1700000002, 0), J.folder));
    // On a file system that keeps no birth time but gives handles.
    J.T.push_back(Target("/srv/out/b\nc", "../out/b\nc", ".kontur-b\nc.tmp000000", "/srv/out/b\nc",
                         fileId(), Handled(Id(13, 0, 1700000003, 3, 0, 0), 18446744073709551615ULL,
                                           "1:0d000000a1b2c3d4"),
                         Handled(Id(3, 4096, 1690000100, 0, 0, 0), 3546015232093895659ULL,
                                 "255:" + std::string(256, 'f'))));
    J.T.push_back(Target("sub/\xff\xfe\x01.bin", "", ".kontur-\xff\xfe\x01.bin.tmpZZZZZZ",
                         "sub/\xff\xfe\x01.bin", Id(18446744073709551615ULL, 1, 2, 3, 4, 5),
                         Id(15, 7, 8, 9, 10, 11), Id(4, 8192, 1, 2, 0, 0)));
    return J;
}

// The two targets that journals of the earlier heads name (a bare name, and
// a full path with its way up and down), their spare names written out: as
// heads 4 and 5 record their files, or head 3 (v3: no birth times).
std::vector<setTarget> OldHeadTargets(bool v3) {
    std::vector<setTarget> T = {
        Target("a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", "Out/a.kdb",
               v3 ? Id(100, 7, 1700000000, 5, 0, 0)
                  : Id(11, 100, 1700000001, 999999999, 1600000000, 1),
               v3 ? Id(101, 9, 1700000001, 999999999, 0, 0)
                  : Id(12, 120, 1700000002, 0, 1700000002, 0),
               fileId()),
        Target("/srv/b", "../srv/b", ".kontur-b.tmp123456", "/srv/b", fileId(),
               v3 ? Id(102, 0, 3, 4, 0, 0) : Id(13, 0, 1700000003, 3, 0, 0), fileId())};
    T[0].spare = ".kontur-a.kdb.kept2Ab3xYz";
    T[1].spare = ".kontur-b.kept2123456";
    return T;
}

}  // namespace

TEST(SetJournal, WritesItsFieldsInOrderAndReadsThemBack) {
    for (bool undoing : {false, true}) {
        SCOPED_TRACE(undoing ? "undoing" : "replacing");
        const setJournal J = ThreeTargets(undoing);
        const std::string bytes = u_JournalText(J);
        EXPECT_EQ(bytes,
                  Fields({"kontur set journal 7", "2 4096 1700000000 5 1690000000 7 0 -",
                          "/srv/work", undoing ? "undoing" : "replacing", "3",
                          "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", ".kontur-a.kdb.keptAb3xYz",
                          ".kontur-a.kdb.kept2Ab3xYz", "Out/a.kdb",
                          "11 100 1700000001 999999999 1600000000 1 0 -",
                          "12 120 1700000002 0 1700000002 0 0 -",
                          "2 4096 1700000000 5 1690000000 7 0 -",
                          "/srv/out/b\nc", "../out/b\nc", ".kontur-b\nc.tmp000000",
                          ".kontur-b\nc.kept000000", ".kontur-b\nc.kept2000000", "/srv/out/b\nc",
                          "none", "13 0 1700000003 3 0 0 18446744073709551615 1:0d000000a1b2c3d4",
                          "3 4096 1690000100 0 0 0 3546015232093895659 255:" + std::string(256, 'f'),
                          "sub/\xff\xfe\x01.bin", "", ".kontur-\xff\xfe\x01.bin.tmpZZZZZZ",
                          ".kontur-\xff\xfe\x01.bin.keptZZZZZZ",
                          ".kontur-\xff\xfe\x01.bin.kept2ZZZZZZ", "sub/\xff\xfe\x01.bin",
                          "18446744073709551615 1 2 3 4 5 0 -", "15 7 8 9 10 11 0 -",
                          "4 8192 1 2 0 0 0 -", "end"}));
        setJournal R;
        std::string why = "untouched";
        ASSERT_TRUE(u_ParseJournal(bytes, &R, &why)) << why;
        EXPECT_EQ(why, "untouched");
        ExpectSameJournal(R, J);
    }
}

// Journals of earlier heads record no folder's full path and no target's
// folder: they are read as "" and fileId(), whatever fields lie where head 6
// holds those.
TEST(SetJournal, JournalsOfEarlierHeadsAreReadWithTheirSpareNames) {
    setJournal v4;  // and v5: the same record
    v4.folder = Id(2, 4096, 1700000000, 5, 1690000000, 7);
    v4.undoing = true;
    v4.T = OldHeadTargets(false);
    setJournal v3;  // read as replacing, the folder by its inode alone
    v3.folder = Id(12, 0, 0, 0, 0, 0);
    v3.T = OldHeadTargets(true);
    setJournal v6 = v4;  // head 6: the folder's full path and each target's folder too
    v6.where = "/srv/work";
    v6.T[0].folder = v6.folder;
    v6.T[1].folder = Id(3, 4096, 1690000100, 0, 1690000100, 0);
    const struct {
        const char* name;
        std::string bytes;
        setJournal want;
    } cases[] = {
        {"head 6: nine fields per target, files without file system or handle",
         Fields({"kontur set journal 6", "2 4096 1700000000 5 1690000000 7", "/srv/work",
                 "undoing", "2", "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz",
                 ".kontur-a.kdb.keptAb3xYz", ".kontur-a.kdb.kept2Ab3xYz", "Out/a.kdb",
                 "11 100 1700000001 999999999 1600000000 1", "12 120 1700000002 0 1700000002 0",
                 "2 4096 1700000000 5 1690000000 7", "/srv/b", "../srv/b", ".kontur-b.tmp123456",
                 ".kontur-b.kept123456", ".kontur-b.kept2123456", "/srv/b", "none",
                 "13 0 1700000003 3 0 0", "3 4096 1690000100 0 1690000100 0", "end"}),
         v6},
        {"head 5: eight fields per target",
         Fields({"kontur set journal 5", "2 4096 1700000000 5 1690000000 7", "undoing", "2",
                 "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", ".kontur-a.kdb.keptAb3xYz",
                 ".kontur-a.kdb.kept2Ab3xYz", "Out/a.kdb",
                 "11 100 1700000001 999999999 1600000000 1", "12 120 1700000002 0 1700000002 0",
                 "/srv/b", "../srv/b", ".kontur-b.tmp123456", ".kontur-b.kept123456",
                 ".kontur-b.kept2123456", "/srv/b", "none", "13 0 1700000003 3 0 0", "end"}),
         v4},
        {"head 4: seven fields per target",
         Fields({"kontur set journal 4", "2 4096 1700000000 5 1690000000 7", "undoing", "2",
                 "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", ".kontur-a.kdb.keptAb3xYz", "Out/a.kdb",
                 "11 100 1700000001 999999999 1600000000 1", "12 120 1700000002 0 1700000002 0",
                 "/srv/b", "../srv/b", ".kontur-b.tmp123456", ".kontur-b.kept123456", "/srv/b",
                 "none", "13 0 1700000003 3 0 0", "end"}),
         v4},
        {"head 3: no state, devices in front of the files",
         Fields({"kontur set journal 3", "2049 12", "2",
                 "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", ".kontur-a.kdb.keptAb3xYz", "Out/a.kdb",
                 "2049 100 7 1700000000 5", "64769 101 9 1700000001 999999999",
                 "/srv/b", "../srv/b", ".kontur-b.tmp123456", ".kontur-b.kept123456", "/srv/b",
                 "none", "2049 102 0 3 4", "end"}),
         v3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setJournal R;
        std::string why;
        ASSERT_TRUE(u_ParseJournal(c.bytes, &R, &why)) << why;
        ExpectSameJournal(R, c.want);
    }
}

TEST(SetJournal, RefusesDamagedOrForeignBytesSayingWhy) {
    const std::string head = "kontur set journal 6", folder = "2 4096 1700000000 5 1690000000 7",
                      where = "/srv/work";
    const std::string earlier = "11 100 1700000001 9 1600000000 1",
                      made = "12 120 1700000002 0 1700000002 0",
                      targetFolder = "3 4096 1690000100 0 1690000100 0";
    // A target's nine fields, the listed ones (field, value) changed.
    using changes = std::vector<std::pair<size_t, std::string>>;
    const auto target = [&](const changes& c) {
        std::vector<std::string> f = {"a.kdb", "", ".kontur-a.kdb.tmpAb3xYz",
                                      ".kontur-a.kdb.keptAb3xYz", ".kontur-a.kdb.kept2Ab3xYz",
                                      "Out/a.kdb", earlier, made, targetFolder};
        for (const auto& x : c) f[x.first] = x.second;
        return f;
    };
    // The head's fields, then each target's, then "end".
    const auto fields = [](std::vector<std::string> f,
                           const std::vector<std::vector<std::string>>& T) {
        for (const auto& t : T) f.insert(f.end(), t.begin(), t.end());
        f.push_back("end");
        return Fields(f);
    };
    const auto journal = [&](const std::string& h, const std::string& state,
                             const std::string& count,
                             const std::vector<std::vector<std::string>>& T) {
        return fields({h, folder, where, state, count}, T);
    };
    // A journal of one target, that target's fields changed.
    const auto one = [&](const changes& c) {
        return journal(head, "replacing", "1", {target(c)});
    };
    // A journal of two targets: the first as written, the second (b.kdb
    // beside the journal) with its fields changed.
    const auto two = [&](const changes& c) {
        changes b = {{0, "b.kdb"},
                     {2, ".kontur-b.kdb.tmpAb3xYz"},
                     {3, ".kontur-b.kdb.keptAb3xYz"},
                     {4, ".kontur-b.kdb.kept2Ab3xYz"},
                     {5, "Out/b.kdb"}};
        b.insert(b.end(), c.begin(), c.end());
        return journal(head, "replacing", "2", {target({}), target(b)});
    };
    // A target given by its full path, as the writer records it.
    const changes full = {{0, "/srv/out/a.kdb"}, {1, "../out/a.kdb"}, {5, "/srv/out/a.kdb"}};
    const auto fullWith = [&](changes c) {
        c.insert(c.begin(), full.begin(), full.end());
        return one(c);
    };
    // A journal of one target as a run writes it through the encoder, the
    // journal's folder at w.
    const auto written = [](const std::string& w, const std::string& path,
                            const std::string& alt, const std::string& shown) {
        setJournal J;
        J.folder = Id(2, 4096, 1700000000, 5, 1690000000, 7);
        J.where = w;
        J.T.push_back(Target(path, alt, ".kontur-a.kdb.tmpAb3xYz", shown,
                             Id(11, 100, 1700000001, 9, 1600000000, 1),
                             Id(12, 120, 1700000002, 0, 1700000002, 0),
                             Id(3, 4096, 1690000100, 0, 1690000100, 0)));
        return u_JournalText(J);
    };
    // A journal of one target recording the folder's full path w.
    const auto at = [&](const std::string& w) {
        return fields({head, folder, w, "replacing", "1"}, {target({})});
    };
    const std::string good = one({});
    // The target as a journal of head 5 wrote it (no folder), and of head 4
    // (no spare name either), and a journal of one target of those heads.
    std::vector<std::string> eight = target({});
    eight.pop_back();
    std::vector<std::string> seven = eight;
    seven.erase(seven.begin() + 4);
    const auto older = [&](const std::string& h, const std::vector<std::string>& t) {
        return fields({h, folder, "replacing", "1"}, {t});
    };
    const auto many = [&](int n) {
        setJournal J;
        J.folder = Id(2, 1, 1, 1, 1, 1);
        J.where = where;
        for (int i = 0; i < n; ++i) {
            const std::string t = "t" + std::to_string(i);
            J.T.push_back(Target(t, "", ".kontur-" + t + ".tmpAAAAAA", t, fileId(),
                                 Id(3 + (unsigned)i, 0, 0, 0, 0, 0), J.folder));
        }
        return u_JournalText(J);
    };
    // The bytes, why they are refused, and the targets read: those whose
    // path field is whole, as many as the count gives where it is one a set
    // may have (else as the fields hold, up to that many).
    struct Case {
        const char* name;
        std::string bytes, why;
        size_t targetsRead;
        std::string firstShown;
    } cases[] = {
        {"empty", "", kNotWhole, 0, ""},
        {"cut after a field", good.substr(0, good.size() - 4), kNotWhole, 1, "Out/a.kdb"},
        {"cut inside a field", good.substr(0, good.size() - 2), kCut, 1, "Out/a.kdb"},
        {"cut inside the head", good.substr(0, 6), kCut, 0, ""},
        {"bytes after the end", good + "x", kCut, 1, "Out/a.kdb"},
        {"another head of the kind", journal("kontur set journal 9", "replacing", "1",
                                             {target({})}),
         kVersion, 0, ""},
        {"a later head", journal("kontur set journal 8", "replacing", "1", {target({})}),
         kVersion, 0, ""},
        // Not of the kind: a damaged head, whose targets are still read.
        {"a head of nothing of ours", journal("kontur set journal", "replacing", "1",
                                              {target({})}),
         kNotWhole, 1, "Out/a.kdb"},
        {"head 4 with a spare name", older("kontur set journal 4", eight), kNotWhole, 1,
         ".kontur-a.kdb.kept2Ab3xYz"},
        {"head 5 without one", older("kontur set journal 5", seven), kNotWhole, 1, earlier},
        {"head 5 with a target's folder", older("kontur set journal 5", target({})), kNotWhole,
         1, "Out/a.kdb"},
        {"head 6 without a target's folder", journal(head, "replacing", "1", {eight}),
         kNotWhole, 1, "Out/a.kdb"},
        {"no targets", journal(head, "replacing", "0", {}), kNotWhole, 0, ""},
        {"one target more than a set holds", many(65), kNotWhole, 64, "t0"},
        {"a count above the targets", journal(head, "replacing", "2", {target({})}), kNotWhole,
         1, "Out/a.kdb"},
        {"a count below the targets",
         journal(head, "replacing", "1", {target({}), target({{5, "Out/b"}})}), kNotWhole, 1,
         "Out/a.kdb"},
        {"a count that is no number", journal(head, "replacing", "1x", {target({})}), kNotWhole,
         1, "Out/a.kdb"},
        {"an unknown state word", journal(head, "redoing", "1", {target({})}), kNotWhole, 1,
         "Out/a.kdb"},
        {"a folder recorded as none",
         fields({head, "none", where, "replacing", "1"}, {target({})}), kNotWhole, 1,
         "Out/a.kdb"},
        {"a folder's path that is relative", at("srv/work"), kNotWhole, 1, "Out/a.kdb"},
        {"a folder's path with an empty part", at("/srv//work"), kNotWhole, 1, "Out/a.kdb"},
        {"a folder's path ending in a slash", at("/srv/work/"), kNotWhole, 1, "Out/a.kdb"},
        {"a folder's path with .", at("/srv/./work"), kNotWhole, 1, "Out/a.kdb"},
        {"a folder's path with ..", at("/srv/../work"), kNotWhole, 1, "Out/a.kdb"},
        {"a folder's path of two slashes", at("//"), kNotWhole, 1, "Out/a.kdb"},
        {"a field after the end", good + Fields({"end"}), kNotWhole, 1, "Out/a.kdb"},
        {"kept name of another run", one({{3, ".kontur-a.kdb.keptAb3xYq"}}), kNotMade, 1,
         "Out/a.kdb"},
        {"kept name of the target itself", one({{3, "a.kdb"}}), kNotMade, 1, "Out/a.kdb"},
        {"spare name of another run", one({{4, ".kontur-a.kdb.kept2Ab3xYq"}}), kNotMade, 1,
         "Out/a.kdb"},
        {"spare name that is the kept one", one({{4, ".kontur-a.kdb.keptAb3xYz"}}), kNotMade, 1,
         "Out/a.kdb"},
        {"no spare name", one({{4, ""}}), kNotMade, 1, "Out/a.kdb"},
        {"tmp name without the mark", one({{2, "a.kdb.tmpAb3xYz"}}), kNotMade, 1, "Out/a.kdb"},
        {"tmp name of another target", one({{2, ".kontur-b.kdb.tmpAb3xYz"}}), kNotMade, 1,
         "Out/a.kdb"},
        {"target named ..",
         one({{0, ".."}, {2, ".kontur-...tmpAb3xYz"}, {3, ".kontur-...keptAb3xYz"},
              {4, ".kontur-...kept2Ab3xYz"}, {5, ".."}}),
         kNotMade, 1, ".."},
        {"target named dir/.",
         one({{0, "dir/."}, {2, ".kontur-..tmpAb3xYz"}, {3, ".kontur-..keptAb3xYz"},
              {4, ".kontur-..kept2Ab3xYz"}, {5, "dir/."}}),
         kNotMade, 1, "dir/."},
        // Spellings the writer never gives a path: each names its file by a
        // name it would not have made.
        {"a path after ./", one({{0, "./a.kdb"}}), kNotMade, 1, "Out/a.kdb"},
        {"a path with . inside", one({{0, "sub/./a.kdb"}}), kNotMade, 1, "Out/a.kdb"},
        {"a path with an empty part", one({{0, "sub//a.kdb"}}), kNotMade, 1, "Out/a.kdb"},
        {"a path with .. after a name", one({{0, "sub/../a.kdb"}}), kNotMade, 1, "Out/a.kdb"},
        {"a path ending in a slash", one({{0, "sub/a.kdb/"}}), kNotMade, 1, "Out/a.kdb"},
        {"a full path with ..", fullWith({{0, "/srv/../out/a.kdb"}}), kNotMade, 1,
         "/srv/out/a.kdb"},
        {"a full path starting with ..", fullWith({{0, "/../a.kdb"}, {1, "../a.kdb"}}), kNotMade,
         1, "/srv/out/a.kdb"},
        {"a full path with an empty part", fullWith({{0, "/srv//out/a.kdb"}}), kNotMade, 1,
         "/srv/out/a.kdb"},
        {"a way up and down with .", fullWith({{1, "../out/./a.kdb"}}), kNotMade, 1,
         "/srv/out/a.kdb"},
        {"a way up and down with .. after a name", fullWith({{1, "../out/../out/a.kdb"}}),
         kNotMade, 1, "/srv/out/a.kdb"},
        {"a way up and down with an empty part", fullWith({{1, "..//out/a.kdb"}}), kNotMade, 1,
         "/srv/out/a.kdb"},
        {"a way up and down for a relative target", one({{1, "../x/a.kdb"}}), kNotMade, 1,
         "Out/a.kdb"},
        {"no shown name", one({{5, ""}}), kNotMade, 1, ""},
        // A shown name is the one the run was given for the target: the
        // path's last part is its last part, a full path goes with a full
        // name and a way up and down with a relative one.
        {"a shown name of another file", one({{5, "Out/b.kdb"}}), kNotMade, 1, "Out/b.kdb"},
        {"a shown name of the target's folder", one({{5, "Out/a.kdb/"}}), kNotMade, 1,
         "Out/a.kdb/"},
        {"the second target's shown name of another file", two({{5, "Out/a.kdb"}}), kNotMade,
         2, "Out/a.kdb"},
        {"a shown name of another file for a way up and down",
         one({{0, "../out/a.kdb"}, {5, "../out/b.kdb"}}), kNotMade, 1, "../out/b.kdb"},
        {"a shown name of another file for a full path", fullWith({{5, "/srv/out/b.kdb"}}),
         kNotMade, 1, "/srv/out/b.kdb"},
        {"a relative shown name for a full path", fullWith({{5, "out/a.kdb"}}), kNotMade, 1,
         "out/a.kdb"},
        {"a full shown name for a way up and down",
         one({{0, "../out/a.kdb"}, {5, "/srv/out/a.kdb"}}), kNotMade, 1, "/srv/out/a.kdb"},
        {"a full shown name for a way down", one({{0, "sub/a.kdb"}, {5, "/srv/work/sub/a.kdb"}}),
         kNotMade, 1, "/srv/work/sub/a.kdb"},
        {"a new file recorded as none", two({{7, "none"}}), kNotMade, 2, "Out/a.kdb"},
        {"an earlier file that is no file id", one({{6, "11 100 1700000001 9 1600000000"}}),
         kNotMade, 1, "Out/a.kdb"},
        {"a target's folder that is no file id", one({{8, "3 4096 1690000100 0 1690000100"}}),
         kNotMade, 1, "Out/a.kdb"},
        {"a target's folder left empty", one({{8, ""}}), kNotMade, 1, "Out/a.kdb"},
        // A run records a target's folder as it finds it, and stops where it
        // finds none.
        {"a target's folder recorded as none", one({{8, "none"}}), kNotMade, 1, "Out/a.kdb"},
        {"the second target's folder recorded as none", two({{8, "none"}}), kNotMade, 2,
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
    // Read whole: the bytes, the folder's full path and the first target's
    // path and shown name read. The journals written through the encoder
    // hold each kind of target a run records: beside the journal (however
    // the run was given it), up and down from it (given relative), or by
    // its full path (given full, in another folder), the shown name as the
    // user spelled it.
    const struct {
        const char* name;
        std::string bytes, where, path, shown;
    } read[] = {
        {"as written", good, where, "a.kdb", "Out/a.kdb"},
        {"as many targets as a set holds", many(64), where, "t0", "t0"},
        {"the folder's path not recorded", at(""), "", "a.kdb", "Out/a.kdb"},
        {"the root as the folder's path", at("/"), "/", "a.kdb", "Out/a.kdb"},
        {"ways up from the folder", one({{0, "../../out/a.kdb"}}), where, "../../out/a.kdb",
         "Out/a.kdb"},
        {"a full path with its way up and down", one(full), where, "/srv/out/a.kdb",
         "/srv/out/a.kdb"},
        {"beside the journal, given by its name", written(where, "a.kdb", "", "a.kdb"), where,
         "a.kdb", "a.kdb"},
        {"beside the journal, given relative", written(where, "a.kdb", "", "../work/a.kdb"),
         where, "a.kdb", "../work/a.kdb"},
        {"beside the journal, given by its full path",
         written(where, "a.kdb", "", "/srv/work/a.kdb"), where, "a.kdb", "/srv/work/a.kdb"},
        {"beside the journal, given full through . and //",
         written(where, "a.kdb", "", "/srv//work/./a.kdb"), where, "a.kdb",
         "/srv//work/./a.kdb"},
        {"down from the journal, given relative",
         written(where, "sub/a.kdb", "", "./sub/a.kdb"), where, "sub/a.kdb", "./sub/a.kdb"},
        {"up and down, given relative", written(where, "../out/a.kdb", "", "out/a.kdb"), where,
         "../out/a.kdb", "out/a.kdb"},
        {"up and down, given relative through ..",
         written(where, "../out/a.kdb", "", "../../out/a.kdb"), where, "../out/a.kdb",
         "../../out/a.kdb"},
        {"a full path, given so",
         written(where, "/srv/out/a.kdb", "../out/a.kdb", "/srv/out/a.kdb"), where,
         "/srv/out/a.kdb", "/srv/out/a.kdb"},
        {"a full path, given through a link",
         written(where, "/srv/out/a.kdb", "../out/a.kdb", "/home/u/out/a.kdb"), where,
         "/srv/out/a.kdb", "/home/u/out/a.kdb"},
        {"a full path, the journal at the root",
         written("/", "/srv/out/a.kdb", "srv/out/a.kdb", "/srv/out/a.kdb"), "/",
         "/srv/out/a.kdb", "/srv/out/a.kdb"},
        {"down from the root, given relative",
         written("/", "srv/out/a.kdb", "", "out/a.kdb"), "/", "srv/out/a.kdb", "out/a.kdb"},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.name);
        setJournal R;
        std::string why;
        EXPECT_TRUE(u_ParseJournal(c.bytes, &R, &why)) << why;
        EXPECT_EQ(R.where, c.where);
        ASSERT_FALSE(R.T.empty());
        EXPECT_EQ(R.T[0].path, c.path);
        EXPECT_EQ(R.T[0].shown, c.shown);
    }
}

// A head damaged beyond reading (not one of the system's kind) leaves the
// journal refused as not whole, yet its targets are read as the known layout
// whose count the fields fit holds them (else the first whose count field
// holds a count), so that the refusal can name every file the journal
// records.
TEST(SetJournal, ADamagedHeadStillNamesItsTargets) {
    const std::string six = u_JournalText(ThreeTargets(false));
    setJournal sixRead = ThreeTargets(false);  // the head's fields are not taken
    sixRead.folder = fileId();
    sixRead.where = "";
    const std::string folder = "2 4096 1700000000 5 1690000000 7",
                      earlier = "11 100 1700000001 999999999 1600000000 1",
                      made = "12 120 1700000002 0 1700000002 0", madeB = "13 0 1700000003 3 0 0";
    // Two targets as a journal of head 5 writes them, and of head 4 (no
    // spare names).
    const std::vector<std::string> five = {
        "a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", ".kontur-a.kdb.keptAb3xYz",
        ".kontur-a.kdb.kept2Ab3xYz", "Out/a.kdb", earlier, made,
        "/srv/b", "../srv/b", ".kontur-b.tmp123456", ".kontur-b.kept123456",
        ".kontur-b.kept2123456", "/srv/b", "none", madeB};
    std::vector<std::string> four = five;
    four.erase(four.begin() + 12);
    four.erase(four.begin() + 4);
    const auto with = [](std::vector<std::string> f, const std::vector<std::string>& more,
                         bool end) {
        f.insert(f.end(), more.begin(), more.end());
        if (end) f.push_back("end");
        return Fields(f);
    };
    const auto targets = [](bool v3) {
        setJournal J;
        J.T = OldHeadTargets(v3);
        return J;
    };
    const struct {
        const char* name;
        std::string bytes;
        setJournal want;
    } cases[] = {
        {"a byte changed in head 6",
         "kontur set jourmal 6" + six.substr(sizeof "kontur set journal 6" - 1), sixRead},
        {"head 6 with an empty head",
         six.substr(sizeof "kontur set journal 6" - 1), sixRead},
        {"a byte changed in head 6, a field after its end",
         "kontur set jourmal 6" + six.substr(sizeof "kontur set journal 6" - 1) + Fields({"x"}),
         sixRead},
        {"a byte changed in head 5",
         with({"kontur set jourmal 5", folder, "undoing", "2"}, five, true), targets(false)},
        {"a byte changed in head 5, its end cut off",
         with({"kontur set jourmal 5", folder, "undoing", "2"}, five, false), targets(false)},
        {"a byte changed in head 4",
         with({"Kontur set journal 4", folder, "undoing", "2"}, four, true), targets(false)},
        {"a byte changed in head 3",
         with({"kontur set journal3", "2049 12", "2"},
              {"a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", ".kontur-a.kdb.keptAb3xYz", "Out/a.kdb",
               "2049 100 7 1700000000 5", "64769 101 9 1700000001 999999999", "/srv/b",
               "../srv/b", ".kontur-b.tmp123456", ".kontur-b.kept123456", "/srv/b", "none",
               "2049 102 0 3 4"},
              true),
         targets(true)},
        {"a damaged head alone", Fields({"kontur set jourmal 6"}), setJournal()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setJournal R;
        std::string why;
        EXPECT_FALSE(u_ParseJournal(c.bytes, &R, &why));
        EXPECT_EQ(why, kNotWhole);
        ExpectSameJournal(R, c.want);
    }
}

// Every cut of a journal of two targets, at each byte: the targets whose
// path field is whole, with each field whose zero byte is there; the kept
// and spare names from a whole temporary name (the journal's are that
// name's); nothing of the head's kept.
TEST(SetJournal, ACutJournalHoldsEveryWholeFieldOfItsTargets) {
    setJournal J;
    J.folder = Id(2, 4096, 1700000000, 5, 1690000000, 7);
    J.where = "/srv/work";
    J.T.push_back(Target("a.kdb", "", ".kontur-a.kdb.tmpAb3xYz", "Out/a.kdb",
                         Id(11, 100, 1700000001, 9, 1600000000, 1),
                         Id(12, 120, 1700000002, 0, 1700000002, 0), J.folder));
    J.T.push_back(Target("/srv/b", "../b", ".kontur-b.tmp123456", "/srv/b", fileId(),
                         Id(13, 0, 1700000003, 3, 0, 0), Id(3, 4096, 1, 2, 3, 4)));
    const std::string bytes = u_JournalText(J);
    constexpr size_t kHeadFields = 5, kTargetFields = 9;
    ASSERT_EQ((size_t)std::count(bytes.begin(), bytes.end(), '\0'),
              kHeadFields + 2 * kTargetFields + 1);
    for (size_t len = 0; len < bytes.size(); ++len) {
        const std::string part = bytes.substr(0, len);
        const size_t whole = (size_t)std::count(part.begin(), part.end(), '\0');
        const bool inside = len > 0 && part.back() != '\0';
        setJournal want;
        for (size_t i = 0; i < J.T.size(); ++i) {
            const size_t first = kHeadFields + kTargetFields * i;
            const auto has = [&](size_t field) { return whole > first + field; };
            if (!has(0)) break;
            const setTarget& t = J.T[i];
            setTarget w;
            w.path = t.path;
            if (has(1)) w.alt = t.alt;
            if (has(2)) w.tmp = t.tmp, w.kept = t.kept, w.spare = t.spare;
            if (has(5)) w.shown = t.shown;
            if (has(6)) w.earlier = t.earlier;
            if (has(7)) w.made = t.made;
            if (has(8)) w.folder = t.folder;
            want.T.push_back(w);
        }
        SCOPED_TRACE("cut at byte " + std::to_string(len) + " (" + std::to_string(whole) +
                     " whole fields)");
        setJournal R;
        std::string why;
        EXPECT_FALSE(u_ParseJournal(part, &R, &why));
        EXPECT_EQ(why, inside ? kCut : kNotWhole);
        ExpectSameJournal(R, want);
    }
}

// Kept and spare names a journal does not hold are made only from a whole
// temporary name of the system's shape; the recorded ones are kept as they
// are.
TEST(SetJournal, KeptNamesNotRecordedComeOnlyFromATemporaryName) {
    const std::string folder = "2 4096 1700000000 5 1690000000 7", tmp = ".kontur-a.kdb.tmpAb3xYz",
                      kept = ".kontur-a.kdb.keptAb3xYz", spare = ".kontur-a.kdb.kept2Ab3xYz",
                      ids = "11 100 1700000001 9 1600000000 1";
    const std::vector<std::string> v6 = {"kontur set journal 6", folder, "/srv/work", "replacing",
                                         "1", "a.kdb", ""},
                                   v5 = {"kontur set journal 5", folder, "replacing", "1", "a.kdb",
                                         ""},
                                   v4 = {"kontur set journal 4", folder, "replacing", "1", "a.kdb",
                                         ""};
    const auto with = [](std::vector<std::string> f, const std::vector<std::string>& more) {
        f.insert(f.end(), more.begin(), more.end());
        return Fields(f);
    };
    const struct {
        const char* name;
        std::string bytes, why, tmp, kept, spare;
    } cases[] = {
        {"cut inside the kept name", with(v6, {tmp}) + ".kontur-a", kCut, tmp, kept, spare},
        {"cut inside the kept name, a temporary name without the mark",
         with(v6, {"a.kdb.tmpAb3xYz"}) + ".kontur-a", kCut, "a.kdb.tmpAb3xYz", "", ""},
        {"cut inside the kept name, a short temporary name", with(v6, {"x"}) + ".k", kCut, "x",
         "", ""},
        {"cut inside the spare name", with(v6, {tmp, "k"}) + ".kontur", kCut, tmp, "k", spare},
        {"cut inside the temporary name", with(v6, {}) + ".kontur-a", kCut, "", "", ""},
        {"head 5, cut inside the spare name", with(v5, {tmp, "k"}) + ".kontur", kCut, tmp, "k",
         spare},
        {"head 4, cut after the kept name", with(v4, {tmp, "k"}), kNotWhole, tmp, "k", spare},
        {"head 4, a short temporary name", with(v4, {"x", "k", "a.kdb", ids, ids, "end"}),
         kNotMade, "x", "k", ""},
        {"head 3, no temporary name",
         Fields({"kontur set journal 3", "2049 12", "1", "a.kdb", "", "", "k", "a.kdb", "none",
                 "2049 102 0 3 4", "end"}),
         kNotMade, "", "k", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setJournal R;
        std::string why;
        EXPECT_FALSE(u_ParseJournal(c.bytes, &R, &why));
        EXPECT_EQ(why, c.why);
        ASSERT_EQ(R.T.size(), 1u);
        EXPECT_EQ(R.T[0].path, "a.kdb");
        EXPECT_EQ(R.T[0].tmp, c.tmp);
        EXPECT_EQ(R.T[0].kept, c.kept);
        EXPECT_EQ(R.T[0].spare, c.spare);
    }
}

// Every name a journal records is one file: a target's path, its way up and
// down, and its temporary and kept names in the folder of each. Two targets
// sharing one would have settling move one target's file for the other's.
TEST(SetJournal, RefusesOneNameForTwoTargets) {
    const std::string a = ".kontur-a.kdb.tmpAAAAAA", b = ".kontur-b.tmpBBBBBB";
    const auto shaped = [](const std::string& path, const std::string& alt,
                           const std::string& tmp) {
        return Target(path, alt, tmp, path, fileId(), Id(3, 0, 0, 0, 0, 0), Id(2, 1, 1, 1, 1, 1));
    };
    setTarget keptAsTmp = shaped("b.kdb", "", ".kontur-b.kdb.tmpBBBBBB");
    keptAsTmp.kept = a;
    setTarget spareAsKept = shaped("b.kdb", "", ".kontur-b.kdb.tmpBBBBBB");
    spareAsKept.spare = u_KeptNameOf(a);
    const struct {
        const char* name;
        setTarget first, second;
        bool twice;
    } cases[] = {
        {"one path", shaped("a.kdb", "", a), shaped("a.kdb", "", ".kontur-a.kdb.tmpCCCCCC"),
         true},
        {"one way up and down", shaped("/srv/out/b", "../out/b", b),
         shaped("/srv/in/b", "../out/b", ".kontur-b.tmpCCCCCC"), true},
        {"a way up and down that is another's path", shaped("/srv/out/b", "../out/b", b),
         shaped("../out/b", "", ".kontur-b.tmpCCCCCC"), true},
        {"one temporary name in one folder", shaped("sub/a.kdb", "", a),
         shaped("sub/b.kdb", "", a), true},
        {"a kept name that is another's temporary name", shaped("a.kdb", "", a), keptAsTmp,
         true},
        {"a spare name that is another's kept name", shaped("a.kdb", "", a), spareAsKept, true},
        {"a target at another's temporary name", shaped("x/a.kdb", "", a),
         shaped("x/" + a, "", ".kontur-" + a + ".tmpCCCCCC"), true},
        {"a target at another's temporary name by its way up and down",
         shaped("/srv/out/b", "../out/b", b),
         shaped("../out/" + b, "", ".kontur-" + b + ".tmpCCCCCC"), true},
        {"one temporary name in two folders", shaped("x/a.kdb", "", a), shaped("y/a.kdb", "", a),
         false},
        {"one name and temporary name in two folders by full paths",
         shaped("/srv/x/b", "../x/b", b), shaped("/srv/y/b", "../y/b", b), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setJournal J;
        J.folder = Id(2, 1, 1, 1, 1, 1);
        J.T = {c.first, c.second};
        setJournal R;
        std::string why = "untouched";
        EXPECT_EQ(u_ParseJournal(u_JournalText(J), &R, &why), !c.twice);
        EXPECT_EQ(why, c.twice ? kTwice : "untouched");
        ExpectSameJournal(R, J);
    }
}

TEST(SetJournal, KeptNamesAreTheTmpNamesOfTheirRun) {
    const struct {
        const char* tmp;
        const char* kept;
        const char* spare;
    } names[] = {
        {".kontur-s1.tmpAb3xYz", ".kontur-s1.keptAb3xYz", ".kontur-s1.kept2Ab3xYz"},
        {".kontur-a.tmp.tmp000000", ".kontur-a.tmp.kept000000", ".kontur-a.tmp.kept2000000"},
        {".kontur-a.kept.tmpQQQQQQ", ".kontur-a.kept.keptQQQQQQ", ".kontur-a.kept.kept2QQQQQQ"},
        {".kontur-a.kept2.tmp2Ab3xY", ".kontur-a.kept2.kept2Ab3xY", ".kontur-a.kept2.kept22Ab3xY"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.tmp);
        EXPECT_EQ(u_KeptNameOf(n.tmp), n.kept);
        EXPECT_EQ(u_SpareNameOf(n.tmp), n.spare);
        EXPECT_NE(u_TmpTargetOf(n.tmp), "");
        EXPECT_EQ(u_KeptTargetOf(n.kept), u_TmpTargetOf(n.tmp));
        EXPECT_EQ(u_KeptTargetOf(n.spare), u_TmpTargetOf(n.tmp));
    }
    const struct {
        const char* name;
        const char* target;
    } targets[] = {
        {".kontur-s1.keptAb3xYz", "s1"},     {".kontur-a.kept.keptAb3xYz", "a.kept"},
        {".kontur-s1.kept2Ab3xYz", "s1"},    {".kontur-a.kept2.kept2Ab3xYz", "a.kept2"},
        {".kontur-s1.tmpAb3xYz", ""},         {"s1.keptAb3xYz", ""},
        {"s1.kept2Ab3xYz", ""},               {".kontur-s1.kept3Ab3xYz", ""},
        {".kontur-s1.keptAb3x-z", ""},        {".kontur-s1.kept2Ab3x-z", ""},
        {".kontur-s1.keptAb3xY", ""},         {".kontur-.keptAb3xYz", ""},
        {".kontur-.kept2Ab3xYz", ""},         {".keptAb3xYz", ""},
        {".kept2Ab3xYz", ""},                 {"", ""},
        {".kontur-s1.keptAb3xYz.bak", ""},
    };
    for (const auto& n : targets) EXPECT_EQ(u_KeptTargetOf(n.name), n.target) << n.name;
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
    EXPECT_EQ(u_FileIdText(Id(7, 6, 5, 4, 3, 2)), "7 6 5 4 3 2 0 -");
    EXPECT_EQ(u_FileIdText(Handled(Id(7, 6, 5, 4, 0, 0), 9, "1:0c00ff")), "7 6 5 4 0 0 9 1:0c00ff");
    EXPECT_EQ(u_FileIdText(fileId()), "none");
    fileId back;
    ASSERT_TRUE(u_ParseFileId("7 6 5 4 0 0 9 1:0c00ff", &back));
    EXPECT_EQ(back.fsid, 9u);
    EXPECT_EQ(back.handle, "1:0c00ff");
    // The form of journals that record no file system nor handle.
    ASSERT_TRUE(u_ParseFileId("7 6 5 4 3 2", &back, false));
    EXPECT_EQ(u_FileIdText(back), "7 6 5 4 3 2 0 -");
    for (const char* s : {"7 6 5 4 3 2 0 -", "7 6 5 4 3 2 9 1:0c", "1 2 3 4 5", "1 2 3 4 5 6 "}) {
        fileId id;
        EXPECT_FALSE(u_ParseFileId(s, &id, false)) << '"' << s << '"';
    }
    for (const char* s :
         {"", "None", "1 2 3 4 5 6", "1 2 3 4 5 6 0", "1 2 3 4 5 6 0 - ", " 1 2 3 4 5 6 0 -",
          "1  2 3 4 5 6 0 -", "-1 2 3 4 5 6 0 -", "+1 2 3 4 5 6 0 -", "1 2 3 4 5 x 0 -",
          "123456789012345678901 2 3 4 5 6 0 -", "18446744073709551616 2 3 4 5 6 0 -",
          "1 2 3 1000000000 5 6 0 -", "1 2 3 4 5 1000000000 0 -", "1\t2 3 4 5 6 0 -",
          // A handle only with its file system, and each only with the other.
          "1 2 3 4 5 6 9 -", "1 2 3 4 5 6 0 1:0c", "1 2 3 4 5 6 9 ",
          // A handle's own form: a type, ':' and whole bytes in lowercase hex.
          "1 2 3 4 5 6 9 1:", "1 2 3 4 5 6 9 :0c", "1 2 3 4 5 6 9 1:0", "1 2 3 4 5 6 9 1:0C",
          "1 2 3 4 5 6 9 x:0c", "1 2 3 4 5 6 9 1:0c 0", "1 2 3 4 5 6 9 1:0g",
          "1 2 3 4 5 6 9 12345678901:0c"}) {
        fileId id;
        EXPECT_FALSE(u_ParseFileId(s, &id)) << '"' << s << '"';
    }
    // At most the largest handle a file system gives.
    fileId id;
    EXPECT_TRUE(u_ParseFileId("1 2 3 4 5 6 9 1:" + std::string(256, 'a'), &id));
    EXPECT_FALSE(u_ParseFileId("1 2 3 4 5 6 9 1:" + std::string(258, 'a'), &id));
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
    return m == fileMatch::same     ? "same"
           : m == fileMatch::edited ? "edited"
           : m == fileMatch::unsure ? "unsure"
                                    : "none";
}

}  // namespace

TEST(FileId, RenamesAndLinksKeepTheFileCopiesAreOthers) {
    const std::string a = kt::TempPath("match.a"), b = kt::TempPath("match.b"),
                      linked = kt::TempPath("match.link"), copy = kt::TempPath("match.copy");
    for (const std::string& p : {a, b, linked, copy}) unlink(p.c_str());
    Write(a, "first");
    const fileId rec = u_LookAtFile(a).id;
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
        EXPECT_STREQ(MatchText(u_MatchFile(u_LookAtFile(r.path).id, rec)), MatchText(r.want)) << r.name;

    Write(b, " and more", "ab");
    for (const std::string& p : {b, linked})
        EXPECT_STREQ(MatchText(u_MatchFile(u_LookAtFile(p).id, rec)), "edited")
            << "appended, seen at " << p;
    // Written back to its recorded size and time, an edit cannot be seen.
    ASSERT_EQ(truncate(b.c_str(), 5), 0);
    SetTime(b, rec);
    EXPECT_STREQ(MatchText(u_MatchFile(u_LookAtFile(b).id, rec)), "same");
}

TEST(FileId, AFileMadeAfterTheRecordedOneWasRemovedIsAnother) {
    const std::string p = kt::TempPath("match.reborn");
    unlink(p.c_str());
    Write(p, "one");
    const fileId rec = u_LookAtFile(p).id;
    ASSERT_EQ(unlink(p.c_str()), 0);
    Write(p, "one");
    SetTime(p, rec);
    const fileId now = u_LookAtFile(p).id;
    if (now.ino == rec.ino && !(rec.bsec || rec.bnsec))
        GTEST_SKIP() << "the new file took the inode number " << rec.ino
                     << " and the file system keeps no birth time to tell them apart";
    EXPECT_STREQ(MatchText(u_MatchFile(now, rec)), "none")
        << "inode " << rec.ino << " -> " << now.ino << ", born " << rec.bsec << "." << rec.bnsec
        << " -> " << now.bsec << "." << now.bnsec;
}

// Where no birth time is kept, the file system and the handle tell a file
// from a later one on its inode, on whatever device the disk is mounted;
// where neither is on both sides, the inode alone decides, and other
// contents are a change it cannot tell from a later file.
TEST(FileId, HandlesTellFilesWhereNoBirthTimeIsKept) {
    const fileId rec = Handled(Id(12, 5, 100, 0, 0, 0), 7, "1:0c000000aa");
    const fileId born = Id(12, 5, 100, 0, 300, 1);
    const struct {
        const char* name;
        fileId now, rec;
        fileMatch want;
    } rows[] = {
        {"the same file", rec, rec, fileMatch::same},
        {"the same file, edited", Handled(Id(12, 9, 200, 0, 0, 0), 7, "1:0c000000aa"), rec,
         fileMatch::edited},
        {"the same file under another inode number", Handled(Id(99, 5, 100, 0, 0, 0), 7,
                                                              "1:0c000000aa"),
         rec, fileMatch::same},
        {"another file system, the same inode and handle", Handled(rec, 8, rec.handle), rec,
         fileMatch::none},
        {"a later file on the inode (another generation)", Handled(rec, 7, "1:0c000000ab"), rec,
         fileMatch::none},
        {"no handle now: the inode alone, as recorded", Id(12, 5, 100, 0, 0, 0), rec,
         fileMatch::same},
        {"no handle now: the inode alone, other contents", Id(12, 9, 200, 0, 0, 0), rec,
         fileMatch::unsure},
        {"neither side has one, other contents", Id(12, 9, 200, 0, 0, 0), Id(12, 5, 100, 0, 0, 0),
         fileMatch::unsure},
        // Birth times decide where both sides have one, as they always did.
        {"born the same, another handle", Handled(born, 7, "1:ff"), Handled(born, 8, "1:00"),
         fileMatch::same},
        {"born later, the same handle", Handled(Id(12, 5, 100, 0, 301, 0), 7, "1:ff"),
         Handled(born, 7, "1:ff"), fileMatch::none},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(MatchText(u_MatchFile(r.now, r.rec)), MatchText(r.want)) << r.name;
        EXPECT_EQ(u_SameFileId(r.now, r.rec), r.want != fileMatch::none) << r.name;
    }
    EXPECT_TRUE(u_ToldBoth(rec, rec));
    EXPECT_TRUE(u_ToldBoth(born, born));
    EXPECT_FALSE(u_ToldBoth(rec, born));
    EXPECT_FALSE(u_ToldBoth(Id(12, 5, 100, 0, 0, 0), rec));
}

// A look records the file system and the handle where the file system
// gives them, and both are of the file at the name: a link's own, not its
// target's.
TEST(FileId, ALookRecordsTheFileSystemAndHandleOfTheName) {
    const std::string a = kt::TempPath("handle.a"), b = kt::TempPath("handle.b"),
                      l = kt::TempPath("handle.link");
    for (const std::string& p : {a, b, l}) unlink(p.c_str());
    Write(a, "one");
    Write(b, "two");
    ASSERT_EQ(symlink(a.c_str(), l.c_str()), 0);
    const fileId ia = u_LookAtFile(a).id, ib = u_LookAtFile(b).id, il = u_LookAtFile(l).id;
    if (ia.handle.empty()) GTEST_SKIP() << "this file system gives no file handle";
    EXPECT_NE(ia.fsid, 0u);
    EXPECT_EQ(ia.fsid, ib.fsid);
    EXPECT_NE(ia.handle, ib.handle);
    EXPECT_NE(il.handle, ia.handle) << "the link was followed";
    EXPECT_EQ(u_LookAtFolder(kt::TempPath("")).id.fsid, ia.fsid);
    u_LookWithoutHandles(true);
    const fileId none = u_LookAtFile(a).id;
    u_LookWithoutHandles(false);
    EXPECT_EQ(none.fsid, 0u);
    EXPECT_EQ(none.handle, "");
    EXPECT_EQ(none.ino, ia.ino);
}
