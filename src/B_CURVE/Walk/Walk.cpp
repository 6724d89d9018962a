/*
 * Turns curve pixel chains into walk signatures on four levels. Each step between neighbouring
 * pixels gets a direction code 0..7, and level 3 classifies the turn between consecutive codes
 * with an orientation. Level 4 pairs neighbouring level-3 symbols, and level 5 pairs neighbouring
 * level-4 symbols. Each level reads only the output of the level below, and open chains mark their
 * end positions WLKNOFET. f_WlkSigs writes every level at the curve's offset in a wlkSgnt, while
 * f_WlkSig1 keeps the lower levels in scratch arrays and stores only level 5. The spectrum
 * functions turn symbol ranges into shares; each m_ function has a d_ partner that frees in
 * reverse order.
 */
#include "B_CURVE/Walk/Walk.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

// ---- allocate and free ----
void m_WlkSgnt(wlkSgnt* S, int n) {
    if (bDISPmem > 2) printf("m_WlkSgnt \t[%6d]", n);
    // Ten byte arrays, one entry per pixel: the codes and symbol, orientation and third array for
    // levels 3 to 5.
    uint8_t** a[10] = {&S->Code, &S->Sym3, &S->Ori3, &S->Trd3, &S->Sym4,
                       &S->Ori4, &S->Trd4, &S->Sym5, &S->Ori5, &S->Trd5};
    for (uint8_t** p : a) *p = u_AllocArr<uint8_t>(n, "m_WlkSgnt");
    S->nAll = n;
    if (bDISPmem > 2) printf(".");
}

void d_WlkSgnt(wlkSgnt S) {
    free(S.Trd5);
    free(S.Ori5);
    free(S.Sym5);
    free(S.Trd4);
    free(S.Ori4);
    free(S.Sym4);
    free(S.Trd3);
    free(S.Ori3);
    free(S.Sym3);
    free(S.Code);
}

void m_WlkSgntMem(memWlkSgnt* M, int n) {
    if (bDISPmem > 0) printf("m_WlkSgntMem \t[%6d]", n);
    uint8_t** a[6] = {&M->W0, &M->W1, &M->W2, &M->W3, &M->W4, &M->W5};
    for (uint8_t** p : a) *p = u_AllocArr<uint8_t>(n, "m_WlkSgntMem");
    M->nAll = n;
    if (bDISPmem > 0) printf(".");
}

void d_WlkSgntMem(memWlkSgnt M) {
    free(M.W5);
    free(M.W4);
    free(M.W3);
    free(M.W2);
    free(M.W1);
    free(M.W0);
}

void m_WlkFeat(wlkFeat* F, int n) { F->F = u_AllocArr<uint8_t>(n, "m_WlkFeat"); }

void d_WlkFeat(wlkFeat F) { free(F.F); }

// Spectra and biases are written for each walked boundary (below nWlk) and
// read only there: no zero fill.
void m_WlkSpek(wlkSpek* S, int n) {
    // The cast makes the product of count and feature number in long.
    S->Spk3 = u_AllocArrUninit<float>((long)n * WLKNFET3, "m_WlkSpek");
    S->Spk4 = u_AllocArrUninit<float>((long)n * WLKNFET4, "m_WlkSpek");
    S->Spk5 = u_AllocArrUninit<float>((long)n * WLKNFET5, "m_WlkSpek");
}

void d_WlkSpek(wlkSpek S) {
    free(S.Spk5);
    free(S.Spk4);
    free(S.Spk3);
}

void m_WlkBias(wlkBias* B, int n) {
    B->Bia1 = u_AllocArrUninit<float>(n, "m_WlkBias");
    B->Bia2 = u_AllocArrUninit<float>(n, "m_WlkBias");
    B->Bia3 = u_AllocArrUninit<float>(n, "m_WlkBias");
    B->Bia4 = u_AllocArrUninit<float>(n, "m_WlkBias");
}

