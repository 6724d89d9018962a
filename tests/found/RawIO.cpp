#include "A_ANF/PPP/RawIO.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/FileSet.h"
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
    // Beside its target, under the system's mark: ".kontur-target.bin.tmpXXXXXX".
    const std::string name = std::string(tmp).substr(kt::TempPath("").size());
    EXPECT_EQ(name.substr(0, 22), ".kontur-target.bin.tmp");
    EXPECT_EQ(u_TmpTargetOf(name), "target.bin");
    EXPECT_EQ(u_TmpTemplate("a/b/x.dsc"), "a/b/.kontur-x.dsc.tmpXXXXXX");
    EXPECT_EQ(u_TmpTemplate("x.dsc"), ".kontur-x.dsc.tmpXXXXXX");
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

TEST(RawIODeath, TemporaryFileThatCannotBeMadeOrIsLeftAtAStop) {
    std::string dir = kt::TempPath("set2");
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    const std::string dst[1] = {dir + "/s1"};
    kt::WriteBytes(dst[0], {1, 2});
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
    EXPECT_EQ(Entries(dir, ".kontur-s1.tmp").size(), 0u);
}

// Where the folder makes unnamed files (as the scratch folder does), a
// writer holds its temporary file's lock from before the file has its name,
// so a run sweeping the folder never takes a live writer's file for one that
// a killed writer left. The writer here replaces its target over
// and over and leaves nothing behind: the sweeps meanwhile remove nothing.
TEST(RawIO, SweepNeverTakesALiveWritersTemporaryFile) {
    const std::string dir = kt::TempPath("livetmp") + "/", target = dir + "t";
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    const int32_t kWrites = 1000;
    fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (int32_t i = 0; i < kWrites; ++i) {
            std::string tmp;
            FILE* f = fopen_tmpw(target.c_str(), &tmp, "w");
            w_I32(f, "w", i);
            u_CommitTmp(f, tmp.c_str(), target.c_str(), "w");
        }
        _exit(0);
    }
    const auto isTarget = [](const std::string& t) { return t == "t"; };
    std::vector<std::string> removed;
    int met = 0, st = 0;
    pid_t ended = 0;
    for (int pass = 0; (ended = waitpid(pid, &st, WNOHANG)) == 0; ++pass) {
        // Looked at seldom: a look of its own slows the sweeps.
        if (pass % 8 == 0) met += !u_TmpNames(dir, isTarget).empty();
        for (const sweptTmp& p : u_SweepDeadTmps(dir, isTarget)) removed.push_back(p.path);
    }
    ASSERT_EQ(ended, pid);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    EXPECT_EQ(removed, std::vector<std::string>{});
    EXPECT_GT(met, 0) << "no sweep met a temporary file of the writer";
    std::vector<uint8_t> last;
    kt::PutI32(last, kWrites - 1);
    EXPECT_EQ(kt::ReadBytes(target), last);
}

// Which calls the filter below meets.
enum class failing { none, unnamedOpen, link, lock };

