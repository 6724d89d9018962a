#include "A_ANF/PPP/RawIO.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "testutil/TestUtil.h"

TEST(RawIO, RoundTripsEveryWidthLittleEndian) {
    std::string p = kt::TempPath("raw.bin");
    FILE* f = fopen_chk(p.c_str(), "wb", "raw");
    w_I8(f, "raw", -3);
    w_U8(f, "raw", 250);
    w_I16(f, "raw", 1111);
    w_U16(f, "raw", 65000);
    w_I32(f, "raw", -123456);
    w_I64(f, "raw", 1LL << 40);
    w_F32(f, "raw", 0.5f);
    w_F64(f, "raw", -2.25);
    fclose_chk(f, "raw");

    std::vector<uint8_t> b = kt::ReadBytes(p);
    ASSERT_EQ(b.size(), 1u + 1 + 2 + 2 + 4 + 8 + 4 + 8);
    EXPECT_EQ(b[2], 0x57);  // 1111 = 0x0457, low byte first
    EXPECT_EQ(b[3], 0x04);

    f = fopen_chk(p.c_str(), "rb", "raw");
    EXPECT_EQ(r_I8(f, "raw"), -3);
    EXPECT_EQ(r_U8(f, "raw"), 250);
    EXPECT_EQ(r_I16(f, "raw"), 1111);
    EXPECT_EQ(r_U16(f, "raw"), 65000);
    EXPECT_EQ(r_I32(f, "raw"), -123456);
    EXPECT_EQ(r_I64(f, "raw"), 1LL << 40);
    EXPECT_EQ(r_F32(f, "raw"), 0.5f);
    EXPECT_EQ(r_F64(f, "raw"), -2.25);
    fclose(f);
}

namespace {
FILE* OpenBytes(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return fopen_chk(p.c_str(), "rb", name);
}
}  // namespace

TEST(RawIODeath, ShortReadNamesSectionAndOffset) {
    std::vector<uint8_t> b = {1, 2, 3};
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(b, "short.bin");
            r_I16(f, "sec");
            r_I32(f, "sec");
        },
        1, "\\[sec\\] short read at byte 2");
}

TEST(RawIODeath, CountsOutsideTheirRangeStop) {
    struct Case {
        int32_t stored;
        int cap;
        const char* msg;
    } cases[] = {{-1, 5, "count -1 outside 0..5"}, {6, 5, "count 6 outside 0..5"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b;
        kt::PutI32(b, c.stored);
        EXPECT_STOP(
            {
                FILE* f = OpenBytes(b, "cnt.bin");
                r_Count(f, "cnt", c.cap);
            },
            1, c.msg);
    }
}

TEST(RawIO, CountAtBoundsIsAccepted) {
    std::vector<uint8_t> b;
    kt::PutI32(b, 0);
    kt::PutI32(b, 7);
    kt::PutI32(b, 1);
    kt::PutI32(b, 10);
    FILE* f = OpenBytes(b, "ok.bin");
    EXPECT_EQ(r_Count(f, "ok", 7), 0);
    EXPECT_EQ(r_Count(f, "ok", 7), 7);
    EXPECT_EQ(r_LevCount(f, "ok", 10), 1);
    EXPECT_EQ(r_LevCount(f, "ok", 12), 10);
    fclose(f);
}

TEST(RawIODeath, LevelCountAndIdentificationNumber) {
    std::vector<uint8_t> lev;
    kt::PutI32(lev, 11);
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(lev, "lev.bin");
            r_LevCount(f, "lev", 10);
        },
        1, "level count 11 outside 1..10");
    std::vector<uint8_t> idf;
    kt::PutI16(idf, 1112);
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(idf, "idf.bin");
            r_Idf16(f, "cnt rec", 1111);
        },
        1, "identification number 1112 at byte 0, expected 1111");
}

