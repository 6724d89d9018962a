// umriss: turns images into image descriptor files.
//   umriss [--levels N] IMAGE DESCFOLDER        writes DESCFOLDER/DSC_i0.dsc
//   umriss [--levels N] IMAGEFOLDER DESCFOLDER  writes DESCFOLDER/DSC_i<n>.dsc
//                                   for the n-th image of the folder, names sorted
// An image is any file whose extension names an image format (jpg, jpeg, png,
// bmp, tga, gif, psd, hdr, pic, pnm, ppm, pgm; any case); the reader checks
// each from its header before decoding and refuses what it cannot trust.
// A folder run extracts every image on one level count, so that its files
// can be matched with one another: N, or else the most that every image read
// in full allows (at most 5). An image that cannot be read, is refused, or
// stops the extraction or the write of its file is named and skipped; the
// others are extracted one after the other, each in a worker process of its
// own that the library's stops cannot take the run down with; the worker
// (and the child that decodes for the level count) ends with the run,
// however the run ends.
// Before any work a run refuses to replace one of its own images, or to remove
// one named as a temporary file of its descriptor files, and then removes the
// temporary files of its descriptor files that killed writers left.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescType.h"
#include "A_ANF/Params/ArgParse.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Space/DESCPYR.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "IMGutil/FileIO.h"