void d_WlkBias(wlkBias B) {
    free(B.Bia4);
    free(B.Bia3);
    free(B.Bia2);
    free(B.Bia1);
}

void m_WLK(wlkDSC* W, int nPix, int nCrv) {
    if (bDISPmem > 0) printf("m_WLK [pix %5d, crv %5d] ", nPix, nCrv);
    m_WlkSgnt(&W->Sgnt, nPix);
    m_WlkFeat(&W->Feat, nPix);
    m_WlkSpek(&W->Spek, nCrv);
    m_WlkBias(&W->Bias, nCrv);
    W->IxWlk = u_AllocArr<int>(nCrv, "m_WLK");
    // nWlk stays -1 until boundaries are walked.
    W->nWlk = -1;
    W->nAll = nCrv;
    W->Buf5 = u_AllocArr<float>(5, "m_WLK");
    W->Buf7 = u_AllocArr<float>(7, "m_WLK");
    if (bDISPmem > 0) printf(".\n");
}

void d_WLK(wlkDSC W) {
    free(W.Buf7);
    free(W.Buf5);
    free(W.IxWlk);
    d_WlkBias(W.Bias);
    d_WlkSpek(W.Spek);
    d_WlkFeat(W.Feat);
    d_WlkSgnt(W.Sgnt);
}

