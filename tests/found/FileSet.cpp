#include "A_ANF/PPP/FileSet.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace {

// A fresh empty folder of the scratch space, by full path.
std::string Fresh(const std::string& name) {
    const std::string dir = kt::TempPath(name);
    if (system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()) != 0) return "";
    char full[PATH_MAX];
    return realpath(dir.c_str(), full) ? full : dir;
}

void Shell(const std::string& dir, const std::string& cmd) {
    ASSERT_EQ(system(("cd '" + dir + "' && " + cmd).c_str()), 0) << cmd;
}

std::string Text(const std::string& path) {
    std::string s;
    for (uint8_t b : kt::ReadBytes(path)) s += (char)b;
    return s;
}

// Names of the entries of a folder, sorted; temporary files shortened to
// ".kontur-<target>.tmp", the lock left out.
std::vector<std::string> Beside(const std::string& dir) {
    std::vector<std::string> v;
    DIR* d = opendir(dir.c_str());
    if (!d) return v;
    for (dirent* e = readdir(d); e; e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == ".." || n == ".kontur.lock") continue;
        if (!u_TmpTargetOf(n).empty()) n = n.substr(0, n.size() - 6);
        v.push_back(n);
    }
    closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// Contents of the targets s1, s2, s3 (nothing: missing), then every other
// name in the folder.
std::string SetState(const std::string& dir) {
    std::string s;
    for (const char* t : {"s1", "s2", "s3"}) {
        s += std::string(t) + "=";
        for (uint8_t b : kt::ReadBytes(dir + "/" + t)) s += std::to_string(b);
        s += " ";
    }
    for (const std::string& e : Beside(dir))
        if (e != "s1" && e != "s2" && e != "s3") s += e + " ";
    return s;
}

// Writes one byte per target of the set to its temporary file.
void WriteSet(const std::string* dst, std::string* tmp, int n, uint8_t v) {
    for (int k = 0; k < n; ++k) {
        FILE* f = fopen_tmpw_msg(dst[k].c_str(), &tmp[k], "no %s\n");
        w_U8(f, "t", v);
        u_CloseTmp(f, tmp[k].c_str(), dst[k].c_str(), "t");
    }
}

void Replace(const std::string* dst, int n, uint8_t v) {
    std::vector<std::string> tmp((size_t)n);
    WriteSet(dst, tmp.data(), n, v);
    u_ReplaceSet(n, tmp.data(), dst, "t");
}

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

using entry = kt::setTarget;

std::string TmpOf(const std::string& dir, const std::string& base) {
    return dir + "/.kontur-" + base + ".tmpAb3xYz";
}

std::string TmpName(const std::string& base) { return ".kontur-" + base + ".tmpAb3xYz"; }

// The set of a run killed while replacing it, made in folder top: Out/o
// (earlier 1, or none when !outsideEarlier), Mes/s1 (earlier 2), Mes/s3
// (none), their new contents 9; the journal in Mes/ names them from there.
// The run was killed once it had renamed `renamed` targets in that order (-1:
// before it kept the earlier files), or once it had dropped the kept files.
void MakeKilledSet(const std::string& top, int renamed, bool keptDropped,
                   bool outsideEarlier = true) {
    Shell(top, "mkdir -p Mes Out");
    const std::string mes = top + "/Mes/";
    if (outsideEarlier) kt::WriteBytes(top + "/Out/o", {1});
    kt::WriteBytes(mes + "s1", {2});
    const std::vector<entry> killed = {
        {"../Out/o", TmpName("o"), "Out/o"}, {"s1", TmpName("s1"), "Mes/s1"},
        {"s3", TmpName("s3"), "Mes/s3"}};
    const std::string at[3] = {top + "/Out/o", mes + "s1", mes + "s3"};
    const std::string tmp[3] = {TmpOf(top + "/Out", "o"), TmpOf(mes, "s1"), TmpOf(mes, "s3")};
    for (const std::string& t : tmp) kt::WriteBytes(t, {9});
    kt::WriteJournal(mes + ".kontur.journal", kt::SetJournal(mes, killed));
    for (int i = 0; i < 3 && renamed >= 0; ++i) {
        struct stat st;
        const bool earlier = lstat(at[i].c_str(), &st) == 0;
        if (earlier) {
            ASSERT_EQ(link(at[i].c_str(), (at[i] + ".prev").c_str()), 0);
        }
        if (i < renamed) {
            ASSERT_EQ(rename(tmp[i].c_str(), at[i].c_str()), 0);
        }
        if (earlier && keptDropped) {
            ASSERT_EQ(unlink((at[i] + ".prev").c_str()), 0);
        }
    }
}

