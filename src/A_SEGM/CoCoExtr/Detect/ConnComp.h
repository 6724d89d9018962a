// Connected components of a binary byte map: the labelling parameters.
#pragma once

// Labelling parameters, passed by value.
struct prmCoCo {
    int bOmit1pix;  // > 0: ON pixels without an ON 8-neighbour are removed
    int Rsv;        // not read by the labelling
    prmCoCo() : bOmit1pix(0), Rsv(0) {}
};
