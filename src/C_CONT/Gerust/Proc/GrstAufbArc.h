// Arc half of the scaffold: like the straights (GrstAufbStr.h), but only the
// arcs smooth enough for the level take part, and an arc counts as close to a
// kept arc only when both its apex and its chord midpoint lie within the
// spacing of that arc's apex and chord midpoint.
#pragma once
#include "C_CONT/Gerust/Proc/GrstAufbStr.h"

// Arc scaffold of the levels 0 .. D.nLev-1 of src into the arcs of dst.
void GRSTarc(attArc* src, dimImgSpc D, wkbGrstIdf* W, spcCVP* dst, prmGrstIdf P,
             prmGrstIdfPyr Y);
// Selection on one level from A's order of smooth arcs (nLon of them).
void f_GrstIdfArc(const attArc& A, const int* size, wkbGrstIdf* W, prmGrstIdf P);
// Empties dst and appends the kept arcs.
void u_GrstXtrArc(const attArc& src, const wkbGrstIdf& W, attArc* dst);