// The line settling gives each temporary file of the killed set it removes,
// from the one of target `from` on.
std::string TmpsRemoved(int from) {
    const char* shown[3] = {"Out/.kontur-o", "Mes/.kontur-s1", "Mes/.kontur-s3"};
    std::string s;
    for (int i = std::max(from, 0); i < 3; ++i)
        s += std::string("[t] ") + shown[i] + ".tmpAb3xYz removed: left by a writer that was "
             "killed\n";
    return s;
}

const char kMixed[] =
    "[t] a run that was killed while replacing a set of files left it mixed: the earlier set is "
    "restored, ";

// The next run, in folder top: it replaces {Mes/s2, Mes/s3} with 5.
void ReplaceNext(const std::string& top) {
    ASSERT_EQ(chdir(top.c_str()), 0) << top;
    const std::string next[2] = {"Mes/s2", "Mes/s3"};
    std::string tmp[2];
    WriteSet(next, tmp, 2, 5);
    u_ReplaceSet(2, tmp, next, "t");
}

// What the next run in folder top prints after progress text; its lines
// begin a line of their own.
std::string NextRun(const std::string& top) {
    const std::string progress = "matching...done.";
    const std::string out = kt::CaptureStdout([&] {
        printf("%s", progress.c_str());
        ReplaceNext(top);
    });
    if (out.compare(0, progress.size(), progress) != 0) return "no progress text: " + out;
    const std::string said = out.substr(progress.size());
    if (said.empty()) return said;
    return said[0] == '\n' ? said.substr(1) : "not on a line of its own: " + said;
}

// From here on every removal of a name by this process fails with EIO, as
// on a failing disk; false when the system does not let the process filter
// its calls.
bool RemovalsFail() {
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 2, 0),
#ifdef __NR_unlink
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlink, 1, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 1, 0),
#endif
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
    };
    sock_fprog prog = {(unsigned short)(sizeof code / sizeof code[0]), code};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

}  // namespace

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

