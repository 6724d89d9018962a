// Count histograms and bin indices.
#include "MathAlg/Statistics/Hist/HistUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Attrib/AttribAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// Holds the label set by u_InFuncSet; stop messages and skip warnings print it, and it keeps at
// most 254 characters plus the terminator.
char inFunc[255] = "";

// The bin rule: first j with Edg[j] <= v < Edg[j+1]; -1 for no bin (NaN fails
// both ordered comparisons).
template <typename T>
static int u_BinOf(T v, const T* Edg, int nBin) {
    // Edg needs nBin + 1 ascending edges, and the top edge is exclusive. Example: Edg 0, 1, 2 puts
    // v = 1 in bin 1 and v = 2 in no bin (-1). The search is linear in nBin.
    for (int j = 0; j < nBin; ++j)
        if (Edg[j] <= v && v < Edg[j + 1]) return j;
    return -1;
}

// ---- allocate, set up, free ----

void m_HistSpa(histSpa* H, int nBin) {
    // A non-positive nBin stops the run; counts are not zeroed here, so call i_HistSpa before use.
    if (nBin <= 0) u_Stop("m_HistSpa: nBin=%d\n", nBin);
    H->Hist = u_AllocArr<int>(nBin, "m_HistSpa");
    H->nBin = nBin;
}

void m_HistArr(histArr* H, int nDty, int nBinPerDty) {
    if (nBinPerDty <= 0) u_Stop("m_HistArr: nBin=%d\n", nBinPerDty);
    if (nDty < 0) u_Stop("m_HistArr: nDty=%d\n", nDty);
    // The product is taken in long so that a large nDty * nBinPerDty does not overflow int before
    // allocation; nDty = 0 is accepted.
    H->Hist = u_AllocArr<int>((long)nDty * nBinPerDty, "m_HistArr");
    H->nDty = nDty;
    H->nBinPerDty = nBinPerDty;
}

void i_HistSpa(histSpa* H) {
    // Skips an unallocated or empty histogram instead of failing.
    if (H->Hist && H->nBin > 0) i_Histo(H->nBin, H->Hist);
}

void i_HistArr(histArr* H) {
    if (H->Hist && H->nDty > 0 && H->nBinPerDty > 0) i_Histo(H->nDty * H->nBinPerDty, H->Hist);
}

// Takes the struct by value, so the caller's pointer still holds the freed address.
void d_HistSpa(histSpa H) { free(H.Hist); }

void d_HistArr(histArr H) { free(H.Hist); }

void i_Histo(int n, int* H) {
    for (int i = 0; i < n; ++i) H[i] = 0;
}

// Each of the nL histograms must have nBin slots.
void i_HistL(int nL, int nBin, int** H) {
    for (int l = 0; l < nL; ++l) i_Histo(nBin, H[l]);
}

// ---- histograms from values ----

void f_HistF(const float* V, int n, const float* Edg, int nBin, int* H) {
    // Adds to H without clearing it; values outside [Edg[0], Edg[nBin]) and NaN are not counted.
    for (int i = 0; i < n; ++i) {
        const int j = u_BinOf(V[i], Edg, nBin);
        if (j >= 0) ++H[j];
    }
}

// Only upper edges are tested, so values below Edg[0] land in bin 0. Example: with Edg 0, 1, 2, v
// = -5 counts in bin 0, while v = 2 and NaN are not counted.
void f_HistFz(const float* V, int n, const float* Edg, int nBin, int* H) {
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < nBin; ++j) {
            if (V[i] < Edg[j + 1]) {
                ++H[j];
                break;
            }
        }
    }
}

// Clears H, fills it, then adds it to the running total T; n = 0 returns with H and T untouched.
void f_HistFii(const float* V, int n, const float* Edg, int nBin, int* H, int* T) {
    if (n == 0) return;
    i_Histo(nBin, H);
    f_HistF(V, n, Edg, nBin, H);
    f_HistAddToTot(H, T, nBin);
}

// A nonzero sel[i] selects value i.
void f_HistFs(const float* V, const uint8_t* sel, int n, const float* Edg, int nBin, int* H) {
    for (int i = 0; i < n; ++i) {
        if (sel[i] == 0) continue;
        const int j = u_BinOf(V[i], Edg, nBin);
        if (j >= 0) ++H[j];
    }
}