// From here on every call of this process of the kind asked (every linkat,
// every flock, or every opening of an unnamed file: openat with O_TMPFILE in
// its flags)
// meets action: SECCOMP_RET_ERRNO | err fails it with err,
// SECCOMP_RET_KILL_PROCESS kills the process there. False when the system
// does not let the process filter its calls.
static bool FilterCalls(failing which, uint32_t action) {
    if (which == failing::none) return true;
    const unsigned tmpfile = O_TMPFILE;
    std::vector<sock_filter> code = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    if (which == failing::link || which == failing::lock) {
        const unsigned nr = which == failing::link ? __NR_linkat : __NR_flock;
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1));
    } else {
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 4));
        // The low word of the flags, the third argument (little-endian).
        code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                offsetof(seccomp_data, args) + 2 * sizeof(__u64)));
        code.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, tmpfile));
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, tmpfile, 0, 1));
    }
    code.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog prog = {(unsigned short)code.size(), code.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

static bool CallsFail(failing which, int err) {
    return FilterCalls(which, SECCOMP_RET_ERRNO | (uint32_t)err);
}

static bool CanFilterCalls() {
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(CallsFail(failing::link, EIO) && linkat(AT_FDCWD, "/", AT_FDCWD, "/", 0) != 0 &&
                      errno == EIO
                  ? 0
                  : 1);
    int st = 0;
    return pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// A temporary file that cannot be locked is removed at once: a lock that
// fails (an I/O error; no lock service, as NFS without one gives) is said
// at once after one try, one that another run holds every time is tried
// again with other files and said after the last; no try leaves a file.
TEST(RawIODeath, TemporaryFileThatCannotBeLockedIsRemoved) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    struct Case {
        const char* name;
        int err;
        const char* said;
        int made;  // the names made in the folder
    } cases[] = {
        {"io", EIO, "Input/output error", 1},
        {"nolock", ENOLCK, "No locks available", 1},
        {"held", EWOULDBLOCK, "Resource temporarily unavailable", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = kt::TempPath(std::string("lockfails_") + c.name);
        ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
        EXPECT_STOP(
            {
                if (!CallsFail(failing::lock, c.err)) _exit(3);
                std::string t;
                fopen_tmpw_msg((dir + "/NNspcCnt12").c_str(), &t, "file %s not openable\n");
            },
            1, std::string("^file .*/NNspcCnt12 not openable: ") + c.said + "\n$");
        int made = 0;
        alignas(inotify_event) char events[64 * 1024];
        for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
            for (char* e = events; e < events + n;
                 e += sizeof(inotify_event) + ((inotify_event*)e)->len)
                ++made;
        close(watch);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(Entries(dir, "").size(), 2u);  // "." and ".." alone
    }
}

// The temporary file is an unnamed file, locked, then given its name: a
// writer killed before the name is given leaves nothing. Where the file
// system or the kernel makes no unnamed file or cannot name one, the file is
// made under its name at once: locked, named and permitted alike, and taken
// along by a stop. A folder that refuses the name stops with the reason, so
// does a name that stays taken however often it is drawn; nothing is left.
TEST(RawIODeath, TemporaryFileIsUnnamedUntilLockedOrMadeNamed) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    struct Case {
        const char* name;
        failing which;
        int err;
        const char* said;  // the stop's reason; nullptr: the file is made
    } cases[] = {
        {"unnamed", failing::none, 0, nullptr},
        {"nounnamed", failing::unnamedOpen, EOPNOTSUPP, nullptr},  // a file system without them
        {"oldkernel", failing::unnamedOpen, EISDIR, nullptr},      // a kernel without them
        {"noproc", failing::link, ENOENT, nullptr},                // nothing to link from
        {"nolinks", failing::link, EPERM, nullptr},  // a file system without hard links
        {"refused", failing::link, EACCES, "Permission denied"},
        {"full", failing::link, ENOSPC, "No space left on device"},
        {"quota", failing::link, EDQUOT, "Disk quota exceeded"},
        {"taken", failing::link, EEXIST, "File exists"},
    };
    for (const Case& c : cases) {
        const std::string dir = kt::TempPath(std::string("unnamed_") + c.name);
        ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
        const std::string target = dir + "/t";
        if (c.said) {
            EXPECT_STOP(
                {
                    if (!CallsFail(c.which, c.err)) _exit(3);
                    std::string t;
                    fopen_tmpw_msg(target.c_str(), &t, "file %s not openable\n");
                },
                1, std::string("^file .*/t not openable: ") + c.said + "\n$")
                << c.name;
        } else {
            // The child tells the target the name gives, whether another
            // opening finds the lock held, the permissions and how many
            // temporary files the folder holds.
            EXPECT_EXIT(
                {
                    if (!CallsFail(c.which, c.err)) _exit(3);
                    umask(027);
                    std::string t;
                    FILE* f = fopen_tmpw_msg(target.c_str(), &t, "file %s not openable\n");
                    const int other = open(t.c_str(), O_RDONLY | O_CLOEXEC);
                    const bool held = other >= 0 && flock(other, LOCK_EX | LOCK_NB) != 0;
                    struct stat st;
                    const unsigned mode = fstat(fileno(f), &st) == 0 ? st.st_mode & 0777 : 0;
                    fprintf(stderr, "%s %s %o %zu\n", u_TmpTargetOf(u_LastPart(t)).c_str(),
                            held ? "held" : "free", mode, Entries(dir, ".kontur").size());
                    exit(0);
                },
                testing::ExitedWithCode(0), "^t held 640 1\n$")
                << c.name;
        }
        EXPECT_EQ(Entries(dir, "").size(), 2u) << c.name;  // "." and ".." alone
    }
    const std::string dir = kt::TempPath("unnamed_killed"), target = dir + "/t";
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    EXPECT_EXIT(
        {
            rlimit noCore;
            noCore.rlim_cur = noCore.rlim_max = 0;
            if (setrlimit(RLIMIT_CORE, &noCore) != 0 ||
                !FilterCalls(failing::link, SECCOMP_RET_KILL_PROCESS))
                _exit(3);
            std::string t;
            fopen_tmpw(target.c_str(), &t, "w");
            _exit(0);
        },
        testing::KilledBySignal(SIGSYS), "");
    EXPECT_EQ(Entries(dir, "").size(), 2u);
}

// The text s as a regular expression that matches it alone.
static std::string Literal(const std::string& s) {
    std::string r = "^";
    for (char c : s) {
        if (strchr("\\^$.|?*+()[]{}", c)) r += '\\';
        r += c;
    }
    return r + "$";
}

// A sweep says a file it removed was a killed writer's only where it knows:
// the file holds bytes (a writer writes none before it holds the lock), or
// the folder makes unnamed files (a writer there locks its file before the
// file has its name). An empty file in a folder that makes none (NFS, CIFS,
// FUSE mounts) may also be a live writer's in the moment before its lock,
// and is said to be either. What a live writer holds stays, empty or not.
TEST(RawIODeath, SweepSaysWhatItKnowsOfTheWriter) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    const std::string killed = "left by a writer that was killed";
    const std::string unsure =
        "empty and held by no writer (left by a writer that was killed, or made a moment ago by "
        "one that then makes another)";
    struct Case {
        const char* name;
        failing which;  // unnamedOpen: the folder makes no unnamed file
        int err;
        const std::string& saidOfEmpty;
    } cases[] = {
        {"unnamed", failing::none, 0, killed},
        {"nounnamed", failing::unnamedOpen, EOPNOTSUPP, unsure},  // a file system without them
        {"oldkernel", failing::unnamedOpen, EISDIR, unsure},      // a kernel without them
    };
    const auto any = [](const std::string&) { return true; };
    for (const Case& c : cases) {
        const std::string dir = kt::TempPath(std::string("sweepsays_") + c.name);
        ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
        // Killed writers left e's file empty and f's with a byte, unlocked;
        // live writers hold g's file empty and h's with a byte. The sweep
        // runs in the folder itself ("").
        kt::WriteBytes(dir + "/.kontur-e.tmpAbCdEf", {});
        kt::WriteBytes(dir + "/.kontur-f.tmpAbCdEf", {7});
        EXPECT_STOP(
            {
                if (!CallsFail(c.which, c.err) || chdir(dir.c_str()) != 0) _exit(3);
                std::string t;
                fopen_tmpw("g", &t, "w");
                FILE* h = fopen_tmpw("h", &t, "w");
                w_U8(h, "w", 7);
                fflush(h);
                u_SayTmpsRemoved("[t] ", u_SweepDeadTmps("", any));
                for (const std::string& n : u_TmpNames("", any))
                    printf("%s stays\n", u_TmpTargetOf(n).c_str());
                exit(0);
            },
            0,
            Literal("[t] .kontur-e.tmpAbCdEf removed: " + c.saidOfEmpty + "\n" +
                    "[t] .kontur-f.tmpAbCdEf removed: " + killed + "\n" + "g stays\nh stays\n"))
            << c.name;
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

// Takes from this process the effective capabilities by which root writes
// and searches past permission bits, so that a folder's bits refuse it as
// they refuse any user; a process without them is left as it is.
static void ObeyPermissionBits() {
    __user_cap_header_struct head = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &head, data) != 0) return;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &head, data);
}