TEST(RawIO, TemporaryWriteReplacesTargetOnlyOnCommit) {
    std::string p = kt::TempPath("target.bin");
    kt::WriteBytes(p, {9, 9});
    char tmp[512];
    FILE* f = fopen_tmpw(p.c_str(), tmp, sizeof tmp, "t");
    w_I32(f, "t", 5);
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{9, 9}));  // untouched until commit
    u_CommitTmp(f, tmp, p.c_str(), "t");
    EXPECT_EQ(kt::ReadBytes(p), (std::vector<uint8_t>{5, 0, 0, 0}));
    struct stat st;
    ASSERT_EQ(stat(tmp, &st), -1);  // the temporary name is gone
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u);  // readable by others like a plainly created file
}

// Names of the entries of a folder that begin with prefix.
static std::vector<std::string> Entries(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> v;
    DIR* d = opendir(dir.c_str());
    if (!d) return v;
    for (dirent* e = readdir(d); e; e = readdir(d))
        if (std::string(e->d_name).rfind(prefix, 0) == 0) v.push_back(e->d_name);
    closedir(d);
    return v;
}

TEST(RawIO, TemporarySetIsRenamedTogether) {
    std::string dir = kt::TempPath("set1");
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    kt::WriteBytes(dst[0], {1});
    std::string tmp[2];
    for (int k = 0; k < 2; ++k) {
        FILE* f = fopen_tmpw_msg(dst[k].c_str(), &tmp[k], "no %s\n");
        w_U8(f, "t", (uint8_t)(7 + k));
        u_CloseTmp(f, tmp[k].c_str(), dst[k].c_str(), "t");
    }
    EXPECT_EQ(kt::ReadBytes(dst[0]), (std::vector<uint8_t>{1}));  // untouched before the rename
    u_RenameTmpSet(2, tmp, dst, "t");
    EXPECT_EQ(kt::ReadBytes(dst[0]), (std::vector<uint8_t>{7}));
    EXPECT_EQ(kt::ReadBytes(dst[1]), (std::vector<uint8_t>{8}));
    EXPECT_EQ(Entries(dir, "s1.tmp").size() + Entries(dir, "s2.tmp").size(), 0u);
}

TEST(RawIODeath, FailedSetLeavesEveryTargetAndNoTemporary) {
    std::string dir = kt::TempPath("set2");
    ASSERT_EQ(system(("mkdir -p '" + dir + "/s2'").c_str()), 0);  // a folder in the second's place
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    kt::WriteBytes(dst[0], {1, 2});
    EXPECT_STOP(
        {
            std::string tmp[2];
            for (int k = 0; k < 2; ++k) {
                FILE* f = fopen_tmpw_msg(dst[k].c_str(), &tmp[k], "no %s\n");
                w_U8(f, "t", 9);
                u_CloseTmp(f, tmp[k].c_str(), dst[k].c_str(), "t");
            }
            u_RenameTmpSet(2, tmp, dst, "t");
        },
        1, "^\\[t\\] could not replace .*/s2: it is a folder. Nothing of the set was replaced.\n$");
    EXPECT_EQ(kt::ReadBytes(dst[0]), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Entries(dir, "s1.tmp").size() + Entries(dir, "s2.tmp").size(), 0u);
    // A temporary file that cannot be made stops with the caller's message.
    EXPECT_STOP(
        {
            std::string t;
            fopen_tmpw_msg((dir + "/none/x").c_str(), &t, "file %s not openable\n");
        },
        1, "^file .*/none/x not openable: No such file or directory\n$");
    // A stop between writing and renaming takes the temporary file along.
    EXPECT_STOP(
        {
            std::string t;
            FILE* f = fopen_tmpw((dir + "/s1").c_str(), &t, "t");
            w_U8(f, "t", 3);
            u_Stop("stopped\n");
        },
        1, "stopped");
    EXPECT_EQ(kt::ReadBytes(dst[0]), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Entries(dir, "s1.tmp").size(), 0u);
}

