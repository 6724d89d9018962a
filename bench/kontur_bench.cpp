// What one image costs: the extraction of a generated 512 x 512 and 2048 x 2048
// image (set-up, allocation, every extraction step, release; no file written), and matching
// the descriptor spaces of two such images in both directions with the
// default metric, as the pair program does (no neighbour-list dumps).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Mtch/DmtcComb.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "E_DESC/Mtch/DmtcVecLst.h"
#include "E_DESC/Mtch/DmtcVess.h"
#include "MACHLEARN/NNarr/NNarr.h"
#include "E_DESC/Space/DESCPYR.h"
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

// Extracts a generated side x side image of `shapes` figures once per run.
void ExtractScene(benchmark::State& state, int side, int shapes) {
    Quiet();
    std::vector<uint8_t> img = kt_scene::Scene(side, side, 1, shapes);
    int nDsc = 0;
    for (auto _ : state) {
        Extraction X(img, side);
        const spcDESCAbs& S = X.G->ABS;
        nDsc = S.SKL.ntCnt + S.RSG.ntRsg + S.GST.ntArc + S.GST.ntStr + S.SHP.ntShp +
               S.BNDG.ntBnd + S.TTRG.ntTtg;
        benchmark::DoNotOptimize(nDsc);
    }
    state.counters["descriptors"] = nDsc;
}

void BM_Extract512(benchmark::State& state) { ExtractScene(state, kSide, 24); }
BENCHMARK(BM_Extract512)->Unit(benchmark::kMillisecond);

// The same kind of scene at 2048 x 2048 (40 figures).
void BM_Extract2048(benchmark::State& state) { ExtractScene(state, 2048, 40); }
BENCHMARK(BM_Extract2048)->Unit(benchmark::kMillisecond);

// Two extracted images and one neighbour space, made on first use and kept
// for every run of the benchmark (the program ends after the runs).
struct Pair {
    std::vector<uint8_t> a = kt_scene::Scene(kSide, kSide, 1, 24);
    std::vector<uint8_t> b = kt_scene::Moved(a, kSide, kSide, 9, 13);
    Extraction XA{a}, XB{b};
    mtrDVEC M;
    rngImgSpc R;
    spcDescNN NN;
    Pair() {
        i_DmtcEnsCRASgst(&M);
        i_DimIspLevRng(&R, 0, XA.A.nLev);
        m_DescNNspcPair(&NN, XA.A.Spc, XB.A.Spc);
    }
};

void BM_MatchBothWays512(benchmark::State& state) {
    Quiet();
    static Pair* P = new Pair();
    gncFULL d12, d21;
    for (auto _ : state) {
        MIVGspc(P->XA.G->ABS, P->XB.G->ABS, P->R, P->M, &P->NN, &d12);
        MIVGspc(P->XB.G->ABS, P->XA.G->ABS, P->R, P->M, &P->NN, &d21);
        benchmark::ClobberMemory();
    }
    state.counters["descriptors"] = P->XA.G->ABS.SKL.ntCnt + P->XA.G->ABS.RSG.ntRsg +
                                    P->XA.G->ABS.GST.ntArc + P->XA.G->ABS.GST.ntStr +
                                    P->XA.G->ABS.SHP.ntShp;
}
BENCHMARK(BM_MatchBothWays512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
