// umriss with damaged, hostile and mixed input: sizes refused from the header
// before decoding, cut files refused with the reason, only regular files
// read, folder runs that skip what they cannot read or what stops the
// extraction and finish, older descriptor files named, one level count for a
// whole folder run taken from the images read in full, the descriptor folder
// refused before any image is decoded, and what is passed over named; a run
// ended by a signal takes its child process along, an image replaced during
// a run is checked again, a worker killed after writing its file costs no
// file, temporary files left by killed writers are removed, and no image name
// passes for a worker's report.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "IMGutil/FileIO.h"
#include "programs/DemoScene.h"
#include "programs/ProgFixture.h"
#include "testutil/ImgBytes.h"

namespace {

using namespace kt_prog;

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

int LevelsOf(const std::string& dsc) {
    std::vector<uint8_t> b = kt::ReadBytes(dsc);
    return b.size() < 4 ? 0 : kt::I32At(b, 0);
}

bool Has(const ProgRun& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

// Names in a folder, sorted, without "." and "..".
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> v;
    DIR* d = opendir(dir.c_str());
    if (!d) return v;
    while (const dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) v.push_back(e->d_name);
    closedir(d);
    std::sort(v.begin(), v.end());
    return v;
}

// A PNG of rows x cols whose header is whole and whose pixel data is cut.
void WriteCutPng(const std::string& path, int rows, int cols) {
    WritePng(path, rows, cols, 5);
    std::vector<uint8_t> png = kt::ReadBytes(path);
    kt::WriteBytes(path, kt_img::Cut(png, png.size() / 2));
}

// ---- runs in the background ----
// The hook KONTUR_UMRISS_HOLD_AT stops the decoding child or the worker of a
// run before it decodes the named image, with its pid in <dir>/.umriss-held,
// until that file is removed: the tests act in that moment.

const char kHeld[] = "/.umriss-held";

// Starts umriss in folder dir with the argument text args (quoted as the
// shell needs it) and the variables env; its output goes to dir/.stdout.
pid_t StartUmriss(const std::string& dir, const std::string& args,
                  const std::vector<std::pair<std::string, std::string>>& env) {
    const std::string cmd = "cd '" + dir + "' && exec '" KONTUR_BIN "/umriss' " + args +
                            " > .stdout 2> .stderr < /dev/null";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : env) setenv(e.first.c_str(), e.second.c_str(), 1);
        // The signals the tests send act as by default, however the tests
        // were started (a run keeps a signal it was started ignoring).
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), (char*)nullptr);
        _exit(127);
    }
    return pid;
}

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// Waits up to `seconds` for the child pid to end; false (and the child
// killed) when it did not.
bool WaitExit(pid_t pid, double seconds, int* st) {
    for (double end = Now() + seconds; Now() < end; usleep(10000))
        if (waitpid(pid, st, WNOHANG) == pid) return true;
    kill(pid, SIGKILL);
    waitpid(pid, st, 0);
    return false;
}

bool WaitForFile(const std::string& path, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(10000))
        if (Exists(path)) return true;
    return false;
}

// A process that runs: its /proc entry is there and it is no zombie (an
// ended process whose parent has not yet collected it).
bool Alive(pid_t pid) {
    std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

bool GoneWithin(pid_t pid, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(10000))
        if (!Alive(pid)) return true;
    return !Alive(pid);
}

pid_t HeldPid(const std::string& dir) { return (pid_t)atol(Slurp(dir + kHeld).c_str()); }

}  // namespace