namespace {

// The descriptor file head holds sides up to this many pixels; a larger
// image is refused before a pixel is decoded.
const int kSideMax = kImgSideMax;
// The figure store of a level holds one row per twenty pixels, rounded; an
// image of fewer pixels than this gets no row and could not be extracted, so
// it is refused with a plain message.
const int kPixMin = 10;
// Most levels an image gets by default; fewer when a level side would fall
// below 16 pixels.
const int kLevels = 5;

void Usage() {
    printf("usage: umriss IMAGE DESCFOLDER\n");
    printf("       umriss IMAGEFOLDER DESCFOLDER\n");
    printf("       option --levels N (1 to %d): extract on N levels\n", kLevels);
    printf("writes one image descriptor file per image: DESCFOLDER/DSC_i<n>.dsc\n");
}

bool IsDir(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(const char* dir) {
    std::string s(dir);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

bool IsImageName(const std::string& name) {
    static const char* const kExt[] = {"jpg", "jpeg", "png", "bmp", "tga", "gif",
                                       "psd", "hdr", "pic", "pnm", "ppm", "pgm"};
    size_t k = name.find_last_of('.');
    if (k == std::string::npos || k == 0) return false;
    std::string ext = name.substr(k + 1);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    for (const char* e : kExt)
        if (ext == e) return true;
    return false;
}

// Takes "--levels N" (or "--levels=N") out of the arguments; 0 when absent.
// place[k] receives the position argument k had on the command line.
int TakeLevels(int* argc, char** argv, std::vector<int>* place) {
    int nLev = 0, k = 1;
    place->assign(1, 0);
    for (int i = 1; i < *argc; i++) {
        const char* val = nullptr;
        if (!strcmp(argv[i], "--levels")) {
            if (i + 1 >= *argc) u_Stop("umriss: --levels needs a number from 1 to %d\n", kLevels);
            val = argv[++i];
        } else if (!strncmp(argv[i], "--levels=", 9)) {
            val = argv[i] + 9;
        } else {
            place->push_back(i);
            argv[k++] = argv[i];
            continue;
        }
        char* end = nullptr;
        long n = strtol(val, &end, 10);
        if (end == val || *end != '\0' || n < 1 || n > kLevels)
            u_Stop("umriss: --levels needs a number from 1 to %d, not '%s'\n", kLevels, val);
        nLev = (int)n;
    }
    *argc = k;
    argv[k] = nullptr;
    return nLev;
}

// Levels an image of this size gets: halving while both sides stay 16 or more.
int LevelsAllowed(const int* szI) {
    dimImgSpc D;
    i_DimPyr(&D, kLevels, szI);
    return D.nLev;
}

// One image file and what its header says.
struct Image {
    std::string path, name;
    int place = 0;  // place in the sorted list: the n of DSC_i<n>
    int szI[3] = {0, 0, 0};
    int nLevAllowed = 0;
    int res = IMGRD_OK;  // the reader's outcome; IMGRD_OK for a size refusal
};

// Checks an image by its size (I->szI, from its header or from its decoded
// pixels): "" when it can be extracted on nLev levels (0: on as many as it
// allows), else the reason. Sets I->nLevAllowed.
std::string SizeRefusal(Image* I, int nLev) {
    char buf[200];
    if (I->szI[0] * I->szI[1] < kPixMin) {
        snprintf(buf, sizeof buf, "%s is %d x %d pixels; images of fewer than %d pixels are refused",
                 I->path.c_str(), I->szI[0], I->szI[1], kPixMin);
        return buf;
    }
    I->nLevAllowed = LevelsAllowed(I->szI);
    if (nLev > I->nLevAllowed) {
        snprintf(buf, sizeof buf, "%s is %d x %d pixels: too small for %d levels (it allows %d)",
                 I->path.c_str(), I->szI[0], I->szI[1], nLev, I->nLevAllowed);
        return buf;
    }
    return std::string();
}

// Checks an image from its header, nothing decoded: "" when it can be
// extracted on nLev levels (0: on as many as it allows), else the reason.
std::string Admit(Image* I, int nLev) {
    std::string why;
    I->res = v_ImgFile(I->path.c_str(), kSideMax, I->szI, &why);
    if (I->res == IMGRD_TOOLARGE) {
        char buf[200];
        snprintf(buf, sizeof buf, "%s is %d x %d pixels; sides above %d are refused",
                 I->path.c_str(), I->szI[0], I->szI[1], kSideMax);
        return buf;
    }
    if (I->res != IMGRD_OK) return I->path + ": " + why;
    return SizeRefusal(I, nLev);
}

// The worker of a folder run reports to the run that its image is settled
// (see Worker) in a mark sent on a pipe of its own, apart from everything the
// worker prints: no image name or printed text can pass for one. A mark is a
// letter of MarkKind, the image's index in the run's list and a line end,
// sent in one write; the run counts it only whole and for the worker's image.
enum MarkKind : char { MARK_DONE = 'D', MARK_UNREAD = 'U' };

// Where a worker sends its mark: the pipe's end, and its image's index.
struct MarkTo {
    int fd;
    size_t k;
};

std::string MarkText(MarkKind what, size_t k) {
    char buf[32];
    snprintf(buf, sizeof buf, "%c%zu\n", (char)what, k);
    return buf;
}

void Mark(const MarkTo& M, MarkKind what) {
    fflush(stdout);  // what the worker printed of the image is out before the run counts it
    const std::string m = MarkText(what, M.k);
    ssize_t n;
    while ((n = write(M.fd, m.data(), m.size())) < 0 && errno == EINTR) {
    }
    if (n != (ssize_t)m.size()) _exit(1);  // the run is gone
}

// Extracts one decoded image on nLev levels, writes its descriptor file and
// frees everything allocated for the image again. In a worker (mark given)
// the image is marked done as soon as its file is in place, before the stores
// are freed: a worker killed while it frees them costs the run no file it has
// written. Test hook: KONTUR_UMRISS_KILL_DONE holding the image's name makes
// the worker kill itself (SIGKILL) right after that mark.
void ExtractOne(uint8_t* img, const Image& I, int nLev, const char* out, const MarkTo* mark) {
    dimArchit A;
    A.nLev = nLev;
    A.szI[0] = I.szI[0];
    A.szI[1] = I.szI[1];
    A.typ = IMGSPCISPYR;
    i_FEATxtr(&A);

    prmFEXT P;
    prmFDSC D;
    speicher S;
    m_SPCH(&S, A.Spc);
    features F;
    m_FEATxtr(&F, &S, A.Spc, P.Flkm);
    wkbFeat W;
    m_FeatWkb(&W, A.Spc, &S);
    gxyDESC G;
    m_DESCgxy(&G, A.Spc, P.Flkm.depth);

    F.ISP.RGB[0] = img;
    DESCxtr(&F, &W, &G, A, P, D);
    imgZug Z;
    u_ImgZug(I.name, 0, -1, -1, &Z);
    si_Desc(A, G.ABS, Z, out);
    printf("%s [%d x %d, %d levels] -> %s\n", I.path.c_str(), I.szI[0], I.szI[1], A.nLev, out);
    if (mark) {
        Mark(*mark, MARK_DONE);
        const char* killDone = getenv("KONTUR_UMRISS_KILL_DONE");
        if (killDone && I.name == killDone) raise(SIGKILL);
    }

    F.ISP.RGB[0] = nullptr;  // the image buffer is the caller's
    d_DESCgxy(G);
    d_FeatWkb(W);
    d_FEATxtr(F);
    d_SPCH(S);
}

// Decodes an admitted image; nullptr and the reason when the decoder fails.
uint8_t* Decode(Image* I, std::string* why) {
    std::string what;
    uint8_t* img = lt_Img(I->path.c_str(), 3, kSideMax, I->szI, &I->res, &what);
    if (!img) *why = I->path + ": " + what;
    return img;
}

// Decodes an admitted image and checks it again by its decoded size, as the
// file may have been replaced since its header was read: nullptr and the
// reason when it does not decode or no longer allows nLev levels (0: any
// count; I->res is then IMGRD_OK, a refusal).
uint8_t* DecodeForLevels(Image* I, int nLev, std::string* why) {
    uint8_t* img = Decode(I, why);
    if (!img) return nullptr;
    *why = SizeRefusal(I, nLev);
    if (why->empty()) return img;
    free(img);
    I->res = IMGRD_OK;
    return nullptr;
}

// ---- the files a run writes ----

// The canonical name of place n's descriptor file, without the folder.
std::string DscName(size_t n) { return u_dfpDsc("", (int)n); }

// What a run writes into its descriptor folder.
struct RunFiles {
    std::string dscDir;  // ending in '/'
    size_t nPlaces = 0;  // it writes DSC_i<n>.dsc for n < nPlaces
};

// The run's files; its images become the run's inputs as they are before the
// run removes or writes anything, which keeps them out of reach of the
// removal of left files.
RunFiles RegisterImages(const std::string& dscDir, const std::vector<std::string>& images,
                        size_t nPlaces) {
    RunFiles R;
    R.dscDir = dscDir;
    R.nPlaces = nPlaces;
    for (const std::string& p : images) u_AddRunInput("the image " + p, p.c_str());
    return R;
}

// True when name is that of one of the run's descriptor files.
bool IsRunFile(const std::string& name, size_t nPlaces) {
    if (name.compare(0, 5, "DSC_i") != 0 || name.find_first_of("0123456789") != 5) return false;
    unsigned long n = strtoul(name.c_str() + 5, nullptr, 10);
    return n < nPlaces && name == DscName(n);
}

// Accepts the target names of the run's descriptor files, for the walks of
// their temporary files (".kontur-DSC_i<n>.dsc.tmpXXXXXX").
std::function<bool(const std::string&)> RunFileTargets(const RunFiles& R) {
    return [&R](const std::string& t) { return IsRunFile(t, R.nPlaces); };
}

// Stops before any work when a descriptor file the run would replace, or a
// temporary file of one that it would remove, is one of its images, under any
// name, path or link: "umriss: descriptor file Desc/DSC_i0.dsc is the image
// ...: refused, the run would overwrite its own input. Aborted", and
// "umriss: temporary file Desc/.kontur-DSC_i0.dsc.tmpAbCdEf is the image ...:
// refused, the run would remove its own input. Aborted", status 1.
void RefuseOwnInput(const RunFiles& R) {
    for (size_t n = 0; n < R.nPlaces; n++)
        v_NotRunInput("umriss: descriptor file", (R.dscDir + DscName(n)).c_str());
    for (const std::string& t : u_TmpNames(R.dscDir, RunFileTargets(R)))
        if (const runInput* I = u_RunInputAt((R.dscDir + t).c_str()))
            u_Stop("umriss: temporary file %s%s is %s: refused, the run would remove its own "
                   "input. Aborted\n",
                   R.dscDir.c_str(), t.c_str(), I->what.c_str());
}

// Removes what writers that were killed left of the run's files: temporary
// files ".kontur-DSC_i<n>.dsc.tmpXXXXXX" (n < nPlaces) that no process holds, and
// names each. A writer holds its temporary file locked until it renames it,
// so the file of a writer still at work (a second run writing into the same
// folder at this moment) is kept; so is one of a file this run does not
// write, and one that is an image of the run (refused before any work, but
// the folder may have changed since; see RegisterImages). Where the folder
// makes no unnamed file, a writer's empty file in the moment before it is
// locked may be taken (the writer then makes another), and is named as such
// (u_SayTmpsRemoved).
void RemoveLeftTmps(const RunFiles& R) {
    u_SayTmpsRemoved("umriss: ", u_SweepDeadTmps(R.dscDir, RunFileTargets(R)));
}

// A single image: a refusal stops with status 1, an image the reader does
// not load with 255, as the image loader does. Its size is checked again
// once decoded: the file may have been replaced since its header was read.
int RunOne(const char* path, const std::string& dscDir, int nLev) {
    Image I;
    I.path = path;
    I.name = u_LastPart(I.path);
    const RunFiles R = RegisterImages(dscDir, {I.path}, 1);
    RefuseOwnInput(R);
    RemoveLeftTmps(R);
    std::string why = Admit(&I, nLev);
    uint8_t* img = why.empty() ? DecodeForLevels(&I, nLev, &why) : nullptr;
    if (!img) {
        printf("umriss: %s\n", why.c_str());
        fflush(stdout);
        bool bRefused = I.res == IMGRD_OK || I.res == IMGRD_TOOLARGE || I.res == IMGRD_NOTREG;
        exit(bRefused ? 1 : -1);
    }
    ExtractOne(img, I, nLev > 0 ? nLev : I.nLevAllowed, u_dfpDsc(dscDir.c_str(), 0), nullptr);
    free(img);
    return 0;
}

// Descriptor files DSC_i<n>.dsc in the folder that the run did not write.
std::vector<std::string> OlderFiles(const std::string& dscDir, const std::vector<bool>& written) {
    std::vector<std::string> older;
    DIR* d = opendir(dscDir.c_str());
    if (!d) return older;
    while (const dirent* e = readdir(d)) {
        const char* s = e->d_name;
        size_t len = strlen(s);
        if (len < 10 || strncmp(s, "DSC_i", 5) || strcmp(s + len - 4, ".dsc")) continue;
        size_t nDig = strspn(s + 5, "0123456789");
        if (nDig == 0 || 5 + nDig != len - 4) continue;
        unsigned long n = strtoul(s + 5, nullptr, 10);
        if (n >= written.size() || !written[n]) older.push_back(s);
    }
    closedir(d);
    std::sort(older.begin(), older.end());
    return older;
}

// ---- the processes of a folder run ----
// A folder run starts a decoding child and then extraction workers, one at a
// time, and each ends with the run, so that none writes a file after the run
// has ended (a second run into the same folder would meet it there). A run
// ended by SIGTERM, SIGINT or SIGHUP passes the signal on to its child, waits
// for it, removes what the child left of the run's files and then ends by the
// same signal. A run ended in any other way (SIGKILL, a crash) has its child
// killed by the kernel (PR_SET_PDEATHSIG). A signal that comes while no child
// runs ends the run at once, as by default. Two runs writing into one folder
// at once each replace whole files through their own temporary files (the
// last rename wins), and neither removes a temporary file the other holds.

const int kPassedOn[] = {SIGTERM, SIGINT, SIGHUP};
bool gPassing[3] = {false, false, false};  // kPassedOn[i] is caught and passed on
volatile sig_atomic_t gChild = 0;   // pid of the child that runs; 0 when none
volatile sig_atomic_t gEndSig = 0;  // the signal that ends the run once its child is gone

void PassOn(int sig) {
    const pid_t child = gChild;
    if (child > 0) {
        gEndSig = sig;
        kill(child, sig);  // the run reads on until the child's pipe closes
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);  // blocked in this handler: it ends the run as the handler returns
}

void PassedOnSet(sigset_t* set) {
    sigemptyset(set);
    for (int sig : kPassedOn) sigaddset(set, sig);
}

// Ends the run by the signal it was sent, after its child has ended.
[[noreturn]] void EndBySignal() {
    const int sig = gEndSig;
    fflush(stdout);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);  // not reached
}

// Starts a child process whose writes to fds[1] reach the parent through
// fds[0], and with marks given, to marks[1] through marks[0], a second pipe;
// each side closes the ends it does not use. Returns the child's pid, 0 in
// the child. No pipe or process for the job (what) stops the run.
// The pipes are made for this child alone, close-on-exec: a later child
// holds no end of them, so that each end reads to its end once this child
// has ended.
// The signals passed on are blocked from before the fork until the parent
// has noted the child's pid: one that comes in between reaches the child.
pid_t ForkPiped(const char* what, int fds[2], int marks[2] = nullptr) {
    static bool bHandled = false;
    if (!bHandled) {
        // A signal the run was started ignoring (nohup, a background job)
        // stays ignored, in the run and in its children.
        struct sigaction sa, was;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = PassOn;
        sa.sa_flags = SA_RESTART;  // the run's reads and writes go on undisturbed
        PassedOnSet(&sa.sa_mask);
        for (int i = 0; i < 3; i++)
            gPassing[i] = sigaction(kPassedOn[i], nullptr, &was) == 0 &&
                          was.sa_handler != SIG_IGN && sigaction(kPassedOn[i], &sa, nullptr) == 0;
        bHandled = true;
    }
    fflush(stdout);  // nothing buffered is printed twice
    if (pipe2(fds, O_CLOEXEC) != 0 || (marks && pipe2(marks, O_CLOEXEC) != 0))
        u_Stop("umriss: no pipe for the %s: %s\n", what, strerror(errno));
    sigset_t pass, old;
    PassedOnSet(&pass);
    sigprocmask(SIG_BLOCK, &pass, &old);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        for (int i = 0; i < 3; i++)
            if (gPassing[i]) signal(kPassedOn[i], SIG_DFL);
        sigprocmask(SIG_SETMASK, &old, nullptr);
        // Killed when the run ends, whatever ends it. A run that ended before
        // the request was made shows in the parent's pid: the child has been
        // handed to another process by then.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
        close(fds[0]);
        if (marks) close(marks[0]);
        return 0;
    }
    if (pid > 0) gChild = pid;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) u_Stop("umriss: no process for the %s: %s\n", what, strerror(errno));
    close(fds[1]);
    if (marks) close(marks[1]);
    return pid;
}

