// Filling the matching metric from outside: the matching parameter file (a
// text file whose name holds "PrmMtch"; each line "<word> <number>" whose line
// holds a key of the seven key tables sets that key's field), the long options
// of the two matching programs (GNU getopt_long, two dashes, no short options),
// the setters of the level statistics and the histogram weights, and the
// printers of the settings. Applied lines are kept in APARAMFILELINES and
// counted in nPrmChangesMtch. Order of filling a metric: defaults, file,
// options, type selection.
#pragma once
#include <cstdint>

#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Anf/DescTyp.h"
#include "E_DESC/Mtch/DmtcPrm.h"

// ---- limits ----
constexpr int kPrmLineLen = 128;  // working copy of one parameter line (127 chars + terminator)
constexpr int kDtyLen = 32;       // single-type text of the option "dty" (31 chars + terminator)

// ---- records ----
// Option flags of a matching run.
struct flgDmtc {
    int bPrms = 0;           // "prms": print the parameters used
    int bDty1 = 0;           // "dty": a single descriptor type was asked for
    char dty[kDtyLen] = {};  // its text
};

// ---- setters of the level statistics and histogram weights ----
// Level tolerances 0..n-1 of Cnt, Rsg, Arc, Str, Shp := v.
void i_PrmDTOLsame(prmDVECspc* S, int n, float v);
// Level tolerances 0..n-1 of Cnt, Rsg, Arc, Str, Shp := a[0..n-1].
void i_PrmDTOLarr(prmDVECspc* S, int n, const float* a);
// Hands the level weights to the first five types, which keep none.
void i_PrmDWLEVarr(prmDVECspc* S, int n, const float* a);
// Histogram weights of contours, radial signatures, arcs, straights, shapes
// (slots 3, 4, 5, 6, 9).
void i_DmtcWdtyCRAS(descTypF* W, float cnt, float rsg, float arc, float str, float shp);

// ---- checks of values ----
// What a keyed value may hold, by the part of its key after the point: a
// weight (w...) a finite number of at least 0; disMax a finite number above 0
// (the search starts from it and its root is taken); tolPos a finite number
// from 0 to 1 (unit coordinates); every other tolerance (tolMtc, tolRad,
// tolAxi, tolAreRel, angDiff1N) a finite number of at least 0. Returns null
// when v is allowed, else the rule it breaks.
const char* f_DmtcPrmRefusal(const char* key, float v);

// ---- parameter file ----
// Applies every line of the page; a line without a key stops the run, and so
// does a value its key does not allow (f_DmtcPrmRefusal). A keyed line whose
// second word is no number keeps the field's value, counts as applied and is
// named in a warning. src names the file in the messages (may be null).
void u_DmtcPrmSscanf(const charPage& P, prmDVEClev* L);
void u_DmtcPrmSscanf(const charPage& P, prmDVEClev* L, const char* src);
// A last line without its line end is read too; a folder is refused by name.
void LoadPrmDmtcFromFile(const char* path, prmDVEClev* L);

// ---- long options ----
// nLev: level count of the first file, used by the tolerance options. A value
// that is not wholly a number, or one its key does not allow, stops the run.
void u_DmtcArgParse(int argc, char** argv, flgDmtc* F, prmDVEClev* L, prmDVECspc* S, int nLev);
// 1 when arg ("--name", a unique abbreviation too, no '=') is an option whose
// value is the next argument.
int f_DmtcOptTakesValue(const char* arg);

// ---- invariants ----
void u_DmtcFieldNumAssert();

// ---- printers ----
void DispPrmMtchExtrChngd();
void DispDmtcPrms(const prmDVEClev& L, const char* label);
void DispPrmDVEClev(const prmDVEClev& L, const char* label);
void DispDmtcPrmsTolPos(const prmDVEClev& L, const char* label);
void DispDmtcEns(const ensDmtc& E);
// Stops with DispNotImp when the metric stands for neither measure.
void DispDmtrEns(const mtrDVEC& M, int k, const char* txt, uint8_t bShow);
