// Shared by the tests of replacing and settling result sets: scratch
// folders and their files, runs in child processes (killed at a chosen
// step, with system calls made to fail), and the rows of a run killed while
// replacing a set of four targets in three folders, with what their names
// hold by bytes.
#pragma once
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "A_ANF/PPP/FileId.h"
#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/SetSettled.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/SetDecide.h"
#include "A_ANF/PPP/SetJournal.h"
#include "A_ANF/PPP/SetSettle.h"
#include "testutil/TestUtil.h"

namespace setrows {

// Removes the tree at path, links not followed (the rows make thousands of
// folders: no shell for it).
inline void RemoveTree(const std::string& path) {
    nftw(path.c_str(),
         [](const char* p, const struct stat*, int, FTW*) { remove(p); return 0; }, 16,
         FTW_DEPTH | FTW_PHYS);
}

// A fresh empty folder of the scratch space, by full path.
inline std::string Fresh(const std::string& name) {
    const std::string dir = kt::TempPath(name);
    if (chdir(kt::TempPath("").c_str()) != 0) return "";  // the folder may be the working one
    RemoveTree(dir);
    if (mkdir(dir.c_str(), 0755) != 0) return "";
    char full[PATH_MAX];
    return realpath(dir.c_str(), full) ? full : dir;
}

inline void Shell(const std::string& dir, const std::string& cmd) {
    ASSERT_EQ(system(("cd '" + dir + "' && " + cmd).c_str()), 0) << cmd;
}

inline std::string Text(const std::string& path) {
    std::string s;
    for (uint8_t b : kt::ReadBytes(path)) s += (char)b;
    return s;
}

// The few changes the rows make to names, without a shell: each is one or
// two system calls, where a shell would start a process or three.

// Appends text to the file at path, in place (its inode kept).
inline void Append(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size()) << path;
    close(fd);
}