TEST(UmrissInput, SingleImageRefusals) {
    std::string d = Scratch("umriss_in_one");
    mkdir((d + "/Desc").c_str(), 0700);
    kt::WriteBytes(d + "/huge.gif", kt_img::GifHead(16000, 16000));
    kt::WriteBytes(d + "/head.tga", kt_img::TgaHead(5000, 5000));
    std::vector<uint8_t> bmp = kt_img::Bmp(40, 50);
    kt::WriteBytes(d + "/half.bmp", kt_img::Cut(bmp, bmp.size() / 2));
    std::vector<uint8_t> ppm = kt_img::Pnm(40, 50, false);
    kt::WriteBytes(d + "/half.ppm", kt_img::Cut(ppm, ppm.size() / 2));
    std::vector<uint8_t> gif = kt_img::Gif(40, 50);
    kt::WriteBytes(d + "/half.gif", kt_img::Cut(gif, gif.size() / 2));
    WritePng(d + "/whole.png", 40, 50, 2);
    std::vector<uint8_t> png = kt::ReadBytes(d + "/whole.png");
    kt::WriteBytes(d + "/half.png", kt_img::Cut(png, png.size() / 2));
    MakeFifo(d + "/pipe.png");
    struct Case {
        const char* args;
        int code;
        const char* msg;
    } cases[] = {
        {"huge.gif Desc", 1, "umriss: huge.gif is 16000 x 16000 pixels; sides above 5000 are refused\n"},
        {"head.tga Desc", 255,
         "umriss: head.tga: truncated: its header declares 75000018 bytes, the file holds 18\n"},
        {"half.bmp Desc", 255, "umriss: half.bmp: truncated: its header declares 6132 bytes"},
        {"half.ppm Desc", 255, "umriss: half.ppm: truncated: its header declares 6030 bytes"},
        {"half.gif Desc", 255, "umriss: half.gif: truncated: its header declares"},
        {"half.png Desc", 255, "umriss: half.png: truncated: its header declares"},
        {"pipe.png Desc", 1, "umriss: pipe.png: not a regular file (a FIFO)\n"},
        {"--levels 3 whole.png Desc", 1,
         "umriss: whole.png is 40 x 50 pixels: too small for 3 levels (it allows 2)\n"},
        {"--levels 0 whole.png Desc", 1, "umriss: --levels needs a number from 1 to 5, not '0'\n"},
        {"whole.png Desc --levels=6", 1, "umriss: --levels needs a number from 1 to 5, not '6'\n"},
        {"whole.png Desc --levels", 1, "umriss: --levels needs a number from 1 to 5\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "umriss", c.args, 300);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.msg)) << c.args << "\n" << r.out;
    }
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i0.dsc"));
}

// The default for one image is as many levels as it allows (at most 5);
// --levels sets fewer, in either place on the command line.
TEST(UmrissInput, SingleImageLevels) {
    std::string d = Scratch("umriss_in_lev");
    mkdir((d + "/Desc").c_str(), 0700);
    WritePng(d + "/a.png", 64, 72, 1);
    ProgRun r = RunProg(d, "umriss", "a.png Desc", 300);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Has(r, "a.png [64 x 72, 3 levels] -> Desc/DSC_i0.dsc")) << r.out;
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 3);
    r = RunProg(d, "umriss", "--levels 1 a.png Desc", 300);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 1);
    r = RunProg(d, "umriss", "a.png Desc --levels=2", 300);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Has(r, "a.png [64 x 72, 2 levels] -> Desc/DSC_i0.dsc")) << r.out;
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 2);
}

