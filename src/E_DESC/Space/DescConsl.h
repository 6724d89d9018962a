// Consolidation drivers: across the pyramid levels of one image, keep the shapes
// and four-cornered figures whose boundary boxes persist best into the next level
// and overlap each other little, each once, with its box in level-0 pixels;
// alongside, the axial shape boxes are consolidated by mutual overlap. Results go
// to a consolidated descriptor file (".qdsc") and box text (".qbbx").
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"      // dimImgSpc, dimArchit
#include "B_BON/Space/BONpyr.h"          // spcBON
#include "E_DESC/Anf/DescSpc.h"          // spcDESCAbs, gxyDESC
#include "E_DESC/Anf/DescXtrAnf.h"       // features
#include "E_DESC/Space/Consl.h"
#include "E_DESC/Space/ConslPrm.h"       // prmDescQnsl
#include "E_DESC/Space/Persist.h"

struct axiBbx;

// Persistence of the boxes of levels 0..nLevQns-1 (into V), then the unique
// boxes of the concatenation B by persistence, best first, into out. S and D
// are not read.
void CONSLRpsi(spcBbxF BS, bbxLf B, sortoFlt* S, spcVals* V, ixsArr* out, dimImgSpc D,
               int nLevQns, prmBbxUnq P);
// Consolidation of one box list by mutual overlap.
void CONSLRhol(bbxLf B, sortoFlt* S, ixsArr* out, dimImgSpc D, prmBbxUnq P);
// Consolidated shapes and figures of one image into O (origin) and Q (rows and
// level-0 pixel boxes), with the work buffers W allocated for the shape counts.
void DQNSLRpsi(spcDESCAbs A, spcBON Bon, dimImgSpc D, int nLevQns, wkbQnsl* W, qnslDord* O,
               qnslDesc* Q, prmBbxUnq Pshp, prmBbxUnq Pttg);

// Saves a consolidation under base: base + ".qdsc", and the four box lists as
// base + ".qbbx" (flag 0) or as four files base + ".qbbx" + "Shp", "Ttg",
// "AxVrt", "AxHor" (any other flag). A null base writes nothing.
void DCONSLsav(qnslDesc Q, axiBbx X, const char* base, int flag);

// Consolidation of one image into records the caller allocated (O and Q for
// at least the total shape count, X with m_AxiBbx); the work buffers are its own.
// The consolidation level count is A.nLevQns and must be smaller than A.nLev.
void DCONSLdet(gxyDESC G, features F, dimArchit A, prmDescQnsl P, qnslDord* O, qnslDesc* Q,
               axiBbx* X);
// Allocates, consolidates, saves under base (as DCONSLsav) and frees.
void DCONSLsavV1(gxyDESC G, features F, dimArchit A, prmDescQnsl P, const char* base, int flag);