// Puts a new file holding text at path, over what is there: written beside
// it, then renamed over it (a new inode, as a user's mv gives).
inline void PutOver(const std::string& path, const std::string& text) {
    const std::string next = u_FolderPart(path) + "x.swap";
    kt::WriteBytes(next, std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(rename(next.c_str(), path.c_str()), 0) << path;
}

// Removes every entry of folder dir (ending in '/') whose name begins with
// lead; how many there were.
inline int RemoveLike(const std::string& dir, const std::string& lead) {
    std::vector<std::string> gone;
    DIR* d = opendir(dir.c_str());
    for (dirent* e = d ? readdir(d) : nullptr; e; e = readdir(d))
        if (std::string(e->d_name).rfind(lead, 0) == 0) gone.push_back(e->d_name);
    if (d) closedir(d);
    for (const std::string& n : gone) EXPECT_EQ(unlink((dir + n).c_str()), 0) << dir + n;
    return (int)gone.size();
}

inline bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A name the system makes beside a target, shortened by its six random
// characters: ".kontur-s1.tmp", ".kontur-s1.kept"; other names as they are.
inline std::string Short(const std::string& n) {
    const char* what = nullptr;
    if (u_IsSetSideName(n.c_str(), &what) && n.compare(0, 8, ".kontur-") == 0 &&
        n != ".kontur.lock" && n != ".kontur.journal")
        return n.substr(0, n.size() - 6);
    return n;
}

// Names of the entries of a folder, sorted; the lock left out.
inline std::vector<std::string> Entries(const std::string& dir) {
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

// The names of folder dir that begin with the system's mark ".kontur-".
inline std::vector<std::string> Marks(const std::string& dir) {
    std::vector<std::string> v;
    for (const std::string& n : Entries(dir))
        if (n.rfind(".kontur-", 0) == 0) v.push_back(n);
    return v;
}

// Those of them that text (what a run said) does not name.
inline std::vector<std::string> MarksNotNamed(const std::string& dir, const std::string& text) {
    std::vector<std::string> v;
    for (const std::string& n : Marks(dir))
        if (text.find(n) == std::string::npos) v.push_back(n);
    return v;
}

// As Entries, the names shortened.
inline std::vector<std::string> Beside(const std::string& dir) {
    std::vector<std::string> v;
    for (const std::string& n : Entries(dir)) v.push_back(Short(n));
    std::sort(v.begin(), v.end());
    return v;
}

// Contents of the targets s1, s2, s3 (nothing: missing), then every other
// name in the folder.
inline std::string SetState(const std::string& dir) {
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
inline std::string Snapshot(const std::string& top) {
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
inline void WriteSet(const std::string* dst, std::string* tmp, int n, uint8_t v) {
    for (int k = 0; k < n; ++k) {
        FILE* f = fopen_tmpw_msg(dst[k].c_str(), &tmp[k], "no %s\n");
        w_U8(f, "t", v);
        u_CloseTmp(f, tmp[k].c_str(), dst[k].c_str(), "t");
    }
}

inline void Replace(const std::string* dst, int n, uint8_t v) {
    std::vector<std::string> tmp((size_t)n);
    WriteSet(dst, tmp.data(), n, v);
    u_ReplaceSet(n, tmp.data(), dst, "t");
}

// Runs fn in a child with standard output in the file out; its exit status,
// or 128 + the signal that ended it.
inline int InChildSaying(const std::string& out, const std::function<void()>& fn) {
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(120);
        fn();
        fflush(stdout);
        _exit(0);
    }
    int st = 0;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return -1;
    return WIFSIGNALED(st) ? 128 + WTERMSIG(st) : WEXITSTATUS(st);
}

// Runs fn in a child with standard output on /dev/null; its exit status, or
// 128 + the signal that ended it.
inline int InChild(const std::function<void()>& fn) { return InChildSaying("/dev/null", fn); }

// A child process that writes a temporary file for target and holds it (its
// writer alive) until it is killed; its pid, once the file exists.
inline pid_t LiveWriter(const std::string& target) {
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

inline void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int st;
    waitpid(pid, &st, 0);
}

inline std::string TmpOf(const std::string& dir, const std::string& base) {
    return dir + "/.kontur-" + base + ".tmpAb3xYz";
}

inline std::string TmpName(const std::string& base) { return ".kontur-" + base + ".tmpAb3xYz"; }

using kt::CallsFail;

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

const std::vector<int> kLinks = {
    __NR_linkat,
#ifdef __NR_link
    __NR_link,
#endif
};

inline bool CanFilterCalls() {
    return InChild([] { _exit(CallsFail(kRemovals, EIO) && unlink("/nonexistent") != 0 &&
                                      errno == EIO
                                  ? 0
                                  : 1); }) == 0;
}

// The file systems that cannot exchange two names: renameat2 with flags
// refused as unknown, plain renames still done.
inline bool NoExchange() { return CallsFail({__NR_renameat2}, EINVAL); }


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

inline int gKillAt = -1;
inline void KillAtStep(int step) {
    if (step == gKillAt) raise(SIGKILL);
}

// The sibling folder of working folder top; it stays where it is when top
// is moved beside it.
inline std::string SideOf(const std::string& top) {
    const std::string parent = top.substr(0, top.rfind('/'));
    return parent + "/side_" + top.substr(top.rfind('/') + 1);
}

// Where target i lies, from the working folder top.
inline std::string PathOf(const std::string& top, int i, const std::string& side) {
    const std::string t = kTargets[i];
    return t[0] == '@' ? side + t.substr(1) : top + "/" + t;
}

// The set as a working folder top names it: the result file by its full
// path or relative, the sibling's relative.
inline std::vector<std::string> SetOf(const std::string& top, bool full, const std::string& side) {
    std::vector<std::string> v;
    for (int i = 0; i < kSet; ++i) v.push_back(kTargets[i]);
    if (full) v[0] = top + "/" + v[0];
    v[1] = "../" + u_LastPart(side) + "/r";
    return v;
}

// A full replacement of the set in folder top with byte v; its status.
inline int FullRun(const std::string& top, bool full, const std::string& side, uint8_t v) {
    return InChild([&] {
        if (chdir(top.c_str()) != 0) _exit(121);
        const std::vector<std::string> dst = SetOf(top, full, side);
        Replace(dst.data(), kSet, v);
    });
}

// The working folder of a killed run: the earlier set and the user's files.
inline void MakeEarlier(const std::string& top) {
    RemoveTree(SideOf(top));
    for (const std::string& d : {top + "/Mes", top + "/Out", SideOf(top)})
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    for (int i = 0; i < kSet; ++i)
        if (kEarlier[i]) kt::WriteBytes(PathOf(top, i, SideOf(top)), {1});
    for (const char* u : kUserFiles) kt::WriteBytes(top + "/" + u, {'u'});
}

// Replaces the set in top, killed before its step killAt (no kill: -1);
// true when the kill landed.
inline bool RunKilledAt(const std::string& top, bool full, int killAt, bool noExchange) {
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
inline std::vector<std::string> SideEntries(const std::string& dir, const std::string& base,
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
inline setHeld HeldByBytes(const std::string& path, int i) {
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

inline bool RunsFile(setHeld h) { return h != setHeld::nothing && h != setHeld::other; }

inline rowTarget LookAtTarget(const std::string& top, int i, const std::string& side) {
    rowTarget r;
    const std::string p = PathOf(top, i, side);
    r.dir = u_FolderPart(p);
    r.base = u_LastPart(p);
    r.h.hadEarlier = kEarlier[i] != nullptr;
    r.h.target = HeldByBytes(p, i);
    // A run killed between giving a file its second name and taking its
    // first leaves one file under two names: one copy.
    std::set<ino_t> files;
    const auto addCopy = [&](const std::string& path) {
        struct stat st;
        if (RunsFile(HeldByBytes(path, i)) && lstat(path.c_str(), &st) == 0 &&
            files.insert(st.st_ino).second)
            r.copies.insert(Text(path));
    };
    addCopy(p);
    for (const auto& kind : {std::make_pair("tmp", &r.h.tmp), std::make_pair("kept", &r.h.kept),
                             std::make_pair("kept2", &r.h.spare)}) {
        const std::vector<std::string> e = SideEntries(r.dir, r.base, kind.first);
        *kind.second = e.empty() ? setHeld::nothing : HeldByBytes(r.dir + e[0], i);
        for (const std::string& n : e) addCopy(r.dir + n);
    }
    return r;
}

// What one row leaves for the checks: the folder settled, the files written
// by someone else than the killed run (their bytes), whether the journal
// was there.
struct rowState {
    std::string top, side;
    bool hadJournal = false, undoing = false;
    bool noBirth = false;  // looks see the inode alone (settling and the full run after it)
    std::map<std::string, std::string> theirs;  // full path -> bytes
};

inline bool EarlierSide(const targetHeld& h) {
    return h.target == setHeld::earlier || h.target == setHeld::earlierEdited ||
           (!h.hadEarlier && h.target == setHeld::nothing);
}
inline bool NewSide(const targetHeld& h) {
    return h.target == setHeld::made || h.target == setHeld::madeEdited;
}

// The row's checks after its settling: the record's end is the rule's way
// for what the names held before, the files are as the record says, no copy
// went while the set is not whole, the files of others are unchanged; then
// a full run ends 0 and leaves nothing beside the set but the user's files
// and the copies the settling named.
// resumed: a settling was killed before S's; S is then not checked.
inline void CheckSettled(const rowState& R, const std::vector<rowTarget>& before, const setSettled& S,
                  bool full, const std::vector<std::string>& shown, bool resumed = false) {
    // Where the inode alone tells files, a folder whose only files of the
    // run are on recorded inodes with other contents cannot be told from a
    // later folder on its inode: settling waits, nothing moved, the journal
    // kept. Such a folder holds no copy of the run's files as they were.
    if (R.noBirth && S.end == setEnd::failed && S.step == setStep::look && S.why.empty()) {
        ASSERT_EQ(S.T.size(), (size_t)kSet);
        bool unsure = false;
        for (int i = 0; i < kSet; ++i) {
            if (!S.T[(size_t)i].folderUnsure) continue;
            unsure = true;
            for (int j = 0; j < kSet; ++j) {
                if (before[(size_t)j].dir != before[(size_t)i].dir) continue;
                for (const setHeld h : {before[(size_t)j].h.target, before[(size_t)j].h.tmp,
                                        before[(size_t)j].h.kept, before[(size_t)j].h.spare})
                    EXPECT_TRUE(h != setHeld::earlier && h != setHeld::made)
                        << kTargets[j] << " holds a file of the run as recorded";
            }
        }
        EXPECT_TRUE(unsure) << u_FailureText(S);
        EXPECT_TRUE(Exists(R.top + "/Mes/.kontur.journal"));
        for (int i = 0; i < kSet; ++i) {
            const rowTarget now = LookAtTarget(R.top, i, R.side);
            EXPECT_EQ((int)now.h.target, (int)before[(size_t)i].h.target) << kTargets[i];
            EXPECT_EQ(now.copies, before[(size_t)i].copies) << kTargets[i];
        }
        return;
    }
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
inline setSettled SettleIn(const std::string& top) {
    EXPECT_EQ(chdir(top.c_str()), 0) << top;
    return u_SettleJournal("Mes/.kontur.journal");
}

// One thing done to a name the killed run made or kept.
struct nameChange {
    const char* how;
    void (*change)(const std::string& path);
};
const nameChange kNameChanges[] = {
    {"removed",
     [](const std::string& path) { EXPECT_EQ(unlink(path.c_str()), 0) << path; }},
    {"edited in place", [](const std::string& path) { Append(path, "note"); }},
    {"replaced", [](const std::string& path) { PutOver(path, "theirs"); }},
};

// The names the killed run made or kept that are there now, by full path,
// its temporary and kept files shortened (see Short): its targets and the
// names beside them.
inline std::vector<std::string> RunNames(const std::string& top, const std::string& side) {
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
inline std::string EntryOf(const std::string& dir, const std::string& shortName) {
    DIR* d = opendir(dir.c_str());
    std::string found;
    for (dirent* e = d ? readdir(d) : nullptr; e; e = readdir(d))
        if (Short(e->d_name) == shortName) found = e->d_name;
    if (d) closedir(d);
    return found;
}

// A name of RunNames as any row names it: below the working folder top,
// or "@/" and its name in the sibling.
inline std::string Relative(const std::string& top, const std::string& p) {
    return p.rfind(top + "/", 0) == 0 ? p.substr(top.size() + 1) : "@/" + u_LastPart(p);
}

// Whether the journal at path says its run was undoing.
inline bool JournalUndoing(const std::string& path) {
    setJournal J;
    std::string why;
    return u_ParseJournal(Text(path), &J, &why) && J.undoing;
}

// What the names of the set hold, as a row sees them: its targets'
// states, each "T/t/k/s" (SetDecide's letters), and whether the journal is
// there; rows that look alike settle alike.
inline std::string RowKey(const rowState& R, const std::vector<rowTarget>& before) {
    std::string k = R.hadJournal ? (R.undoing ? "undoing" : "journal") : "none";
    const char* letters = "-EeNnO";
    for (const rowTarget& t : before)
        k += std::string(" ") + letters[(int)t.h.target] + letters[(int)t.h.tmp] +
             letters[(int)t.h.kept] + letters[(int)t.h.spare];
    return k;
}


// What the set holds, by content: each target's bytes ("-": no file;
// 1 earlier, 9 new, 7 a later run's, anything else as it is), "+" and the
// bytes of each copy of its files kept beside it under a kept name, and
// " tmp:" and those of a copy at a temporary name.
inline std::string Contents(const std::string& top, const std::string& side) {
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

// ---- what looks see of a file ----

// What the looks see of which file a name holds: all the file system gives;
// no birth time (ext2 and ext3 with small inodes, which still give file
// handles); or the inode alone (FUSE mounts: neither birth times nor
// handles).
enum class idSeen { all, noBirth, inodeOnly };

inline void SeeIds(idSeen k) {
    u_LookWithoutBirthTimes(k != idSeen::all);
    u_LookWithoutHandles(k == idSeen::inodeOnly);
}

inline const char* IdSeenText(idSeen k) {
    return k == idSeen::all       ? "birth times"
           : k == idSeen::noBirth ? "no birth times, handles"
                                  : "the inode alone";
}

// Whether the scratch space's file system gives file handles: without them
// a file system that keeps no birth time knows files by the inode alone.
inline bool HandlesHere() { return !u_LookAtFolder(kt::TempPath("")).id.handle.empty(); }

// Whether looks of kind k tell a file from a later one on its inode.
inline bool Told(idSeen k) { return k == idSeen::all || (k == idSeen::noBirth && HandlesHere()); }

// ---- names that cannot be looked at ----

// Looks at names holding gUnseen fail with gUnseenErr; one that ends in
// '$' fails only the look at the name before it; with gUnseenCall set, only
// looks by that call.
inline const char* gUnseen = nullptr;
inline int gUnseenErr = 0;
inline int gUnseenCall = -1;
inline int FailLook(const std::string& path, lookCall call) {
    if (!gUnseen || (gUnseenCall >= 0 && gUnseenCall != (int)call)) return 0;
    const std::string u = gUnseen;
    const bool whole = !u.empty() && u.back() == '$';
    return (whole ? path == u.substr(0, u.size() - 1) : path.find(u) != std::string::npos)
               ? gUnseenErr
               : 0;
}

// ---- looks that fail at one time of a run ----

// Which looks fail, and when: looks at names holding `name` (the whole
// name where it ends in '$'; any name where empty), by `call` only where
// set, fail with err: within a last look only (inLast), or outside every
// last look; where afterStep, only once the run made a change; where
// `after` is set, only once a name holding it was looked at; where once,
// only the first such look.
struct lateLooks {
    const char* name;
    int call;
    int err;
    bool inLast;
    bool afterStep = false;
    const char* after = nullptr;
    bool once = false;
};

inline lateLooks gLate{"", -1, 0, false};
inline bool gLateInLast = false, gLateStepped = false, gLateSeen = false, gLateDone = false;

inline int FailLateLook(const std::string& path, lookCall call) {
    const std::string n = gLate.name;
    const bool whole = !n.empty() && n.back() == '$';
    const bool named = whole ? path == n.substr(0, n.size() - 1) : path.find(n) != std::string::npos;
    const bool now = named && (gLate.call < 0 || gLate.call == (int)call) &&
                     gLateInLast == gLate.inLast && (!gLate.afterStep || gLateStepped) &&
                     (!gLate.after || gLateSeen) && !(gLate.once && gLateDone);
    if (gLate.after && path.find(gLate.after) != std::string::npos) gLateSeen = true;
    if (!now) return 0;
    gLateDone = true;
    return gLate.err;
}

// From here on looks fail as l says (in this process).
inline void FailLooksLate(const lateLooks& l) {
    gLate = l;
    gLateInLast = gLateStepped = gLateSeen = gLateDone = false;
    u_OnLastLook([](bool begins) { gLateInLast = begins; });
    u_OnSetStep([](int) { gLateStepped = true; });
    u_OnLook(FailLateLook);
}

// Looks that fail no more.
inline void LooksAsUsual() {
    u_OnLook(nullptr);
    u_OnLastLook(nullptr);
    u_OnSetStep(nullptr);
}

}  // namespace setrows

using namespace setrows;
