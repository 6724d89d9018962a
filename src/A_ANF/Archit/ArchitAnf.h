// Level architecture of image stacks: which levels to process (rngImgSpc),
// the rows, columns and pixel counts of every level of a pyramid or scale space
// (dimImgSpc), the architecture of one image's extraction (dimArchit), the
// per-level image and map buffers (imgSPC: m_IMGspc allocates, d_IMGspc frees),
// maps with a clearing switch, raw map files and the integration layers
// (windows of sizWin pixels laid over the image in half-window steps).
// Sizes are int[2], rows first; maps are row-major; RGB interleaves 3 bytes.
// Map files: int32 rows, int32 columns, rows x columns values, little-endian.
#pragma once
#include <cstdint>
#include <cstdio>

// ---- constants ----
constexpr int NLEVS = 10;            // level slots of every per-level array
constexpr int PYRTOP_MIN = 16;       // smallest side a pyramid level may have
constexpr uint8_t IMGSPCISPYR = 1;   // image-space type: pyramid
constexpr uint8_t IMGSPCISSCL = 2;   // image-space type: scale space
constexpr uint8_t bImgPyrWithZeroLev = 1;  // level-0 RGB buffer allocated by the space
constexpr uint8_t bImgPyrNoZeroLev = 0;    // level-0 RGB buffer supplied by the loader

// Memory reduction on (1 at start): allocators pass large counts through
// u_ImgAllocMemRed when it is nonzero.
extern uint8_t bMEMRED;

// ---- records ----
// A selection of levels.
struct rngImgSpc {
    int Lev[NLEVS] = {};  // level numbers
    int nLev = -1;        // count, -1 until set
};
typedef rngImgSpc rngLev;

// Dimensions of an image space; passed by value. Levels at and above nLev
// have rows, columns and pixel count 0.
struct dimImgSpc {
    int nLev = -1;
    int szLev[NLEVS][3] = {};  // rows, columns, a third value no operation sets
    int nPix[NLEVS] = {};      // rows x columns per level
    int nPixFll = 0;           // pixel count of the full image
    uint8_t typ = 0;           // 0 not initialised, 1 pyramid, 2 scale space
};

// Architecture of one image's extraction; passed by value. typ must equal Spc.typ.
struct dimArchit {
    int nLev = -1;
    int szI[2] = {-1, 0};  // image rows, columns
    dimImgSpc Spc;
    uint8_t typ = 1;       // image-space type
    int nLevQns = 3;       // consolidation level count
    uint8_t bXtr = 0;      // 1 once set up for a feature extraction
};

// Image space of one image. d_IMGspc relies on the three bytes m_IMGspc stores.
struct imgSPC {
    uint8_t* RGB[NLEVS] = {};  // 3 bytes per pixel, interleaved
    uint8_t* Gry[NLEVS] = {};  // grey maps, 1 byte per pixel
    uint8_t* Rng[NLEVS] = {};  // 3 x 3 range maps of the grey maps
    uint8_t typ = 0;           // 1 pyramid, 2 scale space
    uint8_t bLev0 = 0;         // 1: level-0 RGB buffer allocated here; 0: supplied by the loader
    uint8_t nLev = 0;
};

// Scale-space work buffer.
struct imgSclSpcWkb {
    float* M = nullptr;
};

// Integration layer: windows of sizWin pixels in half-window steps.
struct dimYtgLay {
    int szLay[2] = {};    // 2 (rows / sizWin) - 1, 2 (columns / sizWin) - 1, in 16-bit arithmetic
    int nRix = 0;         // szLay[0] x szLay[1]
    int szFll[2] = {};    // image rows, columns
    int nPix = 0;         // image pixel count
    float fct[2] = {};    // vertical and horizontal step in image pixels
    uint8_t sizWin = 0;   // window side
    uint8_t bInit = 0;    // 1 once set
};

// Raster of whole windows.
struct dimYtgRast {
    int16_t szRst[2] = {};  // rows / sizWin, columns / sizWin
    int nCel = 0;           // raster cell count, set by the integration drivers
    uint8_t bInit = 0;
};

// Scale from a level map to an integration layer.
struct sclLevToLay {
    float fctVrt = 0;  // (layer rows - 1) / level rows
    float fctHor = 0;  // (layer columns - 1) / level columns
    int wthLay = 0;    // layer column count
};