// Writes one byte per target of the set to its temporary file.
static void WriteSet(const std::string* dst, std::string* tmp, int n, uint8_t v) {
    for (int k = 0; k < n; ++k) {
        FILE* f = fopen_tmpw_msg(dst[k].c_str(), &tmp[k], "no %s\n");
        w_U8(f, "t", v);
        u_CloseTmp(f, tmp[k].c_str(), dst[k].c_str(), "t");
    }
}

// Contents of the three targets (empty: missing) and the names beside them.
static std::string SetState(const std::string& dir) {
    std::string s;
    for (const char* t : {"s1", "s2", "s3"}) {
        struct stat st;
        std::string p = dir + "/" + t;
        s += std::string(t) + "=";
        if (stat(p.c_str(), &st) == 0)
            for (uint8_t b : kt::ReadBytes(p)) s += std::to_string(b);
        s += " ";
    }
    std::vector<std::string> other = Entries(dir, "s");
    std::sort(other.begin(), other.end());
    for (const std::string& e : other)
        if (e != "s1" && e != "s2" && e != "s3")
            s += e.substr(0, e.find(".tmp") == std::string::npos ? e.size() : e.find(".tmp") + 4) +
                 " ";
    return s;
}

// The second rename of a set fails (its temporary file is gone): the first
// target, already new, gets its earlier file back, a target that had none is
// removed again, and no temporary file or second name stays.
TEST(RawIODeath, RenameFailingAfterTheFirstPutsTheEarlierSetBack) {
    std::string dir = kt::TempPath("set3");
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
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
            u_RenameTmpSet(3, tmp, dst, "t");
        },
        1,
        "^\\[t\\] could not replace .*/s2: No such file or directory. Nothing of the set was "
        "replaced: the earlier files are back.\n$");
    EXPECT_EQ(SetState(dir), "s1=1 s2=2 s3= ");
    struct stat after;
    ASSERT_EQ(stat(dst[0].c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the earlier file itself, not a copy
}

// What a run killed at some point of the renames leaves, and how the next
// replacement of the same set settles it: it is seen through a replacement
// that then fails at its second rename and so leaves the settled set.
TEST(RawIODeath, KilledRenamesAreSettledByTheNextRun) {
    struct Case {
        const char* what;
        std::vector<uint8_t> s1, s2, s3;  // targets as the kill left them
        bool prev1, prev2, none3;        // the second names made so far
        bool link2;                      // s2.prev still a link to s2
        bool tmp;                        // a temporary file left
        const char* settled;
    } cases[] = {
        {"killed while keeping the earlier files", {1}, {2}, {}, true, false, false, false, true,
         "s1=1 s2=2 s3= "},
        {"killed after the first rename", {9}, {2}, {}, true, true, true, true, true,
         "s1=1 s2=2 s3= "},
        {"killed after the third rename", {9}, {9}, {9}, true, true, true, false, false,
         "s1=9 s2=9 s3=9 "},
        {"killed while dropping the second names", {9}, {9}, {9}, false, true, false, false,
         false, "s1=9 s2=9 s3=9 "},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = kt::TempPath("set4_" + std::to_string(k++));
        ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
        const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
        // The earlier set was {1, 2, none}.
        if (c.prev1) kt::WriteBytes(dst[0] + ".prev", {1});
        if (c.prev2 && !c.link2) kt::WriteBytes(dst[1] + ".prev", {2});
        if (c.none3) kt::WriteBytes(dst[2] + ".noprev", {});
        const std::vector<uint8_t>* now[3] = {&c.s1, &c.s2, &c.s3};
        for (int i = 0; i < 3; ++i)
            if (!now[i]->empty()) kt::WriteBytes(dst[i], *now[i]);
        if (c.prev1 && c.s1 == std::vector<uint8_t>{1}) {
            unlink((dst[0] + ".prev").c_str());
            ASSERT_EQ(link(dst[0].c_str(), (dst[0] + ".prev").c_str()), 0);
        }
        if (c.link2) {
            ASSERT_EQ(link(dst[1].c_str(), (dst[1] + ".prev").c_str()), 0);
        }
        if (c.tmp) kt::WriteBytes(dst[2] + ".tmpAb3xYz", {9});
        EXPECT_STOP(
            {
                std::string tmp[3];
                WriteSet(dst, tmp, 3, 5);
                unlink(tmp[1].c_str());
                u_RenameTmpSet(3, tmp, dst, "t");
            },
            1, "could not replace .*/s2: No such file or directory. Nothing of the set was");
        EXPECT_EQ(SetState(dir), c.settled);
        // The next replacement that succeeds leaves the new set alone.
        std::string tmp[3];
        WriteSet(dst, tmp, 3, 6);
        u_RenameTmpSet(3, tmp, dst, "t");
        EXPECT_EQ(SetState(dir), "s1=6 s2=6 s3=6 ");
    }
}

TEST(RawIODeath, ShortReadNamesItsCause) {
    std::string dir = kt::TempPath("rdir");
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    EXPECT_STOP(
        {
            FILE* f = fopen(dir.c_str(), "rb");
            r_I32(f, "fold");
        },
        1, "^\\[fold\\] short read at byte 0: 0 of 1 items of 4 bytes \\(Is a directory\\)\\.\n$");
    std::vector<uint8_t> two = {1, 2};
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(two, "two.bin");
            r_I32(f, "two");
        },
        1,
        "^.*/two.bin: \\[two\\] short read at byte 0: 0 of 1 items of 4 bytes \\(the file ends "
        "there\\)\\.\n$");
}

