// Value ranges and names of attributes: generators of spaced value vectors (the
// bin edges of every descriptor type come from f_LinSpace), bin-edge records,
// the spread of a value set (attVbyF, attVbyU), the dominance and coverage
// records with their file sections, and the 6-character attribute labels.
// Everything works on caller-owned memory; nothing here allocates.
// Label block on file: k labels of exactly 6 bytes, no terminator, no count.
#pragma once
#include <cstdint>
#include <cstdio>

// ---- records ----
// Bin edges of one attribute; invariant nBin == nEdg - 1, at most 50 edges.
struct bedgAtt {
    float Edg[50];
    int nBin;
    int nEdg;
};

// Spread of a float value set.
struct attVbyF {
    float men = 0;  // mean
    float min = 0;
    float max = 0;
    float dev = 0;  // mean absolute deviation from men
    float low = 0;  // men - dev/2, or men/2 where that would be negative
    float hih = 0;  // men + dev/2
};

// Spread of a byte value set.
struct attVbyU {
    uint8_t men, min, max, dev, low, hih;
    int ixMn;  // position of the minimum
    int ixMx;  // position of the maximum
};

// Dominance of an attribute. Section: float32 men, float32 max, int32 ixMx.
struct attDomF {
    float men;
    float max;
    int ixMx;  // -1 for none
};

// Coverage section of the descriptor statistics; only the first n entries of
// the two arrays move, always together with the float and the int between them.
struct featCoverage {
    float Cov[10];
    float CovMx;
    int LevMx;
    int Nin[10];
};

// ---- globals ----
// Label block of the attribute set being printed or binned (room for 42 labels).
extern char procFieldNames[255];
// Label of the attribute being printed or binned; the seventh byte stays 0.
extern char attLabelGLB[7];

// ---- vector generators (n >= 1 elements into v) ----
void f_LinSpace(float a, float b, int n, float* v);
void f_LinSpcPot(float a, float b, int n, float p, float* v);
void f_LinSpcLg(float a, float b, int n, float base, float* v);
void f_LinSpacI(int a, int b, int n, int* v);
void f_RandFloat(float* v, int n);
void f_SwapInt(int* p, int* q);

// ---- bin edges (n edges, 1..50) ----
void i_AttEdg(bedgAtt* E, float a, float b, int n);
void i_AttEdgPot(bedgAtt* E, float a, float b, int n, float p);
void DispAttEdg(bedgAtt E, const char* label);

// ---- value spread ----
void f_AttVaribyF(const float* v, int n, attVbyF* S);
void f_AttStdDevF(const float* v, int n, attVbyF* S);  // needs S->men set
void DispAttVbyFmmm(attVbyF S, const char* label);
void DispAttVbyUmmm(attVbyU S, const char* label);

// ---- dominance ----
void DispAttDom(attDomF D, const char* label);
void w_AttDom(FILE* f, attDomF D);
void r_AttDom(FILE* f, attDomF* D);

// ---- coverage (n entries, 0..10) ----
void cpy_FeatCoverage(featCoverage* dst, featCoverage src, uint8_t n);
void cpy_FeatCoverage(featCoverage src, featCoverage* dst, uint8_t n);  // source-first form
void w_FeatCoverage(FILE* f, featCoverage C, uint8_t n);
void r_FeatCoverage(FILE* f, featCoverage* C, uint8_t n);

// ---- labels ----
// Label i of procFieldNames (characters 6i..6i+5), bounded-copy rule: copies up
// to a terminator, pads with zeros; six non-zero characters stay unterminated.
void u_AttLabFromField(char* dst, int i);
void u_AttLabGLB(int i);
// Fills a block of k labels of 6 characters, each name blank-padded (names
// longer than 6 characters are cut to 6); no terminator is written.
void u_AttLabSet(char* labels, const char* const* names, int k);
void w_AttLab(FILE* f, const char* labels, int k);
void r_AttLab(FILE* f, char* labels, int k);

// ---- checks and small functions ----
void AssertUnitRng(const float* v, int n);
void f_AttInvert(const float* v, int n, float* out);
