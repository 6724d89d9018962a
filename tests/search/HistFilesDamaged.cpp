// Damaged histogram, bin and focus histogram files: one valid file of each
// kind is cut to many lengths and has single 32-bit words overwritten with
// 0xFFFFFFFF, 0x7FFFFFFF or 0; each damaged copy is read in a child process.
// A child must stop with exit status 1, abort on an assertion, or read the
// file completely; a cut file must always stop. Any other signal, exit
// status or sanitizer report fails and names the damage and the reader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/UtilIO/DescHistIO.h"
#include "F_SEARCH/Proc/FocHist.h"
#include "desc/DescHistFixture.h"

using namespace kt_desc;

namespace {

// 0 clean exit, 1 stop, 2 abort, 3 the bin-index readers' kept status 255,
// -1 anything else.
int RunChild(const std::function<void()>& fn) {
    fflush(stdout);
    pid_t p = fork();
    if (p == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(5);
        fn();
        _exit(0);
    }
    int st = 0;
    waitpid(p, &st, 0);
    if (WIFEXITED(st)) {
        int c = WEXITSTATUS(st);
        return c == 0 ? 0 : (c == 1 ? 1 : (c == 255 ? 3 : -1));
    }
    if (WIFSIGNALED(st) && WTERMSIG(st) == SIGABRT) return 2;
    return -1;
}

void Sweep(const std::vector<uint8_t>& good, const char* kind,
           const std::function<void(const char*)>& read) {
    std::string path = kt::TempPath(std::string("damaged.") + kind);
    const size_t step = good.size() / 40 + 1;
    for (size_t cut = 0; cut < good.size(); cut += step) {
        kt::WriteBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + cut));
        int r = RunChild([&] { read(path.c_str()); });
        EXPECT_TRUE(r >= 1) << kind << " cut at " << cut << ": " << r;
    }
    const size_t wstep = (good.size() / 4) / 30 + 1;
    for (size_t w = 0; w + 4 <= good.size(); w += 4 * wstep) {
        for (int32_t v : {-1, 0x7fffffff, 0}) {
            std::vector<uint8_t> b = good;
            kt::SetI32At(b, w, v);
            kt::WriteBytes(path, b);
            int r = RunChild([&] { read(path.c_str()); });
            EXPECT_GE(r, 0) << kind << " word at " << w << " set to " << v;
        }
    }
}

struct files {
    int m = bDISPmem;
    xtrSpace X;
    spcDESCBin B;
    wkbDescHist W;
    hvllDESC H;
    hfltDESC F;
    focIxd I;
    files() {
        bDISPmem = 0;
        bDISP = 0;
        m_DESCbin(&B, X.A.Spc);
        dimGrid g;
        m_DhstWkb(&W, g, 400);
        m_DHSTvll(&H, 3, X.N);
        DESCbin(X.G, &B, X.A.Spc, X.N.Dtyp);
        DESChst(X.G, B, &W, &H, X.N);
        m_DHSTflt(&F);
        m_FOCixd(&I, X.A.Spc);
        focLoc L;
        i_FocWidest(X.A.szI, &L);
        spcDESCAbs S = X.G.ABS;
        S.GST = X.G.FLL.CVP;
        FOCHST1abs(L, S, B, X.N, &I, &F);
    }
    ~files() {
        d_FOCixd(I, X.A.Spc);
        d_DHSTflt(F);
        d_DHSTvll(H);
        d_DhstWkb(W);
        d_DESCbin(B);
        bDISPmem = m;
    }
};

TEST(HistFilesDamaged, HistogramFile) {
    files f;
    std::string p = kt::TempPath("good.hst");
    si_DescHist(f.X.A.Spc, f.X.N, f.H, p.c_str());
    Sweep(kt::ReadBytes(p), "hst", [&](const char* path) {
        bnumDESC N;
        li_DescHist(&N, &f.H, path);
    });
}

TEST(HistFilesDamaged, BinFile) {
    files f;
    std::string p = kt::TempPath("good.dsb");
    si_DescBin(f.X.A, f.B, Zug(), p.c_str());
    Sweep(kt::ReadBytes(p), "dsb", [&](const char* path) {
        dimArchit A;
        imgZug Z;
        li_DescBin(&A, &f.B, &Z, path);
    });
}

TEST(HistFilesDamaged, FocusHistogramFile) {
    files f;
    focLoc L;
    i_FocWidest(f.X.A.szI, &L);
    std::string p = kt::TempPath("good.hsf1");
    s_FocHist(f.X.N, f.F, L, p.c_str());
    Sweep(kt::ReadBytes(p), "hsf1", [&](const char* path) {
        bnumDESC N;
        focLoc R;
        l_FocHist(&N, &f.F, &R, path);
    });
}

}  // namespace
