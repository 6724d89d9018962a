// Records of the axial work: vertical and horizontal segments of the contour
// pyramid and markedly vertical or horizontal shape boxes. prmAxiSeg and
// prmPsiDet steer the identification and persistence of segments (no default
// values: the constructors set every field to 0 and the caller fills them);
// axiKleid holds the fused pattern lines, axiBbx and axiPsiBbx the axial shape
// boxes, wkbAxial the work buffers of the axial shape steps. Every m_
// allocates (zero-filled) and its d_ frees in reverse order, record by value.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"      // NLEVS
#include "A_ANF/Array/ArrayAnf.h"        // spcVals
#include "A_ANF/Indexing/IxsAnf.h"       // ixsArr, ixsSpc, ixvSpc
#include "E_DESC/Anf/DescSpc.h"          // spcDESCFll, spcDESCAbs
#include "E_DESC/Anf/DescTyp.h"          // spcIXVdsc
#include "E_DESC/Space/Persist.h"        // psiArr
#include "IMGPROC/BoundBox/BboxAnf.h"    // bbxLf, spcBbxF
#include "IMGPROC/Pattern/PatAnf.h"      // patLin
#include "MathAlg/Sort/SortAnf.h"        // sortoFlt
#include "MathAlg/Statistics/IoUAnf.h"   // mesIoU

// ---- parameter records (passed by value) ----
// Segment identification; lengths are normalised lengths, orientations radians
// in -pi/2 .. pi/2 with 0 horizontal. Every bound is inclusive.
struct prmAxiSeg {
    float minLesVrt = 0;  // smallest length of a vertical segment
    float minLesHor = 0;  // smallest length of a horizontal segment
    float minOriVrt = 0;  // smallest |orientation| of a vertical segment
    float maxOriHor = 0;  // largest |orientation| of a horizontal segment
    float minStrVrt = 0;  // smallest straightness of a vertical segment
    float minStrHor = 0;  // smallest straightness of a horizontal segment
};

// Segment persistence: tolPix[l - 1] is the across tolerance in pixels of
// level l for the pair of levels l - 1 and l; an upper segment's half-extent
// is fctExt x its normalised length.
struct prmPsiDet {
    uint8_t tolPix[NLEVS - 1] = {};
    float fctExt = 0;
};

// ---- records ----
// Results of the axial segment pipeline; only the two pattern lines are filled.
struct axiKleid {
    patLin PatVrt;
    patLin PatHor;
    bbxLf BoxVrt;
    bbxLf BoxHor;
    psiArr PsiVrt;
    psiArr PsiHor;
    ixsArr Ixs[6];
};

// Consolidated axial shape boxes, in level-0 pixels.
struct axiBbx {
    bbxLf AxVrt;
    bbxLf AxHor;
};

// Persistent axial shape boxes (level-0 pixels) and their candidates.
struct axiPsiBbx {
    bbxLf AxVrt;
    bbxLf AxHor;
    psiArr PsiVrt;
    psiArr PsiHor;
};

// Work buffers of the axial shape steps; ntShp = shapes of all levels.
struct wkbAxial {
    spcBbxF BspVrt;     // per level: unit boxes of the vertical shapes
    spcBbxF BspHor;     // the same for horizontal shapes
    spcVals Siou;       // per level: persistence values
    ixsSpc IxsVrt;      // per level: boundary indices of the vertical shapes
    ixsSpc IxsHor;
    bbxLf BoxCnt;       // not used by any operation
    bbxLf BoxPsiVrt;    // boxes of the vertical persistence candidates
    bbxLf BoxPsiHor;
    bbxLf BoxCatVrt;    // vertical shape boxes of all levels, level after level
    bbxLf BoxCatHor;
    psiArr PsiCntA;     // not used by any operation
    psiArr PsiCntB;     // not used by any operation
    psiArr PsiVrt;      // vertical persistence candidates
    psiArr PsiHor;
    mesIoU IoU;         // not used by any operation
    sortoFlt Srt;       // not used by any operation
};

// ---- allocate and free ----
// Two pattern lines of nPat items, then two box lists, two candidate lists and
// six index lists of n entries each.
void m_AxiKleid(axiKleid* K, int nPat, int n);
void d_AxiKleid(axiKleid K);
void m_AxiBbx(axiBbx* X, int n);
void d_AxiBbx(axiBbx X);
void m_AxiPsiBbx(axiPsiBbx* X, int n);
void d_AxiPsiBbx(axiPsiBbx X);
// ntCnt contours; Nshp[l] shapes on level l < nLev.
void m_AxiWkb(wkbAxial* W, int ntCnt, const int* Nshp, int nLev);
void d_AxiWkb(wkbAxial W);
// All five spaces: ridge, river and edge sized by the contour counts per
// level, the fourth by the arc counts, the fifth by the shape counts. Such a
// record is freed with d_AxiDscSel only (d_SpcIXVdsc frees four spaces).
void m_AxiDscSel(spcIXVdsc* V, spcDESCFll F, spcDESCAbs A);
void d_AxiDscSel(spcIXVdsc V);