// The second rename of a set fails (its temporary file is gone): the first
// target, already new, gets its earlier file itself back, a target that had
// none is removed again, and nothing stays beside them.
TEST(FileSetDeath, RenameFailingAfterTheFirstPutsTheEarlierSetBack) {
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
        "^\\[t\\] could not replace .*/s2: No such file or directory. Nothing of the set was "
        "replaced: the earlier files are back.\n$");
    EXPECT_EQ(SetState(dir), "s1=1 s2=2 s3= ");
    struct stat after;
    ASSERT_EQ(stat(dst[0].c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// What a run killed at each step of its replacement leaves, with one target
// outside the lock's folder, settled by the next replacement in the folder,
// of another set: the killed set whole (earlier or new), nothing beside it,
// "mixed" said only when a target had been renamed, each temporary file
// removed named. The journal names the files from its own folder, so the
// same holds when the working folder was moved after the kill.
struct killedCase {
    const char* step;
    int renamed;       // targets renamed before the kill (o, then s1, then s3)
    bool keptDropped;  // the kept files were dropped already
    std::string said;  // settling's lines
    const char* o;     // the outside target as settled
    const char* dir;   // the lock's folder as settled
};

const std::vector<killedCase>& KilledCases() {
    static const std::vector<killedCase> cases = {
        {"journal written, nothing kept yet", -1, false, TmpsRemoved(0), "1", "s1=2 s2=5 s3=5 "},
        {"earlier files kept", 0, false, TmpsRemoved(0), "1", "s1=2 s2=5 s3=5 "},
        {"first rename", 1, false, kMixed + std::string("Out/o put back.\n") + TmpsRemoved(1), "1",
         "s1=2 s2=5 s3=5 "},
        {"second rename", 2, false,
         kMixed + std::string("Out/o, Mes/s1 put back.\n") + TmpsRemoved(2), "1",
         "s1=2 s2=5 s3=5 "},
        {"last rename", 3, false, "", "9", "s1=9 s2=5 s3=5 "},
        {"kept files dropped", 3, true, "", "9", "s1=9 s2=5 s3=5 "},
    };
    return cases;
}

TEST(FileSet, KilledReplacementIsSettledByTheNextRunOfAnotherSet) {
    for (const killedCase& c : KilledCases())
        for (const bool moved : {false, true}) {
            SCOPED_TRACE(std::string(c.step) + (moved ? ", folder moved" : ""));
            std::string top = Fresh("fs_killed");
            MakeKilledSet(top, c.renamed, c.keptDropped);
            if (moved) {
                Shell(top, "rm -rf ../fs_killed_moved && mv ../fs_killed ../fs_killed_moved");
                top += "_moved";
            }
            EXPECT_EQ(NextRun(top), c.said);
            EXPECT_EQ(Text(top + "/Out/o"), std::string(1, (char)(c.o[0] - '0')));
            EXPECT_EQ(SetState(top + "/Mes"), c.dir);
            EXPECT_EQ(Beside(top + "/Out"), std::vector<std::string>{"o"});
        }
}

// A working folder copied after the kill: its journal names the copy's own
// files, none of which the killed run made, so a run in the copy refuses it
// and touches nothing, in the copy or the original; the original is then
// settled by a run there.
TEST(FileSetDeath, FolderCopiedAfterTheKillIsRefusedAndTheOriginalUntouched) {
    for (const killedCase& c : KilledCases()) {
        SCOPED_TRACE(c.step);
        const std::string top = Fresh("fs_killed"), copy = top + "_copy";
        MakeKilledSet(top, c.renamed, c.keptDropped);
        Shell(top, "rm -rf ../fs_killed_copy && cp -a . ../fs_killed_copy");
        const std::string before = SetState(top + "/Mes") + SetState(top + "/Out") + "|" +
                                   SetState(copy + "/Mes") + SetState(copy + "/Out");
        EXPECT_STOP(ReplaceNext(copy), 1,
                    "^\\[t\\] the journal Mes/.kontur.journal of a run killed "
                    "while replacing a set of files names no file that run made or kept: the "
                    "folder was copied after the kill \\(or its files replaced since\\). Refused, "
                    "nothing touched: run again in the folder it was copied from and copy that, "
                    "or check the files it names and move it away.\n$");
        EXPECT_EQ(SetState(top + "/Mes") + SetState(top + "/Out") + "|" + SetState(copy + "/Mes") +
                      SetState(copy + "/Out"),
                  before);
        EXPECT_EQ(NextRun(top), c.said);
        EXPECT_EQ(SetState(top + "/Mes"), c.dir);
    }
}

// A target outside the lock's folder that no earlier file held, written
// whole after the kill (by another run's rename, or by hand in place), holds
// a file the killed run did not make: it is left as it is and named, and the
// rest of the set is settled.
TEST(FileSet, OutsideResultWrittenAfterTheKillIsKept) {
    struct Case {
        const char* how;
        int renamed;
        const char* write;  // in Out/
        std::string said;
    } cases[] = {
        {"by rename, after the first rename", 1,
         "printf theirs > x && mv x o", TmpsRemoved(1)},
        {"in place, after the second rename", 2, "echo notes > o",
         kMixed + std::string("Mes/s1 put back.\n") + TmpsRemoved(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string top = Fresh("fs_outside");
        MakeKilledSet(top, c.renamed, false, false);
        const std::string written = (Shell(top + "/Out", c.write), Text(top + "/Out/o"));
        EXPECT_EQ(NextRun(top), c.said +
                                    "[t] Out/o holds a file that a run killed while replacing its "
                                    "set did not make (written since by another run or by hand): "
                                    "left as it is.\n");
        EXPECT_EQ(Text(top + "/Out/o"), written);
        EXPECT_EQ(Beside(top + "/Out"), std::vector<std::string>{"o"});
        EXPECT_EQ(SetState(top + "/Mes"), "s1=2 s2=5 s3=5 ");
    }
}

// A run of another working folder whose set has a file in the killed run's
// Mes/ removes the killed run's temporary files there (their writer is
// gone), naming them; the killed run's set is still settled whole, as the
// names of its targets decide, not its temporary files.
TEST(FileSet, TmpFilesSweptByAnotherFoldersRunChangeNoDecision) {
    const std::string top = Fresh("fs_swept"), other = Fresh("fs_swept_other");
    MakeKilledSet(top, 1, false);
    Shell(other, "mkdir Mes");
    const std::string theirs[2] = {top + "/Mes/theirs", other + "/Mes/r"};
    std::string tmp[2];
    WriteSet(theirs, tmp, 2, 7);
    EXPECT_EQ(kt::CaptureStdout([&] { u_ReplaceSet(2, tmp, theirs, "t"); }),
              "[t] " + top +
                  "/Mes/.kontur-s1.tmpAb3xYz removed: left by a writer that was killed\n[t] " +
                  top + "/Mes/.kontur-s3.tmpAb3xYz removed: left by a writer that was killed\n");
    EXPECT_EQ(NextRun(top), kMixed + std::string("Out/o put back.\n"));
    EXPECT_EQ(Text(top + "/Out/o"), std::string(1, '\1'));
    EXPECT_EQ(SetState(top + "/Mes"), "s1=2 s2=5 s3=5 theirs ");
    EXPECT_EQ(Beside(top + "/Out"), std::vector<std::string>{"o"});
}

// A user's copy saved at a kept name after a run was killed before it kept
// its earlier files is another file than the one the journal records there:
// settling leaves it, and it goes on holding the user's bytes.
TEST(FileSet, UsersCopyAtAKeptNameAfterTheKillIsKept) {
    const std::string top = Fresh("fs_usercopy");
    MakeKilledSet(top, -1, false);
    Shell(top + "/Mes", "cp s1 s1.prev");
    EXPECT_EQ(NextRun(top), TmpsRemoved(0));
    EXPECT_EQ(SetState(top + "/Mes"), "s1=2 s2=5 s3=5 s1.prev ");
    EXPECT_EQ(kt::ReadBytes(top + "/Mes/s1.prev"), std::vector<uint8_t>{2});
}

// A kept file whose removal fails once the set is renamed: the run says
// which and ends with status 1, and the journal stays, so the next run in
// the folder finishes the work and the set is whole, nothing beside it.
TEST(FileSetDeath, FailedRemovalKeepsTheJournal) {
    pid_t probe = fork();
    if (probe == 0) _exit(RemovalsFail() && unlink("/nonexistent") != 0 && errno == EIO ? 0 : 1);
    int st = 0;
    ASSERT_EQ(waitpid(probe, &st, 0), probe);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) GTEST_SKIP() << "calls cannot be filtered here";

    const std::string dir = Fresh("fs_removalfails");
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    Replace(dst, 3, 1);
    std::string tmp[3];
    WriteSet(dst, tmp, 3, 2);
    EXPECT_STOP(
        {
            RemovalsFail();
            u_ReplaceSet(3, tmp, dst, "t");
        },
        1,
        "^\\[t\\] the set is replaced, but could not remove .*/s1.prev: Input/output error. The "
        "journal .*/.kontur.journal stays, and the next run in the folder goes on from there.\n$");
    EXPECT_EQ(SetState(dir), "s1=2 s2=2 s3=2 .kontur.journal s1.prev s2.prev s3.prev ");
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 1, 3); }), "");
    EXPECT_EQ(SetState(dir), "s1=3 s2=2 s3=2 ");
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
    const std::string dst[1] = {dir + "/s2"};
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 1, 5); }), "");
    EXPECT_EQ(SetState(dir), "s1=2 s2=5 s3= .kontur-s1.tmp ");
    KillAndReap(writer);
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 1, 6); }),
              "[t] " + dir + "/" + held[0] + " removed: left by a writer that was killed\n");
    EXPECT_EQ(SetState(dir), "s1=2 s2=6 s3= ");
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
        Replace(dst, 1, 0);
        // s1 was just replaced by 0; s2 and s3 are of one run.
        const std::vector<uint8_t> s2 = kt::ReadBytes(dst[1]), s3 = kt::ReadBytes(dst[2]);
        EXPECT_EQ(s2, s3);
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
    pid_t writer = LiveWriter(dir + "/other");
    ASSERT_GT(writer, 0);
    std::vector<std::string> live = u_TmpNames(dir + "/", [](const std::string&) { return true; });
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(u_TmpTargetOf(live[0]), "other");
    for (const char* name : {"other.tmpAbCdEf", ".kontur-other.tmpAbCdE", ".kontur-other.tmpAb-dEf",
                             ".kontur-.tmpAbCdEf", "kontur-other.tmpAbCdEf"})
        EXPECT_EQ(u_TmpTargetOf(name), "") << name;

    Replace(dst, 3, 5);
    EXPECT_FALSE(u_RemoveDeadTmp((dir + "/" + live[0]).c_str()));
    EXPECT_EQ(SetState(dir), "s1=5 s2=5 s3=5 .kontur-other.tmp ");

    KillAndReap(writer);
    Replace(dst, 3, 6);
    EXPECT_EQ(SetState(dir), "s1=6 s2=6 s3=6 ");
    EXPECT_FALSE(u_RemoveDeadTmp((dir + "/" + live[0]).c_str()));  // gone already
}

