// Descriptor-type vocabulary (numbers and short names), the file-extension
// table FileExtnGLB, the builders of numbered descriptor file names, the
// extension renamers, the source reference of collected descriptors
// (descRfnc) and the code histograms (histLoft, histLoftPyr).
// Each name builder writes into its own global buffer of 255 characters, which
// holds the last name built until the next call; longer names are refused.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"  // NLEVS

// ---- descriptor type numbers ----
constexpr uint8_t DTY_RDG = 1;    // ridge contours
constexpr uint8_t DTY_RIV = 2;    // river contours
constexpr uint8_t DTY_EDG = 3;    // edge contours
constexpr uint8_t DTY_SKL = 4;    // skeleton contours
constexpr uint8_t DTY_BNDG = 6;   // bundles
constexpr uint8_t DTY_RSG = 14;   // radial signatures
constexpr uint8_t DTY_ARCB = 21;  // arcs
constexpr uint8_t DTY_STRB = 22;  // straights
constexpr uint8_t DTY_SHP = 30;   // shapes
constexpr uint8_t DTY_TTRG = 31;  // four-cornered figures
constexpr uint8_t DTY_MAXN = 31;  // largest type number

// The vocabulary: entry i has a type number and a short name (6-character slot).
constexpr int nDescTypes = 10;
struct descTypEnt {
    uint8_t typ;
    char nam[6];
};
extern const descTypEnt DescTypesGLB[nDescTypes];

// ---- file-extension table ----
// 28 entries; each entry occupies its own fixed field width (text, terminator
// and zero fill), e.g. ".dsc" 5 bytes, ".CntEpt" 8 bytes.
constexpr int nFileExtn = 28;
struct fileExtnTab {
    char CntEpt[8];   // 0
    char CntMap[8];   // 1
    char dscRRE[8];   // 2
    char dscCVP[8];   // 3
    char cvp[8];      // 4
    char dsc[5];      // 5
    char dsb[5];      // 6
    char hst[5];      // 7
    char utz[5];      // 8
    char slc[5];      // 9
    char txm[6];      // 10
    char kol[6];      // 11
    char qbbx[6];     // 12
    char qdsc[6];     // 13
    char Bbox[6];     // 14
    char kpts[6];     // 15
    char BonBbox[9];  // 16
    char BonAsp[8];   // 17
    char BonPix[8];   // 18
    char shp[8];      // 19
    char dsf[5];      // 20
    char hsf1[6];     // 21
    char hsfL[6];     // 22
    char hstc[6];     // 23
    char slcc[6];     // 24
    char hari[6];     // 25
    char harf[6];     // 26
    char mpu[6];      // 27
};
extern const fileExtnTab FileExtnGLB;
// Entry i of the table (0 .. 27) as text; null for another index.
const char* u_FileExtn(int i);

extern const char* const DirsGLB;  // "Desc/"

// Added to the image number of the numbered file names; 1 for collections
// numbered from 1.
extern int bOneIndexing;

// ---- name buffers (255 characters each) ----
constexpr int lenDescFina = 255;
extern char dfpDessGLB[lenDescFina];
extern char dfpDscGLB[lenDescFina];
extern char dfpUtzGLB[lenDescFina];
extern char dfpVebGLB[lenDescFina];
extern char dfpKolGLB[lenDescFina];
extern char dfpSlcGLB[lenDescFina];
extern char dfpHstGLB[lenDescFina];
extern char dfpAnnGLB[lenDescFina];
extern char dfpNN[lenDescFina];

// ---- source reference of collected descriptors ----
struct descRfnc {
    int* Ix = nullptr;        // position within its own appended block
    uint8_t* Cod1 = nullptr;  // first code per entry
    uint8_t* Cod2 = nullptr;  // second code per entry
    int nDsc = -1;
    int nAll = -1;
};

// ---- code histograms ----
struct histLoft {
    int* Bin = nullptr;
    int nBin = -1;
};

struct histLoftPyr {
    int* Bin[NLEVS] = {};
    int nBin = -1;     // bins in use
    int nLev = -1;     // levels in use
    int nAllBin = -1;  // bins allocated per level
    uint8_t nAllLev = 0;  // levels allocated
};

// ---- allocate, set up and free ----
void m_DescRfnc(descRfnc* R, int n);
void d_DescRfnc(descRfnc R);
void i_DescRfnc(descRfnc* R);
void m_LoftHist(histLoft* H, int n);
void i_LoftHist(histLoft* H);
void d_LoftHist(histLoft H);
void m_LoftHistPyr(histLoftPyr* H, int nLev, int n);
void i_LoftHistPyr(histLoftPyr* H, int nLev, int n);
void d_LoftHistPyr(histLoftPyr H);

// ---- type vocabulary ----
int u_DescTypStringToIx(const char* name);
void DispDescTypes();
void DispDescTypesSel(const int* ix, int n);

// ---- numbered file names (image number i plus bOneIndexing) ----
char* u_dfpDess(const char* base, int i);
char* u_dfpDsc(const char* base, int i);
char* u_dfpUtz(const char* base, int i);
char* u_dfpBin(const char* base, int i);
char* u_dfpTxm(const char* base, int i);
char* u_dfpSlc(const char* base, int i);
char* u_dfpHst(const char* base, int i);
char* u_dfpAnnBbx(const char* base, int i);
char* u_dfpNN(const char* base, int a, int b);

// ---- renaming in place ----
void u_DescFinaDscToDsb(char* name);
void u_DescFinaXchngExt(char* name, const char* ext);
