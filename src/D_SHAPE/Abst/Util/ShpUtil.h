// Shape lists: per-level counts, appending one shape row, selections within a
// level and across the levels of a space, boxes of selected shapes, and the
// printers of the attribute sets and of the space.
// An append copies the columns the shape section of a file carries (relative
// area, StrOri, StrFin, GeoHol, RadSeg, Auto, Basic Do1S and LowS, straight
// sides, curvature shares, colour, dominant 12-bin, position, boundary index);
// the destination must have been reset with i_ShpAttZhl.
#pragma once
#include "A_ANF/Indexing/IxsAnf.h"
#include "D_SHAPE/Abst/ShpAbstAnf.h"
#include "IMGPROC/BoundBox/BboxAnf.h"

struct bonDet;

// ---- counts ----
int u_ShpKtLev(attShp* A, int nLev, int* N);

// ---- appending and selections ----
void u_ShpApnd1(attShp S, int ix, attShp* D);
void u_ShpAttSel(attShp S, ixsArr sel, attShp* D);
void u_ShpSpcCatSel(spcSHP S, ixlArr cans, dimImgSpc D, attShp* dst);
void f_ShpCombAsBbox(bonDet B, const float* x, const float* y, attShp A, bbxLcoo* L);

// ---- printers ----
void DispShpSpcCount(spcSHP S, const char* label);
void DispShpBasics(attsShpBasic A, int n, const char* label);
void DispShpNumFet(attsShpNumFet A, int n, const char* label);
void DispShpGeoAsp(attsShpGeoPmv A, int n, const char* label);
void DispShpGeoHol(attsShpGeoHol A, int n, const char* label);
void DispShpStrOri(attsShpStrOri A, int n, const char* label);
void DispShpStrFin(attsShpStrFin A, int n, const char* label);
void DispShpBiasDir(attsShpArcDir A, int n, const char* label);
void DispShpBiasKrv(attsShpArcKrv A, int n, const char* label);
void DispShpRadSeg(attsShpRadSeg A, int n, const char* label);
void DispShpAuto(attsShpAuto A, int n, const char* label);
void DispShpSpekStat(attShp A, const char* label);
void DispShpGori12(float* gram, shpStrFine F, const char* label);
