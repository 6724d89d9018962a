// The space-against-space matcher: one direction of a pair, every selected
// descriptor type of space A against space B level by level (contours, radial
// signatures, arcs, straights, shapes, figures, bundles), the neighbour lists
// reduced to per-level statistics and stored in the type's slot of a direction
// record (arcs and straights in the ArcGst and StrGst slots). With the record's
// dump flag set, each type's neighbour space is written to "Mes/NNspc<type><label>".
// The caller owns the neighbour space (allocated for the levels of the list)
// and the direction record; one neighbour space serves every type in turn.
#pragma once
#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Mtch/DmtcComb.h"
#include "E_DESC/Mtch/DmtcPrm.h"
#include "MACHLEARN/NNarr/NNarr.h"

// Fills, for the first rngLev.nLev levels, the slots of the selected types;
// everything else of G stays as it was. M.nDty 0 is an assertion failure.
void MIVGspc(const spcDESCAbs& A, const spcDESCAbs& B, rngImgSpc rngLev, const mtrDVEC& M,
             spcDescNN* NN, gncFULL* G);
