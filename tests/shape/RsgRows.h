// Radial-signature levels for the bin and histogram tests: one row per
// signature with the binned attributes and the position, and image
// dimensions of a small pyramid.
#pragma once
#include <cmath>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "D_SHAPE/RadSig/RsgAnfPyr.h"

namespace shptest {

const float kNaN = std::nanf("");

struct Rsg {
    float rds, elo, cir, ori, aRad, gap, v, h;
    float crm = 0.55f;
};

// A level of the given rows in a record of capacity cap; red, green and blue
// take crm, every gap column takes gap.
inline void MakeRsgLevel(attRsg* A, const std::vector<Rsg>& rows, int cap = 16) {
    m_RsgAtt(A, cap);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Rsg& r = rows[i];
        A->rds[i] = r.rds;
        A->elo[i] = r.elo;
        A->cir[i] = r.cir;
        A->ori[i] = r.ori;
        A->aRad[i] = r.aRad;
        float* gaps[5] = {A->gap1, A->gap2, A->gap3, A->gap4, A->gap5};
        for (float* g : gaps) g[i] = r.gap;
        A->RGB.R[i] = A->RGB.G[i] = A->RGB.B[i] = r.crm;
        A->Pos.V[i] = r.v;
        A->Pos.H[i] = r.h;
    }
    A->nRsg = A->Pos.nPos = A->RGB.nEnt = (int)rows.size();
}

// Pyramid dimensions: each level halves the sides.
inline dimImgSpc DimPyr(int nLev, int rows, int cols) {
    dimImgSpc D;
    D.nLev = nLev;
    for (int l = 0; l < nLev; ++l) {
        D.szLev[l][0] = rows >> l;
        D.szLev[l][1] = cols >> l;
        D.nPix[l] = D.szLev[l][0] * D.szLev[l][1];
    }
    D.typ = 1;
    return D;
}

}  // namespace shptest
