// Spacing of point sets given as two float arrays V (vertical) and H
// (horizontal) of n coordinates: the full distance matrix and its row orders,
// nearest and second-nearest neighbours with their statistics (spcngNN), and the
// strongest proximity of every point (spcngProx). m_SpcngNN allocates the four
// arrays of a spcngNN, d_SpcngNN frees them; the spcngProx columns are the caller's.
#pragma once

struct sortFlt;

// ---- records ----
struct spcngNN {
    float* Spc1 = nullptr;  // nearest distance
    float* Spc2 = nullptr;  // second-nearest distance
    int* Ix1 = nullptr;     // index of the nearest point
    int* Ix2 = nullptr;     // index of the second-nearest point
    float mn = 0;           // minimum, mean, maximum of the nearest distances
    float men = 0;
    float mx = 0;
    int n = -1;             // points
    int nAll = -1;          // points allocated
};

struct spcngProx {
    float* Prx = nullptr;   // best proximity per point
    int* Ix = nullptr;      // the point that gives it
};

// ---- allocate and free ----
void m_SpcngNN(spcngNN* S, int n);
void d_SpcngNN(spcngNN S);

// ---- distances ----
// n x n Euclidean distances, row by row, +infinity on the diagonal; nothing for n < 1.
void f_SpcMxSqu(const float* V, const float* H, int n, float* D);
// Per row of D the column order by ascending distance (stable).
void f_SpcMxOrd(const float* D, int n, int* O);
void f_SpcngNN(const float* V, const float* H, int n, spcngNN* S);
// Largest exp((r - d) / r - 1), r the smaller radius of the pair; -infinity and -1 alone.
void f_ProxSegFull(const float* V, const float* H, const float* radius, int n, spcngProx* P);
// Kept for its callers: computes nothing that is stored.
void f_ProxSegFromOrd(const float* V, const float* H, const float* radius, int n, sortFlt* S);

// ---- printers ----
void DispSpcSqu(const float* D, int n, const char* label);
void DispSpcOrd(const int* O, int n, const char* label);
void DispSpcngNN(spcngNN S, const char* label);
