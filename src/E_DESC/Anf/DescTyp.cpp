/*
 * Allocates float array sets and index-vector spaces, gives indexed access to the twelve per-level
 * slots of descTypSpcF and descTypSpcI, reads and writes those slots in one shared file form, and
 * prints them. The SlotsF and SlotsI tables tie slot k to one member array. Access, file sections
 * and printers all go through them, so they agree on the order. Every slot index is checked
 * against 0..11 before use.
 */
#include "E_DESC/Anf/DescTyp.h"

#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "E_DESC/Util/DescUtil.h"

namespace {

// A pointer to a member array of NLEVS values; V.*SlotsF[k] yields that array, which decays to a
// pointer to its first level.
typedef float (descTypSpcF::*slotF)[NLEVS];
typedef int (descTypSpcI::*slotI)[NLEVS];

// Slot order of the per-level sets; kept: stored statistics depend on it.
const slotF SlotsF[DTS_N] = {
    &descTypSpcF::Rdg,    &descTypSpcF::Riv,    &descTypSpcF::Edg, &descTypSpcF::Skl,
    &descTypSpcF::Rsg,    &descTypSpcF::Arc,    &descTypSpcF::Str, &descTypSpcF::ArcGst,
    &descTypSpcF::StrGst, &descTypSpcF::Shp,    &descTypSpcF::Paar, &descTypSpcF::Bndg};
const slotI SlotsI[DTS_N] = {
    &descTypSpcI::Rdg,    &descTypSpcI::Riv,    &descTypSpcI::Edg, &descTypSpcI::Skl,
    &descTypSpcI::Rsg,    &descTypSpcI::Arc,    &descTypSpcI::Str, &descTypSpcI::ArcGst,
    &descTypSpcI::StrGst, &descTypSpcI::Shp,    &descTypSpcI::Paar, &descTypSpcI::Bndg};

void checkSlot(int k) { u_Check(k >= 0 && k < DTS_N, "descTypSpc: slot %d outside 0..%d\n", k, DTS_N - 1); }

// Both per-level sets share one file form: uint8 nLev, then nLev values of
// each of the 12 slots in slot order.
template <class R, class Slot>
void wTypSpc(FILE* f, const R& V, const Slot* slots, const char* src, const char* msgUnset) {
    // Writing refuses nLev 0 and anything above NLEVS. Only nLev values per slot are written, so
    // nLev 5 gives 60 values after the count byte.
    u_Assert(V.nLev > 0, msgUnset);
    u_Check(V.nLev <= NLEVS, "%s: nLev %d > %d\n", src, V.nLev, NLEVS);  // the arrays hold NLEVS
    w_U8(f, src, V.nLev);
    // The element size is taken from Rdg, which holds because all slots of one set share float or
    // int.
    for (int k = 0; k < DTS_N; k++) w_Raw(f, src, V.*slots[k], sizeof(V.Rdg[0]), V.nLev);
}

template <class R, class Slot>
void rTypSpc(FILE* f, R* V, const Slot* slots, const char* src) {
    int n = r_U8(f, src);
    // A count of 0 or above 10 stops before anything is read into V.
    u_Check(n >= 1 && n <= NLEVS, "[%s] level count %d outside 1..%d.\n", src, n, NLEVS);
    // Levels at n and above keep what V held.
    for (int k = 0; k < DTS_N; k++) r_Raw(f, src, V->*slots[k], sizeof(V->Rdg[0]), n);
    V->nLev = (uint8_t)n;
}

}  // namespace

// ---------------------------------------------------------------- allocate and free

void m_DescTypArrF(descTypArrF* D, int n) {
    // Ten arrays of n floats; d_DescTypArrF frees them from the last back to the first.
    for (int i = 0; i < 10; i++) D->A[i] = u_AllocArr<float>(n, "m_DescTypArrF");
    D->nAll = n;
}

void d_DescTypArrF(descTypArrF D) {
    for (int i = 9; i >= 0; i--) free(D.A[i]);
}

void m_SpcIXVdscPrp(spcIXVdsc* V, dimImgSpc Dim) {
    // Four index-vector spaces, each with a 0.2 share of the level pixels.
    for (int i = 0; i < 4; i++) m_IxvSpcPrp(&V->X[i], Dim, 0.2f);
}

void d_SpcIXVdsc(spcIXVdsc V) {
    for (int i = 3; i >= 0; i--) d_IxvSpc(V.X[i]);
}