// A cut image, a FIFO and a 16000-pixel GIF are named and skipped; the others
// are extracted on the level count all of them allow, under their place in
// the sorted list; an older file of the folder is named; status 1.
TEST(UmrissInput, FolderRunSkipsAndFinishes) {
    std::string d = UmrissScratch("umriss_in_folder");
    WritePng(d + "/img/a.png", 64, 72, 1);  // 3 levels
    std::vector<uint8_t> tga = kt_img::Tga(40, 50, false);
    kt::WriteBytes(d + "/img/b.tga", kt_img::Cut(tga, tga.size() - 1));
    WritePng(d + "/img/c.png", 40, 48, 2);  // 2 levels
    MakeFifo(d + "/img/d.png");
    kt::WriteBytes(d + "/img/e.gif", kt_img::GifHead(16000, 16000));
    kt::WriteBytes(d + "/Desc/DSC_i1.dsc", {1, 2, 3});
    kt::WriteBytes(d + "/Desc/DSC_i7.dsc", {1, 2, 3});
    kt::WriteBytes(d + "/Desc/DSC_i2.dsc.bak", {1, 2, 3});
    ProgRun r = RunProg(d, "umriss", "img Desc", 300);
    EXPECT_EQ(r.code, 1) << r.out;
    std::vector<std::string> want = {
        "umriss: img/b.tga: truncated: its header declares 6018 bytes, the file holds 6017; skipped",
        "umriss: img/d.png: not a regular file (a FIFO); skipped",
        "umriss: img/e.gif is 16000 x 16000 pixels; sides above 5000 are refused; skipped",
        "umriss: every image on 2 levels (the most that every image allows)",
        "img/a.png [64 x 72, 2 levels] -> Desc/DSC_i0.dsc",
        "img/c.png [40 x 48, 2 levels] -> Desc/DSC_i2.dsc",
        "umriss: Desc/DSC_i1.dsc is not from this run (an older file)",
        "umriss: Desc/DSC_i7.dsc is not from this run (an older file)",
        "2 descriptor files written to Desc/; 3 of 5 images skipped; 2 older descriptor files in "
        "the folder",
    };
    std::vector<std::string> lines = Lines(After(r.out, "umriss: img/b.tga"));
    EXPECT_EQ(lines, want) << r.out;
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 2);
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i2.dsc"), 2);
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i3.dsc"));
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i4.dsc"));
}

// --levels for a folder: an image too small for it is skipped by name.
TEST(UmrissInput, FolderRunWithLevels) {
    std::string d = UmrissScratch("umriss_in_flev");
    WritePng(d + "/img/a.png", 64, 72, 1);
    WritePng(d + "/img/b.png", 40, 48, 2);
    ProgRun r = RunProg(d, "umriss", "--levels 3 img/ Desc/", 300);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Has(r, "umriss: img/b.png is 40 x 48 pixels: too small for 3 levels (it allows 2); "
                       "skipped\numriss: every image on 3 levels (--levels)\n"))
        << r.out;
    EXPECT_TRUE(Has(r, "1 descriptor files written to Desc/; 1 of 2 images skipped\n")) << r.out;
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 3);
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i1.dsc"));
}

// Two images in the middle of a folder stop inside their extraction: b's
// descriptor file cannot be written (a folder holds its name), and c's worker
// is killed (the test hook, as when memory runs out). Each is named with
// what ended it; the images around them are extracted, what a was written
// stays, the run ends with its summary and leaves no temporary file.
TEST(UmrissInput, FolderRunGoesOnAfterAStop) {
    std::string d = UmrissScratch("umriss_in_stop");
    mkdir((d + "/Desc/DSC_i1.dsc").c_str(), 0700);
    WritePng(d + "/img/a.png", 64, 72, 1);
    WritePng(d + "/img/b.png", 40, 48, 2);
    WritePng(d + "/img/c.png", 48, 40, 3);
    WritePng(d + "/img/d.png", 48, 48, 4);
    setenv("KONTUR_UMRISS_KILL_AT", "c.png", 1);
    ProgRun r = RunProg(d, "umriss", "img Desc", 300);
    unsetenv("KONTUR_UMRISS_KILL_AT");
    EXPECT_EQ(r.code, 1) << r.out;
    std::vector<std::string> want = {
        "umriss: every image on 2 levels (the most that every image allows)",
        "img/a.png [64 x 72, 2 levels] -> Desc/DSC_i0.dsc",
        "umriss: img/b.png: [si_Desc] could not replace Desc/DSC_i1.dsc: Is a directory. (exit "
        "status 1); skipped",
        "umriss: img/c.png: the extraction stopped without a message (ended by signal 9, Killed); "
        "skipped",
        "img/d.png [48 x 48, 2 levels] -> Desc/DSC_i3.dsc",
        "umriss: Desc/DSC_i1.dsc is not from this run (an older file)",
        "2 descriptor files written to Desc/; 2 of 4 images skipped; 1 older descriptor files in "
        "the folder",
    };
    EXPECT_EQ(Lines(After(r.out, "umriss: every image")), want) << r.out;
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 2);
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i3.dsc"), 2);
    std::vector<std::string> files = {"DSC_i0.dsc", "DSC_i1.dsc", "DSC_i3.dsc"};
    EXPECT_EQ(Listing(d + "/Desc"), files);
}