TEST(RawIODeath, FolderThatCannotTakeFiles) {
    std::string dir = kt::TempPath("takes");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/ok' '" + dir +
                      "/locked' && chmod 0500 '" + dir + "/locked' && touch '" + dir +
                      "/file' && mkfifo '" + dir + "/fifo'")
                         .c_str()),
              0);
    // The look makes no name in the folder, not even for a moment, so a run
    // killed during it leaves nothing behind.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (dir + "/ok").c_str(), IN_CREATE | IN_MOVED_TO), 0);
    v_FolderTakesFiles("sembrin", "dump folder", (dir + "/ok/").c_str());
    char events[4096];
    EXPECT_EQ(read(watch, events, sizeof events), -1);
    EXPECT_EQ(errno, EAGAIN);
    close(watch);
    EXPECT_EQ(Entries(dir + "/ok", ".kontur"), std::vector<std::string>{});
    struct Case {
        const char* name;
        const char* said;
    } cases[] = {
        {"none", ": No such file or directory\n$"},
        {"file", " is not a folder \\(a file\\)\n$"},
        {"fifo", " is not a folder \\(a FIFO\\)\n$"},
        {"file/", " is not a folder \\(a file\\)\n$"},
        {"locked", " is not writable: Permission denied\n$"},
    };
    for (const Case& c : cases)
        EXPECT_STOP(
            {
                ObeyPermissionBits();
                v_FolderTakesFiles("sembrin", "dump folder", (dir + "/" + c.name).c_str());
            },
            1, std::string("^sembrin: dump folder .*/") + c.name + c.said);
    // Root passes the permission check of the kernel's own file systems,
    // which make no unnamed file; they are refused by their kind. The
    // permissions asked are the effective user's, as the run makes its
    // files as that user, not as the user who started it.
    if (geteuid() == 0) {
        EXPECT_STOP(v_FolderTakesFiles("sembrin", "dump folder", "/proc/"), 1,
                    "^sembrin: dump folder /proc/ is not writable: a proc file system takes no "
                    "files\n$");
        EXPECT_EXIT(
            {
                if (setresuid(65534, 0, 0) != 0) _exit(2);
                v_FolderTakesFiles("sembrin", "dump folder", (dir + "/ok").c_str());
                _exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

// A folder whose look or permission check fails for another reason than
// the rights or a read-only file system (an I/O error, a stale handle, a
// link loop on the way) could not be looked at, and is said so: neither
// missing nor unwritable. The rights and a read-only file system are an
// answer of the check: not writable.
int gFolderLookErr = 0;
lookCall gFolderLookCall = lookCall::stat;
TEST(RawIODeath, FolderThatCannotBeLookedAtSaysSo) {
    const std::string dir = kt::TempPath("takes_unseen");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/ok' && ln -s loop '" + dir +
                      "/loop'")
                         .c_str()),
              0);
    struct Case {
        const char* name;
        lookCall call;
        int err;  // 0: no look fails
        const char* said;
    } cases[] = {
        {"ok", lookCall::stat, EIO,
         "^sembrin: could not look at dump folder .*/ok: Input/output error\n$"},
        {"ok", lookCall::stat, ESTALE,
         "^sembrin: could not look at dump folder .*/ok: Stale file handle\n$"},
        {"ok/", lookCall::access, EIO,
         "^sembrin: could not look at dump folder .*/ok/: Input/output error\n$"},
        {"ok", lookCall::access, ESTALE,
         "^sembrin: could not look at dump folder .*/ok: Stale file handle\n$"},
        {"loop", lookCall::stat, 0,
         "^sembrin: could not look at dump folder .*/loop: Too many levels of symbolic links\n$"},
        {"ok", lookCall::access, EACCES,
         "^sembrin: dump folder .*/ok is not writable: Permission denied\n$"},
        {"ok", lookCall::access, EROFS,
         "^sembrin: dump folder .*/ok is not writable: Read-only file system\n$"},
        {"ok", lookCall::access, EPERM,
         "^sembrin: dump folder .*/ok is not writable: Operation not permitted\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string((int)c.call) + " " +
                     strerror(c.err));
        EXPECT_STOP(
            {
                gFolderLookErr = c.err;
                gFolderLookCall = c.call;
                u_OnLook([](const std::string&, lookCall call) {
                    return call == gFolderLookCall ? gFolderLookErr : 0;
                });
                v_FolderTakesFiles("sembrin", "dump folder", (dir + "/" + c.name).c_str());
            },
            1, c.said);
    }
}

