#include "D_SHAPE/Abst/ShpDescTxt.h"

#include <string>
#include <unistd.h>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

namespace {

// Boundary of shape k; an index outside the boundary list would read past it.
int BonOf(const attShp& A, const bonDet& B, int k, const char* src) {
    const int b = A.IxBon[k];
    if (b < 0 || b >= B.nBon) u_Stop("%s: shape %d points at boundary %d of %d.\n", src, k, b, B.nBon);
    return b;
}

// Every boundary index and order entry is checked before the first line, so
// a refused level leaves no partial file behind.
void CheckBons(const attShp& A, const bonDet& B, const char* src) {
    for (int k = 0; k < A.nShp; ++k) BonOf(A, B, k, src);
}

void CheckOrder(const attShp& A, const sortFlt* O, const char* src) {
    for (int i = 0; i < A.nShp; ++i)
        if (O[i].ix < 0 || O[i].ix >= A.nShp)
            u_Stop("%s: order entry %d names shape %d of %d.\n", src, i, O[i].ix, A.nShp);
}

// The dominant bin is a byte; as a signed value 255 (no dominant bin) is -1.
double DomOf(const attShp& A, int k) { return (double)(signed char)A.DomOri12[k]; }

void WriteStrVals(FILE* f, const attShp& A, int k) {
    const int cols[5] = {SOR_Vrt, SOR_Hor, SOR_Dg1, SOR_Dg2, SOR_Nil};
    for (int c : cols) fprintf(f, "%4.2f ", A.Scors.F[c][k]);
    fprintf(f, "%4.2f ", DomOf(A, k));
}

// Opens the named text file for writing through a temporary file that
// replaces the target only when complete; an unwritable folder stops first.
FILE* OpenText(const char* path, std::string* tmp, const char* src) {
    if (bDISPsave > 0) printf("%s ", path);
    std::string dir(path);
    const size_t cut = dir.find_last_of('/');
    dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : dir.substr(0, cut));
    if (access(dir.c_str(), W_OK) != 0) u_Stop("file not openable\n");
    return fopen_tmpw(path, tmp, src);
}

void CloseText(FILE* f, const std::string& tmp, const char* path, const char* src) {
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("done");
}

}  // namespace

// ---- writers into an open file ----

void w_ShpDescBbx(FILE* f, attShp A, bonDet B) {
    CheckBons(A, B, "w_ShpDescBbx");
    for (int k = 0; k < A.nShp; ++k) {
        const int b = BonOf(A, B, k, "w_ShpDescBbx");
        fprintf(f, "%4d %4d ", B.Top[b], B.Bot[b]);
        fprintf(f, "%4d %4d ", B.Lef[b], B.Rit[b]);
        fprintf(f, "%3d %5d ", B.CtrBon[b], b);
        fprintf(f, "\n");
    }
}

void w_ShpDescBbxOrd(FILE* f, attShp A, bonDet B, sortFlt* O) {
    const char* src = "w_ShpDescBbxOrd";
    CheckOrder(A, O, src);
    CheckBons(A, B, src);
    for (int i = 0; i < A.nShp; ++i) {
        const int k = O[i].ix;
        const int b = BonOf(A, B, k, src);
        fprintf(f, "%1.1f %1.1f ", (float)B.Top[b], (float)B.Bot[b]);
        fprintf(f, "%1.1f %1.1f ", (float)B.Lef[b], (float)B.Rit[b]);
        fprintf(f, "%1.3f %1.3f ", A.Scors.F[SOR_Vrt][k], A.Scors.F[SOR_Hor][k]);
        fprintf(f, "%1.1f %1.1f ", (float)k, (float)b);
        fprintf(f, "\n");
    }
}

// ---- named files ----

void st_ShpDescBbx(attShp A, bonDet B, const char* path) {
    const char* src = "st_ShpDescBbx";
    CheckBons(A, B, src);
    std::string tmp;
    FILE* f = OpenText(path, &tmp, src);
    w_ShpDescBbx(f, A, B);
    CloseText(f, tmp, path, src);
}

void st_ShpDescBbxOrd(attShp A, bonDet B, sortFlt* O, const char* path) {
    const char* src = "st_ShpDescBbxOrd";
    CheckOrder(A, O, src);
    CheckBons(A, B, src);
    std::string tmp;
    FILE* f = OpenText(path, &tmp, src);
    w_ShpDescBbxOrd(f, A, B, O);
    CloseText(f, tmp, path, src);
}

void st_ShpDescStr(attShp A, bonDet, const char* path) {
    const char* src = "st_ShpDescStr";
    std::string tmp;
    FILE* f = OpenText(path, &tmp, src);
    for (int k = 0; k < A.nShp; ++k) {
        WriteStrVals(f, A, k);
        fprintf(f, "\n");
    }
    CloseText(f, tmp, path, src);
}

void st_ShpDesc(attShp A, bonDet B, const char* path) {
    const char* src = "st_ShpDesc";
    CheckBons(A, B, src);
    std::string tmp;
    FILE* f = OpenText(path, &tmp, src);
    for (int k = 0; k < A.nShp; ++k) {
        const int b = BonOf(A, B, k, src);
        fprintf(f, "%5.1f %5.1f ", (float)B.Top[b], (float)B.Bot[b]);
        fprintf(f, "%5.1f %5.1f ", (float)B.Lef[b], (float)B.Rit[b]);
        WriteStrVals(f, A, k);
        fprintf(f, "\n");
    }
    CloseText(f, tmp, path, src);
}