void f_HistI(const int* V, int n, const int* Edg, int nBin, int* H) {
    for (int i = 0; i < n; ++i) {
        const int j = u_BinOf(V[i], Edg, nBin);
        if (j >= 0) ++H[j];
    }
}

// Each value is used directly as the bin, so H needs a slot for the largest value in V.
void f_HistU(const uint8_t* V, int n, int* H) {
    for (int i = 0; i < n; ++i) ++H[V[i]];
}

// ---- bin indices with counting ----

void f_HistBixF(const float* V, int n, const float* Edg, int nBin, int* H, int* Bix) {
    for (int i = 0; i < n; ++i) {
        // Reset to -1 first so the check below catches values in no bin.
        Bix[i] = -1;
        const int j = u_BinOf(V[i], Edg, nBin);
        if (j >= 0) {
            ++H[j];
            Bix[i] = j;
        }
        // A value in no bin stops the run after printing the edges and the inFunc label.
        if (Bix[i] < 0 || Bix[i] >= nBin) {
            u_BeginLine();
            DispArrFlt(Edg, nBin + 1, "Edges: ");
            u_Stop("f_HistBixF (%s): value %1.3f not set: Bix[i]=%d\n", inFunc, V[i], Bix[i]);
        }
    }
}

// Bix[i] is left unchanged for a value in no bin, so the caller must prefill it.
void f_HistBixFce(const float* V, int n, const float* Edg, int nBin, int* H, int* Bix) {
    for (int i = 0; i < n; ++i) {
        const int j = u_BinOf(V[i], Edg, nBin);
        if (j >= 0) {
            ++H[j];
            Bix[i] = j;
        }
    }
}

// Bix is compacted: only selected, binned values write an entry, so its positions no longer line
// up with V; the return value is the number written.
int f_HistBixFs(const float* V, const uint8_t* sel, int n, const float* Edg, int nBin, int* H,
                int* Bix) {
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (sel[i] == 0) continue;
        const int j = u_BinOf(V[i], Edg, nBin);
        if (j >= 0) {
            ++H[j];
            Bix[k++] = j;
        }
    }
    return k;
}

// Compact forms: the slot is marked unset (unset = 255 in a byte, -1 in a char)
// before the search; a value in no bin stops the run with the slot printed.
template <typename B>
static void u_HistBixFto(const float* V, int n, const float* Edg, int nBin, int* H, B* Bix,
                         B unset) {
    // The unset mark is written first so that the stop message shows it for the failing slot.
    for (int i = 0; i < n; ++i) {
        Bix[i] = unset;
        const int j = u_BinOf(V[i], Edg, nBin);
        if (j >= 0) {
            ++H[j];
            Bix[i] = (B)j;
        } else {
            u_BeginLine();
            DispArrFlt(Edg, nBin + 1, "Edges: ");
            u_Stop("f_HistBixF (%s, %s): value %1.3f not set: Bix[%d]=%d\n", inFunc, attLabelGLB,
                   V[i], i, (int)Bix[i]);
        }
    }
}

void f_HistBixFtoU(const float* V, int n, const float* Edg, int nBin, int* H, uint8_t* Bix) {
    u_HistBixFto(V, n, Edg, nBin, H, Bix, (uint8_t)255);
}

void f_HistBixFtoC(const float* V, int n, const float* Edg, int nBin, int* H, signed char* Bix) {
    u_HistBixFto(V, n, Edg, nBin, H, Bix, (signed char)-1);
}

// Plain char goes through the signed char path, so -1 marks an unset slot on every platform.
void f_HistBixFtoC(const float* V, int n, const float* Edg, int nBin, int* H, char* Bix) {
    f_HistBixFtoC(V, n, Edg, nBin, H, (signed char*)Bix);
}

void f_HistBixFtoUL(float** V, int nL, int n, const float* Edg, int nBin, uint8_t** Bix) {
    // The counts pile up across all lists in one scratch buffer and are discarded; only the Bix
    // rows are kept.
    std::vector<int> scratch((size_t)(nBin > 0 ? nBin : 1), 0);
    for (int l = 0; l < nL; ++l) {
        // Sets attLabelGLB so that a stop message names list l.
        u_AttLabGLB(l);
        f_HistBixFtoU(V[l], n, Edg, nBin, scratch.data(), Bix[l]);
    }
}

