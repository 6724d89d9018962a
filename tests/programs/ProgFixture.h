// Shared by the program tests: a fresh scratch folder per test, a runner that
// starts a built program there as a process (standard output and error and
// the exit status), and writers of the input files: image descriptor files
// from the synthetic space of the descriptor tests (with positions spread over
// the image, optionally moved), and focus descriptor files cut out of them.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "IMGutil/FileIO.h"
#include "programs/DemoScene.h"
#include "desc/DescFixture.h"
#include "testutil/TestUtil.h"

namespace kt_prog {

struct Quiet {
    int m = bDISPmem, s = bDISPsave, l = bDISPload, d = bDISP;
    Quiet() { bDISPmem = bDISPsave = bDISPload = bDISP = 0; }
    ~Quiet() {
        bDISPmem = m;
        bDISPsave = s;
        bDISPload = l;
        bDISP = d;
    }
};

// An empty folder of its own for one test.
inline std::string Scratch(const std::string& name) {
    std::string dir = kt::TempPath(name);
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    return dir;
}

// A scratch folder for a umriss run, holding the empty folders img/ and Desc/.
inline std::string UmrissScratch(const std::string& name) {
    std::string dir = Scratch(name);
    EXPECT_EQ(mkdir((dir + "/img").c_str(), 0700), 0);
    EXPECT_EQ(mkdir((dir + "/Desc").c_str(), 0700), 0);
    return dir;
}

inline std::string Slurp(const std::string& path) {
    std::vector<uint8_t> b = kt::ReadBytes(path);
    return std::string(b.begin(), b.end());
}

inline bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct ProgRun {
    int code = -1;  // exit status; 128 + signal when killed
    std::string out, err;
};

// A PNG of a generated scene of five figures; the seed picks them.
inline void WritePng(const std::string& path, int rows, int cols, uint32_t seed) {
    Quiet q;
    std::vector<uint8_t> img = kt_scene::Scene(rows, cols, seed, 5);
    const int sz[2] = {rows, cols};
    s_Irgb(img.data(), sz, path.c_str());
}

// Runs program prog of the build in folder dir with the given argument text
// (already quoted as the shell needs it). With a time limit the program is
// killed when it runs longer and reads nothing from the terminal, so that a
// read that blocks fails the test instead of hanging it.
inline ProgRun RunProg(const std::string& dir, const std::string& prog, const std::string& args,
                       int limitSeconds = 0) {
    std::string limit =
        limitSeconds > 0 ? "timeout -s KILL " + std::to_string(limitSeconds) + " " : "";
    std::string cmd = "cd '" + dir + "' && " + limit + "'" KONTUR_BIN "/" + prog + "' " + args +
                      " > .stdout 2> .stderr" + (limitSeconds > 0 ? " < /dev/null" : "");
    int st = system(cmd.c_str());
    ProgRun r;
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = Slurp(dir + "/.stdout");
    r.err = Slurp(dir + "/.stderr");
    // The sanitizer build reports on standard error; no run may report.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << prog << " " << args << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << prog << " " << args << "\n" << r.err;
    return r;
}

// As RunProg, the arguments given one by one (no shell), with every call of
// the program to the system calls nrs failing with err: a filter set before
// it starts, which it keeps. Code 125 where the filter could not be set.
inline ProgRun RunProgFailing(const std::string& dir, const std::string& prog,
                              const std::vector<std::string>& args, const std::vector<int>& nrs,
                              int err) {
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open((dir + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open((dir + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(dir.c_str()) != 0 || out < 0 || errFd < 0 || dup2(out, 1) < 0 ||
            dup2(errFd, 2) < 0)
            _exit(124);
        if (!kt::CallsFail(nrs, err)) _exit(125);
        const std::string path = KONTUR_BIN "/" + prog;
        std::vector<char*> argv = {const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(126);
    }
    int st = 0;
    ProgRun r;
    if (pid < 0 || waitpid(pid, &st, 0) != pid) return r;
    r.code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = Slurp(dir + "/.stdout");
    r.err = Slurp(dir + "/.stderr");
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << prog << "\n" << r.err;
    return r;
}

// The calls by which a program asks whether the effective user may use a
// name (faccessat with AT_EACCESS).
inline std::vector<int> AccessChecks() {
    return {__NR_faccessat,
#ifdef __NR_faccessat2
            __NR_faccessat2
#endif
    };
}

inline void WriteText(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    fputs(text.c_str(), f);
    fclose(f);
}

// Positions of item i of type t on level l, spread over [0.1, 0.9) and moved
// by shift (the "other image" of a pair).
inline float SpreadV(int t, int l, int i, float shift) {
    double x = 0.618034 * (i + 1) + 0.13 * l + 0.071 * t;
    return (float)(0.1 + 0.8 * (x - std::floor(x)) + shift);
}
inline float SpreadH(int t, int l, int i, float shift) {
    double x = 0.381966 * (i + 1) + 0.29 * l + 0.053 * t;
    return (float)(0.1 + 0.8 * (x - std::floor(x)) + shift);
}
inline void Spread(posArr* P, int t, int l, float shift) {
    for (int i = 0; i < P->nPos; i++) {
        P->V[i] = SpreadV(t, l, i, shift);
        P->H[i] = SpreadH(t, l, i, shift);
    }
}

// Levels from 3 on of a space allocated for more hold no item.
inline void EmptyLevel(spcDESCAbs* S, int l) {
    S->SKL.ACnt[l].nCnt = S->SKL.Ncnt[l] = 0;
    S->RSG.ARsg[l].nRsg = S->RSG.Nrsg[l] = 0;
    S->GST.AArc[l].ntArc = S->GST.AArc[l].Pts.nPts = S->GST.nArc[l] = 0;
    S->GST.AStr[l].ntStr = S->GST.AStr[l].Pts.nPts = S->GST.nStr[l] = 0;
    S->SHP.AShp[l].nShp = S->SHP.Nshp[l] = 0;
    S->TTRG.ATtg[l].nTtg = S->TTRG.ATtg[l].Cor.nPts = S->TTRG.Nttg[l] = 0;
    S->BNDG.AAtt[l].nBnd = S->BNDG.Nbnd[l] = 0;
    for (posArr* P : {&S->SKL.ACnt[l].Pos, &S->RSG.ARsg[l].Pos, &S->GST.AArc[l].Pos,
                      &S->GST.AStr[l].Pos, &S->SHP.AShp[l].Pos, &S->TTRG.ATtg[l].Pos,
                      &S->BNDG.AAtt[l].Pos})
        P->nPos = 0;
    for (rgbArrF* C : {&S->SKL.ACnt[l].RGB, &S->RSG.ARsg[l].RGB, &S->GST.AArc[l].RGB,
                       &S->GST.AStr[l].RGB, &S->SHP.AShp[l].RGB, &S->TTRG.ATtg[l].RGB,
                       &S->BNDG.AAtt[l].RGB})
        C->nEnt = 0;
}

// The synthetic space with spread positions, for an image of rows x cols and
// nLev levels (3 or more; levels from 3 on stay empty).
inline void FillImage(spcDESCAbs* S, float shift, int nLev) {
    kt_desc::FillSpace(S);
    for (int l = 3; l < nLev; l++) EmptyLevel(S, l);
    for (int l = 0; l < 3; l++) {
        Spread(&S->SKL.ACnt[l].Pos, 0, l, shift);
        Spread(&S->RSG.ARsg[l].Pos, 1, l, shift);
        Spread(&S->GST.AArc[l].Pos, 2, l, shift);
        Spread(&S->GST.AStr[l].Pos, 3, l, shift);
        Spread(&S->SHP.AShp[l].Pos, 4, l, shift);
        Spread(&S->TTRG.ATtg[l].Pos, 5, l, shift);
        Spread(&S->BNDG.AAtt[l].Pos, 6, l, shift);
    }
}

inline dimArchit Arch(int rows, int cols, int nLev) {
    dimArchit A;
    int sz[2] = {rows, cols};
    i_Archit(&A, IMGSPCISPYR, sz, nLev);
    return A;
}

// Writes an image descriptor file of the synthetic space.
inline void WriteImage(const std::string& path, float shift = 0, int rows = 96, int cols = 128,
                       int nLev = 3) {
    Quiet q;
    dimArchit A = Arch(rows, cols, nLev);
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, 3);
    FillImage(&S, shift, nLev);
    si_Desc(A, S, kt_desc::Zug(), path.c_str());
    d_DESCabs(S);
}

// An image of rows x cols whose level 2 holds nCnt skeleton contours, more
// than the neighbour lists of a small image's level 2 hold (200).
inline void WriteManyContours(const std::string& path, int rows, int cols, int nCnt) {
    Quiet q;
    dimArchit A = Arch(rows, cols, 3);
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, 3);
    FillImage(&S, 0, 3);
    attCnt& C = S.SKL.ACnt[2];
    ASSERT_LE(nCnt, C.nAll);
    for (int i = 0; i < nCnt; i++) {
        C.Les[i] = 0.3f + 0.0001f * i;
        C.Str[i] = 0.8f;
        C.Ori[i] = 0.1f;
        C.Ctr[i] = 0.2f;
        C.RGB.R[i] = C.RGB.G[i] = C.RGB.B[i] = 0.5f;
        C.Pos.V[i] = SpreadV(0, 2, i, 0);
        C.Pos.H[i] = SpreadH(0, 2, i, 0);
    }
    S.SKL.ntCnt += nCnt - C.nCnt;
    C.nCnt = C.Pos.nPos = C.RGB.nEnt = S.SKL.Ncnt[2] = nCnt;
    si_Desc(A, S, kt_desc::Zug(), path.c_str());
    d_DESCabs(S);
}

// A 96 x 128 image of extraction depth depth; with nRsg > 0 its level 2
// holds nRsg radial signatures, more than a space of depth 1 holds there (192).
// headDepth: the depth the file's head names, when not depth.
inline void WriteDepth(const std::string& path, int depth, int nRsg, int headDepth = 0) {
    Quiet q;
    dimArchit A = Arch(96, 128, 3);
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, depth);
    FillImage(&S, 0, 3);
    S.depth = (uint8_t)(headDepth > 0 ? headDepth : depth);
    attRsg& R = S.RSG.ARsg[2];
    ASSERT_LE(nRsg, R.nAll);
    for (int i = 0; i < nRsg; i++) {
        for (float* c : {R.rds, R.cir, R.elo, R.aRad, R.gap1, R.gap2, R.gap3, R.gap4, R.gap5,
                         R.pkVl, R.dent, R.ori})
            c[i] = 0.2f + 0.0001f * i;
        R.RGB.R[i] = R.RGB.G[i] = R.RGB.B[i] = 0.5f;
        R.Pos.V[i] = SpreadV(1, 2, i, 0);
        R.Pos.H[i] = SpreadH(1, 2, i, 0);
        R.IxBon[i] = i;
    }
    if (nRsg > 0) {
        S.RSG.ntRsg += nRsg - R.nRsg;
        R.nRsg = R.Pos.nPos = R.RGB.nEnt = S.RSG.Nrsg[2] = nRsg;
    }
    si_Desc(A, S, kt_desc::Zug(), path.c_str());
    d_DESCabs(S);
}

// Cuts the box (top, bot, lef, rit) out of the synthetic image and writes it
// as a focus descriptor file; returns the focus level count.
inline int WriteFocus(const std::string& path, int top, int bot, int lef, int rit,
                      float shift = 0, int rows = 96, int cols = 128, int nLev = 3) {
    Quiet q;
    dimArchit A = Arch(rows, cols, nLev);
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, 3);
    FillImage(&S, shift, nLev);
    focLoc L;
    i_FocFromArh(&L, A);
    i_FocLoc(top, bot, lef, rit, A.szI, &L);
    if (L.nLevFoc > A.nLev) L.nLevFoc = A.nLev;
    focDESC D;
    m_FOCDSC(&D, A.Spc, 3);
    focIxd X;
    m_FOCixd(&X, A.Spc);
    FOCVEC1abs(L, S, &X, &D);
    s_FocDesc(L, D, IMGSPCISPYR, path.c_str());
    d_FOCixd(X, A.Spc);
    d_FOCDSC(D, A.Spc);
    d_DESCabs(S);
    return L.nLevFoc;
}

// The text from the first occurrence of from on (empty when it does not occur).
inline std::string After(const std::string& text, const std::string& from) {
    size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.substr(at);
}

// The last n characters of text (all of it when it is shorter).
inline std::string Last(const std::string& text, size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

// A focus file of 3 levels whose head claims a box of 20 x 20 pixels: the
// space derived from the head holds one level, so the file is not loaded.
inline void WriteUnloadable(const std::string& path) {
    WriteFocus(path, 0, 96, 0, 128);
    std::vector<uint8_t> b = kt::ReadBytes(path);
    kt::SetI32At(b, 4, 20);
    kt::SetI32At(b, 8, 20);
    kt::WriteBytes(path, b);
}

// Lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> v;
    size_t at = 0, nl;
    while ((nl = text.find('\n', at)) != std::string::npos) {
        v.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    if (at < text.size()) v.push_back(text.substr(at));
    return v;
}

}  // namespace kt_prog
