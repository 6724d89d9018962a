/*
 * Fills pointer views of contour and straight records: each view copies the array pointers for
 * length, orientation or position, and straightness, plus the item count, from one level record.
 * The space forms repeat this for the level indices 0 to nAllLev-1. No values are copied, so
 * anything written through a view changes the viewed record.
 */
#include "A_ANF/Attrib/SegZeig.h"

#include "A_CONT/CntAnfSpc.h"
#include "B_CURVE/Partit/Space/CRVPRT.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Util/DescUtil.h"

void z_SegLOSFromCnt(attCnt* C, atzSegLOS* V) {
    V->Les = C->Les;
    V->Ori = C->Ori;
    V->Str = C->Str;
    V->n = C->nCnt;
}

void z_SegPLSFromCnt(attCnt* C, atzSegPLS* V) {
    V->V = C->Pos.V;
    V->H = C->Pos.H;
    V->Les = C->Les;
    V->Str = C->Str;
    V->n = C->nCnt;
}

void z_SegLOSFromStr(attStr* T, atzSegLOS* V) {
    V->Les = T->Geo.Les;
    V->Ori = T->Ori;
    V->Str = T->Geo.Str;
    V->n = T->ntStr;
}

void z_SegPLSFromStr(attStr* T, atzSegPLS* V) {
    V->V = T->Pos.V;
    V->H = T->Pos.H;
    V->Les = T->Geo.Les;
    V->Str = T->Geo.Str;
    V->n = T->ntStr;
}

void z_SegSpcLOSFromCnt(spcCNT* C, spcSegLOS* V) {
    u_Assert(C->nAllLev > 0, "z_SegSpcLOSFromCnt: nAllLev is zero");
    // V->L holds NLEVS views, so nAllLev must not exceed NLEVS. Views above nAllLev keep whatever
    // they held before (n = -1 when fresh).
    for (int l = 0; l < C->nAllLev; l++) z_SegLOSFromCnt(&C->ACnt[l], &V->L[l]);
}

void z_SegSpcPLSFromCnt(spcCNT* C, spcSegPLS* V) {
    u_Assert(C->nAllLev > 0, "z_SegSpcPLSFromCnt: nAllLev is zero");
    for (int l = 0; l < C->nAllLev; l++) z_SegPLSFromCnt(&C->ACnt[l], &V->L[l]);
}

int z_SegSpcLOSFromStr(spcCVP* P, spcSegLOS* V) {
    u_Assert(P->nAllLev > 0, "z_SegSpcLOSFromStr: nAllLev is zero");
    for (int l = 0; l < P->nAllLev; l++) z_SegLOSFromStr(&P->AStr[l], &V->L[l]);
    // The level count is returned so the caller knows how many entries of V->L are current.
    return P->nAllLev;
}

int z_SegSpcPLSFromStr(spcCVP* P, spcSegPLS* V) {
    u_Assert(P->nAllLev > 0, "z_SegSpcPLSFromStr: nAllLev is zero");
    for (int l = 0; l < P->nAllLev; l++) z_SegPLSFromStr(&P->AStr[l], &V->L[l]);
    return P->nAllLev;
}
