// What one image costs: the extraction of a generated 512 x 512 and of a
// 2048 x 2048 image (set-up, allocation, every extraction step, release; no
// file written); and what matching costs on spaces of the size a photograph yields: two descriptor
// files of a busy generated 1024 x 1024 scene (the second a moved copy, each
// some 7,100 descriptors) matched in both directions with the default metric
// (no neighbour-list dumps), the pair as sembrin does it (both files loaded,
// matched both ways) and the list matcher's cost per list entry.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Mtch/DmtcComb.h"
#include "E_DESC/Mtch/DmtcMes.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcVecFrmt.h"
#include "E_DESC/Mtch/DmtcVecLst.h"
#include "E_DESC/Mtch/DmtcVess.h"
#include "MACHLEARN/NNarr/NNarr.h"
#include "E_DESC/Space/DESCPYR.h"
#include "E_DESC/UtilIO/DescFileHead.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "programs/DemoScene.h"

namespace {

const int kSide = 512;

// One image extracted on a 5-level pyramid; the descriptor space stays for
// the matcher, everything else is freed at once.
struct Extraction {
    dimArchit A;
    std::unique_ptr<gxyDESC> G = std::make_unique<gxyDESC>();

    explicit Extraction(std::vector<uint8_t>& img, int side = kSide) {
        A.nLev = 5;
        A.szI[0] = side;
        A.szI[1] = side;
        A.typ = IMGSPCISPYR;
        i_FEATxtr(&A);
        prmFEXT P;
        prmFDSC D;
        speicher S;
        m_SPCH(&S, A.Spc);
        auto F = std::make_unique<features>();
        auto W = std::make_unique<wkbFeat>();
        m_FEATxtr(F.get(), &S, A.Spc, P.Flkm);
        m_FeatWkb(W.get(), A.Spc, &S);
        m_DESCgxy(G.get(), A.Spc, P.Flkm.depth);
        F->ISP.RGB[0] = img.data();
        DESCxtr(F.get(), W.get(), G.get(), A, P, D);
        F->ISP.RGB[0] = nullptr;
        d_FeatWkb(*W);
        d_FEATxtr(*F);
        d_SPCH(S);
    }
    ~Extraction() { d_DESCgxy(*G); }
};

void Quiet() {
    bDISP = 0;
    bDISPmem = 0;
    bDISPsave = 0;
    bDISPload = 0;
}

long MinorFaults() {
    rusage r;
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// The first extractions in a process make thousands of page faults each and
// cost many times a later one, which makes almost none; how many runs that
// takes varies (about 5 at 512 x 512, 7 at 2048 x 2048). So the first call
// for a size extracts unmeasured until a run makes at most a hundredth of the
// page faults of the first (at most kMaxWarmRuns runs): the figures reported
// are of warm runs, whatever the minimum time. The counter `faults` gives the
// page faults of a measured run.
const int kMaxWarmRuns = 40;

void WarmUp(std::vector<uint8_t>& img, int side) {
    static std::vector<int> warmSides;
    if (std::find(warmSides.begin(), warmSides.end(), side) != warmSides.end()) return;
    warmSides.push_back(side);
    long first = -1;
    for (int i = 0; i < kMaxWarmRuns; i++) {
        long f0 = MinorFaults();
        { Extraction X(img, side); }
        long f = MinorFaults() - f0;
        if (first < 0) first = f;
        else if (100 * f <= first) return;
    }
}

// Extracts a generated side x side image of `shapes` figures once per run.
void ExtractScene(benchmark::State& state, int side, int shapes) {
    Quiet();
    std::vector<uint8_t> img = kt_scene::Scene(side, side, 1, shapes);
    WarmUp(img, side);
    int nDsc = 0;
    long f0 = MinorFaults();
    for (auto _ : state) {
        Extraction X(img, side);
        const spcDESCAbs& S = X.G->ABS;
        nDsc = S.SKL.ntCnt + S.RSG.ntRsg + S.GST.ntArc + S.GST.ntStr + S.SHP.ntShp +
               S.BNDG.ntBnd + S.TTRG.ntTtg;
        benchmark::DoNotOptimize(nDsc);
    }
    state.counters["descriptors"] = nDsc;
    state.counters["faults"] =
        benchmark::Counter((double)(MinorFaults() - f0), benchmark::Counter::kAvgIterations);
}

void BM_Extract512(benchmark::State& state) { ExtractScene(state, kSide, 24); }
BENCHMARK(BM_Extract512)->Unit(benchmark::kMillisecond);

// The same kind of scene at 2048 x 2048 (40 figures).
void BM_Extract2048(benchmark::State& state) { ExtractScene(state, 2048, 40); }
BENCHMARK(BM_Extract2048)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- matching

// A busy scene as photographs are busy: 8 x 8 generated scenes of 12 figures
// each side by side, 1024 x 1024 pixels.
const int kBusySide = 1024;
const int kTiles = 8;

std::vector<uint8_t> BusyScene() {
    const int t = kBusySide / kTiles;
    std::vector<uint8_t> img(3 * (size_t)kBusySide * kBusySide);
    for (int a = 0; a < kTiles; a++)
        for (int b = 0; b < kTiles; b++) {
            std::vector<uint8_t> s = kt_scene::Scene(t, t, 1 + a * kTiles + b, 12);
            for (int r = 0; r < t; r++)
                for (int c = 0; c < 3 * t; c++)
                    img[3 * ((size_t)(a * t + r) * kBusySide + b * t) + c] = s[3 * (size_t)r * t + c];
        }
    return img;
}

// The descriptor files of the busy scene and of its moved copy, extracted on
// first use and kept in a cache folder ($KONTUR_BENCH_CACHE, else
// /tmp/kontur_bench_cache) for later runs, so that builds measured one after
// the other match the same files.
struct BusyFiles {
    std::string a, b;
    BusyFiles() {
        const char* env = getenv("KONTUR_BENCH_CACHE");
        std::string dir = env && *env ? env : "/tmp/kontur_bench_cache";
        mkdir(dir.c_str(), 0700);
        a = dir + "/busy1024_a.dsc";
        b = dir + "/busy1024_b.dsc";
        if (access(a.c_str(), R_OK) == 0 && access(b.c_str(), R_OK) == 0) return;
        std::vector<uint8_t> ia = BusyScene();
        std::vector<uint8_t> ib = kt_scene::Moved(ia, kBusySide, kBusySide, 9, 13);
        Write(ia, b + ".a.tmp");
        Write(ib, b + ".b.tmp");
        rename((b + ".a.tmp").c_str(), a.c_str());
        rename((b + ".b.tmp").c_str(), b.c_str());
    }
    static void Write(std::vector<uint8_t>& img, const std::string& path) {
        Extraction X(img, kBusySide);
        imgZug Z;
        si_Desc(X.A, X.G->ABS, Z, path.c_str());
    }
};

const BusyFiles& Files() {
    static BusyFiles* F = new BusyFiles();
    return *F;
}

// What both pair benchmarks share: the heads and architectures of the two
// files, the default metric and the level range.
struct PairSetup {
    dmtcVecFrmt F;
    dimArchit A1, A2;
    mtrDVEC M;
    rngImgSpc R;
    PairSetup(const std::string& a, const std::string& b) {
        li_DescHead(&F.hedA, a.c_str());
        li_DescHead(&F.hedB, b.c_str());
        v_DmtcVecFormat(&F);
        i_DmtcVecArchit(F, &A1, &A2);
        i_DmtcEnsCRASgst(&M);
        i_DimIspLevRng(&R, 0, A1.nLev);
    }
};

// A space for one file of the pair, allocated and loaded as the pair program
// does it: grown to what the file holds where the library can (KT_DESC_FIT),
// else allocated for the architecture first.
void LoadSpace(const dimArchit& Alloc, int depth, const char* path, dimArchit* A, spcDESCAbs* S) {
    imgZug Z;
#ifdef KT_DESC_FIT
    m_DESCabsFit(S, Alloc.Spc, depth);
    li_DescFit(A, S, &Z, path, Alloc.Spc, depth);
#else
    m_DESCabs(S, Alloc.Spc, depth);
    li_Desc(A, S, &Z, path);
#endif
}

int Count(const spcDESCAbs& S) {
    return S.SKL.ntCnt + S.RSG.ntRsg + S.GST.ntArc + S.GST.ntStr + S.SHP.ntShp + S.BNDG.ntBnd +
           S.TTRG.ntTtg;
}

// The two spaces loaded once and one neighbour space, kept for every run.
struct Pair {
    PairSetup P{Files().a, Files().b};
    dimArchit A1 = P.A1, A2 = P.A2;
    spcDESCAbs S1, S2;
    spcDescNN NN;
    Pair() {
        LoadSpace(P.A1, P.F.hedA.depth, Files().a.c_str(), &A1, &S1);
        LoadSpace(P.A2, P.F.hedB.depth, Files().b.c_str(), &A2, &S2);
        m_DescNNspcPair(&NN, A1.Spc, A2.Spc);
    }
};

Pair& ThePair() {
    static Pair* P = new Pair();
    return *P;
}

void BM_MatchBothWays(benchmark::State& state) {
    Quiet();
    Pair& P = ThePair();
    gncFULL d12, d21;
    for (auto _ : state) {
        MIVGspc(P.S1, P.S2, P.P.R, P.P.M, &P.NN, &d12);
        MIVGspc(P.S2, P.S1, P.P.R, P.P.M, &P.NN, &d21);
        benchmark::ClobberMemory();
    }
    state.counters["descriptors"] = Count(P.S1);
}
BENCHMARK(BM_MatchBothWays)->Unit(benchmark::kMillisecond);

// The pair program's work: both heads read, both spaces allocated and loaded,
// both directions matched, the pair combined, the spaces freed. The neighbour
// space is the one kept by the pair above (its set-up is not measured).
void BM_SembrinPair(benchmark::State& state) {
    Quiet();
    Pair& Q = ThePair();
    const char* a = Files().a.c_str();
    const char* b = Files().b.c_str();
    gncFULL d12, d21;
    gncPAT G;
    G.nDty = 5;
    for (auto _ : state) {
        PairSetup P(a, b);
        dimArchit A1 = P.A1, A2 = P.A2;
        spcDESCAbs S1, S2;
        LoadSpace(P.A1, P.F.hedA.depth, a, &A1, &S1);
        LoadSpace(P.A2, P.F.hedB.depth, b, &A2, &S2);
        MIVGspc(S1, S2, P.R, P.M, &Q.NN, &d12);
        MIVGspc(S2, S1, P.R, P.M, &Q.NN, &d21);
        g_PatFullMult(d12, d21, P.R.nLev, &G);
        d_DESCabs(S2);
        d_DESCabs(S1);
        benchmark::DoNotOptimize(G.pat.dis);
    }
    state.counters["descriptors"] = Count(Q.S1) + Count(Q.S2);
}
BENCHMARK(BM_SembrinPair)->Unit(benchmark::kMillisecond);

// The list matcher over a list of kEntries files (the moved copy and the
// scene in turn) against the scene, in spaces allocated once for the list's
// architecture; the counter gives the time per list entry. Its messages go
// to /dev/null.
const int kEntries = 8;

struct ListRun {
    dmtcVecFrmt F;
    dimArchit A, B;
    spcDESCAbs SA, SB;
    mtrDVEC M;
    rngImgSpc R;
    mesMtchLst L;
    gncDtyLst D;
    ListRun() {
        AFILENAMES.clear();
        for (int i = 0; i < kEntries; i++) AFILENAMES.push_back(i % 2 ? Files().a : Files().b);
        li_DescHead(&F.hedA, Files().a.c_str());
        li_DescHead(&F.hedB, AFILENAMES[0].c_str());
        u_DescFileHeadMax(kEntries, &F.hedB);
        v_DmtcVecFormat(&F);
        i_DmtcVecArchit(F, &A, &B);
        m_DESCabs(&SA, A.Spc, F.hedA.depth);
        m_DESCabs(&SB, B.Spc, F.hedA.depth);
        imgZug Z;
        li_Desc(&A, &SA, &Z, Files().a.c_str());
        i_DimIspLevRng(&R, 0, A.nLev);
        i_DmtcEnsCRASgst(&M);
        M.Ens.bndg = 1;
        M.Ens.paar = 1;
        M.nDty = 7;
        m_MesMtchLst(&L, kEntries);
        m_GncDtyLst(&D, kEntries, M.nDty);
    }
};

void BM_QuallexEntry(benchmark::State& state) {
    Quiet();
    static ListRun* Q = new ListRun();
    int devNull = open("/dev/null", O_WRONLY);
    int out = dup(1);
    for (auto _ : state) {
        fflush(stdout);
        dup2(devNull, 1);
        VODRfll(kEntries, Q->F, Q->A, &Q->B, Q->SA, &Q->SB, Q->R, Q->M, &Q->L, &Q->D);
        fflush(stdout);
        dup2(out, 1);
        benchmark::DoNotOptimize(Q->L.dis[kEntries - 1]);
    }
    close(out);
    close(devNull);
    // Seconds per entry: an inverted rate, which the reporter prints with
    // its unit ("0.0152s").
    state.counters["entry_time"] = benchmark::Counter(
        (double)kEntries * (double)state.iterations(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["descriptors"] = Count(Q->SA);
}
BENCHMARK(BM_QuallexEntry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
