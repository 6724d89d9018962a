/*
 * Holds the shared CIFAR-10 record. m_CifBase takes the image block and then the label block, and
 * d_CifBase frees them in reverse order and nulls both. The loaders fill the blocks from the raw
 * files, and LoadCif10 copies one image out of the loaded block.
 */
#include "IMGutil/Base/CifBase.h"

#include <cstdio>
#include <cstdlib>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"

stcCifBase CifBase;

void m_CifBase(stcCifBase* C, int nLab) {
    C->Img = u_AllocArr<uint8_t>(C->nByt, "m_CifBase");
    m_CifBaseLb(C, nLab);
}

void d_CifBase(stcCifBase* C) {
    d_CifBaseLb(C);
    free(C->Img);
    C->Img = nullptr;
}

void m_CifBaseLb(stcCifBase* C, int nLab) { C->Lab = u_AllocArr<uint8_t>(nLab, "m_CifBaseLb"); }

void d_CifBaseLb(stcCifBase* C) {
    free(C->Lab);
    C->Lab = nullptr;
}

void LoadCifColl(stcCifBase* C) {
    printf("Loading CIFAR collection...");
    std::string path = std::string(DRIVE) + "IMGdown/CIFAR10/CIF_IMGS";
    l_ArrUch(C->Img, C->nByt, path.c_str());
    printf("done\n");
}

void LoadCifLabl(stcCifBase* C) {
    std::string path = std::string(DRIVE) + "IMGdown/CIFAR10/CIF_Lbls";
    l_ArrUch(C->Lab, C->nImg, path.c_str());
    // mn starts at the byte maximum and mx at zero, so the first label replaces both. With nImg 0
    // the print reads 255-0.
    int mn = 255, mx = 0;
    for (int i = 0; i < C->nImg; i++) {
        if (C->Lab[i] < mn) mn = C->Lab[i];
        if (C->Lab[i] > mx) mx = C->Lab[i];
    }
    printf("Labels from %d-%d\n", mn, mx);
}

void LoadCif10(stcCifBase C, int i, uint8_t* out) {
    if (!C.Img || i < 0 || i >= C.nImg || (long)(i + 1) * CIF_IMGBYTES > (long)C.nByt)
        u_Stop("LoadCif10: image %d outside the collection [0..%d]\n", i, C.nImg - 1);
    const uint8_t* img = C.Img + (size_t)i * CIF_IMGBYTES;
    // Sample p of each plane goes to 3p, 3p+1 and 3p+2. For pixel 5, bytes 5, 1029 and 2053 become
    // out[15..17].
    for (int p = 0; p < CIF_PLANE; p++) {
        out[3 * p] = img[p];
        out[3 * p + 1] = img[CIF_PLANE + p];
        out[3 * p + 2] = img[2 * CIF_PLANE + p];
    }
}