// Waits for the child to end and returns its status. The child is reaped
// only after it has stopped being the one a signal is passed on to: until
// then its pid, held by the ended child, cannot be another process's.
int WaitChild(pid_t pid) {
    siginfo_t si;
    while (waitid(P_PID, (id_t)pid, &si, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    sigset_t pass, old;
    PassedOnSet(&pass);
    sigprocmask(SIG_BLOCK, &pass, &old);
    gChild = 0;
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return st;
}

// Test hook: KONTUR_UMRISS_HOLD_AT holding an image's name makes the decoding
// child and the worker stop before they decode that image until the test lets
// them go on: the process writes its pid to the file ".umriss-held" in the
// current folder and waits until that file is gone. The tests replace the
// image in that moment, or end the run and see that the child ends with it.
void HoldAt(const Image& I) {
    const char* at = getenv("KONTUR_UMRISS_HOLD_AT");
    if (!at || I.name != at) return;
    FILE* f = fopen(".umriss-held.tmp", "w");
    if (!f || fprintf(f, "%ld\n", (long)getpid()) < 0 || fclose(f) != 0 ||
        rename(".umriss-held.tmp", ".umriss-held") != 0)
        _exit(1);
    struct stat st;
    while (stat(".umriss-held", &st) == 0) usleep(10000);
}

// The level count of a folder run: the most that every image read in full
// allows. Images are decoded in the order of the levels they allow, fewest
// first, until one decodes in full; its count is the run's, as every image
// after it allows at least as many. An image that does not decode is named,
// counted as skipped and left out. 0 when no image decodes.
// The decoding is done in a child process: a decoded buffer freed here would
// raise the allocator's mmap threshold before the first extraction, and the
// worker forked later would reach a higher peak of memory (an eighth more on
// a folder of photographs). The child sends one line per image it decoded:
// "U<k> <reason>" when image k does not decode, "R<k>" when it does.
int LevelsReadInFull(std::vector<Image>* admitted, size_t* nSkip) {
    std::vector<size_t> order(admitted->size());
    for (size_t k = 0; k < order.size(); k++) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return (*admitted)[a].nLevAllowed < (*admitted)[b].nLevAllowed;
    });
    int fds[2];
    pid_t pid = ForkPiped("decoding", fds);
    if (pid == 0) {
        // What the loader prints of an image (a warning read through) is
        // printed by the worker that extracts it, once.
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(1);
        close(null);
        FILE* f = fdopen(fds[1], "w");
        if (!f) _exit(1);
        for (size_t k : order) {
            HoldAt((*admitted)[k]);
            std::string why;
            uint8_t* img = Decode(&(*admitted)[k], &why);
            if (img) {
                fprintf(f, "R%zu\n", k);
                break;
            }
            for (char& c : why)
                if (c == '\n') c = ' ';
            fprintf(f, "U%zu %s\n", k, why.c_str());
        }
        _exit(fclose(f) == 0 ? 0 : 1);
    }
    FILE* f = fdopen(fds[0], "r");
    if (!f) u_Stop("umriss: no pipe for the decoding: %s\n", strerror(errno));
    std::vector<bool> unread(admitted->size(), false);
    int nLev = -1;
    char* line = nullptr;
    size_t cap = 0;
    ssize_t len;
    while (nLev < 0 && (len = getline(&line, &cap, f)) > 1) {
        if (line[len - 1] == '\n') line[len - 1] = '\0';
        size_t k = strtoul(line + 1, nullptr, 10);
        if (k >= admitted->size()) break;
        if (line[0] == 'R') {
            nLev = (*admitted)[k].nLevAllowed;
        } else {
            const char* why = strchr(line, ' ');
            printf("umriss: %s; skipped\n", why ? why + 1 : (*admitted)[k].path.c_str());
            (*nSkip)++;
            unread[k] = true;
        }
    }
    free(line);
    fclose(f);
    WaitChild(pid);
    if (gEndSig) EndBySignal();
    std::vector<Image> kept;
    for (size_t k = 0; k < admitted->size(); k++)
        if (!unread[k]) kept.push_back((*admitted)[k]);
    admitted->swap(kept);
    if (nLev >= 0) return nLev;
    // No image decoded, or the child ended early: the images left count by
    // their headers, and the worker names any that does not decode.
    nLev = kept.empty() ? 0 : kLevels;
    for (const Image& I : kept) nLev = std::min(nLev, I.nLevAllowed);
    return nLev;
}