// The level count of a folder run comes from images decoded in full: a PNG
// whose header allows 2 levels but whose data is cut is skipped and does not
// lower the count; the whole image allowing fewest (c, 3 levels) sets it.
TEST(UmrissInput, FolderLevelsFromImagesReadInFull) {
    std::string d = UmrissScratch("umriss_in_full");
    WritePng(d + "/img/a.png", 256, 256, 1);  // 5 levels
    WriteCutPng(d + "/img/b.png", 40, 50);    // 2 levels by its header
    WritePng(d + "/img/c.png", 64, 72, 2);    // 3 levels
    ProgRun r = RunProg(d, "umriss", "img Desc", 300);
    EXPECT_EQ(r.code, 1) << r.out;
    std::vector<std::string> lines = Lines(After(r.out, "umriss: img/b.png: "));
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0].substr(lines[0].size() - 9), "; skipped") << r.out;
    std::vector<std::string> want = {
        "umriss: every image on 3 levels (the most that every image allows)",
        "img/a.png [256 x 256, 3 levels] -> Desc/DSC_i0.dsc",
        "img/c.png [64 x 72, 3 levels] -> Desc/DSC_i2.dsc",
        "2 descriptor files written to Desc/; 1 of 3 images skipped",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), want) << r.out;
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 3);
    EXPECT_FALSE(Exists(d + "/Desc/DSC_i1.dsc"));
}

// A descriptor folder that cannot take the files stops both forms with
// status 1 before an image is decoded: the cut image beside it is never
// named, nothing is written.
TEST(UmrissInput, DescriptorFolderRefusedFirst) {
    std::string d = Scratch("umriss_in_desc");
    mkdir((d + "/img").c_str(), 0700);
    WritePng(d + "/img/a.png", 40, 48, 1);
    WriteCutPng(d + "/img/b.png", 40, 48);
    WriteCutPng(d + "/cut.png", 40, 48);
    WriteText(d + "/afile", "no folder\n");
    mkdir((d + "/locked").c_str(), 0500);
    struct Case {
        std::string args, msg;
    } cases[] = {
        {"cut.png afile", "umriss: descriptor folder afile is not a folder (a file)\n"},
        {"img afile/", "umriss: descriptor folder afile/ is not a folder (a file)\n"},
        {"cut.png /proc", "umriss: descriptor folder /proc is not writable: "},
        {"img /proc/", "umriss: descriptor folder /proc/ is not writable: "},
        {"cut.png NoDesc", "dir NoDesc does not exist - aborting"},
        {"img locked", "umriss: descriptor folder locked is not writable: Permission denied\n"},
    };
    for (const Case& c : cases) {
        if (c.args == "img locked" && access((d + "/locked").c_str(), W_OK) == 0) continue;  // root
        ProgRun r = RunProg(d, "umriss", c.args, 300);
        EXPECT_EQ(r.code, 1) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.msg)) << c.args << "\n" << r.out;
        EXPECT_FALSE(Has(r, "skipped")) << c.args << "\n" << r.out;
        EXPECT_FALSE(Has(r, "not decoded")) << c.args << "\n" << r.out;
    }
    EXPECT_TRUE(Listing(d + "/locked").empty());
}