void f_HistBixFtoCL(float** V, int nL, int n, const float* Edg, int nBin, signed char** Bix) {
    std::vector<int> scratch((size_t)(nBin > 0 ? nBin : 1), 0);
    for (int l = 0; l < nL; ++l) {
        u_AttLabGLB(l);
        f_HistBixFtoC(V[l], n, Edg, nBin, scratch.data(), Bix[l]);
    }
}

void f_HistBixFtoCL(float** V, int nL, int n, const float* Edg, int nBin, char** Bix) {
    f_HistBixFtoCL(V, nL, n, Edg, nBin, (signed char**)Bix);
}

// No edges: V in [0, 1) maps to 0..nBin-1. Example: nBin 10 and V 0.37 give floor(3.7) = 3; V = 1
// gives nBin and negative V a negative bin.
void f_BinLinF(const float* V, int n, int nBin, int* Bix) {
    for (int i = 0; i < n; ++i) Bix[i] = (int)floorf(V[i] * (float)nBin);
}

// ---- accumulation of bin indices ----

void f_AccumInt(const int* Bix, int n, int* H) {
    // No range check: every Bix value must be a valid index into H.
    for (int i = 0; i < n; ++i) ++H[Bix[i]];
}

// lim is inclusive, so H needs lim + 1 slots; bins outside 0..lim are printed and skipped.
void f_AccumIvf(const int* Bix, int n, int* H, int lim) {
    for (int i = 0; i < n; ++i) {
        const int b = Bix[i];
        if (b < 0 || b > lim) {
            printf("f_AccumIvf: skipped bin=%d [lim %d] [%s]\n ", b, lim, inFunc);
            continue;
        }
        ++H[b];
    }
}

// Bin 0 is skipped along with negative bins.
void f_AccumIntNz(const int* Bix, int n, int* H) {
    for (int i = 0; i < n; ++i)
        if (Bix[i] > 0) ++H[Bix[i]];
}

// sel holds positions in Bix, so only nSel items are counted.
void f_AccumIsel(const int* Bix, const int* sel, int nSel, int* H) {
    for (int i = 0; i < nSel; ++i) ++H[Bix[sel[i]]];
}

// Same inclusive 0..lim rule as f_AccumIvf, applied to the selected positions.
void f_AccumIsvf(const int* Bix, const int* sel, int nSel, int* H, int lim) {
    for (int i = 0; i < nSel; ++i) {
        const int b = Bix[sel[i]];
        if (b < 0 || b > lim) {
            printf("f_AccumIsvf: skipped bin=%2d [i=%3d, ixSel=%3d] (%s)\n ", b, i, sel[i], inFunc);
            continue;
        }
        ++H[b];
    }
}

// Sums V per bin into float totals instead of counting.
void f_AccumFlt(const int* Bix, const float* V, int n, float* S) {
    for (int i = 0; i < n; ++i) S[Bix[i]] += V[i];
}

void f_AccumUch(const uint8_t* Bix, int n, int* H) {
    for (int i = 0; i < n; ++i) ++H[Bix[i]];
}

void f_AccumUsel(const uint8_t* Bix, const int* sel, int nSel, int* H) {
    for (int i = 0; i < nSel; ++i) ++H[Bix[sel[i]]];
}

// Char index rows are read as signed bytes whatever the signedness of plain
// char: -1 is the "no bin" mark and must never be taken as 255.
template <typename C>
static void u_AccumChr(const C* Bix, int n, int* H) {
    for (int i = 0; i < n; ++i) {
        const int b = (signed char)Bix[i];
        if (b >= 0) ++H[b];
    }
}

template <typename C>
static void u_AccumCvf(const C* Bix, int n, int* H, int lim) {
    for (int i = 0; i < n; ++i) {
        const int b = (signed char)Bix[i];
        if (b < 0 || b > lim) {
            printf("f_AccumCvf: skipped bin=%d [lim %d] [%s]\n ", b, lim, inFunc);
            continue;
        }
        ++H[b];
    }
}

template <typename C>
static void u_AccumCsel(const C* Bix, const int* sel, int nSel, int* H) {
    for (int i = 0; i < nSel; ++i) {
        // Negative selection entries are skipped first, then negative bins.
        if (sel[i] < 0) continue;
        const int b = (signed char)Bix[sel[i]];
        if (b >= 0) ++H[b];
    }
}