// ---- the extraction workers of a folder run ----
// The library stops the process on a fault (exit 1, or 255 from a loader),
// so a folder run extracts each image in a worker process of its own: a stop
// costs the run only that image, which is named and skipped. A worker of its
// own per image also keeps a folder run at the memory of its largest image.
// A process that went on from one image to the next would keep the earlier
// images' stores in its heap, and the allocator zero-fills reused memory in
// full where fresh memory is mapped only as far as it is touched: the stores,
// sized for what an image could hold, then stay resident at their full size
// (10 photographs of 1 to 5 Mpx: 2.0 GB against 355 MB for the largest one
// alone). The worker's standard output reaches the run through a pipe, and a
// mark through a second pipe once the image is settled (its file in place, or
// named as not read): the run knows whether a worker that ended early had
// done its work, and takes a stop's message from the last line the worker
// printed.

// Extracts image k and ends. The image is checked again once decoded: one
// replaced since its header was read by one too small for the run's level
// count is named and skipped with the reason the header check gives, so that
// every file of the run has its level count.
// Test hook: KONTUR_UMRISS_KILL_AT holding the image's name makes the worker
// kill itself (SIGKILL) as it starts, as the system does when memory runs
// out; the tests show with it that a worker ended by a signal costs the run
// only that image.
[[noreturn]] void Worker(Image* I, size_t k, int nLev, const std::string& dscDir, int fdOut,
                         int fdMark) {
    if (dup2(fdOut, STDOUT_FILENO) < 0) _exit(1);
    close(fdOut);
    const MarkTo mark = {fdMark, k};
    setvbuf(stdout, nullptr, _IOLBF, 0);  // a crash loses no finished line
    const char* killAt = getenv("KONTUR_UMRISS_KILL_AT");
    if (killAt && I->name == killAt) raise(SIGKILL);
    HoldAt(*I);
    std::string why;
    uint8_t* img = DecodeForLevels(I, nLev, &why);
    if (!img) {
        printf("umriss: %s; skipped\n", why.c_str());
        Mark(mark, MARK_UNREAD);
        _exit(0);
    }
    ExtractOne(img, *I, nLev, u_dfpDsc(dscDir.c_str(), I->place), &mark);
    free(img);
    _exit(0);
}