// A descriptor folder that could not be looked at (a link loop, the
// permission check failing with an I/O error or a stale handle) is neither
// missing nor unwritable: both forms say they could not look at it, before
// an image is decoded, and write nothing. The rights and a read-only file
// system still say it is not writable.
TEST(UmrissInput, DescriptorFolderThatCannotBeLookedAtSaysSo) {
    std::string d = Scratch("umriss_in_unseen");
    mkdir((d + "/img").c_str(), 0700);
    mkdir((d + "/Desc").c_str(), 0700);
    WritePng(d + "/img/a.png", 40, 48, 1);
    ASSERT_EQ(symlink("loop", (d + "/loop").c_str()), 0);
    struct Case {
        std::vector<std::string> args;
        int err;  // the permission check's error; 0: none fails
        std::string said;
    } cases[] = {
        {{"img/a.png", "loop"}, 0,
         "umriss: could not look at descriptor folder loop: Too many levels of symbolic links\n"},
        {{"img", "loop/"}, 0,
         "umriss: could not look at descriptor folder loop/: Too many levels of symbolic links\n"},
        {{"img/a.png", "Desc/"}, EIO,
         "umriss: could not look at descriptor folder Desc/: Input/output error\n"},
        {{"img", "Desc"}, ESTALE,
         "umriss: could not look at descriptor folder Desc: Stale file handle\n"},
        {{"img", "Desc/"}, EROFS,
         "umriss: descriptor folder Desc/ is not writable: Read-only file system\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + strerror(c.err));
        ProgRun r = c.err ? RunProgFailing(d, "umriss", c.args, AccessChecks(), c.err)
                          : RunProg(d, "umriss", c.args[0] + " " + c.args[1], 300);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_TRUE(Has(r, c.said)) << r.out;
        EXPECT_FALSE(Has(r, "not decoded")) << r.out;
        EXPECT_TRUE(Listing(d + "/Desc").empty());
    }
}

// What umriss does not read is named: a link loop given as the image (not
// called missing), a folder named like an image inside a folder run, and
// arguments after the two paths, by their place on the command line.
TEST(UmrissInput, PassedOverIsNamed) {
    std::string d = Scratch("umriss_in_named");
    mkdir((d + "/img").c_str(), 0700);
    mkdir((d + "/img/sub.png").c_str(), 0700);
    mkdir((d + "/Desc").c_str(), 0700);
    WritePng(d + "/img/a.png", 40, 48, 1);
    ASSERT_EQ(symlink("loop.png", (d + "/loop.png").c_str()), 0);
    struct Case {
        std::string args;
        int code;
        std::string msg;
    } cases[] = {
        {"loop.png Desc", 1,
         "umriss: loop.png: cannot be opened: Too many levels of symbolic links (a link loop)\n"},
        {"img Desc", 0, "umriss: img/sub.png is a folder, not an image; passed over\n"},
        {"--levels 2 img/a.png Desc x y", 0,
         "umriss: argument 5 (x) ignored: umriss reads an image (or a folder of images) and a "
         "descriptor folder\n"
         "umriss: argument 6 (y) ignored: umriss reads an image (or a folder of images) and a "
         "descriptor folder\n"
         "img/a.png [40 x 48, 2 levels] -> Desc/DSC_i0.dsc\n"},
        {"img Desc more --levels=1", 0,
         "umriss: argument 3 (more) ignored: umriss reads an image (or a folder of images) and a "
         "descriptor folder\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, "umriss", c.args, 300);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.msg)) << c.args << "\n" << r.out;
    }
}

// A folder run ended by a signal to the run alone, while its decoding child
// or its worker is held before an image: the child ends with the run. Ended
// by SIGTERM, SIGINT or SIGHUP the run passes the signal on and waits for the
// child, so it is gone when the run has ended; ended by SIGKILL, the kernel
// kills it. The child is then let go: one that had outlived the run would
// write its descriptor file now. None may.
TEST(UmrissInput, FolderRunEndedBySignalEndsItsChild) {
    struct Case {
        const char* name;
        const char* args;  // --levels: no decoding child, the worker is held
        int sig;
    } cases[] = {
        {"worker, SIGTERM", "--levels 2 img Desc", SIGTERM},
        {"worker, SIGINT", "--levels 2 img Desc", SIGINT},
        {"worker, SIGHUP", "--levels 2 img Desc", SIGHUP},
        {"worker, SIGKILL", "--levels 2 img Desc", SIGKILL},
        {"decoding child, SIGTERM", "img Desc", SIGTERM},
        {"decoding child, SIGKILL", "img Desc", SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string d = UmrissScratch("umriss_in_signal");
        WritePng(d + "/img/a.png", 48, 64, 1);
        WritePng(d + "/img/b.png", 64, 48, 2);
        pid_t run = StartUmriss(d, c.args, {{"KONTUR_UMRISS_HOLD_AT", "a.png"}});
        ASSERT_GT(run, 0);
        if (!WaitForFile(d + kHeld, 300)) {
            int st;
            WaitExit(run, 0, &st);
            FAIL() << "never held\n" << Slurp(d + "/.stdout");
        }
        const pid_t held = HeldPid(d);
        ASSERT_GT(held, 0);
        EXPECT_NE(held, run);
        EXPECT_TRUE(Alive(held));
        ASSERT_EQ(kill(run, c.sig), 0);
        int st = 0;
        ASSERT_TRUE(WaitExit(run, 120, &st));
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == c.sig) << st;
        if (c.sig != SIGKILL) {
            EXPECT_FALSE(Alive(held)) << "the run ended before its child";
        }
        EXPECT_TRUE(GoneWithin(held, 60)) << "the child outlived the run";
        unlink((d + kHeld).c_str());
        if (Alive(held)) {  // let it show what it does, then end it
            GoneWithin(held, 120);
            kill(held, SIGKILL);
        }
        EXPECT_EQ(Listing(d + "/Desc"), std::vector<std::string>()) << Slurp(d + "/.stdout");
        EXPECT_EQ(Slurp(d + "/.stdout").find("skipped"), std::string::npos);
    }
}

// An image replaced after the run's level count was printed, before the
// worker decodes it, is checked again by its decoded size: one too small for
// the level count (or at all) is named and skipped with the reason the header
// check gives, so that every file of the run has one level count; a larger
// one is extracted on the run's count.
TEST(UmrissInput, FolderRunChecksAReplacedImage) {
    struct Case {
        const char* name;
        const char* args;
        int rows, cols, code;
        std::vector<std::string> want;  // from the level count on
    } cases[] = {
        {"--levels, too small for them", "--levels 3 img Desc", 40, 40, 1,
         {"umriss: every image on 3 levels (--levels)",
          "img/a.png [64 x 72, 3 levels] -> Desc/DSC_i0.dsc",
          "umriss: img/b.png is 40 x 40 pixels: too small for 3 levels (it allows 2); skipped",
          "1 descriptor files written to Desc/; 1 of 2 images skipped"}},
        {"level count read in full, too small for it", "img Desc", 40, 40, 1,
         {"umriss: every image on 3 levels (the most that every image allows)",
          "img/a.png [64 x 72, 3 levels] -> Desc/DSC_i0.dsc",
          "umriss: img/b.png is 40 x 40 pixels: too small for 3 levels (it allows 2); skipped",
          "1 descriptor files written to Desc/; 1 of 2 images skipped"}},
        {"too small for an image", "img Desc", 3, 3, 1,
         {"umriss: every image on 3 levels (the most that every image allows)",
          "img/a.png [64 x 72, 3 levels] -> Desc/DSC_i0.dsc",
          "umriss: img/b.png is 3 x 3 pixels; images of fewer than 10 pixels are refused; skipped",
          "1 descriptor files written to Desc/; 1 of 2 images skipped"}},
        {"larger", "--levels 3 img Desc", 256, 256, 0,
         {"umriss: every image on 3 levels (--levels)",
          "img/a.png [64 x 72, 3 levels] -> Desc/DSC_i0.dsc",
          "img/b.png [256 x 256, 3 levels] -> Desc/DSC_i1.dsc",
          "2 descriptor files written to Desc/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string d = UmrissScratch("umriss_in_replaced");
        WritePng(d + "/img/a.png", 64, 72, 1);
        WritePng(d + "/img/b.png", 64, 72, 2);
        pid_t run = StartUmriss(d, c.args, {{"KONTUR_UMRISS_HOLD_AT", "b.png"}});
        ASSERT_GT(run, 0);
        const bool held = WaitForFile(d + kHeld, 300);
        if (held) {
            WritePng(d + "/new.png", c.rows, c.cols, 7);
            EXPECT_EQ(rename((d + "/new.png").c_str(), (d + "/img/b.png").c_str()), 0);
            unlink((d + kHeld).c_str());
        }
        int st = 0;
        ASSERT_TRUE(WaitExit(run, 300, &st)) << Slurp(d + "/.stdout");
        ASSERT_TRUE(held) << Slurp(d + "/.stdout");
        const std::string out = Slurp(d + "/.stdout");
        ASSERT_TRUE(WIFEXITED(st)) << out;
        EXPECT_EQ(WEXITSTATUS(st), c.code) << out;
        EXPECT_EQ(Lines(After(out, "umriss: every image")), c.want) << out;
        EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i0.dsc"), 3);
        EXPECT_EQ(Exists(d + "/Desc/DSC_i1.dsc"), c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i1.dsc"), 3);
        }
    }
}

// A worker killed right after it marked an image's file written (while it
// would free the image's stores) costs the run nothing: the file counts as
// written, not as skipped or as an older file, and a new worker goes on.
TEST(UmrissInput, WorkerKilledAfterItsFileIsInPlace) {
    std::string d = UmrissScratch("umriss_in_killdone");
    WritePng(d + "/img/a.png", 48, 64, 1);
    WritePng(d + "/img/b.png", 64, 48, 2);
    WritePng(d + "/img/c.png", 48, 48, 3);
    setenv("KONTUR_UMRISS_KILL_DONE", "b.png", 1);
    ProgRun r = RunProg(d, "umriss", "img Desc", 300);
    unsetenv("KONTUR_UMRISS_KILL_DONE");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<std::string> want = {
        "umriss: every image on 2 levels (the most that every image allows)",
        "img/a.png [48 x 64, 2 levels] -> Desc/DSC_i0.dsc",
        "img/b.png [64 x 48, 2 levels] -> Desc/DSC_i1.dsc",
        "img/c.png [48 x 48, 2 levels] -> Desc/DSC_i2.dsc",
        "3 descriptor files written to Desc/",
    };
    EXPECT_EQ(Lines(After(r.out, "umriss: every image")), want) << r.out;
    std::vector<std::string> files = {"DSC_i0.dsc", "DSC_i1.dsc", "DSC_i2.dsc"};
    EXPECT_EQ(Listing(d + "/Desc"), files);
}

// Temporary files of a run's descriptor files that a killed writer left are
// removed and named before the run writes; one a live writer holds (locked,
// as a second run writing the same folder holds its own) is kept, and so are
// those of files the run does not write and names without the system's mark.
TEST(UmrissInput, LeftTemporaryFilesRemoved) {
    struct Case {
        const char* name;
        const char* args;
        std::vector<std::string> removed, kept;
    } cases[] = {
        {"folder", "img Desc",
         {".kontur-DSC_i0.dsc.tmpAb12Cd", ".kontur-DSC_i1.dsc.tmpZZZZZZ"},
         {".kontur-DSC_i0.dsc.tmp", ".kontur-DSC_i01.dsc.tmpAb12Cd",
          ".kontur-DSC_i2.dsc.tmpLive00", ".kontur-DSC_i7.dsc.tmpAb12Cd",
          ".kontur-DSC_i1.dsc.tmpAb12Cd.x", "DSC_i0.dsc.tmpAb12Cd", "kontur-DSC_i1.dsc.tmpAb12Cd"}},
        {"one image", "img/a.png Desc",
         {".kontur-DSC_i0.dsc.tmpAb12Cd"},
         {".kontur-DSC_i0.dsc.tmpLive00", ".kontur-DSC_i1.dsc.tmpZZZZZZ",
          ".kontur-DSC_i2.dsc.tmpAb12Cd", "DSC_i0.dsc.tmpAb12Cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string d = UmrissScratch("umriss_in_tmp");
        WritePng(d + "/img/a.png", 48, 64, 1);
        WritePng(d + "/img/b.png", 64, 48, 2);
        WritePng(d + "/img/c.png", 48, 48, 3);
        int live = -1;
        for (const std::vector<std::string>* v : {&c.removed, &c.kept})
            for (const std::string& t : *v) {
                kt::WriteBytes(d + "/Desc/" + t, {1, 2, 3});
                if (t.find("Live") == std::string::npos) continue;
                live = open((d + "/Desc/" + t).c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(live, 0);
                ASSERT_EQ(flock(live, LOCK_EX | LOCK_NB), 0);
            }
        ProgRun r = RunProg(d, "umriss", c.args, 300);
        if (live >= 0) close(live);
        EXPECT_EQ(r.code, 0) << r.out;
        std::string said;
        for (const std::string& t : c.removed)
            said += "umriss: Desc/" + t + " removed: left by a writer that was killed\n";
        EXPECT_TRUE(Has(r, said)) << r.out;
        size_t nSaid = 0;
        for (size_t at = 0; (at = r.out.find(" removed: ", at)) != std::string::npos; at++) nSaid++;
        EXPECT_EQ(nSaid, c.removed.size()) << r.out;
        for (const std::string& t : c.removed) EXPECT_FALSE(Exists(d + "/Desc/" + t)) << t;
        for (const std::string& t : c.kept) EXPECT_TRUE(Exists(d + "/Desc/" + t)) << t;
        EXPECT_TRUE(Exists(d + "/Desc/DSC_i0.dsc"));
    }
}

// An image name may hold any byte, the worker's mark byte (0x1e) and line
// ends too: printed, such a name is text like any other and never counts as a
// file written. a's place holds a folder, so a is skipped and that folder is
// named as an older file; b and c are written, their lines printed whole.
TEST(UmrissInput, MarkByteInAnImageName) {
    std::string d = UmrissScratch("umriss_in_markbyte");
    ASSERT_EQ(mkdir((d + "/Desc/DSC_i0.dsc").c_str(), 0700), 0);
    const std::string b = "b\x1e" "D0.png", c = "c\n\x1e" "D0\n\x1e" "U2\n.png";
    WritePng(d + "/img/a.png", 40, 48, 1);
    WritePng(d + "/img/" + b, 48, 40, 2);
    WritePng(d + "/img/" + c, 48, 48, 3);
    ProgRun r = RunProg(d, "umriss", "img Desc", 300);
    EXPECT_EQ(r.code, 1) << r.out;
    const std::string want =
        "umriss: every image on 2 levels (the most that every image allows)\n"
        "umriss: img/a.png: [si_Desc] could not replace Desc/DSC_i0.dsc: Is a directory. (exit "
        "status 1); skipped\n"
        "img/" + b + " [48 x 40, 2 levels] -> Desc/DSC_i1.dsc\n"
        "img/" + c + " [48 x 48, 2 levels] -> Desc/DSC_i2.dsc\n"
        "umriss: Desc/DSC_i0.dsc is not from this run (an older file)\n"
        "2 descriptor files written to Desc/; 1 of 3 images skipped; 1 older descriptor files in "
        "the folder\n";
    EXPECT_EQ(After(r.out, "umriss: every image"), want) << r.out;
    std::vector<std::string> files = {"DSC_i0.dsc", "DSC_i1.dsc", "DSC_i2.dsc"};
    EXPECT_EQ(Listing(d + "/Desc"), files);
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i1.dsc"), 2);
    EXPECT_EQ(LevelsOf(d + "/Desc/DSC_i2.dsc"), 2);
}
