// quallex's result set on two ext2 disks that keep no birth time (made with
// 128-byte inodes: every root is inode 2, the first file inode 12), one after
// the other at the same mount point. A run killed while replacing its set
// leaves a journal; the next run, meeting the other disk at the result
// file's folder with a file on the recorded inode number (and the earlier
// file's size and time), must take it for another folder: it changes nothing
// there or on the first disk, in Mes/ only moves the new tables off their
// temporary names as any settling that waits does, and keeps the journal.
// Once the first disk is back, from another loop device (another device
// number, the same file system), a run settles the set and writes its own
// whole. Needs root, loop mounts, mkfs.ext2, losetup and strace; skipped
// where any is missing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

const char* const kTables[] = {"Out/Mes_r1.txt", "Mes/MesDtyDis.txt", "Mes/MesDtySim.txt"};

// A shell command that also finds the system's tools (mkfs.ext2, losetup)
// where the search path leaves out their folders.
std::string WithSbin(const std::string& cmd) { return "PATH=\"$PATH:/usr/sbin:/sbin\"; " + cmd; }

// Runs a shell command; true when it ended with exit 0.
bool Sh(const std::string& cmd) {
    const int st = system(WithSbin(cmd).c_str());
    return st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// The first line a command prints on standard output ("" when it fails).
std::string ShLine(const std::string& cmd) {
    FILE* p = popen(WithSbin(cmd).c_str(), "r");
    if (!p) return "";
    char buf[256] = "";
    const bool got = fgets(buf, sizeof buf, p) != nullptr;
    const int st = pclose(p);
    if (!got || st == -1 || !WIFEXITED(st) || WEXITSTATUS(st) != 0) return "";
    std::string s = buf;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Loop devices attached and disks mounted by a test; whatever is still
// mounted or attached when it goes (a test that failed half way too) is
// unmounted and detached, so no failure leaves a mount behind.
struct Disks {
    std::vector<std::string> mounts, loops;

    ~Disks() {
        for (auto m = mounts.rbegin(); m != mounts.rend(); ++m)
            if (!Sh("umount " + Quoted(*m) + " 2>/dev/null"))
                Sh("umount -l " + Quoted(*m) + " 2>/dev/null");
        for (const std::string& l : loops) Sh("losetup -d " + Quoted(l) + " 2>/dev/null");
    }

    // A fresh ext2 of 8 MiB with 128-byte inodes (no birth times) at path.
    static bool Make(const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return false;
        const bool sized = ftruncate(fd, 8 << 20) == 0;
        close(fd);
        return sized && Sh("mkfs.ext2 -q -F -I 128 " + Quoted(path) + " > /dev/null 2>&1");
    }

    // Attaches image to the first free loop device: the device, "" on failure.
    std::string Attach(const std::string& image) {
        const std::string dev = ShLine("losetup -f --show " + Quoted(image) + " 2>/dev/null");
        if (!dev.empty()) loops.push_back(dev);
        return dev;
    }

    bool Mount(const std::string& dev, const std::string& at) {
        if (!Sh("mount -t ext2 " + Quoted(dev) + " " + Quoted(at) + " 2>/dev/null")) return false;
        mounts.push_back(at);
        return true;
    }

    bool Unmount(const std::string& at) {
        for (auto m = mounts.rbegin(); m != mounts.rend(); ++m) {
            if (*m != at) continue;
            if (!Sh("umount " + Quoted(at))) return false;
            mounts.erase(std::next(m).base());
            return true;
        }
        return false;
    }
};

// Why the test cannot run here ("" when it can): it needs root, the tools,
// and a loop mount that works (containers often refuse one).
std::string CannotRun() {
    if (geteuid() != 0) return "needs root to mount disks";
    for (const char* tool : {"mkfs.ext2", "mount", "umount", "losetup", "strace"})
        if (!Sh(std::string("command -v ") + tool + " > /dev/null 2>&1"))
            return std::string("needs ") + tool;
    const std::string image = kt::TempPath("rd_probe.img"), at = kt::TempPath("rd_probe");
    if (mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return "no folder to mount at";
    Disks d;
    if (!Disks::Make(image)) return "mkfs.ext2 could not make a disk image";
    const std::string dev = d.Attach(image);
    if (dev.empty()) return "no loop device could be attached";
    if (!d.Mount(dev, at)) return "a loop mount of an ext2 image is refused here";
    return d.Unmount(at) ? "" : "a loop mount could not be unmounted";
}

// Every name in a folder, hidden ones too, with what it holds: a file's
// bytes, or the kind of what is not a file.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> v;
    DIR* d = opendir(dir.c_str());
    if (!d) return v;
    for (dirent* e = readdir(d); e; e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        const std::string p = dir + "/" + n;
        v[n] = lstat(p.c_str(), &st) != 0 ? "(not seen)"
               : S_ISREG(st.st_mode)      ? Slurp(p)
               : S_ISDIR(st.st_mode)      ? "(folder)"
                                          : "(other)";
    }
    closedir(d);
    return v;
}

// A folder's names as a settling that waits leaves them: each run's file at
// a temporary name (.kontur-<name>.tmpXXXXXX) moved to its kept name
// (.kontur-<name>.keptXXXXXX), which no run removes; every other name as it is.
std::map<std::string, std::string> OffTemporaryNames(std::map<std::string, std::string> v) {
    std::map<std::string, std::string> moved;
    for (auto& n : v) {
        std::string name = n.first;
        const size_t at = name.rfind(".tmp");
        if (name.rfind(".kontur-", 0) == 0 && at != std::string::npos && name.size() == at + 10)
            name.replace(at, 4, ".kept");
        moved[name] = n.second;
    }
    return moved;
}

ino_t InodeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

dev_t DeviceOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// A working folder: the inputs, Mes/ made by the first run, and Out/ to
// mount disks at.
std::string Working(const std::string& name) {
    const std::string w = Scratch(name);
    EXPECT_TRUE(Sh("cp '" KONTUR_FIXTURES "/demo_a.dsc' '" KONTUR_FIXTURES "/demo_b.dsc' " +
                   Quoted(w)));
    WriteText(w + "/two.txt", "demo_a.dsc\ndemo_b.dsc\n");
    WriteText(w + "/three.txt", "demo_b.dsc\ndemo_a.dsc\ndemo_b.dsc\n");
    EXPECT_EQ(mkdir((w + "/Out").c_str(), 0755), 0);
    return w;
}

// The earlier set and the later one: other queries against lists of other
// lengths, so that each of the three tables differs.
const char kEarlier[] = "demo_a.dsc two.txt Out/Mes_r1.txt";
const char kLater[] = "demo_b.dsc three.txt Out/Mes_r1.txt";

// quallex in dir with args, under strace, killed at the n-th renameat2 of
// the run; true when it ended by SIGKILL.
bool RunKilledAt(const std::string& dir, const std::string& args, int n) {
    const std::string cmd = "cd " + Quoted(dir) +
                            " && exec strace -f -qq -o /dev/null -e trace=renameat2 -e "
                            "inject=renameat2:signal=KILL:when=" +
                            std::to_string(n) + " '" KONTUR_BIN "/quallex' " + args +
                            " > .stdout 2> .stderr < /dev/null";
    const int st = system(cmd.c_str());
    return st != -1 && WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
}

struct KillCase {
    const char* name;
    int rename;           // the renameat2 of the run that is killed
    const char* settled;  // what the run on disk A again says of it (<o>: the names' suffix)
};

// The six letters or digits that end the first name of a snapshot that
// begins with prefix ("" where none does).
std::string SuffixOf(const std::map<std::string, std::string>& v, const std::string& prefix) {
    for (const auto& n : v)
        if (n.first.rfind(prefix, 0) == 0 && n.first.size() >= prefix.size() + 6)
            return n.first.substr(n.first.size() - 6);
    return "";
}

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The lines a run begins its output with about what it settled.
std::string SettlingLines(const std::string& out) {
    std::string s;
    for (const std::string& l : Lines(out)) {
        if (l.rfind("[quallex] ", 0) != 0) break;
        s += l + "\n";
    }
    return s;
}

// One kill point, on disks and a working folder of its own. clean: the
// tables kTables of the later run on an ordinary folder.
void WrongDiskThenRightDisk(const KillCase& c, const std::vector<std::string>& clean) {
    const std::string tag = "rd_" + std::to_string(c.rename);
    const std::string w = Working(tag), out = w + "/Out", mes = w + "/Mes";
    const std::string imageA = kt::TempPath(tag + "_a.img"), imageB = kt::TempPath(tag + "_b.img");
    const std::string side = kt::TempPath(tag + "_side");
    ASSERT_EQ(mkdir(side.c_str(), 0700), 0);
    Disks disks;
    ASSERT_TRUE(Disks::Make(imageA) && Disks::Make(imageB));
    const std::string loopA = disks.Attach(imageA), loopB = disks.Attach(imageB);
    ASSERT_FALSE(loopA.empty() || loopB.empty());
    ASSERT_TRUE(disks.Mount(loopA, out));
    const dev_t firstDevice = DeviceOf(out);

    // The earlier set: its result file is disk A's first file.
    ProgRun r = RunProg(w, "quallex", kEarlier, 30);
    ASSERT_EQ(r.code, 0) << r.out;
    const ino_t recorded = InodeOf(out + "/Mes_r1.txt");
    ASSERT_NE(recorded, 0u);
    for (size_t k = 0; k < clean.size(); ++k)
        ASSERT_NE(Slurp(w + "/" + kTables[k]), clean[k]) << kTables[k];

    // Disk B's first file: a copy of the earlier result file, its time kept,
    // so that on the recorded inode number it has the recorded size and
    // time too; only the file system and the handle tell it from the file
    // on disk A.
    ASSERT_TRUE(disks.Mount(loopB, side));
    ASSERT_TRUE(Sh("cp -p " + Quoted(out + "/Mes_r1.txt") + " " + Quoted(side + "/Mes_r1.txt")));
    const ino_t onB = InodeOf(side + "/Mes_r1.txt");
    ASSERT_TRUE(disks.Unmount(side));
    if (onB != recorded)
        GTEST_SKIP() << "the first file of a fresh ext2 is inode " << onB << " on disk B, "
                     << recorded << " on disk A: no file of disk B is on the recorded inode";

    // The killed run leaves its journal and disk A as it was then.
    ASSERT_TRUE(RunKilledAt(w, kLater, c.rename)) << Slurp(w + "/.stdout") << Slurp(w + "/.stderr");
    ASSERT_TRUE(Exists(mes + "/.kontur.journal"));
    const std::map<std::string, std::string> onDiskA = Snapshot(out), inMes = Snapshot(mes);

    // The wrong disk at Out/: the run changes nothing and keeps the journal.
    ASSERT_TRUE(disks.Unmount(out));
    ASSERT_TRUE(disks.Mount(loopB, out));
    ASSERT_EQ(InodeOf(out + "/Mes_r1.txt"), recorded);
    const std::map<std::string, std::string> onDiskB = Snapshot(out);
    r = RunProg(w, "quallex", kLater, 30);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Exists(mes + "/.kontur.journal"));
    EXPECT_EQ(Snapshot(out), onDiskB);
    // In Mes/ the new tables wait at their kept names.
    EXPECT_EQ(Snapshot(mes), OffTemporaryNames(inMes));
    const std::string o = SuffixOf(onDiskA, ".kontur-Mes_r1.txt."),
                      dis = SuffixOf(inMes, ".kontur-MesDtyDis.txt."),
                      sim = SuffixOf(inMes, ".kontur-MesDtySim.txt.");
    ASSERT_FALSE(o.empty() || dis.empty() || sim.empty());
    EXPECT_EQ(r.out,
              "[quallex] settling what a run that was killed while replacing a set of files "
              "left: the folder of Out/Mes_r1.txt is not the one the run wrote (a disk not "
              "mounted there, a folder made again or another at a moved path). Left as it is: "
              "Mes/MesDtyDis.txt holds the earlier file (its new file is kept as "
              "Mes/.kontur-MesDtyDis.txt.kept" + dis + "), Mes/MesDtySim.txt the earlier file "
              "(its new file is kept as Mes/.kontur-MesDtySim.txt.kept" + sim + "); "
              "Out/Mes_r1.txt, Out/.kontur-Mes_r1.txt.kept" + o + ", Out/.kontur-Mes_r1.txt.kept2" +
                  o + ", Out/.kontur-Mes_r1.txt.tmp" + o + " hold what the run left there, as it "
              "recorded them. The journal Mes/.kontur.journal stays, and the next run in the "
              "folder settles the set once the folder is back; should it not come back, copy "
              "Mes/MesDtyDis.txt, Mes/MesDtySim.txt to names of your own (a run replaces these "
              "tables), then move the journal Mes/.kontur.journal away: the kept copies named "
              "stay under their names, which no run removes; should the folder come back after "
              "that, first, where they are there, copy Out/Mes_r1.txt to names of your own (a "
              "run replaces these tables), move Out/.kontur-Mes_r1.txt.tmp" + o + " to names of "
              "your own (a run removes files left at temporary names). Nothing of the set was "
              "replaced.\n");

    // Disk A again, from another loop device (the first one stays attached,
    // so it is not picked again): the run settles and writes its whole set.
    ASSERT_TRUE(disks.Unmount(out));
    const std::string loopA2 = disks.Attach(imageA);
    ASSERT_FALSE(loopA2.empty());
    EXPECT_NE(loopA2, loopA);
    ASSERT_TRUE(disks.Mount(loopA2, out));
    EXPECT_NE(DeviceOf(out), firstDevice);
    EXPECT_EQ(Snapshot(out), onDiskA);
    r = RunProg(w, "quallex", kLater, 30);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(SettlingLines(r.out), Replaced(c.settled, "<o>", o));
    EXPECT_FALSE(Exists(mes + "/.kontur.journal")) << r.out;
    for (size_t k = 0; k < clean.size(); ++k)
        EXPECT_EQ(Slurp(w + "/" + kTables[k]), clean[k]) << kTables[k] << "\n" << r.out;
    // Whatever a settling leaves at a name of its own it names.
    for (const char* folder : {"Out", "Mes"})
        for (const auto& n : Snapshot(w + "/" + folder)) {
            if (n.first.rfind(".kontur-", 0) != 0) continue;
            EXPECT_NE(r.out.find(std::string(folder) + "/" + n.first), std::string::npos)
                << folder << "/" << n.first << " left unnamed:\n" << r.out;
        }
}

TEST(ResultDisks, KilledSetWaitsOnTheWrongDiskAndSettlesOnItsOwn) {
    const std::string cannot = CannotRun();
    if (!cannot.empty()) GTEST_SKIP() << cannot;
    // The later run's set, written on an ordinary folder.
    const std::string plain = Working("rd_clean");
    ProgRun r = RunProg(plain, "quallex", kLater, 30);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> clean;
    for (const char* t : kTables) clean.push_back(Slurp(plain + "/" + t));
    const KillCase cases[] = {
        {"killed at its first rename: every new file at its temporary name", 1,
         "[quallex] Out/.kontur-Mes_r1.txt.tmp<o> removed: left by a writer that was killed\n"},
        {"killed at its fifth rename: the result file exchanged, the tables at kept names", 5,
         "[quallex] a run that was killed while replacing a set of files left it mixed: the "
         "earlier set is restored, Out/Mes_r1.txt put back.\n"},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        WrongDiskThenRightDisk(c, clean);
    }
}

}  // namespace