void m_SpcIXVdscLvw(spcIXVdsc*, descTypArrI, int) {}

// ---------------------------------------------------------------- slot access

float* u_DescTypSpcSlotF(descTypSpcF* V, int k) {
    checkSlot(k);
    return V->*SlotsF[k];
}
// The const overload reads through the same slot table.
const float* u_DescTypSpcSlotF(const descTypSpcF& V, int k) {
    checkSlot(k);
    return V.*SlotsF[k];
}
int* u_DescTypSpcSlotI(descTypSpcI* V, int k) {
    checkSlot(k);
    return V->*SlotsI[k];
}
const int* u_DescTypSpcSlotI(const descTypSpcI& V, int k) {
    checkSlot(k);
    return V.*SlotsI[k];
}

// ---------------------------------------------------------------- file sections

void w_DescTypSpcF(FILE* f, descTypSpcF V) {
    wTypSpc(f, V, SlotsF, "w_DescTypSpcF", "w_DescTypSpcF: nLev not set");
}

void r_DescTypSpcF(FILE* f, descTypSpcF* V) { rTypSpc(f, V, SlotsF, "r_DescTypSpcF"); }

void w_DescTypSpcI(FILE* f, descTypSpcI V) {
    wTypSpc(f, V, SlotsI, "w_DescTypSpcI", "w_DescTypSpcI: nLev not set");
}

void r_DescTypSpcI(FILE* f, descTypSpcI* V) { rTypSpc(f, V, SlotsI, "r_DescTypSpcI"); }

// ---------------------------------------------------------------- printers

void DispDescTypF(descTypF V, const char* label) {
    static const char* const nam[7] = {"rdg", "riv", "edg", "cnt", "rsg", "arc", "str"};
    printf("%s\n", label);
    // Prints V[0] to V[6] in order.
    for (int i = 0; i < 7; i++) printf("%s %6.3f\n", nam[i], V.V[i]);
}

void DispDescTypI(descTypI V, const char* label) {
    // Slot 3 is not printed: the contour row shows the skeleton slot 4.
    static const char* const nam[7] = {"rdg", "riv", "edg", "cnt", "rsg", "arc", "str"};
    // The rows after cnt shift by one as well: rsg shows slot 5, arc slot 6 and str slot 7.
    static const int slot[7] = {0, 1, 2, 4, 5, 6, 7};
    printf("%s\n", label);
    for (int i = 0; i < 7; i++) printf("%s %5d\n", nam[i], V.V[slot[i]]);
}

void DispDescTypSpcF(descTypSpcF V, int nLev, const char* label) {
    static const char* const nam[7] = {"Skl    ", "Rsg    ", "ArcGst ", "StrGst ",
                                       "Shp    ", "Paar   ", "Bndg   "};
    // Only the scaffold and abstract slots are shown; Rdg, Riv, Edg, Arc and Str are skipped.
    static const int slot[7] = {DTS_Skl, DTS_Rsg, DTS_ArcGst, DTS_StrGst, DTS_Shp, DTS_Paar, DTS_Bndg};
    printf("-----  %s  ----- [nLev %d]\n", label, nLev);
    for (int i = 0; i < 7; i++) DispArrFlt(V.*SlotsF[slot[i]], nLev, "%7.3f ", nam[i]);
}

void DispDescTypSpcI(descTypSpcI V, int nLev, const char* label) {
    static const char* const nam[12] = {"Skl    ", "Rdg    ", "Riv    ", "Edg    ",
                                        "Rsg    ", "Arc    ", "Str    ", "ArcGst ",
                                        "StrGst ", "Shp    ", "Paar   ", "Bndg   "};
    // The display puts Skl first, although it is slot 3 in the stored order.
    static const int slot[12] = {DTS_Skl, DTS_Rdg,    DTS_Riv,    DTS_Edg, DTS_Rsg,  DTS_Arc,
                                 DTS_Str, DTS_ArcGst, DTS_StrGst, DTS_Shp, DTS_Paar, DTS_Bndg};
    printf("-----  %s  ----- [nLev %d]\n", label, nLev);
    for (int i = 0; i < 12; i++) {
        const int* v = V.*SlotsI[slot[i]];
        printf("%s", nam[i]);
        // Each row prints the first nLev levels of its slot.
        for (int l = 0; l < nLev; l++) printf("%4d ", v[l]);
        printf("\n");
    }
}
