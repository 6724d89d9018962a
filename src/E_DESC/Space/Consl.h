// Consolidated descriptors of one image: the kept shapes and four-cornered
// figures with their boundary boxes in level-0 pixels (qnslDesc), where each came
// from (qnslDord), the consolidation workbench (wkbQnsl), the consolidated
// descriptor file (".qdsc": shape section, figure section, int32 78000) and the
// box text files (".qbbx"), and the consolidation of one box list by mutual
// overlap in three variants that differ only in where their work memory lives.
#pragma once
#include <cstdio>

#include "A_ANF/Array/ArrayAnf.h"          // spcVals
#include "A_ANF/Desc/DescType.h"           // descRfnc
#include "A_ANF/Indexing/IxsAnf.h"         // ixsArr, ixlArr, ixsSpc
#include "D_SHAPE/Abst/ShpAbstAnf.h"       // attShp
#include "D_SHAPE/Paar/PaarAnf.h"          // attTtrg
#include "IMGPROC/BoundBox/BboxAnf.h"      // bbxLf, spcBbxF
#include "MathAlg/Sort/SortAnf.h"          // sortoFlt
#include "MathAlg/Statistics/IoUAnf.h"     // wkbIoU, prmBbxUnq

struct axiBbx;

// ---- constants ----
constexpr int QNSL_IDF = 78000;  // closes a consolidated descriptor file

// ---- records ----
// The kept shapes and figures, row for row with their boxes in level-0 pixels.
struct qnslDesc {
    attShp Shp;
    attTtrg Ttg;
    bbxLf BbxShp;
    bbxLf BbxTtg;
};

// Where the kept items came from: their indices in the level-by-level
// concatenation of all boxes, and their level and index within the level.
struct qnslDord {
    ixsArr IxShp;
    ixlArr IxlShp;
    ixsArr IxTtg;
    ixlArr IxlTtg;
};

// Work buffers of one consolidation; the figure side is sized like the shape side.
struct wkbQnsl {
    bbxLf Bbx;         // general box list, not used by the consolidation
    descRfnc Rfnc;     // not used by the consolidation
    sortoFlt Srt;      // not used by the consolidation
    ixsSpc IxsShp;     // per level, the boundary index of every shape
    spcBbxF BspShp;    // per level, the boundary boxes in unit coordinates
    bbxLf BbxShp;      // BspShp concatenated level by level
    spcVals SiouShp;   // per level, the persistence of every shape box
    sortoFlt SrtShp;
    ixsSpc IxsTtg;
    spcBbxF BspTtg;
    bbxLf BbxTtg;
    spcVals SiouTtg;
    sortoFlt SrtTtg;
};

// ---- allocation ----
void m_QnslDesc(qnslDesc* Q, int n);
void d_QnslDesc(qnslDesc Q);
void m_QnslDord(qnslDord* O, int n);
void d_QnslDord(qnslDord O);
void m_QnslWkb(wkbQnsl* W, int n, const int Nshp[], int nLev);
void d_QnslWkb(wkbQnsl W);

// ---- consolidation of one box list by mutual overlap ----
// A box's support is the sum of its IoUs with the other boxes; boxes whose
// support reaches P.minMes are candidates, best supported first, and thinned by
// idf_BboxUnqOrd. The kept indices, best first, go to out.
void f_ConslBboxHep(bbxLf B, wkbIoU* W, sortoFlt* S, ixsArr* out, prmBbxUnq P);
void f_ConslBboxStk(bbxLf B, ixsArr* out, prmBbxUnq P);
void f_ConslBboxWbh(bbxLf B, dimImgSpc D, sortoFlt* S, prmBbxUnq P, ixsArr* out);

// ---- files ----
void w_QnslDesc(FILE* f, qnslDesc Q);
void s_QnslDesc(qnslDesc Q, const char* path);
// Box text: two blocks (shapes, figures).
void s_QnslBbox(qnslDesc Q, const char* path);
// Box text: four blocks (shapes, figures, vertical and horizontal axial boxes).
void s_DescConslBbox(qnslDesc Q, axiBbx X, const char* path);
// The same four lists as four files: path + "Shp", "Ttg", "AxVrt", "AxHor".
void savm_DescConslBbox(qnslDesc Q, axiBbx X, const char* path);
