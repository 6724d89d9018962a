/*
 * Reads pelk's command line into a stuFocFiNa record and, in the one-box form, a focus box.
 * CopyName copies every name whole with its terminator or stops the run, so no field holds a cut
 * name. The one-box reader branches on the argument count: two give the centre quarter and base
 * "Focus", three to five are refused, six or more read and bound-check the box, and only exactly
 * seven take an output base. The box-list reader checks that both input files exist before taking
 * their names.
 */
#include "ArgPelk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"

namespace {

// mx counts characters without the terminator, so dst needs mx + 1 bytes; a 254-character name
// under lenFocFiNa - 1 = 254 fills all 255.
void CopyName(char* dst, const char* src, int mx, const char* what) {
    size_t n = strlen(src);
    if (n > (size_t)mx) u_Stop("%s: name longer than %d characters\n", what, mx);
    memcpy(dst, src, n + 1);
}

}  // namespace

void u_ArgPelk1(int argc, char** argv, focLoc* L, const int* szI, stuFocFiNa* F) {
    if (argc < 2) DispExplPelk1();
    CopyName(F->finaDsc, argv[1], lenFocFiNa - 1, "u_ArgPelk1: input file");
    if (argc == 2) {
        i_FocCenQrt(szI, L);
        CopyName(F->finaOut, "Focus", lenFocOutBaseMx, "u_ArgPelk1: output base");
        return;
    }
    if (argc < 6) {
        // Say why before the usage: an output base alone is no box.
        printf("u_ArgPelk1: %d argument%s after the file: the box needs its four values (top bot "
               "lef rit) before an output base\n",
               argc - 2, argc == 3 ? "" : "s");
        DispExplPelk1();
    }
    // Text that is no number counts as 0, as atoi gives it.
    i_FocLoc(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), szI, L);
    u_FocInImgBounds(*L, szI);
    // Six arguments, or eight and more, fall back to the base "Focus"; with argc 8, argv[6] and
    // argv[7] are printed as ignored.
    if (argc != 7) {
        if (argc > 7) {
            printf("u_ArgPelk1: ignored, as more than one argument follows the box values "
                   "(output base \"Focus\"):");
            for (int i = 6; i < argc; ++i) printf(" %s", argv[i]);
            printf("\n");
        }
        CopyName(F->finaOut, "Focus", lenFocOutBaseMx, "u_ArgPelk1: output base");
        return;
    }
    stuFileParts P;
    u_FileParts(argv[6], &P);
    // A name u_FileParts does not find (bFnd false) stops the run before finaOut is set.
    if (!P.bFnd) {
        printf("Scusi: output file name not correct.\n");
        DispFileParts(P, "\t");
        printf("\n");
        u_Stop("\tslash missing, or wrong type (win/unix)?\n");
    }
    CopyName(F->finaOut, argv[6], lenFocOutBaseMx, "u_ArgPelk1: output base");
}

void u_ArgPelkL(int argc, char** argv, stuFocFiNa* F) {
    if (argc <= 2) DispExplPelkL();
    u_CheckExistFile(argv[1]);
    CopyName(F->finaDsc, argv[1], lenFocFiNa - 1, "u_ArgPelkL: descriptor file");
    u_CheckExistFile(argv[2]);
    CopyName(F->finaBox, argv[2], lenFocFiNa - 1, "u_ArgPelkL: box file");
    // This form allows the full field of 254 characters, not the shorter output-base limit of the
    // one-box form.
    CopyName(F->finaOut, argc > 3 ? argv[3] : "FOCII", lenFocFiNa - 1, "u_ArgPelkL: output file");
    if (bDISPload > 0) printf("u_ArgPelkL: %s  %s  %s\n", F->finaDsc, F->finaBox, F->finaOut);
}

// The texts name the files as .vec and .vef, and the last line lacks its
// closing parenthesis: kept as they are.
void DispExplPelk1() {
    printf("Requires at least 5 parameters, a vector file and 4 values specifying the bounding box\n");
    printf("USE       pelk [.vec file] [bounding box values (4: top/bot/lef/rit)]\n");
    printf("Examples  pelk Desc/img1.vec 10 20 30 90             (writes to Focus.vef)\n");
    printf("          pelk Desc/img1.vec 10 20 30 90 Focii/foc1  (writes to Focii/foc1.vef\n");
    exit(1);
}

void DispExplPelkL() {
    printf("Requires >=2 arguments:\n");
    printf("1) a .vec/.veb file: specified as .vec, then searching for the corresponding .veb in "
           "same directory.\n");
    printf("2) a file containing the bounding boxes (in this directory) with parameters specified "
           "as top/bot/lef/rit\n");
    printf("3) [optional] file name where histograms will be written to. Default FOCII "
           "(FOCII.hsf).\n");
    exit(1);
}
