// Greedy spacing selection shared by the straight and the arc scaffold.
#pragma once
#include <cstdio>

#include "A_ANF/PPP/RawIO.h"
#include "C_CONT/Gerust/Proc/GrstAufbStr.h"

// Stops unless the levels of D lie within NLEVS and within dst's allocated levels.
void u_GrstChkLev(dimImgSpc D, const spcCVP& dst, const char* src);

// Walks the n items of ord (longest first): the first is kept whatever its
// length; then, while len >= minLes, an item is dropped for the first kept
// item it is close to (pair stored) and kept otherwise. The two stop texts
// take (needed, capacity).
template <typename Close>
void u_GrstSelect(const int* ord, int n, const float* len, float minLes, Close close,
                  wkbGrstIdf* W, const char* msgKept, const char* msgPair) {
    ixsPair* Pr = W->zIxPair;
    int nKept = 0, nPair = 0;
    for (int j = 0; j < n; j++) {
        int idx = ord[j];
        if (j > 0 && len[idx] < minLes) break;
        int near = -1;
        for (int k = 0; k < nKept && j > 0; k++) {
            if (close(W->ixKept[k], idx)) {
                near = W->ixKept[k];
                break;
            }
        }
        if (near >= 0) {
            if (nPair >= Pr->nAll) u_Stop(msgPair, nPair + 1, Pr->nAll);
            Pr->Ix1[nPair] = near;
            Pr->Ix2[nPair] = idx;
            nPair++;
        } else {
            if (nKept >= W->nAll) u_Stop(msgKept, nKept + 1, W->nAll);
            W->ixKept[nKept++] = idx;
        }
    }
    W->nKept = nKept;
    Pr->nPair = nPair;
}
