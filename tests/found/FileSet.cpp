#include "A_ANF/PPP/FileSet.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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
// and "mixed" said only when a target had been renamed.
TEST(FileSet, KilledReplacementIsSettledByTheNextRunOfAnotherSet) {
    struct Case {
        const char* step;
        int renamed;       // targets renamed before the kill (o, then s1, then s3)
        bool keptDropped;  // the kept files were dropped already
        const char* said;  // settling's line, "" for none
        const char* o;     // the outside target as settled
        const char* dir;   // the lock's folder as settled
    } cases[] = {
        {"journal written, nothing kept yet", -1, false, "", "1", "s1=2 s2=5 s3=5 "},
        {"earlier files kept", 0, false, "", "1", "s1=2 s2=5 s3=5 "},
        {"first rename", 1, false,
         "[t] a run that was killed while replacing a set of files left it mixed: the earlier "
         "set is restored, Out/o put back.\n",
         "1", "s1=2 s2=5 s3=5 "},
        {"second rename", 2, false,
         "[t] a run that was killed while replacing a set of files left it mixed: the earlier "
         "set is restored, Out/o, Mes/s1 put back.\n",
         "1", "s1=2 s2=5 s3=5 "},
        {"last rename", 3, false, "", "9", "s1=9 s2=5 s3=5 "},
        {"kept files dropped", 3, true, "", "9", "s1=9 s2=5 s3=5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string top = Fresh("fs_killed");
        const std::string mes = top + "/Mes", out = top + "/Out";
        Shell(top, "mkdir Mes Out");
        // The killed run's set: Out/o (earlier 1), Mes/s1 (earlier 2), Mes/s3 (none); its
        // new contents 9.
        const std::vector<entry> killed = {
            {out + "/o", TmpOf(out, "o"), out + "/o.prev", "Out/o"},
            {mes + "/s1", TmpOf(mes, "s1"), mes + "/s1.prev", "Mes/s1"},
            {mes + "/s3", TmpOf(mes, "s3"), "", "Mes/s3"},
        };
        kt::WriteBytes(out + "/o", {1});
        kt::WriteBytes(mes + "/s1", {2});
        for (const entry& e : killed) kt::WriteBytes(e.tmp, {9});
        kt::WriteBytes(mes + "/.kontur.journal", kt::SetJournal(killed));
        for (int i = 0; c.renamed >= 0 && i < 3; ++i) {
            const entry& e = killed[(size_t)i];
            if (!e.kept.empty()) {
                ASSERT_EQ(link(e.path.c_str(), e.kept.c_str()), 0);
            }
            if (i < c.renamed) {
                ASSERT_EQ(rename(e.tmp.c_str(), e.path.c_str()), 0);
            }
        }
        if (c.keptDropped) {
            unlink(killed[0].kept.c_str());
            unlink(killed[1].kept.c_str());
        }
        // The next run replaces {Mes/s2, Mes/s3} from the folder above.
        ASSERT_EQ(chdir(top.c_str()), 0);
        const std::string next[2] = {"Mes/s2", "Mes/s3"};
        std::string tmp[2];
        WriteSet(next, tmp, 2, 5);
        // The settling line begins a line of its own after progress text.
        const std::string progress = "matching...done.";
        EXPECT_EQ(kt::CaptureStdout([&] {
                      printf("%s", progress.c_str());
                      u_ReplaceSet(2, tmp, next, "t");
                  }),
                  progress + (*c.said ? "\n" : "") + c.said);
        EXPECT_EQ(Text(out + "/o"), std::string(1, (char)(c.o[0] - '0')));
        EXPECT_EQ(SetState(mes), c.dir);
        EXPECT_EQ(Beside(out), std::vector<std::string>{"o"});
    }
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
                v_SetCanBeReplaced(2, dst, "t");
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

// A journal that cannot be read whole is named and refused; nothing it
// names is touched.
TEST(FileSetDeath, DamagedJournalIsRefused) {
    const std::string dir = Fresh("fs_badjournal");
    const std::string dst[2] = {dir + "/s1", dir + "/s2"};
    const std::vector<entry> one = {{dir + "/s1", TmpOf(dir, "s1"), dir + "/s1.prev", "s1"}};
    const std::vector<uint8_t> whole = kt::SetJournal(one);
        struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 4), "it is not whole"},
        {"cut inside a name", std::vector<uint8_t>(whole.begin(), whole.end() - 1),
         "it ends inside a name"},
        {"empty", {}, "it is not whole"},
        {"another head", std::vector<uint8_t>{'x', 0, '1', 0, 'e', 'n', 'd', 0}, "it is not whole"},
        {"a temporary file without the mark",
         kt::SetJournal({{dir + "/s1", dir + "/s1.tmpAb3xYz", "", "s1"}}),
         "it names a file it would not have made"},
        {"a kept name of another file", kt::SetJournal({{dir + "/s1", TmpOf(dir, "s1"), dir + "/s2", "s1"}}),
         "it names a file it would not have made"},
        {"a relative path", kt::SetJournal({{"s1", ".kontur-s1.tmpAb3xYz", "", "s1"}}),
         "it names a file it would not have made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kt::WriteBytes(dir + "/s1", {1});
        kt::WriteBytes(dir + "/s1.prev", {7});
        kt::WriteBytes(dir + "/.kontur.journal", c.bytes);
        const std::string before = SetState(dir);
        EXPECT_STOP(Replace(dst, 2, 9), 1,
                    std::string("^\\[t\\] the journal .*/.kontur.journal of a run replacing a set "
                                "of files cannot be read whole \\(") +
                        c.why + "\\): refused, nothing touched");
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
    ASSERT_EQ(rename(dst[0].c_str(), (dir + "/.kontur-s1.tmpAb3xYz").c_str()), 0);
    kt::WriteBytes(dir + "/.kontur.journal",
                   kt::SetJournal({{dst[0], TmpOf(dir, "s1"), query, "s1"}}));
    u_AddRunInput("the query " + query, query.c_str());
    const std::string said =
        "^\\[t\\] settling what a run killed while replacing a set left would touch "
        ".*/s1.prev, which is the query .*/s1.prev: refused. Nothing of the set was replaced.\n$";
    EXPECT_STOP(v_SetCanBeReplaced(2, dst, "t"), 1, said);
    EXPECT_STOP(Replace(dst, 2, 6), 1, said);
    EXPECT_EQ(kt::ReadBytes(query), (std::vector<uint8_t>{3}));

    // Without the journal, a query at a kept name is refused as an input.
    unlink((dir + "/.kontur.journal").c_str());
    EXPECT_STOP(v_SetCanBeReplaced(2, dst, "t"), 1,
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