// What a folder run counts.
struct Tally {
    std::vector<bool> written;  // by place in the sorted list
    size_t nWritten = 0, nSkip = 0;
};

// What the run reads from one worker.
struct WorkerLog {
    std::string part;  // bytes after the last line end
    std::string held;  // the last line the worker printed, relayed only once
                       // it is known not to be the message of a stop
};

void Relay(WorkerLog* L) {
    fputs(L->held.c_str(), stdout);
    L->held.clear();
}

void TakeLine(WorkerLog* L, const std::string& line) {
    Relay(L);
    L->held = line;
}

// Reads the worker's output to its end, relaying it line by line.
void FollowWorker(int fd, WorkerLog* L) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        L->part.append(buf, (size_t)n);
        size_t at = 0, end;
        while ((end = L->part.find('\n', at)) != std::string::npos) {
            TakeLine(L, L->part.substr(at, end + 1 - at));
            at = end + 1;
        }
        L->part.erase(0, at);
    }
    if (!L->part.empty()) TakeLine(L, L->part);
    L->part.clear();
}

// Reads the mark pipe of worker k to its end: the mark the worker sent, or 0
// when it sent none whole (it ended before, or while it sent one).
char MarkOf(int fd, size_t k) {
    std::string got;
    char buf[64];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (got.size() < 64) got.append(buf, (size_t)n);
    }
    for (MarkKind what : {MARK_DONE, MARK_UNREAD})
        if (got == MarkText(what, k)) return what;
    return 0;
}

