#include "A_ANF/PPP/FileSet.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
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
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/SetJournal.h"
#include "testutil/TestUtil.h"

namespace {

// Removes the tree at path, links not followed (the rows make thousands of
// folders: no shell for it).
void RemoveTree(const std::string& path) {
    nftw(path.c_str(),
         [](const char* p, const struct stat*, int, FTW*) { remove(p); return 0; }, 16,
         FTW_DEPTH | FTW_PHYS);
}

// A fresh empty folder of the scratch space, by full path.
std::string Fresh(const std::string& name) {
    const std::string dir = kt::TempPath(name);
    if (chdir(kt::TempPath("").c_str()) != 0) return "";  // the folder may be the working one
    RemoveTree(dir);
    if (mkdir(dir.c_str(), 0755) != 0) return "";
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

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A name the system makes beside a target, shortened by its six random
// characters: ".kontur-s1.tmp", ".kontur-s1.kept"; other names as they are.
std::string Short(const std::string& n) {
    const char* what = nullptr;
    if (u_IsSetSideName(n.c_str(), &what) && n.compare(0, 8, ".kontur-") == 0 &&
        n != ".kontur.lock" && n != ".kontur.journal")
        return n.substr(0, n.size() - 6);
    return n;
}

// Names of the entries of a folder, sorted; the lock left out.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> v;
    DIR* d = opendir(dir.c_str());
    if (!d) return v;
    for (dirent* e = readdir(d); e; e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n != ".kontur.lock") v.push_back(n);
    }
    closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// As Entries, the names shortened.
std::vector<std::string> Beside(const std::string& dir) {
    std::vector<std::string> v;
    for (const std::string& n : Entries(dir)) v.push_back(Short(n));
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

// Every name below folder top with its bytes: what a step must not change.
std::string Snapshot(const std::string& top) {
    std::string s;
    std::vector<std::string> dirs = {top};
    while (!dirs.empty()) {
        const std::string d = dirs.back();
        dirs.pop_back();
        DIR* h = opendir(d.c_str());
        if (!h) continue;
        std::vector<std::string> names;
        for (dirent* e = readdir(h); e; e = readdir(h))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(h);
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) {
            struct stat st;
            if (lstat((d + "/" + n).c_str(), &st) != 0) continue;
            s += d.substr(top.size()) + "/" + n + "=";
            if (S_ISDIR(st.st_mode))
                dirs.push_back(d + "/" + n);
            else
                s += Text(d + "/" + n);
            s += "\n";
        }
    }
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

// Runs fn in a child with standard output on /dev/null; its exit status, or
// 128 + the signal that ended it.
int InChild(const std::function<void()>& fn) {
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(120);
        fn();
        fflush(stdout);
        _exit(0);
    }
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return -1;
    return WIFSIGNALED(st) ? 128 + WTERMSIG(st) : WEXITSTATUS(st);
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

std::string TmpOf(const std::string& dir, const std::string& base) {
    return dir + "/.kontur-" + base + ".tmpAb3xYz";
}

std::string TmpName(const std::string& base) { return ".kontur-" + base + ".tmpAb3xYz"; }

// From here on every call of this process to the system calls nrs fails
// with err; false when the system does not let the process filter its
// calls.
bool CallsFail(const std::vector<int>& nrs, int err) {
    std::vector<sock_filter> code = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (size_t i = 0; i < nrs.size(); ++i)
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (unsigned)nrs[i],
                                (unsigned char)(nrs.size() - i), 0));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned)err));
    sock_fprog prog = {(unsigned short)code.size(), code.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

const std::vector<int> kRemovals = {
    __NR_unlinkat,
#ifdef __NR_unlink
    __NR_unlink,
#endif
};
const std::vector<int> kRenames = {
    __NR_renameat2, __NR_renameat,
#ifdef __NR_rename
    __NR_rename,
#endif
};

bool CanFilterCalls() {
    return InChild([] { _exit(CallsFail(kRemovals, EIO) && unlink("/nonexistent") != 0 &&
                                      errno == EIO
                                  ? 0
                                  : 1); }) == 0;
}

// The file systems that cannot exchange two names: renameat2 with flags
// refused as unknown, plain renames still done.
bool NoExchange() { return CallsFail({__NR_renameat2}, EINVAL); }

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

// ---- a run killed at every step of its replacement ----
//
// The killed run replaces, from its working folder, a result file outside
// the lock's folder (Out/r, earlier 1), one in a sibling folder of the
// working folder (../<top>_side/r, earlier 1) and two tables in it (Mes/s1,
// earlier 1; Mes/s2, no earlier file) with 9; a user keeps files beside
// them. It is killed before its n-th change to the files. Then something
// may happen before the next run: nothing, the working folder moved (and a
// new one made at its old path), one of the names the run made or kept
// removed, edited in place or replaced, or another working folder's run
// writing the same result file. Then one settling (or one killed at each of
// its own steps, then one whole), whose record is checked against the
// files and against the rule's way for what the names held; then a full
// run (7), which must end 0 with nothing left beside the set but what the
// settling kept and named.

constexpr int kSet = 4;
const char* const kTargets[kSet] = {"Out/r", "@/r", "Mes/s1", "Mes/s2"};  // @: the sibling
const char* const kEarlier[kSet] = {"\1", "\1", "\1", nullptr};
const char* const kUserFiles[4] = {"Mes/notes.txt", "Mes/s1.prev", "Out/r.prev",
                                   "Out/.kontur-r.tmpXYZ"};

int gKillAt = -1;
void KillAtStep(int step) {
    if (step == gKillAt) raise(SIGKILL);
}

// The sibling folder of working folder top; it stays where it is when top
// is moved beside it.
std::string SideOf(const std::string& top) {
    const std::string parent = top.substr(0, top.rfind('/'));
    return parent + "/side_" + top.substr(top.rfind('/') + 1);
}

// Where target i lies, from the working folder top.
std::string PathOf(const std::string& top, int i, const std::string& side) {
    const std::string t = kTargets[i];
    return t[0] == '@' ? side + t.substr(1) : top + "/" + t;
}

// The set as a working folder top names it: the result file by its full
// path or relative, the sibling's relative.
std::vector<std::string> SetOf(const std::string& top, bool full, const std::string& side) {
    std::vector<std::string> v;
    for (int i = 0; i < kSet; ++i) v.push_back(kTargets[i]);
    if (full) v[0] = top + "/" + v[0];
    v[1] = "../" + u_LastPart(side) + "/r";
    return v;
}

// A full replacement of the set in folder top with byte v; its status.
int FullRun(const std::string& top, bool full, const std::string& side, uint8_t v) {
    return InChild([&] {
        if (chdir(top.c_str()) != 0) _exit(121);
        const std::vector<std::string> dst = SetOf(top, full, side);
        Replace(dst.data(), kSet, v);
    });
}

// The working folder of a killed run: the earlier set and the user's files.
void MakeEarlier(const std::string& top) {
    RemoveTree(SideOf(top));
    for (const std::string& d : {top + "/Mes", top + "/Out", SideOf(top)})
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    for (int i = 0; i < kSet; ++i)
        if (kEarlier[i]) kt::WriteBytes(PathOf(top, i, SideOf(top)), {1});
    for (const char* u : kUserFiles) kt::WriteBytes(top + "/" + u, {'u'});
}

// Replaces the set in top, killed before its step killAt (no kill: -1);
// true when the kill landed.
bool RunKilledAt(const std::string& top, bool full, int killAt, bool noExchange) {
    return InChild([&] {
               if (chdir(top.c_str()) != 0) _exit(121);
               if (noExchange && !NoExchange()) _exit(122);
               const std::vector<std::string> dst = SetOf(top, full, SideOf(top));
               std::string tmp[kSet];
               WriteSet(dst.data(), tmp, kSet, 9);
               gKillAt = killAt;
               u_OnSetStep(KillAtStep);
               u_ReplaceSet(kSet, tmp, dst.data(), "t");
           }) == 128 + SIGKILL;
}

// The entries of folder dir that are the temporary, kept or spare kept file
// of target base ("tmp", "kept" or "kept2"), their full names.
std::vector<std::string> SideEntries(const std::string& dir, const std::string& base,
                                     const char* kind) {
    std::vector<std::string> v;
    const std::string lead = ".kontur-" + base + "." + kind;
    DIR* d = opendir(dir.c_str());
    for (dirent* e = d ? readdir(d) : nullptr; e; e = readdir(d))
        if (strlen(e->d_name) == lead.size() + 6 && std::string(e->d_name).rfind(lead, 0) == 0)
            v.push_back(e->d_name);
    if (d) closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// What a file's bytes are, in the rule's terms: 1 the earlier file, 9 the
// new one, either with "note" appended edited, anything else another file.
setHeld HeldByBytes(const std::string& path, int i) {
    if (!Exists(path)) return setHeld::nothing;
    const std::string b = Text(path);
    if (kEarlier[i] && b == kEarlier[i]) return setHeld::earlier;
    if (kEarlier[i] && b == std::string(kEarlier[i]) + "note") return setHeld::earlierEdited;
    if (b == "\x09") return setHeld::made;
    if (b == "\x09note") return setHeld::madeEdited;
    return setHeld::other;
}

// One target's names as the test sees them: the target and its run's side
// entries (at most one of each kind while nothing else made one).
struct rowTarget {
    std::string dir, base;
    targetHeld h;
    std::multiset<std::string> copies;  // bytes of every copy of the run's files
};

bool RunsFile(setHeld h) { return h != setHeld::nothing && h != setHeld::other; }

rowTarget LookAtTarget(const std::string& top, int i, const std::string& side) {
    rowTarget r;
    const std::string p = PathOf(top, i, side);
    r.dir = u_FolderPart(p);
    r.base = u_LastPart(p);
    r.h.hadEarlier = kEarlier[i] != nullptr;
    r.h.target = HeldByBytes(p, i);
    if (RunsFile(r.h.target)) r.copies.insert(Text(p));
    for (const auto& kind : {std::make_pair("tmp", &r.h.tmp), std::make_pair("kept", &r.h.kept),
                             std::make_pair("kept2", &r.h.spare)}) {
        const std::vector<std::string> e = SideEntries(r.dir, r.base, kind.first);
        *kind.second = e.empty() ? setHeld::nothing : HeldByBytes(r.dir + e[0], i);
        for (const std::string& n : e)
            if (RunsFile(HeldByBytes(r.dir + n, i))) r.copies.insert(Text(r.dir + n));
    }
    return r;
}

// What one row leaves for the checks: the folder settled, the files written
// by someone else than the killed run (their bytes), whether the journal
// was there.
struct rowState {
    std::string top, side;
    bool hadJournal = false, undoing = false;
    std::map<std::string, std::string> theirs;  // full path -> bytes
};

bool EarlierSide(const targetHeld& h) {
    return h.target == setHeld::earlier || h.target == setHeld::earlierEdited ||
           (!h.hadEarlier && h.target == setHeld::nothing);
}
bool NewSide(const targetHeld& h) {
    return h.target == setHeld::made || h.target == setHeld::madeEdited;
}

// The row's checks after its settling: the record's end is the rule's way
// for what the names held before, the files are as the record says, no copy
// went while the set is not whole, the files of others are unchanged; then
// a full run ends 0 and leaves nothing beside the set but the user's files
// and the copies the settling named.
// resumed: a settling was killed before S's; S is then not checked.
void CheckSettled(const rowState& R, const std::vector<rowTarget>& before, const setSettled& S,
                  bool full, const std::vector<std::string>& shown, bool resumed = false) {
    ASSERT_NE(S.end, setEnd::failed) << (int)S.step << " " << S.stepName << ": " << S.why;
    ASSERT_NE(S.end, setEnd::refused) << S.why;
    EXPECT_FALSE(Exists(R.top + "/Mes/.kontur.journal"));
    if (!resumed) { EXPECT_EQ(S.end != setEnd::none, R.hadJournal); }
    std::vector<rowTarget> after;
    for (int i = 0; i < kSet; ++i) after.push_back(LookAtTarget(R.top, i, R.side));
    if (R.hadJournal) {
        std::vector<targetHeld> H;
        for (const rowTarget& t : before) H.push_back(t.h);
        const setPlan P = u_DecideSet(H, R.undoing);
        const setEnd expected = P.way == setWay::leave ? setEnd::mixed
                                : !P.mixed            ? setEnd::whole
                                : P.way == setWay::back ? setEnd::back
                                                        : setEnd::forward;
        if (!resumed) { EXPECT_EQ((int)S.end, (int)expected); }
        if (!resumed) { ASSERT_EQ(S.T.size(), (size_t)kSet); }
        for (int i = 0; i < kSet; ++i) {
            SCOPED_TRACE(kTargets[i]);
            const targetHeld& h = after[(size_t)i].h;
            if (!resumed) {
                EXPECT_EQ(S.T[(size_t)i].shown, shown[(size_t)i]);
                EXPECT_EQ((int)S.T[(size_t)i].holds, (int)h.target);
            }
            if (P.way == setWay::back) { EXPECT_TRUE(EarlierSide(h)); }
            if (P.way == setWay::forward) { EXPECT_TRUE(NewSide(h)); }
            if (P.way == setWay::leave) {
                // Nothing moved to a target, and every copy is still there.
                EXPECT_EQ((int)h.target, (int)before[(size_t)i].h.target);
                EXPECT_EQ(after[(size_t)i].copies, before[(size_t)i].copies);
            }
            EXPECT_FALSE(RunsFile(h.tmp)) << "a copy left at a temporary name, which sweeps take";
            // The copies the record names are there and hold what it says.
            for (const setCopy& c : resumed ? std::vector<setCopy>() : S.T[(size_t)i].copies) {
                const std::string p = c.name[0] == '/' ? c.name : R.top + "/" + c.name;
                EXPECT_EQ((int)HeldByBytes(p, i), (int)c.holds) << c.name;
            }
            // An edited copy is the user's: it stays whatever the way.
            for (const std::string& b : before[(size_t)i].copies)
                if (b.size() > 1) { EXPECT_EQ(after[(size_t)i].copies.count(b), 1u) << "edit lost"; }
        }
    }
    for (const auto& t : R.theirs) EXPECT_EQ(Text(t.first), t.second) << t.first;
    for (const char* u : kUserFiles) EXPECT_EQ(Text(R.top + "/" + u), "u") << u;

    // What stays through the next full run: the user's files and every kept
    // name (a copy named, or another file put there); temporary names of
    // the set's targets are swept once their writer is gone.
    std::set<std::string> expected;
    for (int i = 0; i < kSet; ++i) {
        expected.insert(PathOf(R.top, i, R.side));
        for (const char* kind : {"kept", "kept2"})
            for (const std::string& e : SideEntries(after[(size_t)i].dir, after[(size_t)i].base, kind))
                expected.insert(after[(size_t)i].dir + e);
    }
    for (const char* u : kUserFiles) expected.insert(R.top + "/" + u);
    ASSERT_EQ(FullRun(R.top, full, R.side, 7), 0);
    std::set<std::string> left;
    for (const std::string& dir : {R.top + "/Mes/", R.top + "/Out/", R.side + "/"})
        for (const std::string& n : Entries(dir)) left.insert(dir + n);
    EXPECT_EQ(left, expected);
    for (int i = 0; i < kSet; ++i) EXPECT_EQ(Text(PathOf(R.top, i, R.side)), "\x07") << kTargets[i];
}

// Settles the journal of folder top as the next run there does.
setSettled SettleIn(const std::string& top) {
    EXPECT_EQ(chdir(top.c_str()), 0) << top;
    return u_SettleJournal("Mes/.kontur.journal");
}

// One thing done to a name the killed run made or kept.
struct nameChange {
    const char* how;
    const char* cmd;  // shell, the name as $N
};
const nameChange kNameChanges[] = {
    {"removed", "rm -f \"$N\""},
    {"edited in place", "printf note >> \"$N\""},
    {"replaced", "printf theirs > x.swap && mv x.swap \"$N\""},
};

// The names the killed run made or kept that are there now, by full path,
// its temporary and kept files shortened (see Short): its targets and the
// names beside them.
std::vector<std::string> RunNames(const std::string& top, const std::string& side) {
    std::vector<std::string> v;
    for (int i = 0; i < kSet; ++i) {
        const std::string p = PathOf(top, i, side);
        if (Exists(p)) v.push_back(p);
        for (const char* kind : {"tmp", "kept", "kept2"})
            for (const std::string& e : SideEntries(u_FolderPart(p), u_LastPart(p), kind))
                v.push_back(u_FolderPart(p) + Short(e));
    }
    return v;
}

// The entry of folder dir that a name of RunNames stands for (random
// characters and all), "" when there is none.
std::string EntryOf(const std::string& dir, const std::string& shortName) {
    DIR* d = opendir(dir.c_str());
    std::string found;
    for (dirent* e = d ? readdir(d) : nullptr; e; e = readdir(d))
        if (Short(e->d_name) == shortName) found = e->d_name;
    if (d) closedir(d);
    return found;
}

// A name of RunNames as any row names it: below the working folder top,
// or "@/" and its name in the sibling.
std::string Relative(const std::string& top, const std::string& p) {
    return p.rfind(top + "/", 0) == 0 ? p.substr(top.size() + 1) : "@/" + u_LastPart(p);
}

// Whether the journal at path says its run was undoing.
bool JournalUndoing(const std::string& path) {
    setJournal J;
    std::string why;
    return u_ParseJournal(Text(path), &J, &why) && J.undoing;
}

// What the names of the set hold, as a row sees them: its targets'
// states, each "T/t/k/s" (SetDecide's letters), and whether the journal is
// there; rows that look alike settle alike.
std::string RowKey(const rowState& R, const std::vector<rowTarget>& before) {
    std::string k = R.hadJournal ? (R.undoing ? "undoing" : "journal") : "none";
    const char* letters = "-EeNnO";
    for (const rowTarget& t : before)
        k += std::string(" ") + letters[(int)t.h.target] + letters[(int)t.h.tmp] +
             letters[(int)t.h.kept] + letters[(int)t.h.spare];
    return k;
}

TEST(FileSet, RunKilledAtEveryStepSettlesAsTheRuleSays) {
    int rows = 0, repeated = 0;
    std::set<std::string> settled;  // rows already settled, by what they are
    for (const bool noExchange : {false, true}) {
        if (noExchange && !CanFilterCalls()) continue;
        for (int k = 0;; ++k) {
            // One kill at step k with nothing after it tells whether there is a step k.
            const std::string probe = Fresh("fs_kill_probe");
            MakeEarlier(probe);
            if (!RunKilledAt(probe, false, k, noExchange)) break;
            for (const bool full : {false, true}) {
                std::vector<std::pair<std::string, std::function<void(rowState*)>>> changes = {
                    {"nothing", [](rowState*) {}},
                    {full ? "working folder moved, a new one made at its path"
                          : "working folder moved",
                     [full](rowState* R) {
                         // A new folder at the old path holds none of the run's files.
                         Shell(R->top, "rm -rf ../moved && mv \"$PWD\" ../moved" +
                                           (full ? " && mkdir -p '" + R->top + "/Mes' '" +
                                                       R->top + "/Out'"
                                                 : std::string()));
                         R->top = R->top.substr(0, R->top.rfind('/')) + "/moved";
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
                                                       rel[0] == '@'
                                                           ? R->side + "/"
                                                           : u_FolderPart(R->top + "/" + rel);
                                                   const std::string base =
                                                       EntryOf(dir, u_LastPart(rel));
                                                   ASSERT_FALSE(base.empty()) << rel;
                                                   const std::string at = dir + base;
                                                   Shell(dir, "N='" + base + "' && " + c.cmd);
                                                   if (std::string(c.how) == "replaced")
                                                       R->theirs[at] = Text(at);
                                               }});
                        }
                    changes.push_back({"another working folder's run writes the result file",
                                       [](rowState* R) {
                                           const std::string w2 = Fresh("fs_kill_w2");
                                           Shell(w2, "mkdir Mes");
                                           const std::string dst[2] = {R->top + "/Out/r",
                                                                       "Mes/s1"};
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
                        for (int i = 0; i < kSet; ++i)
                            before.push_back(LookAtTarget(R.top, i, R.side));
                        // A row that looks like one settled already takes its path again.
                        const std::string key =
                            RowKey(R, before) + (full ? " full" : "") +
                            (R.top.size() > 6 && R.top.substr(R.top.size() - 6) == "/moved" ? " moved" : "") +
                            " " + std::to_string(settleKill) + (R.theirs.empty() ? "" : " theirs");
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
                    }
                }
            }
        }
    }
    EXPECT_GT(rows, 200);
    RecordProperty("rows", rows);
    RecordProperty("repeated", repeated);
}

// What the set holds, by content: each target's bytes ("-": no file;
// 1 earlier, 9 new, 7 a later run's, anything else as it is), "+" and the
// bytes of each copy of its files kept beside it under a kept name, and
// " tmp:" and those of a copy at a temporary name.
std::string Contents(const std::string& top, const std::string& side) {
    std::string s;
    const auto bytes = [](const std::string& p) {
        const std::string b = Text(p);
        return b.size() == 1 && b[0] < 10 ? std::to_string((int)b[0]) : b;
    };
    for (int i = 0; i < kSet; ++i) {
        const std::string p = PathOf(top, i, side);
        s += std::string(s.empty() ? "" : " ") + kTargets[i] + "=" + (Exists(p) ? bytes(p) : "-");
        std::vector<std::string> kept, tmp;
        for (const char* kind : {"kept", "kept2", "tmp"})
            for (const std::string& e : SideEntries(u_FolderPart(p), u_LastPart(p), kind))
                (kind[0] == 't' ? tmp : kept).push_back(bytes(u_FolderPart(p) + e));
        std::sort(kept.begin(), kept.end());
        for (const std::string& k : kept) s += "+" + k;
        for (const std::string& t : tmp) s += " tmp:" + t;
    }
    return s;
}

// Rows whose end is written by hand, by which earlier (1) and new (9)
// copies must still be somewhere: a user's file replacing one of a set left
// mixed keeps every other copy beside its target, with exchange and
// without, and a later full run (7) keeps them.
TEST(FileSet, KilledRunsEndWithTheCopiesExpected) {
    // Steps with exchange: 0 the journal, 1-4 the new files to their kept
    // names, 5-8 the exchanges. Without: 5 the exchange refused, then two
    // renames per target with an earlier file (Out/r: 6, 7).
    struct Case {
        const char* what;
        int killAt;
        bool noExchange;
        const char* cmd;  // in the working folder, after the kill
        setEnd end;
        const char* contents;
    } cases[] = {
        {"Out/r exchanged", 6, false, "true", setEnd::back, "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-"},
        {"Out/r exchanged, its earlier copy gone", 6, false, "rm Out/.kontur-r.kept*",
         setEnd::forward, "Out/r=9 @/r=9 Mes/s1=9 Mes/s2=9"},
        {"Mes/s1 exchanged, then replaced by a user", 8, false,
         "printf theirs > x && mv x Mes/s1", setEnd::mixed,
         "Out/r=9+1 @/r=9+1 Mes/s1=theirs+1 Mes/s2=-+9"},
        {"Out/r moved aside, no exchange", 7, true, "true", setEnd::back,
         "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-"},
        {"Out/r moved aside, its earlier copy gone, no exchange", 7, true,
         "rm Out/.kontur-r.kept2*", setEnd::forward, "Out/r=9 @/r=9 Mes/s1=9 Mes/s2=9"},
        {"Out/r moved aside, a user's file put there, no exchange", 7, true,
         "printf theirs > Out/r", setEnd::mixed, "Out/r=theirs+1+9 @/r=1+9 Mes/s1=1+9 Mes/s2=-+9"},
        {"Mes/s2's new file still at its temporary name, Mes/s1 replaced by a user", 4, true,
         "printf theirs > x && mv x Mes/s1", setEnd::mixed,
         "Out/r=1+9 @/r=1+9 Mes/s1=theirs+9 Mes/s2=-+9"},
    };
    for (const Case& c : cases) {
        if (c.noExchange && !CanFilterCalls()) continue;
        SCOPED_TRACE(c.what);
        const std::string top = Fresh("fs_handrows"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, c.killAt, c.noExchange));
        Shell(top, c.cmd);
        const setSettled S = SettleIn(top);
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

// ---- names that cannot be looked at ----

const char* gUnseen = nullptr;  // looks at names holding this fail
int gUnseenErr = 0;
int FailLook(const std::string& path) {
    return gUnseen && path.find(gUnseen) != std::string::npos ? gUnseenErr : 0;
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
    } cases[] = {
        {"Out/.kontur-r.kept", EIO, "Out/.kontur-r.kept......: Input/output error"},
        {"Out/.kontur-r.kept", EACCES, "Out/.kontur-r.kept......: Permission denied"},
        {"Mes/s2", EIO, "Mes/s2: Input/output error"},
        {"Out/", EACCES, "Out/.*: Permission denied"},
        {"Mes/", EIO, "Mes/: Input/output error"},  // the journal's own folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + strerror(c.err));
        const std::string top = Fresh("fs_unseen"), side = SideOf(top);
        MakeEarlier(top);
        ASSERT_TRUE(RunKilledAt(top, false, 6, false));  // Out/r exchanged
        const std::string before = Snapshot(top) + "|" + Snapshot(side);
        gUnseen = c.name;
        gUnseenErr = c.err;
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
        EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
        EXPECT_EQ(SettleIn(top).end, setEnd::back);
        EXPECT_EQ(Contents(top, side), "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-");
    }
}

// The journal's folder that cannot be looked at when a replacement starts
// stops it before any change, naming the error of that look.
TEST(FileSetDeath, JournalFolderNotSeenStopsTheReplacementWithItsError) {
    const std::string dir = Fresh("fs_foldereio");
    Shell(dir, "mkdir d && printf '\\001' > d/s1");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const std::string dst[1] = {"d/s1"};
    EXPECT_STOP(
        {
            std::string tmp[1];
            WriteSet(dst, tmp, 1, 9);
            gUnseen = "d/";
            gUnseenErr = EIO;
            u_OnLook(FailLook);
            u_ReplaceSet(1, tmp, dst, "t");
        },
        1,
        "^\\[t\\] could not find the folder of d/\\.kontur\\.journal: Input/output error\\. "
        "Nothing of the set was replaced\\.\n$");
    EXPECT_EQ(kt::ReadBytes(dir + "/d/s1"), std::vector<uint8_t>{1});
    EXPECT_FALSE(Exists(dir + "/d/.kontur.journal"));
}

// A result folder that is not there (moved away, a disk not mounted): the
// set waits, nothing moved and the journal kept, so that no copy is taken by
// a sweep meanwhile, also the new file a run killed before its first move
// left at a temporary name in that folder; the stop names every copy, those
// of the missing folder as recorded. Back in place, the set settles as it
// would have; made again empty instead, it settles without the folder's
// files, keeping every other copy.
TEST(FileSetDeath, MissingResultFolderWaitsKeepingEveryCopy) {
    struct Case {
        const char* what;
        int killAt;
        const char* copies;  // in Mes/, as named
        setEnd backEnd;      // Out moved back: the set settled
        const char* back;
        const char* remade;  // Out made again empty: the set settled
    } cases[] = {
        {"journal written, nothing moved", 1,
         "Mes/s1 the earlier file \\(its new file is kept as Mes/.kontur-s1.tmp......\\), Mes/s2 "
         "no file \\(its new file is kept as Mes/.kontur-s2.tmp......\\)",
         setEnd::whole, "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-", "Out/r=- @/r=1+9 Mes/s1=1+9 Mes/s2=-+9"},
        {"Out/r exchanged", 6,
         "Mes/s1 the earlier file \\(its new file is kept as Mes/.kontur-s1.kept......\\), Mes/s2 "
         "no file \\(its new file is kept as Mes/.kontur-s2.kept......\\)",
         setEnd::back, "Out/r=1 @/r=1 Mes/s1=1 Mes/s2=-", "Out/r=- @/r=1+9 Mes/s1=1+9 Mes/s2=-+9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool remade : {false, true}) {
            const std::string top = Fresh("fs_missing"), side = SideOf(top);
            MakeEarlier(top);
            ASSERT_TRUE(RunKilledAt(top, false, c.killAt, false));
            Shell(top, "mv Out Out.away");
            const std::string before = Snapshot(top) + "|" + Snapshot(side);
            EXPECT_STOP(
                u_SaySettled(SettleIn(top), "Mes/.kontur.journal", "t"), 1,
                std::string("^\\[t\\] settling what a run that was killed while replacing a set "
                            "of files left: the folder of Out/r is not there. Left as it is: "
                            "../side_fs_missing/r holds the earlier file \\(its new file is kept "
                            "as ../side_fs_missing/.kontur-r.(kept|tmp)......\\), ") +
                    c.copies +
                    "; Out/r, Out/.kontur-r.kept......, Out/.kontur-r.kept2......, "
                    "Out/.kontur-r.tmp...... hold what the run left there, as it recorded them. "
                    "The journal Mes/.kontur.journal stays, and the next run in the folder "
                    "settles the set once the folder is back; should it not come back, make the "
                    "folder again, and the next run settles the set without the files it held. "
                    "Nothing of the set was replaced.\n$");
            // A full run meanwhile stops the same way, and nothing moves.
            EXPECT_NE(FullRun(top, false, side, 7), 0);
            EXPECT_EQ(Snapshot(top) + "|" + Snapshot(side), before);
            Shell(top, remade ? "mkdir Out" : "mv Out.away Out");
            const setSettled S = SettleIn(top);
            EXPECT_EQ((int)S.end, (int)(remade ? setEnd::mixed : c.backEnd));
            EXPECT_EQ(Contents(top, side), remade ? c.remade : c.back);
            ASSERT_EQ(FullRun(top, false, side, 7), 0);
            EXPECT_EQ(Contents(top, side), remade ? "Out/r=7 @/r=7+9 Mes/s1=7+9 Mes/s2=7+9"
                                                  : "Out/r=7 @/r=7 Mes/s1=7 Mes/s2=7");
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
        {"no exchange: a user's file where the earlier one was moved aside", 7,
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

// A journal made in another folder is refused, naming the files it
// records: the copies in this folder apart from the files outside it, which
// are the other folder's own. Following the advice word for word in the
// copy lets the copy work and leaves the original able to settle whole.
TEST(FileSetDeath, JournalOfAnotherFolderSaysTheWayOut) {
    rowState R;
    R.top = Fresh("fs_elsewhere");
    R.side = SideOf(R.top);
    R.hadJournal = true;
    MakeEarlier(R.top);
    ASSERT_TRUE(RunKilledAt(R.top, false, 6, false));
    const std::string copy = Fresh("fs_elsewhere_copy");
    Shell(R.top, "cp -a . '" + copy + "'");
    const auto names = [](const std::string& dir) {
        return dir + "r, " + dir + ".kontur-r.tmp......, " + dir + ".kontur-r.kept......, " + dir +
               ".kontur-r.kept2......";
    };
    const auto tables = [](const char* t) {
        return std::string("Mes/") + t + ", Mes/.kontur-" + t + ".tmp......, Mes/.kontur-" + t +
               ".kept......, Mes/.kontur-" + t + ".kept2......";
    };
    EXPECT_STOP(u_SaySettled(SettleIn(copy), "Mes/.kontur.journal", "t"), 1,
                "^\\[t\\] the journal Mes/.kontur.journal of a run that was killed while "
                "replacing a set of files was made in another folder \\(this folder or the "
                "journal was copied, or the folder moved to another file system\\): refused, "
                "nothing touched. It names " + names("Out/") + ", " + tables("s1") + ", " +
                tables("s2") + " in this folder, and " + names("../side_fs_elsewhere/") +
                " outside it. Those here are copies, and the folder the journal was made in "
                "settles its own set; those outside this folder are that folder's own files, "
                "which its run settles: leave them as they are. To work in this folder, keep "
                "what you need of the copies here under other names, then remove them and "
                "Mes/.kontur.journal.\n$");

    // The advice, word for word: what is named in this folder goes, and the
    // journal.
    const setSettled C = SettleIn(copy);
    ASSERT_EQ(C.refusal, setRefusal::elsewhere);
    for (const std::string& n : C.named) {
        ASSERT_NE(n.rfind("../", 0), 0u) << n;
        ASSERT_EQ(unlink((copy + "/" + n).c_str()) == 0 || errno == ENOENT, true) << n;
    }
    ASSERT_EQ(unlink((copy + "/Mes/.kontur.journal").c_str()), 0);
    // The original then settles its set whole: its earlier files back.
    std::vector<rowTarget> held;
    for (int i = 0; i < kSet; ++i) held.push_back(LookAtTarget(R.top, i, R.side));
    const setSettled S = SettleIn(R.top);
    EXPECT_EQ(S.end, setEnd::back);
    CheckSettled(R, held, S, false, SetOf(R.top, false, R.side));
    // And the copy works.
    EXPECT_EQ(FullRun(copy, false, R.side, 5), 0);
    EXPECT_EQ(Text(copy + "/Mes/s1"), "\x05");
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
        {EROFS,
         "^\\[t\\] settling what a run that was killed while replacing a set of files left: "
         "could not put back Out/r from Out/.kontur-r.kept......: Read-only file system. The "
         "journal Mes/.kontur.journal stays, and the next run in the folder puts the earlier "
         "files back. Nothing of the set was replaced.\n$",
         true, true},
        // A name the look after the failure cannot see may hold a copy at a
        // temporary name: the journal stays though the failure comes again.
        {EROFS,
         "^\\[t\\] settling what a run that was killed while replacing a set of files left: "
         "could not put back Out/r from Out/.kontur-r.kept......: Read-only file system. The "
         "journal Mes/.kontur.journal stays, and the next run in the folder settles the set "
         "once it can look at its files. Nothing of the set was replaced.\n$",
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
        "Input/output error. The journal .*/.kontur.journal stays, and the next run in the "
        "folder goes on from there.\n$");
    EXPECT_EQ(SetState(dir),
              "s1=2 s2=2 s3=2 .kontur-s1.kept .kontur-s2.kept .kontur-s3.kept .kontur.journal ");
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
    const char* const kAnother = "A run of its owner in this folder settles it; or its owner "
                                 "checks those files and moves it away.";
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
         0, kNames},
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
                        (c.owner ? kAnother : "Check those files, then move it away.") +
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
    EXPECT_EQ(InChild([&] {
                  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
                  if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(124);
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
