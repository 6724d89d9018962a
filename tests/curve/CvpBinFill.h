// Small arc and straight levels for the bin and histogram tests: one row of
// binned attribute values per item, positions in the unit square.
#pragma once
#include <cmath>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "B_CURVE/Arc/Proc/Arc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "B_CURVE/Straighter/Proc/Str.h"

namespace cvpb {

const float kNaN = std::nanf("");

// One arc's binned attributes and its position.
struct ArcRow {
    float les, krv, dir, spz, eck, run, ifx, r, g, b;
    float v = 0.5f, h = 0.5f;
};

// One straight's binned attributes and its position.
struct StrRow {
    float les, str, ori, r, g, b;
    float v = 0.5f, h = 0.5f;
};

// Values well inside their bins.
const ArcRow kArc = {0.3f, 0.3f, 1.6f, 0.3f, 0.3f, 0.3f, 0.3f, 0.5f, 0.5f, 0.5f};
const StrRow kStr = {0.3f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f};

inline void PutArcs(attArc* A, const std::vector<ArcRow>& rows) {
    const int n = (int)rows.size();
    for (int i = 0; i < n; ++i) {
        const ArcRow& r = rows[i];
        A->Geo.Les[i] = r.les;
        A->Geo.Krv[i] = r.krv;
        A->Dir[i] = r.dir;
        A->Geo.Spz[i] = r.spz;
        A->Geo.Eck[i] = r.eck;
        A->Geo.Run[i] = r.run;
        A->Geo.Ifx[i] = r.ifx;
        A->RGB.R[i] = r.r;
        A->RGB.G[i] = r.g;
        A->RGB.B[i] = r.b;
        A->Pos.V[i] = r.v;
        A->Pos.H[i] = r.h;
    }
    A->ntArc = n;
    A->Pos.nPos = n;
}

// A level record of capacity cap (at least the row count) holding the rows.
inline void MakeArcs(attArc* A, const std::vector<ArcRow>& rows, int cap = -1) {
    m_ArcAtt(A, cap < 0 ? (int)rows.size() : cap);
    PutArcs(A, rows);
}

inline void PutStrs(attStr* A, const std::vector<StrRow>& rows) {
    const int n = (int)rows.size();
    for (int i = 0; i < n; ++i) {
        const StrRow& r = rows[i];
        A->Geo.Les[i] = r.les;
        A->Geo.Str[i] = r.str;
        A->Ori[i] = r.ori;
        A->RGB.R[i] = r.r;
        A->RGB.G[i] = r.g;
        A->RGB.B[i] = r.b;
        A->Pos.V[i] = r.v;
        A->Pos.H[i] = r.h;
    }
    A->ntStr = n;
    A->Pos.nPos = n;
}

inline void MakeStrs(attStr* A, const std::vector<StrRow>& rows, int cap = -1) {
    m_StrAtt(A, cap < 0 ? (int)rows.size() : cap);
    PutStrs(A, rows);
}

// A pyramid of nLev levels halving rows x cols.
inline dimImgSpc Dim(int nLev, int rows, int cols) {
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

}  // namespace cvpb