std::string HowItEnded(int st) {
    char buf[96];
    if (WIFSIGNALED(st))
        snprintf(buf, sizeof buf, "ended by signal %d, %s", WTERMSIG(st), strsignal(WTERMSIG(st)));
    else
        snprintf(buf, sizeof buf, "exit status %d", WIFEXITED(st) ? WEXITSTATUS(st) : st);
    return buf;
}

// Extracts every image of todo on nLev levels, one worker after the other.
void ExtractInWorkers(std::vector<Image>* todo, int nLev, const RunFiles& R, Tally* T) {
    for (size_t k = 0; k < todo->size(); k++) {
        int fds[2], marks[2];
        pid_t pid = ForkPiped("extraction", fds, marks);
        if (pid == 0) Worker(&(*todo)[k], k, nLev, R.dscDir, fds[1], marks[1]);
        WorkerLog L;
        FollowWorker(fds[0], &L);
        close(fds[0]);
        const char mark = MarkOf(marks[0], k);
        close(marks[0]);
        const int st = WaitChild(pid);
        if (gEndSig) {
            RemoveLeftTmps(R);
            EndBySignal();
        }
        if (mark) {  // whatever ended the worker after that costs nothing
            if (mark == MARK_DONE) {
                T->written[(size_t)(*todo)[k].place] = true;
                T->nWritten++;
            } else {
                T->nSkip++;
            }
            Relay(&L);
            continue;
        }
        std::string msg = L.held;
        while (!msg.empty() && isspace((unsigned char)msg.back())) msg.pop_back();
        msg.erase(0, std::min(msg.size(), msg.find_first_not_of(" \t")));
        printf("umriss: %s: %s%s(%s); skipped\n", (*todo)[k].path.c_str(),
               msg.empty() ? "the extraction stopped without a message " : msg.c_str(),
               msg.empty() ? "" : " ", HowItEnded(st).c_str());
        // A worker killed while it wrote the image's file left its temporary file.
        if (WIFSIGNALED(st)) RemoveLeftTmps(R);
        T->nSkip++;
    }
}

