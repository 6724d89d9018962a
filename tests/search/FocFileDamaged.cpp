// Damaged focus descriptor files: cut copies and copies with a stored int32
// overwritten, each read by l_FocVecToAbs in a child process. Every child must
// stop with exit status 1 or load a space whose counts agree; none may die of a
// signal (a failed assertion, a sanitizer report or a crash).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_CONT/CntKount.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "search/FocFixture.h"
#include "testutil/TestUtil.h"

namespace {

using kt_foc::Space;

const int kSz[2] = {480, 640};

std::vector<uint8_t> GoodFile() {
    Space sp{kt_foc::Arch(128, 160, 4)};
    sp.Set(0, {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.4f, 0.6f}});
    sp.Set(1, {{0.3f, 0.3f}});
    sp.Set(3, {{0.6f, 0.7f}, {0.4f, 0.4f}});
    focLoc L;
    i_FocCenQrt(kSz, &L);
    focIxd X;
    focDESC D;
    m_FOCixd(&X, sp.A.Spc);
    m_FOCDSC(&D, sp.A.Spc, 3);
    FOCVEC1abs(L, sp.S, &X, &D);
    std::string p = kt::TempPath("good.dsf");
    s_FocDesc(L, D, 1, p.c_str());
    d_FOCDSC(D, sp.A.Spc);
    d_FOCixd(X, sp.A.Spc);
    return kt::ReadBytes(p);
}

// A loaded space agrees when every level count is its record's and the total
// is their sum.
bool Agrees(const spcDESCAbs& S, int nLev) {
    int nt = 0;
    for (int l = 0; l < nLev; l++) {
        if (S.SKL.Ncnt[l] != S.SKL.ACnt[l].nCnt || S.RSG.Nrsg[l] != S.RSG.ARsg[l].nRsg ||
            S.GST.nArc[l] != S.GST.AArc[l].ntArc || S.GST.nStr[l] != S.GST.AStr[l].ntStr ||
            S.SHP.Nshp[l] != S.SHP.AShp[l].nShp)
            return false;
        nt += S.SKL.Ncnt[l] + S.RSG.Nrsg[l] + S.GST.nArc[l] + S.GST.nStr[l] + S.SHP.Nshp[l];
    }
    return nt == S.ntDsc;
}

// Status of the child that read the file: 0 loaded and agreeing (or refused
// without stopping), 1 stopped, 3 loaded but inconsistent; -signal otherwise.
int ReadInChild(const std::string& path, spcDESCAbs* S) {
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(4);
        dimArchit A;
        focLoc L;
        l_FocVecToAbs(&A, &L, S, path.c_str());
        fflush(stdout);
        _exit(S->ntDsc == -1 || Agrees(*S, A.nLev) ? 0 : 3);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    return WIFSIGNALED(st) ? -WTERMSIG(st) : -100;
}

// The damaged copies, by kind: copies cut inside the heads and the first
// section head, copies cut beyond them, and copies with a stored int32 set
// to one value; each kind a test of its own, so that they run side by side.
struct damageRow {
    const char* name;
    bool cut;
    bool inHeads;  // cut inside the heads, else beyond them
    int value;     // set, where not cut
};

class Copies : public ::testing::TestWithParam<damageRow> {};

TEST_P(Copies, StopOrLoadConsistently) {
    const std::vector<uint8_t> good = GoodFile();
    // A small target space (a few rows per level) keeps every fork cheap.
    kt_desc::Quiet q;
    spcDESCAbs S;
    const int caps[4] = {8, 8, 8, 8};
    m_CNTnsp(&S.SKL, caps, 4);
    m_RSGnsp(&S.RSG, caps, 4);
    m_CVPnsp(&S.GST, caps, caps, 4);
    dimArchit small = kt_foc::Arch(128, 160, 4);
    m_SHPspc(&S.SHP, small.Spc);
    S.nLev = 4;
    std::string p = kt::TempPath("damaged.dsf");
    kt::WriteBytes(p, good);
    ASSERT_EQ(ReadInChild(p, &S), 0);

    std::vector<std::string> fails;
    auto judge = [&](const std::vector<uint8_t>& b, const std::string& what, bool mustStop) {
        kt::WriteBytes(p, b);
        int r = ReadInChild(p, &S);
        if (r == 1 || (r == 0 && !mustStop)) return;
        fails.push_back(what + ": status " + std::to_string(r));
    };
    // Every cut inside the heads and the first section head, every aligned
    // overwrite up to the first records; beyond them a stride that still
    // lands in every record.
    if (GetParam().cut) {
        for (size_t n = 0; n < good.size(); n += n < 72 ? 1 : 41) {
            if ((n < 72) != GetParam().inHeads) continue;
            std::vector<uint8_t> b(good.begin(), good.begin() + (long)n);
            judge(b, "cut at " + std::to_string(n), true);
        }
    } else {
        for (size_t at = 0; at + 4 <= good.size(); at += at < 140 ? 2 : 46) {
            const int v = GetParam().value;
            std::vector<uint8_t> b = good;
            kt::SetI32At(b, at, v);
            judge(b, "int32 " + std::to_string(v) + " at " + std::to_string(at), false);
        }
    }
    EXPECT_TRUE(fails.empty()) << fails.size() << " failures, first: " << fails.front();
    d_SHPspc(S.SHP);
    d_CVPspc(S.GST);
    d_RSGpyr(S.RSG);
    d_CNTspc(S.SKL);
}
INSTANTIATE_TEST_SUITE_P(DamagedFocusFile, Copies,
                         ::testing::Values(damageRow{"CutInTheHeads", true, true, 0},
                                           damageRow{"CutBeyondTheHeads", true, false, 0},
                                           damageRow{"Int32SetToMinusOne", false, false, -1},
                                           damageRow{"Int32SetToAMillion", false, false, 1000000}),
                         [](const ::testing::TestParamInfo<damageRow>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
