#include "E_DESC/Anf/DescXtrAnf.h"

prmFEXT::prmFEXT() {
    CntDet.minCtr = 0.05f;
    CntDet.bCtrEdgRngOnly = 1;
    CntXtr.minNpx = 2;
    CntXtr.Rsv = 14;
    Flkm.depth = 3;
    Flkm.minPixNode = 6;
    Flkm.thrStrgyD0 = 0;
    Flkm.CoCo.bOmit1pix = 0;
    Flkm.CoCo.Rsv = 0;
    BonDet.lim0 = -1;
    BonDet.lim1 = 25000000;
    BonDet.bRsv = 1;
}