// ---- signature levels ----
// Code of a step (dr, dc) between 8-neighbours, rows growing downwards; -1 for
// a step that is no such neighbour.
static int u_WlkStepCode(int dr, int dc) {
    // Codes run clockwise from straight up: (-1,0) is 0, (0,1) is 2, (1,0) is 4, (0,-1) is 6, with
    // the diagonals odd in between.
    static const int8_t tab[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    if (dr < -1 || dr > 1 || dc < -1 || dc > 1) return -1;
    return tab[dr + 1][dc + 1];
}

void f_WlkCode(const int16_t* rows, const int16_t* cols, int n, uint8_t* code, uint8_t open) {
    if (bDISP > 6) printf("f_WlkCode  on %3d px\n", n);
    if (n < 1) return;
    for (int i = 0; i < n - 1; i++) {
        int c = u_WlkStepCode(rows[i + 1] - rows[i], cols[i + 1] - cols[i]);
        // A step that is no 8-neighbour step, such as a repeated pixel, leaves the old code in
        // place.
        if (c >= 0) code[i] = (uint8_t)c;
    }
    // An open chain has no step after its last pixel; a closed one takes the step from the last
    // pixel back to the first.
    if (open) {
        code[n - 1] = WLKNOFET;
    } else {
        int c = u_WlkStepCode(rows[0] - rows[n - 1], cols[0] - cols[n - 1]);
        if (c >= 0) code[n - 1] = (uint8_t)c;
    }
}

// Turn and orientation between the steps a and b; false for codes outside 0..7.
static bool u_WlkTurn(int a, int b, uint8_t* sym, uint8_t* ori, int* df) {
    int s;
    if (a == b) {
        *sym = 0;
        *ori = (uint8_t)(a <= 3 ? 2 * a : 2 * (a - 4));
        return true;
    }
    int t = abs(a - b);
    // The circular difference of two codes: a 7 and b 1 give 6, folded to 2.
    if (t > 4) t = 8 - t;
    *df = t;
    if (t >= 1 && t <= 3) {
        *sym = (uint8_t)t;
        // For a turn the orientation is the code sum modulo 8: 1 and 2 give 3, an odd value
        // between the straight orientations.
        s = a + b;
    } else if (t == 4) {
        *sym = 4;
        // A reversal, difference 4, takes its orientation from the second code alone.
        s = b;
    } else {
        // Only a code outside 0..7 can fold to a negative difference, which fails here.
        return false;
    }
    *ori = (uint8_t)(s <= 7 ? s : s - 8);
    return true;
}

void f_WlkSg3(const uint8_t* code, int n, uint8_t* sym3, uint8_t* ori3, uint8_t*, uint8_t open) {
    if (bDISP > 6) printf("Fet3\n");
    if (n < 1) return;
    // Each pair writes at its second position; an open chain stops one pair earlier so that its
    // last code, WLKNOFET, is never paired.
    int last = open ? n - 3 : n - 2;
    int df = 0;
    for (int i = 0; i <= last; i++)
        if (!u_WlkTurn(code[i], code[i + 1], &sym3[i + 1], &ori3[i + 1], &df))
            u_Stop("f_WlkSg3: df=%d!", df);
    if (open) {
        sym3[0] = ori3[0] = WLKNOFET;
        sym3[n - 1] = ori3[n - 1] = WLKNOFET;
    } else if (!u_WlkTurn(code[n - 1], code[0], &sym3[0], &ori3[0], &df)) {
        u_Stop("f_WlkSg3 [closing]: df=%d!", df);
    }
}

// One level-4 pair; closing selects the rules of the pair that closes a chain.
static void u_WlkPair4(int s0, int s1, int o0, int o1, int n, bool closing, uint8_t* sym,
                       uint8_t* ori) {
    // Orientations more than 3 apart are taken as lying across the cycle, and 8 is added to their
    // sum: o0 7 and o1 0 give 15.
    bool wrap = abs(o0 - o1) > 3;
    uint8_t os = (uint8_t)(o0 + o1 + (wrap ? 8 : 0));
    if (s0 == s1) {
        switch (s0) {
            case 0: *sym = 0; break;
            case 1: *sym = o0 == o1 ? 1 : 2; break;
            case 2: *sym = o0 == o1 ? 3 : 7; break;
            case 3: *sym = o0 == o1 ? 3 : 6; break;
            default: u_Stop("f_WlkSg4: same signature (%d) but not specified (%d)", s0, n);
        }
        *ori = os;
        return;
    }
    int lo = s0 < s1 ? s0 : s1, d = abs(s0 - s1);
    if (d == 1) {
        // Symbols one apart map by their lower value: 0 and 1 give 1, 1 and 2 give 4 or 5 by wrap,
        // and 2 and 3 give 8; 3 and 4 are undetermined, except in the closing pair.
        if (lo == 0) {
            *sym = 1;
            *ori = os;
        } else if (lo == 1) {
            *sym = wrap ? 5 : 4;
            *ori = os;
        } else if (lo == 2) {
            *sym = 8;
            *ori = WLKNOFET;
        } else if (closing) {
            *sym = WLKNOFET;
            *ori = os;
        } else {
            *sym = WLKUNDET;
            *ori = WLKNOFET;
        }
    } else if (d == 2) {
        *sym = WLKNOFET;
        *ori = os;
    } else {
        // A difference above 4 is reported only for inner pairs; the closing pair takes it
        // quietly.
        if (d > 4 && !closing) printf("f_WlkSg4 ????? ");
        *sym = WLKNOFET;
        *ori = 16;
    }
}

void f_WlkSg4(const uint8_t* sym3, const uint8_t* ori3, int n, uint8_t* sym4, uint8_t* ori4,
              uint8_t*, uint8_t open) {
    if (bDISP > 6) printf("Sg4\n");
    if (n < 1) return;
    // An open chain starts at 1 because sym3[0] is WLKNOFET; here a pair writes at its first
    // position, not its second.
    int first = open ? 1 : 0, last = open ? n - 3 : n - 2;
    for (int i = first; i <= last; i++)
        u_WlkPair4(sym3[i], sym3[i + 1], ori3[i], ori3[i + 1], n, false, &sym4[i], &ori4[i]);
    if (open) {
        const int ix[3] = {0, n - 2, n - 1};
        // The guard keeps n - 2 from indexing below 0 when n is 1.
        for (int i : ix)
            if (i >= 0) sym4[i] = ori4[i] = WLKNOFET;
    } else {
        u_WlkPair4(sym3[n - 1], sym3[0], ori3[n - 1], ori3[0], n, true, &sym4[n - 1],
                   &ori4[n - 1]);
    }
}

// One level-5 pair; closing: every pair that differs by 1 gives 1.
static void u_WlkPair5(int s0, int s1, int o0, int o1, bool closing, uint8_t* sym,
                       uint8_t* ori) {
    // As at level 4, but the orientation scale is doubled again, so the cut is 8 and the added
    // cycle is 16.
    uint8_t os = (uint8_t)(o0 + o1 + (abs(o0 - o1) > 8 ? 16 : 0));
    if (s0 == s1) {
        switch (s0) {
            case 0: *sym = 0; break;
            case 1: *sym = o0 == o1 ? 1 : 2; break;
            case 2: *sym = o0 == o1 ? 3 : 6; break;
            case 3: *sym = 3; break;
            case 4: *sym = 4; break;
            case 5: *sym = WLKNOFET; break;
            case 6: *sym = 6; break;
            case 7:
            case 8:
            case WLKUNDET:
            case WLKNOFET: *sym = WLKUNDET; break;
            default: u_Stop("f_WlkSg5: two pix of same signature (px=4, fet=%d)", s0);
        }
        *ori = os;
        return;
    }
    int d = abs(s0 - s1);
    // The pair of 0 and 1 gives 1 in any pair; in the closing pair, any two symbols one apart give
    // 1.
    if (s0 + s1 == 1 || (closing && d == 1)) {
        *sym = 1;
        *ori = os;
    } else if (d <= 2) {
        *sym = 4;
        *ori = os;
    } else {
        *sym = d == 3 ? 5 : d == 4 ? 6 : WLKNOFET;
        *ori = 32;
    }
}

void f_WlkSg5(const uint8_t* sym4, const uint8_t* ori4, int n, uint8_t* sym5, uint8_t* ori5,
              uint8_t*, uint8_t open) {
    if (n < 1) return;
    // Pairs write at their second position, so an open chain gets positions 3..n-2 from the loop;
    // the marks below then overwrite n-2, leaving 3..n-3.
    int first = open ? 2 : 0, last = open ? n - 3 : n - 2;
    for (int i = first; i <= last; i++)
        u_WlkPair5(sym4[i], sym4[i + 1], ori4[i], ori4[i + 1], false, &sym5[i + 1], &ori5[i + 1]);
    if (open) {
        // Index 2 is never reached by the pairs; it carries no symbol either.
        const int ix[5] = {0, 1, 2, n - 2, n - 1};
        for (int i : ix)
            if (i >= 0 && i < n) sym5[i] = ori5[i] = WLKNOFET;
    } else {
        // The closing pair writes position 0.
        u_WlkPair5(sym4[n - 1], sym4[0], ori4[n - 1], ori4[0], true, &sym5[0], &ori5[0]);
    }
}

// The pixel range [af, af + n) must lie within arrays of nAll entries.
static void v_WlkRange(const char* src, int af, int n, int nAll) {
    // The long sum keeps a large af plus n from overflowing int.
    u_Check(af >= 0 && n >= 0 && (long)af + n <= nAll, "%s: pixels %d..%d beyond %d\n", src, af,
            af + n - 1, nAll);
}

void f_WlkSigs(crvAbsh C, uint8_t open, uint8_t, wlkSgnt* S) {
    int af = C.af, n = C.nPx;
    if (bDISP > 3) printf("f_WlkSigs @ af=%4d, nPx=%3d", af, n);
    v_WlkRange("f_WlkSigs", af, n, S->nAll);
    // Each level reads the level below at the same offset af, so the four calls must run in this
    // order.
    f_WlkCode(C.R, C.C, n, S->Code + af, open);
    f_WlkSg3(S->Code + af, n, S->Sym3 + af, S->Ori3 + af, S->Trd3 + af, open);
    f_WlkSg4(S->Sym3 + af, S->Ori3 + af, n, S->Sym4 + af, S->Ori4 + af, S->Trd4 + af, open);
    f_WlkSg5(S->Sym4 + af, S->Ori4 + af, n, S->Sym5 + af, S->Ori5 + af, S->Trd5 + af, open);
    if (bDISP > 3) printf("\n");
}

void f_WlkSig1(crvAbsh C, uint8_t open, uint8_t, memWlkSgnt M, wlkSgnt* S) {
    int af = C.af, n = C.nPx;
    if (bDISP > 2) printf("f_WlkSig1 @ af=%4d, nPx=%3d", af, n);
    v_WlkRange("f_WlkSig1", af, n, S->nAll);
    v_WlkRange("f_WlkSig1", 0, n, M.nAll);
    // Codes go to W3, level 3 to W0..W2; level 4 then writes over W3, since f_WlkSg3 has already
    // read the codes, and only level 5 lands in S.
    f_WlkCode(C.R, C.C, n, M.W3, open);
    f_WlkSg3(M.W3, n, M.W0, M.W1, M.W2, open);
    f_WlkSg4(M.W0, M.W1, n, M.W3, M.W4, M.W5, open);
    f_WlkSg5(M.W3, M.W4, n, S->Sym5 + af, S->Ori5 + af, S->Trd5 + af, open);
    if (bDISP > 2) printf("\n");
}

// ---- spectra ----
// Counts the symbols 0 .. nSym-1 of v[b, e) into H and returns how many there were.
static int u_WlkCount(const uint8_t* v, int b, int e, int* H, int nSym) {
    int c = 0;
    for (int j = 0; j < nSym; j++) H[j] = 0;
    for (int p = b; p < e; p++)
        if (v[p] < nSym) {
            H[v[p]]++;
            c++;
        }
    return c;
}

void f_WlkSpk3(const uint8_t* sym3, int n, float* out5, uint8_t open) {
    int H[WLKNFET3];
    int b = open ? 1 : 0, e = open ? n - 1 : n;
    u_WlkCount(sym3, b, e, H, WLKNFET3);
    // Shares are taken over the whole range, marks included, so they can sum below 1.
    for (int j = 0; j < WLKNFET3; j++) out5[j] = (float)H[j] / (float)(e - b);
}

void f_WlkSpk4(const uint8_t* sym4, int n, float* out6, uint8_t open) {
    int H[WLKNFET4];
    int b = open ? 2 : 0, e = open ? n - 2 : n;
    int c = u_WlkCount(sym4, b, e, H, WLKNFET4);
    // Unlike level 3, the shares are taken over the counted symbols only.
    for (int j = 0; j < WLKNFET4; j++) out6[j] = (float)H[j] / (float)c;
    if (bDISP >= 4) {
        DispArrInt(H, WLKNFET4, "Hst Ft4 ");
        DispArrFlt(out6, WLKNFET4, "\t   Spk Ft4 ");
    }
}

void f_WlkSpk5fet(const uint8_t* sym5, int n, float* out5, uint8_t open) {
    if (n == 0) {
        for (int j = 0; j < WLKNFET5; j++) out5[j] = 0.0f;
        return;
    }
    int H[WLKNFET5];
    int b = open ? 2 : 0, e = open ? n - 2 : n;
    u_WlkCount(sym5, b, e, H, WLKNFET5);
    // The divisor is kept at least 1: an open chain of 3 gives b 2 and e 1, and every share 0.
    int np = e - b > 0 ? e - b : 1;
    for (int j = 0; j < WLKNFET5; j++) out5[j] = (float)H[j] / (float)np;
    if (bDISP >= 4) {
        DispArrInt(H, WLKNFET5, "\t   Hst Ft5 ");
        DispArrFlt(out5, WLKNFET5, "\t   Spk Ft5 ");
    }
}

void f_WlkSpk5ori(const uint8_t* ori5, int n, float* out7, uint8_t open) {
    int H[WLKNFET6] = {};
    int b = open ? 2 : 0, e = open ? n - 2 : n - 1;
    for (int p = b + 1; p < e; p++) {
        int d = abs(ori5[p] - ori5[p - 1]);
        // Counts the absolute orientation change between neighbouring positions; changes above 6
        // are dropped.
        if (d <= 6) H[d]++;
    }
    int x = (e - b) - 1;
    // x is the number of neighbour pairs in the range; none gives all zeros.
    for (int j = 0; j < WLKNFET6; j++) out7[j] = x > 0 ? (float)H[j] / (float)x : 0.0f;
    if (bDISP >= 4) {
        DispArrInt(H, WLKNFET6, "\t      Hodf ");
        DispArrFlt(out7, WLKNFET6, "\t      Odf5 ");
    }
}

// ---- printers ----
void DispWlkH8(const int* H) {
    printf("         N  NE E  SE S  SW W  WE\n");
    DispArrInt(H, 8, "H8");
}

// " %c " with the character of v from tab (n entries); values past the table print "?".
static void u_DispWlkChars(const char* head, const uint8_t* v, int n, const char* tab,
                           int nTab) {
    printf("%s", head);
    // Values past the table print "?" in place of a character.
    for (int i = 0; i < n; i++) printf(" %c ", v[i] < nTab ? tab[v[i]] : '?');
    printf("\n");
}

static void u_DispWlkNums(const char* head, const uint8_t* v, int n) {
    printf("%s", head);
    for (int i = 0; i < n; i++) printf("%3d", v[i]);
    printf("\n");
}

void DispWlkSymb(const uint8_t* codes, int n) { u_DispWlkChars("w    ", codes, n, "^1>3v5<7", 8); }

void DispWlkCode(const uint8_t* codes, int n) { u_DispWlkNums("w    ", codes, n); }

void DispWlkOri3(const uint8_t* ori3, int n) { u_DispWlkChars("o3  ", ori3, n, "|1/3-5\\7 9", 10); }

void DispWlkOri4(const uint8_t* ori4, int n) { u_DispWlkNums("o4   ", ori4, n); }

void DispWlkOri5(const uint8_t* ori5, int n) { u_DispWlkNums("o5  ", ori5, n); }

void DispWlkSg3(const uint8_t* sym3, int n) { u_DispWlkChars("f3  ", sym3, n, "_(LV.-???9", 10); }

void DispWlkFet4(const uint8_t* sym4, int n) {
    u_DispWlkChars("f4   ", sym4, n, "_(uzLV.??9??", 12);
}

void DispWlkFet5(const uint8_t* sym5, int n) {
    printf("f5  ");
    for (int i = 0; i < n; i++) {
        // Values above 9 print " ?", one character narrower than the other entries.
        if (sym5[i] > 9)
            printf(" ?");
        else
            printf(" %c ", "_(uzLV.??9"[sym5[i]]);
    }
    printf("\n");
}

void DispHstWlk(const int* H) {
    printf("Hst       ");
    // Fourteen entries: 0..4, then 5 in brackets, then 6..12, then 13 in brackets.
    for (int j = 0; j < 5; j++) printf("%4d ", H[j]);
    printf("(%4d) . ", H[5]);
    for (int j = 6; j < 13; j++) printf("%4d ", H[j]);
    printf("(%4d)\n", H[13]);
}

void DispPrpWlk(const float* P) {
    printf("Hst       ");
    for (int j = 0; j < 5; j++) printf("%1.2f ", P[j]);
    printf("(%1.2f) - ", P[5]);
    for (int j = 6; j < 13; j++) printf("%1.2f ", P[j]);
    printf("(%1.2f)\n", P[13]);
}