// One entry of one folder is told by the folder's identity and the last
// part, whether the entry exists or not; one file by the file the paths lead
// to, under any name.
TEST(RawIO, SameEntryAndSameFile) {
    const std::string dir = kt::TempPath("same");
    ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/sub' && echo a > '" + dir +
                      "/a' && echo a > '" + dir + "/b' && echo a > '" + dir + "/sub/a' && ln '" +
                      dir + "/a' '" + dir + "/hard' && ln -s a '" + dir + "/soft' && ln -s . '" +
                      dir + "/self'")
                         .c_str()),
              0);
    struct Case {
        const char* a;
        const char* b;
        bool entry, file;
    } cases[] = {
        {"a", "sub/../a", true, true},
        {"a", "self/a", true, true},
        {"missing", "sub/../missing", true, false},
        {"a", "hard", false, true},
        {"a", "soft", false, true},
        {"a", "b", false, false},
        {"a", "sub/a", false, false},
        {"a", "none/a", false, false},
    };
    for (const Case& c : cases) {
        const std::string a = dir + "/" + c.a, b = dir + "/" + c.b;
        EXPECT_EQ(u_SameEntry(a, b), c.entry) << c.a << " " << c.b;
        EXPECT_EQ(u_SameEntry(b, a), c.entry) << c.b << " " << c.a;
        EXPECT_EQ(u_SameFileAt(a, b), c.file) << c.a << " " << c.b;
    }
}
