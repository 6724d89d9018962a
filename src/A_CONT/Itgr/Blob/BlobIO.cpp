/*
 * Writes and reads a blob list in one fixed order: the box list, then seven aspect arrays of ntBox
 * entries each. rb_BlobOut reads in the same order that wb_BlobOut writes, so a change to one
 * needs the same change to the other. wt_BlobOut writes only the boxes, and DispBlobOUT prints the
 * boxes with their types and saliencies.
 */
#include "A_CONT/Itgr/Blob/BlobIO.h"

#include <cstdint>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "IMGPROC/BoundBox/BboxIO.h"

void wb_BlobOut(FILE* f, blobOUT S) {
    const char* src = "wb_BlobOut";
    u_Assert(S.Box.nBox == S.ntBox,
             "( (void)\"wb_BlobOut: nBbox not same \", S.Box.nBox == S.ntBox )");
    // ntBox is checked against the room of both the boxes and the aspects, so every write stays
    // inside allocated arrays.
    u_Check(S.ntBox >= 0 && S.ntBox <= S.nAll && S.ntBox <= S.Asp.nAll,
            "wb_BlobOut: ntBox %d outside 0..%d\n", S.ntBox, S.nAll);
    const size_t n = (size_t)S.ntBox;
    wb_BboxL(f, S.Box);
    w_Raw(f, src, S.Asp.Typ, sizeof(float), n);
    w_Raw(f, src, S.Asp.Are, sizeof(float), n);
    w_Raw(f, src, S.Asp.ShrAre, sizeof(float), n);
    w_Raw(f, src, S.Asp.ShrBox, sizeof(float), n);
    w_Raw(f, src, S.Asp.Ken, sizeof(float), n);
    w_Raw(f, src, S.Asp.Bord, sizeof(uint8_t), n);
    w_Raw(f, src, S.Asp.IxCC, sizeof(int32_t), n);
}

void rb_BlobOut(FILE* f, blobOUT* S) {
    const char* src = "rb_BlobOut";
    // The aspects were allocated for the same room as the boxes.
    u_Check(S->Box.nAll <= S->Asp.nAll, "rb_BlobOut: boxes %d, aspects %d allocated\n", S->Box.nAll,
            S->Asp.nAll);
    rb_BboxL(f, &S->Box);
    // The stored box count becomes ntBox, and each aspect array is read for that many entries.
    S->ntBox = S->Box.nBox;
    const size_t n = (size_t)S->ntBox;
    r_Raw(f, src, S->Asp.Typ, sizeof(float), n);
    r_Raw(f, src, S->Asp.Are, sizeof(float), n);
    r_Raw(f, src, S->Asp.ShrAre, sizeof(float), n);
    r_Raw(f, src, S->Asp.ShrBox, sizeof(float), n);
    r_Raw(f, src, S->Asp.Ken, sizeof(float), n);
    r_Raw(f, src, S->Asp.Bord, sizeof(uint8_t), n);
    r_Raw(f, src, S->Asp.IxCC, sizeof(int32_t), n);
}

void wt_BlobOut(FILE* f, blobOUT S) { wt_BboxL(f, S.Box); }

void DispBlobOUT(blobOUT S, const char* label) {
    DispBboxL(S.Box, 5, label);
    DispArrFltBE(S.Asp.Typ, S.ntBox, 5, "Typ");
    DispArrFltBE(S.Asp.Ken, S.ntBox, 5, "Ken");
}