// Every stop while reading names the file read: by its path, or by the label
// its reader gave it; a check without a stream names the input still open.
TEST(RawIODeath, ReadStopsNameTheirFile) {
    std::vector<uint8_t> one = {7};
    const std::string labelled = kt::TempPath("entry.bin");
    kt::WriteBytes(labelled, one);
    EXPECT_STOP(
        {
            u_LabelInput(labelled.c_str(), "entry.bin (line 4 of list.txt)");
            FILE* f = fopen_chk(labelled.c_str(), "rb", "e");
            r_I32(f, "r_CntAtt cnt");
        },
        1, "^entry.bin \\(line 4 of list.txt\\): \\[r_CntAtt cnt\\] short read at byte 0");
    std::vector<uint8_t> cnt;
    kt::PutI32(cnt, 99);
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(cnt, "count.bin");
            r_Count(f, "cnt", 5);
        },
        1, "^.*/count.bin: \\[cnt\\] count 99 outside 0..5 at byte 0");
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(cnt, "open.bin");
            (void)f;
            u_CheckCount("later", 9, 5);
        },
        1, "^.*/open.bin: \\[later\\] count 9 outside 0..5");
    // A file already closed is not named, even where its descriptor number
    // is taken again by a file opened for writing.
    EXPECT_STOP(
        {
            FILE* f = OpenBytes(cnt, "closed.bin");
            fclose(f);
            FILE* w = fopen(kt::TempPath("written.bin").c_str(), "wb");
            (void)w;
            u_CheckCount("after", 9, 5);
        },
        1, "^\\[after\\] count 9 outside 0..5");
}