// A folder: every image that passes its header checks is extracted on one
// level count; refused and unreadable images, and images that stop the
// extraction or the write of their file, are named and skipped. Status 1
// when an image was skipped or the folder holds descriptor files of an
// earlier run that this run did not replace.
int RunFolder(const std::string& imgDir, const std::string& dscDir, int nLevAsked) {
    size_t first = AIMGNAMES.size();
    r_ImgNamesDir(imgDir.c_str(), ".");
    std::vector<std::string> names, folders;
    for (size_t k = first; k < AIMGNAMES.size(); k++)
        if (IsImageName(AIMGNAMES[k]))
            (IsDir((imgDir + AIMGNAMES[k]).c_str()) ? folders : names).push_back(AIMGNAMES[k]);
    std::sort(names.begin(), names.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : folders)
        printf("umriss: %s%s is a folder, not an image; passed over\n", imgDir.c_str(), f.c_str());
    if (names.empty()) u_Stop("umriss: no image files in %s\n", imgDir.c_str());
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(imgDir + n);
    const RunFiles R = RegisterImages(dscDir, paths, names.size());
    RefuseOwnInput(R);
    RemoveLeftTmps(R);

    std::vector<Image> admitted;
    Tally T;
    T.written.assign(names.size(), false);
    for (size_t i = 0; i < names.size(); i++) {
        Image I;
        I.path = imgDir + names[i];
        I.name = names[i];
        I.place = (int)i;
        std::string why = Admit(&I, nLevAsked);
        if (!why.empty()) {
            printf("umriss: %s; skipped\n", why.c_str());
            T.nSkip++;
        } else {
            admitted.push_back(I);
        }
    }

    int nLev = nLevAsked > 0 ? nLevAsked : LevelsReadInFull(&admitted, &T.nSkip);
    if (!admitted.empty()) {
        printf("umriss: every image on %d levels (%s)\n", nLev,
               nLevAsked > 0 ? "--levels" : "the most that every image allows");
        ExtractInWorkers(&admitted, nLev, R, &T);
    }

    std::vector<std::string> older = OlderFiles(dscDir, T.written);
    for (const std::string& o : older)
        printf("umriss: %s%s is not from this run (an older file)\n", dscDir.c_str(), o.c_str());
    printf("%zu descriptor files written to %s", T.nWritten, dscDir.c_str());
    if (T.nSkip > 0) printf("; %zu of %zu images skipped", T.nSkip, names.size());
    if (!older.empty()) printf("; %zu older descriptor files in the folder", older.size());
    printf("\n");
    return T.nSkip > 0 || !older.empty() ? 1 : 0;
}