void f_AccumChr(const signed char* Bix, int n, int* H) { u_AccumChr(Bix, n, H); }
void f_AccumChr(const char* Bix, int n, int* H) { u_AccumChr(Bix, n, H); }
void f_AccumCvf(const signed char* Bix, int n, int* H, int lim) { u_AccumCvf(Bix, n, H, lim); }
void f_AccumCvf(const char* Bix, int n, int* H, int lim) { u_AccumCvf(Bix, n, H, lim); }
void f_AccumCsel(const signed char* Bix, const int* sel, int nSel, int* H) {
    u_AccumCsel(Bix, sel, nSel, H);
}
void f_AccumCsel(const char* Bix, const int* sel, int nSel, int* H) {
    u_AccumCsel(Bix, sel, nSel, H);
}

// List l is counted into its own H[l].
void f_AccumUchL(uint8_t** Bix, int nL, int n, int** H) {
    for (int l = 0; l < nL; ++l) f_AccumUch(Bix[l], n, H[l]);
}

void f_AccumUselL(uint8_t** Bix, int nL, const int* sel, int nSel, int** H) {
    for (int l = 0; l < nL; ++l) f_AccumUsel(Bix[l], sel, nSel, H[l]);
}

void f_AccumChrL(signed char** Bix, int nL, int n, int** H) {
    for (int l = 0; l < nL; ++l) u_AccumChr(Bix[l], n, H[l]);
}

void f_AccumChrL(char** Bix, int nL, int n, int** H) {
    for (int l = 0; l < nL; ++l) u_AccumChr(Bix[l], n, H[l]);
}

void f_AccumCselL(signed char** Bix, int nL, const int* sel, int nSel, int** H) {
    for (int l = 0; l < nL; ++l) u_AccumCsel(Bix[l], sel, nSel, H[l]);
}

void f_AccumCselL(char** Bix, int nL, const int* sel, int nSel, int** H) {
    for (int l = 0; l < nL; ++l) u_AccumCsel(Bix[l], sel, nSel, H[l]);
}

// ---- histogram differences ----

int f_HistDiffHam(const int* H1, const int* H2, int n) {
    // Sum of absolute per-bin differences.
    int d = 0;
    for (int i = 0; i < n; ++i) d += std::abs(H1[i] - H2[i]);
    return d;
}

// Gives the same result as f_HistDiffHam without std::abs.
int f_HistDiffHamx(const int* H1, const int* H2, int n) {
    int d = 0;
    for (int i = 0; i < n; ++i) {
        const int e = H1[i] - H2[i];
        d += e < 0 ? -e : e;
    }
    return d;
}

float f_HistDiffEsq(const int* H1, const int* H2, int n) {
    float s = 0.0f;
    for (int i = 0; i < n; ++i) {
        // Squares accumulate in float. Example: H1 = 3, 0 and H2 = 0, 4 give 9 + 16 = 25, and
        // f_HistDiffEuc returns 5.
        const float e = (float)std::abs(H1[i] - H2[i]);
        s += e * e;
    }
    return s;
}

float f_HistDiffEuc(const int* H1, const int* H2, int n) { return sqrtf(f_HistDiffEsq(H1, H2, n)); }

void f_HistDiffHamL(int** L1, int** L2, int nL, int n, int* D) {
    for (int l = 0; l < nL; ++l) D[l] = f_HistDiffHam(L1[l], L2[l], n);
}

void f_HistDiffEucL(int** L1, int** L2, int nL, int n, float* D) {
    for (int l = 0; l < nL; ++l) D[l] = f_HistDiffEuc(L1[l], L2[l], n);
}

// ---- adding and inserting ----

void f_HistAdd2Hist(int* H, int off, const int* h, int n) {
    // Adds h into H starting at slot off; H needs off + n slots.
    for (int i = 0; i < n; ++i) H[off + i] += h[i];
}

void f_HistAddToTot(const int* h, int* T, int n) {
    for (int i = 0; i < n; ++i) T[i] += h[i];
}

// *off advances by n after each list, so the lists add end to end. Example: nL 3, n 4, *off 0
// gives blocks at 0, 4 and 8, and *off returns as 12.
void f_HistAdd2HistL(int* H, int* off, int** L, int nL, int n) {
    for (int l = 0; l < nL; ++l) {
        f_HistAdd2Hist(H, *off, L[l], n);
        *off += n;
    }
}

// Overwrites instead of adding.
void u_HistInsHist(int* H, int off, const int* h, int n) {
    for (int i = 0; i < n; ++i) H[off + i] = h[i];
}