// ---- level selections ----
void i_Levs(rngImgSpc* R, int n);
void i_DimIspLevRng(rngImgSpc* R, int bot, int top);
void i_LevsRng(rngImgSpc* R, int bot, int top);
// Copies n level numbers (each 0..9); the count is left to the caller.
void i_DimIspLevSel(rngImgSpc* R, const int* levs, int n);
void i_LevSmaller(rngImgSpc* R, int a, int b);
void DispImgSpcLevRng(rngImgSpc R, const char* label);

// ---- level checks (stop with exit 1) ----
void assertLevIx(int lev);
void v_LevNormal(int nLev);
void assertLevNr(int nLev);

// ---- dimensions ----
void i_DimPyr(dimImgSpc* D, int nLev, const int* szI);
int i_PyrNlevAuto(const int* szI);
void i_DimSclSpc(dimImgSpc* D, int nLev, const int* szI);
void DispImgSpcDim(dimImgSpc D, const char* label);
void i_ImgSpcDimInfo(dimImgSpc D);

// ---- architecture ----
void i_Archit(dimArchit* A, uint8_t typ, const int* szI, int nLev);
void DispArchitDim(dimArchit A);
void DispArhPrm(dimArchit A);
void DispPrmArh(dimArchit A);
void DispArchitSize(dimArchit A, const char* label);

// ---- image spaces ----
void m_ImgSpc(uint8_t** RGB, dimImgSpc D, int bLev0);
void d_ImgSpc(uint8_t** RGB, int nLev, int bLev0);
void m_MapSpc(uint8_t** M, dimImgSpc D);
void d_MapSpc(uint8_t** M, int nLev);
void m_IMGspc(imgSPC* I, dimImgSpc D, int bLev0);
void d_IMGspc(imgSPC I);
void m_ImgSclSpcWkb(imgSclSpcWkb* W, int n);
void d_ImgSclSpcWkb(imgSclSpcWkb W);

// ---- maps with a clearing switch (bZero 0: not cleared, 1: cleared) ----
void m_BWu(uint8_t** p, int n, uint8_t bZero);
void m_MapUchX(uint8_t** p, int n, uint8_t bZero);
void m_MapInt(int** p, const int* sz, uint8_t bZero);
void m_MapSht(int16_t** p, const int* sz, uint8_t bZero);
void m_MapFlt(float** p, const int* sz, uint8_t bZero);
void m_MapF(float** p, int n, uint8_t bZero);
void m_Igry(uint8_t** p, int n, uint8_t bZero);
void m_Irgb(uint8_t** p, int n, uint8_t bZero);   // n pixels, 3 n bytes
void m_IrgbF(float** p, int n, uint8_t bZero);    // n pixels, 3 n floats

// ---- fillers ----
void i_MapU(uint8_t* M, int n, uint8_t v);
void i_MapInt(int* M, const int* sz, int v);
void i_MapSht(int16_t* M, const int* sz, int16_t v);
void i_MapF(float* M, const int* sz, float v);
void i_Igry(uint8_t* M, int n, uint8_t v);
void i_Irgb(uint8_t* M, int n, uint8_t v);       // n pixels, 3 n bytes
void i_Irgb2val(uint8_t* M, int n, uint8_t v);   // n pixels, 3 n bytes

// ---- memory reduction ----
int u_ImgAllocMemRed(int n);

// ---- map files ----
void w_MapUchX(const uint8_t* M, const int* sz, FILE* f);
void w_MapIntX(const int* M, const int* sz, FILE* f);
void w_MapFltX(const float* M, const int* sz, FILE* f);
void s_MapUchX(const uint8_t* M, const int* sz, const char* path);
void s_MapIntX(const int* M, const int* sz, const char* path);
void s_MapFltX(const float* M, const int* sz, const char* path);
// n raw float32 values from the first byte of the file on (no header).
void l_MapF(const char* path, float* M, int n);

// ---- integration layers ----
void i_DimYtgRast(dimYtgLay* L, dimYtgRast* R, int sizWin, const int* szI);
void i_ItgrSclLevToLay(const int* szLev, const int* szLay, sclLevToLay* S);
// Layer dimensions, 25 bytes: int32 szLay[2], int32 szFll[2], uint8 sizWin,
// float32 vertical step, float32 horizontal step.
void w_YtgLayDim(FILE* f, dimYtgLay L);
void r_YtgLayDim(FILE* f, dimYtgLay* L);
void DispYtgDim(dimYtgLay L);
void DispPrmLevToLay(sclLevToLay S);
