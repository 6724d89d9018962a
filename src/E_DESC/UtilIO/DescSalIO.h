// Side files of one extraction (raw little-endian, written field by field):
// - statistics record descStats: 3 float and 2 count per-type sets, coverage,
//   dominances, int32 -11111, per-level arrays (only inside the saliency file);
// - bookkeeping file ".utz": 26-byte descriptor head (type 10), the curve
//   organisation of the full partition per level, int32 55555;
// - attribute information text: "Scors 18\n" and the 18 fine shape labels;
// - saliency file: map statistics (46593), image blobs, shape boxes, dominant
//   cells, int32 -11111, box ensemble (777), statistics record, int16 6661;
// - keypoint file: int32 nLev, per level the skeleton-contour key points
//   (count, then start, end and middle (row, column) pairs), int32 55555.
// Writers check everything first and replace the target only when complete;
// readers fill records the caller allocated and bound every stored count.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "IMGPROC/Proc/ImgZug.h"

struct salcZUSG;

constexpr int DESCUIOUTLIDF = 55555;  // closes the bookkeeping and keypoint files
constexpr int DESCSTATSIDF = -11111;  // inside the statistics record and before the ensemble
constexpr int16_t DESCSALIDF = 6661;  // closes the saliency file
constexpr uint8_t DESCKPTSTYP = 3;    // key points filed as three point blocks

// ---- opening ----
// A temporary file beside path for a writer; stops with msgFmt (one %s for
// the path, or none) and exit 1 when the target's folder cannot take it.
FILE* u_DescOpenTmpw(const char* path, std::string* tmp, const char* msgFmt, const char* src);

// ---- statistics record ----
// Stops (exit 1) unless the five sets hold 1..10 levels and the arrays exist.
void v_DescStatsW(const descStats& S, const char* src);
void w_DescStats(FILE* f, descStats S);
void r_DescStats(FILE* f, descStats* S);

// ---- bookkeeping file ----
void si_DescUtsz(dimArchit A, gxyDESC G, imgZug Z, const char* path);
void li_DescUtsz(dimArchit* A, gxyDESC* G, imgZug* Z, const char* path);

// ---- attribute information text ----
void st_DescAttInfo(gxyDESC G, const char* path);

// ---- saliency file ----
void si_DescSal(descStats S, salcZUSG Z, const char* path);
void li_DescSal(descStats* S, salcZUSG* Z, const char* path);

// ---- keypoint file ----
// W is not read.
void si_DescKpts(dimArchit A, spcDESCAbs D, wkbFeat W, const char* path);