void f_HistInsHistL(int* H, int off, int** L, int nL, int n) {
    // List l goes to off + n*l; unlike f_HistAdd2HistL, off is not advanced for the caller.
    for (int l = 0; l < nL; ++l) u_HistInsHist(H, off + n * l, L[l], n);
}

void u_HistInsSpa(int* H, int off, histSpa S) { u_HistInsHist(H, off, S.Hist, S.nBin); }

void u_HistVerif(const int* H, int n, const char* label) {
    for (int i = 0; i < n; ++i) {
        // Prints the histogram and stops at the first bin holding more than 10000.
        if (H[i] > 10000) {
            u_BeginLine();
            DispHist(H, n, 4, label);
            u_Stop("u_HistVerif. bin %d has %d: %s\n", i, H[i], label);
        }
    }
}

// ---- searches ----

int ix_BouDesF(const float* v, const int* ord, int n, float thr) {
    // Walks v in the order given by ord, which must make the values descending, and returns the
    // last position whose value exceeds thr, or -1. Example: values 9, 5, 2 with thr 4 give 1.
    int i = 0;
    while (i < n && v[ord[i]] > thr) ++i;
    return i - 1;
}

// First position whose value is greater than x; "not <=" keeps a NaN x at 0.
template <typename T>
static int u_BouUpp(const T* v, int n, T x) {
    // Needs ascending v. Example: v = 1, 2, 2, 3 with x = 2 gives an upper bound of 3 and a lower
    // bound of 1.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (v[mid] <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// First position whose value is not less than x; ">=" sends a NaN x to n.
template <typename T>
static int u_BouLow(const T* v, int n, T x) {
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (v[mid] >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int ix_BouUppI(const int* v, int n, int x) { return u_BouUpp(v, n, x); }
int ix_BouUppF(const float* v, int n, float x) { return u_BouUpp(v, n, x); }
int ix_BouLowI(const int* v, int n, int x) { return u_BouLow(v, n, x); }
int ix_BouLowF(const float* v, int n, float x) { return u_BouLow(v, n, x); }

// Returns the first match or -1; findlF compares with ==, so a NaN is never found.
int findlI(const int* v, int n, int key) {
    for (int i = 0; i < n; ++i)
        if (v[i] == key) return i;
    return -1;
}

int findlF(const float* v, int n, float x) {
    for (int i = 0; i < n; ++i)
        if (v[i] == x) return i;
    return -1;
}

// ---- section writers and readers ----

void w_HistSpa(histSpa H, FILE* f) {
    // The section is the int32 count followed by that many raw int32 counts.
    u_CheckCount("w_HistSpa: nBin", H.nBin, 0x7fffffffL);
    w_I32(f, "w_HistSpa", H.nBin);
    w_Raw(f, "w_HistSpa", H.Hist, sizeof(int32_t), (size_t)H.nBin);
}

void r_HistSpa(FILE* f, histSpa* H) {
    // The current allocation size, 0 when nothing is allocated, is handed to r_Count; the count it
    // returns becomes nBin, and that many values are read into the existing buffer.
    const int cap = (H->Hist && H->nBin > 0) ? H->nBin : 0;
    const int n = r_Count(f, "r_HistSpa", cap);
    H->nBin = n;
    r_Raw(f, "r_HistSpa", H->Hist, sizeof(int32_t), (size_t)n);
}

void w_HistArr(histArr H, FILE* f) {
    u_CheckCount("w_HistArr: nDty", H.nDty, 0x7fffffffL);
    u_CheckCount("w_HistArr: nBinPerDty", H.nBinPerDty, 0x7fffffffL);
    w_I32(f, "w_HistArr", H.nDty);
    w_I32(f, "w_HistArr", H.nBinPerDty);
    const size_t nt = (size_t)H.nDty * (size_t)H.nBinPerDty;
    w_Raw(f, "w_HistArr", H.Hist, sizeof(int32_t), nt);
}

void r_HistArr(FILE* f, histArr* H) {
    const long long cap = (H->Hist && H->nDty > 0 && H->nBinPerDty > 0)
                              ? (long long)H->nDty * H->nBinPerDty
                              : 0;
    const int nDty = r_I32(f, "r_HistArr");
    const int nBin = r_I32(f, "r_HistArr");
    // The stored sizes are rejected when negative or when their product exceeds the existing
    // allocation; the buffer is reused, never reallocated.
    if (nDty < 0 || nBin < 0 || (long long)nDty * nBin > cap)
        u_Stop("[r_HistArr] stored %d x %d bins exceed the allocation of %lld.\n", nDty, nBin, cap);
    H->nDty = nDty;
    H->nBinPerDty = nBin;
    r_Raw(f, "r_HistArr", H->Hist, sizeof(int32_t), (size_t)nDty * (size_t)nBin);
}

// ---- printers ----

void DispHists() { printf("--------------------   Histograms  ---------------------\n"); }

void DispHist(const int* H, int n, int wth, const char* label) {
    u_Assert(wth >= 1 && wth < 10, "wth>=1 && wth<10");
    printf("%s ", label);
    // wth picks one of the field widths 1 to 8.
    static const char* const fmt[8] = {"%1d ", "%2d ", "%3d ", "%4d ",
                                       "%5d ", "%6d ", "%7d ", "%8d "};
    if (wth <= 8)
        for (int i = 0; i < n; ++i) printf(fmt[wth - 1], H[i]);
    printf("\n");
}

void DispHistL(int** L, int nL, int n, int wth, const char* title) {
    printf("-----  %s  -----\n", title);
    for (int l = 0; l < nL; ++l) {
        u_AttLabGLB(l);
        // The label buffer holds 25 bytes; snprintf cuts off a longer label.
        char lab[25];
        snprintf(lab, sizeof lab, " %2d  %6s: ", l, attLabelGLB);
        DispHist(L[l], n, wth, lab);
    }
}

void DispHimd(const int* H, int nRow, int nCol, int wth, const char* title) {
    u_Assert(wth >= 1 && wth < 10, "wth>=1 && wth<10");
    printf("%s \n", title);
    // Prints each row of a row-major nRow x nCol matrix on its own line.
    for (int r = 0; r < nRow; ++r) DispHist(H + (size_t)nCol * r, nCol, wth, "");
}

void DispHistSpa(histSpa S, int k, const char* label) {
    printf("HistSpa %s [nBin %d]:\n", label, S.nBin);
    DispArrIntBE(S.Hist, S.nBin, k, "");
}

void DispHistArr(histArr A, const char* label) {
    printf("%s [nDty %d  nBinPerDty %d   ntBin %d]\n", label, A.nDty, A.nBinPerDty,
           A.nDty * A.nBinPerDty);
    // One line per part, each nBinPerDty counts wide.
    for (int i = 0; i < A.nDty; ++i) {
        printf("%d: ", i);
        DispHist(A.Hist + (size_t)A.nBinPerDty * i, A.nBinPerDty, 3, "");
    }
}

// ---- checks shared by the per-type bin and histogram code ----

void u_InFuncSet(const char* label) { snprintf(inFunc, sizeof inFunc, "%s", label); }

// The range 0..mx is inclusive.
void u_HistChkBinN(int v, int mx, const char* src, const char* what) {
    if (v < 0 || v > mx) u_Stop("%s: %s %d not in 0..%d.\n", src, what, v, mx);
}

// Each selected index must lie in 0..n-1.
void u_HistChkSel(const int* sel, int nSel, int n, const char* src) {
    for (int i = 0; i < nSel; ++i)
        if (sel[i] < 0 || sel[i] >= n)
            u_Stop("%s: selected row %d not in 0..%d.\n", src, sel[i], n - 1);
}

void u_HistChkRows(int nItem, int nBin, const char* noun, const char* src) {
    // Stops only when there are more items than bin-index rows; nItem of 0 or less passes.
    if (nItem > 0 && nItem > nBin) u_Stop("%s: %d %s, %d bin-index rows.\n", src, nItem, noun, nBin);
}

void u_HistChkSize(long size, int nBin, const char* src) {
    // size must lie in 1..nBin.
    if (size < 1 || size > nBin)
        u_Stop("%s: %ld counts do not fit the spatial histogram of %d.\n", src, size, nBin);
}

void u_HistAddBlock(int* S, int* p, const int* h, int k, int nExp, const char* txt) {
    // Like f_HistAdd2HistL for one block, but first asserts the block ends within nExp slots, then
    // advances *p by k.
    u_Assert(*p + k <= nExp, txt);
    f_HistAdd2Hist(S, *p, h, k);
    *p += k;
}