// Files a user keeps beside the results, named like the names the system
// keeps or once kept there, survive a replacement byte for byte.
TEST(FileSet, UsersFilesBesideTheResultsSurvive) {
    const std::string dir = Fresh("fs_userfiles");
    const std::vector<std::string> user = {"notes.txt",     "notes.txt.prev", "report.tmp2024ab",
                                           "a",             "a.noprev",       "b.prev",
                                           "x.prev",        "s1.noprev",      "s2.tmpAbCdEf",
                                           "kontur.journal"};
    for (size_t i = 0; i < user.size(); ++i) kt::WriteBytes(dir + "/" + user[i], {(uint8_t)i});
    const std::string dst[3] = {dir + "/s1", dir + "/s2", dir + "/s3"};
    Replace(dst, 3, 1);
    EXPECT_EQ(kt::CaptureStdout([&] { Replace(dst, 3, 2); }), "");
    std::vector<std::string> expected = user;
    expected.insert(expected.end(), {"s1", "s2", "s3"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Beside(dir), expected);
    for (size_t i = 0; i < user.size(); ++i)
        EXPECT_EQ(kt::ReadBytes(dir + "/" + user[i]), std::vector<uint8_t>{(uint8_t)i}) << user[i];
    EXPECT_EQ(SetState(dir).substr(0, 15), "s1=2 s2=2 s3=2 ");
}

// A name the replacement would make or rename over that holds a file no
// journal lists stops the run before anything is replaced: a kept name taken
// by a user's file, a FIFO or a device; a journal that is no plain file; a
// lock that is none. A FIFO never blocks the run.
TEST(FileSetDeath, NamesInTheWayAreRefusedAndNothingIsTouched) {
    struct Case {
        const char* make;  // shell command in the folder
        const char* said;
    } cases[] = {
        {"echo mine > s2.prev",
         "^\\[t\\] .*/s2.prev is in the way of the set's replacement and was not left by this "
         "system: move it away. Nothing of the set was replaced.\n$"},
        {"mkfifo s1.prev", "^\\[t\\] .*/s1.prev is in the way of the set's replacement"},
        {"ln -s /dev/null s2.prev", "^\\[t\\] .*/s2.prev is in the way of the set's replacement"},
        {"mkfifo .kontur.journal",
         "^\\[t\\] the journal .*/.kontur.journal of a run replacing a set of files cannot be "
         "read whole \\(it is a FIFO\\): refused, nothing touched. Check the files it would name "
         "and move it away.\n$"},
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
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_STOP(
            {
                alarm(5);
                v_SettleAndLookAtSet(2, dst, "t");
            },
            1, c.said);
        EXPECT_STOP(
            {
                alarm(5);
                Replace(dst, 2, 9);
            },
            1, c.said);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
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
    const std::string tmp = TmpName("s1");
    const char* const kNotMade = "it names a file it would not have made";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string why;
        mode_t mode;
        uid_t owner;  // 0: the test's own
    } cases[] = {
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 4), "it is not whole",
         0600, 0},
        {"cut inside a name", std::vector<uint8_t>(whole.begin(), whole.end() - 1),
         "it ends inside a name", 0600, 0},
        {"empty", {}, "it is not whole", 0600, 0},
        {"another head", fields({"x", "1", "end"}), "it is not whole", 0600, 0},
        {"an earlier version",
         fields({"kontur set journal 1", "1", dir + "/s1", dir + "/" + tmp, "", "s1", "end"}),
         "it is of another version of the system", 0600, 0},
        {"a temporary file without the mark",
         kt::SetJournal(dir + "/", {{"s1", "s1.tmpAb3xYz", "s1"}}), kNotMade, 0600, 0},
        {"a temporary file of another target",
         kt::SetJournal(dir + "/", {{"s1", TmpName("s2"), "s1"}}), kNotMade, 0600, 0},
        {"a target named ..", kt::SetJournal(dir + "/", {{"Mes/..", TmpName(".."), "s1"}}),
         kNotMade, 0600, 0},
        {"no new file", kt::SetJournal(dir + "/", {{"s9", TmpName("s9"), "s9"}}), kNotMade, 0600,
         0},
        {"a file that is no number", fields({"kontur set journal 2", "1", "s1", tmp, "s1", "none",
                                             "1 2 3 4 x", "end"}),
         kNotMade, 0600, 0},
        {"others may write it", whole, "others may write it", 0620, 0},
        {"another user's", whole, "it belongs to another user \\(1234\\)", 0600, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner != 0 && geteuid() != 0) continue;  // only root gives a file away
        kt::WriteBytes(dir + "/s1.prev", {7});
        kt::WriteJournal(dir + "/.kontur.journal", c.bytes);
        ASSERT_EQ(chmod((dir + "/.kontur.journal").c_str(), c.mode), 0);
        if (c.owner != 0) {
            ASSERT_EQ(chown((dir + "/.kontur.journal").c_str(), c.owner, (gid_t)-1), 0);
        }
        const std::string before = SetState(dir);
        EXPECT_STOP(Replace(dst, 2, 9), 1,
                    "^\\[t\\] the journal .*/.kontur.journal of a run replacing a set of files "
                    "cannot be read whole \\(" +
                        c.why +
                        "\\): refused, nothing touched. Check the files it would name and move it "
                        "away.\n$");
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

// Users who share a folder take turns at its lock: a lock made by one user
// is opened for reading by another (who may not write it) and locked. Runs
// as a second user, so only where the test may become one.
TEST(FileSet, UsersSharingAFolderTakeTurnsAtItsLock) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run as a second user";
    char shared[] = "/tmp/kontur_shared_XXXXXX";
    ASSERT_NE(mkdtemp(shared), nullptr);
    ASSERT_EQ(chmod(shared, 01777), 0);
    const std::string dir = shared;
    const std::string mine[2] = {dir + "/a1", dir + "/a2"}, theirs[2] = {dir + "/b1", dir + "/b2"};
    Replace(mine, 2, 1);  // makes the lock, the test's own, 0644
    pid_t other = fork();
    if (other == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        Replace(theirs, 2, 2);
        fflush(stdout);
        _exit(0);
    }
    int st = 0;
    ASSERT_EQ(waitpid(other, &st, 0), other);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    Replace(mine, 2, 3);
    EXPECT_EQ(kt::ReadBytes(theirs[1]), std::vector<uint8_t>{2});
    EXPECT_EQ(Beside(dir), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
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
// reached through a link with stray names beside it; a kept name that is an
// input is refused before the work.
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

    // The query is the earlier file a killed run's journal names.
    const std::string query = dir + "/s1.prev";
    kt::WriteBytes(query, {3});
    ASSERT_EQ(rename(dst[0].c_str(), TmpOf(dir, "s1").c_str()), 0);
    kt::WriteJournal(dir + "/.kontur.journal",
                     kt::SetJournal(dir + "/", {{"s1", TmpName("s1"), "s1"}}));
    u_AddRunInput("the query " + query, query.c_str());
    const std::string said =
        "^\\[t\\] settling what a run killed while replacing a set left would touch "
        ".*/s1.prev, which is the query .*/s1.prev: refused. Nothing of the set was replaced.\n$";
    EXPECT_STOP(v_SettleAndLookAtSet(2, dst, "t"), 1, said);
    EXPECT_STOP(Replace(dst, 2, 6), 1, said);
    EXPECT_EQ(kt::ReadBytes(query), (std::vector<uint8_t>{3}));

    // Without the journal, a query at a kept name is refused as an input.
    unlink((dir + "/.kontur.journal").c_str());
    EXPECT_STOP(v_SettleAndLookAtSet(2, dst, "t"), 1,
                "^\\[t\\] replacing the set would touch .*/s1.prev, which is the query "
                ".*/s1.prev: refused. Nothing of the set was replaced.\n$");
    EXPECT_EQ(kt::ReadBytes(query), (std::vector<uint8_t>{3}));
}

// Names the replacement of a set makes or keeps beside its files; anything
// else is free.
TEST(FileSet, SetSideNames) {
    struct Case {
        const char* name;
        const char* what;  // nullptr: free
    } cases[] = {
        {"Vec.txt.prev", "the earlier file of a set being replaced (.prev)"},
        {".kontur-MesDtySim.txt.tmpAbCdEf", "a temporary file"},
        {".kontur.lock", "the lock of a folder's result sets"},
        {".kontur.journal", "the journal of a folder's result sets"},
        {"MesDtySim.txt.noprev", nullptr},
        {"MesDtySim.txt.tmpAbCdEf", nullptr},
        {"Vec.txt", nullptr},
        {".prev", nullptr},
        {"x.prevs", nullptr},
        {"a.kontur.lock", nullptr},
        {"kontur.journal", nullptr},
    };
    for (const Case& c : cases) {
        const char* what = "unset";
        EXPECT_EQ(u_IsSetSideName(c.name, &what), c.what != nullptr) << c.name;
        EXPECT_STREQ(what, c.what) << c.name;
    }
}