// A link that leads round in a circle is named as such, not as a missing
// file, before the argument check looks for the file.
void RefuseLinkLoop(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0 && errno == ELOOP)
        u_Stop("umriss: %s: cannot be opened: %s (a link loop)\n", path, strerror(ELOOP));
}

// Arguments after the two paths are not read; each is named.
void SayIgnored(int argc, char** argv, const std::vector<int>& place) {
    for (int i = 3; i < argc; i++)
        printf("umriss: argument %d (%s) ignored: umriss reads an image (or a folder of images) "
               "and a descriptor folder\n",
               place[(size_t)i], argv[i]);
}

}  // namespace

int main(int argc, char** argv) {
    bDISPmem = 0;  // no allocation messages: one line per image is the report
    std::vector<int> place;
    int nLev = TakeLevels(&argc, argv, &place);
    if (argc < 3) Usage();
    if (argc >= 2 && IsDir(argv[1])) {
        u_ArgImgPathDescXtr(argc, argv);
        v_FolderTakesFiles("umriss", "descriptor folder", argv[2]);
        SayIgnored(argc, argv, place);
        return RunFolder(WithSlash(argv[1]), WithSlash(argv[2]), nLev);
    }
    if (argc >= 3) RefuseLinkLoop(argv[1]);
    u_ArgImgNameDescXtr(argc, argv);
    v_FolderTakesFiles("umriss", "descriptor folder", argv[2]);
    SayIgnored(argc, argv, place);
    return RunOne(argv[1], WithSlash(argv[2]), nLev);
}
