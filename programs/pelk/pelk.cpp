// pelk: cuts a focus box out of an image descriptor file and writes the
// descriptors inside it, in the frame of the box, as a focus descriptor file
// OUTBASE_lev<n>.dsf (n: the levels the focus keeps).
//   pelk DSC                        centre quarter of the image, output base "Focus"
//   pelk DSC TOP BOT LEF RIT        the box in full-image pixels (half-open)
//   pelk DSC TOP BOT LEF RIT BASE   output base with a folder part
// Exit 0 after a complete run, also when no descriptor lies inside the box.
// An output file that is the input file (the kind is read from the head, so
// an image descriptor file may bear a focus file's name) is refused before
// the focus is cut, and the input stays as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescType.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/FileSet.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "ArgPelk.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "F_SEARCH/FocAnf.h"
#include "F_SEARCH/Proc/PELKTR.h"
#include "IMGPROC/Proc/ImgZug.h"

int main(int argc, char** argv) {
    bDISPmem = 0;
    if (argc < 2) DispExplPelk1();
    bDISPload = 0;

    dimArchit A;
    prmFEXT P;
    focLoc L;
    i_FocInput(argv[1], &A, &L);
    stuFocFiNa F;
    u_ArgPelk1(argc, argv, &L, A.szI, &F);
    const int szI[2] = {A.szI[0], A.szI[1]};
    i_Archit(&A, A.typ, szI, A.nLev);

    bDISPmem = 0;
    const int depth = P.Flkm.depth;
    focDESC D;
    m_FOCDSC(&D, A.Spc, depth);
    focIxd X;
    m_FOCixd(&X, A.Spc);
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, depth);

    imgZug Z;
    li_Desc(&A, &S, &Z, F.finaDsc);
    // The focus keeps no more levels than the file holds: a box may span
    // more levels than an image extracted with fewer (or a scale space).
    if (L.nLevFoc > A.nLev) L.nLevFoc = A.nLev;

    // The output's name is known once the levels are: it must not lead to
    // the input file under any name or link.
    char lev[6];
    snprintf(lev, sizeof lev, "_lev%d", L.nLevFoc);
    const std::string base = std::string(F.finaOut) + lev;
    const std::string out = u_sfpn(base.c_str(), FileExtnGLB.dsf);
    u_AddRunInput(std::string("the input file ") + F.finaDsc, F.finaDsc);
    v_NotRunInput("focus file", out.c_str());

    bDISP = 0;
    FOCVEC1abs(L, S, &X, &D);
    printf("nLevFoc %d\n", L.nLevFoc);
    printf("ntDsc %d\n", D.ntDsc);

    bDISP = 1;
    bDISPsave = 1;
    if (D.ntDsc >= 1) {
        s_FocDesc(L, D, A.typ, out.c_str());
        DispSave(out.c_str());
    } else {
        printf("not saved (since no descriptors were found)\n");
    }

    DispFree(bDISPmem);
    d_DESCabs(S);
    d_FOCixd(X, A.Spc);
    d_FOCDSC(D, A.Spc);
    DispEOP();
    return 0;
}
