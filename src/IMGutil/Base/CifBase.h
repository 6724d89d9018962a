// The CIFAR-10 collection, kept as two raw files under DRIVE + "IMGdown/CIFAR10/":
// "CIF_IMGS", 3072 bytes per image in collection order, each image 1024 red,
// then 1024 green, then 1024 blue bytes (32 x 32 planes, rows first), and
// "CIF_Lbls", one label byte per image. m_CifBase allocates both blocks,
// d_CifBase frees them (labels first); LoadCif10 hands out one image with the
// samples of a pixel interleaved.
#pragma once
#include <cstdint>

constexpr int CIF_IMGBYTES = 3072;  // bytes of one image
constexpr int CIF_PLANE = 1024;     // samples of one colour plane

// ---- records ----
struct stcCifBase {
    int nTrn = 50000;          // training images
    int nTst = 10000;          // test images
    int nImg = 60000;          // all images
    int nPix = 1024;           // pixels per image
    int nByt = 184320000;      // bytes of all images, nImg x 3072
    uint8_t* Img = nullptr;    // image block
    uint8_t* Lab = nullptr;    // label block
};

extern stcCifBase CifBase;

// ---- allocate and free ----
void m_CifBase(stcCifBase* C, int nLab);
void d_CifBase(stcCifBase* C);
void m_CifBaseLb(stcCifBase* C, int nLab);
void d_CifBaseLb(stcCifBase* C);

// ---- load ----
void LoadCifColl(stcCifBase* C);
// Reads nImg label bytes: the label block must hold nImg labels.
void LoadCifLabl(stcCifBase* C);
// Image i (0 .. nImg-1 of a loaded block) into out, 3072 bytes RGB interleaved.
void LoadCif10(stcCifBase C, int i, uint8_t* out);
