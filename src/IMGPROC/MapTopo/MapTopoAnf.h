// Map topography: the peaks (highest pixels down to a threshold between the
// maximum and the mean) and troughs (lowest pixels up to a threshold between
// the minimum and the mean) of an int or float map, each kept only at least
// minSpc pixels from the points already kept and at most nAll of each, with
// the map's mean, extremes, spread and non-zero share. Pixel (row, col) of a
// map of rows x cols is at row x cols + col. i0_MapTopoAll sets nAll, then
// m_MapTopo allocates the two lists, d_MapTopo frees them; spcMapTopo holds
// one result per integration layer (at most five).
// Section w_MapTopo: the peak list, then the trough list, each as w_PixRCi
// writes it; w_MapTopoSpc: uint8 layer count, then one section per layer;
// file s_MapTopo: one section, then int32 499. Statistics and nAll stay unwritten.
#pragma once
#include <cstdint>
#include <cstdio>

#include "A_ANF/Pixels/PixAnf.h"

const int MAPTOPOIDF = 499;  // closes a map-topography file
const int MAPTOPOLAY = 5;    // layers of a spcMapTopo

// ---- records ----
// Filled by the caller; there are no defaults.
struct prmMapTopo {
    float minSpc;   // least Euclidean distance between two kept peaks (troughs)
    float fracPek;  // peak fraction
    float fracTgh;  // trough fraction
};

struct mapTopo {
    pixRCi Pek;          // peaks; their number nPek is Pek.nPx
    pixRCi Tgh;          // troughs; their number nTgh is Tgh.nPx
    float men = 0.0f;    // mean
    float min = 0.0f;
    float max = 0.0f;
    int nNz = 0;         // non-zero pixels
    float prpNz = 0.0f;  // their share of all pixels
    float sdv = 0.0f;    // standard deviation
    int nAll = -1;       // capacity of each list; -1 not set
};

struct spcMapTopo {
    mapTopo Lay[MAPTOPOLAY];
    uint8_t nLay = 0;
};

// ---- allocate, set up, free ----
void i0_MapTopoAll(mapTopo* M, int nAll);
void m_MapTopo(mapTopo* M, const int* sz);
void d_MapTopo(mapTopo M);
// nAll of layer i = rows_i x columns_i x frac rounded; at most five layers.
void m_MapTopoPyr(spcMapTopo* S, const int (*sz)[2], uint8_t nLay, float frac);
void d_MapTopoPyr(spcMapTopo S);

// ---- compute ----
void f_MapTopoI(const int* map, const int* sz, prmMapTopo P, mapTopo* M);
void f_MapTopoF(const float* map, const int* sz, prmMapTopo P, mapTopo* M);
// Both lists scaled into O's lists: rows x fac[0], columns x fac[1], rounded.
void f_MapTopoScale(mapTopo M, const float* fac, mapTopo* O);
void f_MapTopoAddOff(mapTopo* M, int offR, int offC);

// ---- file sections ----
void w_MapTopo(FILE* f, mapTopo M);
// Fills lists already allocated; a stored count above nAll stops (exit 1).
void r_MapTopo(FILE* f, mapTopo* M);
void w_MapTopoSpc(FILE* f, spcMapTopo S);
// Sets the layer count from the file; more than five layers stop (exit 1).
void r_MapTopoSpc(FILE* f, spcMapTopo* S);
void s_MapTopo(mapTopo M, const char* path);

// ---- printers ----
void DispMapTopo(mapTopo M, const char* label);
void DispMapTopoFru(const mapTopo* M, int n, const char* title);
