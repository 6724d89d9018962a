// Descriptor type numbers as selections (descTypSel) and their assertions;
// source references and origin lists of collected descriptors with their text
// form (one line "level code code" per descriptor, in the order the per-type
// text exports list them); the per-level count array of one type in a
// descriptor space. Type numbers: A_ANF/Desc/DescType.h.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Desc/DescType.h"

struct spcDESCAbs;

// ---- records ----
// What a type number selects; name holds at most 5 characters and a terminator.
struct descTypSel {
    int typ = -1;
    char name[6] = {};
    int cntTyp = 0;  // 1..6 for the contour and bundle types, else 0
    int ixAux = 0;   // set by nothing here
    int bRsg = 0;    // radial signatures
    int crvTyp = 0;  // 21 or 22, else 0
    int bArc = 0;
    int bStr = 0;
    int bShp = 0;
    int bTtrg = 0;
};

// Index list with offsets: Ix holds count entries; list k has Num[k] entries
// starting at Ix[Ofs[k]]; Ofs has n + 1 entries.
struct stuDescIxL {
    int* Ix = nullptr;
    int16_t* Num = nullptr;
    int* Ofs = nullptr;
    int count = -1;
    int n = -1;
};

// Origin of each collected descriptor: three codes per entry.
struct stuDescZug {
    int* A = nullptr;
    int* B = nullptr;
    uint8_t* C = nullptr;
    int nEnt = 0;  // entries in use
};

// ---- type names and assertions (stop with exit 1) ----
void i_DescTypIxToStr(int typ, descTypSel* S);
void assertIsContour(int ix);
void assertIsBoundary(int ix);
void assertIsDescTyp(int t);

// ---- references of collected descriptors (Cod1 level, Cod2 type) ----
int u_DescRfnc(descRfnc* R, int n, uint8_t a, uint8_t b);
void u_DescRfncApnd(descRfnc* R, int n, uint8_t a, uint8_t b);
void v_DescRfncApnd(descRfnc R, int maxIx, uint8_t maxTyp);

// ---- index lists and origin lists ----
void m_DescIxL(stuDescIxL* L, int count, int n);
void d_DescIxL(stuDescIxL L);
void u_DescZugApnd(stuDescZug* Z, int count, int a, int b, int c);
void u_DescZugApnd1(stuDescZug* Z, int a, int b, int c);
void w_DescVecZug(FILE* f, int count, int a, int b, int c);
int w_DescVecZugSpc(FILE* f, const int* N, int nLev, int a, int b);

// ---- per-level counts of one type ----
// *N points at the type's count array inside S; returns the sum of nLev counts.
int z_DescTypNdsc(spcDESCAbs* S, int typ, int nLev, int** N);
void DispNdscLev(const int* N, int n, const char* label);
