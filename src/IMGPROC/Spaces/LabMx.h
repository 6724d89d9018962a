// Region label matrices (lmxReg: one int label per pixel, -1 where no region is
// placed, and per placement a byte and a region number) and the turning of label
// maps into binary maps (1 ON, 0 OFF). m_LabMxReg allocates, d_LabMxReg frees.
// Label-matrix file "<base>Lmx": int32 rows, int32 columns, int32 placements n,
// rows x columns int32 labels, n bytes, n int32 region numbers, int32 -7373.
#pragma once
#include <cstdint>

// ---- records ----
struct lmxReg {
    int* Lab = nullptr;      // label per pixel
    uint8_t* Byt = nullptr;  // per placement: the byte the placing code gives
    int* Reg = nullptr;      // per placement: the region number
    int szM[2] = {0, 0};     // rows, columns
    int nLab = 0;            // placements
    int labLst = -1;         // label last looked up
    int nAll = 0;            // room of Byt and Reg: rows x columns / 4
};

constexpr int LMXIOIDF = -7373;   // closes a label-matrix file

// ---- allocate, set up, free ----
void m_LabMxReg(lmxReg* L, const int* szM);
void d_LabMxReg(lmxReg L);
void i_LabMxReg(lmxReg* L);      // no placements, every label -1

// ---- look-up and binary maps ----
int u_LmxIdfLab1(int row, int col, lmxReg* L);
void f_MlabUTrgToBW(const uint8_t* labels, int n, uint8_t target, uint8_t* bw);
void f_MlabItoBW(const int* labels, int n, uint8_t* bw);
// Inner pixels of the non-zero label regions (4-neighbours equal, label not 0); frame 0.
void f_LabMxSegrExcl0(const uint8_t* labels, const int* szM, uint8_t* bw);
// The same with label 0 counted as a region.
void f_LabMxSegrIncl0(const uint8_t* labels, const int* szM, uint8_t* bw);

// ---- file ----
void s_LabMxReg(lmxReg L, const char* base);
// Reads a file written by s_LabMxReg into a matrix allocated for the same size.
void l_LabMxReg(lmxReg* L, const char* path);