// A file written is compared with the run's inputs by device and inode: the
// same file under a second name or through a link is refused, another file or
// one not yet there is not.
TEST(RawIODeath, OutputThatIsAnInputIsRefused) {
    const std::string in = kt::TempPath("input.dsc"), hard = kt::TempPath("input_hard.dsc");
    const std::string soft = kt::TempPath("input_soft.dsc"), other = kt::TempPath("other.dsc");
    kt::WriteBytes(in, {1, 2, 3});
    kt::WriteBytes(other, {1, 2, 3});
    unlink(hard.c_str());
    unlink(soft.c_str());
    ASSERT_EQ(link(in.c_str(), hard.c_str()), 0);
    ASSERT_EQ(symlink(in.c_str(), soft.c_str()), 0);
    std::vector<runInput> inputs;
    u_AddRunInput(&inputs, "the query " + in, in.c_str());
    u_AddRunInput(&inputs, "a missing file", kt::TempPath("missing.dsc").c_str());
    ASSERT_EQ(inputs.size(), 1u);
    for (const std::string& out : {in, hard, soft})
        EXPECT_STOP(v_NotRunInput("result file", out.c_str(), inputs), 1,
                    "^result file .*input.*\\.dsc is the query .*/input.dsc: refused, the run "
                    "would overwrite its own input. Aborted\n$");
    v_NotRunInput("result file", other.c_str(), inputs);
    v_NotRunInput("result file", kt::TempPath("new.dsc").c_str(), inputs);
    EXPECT_EQ(kt::ReadBytes(in), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(RawIODeath, SizeOverflowStops) {
    EXPECT_STOP(u_SizeMul(SIZE_MAX / 2, 4, "big"), testing::ExitedWithCode(1),
                "\\[big\\] size overflow");
    EXPECT_EQ(u_SizeMul(3, 4, "small"), 12u);
}

TEST(RawIODeath, StopsCheckAndAssertion) {
    EXPECT_STOP(u_Stop("lost %d\n", 7), 1, "lost 7");
    EXPECT_STOP(u_Check(false, "bad %s\n", "count"), 1, "bad count");
    u_Check(true, "never printed");
    u_Assert(true, "never printed");
    EXPECT_DEATH(
        {
            kt::StdoutToStderr();
            u_Assert(false, "n>0");
        },
        "Assertion `n>0' failed.");
}

namespace {

// A child process that writes a temporary file for target and holds it (its
// writer alive) until it is killed; its pid, once the file exists.
pid_t LiveWriter(const std::string& target) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        std::string tmp;
        FILE* f = fopen_tmpw(target.c_str(), &tmp, "w");
        w_U8(f, "w", 4);
        u_CloseTmp(f, tmp.c_str(), target.c_str(), "w");
        if (write(ready[1], "r", 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char c;
    ssize_t n = read(ready[0], &c, 1);
    close(ready[0]);
    return n == 1 ? pid : -1;
}

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int st;
    waitpid(pid, &st, 0);
}

}  // namespace

// A temporary file is held by its writer while it lives: settling a set, or
// removing left files by hand, passes over a live writer's file and removes
// the file of a writer that was killed.
TEST(RawIO, OnlyTemporaryFilesOfAWriterGoneAreRemoved) {
    std::string dir = kt::TempPath("set5");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    pid_t writer = LiveWriter(dst[2]);
    ASSERT_GT(writer, 0);
    std::vector<std::string> live = Entries(dir, "s3.tmp");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_TRUE(u_IsTmpNameOf(live[0].c_str(), "s3"));
    EXPECT_FALSE(u_IsTmpNameOf(live[0].c_str(), "s"));
    EXPECT_FALSE(u_IsTmpNameOf("s3.tmpAB", "s3"));
    EXPECT_FALSE(u_IsTmpNameOf("s3.tmpAB-CD", "s3"));

    std::string tmp[3];
    WriteSet(dst, tmp, 3, 5);
    u_RenameTmpSet(3, tmp, dst, "t");
    EXPECT_EQ(Entries(dir, "s3.tmp"), live);  // the live writer's file stays
    EXPECT_FALSE(u_RemoveDeadTmp((dir + "/" + live[0]).c_str()));
    EXPECT_EQ(SetState(dir), "s1=5 s2=5 s3=5 s3.tmp ");

    KillAndReap(writer);  // its file is now left by a writer that was killed
    WriteSet(dst, tmp, 3, 6);
    u_RenameTmpSet(3, tmp, dst, "t");
    EXPECT_EQ(SetState(dir), "s1=6 s2=6 s3=6 ");

    writer = LiveWriter(dst[0]);
    ASSERT_GT(writer, 0);
    KillAndReap(writer);
    live = Entries(dir, "s1.tmp");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_TRUE(u_RemoveDeadTmp((dir + "/" + live[0]).c_str()));
    EXPECT_EQ(Entries(dir, "s1.tmp").size(), 0u);
    EXPECT_FALSE(u_RemoveDeadTmp((dir + "/" + live[0]).c_str()));  // gone already
}

// Two runs replacing sets in one folder take turns: while the folder's lock
// is held, a run waits with its temporary files written and its targets
// untouched, and goes on once it is released.
TEST(RawIO, SetRunsInOneFolderTakeTurns) {
    std::string dir = kt::TempPath("set6");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    for (const std::string& d : dst) kt::WriteBytes(d, {1});
    const std::string lock = dir + "/.kontur.lock";
    int held = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    pid_t run = fork();
    if (run == 0) {
        close(held);  // the lock is the test's, not this run's
        std::string tmp[3];
        WriteSet(dst, tmp, 3, 7);
        u_RenameTmpSet(3, tmp, dst, "t");
        _exit(0);
    }
    ASSERT_GT(run, 0);
    for (int k = 0; k < 3000 && Entries(dir, "s3.tmp").empty(); ++k) usleep(10000);
    ASSERT_EQ(Entries(dir, "s3.tmp").size(), 1u);
    usleep(200000);
    int st = 0;
    EXPECT_EQ(waitpid(run, &st, WNOHANG), 0);  // still waiting for the lock
    EXPECT_EQ(SetState(dir), "s1=1 s2=1 s3=1 s1.tmp s2.tmp s3.tmp ");
    close(held);
    ASSERT_EQ(waitpid(run, &st, 0), run);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_EQ(SetState(dir), "s1=7 s2=7 s3=7 ");
    struct stat sl;
    EXPECT_EQ(lstat(lock.c_str(), &sl), 0);  // the lock file stays
}

// A mark that cannot be made is named as that mark.
TEST(RawIODeath, FailedMarkOfANewTargetNamesIt) {
    std::string dir = kt::TempPath("set7");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/s2.noprev'").c_str()), 0);
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    kt::WriteBytes(dst[0], {1});
    EXPECT_STOP(
        {
            std::string tmp[2];
            WriteSet(dst, tmp, 2, 9);
            u_RenameTmpSet(2, tmp, dst, "t");
        },
        1, "\\[t\\] could not mark .*/s2 as new with .*/s2.noprev: Is a directory. Nothing of "
           "the set was replaced.\n$");
    EXPECT_EQ(kt::ReadBytes(dst[0]), (std::vector<uint8_t>{1}));
}

// A killed run's marks are settled whatever set they belonged to: a run
// replacing {s1, s2, s3} finds those of a run killed after its first rename
// of {q, s2, s3} and restores that set, naming what it put back and removed;
// the temporary files killed writers left there go, whatever their target.
TEST(RawIO, SettlingCoversEveryMarkInTheFolder) {
    std::string dir = kt::TempPath("set8");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    // The killed run's set was {q: 1, s2: 2, s3: none}; q was renamed (9),
    // s2 not yet, s3 (new) marked.
    kt::WriteBytes(dir + "/q", {9});
    kt::WriteBytes(dir + "/q.prev", {1});
    kt::WriteBytes(dst[1], {2});
    ASSERT_EQ(link(dst[1].c_str(), (dst[1] + ".prev").c_str()), 0);
    kt::WriteBytes(dst[2], {9});
    kt::WriteBytes(dst[2] + ".noprev", {});
    kt::WriteBytes(dir + "/q.tmpAb3xYz", {9});  // its temporary file, its writer gone
    kt::WriteBytes(dir + "/r.tmpAb3xYz", {9});  // one of a run killed before its marks
    std::string tmp[3];
    WriteSet(dst, tmp, 3, 5);
    const std::string out = kt::CaptureStdout([&] { u_RenameTmpSet(3, tmp, dst, "t"); });
    EXPECT_EQ(out, "[t] a run that was killed while replacing a set of files left it mixed: the "
                   "earlier set is restored, " +
                       dir + "/q, " + dir + "/s2 put back; " + dir +
                       "/s3 removed (the earlier set had no such file).\n");
    EXPECT_EQ(kt::ReadBytes(dir + "/q"), (std::vector<uint8_t>{1}));
    EXPECT_EQ(SetState(dir), "s1=5 s2=5 s3=5 ");
    EXPECT_EQ(Entries(dir, "q"), (std::vector<std::string>{"q"}));
    EXPECT_EQ(Entries(dir, "r"), std::vector<std::string>{});
    // A later run finds nothing to settle and says nothing.
    WriteSet(dst, tmp, 3, 6);
    EXPECT_EQ(kt::CaptureStdout([&] { u_RenameTmpSet(3, tmp, dst, "t"); }), "");
    EXPECT_EQ(SetState(dir), "s1=6 s2=6 s3=6 ");
}

// Names a set replacement keeps beside its files; anything else is free.
TEST(RawIO, SetSideNames) {
    struct Case {
        const char* name;
        const char* what;  // nullptr: free
    } cases[] = {
        {"Vec.txt.prev", "a mark of a set being replaced (.prev)"},
        {"MesDtySim.txt.noprev", "a mark of a set being replaced (.noprev)"},
        {"MesDtySim.txt.tmpAbCdEf", "a temporary file of a set being replaced (.tmpXXXXXX)"},
        {".kontur.lock", "the lock of a folder's result sets"},
        {"Vec.txt", nullptr},
        {".prev", nullptr},
        {"x.prevs", nullptr},
        {"x.tmpAbCdE", nullptr},
        {"x.tmpAb-dEf", nullptr},
        {"a.kontur.lock", nullptr},
    };
    for (const Case& c : cases) {
        const char* what = "unset";
        EXPECT_EQ(u_IsSetSideName(c.name, &what), c.what != nullptr) << c.name;
        EXPECT_STREQ(what, c.what) << c.name;
    }
}

// Files the run reads are out of reach of settling: a temporary name that is
// one stays; marks whose settling would rename or remove one stop the run
// before anything of the set is touched, early (v_SetSettlingKeepsInputs)
// and at the renames.
TEST(RawIODeath, SettlingTouchesNoInput) {
    std::string dir = kt::TempPath("set9");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    const std::string input = dir + "/s2.tmpAbCdEf";
    kt::WriteBytes(input, {4});
    std::vector<runInput> in;
    u_AddRunInput(&in, "the query " + input, input.c_str());
    u_KeepRunInputs(in);
    EXPECT_FALSE(u_RemoveDeadTmp(input.c_str()));
    std::string tmp[2];
    WriteSet(dst, tmp, 2, 5);
    u_RenameTmpSet(2, tmp, dst, "t");
    EXPECT_EQ(kt::ReadBytes(input), (std::vector<uint8_t>{4}));
    EXPECT_EQ(kt::ReadBytes(dst[1]), (std::vector<uint8_t>{5}));

    // The query is the earlier file a killed run kept of s1.
    const std::string query = dir + "/s1.prev";
    kt::WriteBytes(query, {3});
    in.clear();
    u_AddRunInput(&in, "the query " + query, query.c_str());
    u_KeepRunInputs(in);
    const std::string said = "^\\[t\\] a run that was killed while replacing .*/s1 left marks "
                             "beside it, and settling them would touch .*/s1.prev, which is the "
                             "query .*/s1.prev: refused. Nothing of the set was replaced.\n$";
    EXPECT_STOP(v_SetSettlingKeepsInputs(2, dst, "t"), 1, said);
    EXPECT_STOP(
        {
            WriteSet(dst, tmp, 2, 6);
            u_RenameTmpSet(2, tmp, dst, "t");
        },
        1, said);
    EXPECT_EQ(kt::ReadBytes(query), (std::vector<uint8_t>{3}));
    EXPECT_EQ(SetState(dir), "s1=5 s2=5 s3= s1.prev s2.tmp ");
}

// A lock name that holds no plain file is named as what it holds; a run that
// finds the lock held says so once, before it waits.
TEST(RawIODeath, LockThatIsNoPlainFileAndLockHeld) {
    struct Case {
        const char* make;  // shell command in the folder
        const char* kind;
    } cases[] = {
        {"mkfifo .kontur.lock", "a FIFO"},
        {"ln -s elsewhere .kontur.lock", "a link"},
        {"touch target && ln -s target .kontur.lock", "a link"},
        {"mkdir .kontur.lock", "a folder"},
    };
    int k = 0;
    for (const Case& c : cases) {
        std::string dir = kt::TempPath("set10_" + std::to_string(k++));
        ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cd '" + dir +
                          "' && " + c.make)
                             .c_str()),
                  0);
        const std::string dst[1] = {dir + "/s1"};
        EXPECT_STOP(
            {
                std::string tmp[1];
                WriteSet(dst, tmp, 1, 5);
                u_RenameTmpSet(1, tmp, dst, "t");
            },
            1, "^\\[t\\] " + dir + "/.kontur.lock is " + c.kind +
                   ", not a plain file: the folder cannot be locked. Nothing of the set was "
                   "replaced.\n$");
        EXPECT_EQ(SetState(dir), "s1= s2= s3= ") << c.make;
    }

    std::string dir = kt::TempPath("set11");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const std::string dst[1] = {dir + "/s1"}, out = dir + "/run.out";
    int held = open((dir + "/.kontur.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    pid_t run = fork();
    if (run == 0) {
        close(held);  // the lock is the test's, not this run's
        if (!freopen(out.c_str(), "w", stdout)) _exit(2);
        std::string tmp[1];
        WriteSet(dst, tmp, 1, 7);
        u_RenameTmpSet(1, tmp, dst, "t");
        _exit(0);
    }
    ASSERT_GT(run, 0);
    const std::string waiting = "[t] waiting for " + dir + "/.kontur.lock, held by another run\n";
    std::string said;
    for (int i = 0; i < 3000 && said != waiting; ++i) {
        usleep(10000);
        said.clear();
        for (uint8_t b : kt::ReadBytes(out)) said += (char)b;
    }
    EXPECT_EQ(said, waiting);
    close(held);
    int st = 0;
    ASSERT_EQ(waitpid(run, &st, 0), run);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_EQ(SetState(dir), "s1=7 s2= s3= ");
    said.clear();
    for (uint8_t b : kt::ReadBytes(out)) said += (char)b;
    EXPECT_EQ(said, waiting);  // said once
}

TEST(RawIODeath, FolderThatCannotTakeFiles) {
    std::string dir = kt::TempPath("takes");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/ok' && touch '" + dir +
                      "/file' && mkfifo '" + dir + "/fifo'")
                         .c_str()),
              0);
    v_FolderTakesFiles("dump folder", (dir + "/ok/").c_str());
    EXPECT_EQ(Entries(dir + "/ok", ".kontur"), std::vector<std::string>{});  // probe removed
    struct Case {
        const char* name;
        const char* said;
    } cases[] = {
        {"none", ": No such file or directory\n$"},
        {"file", " is not a folder \\(a file\\)\n$"},
        {"fifo", " is not a folder \\(a FIFO\\)\n$"},
        {"file/", " is not a folder \\(a file\\)\n$"},
    };
    for (const Case& c : cases)
        EXPECT_STOP(v_FolderTakesFiles("dump folder", (dir + "/" + c.name).c_str()), 1,
                    std::string("^dump folder .*/") + c.name + c.said);
}
