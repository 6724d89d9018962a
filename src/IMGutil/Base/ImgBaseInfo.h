// Image-database locator: a database number becomes the description of one
// image collection (stuBasInfo: counts, categories, levels, image size, ten
// folders, positions, labels), and image i, its depth map and its image record
// are loaded on that description. Under a root the images lie in
// IMGdown/<collection>[/<part>]/ and the data in IMGdat/<same>/ with the
// subfolders LHST/, DSCimg/, DSCnn/, DSCall/, LCHAR/ (AnnImg/ for NYU2).
// Roots: DRIVE (home), DRIVE_C and DRIVE_G (KONTUR_DRIVE_C, KONTUR_DRIVE_G,
// each DRIVE when unset). u_BaseInfo allocates everything it fills; d_BaseInfo
// frees it and clears AIMGNAMES. Every path holds at most lenMxPthUtil
// characters: what does not fit stops the run (exit 1), nothing is cut.
#pragma once
#include <cstdint>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/PPP/TextFile.h"
#include "IMGPROC/Proc/ImgZug.h"

constexpr int lenBasPth = lenMxPthUtil + 1;  // bytes of one path buffer
constexpr int nBasCatMx = 1000;              // entries of the per-category count array

// ---- roots ----
extern const char* DRIVE_C;  // ends in '/'
extern const char* DRIVE_G;  // ends in '/'

// ---- records ----
struct stuBasInfo {
    uint8_t bCnd = 0;    // 1 for recording-condition collections named by a folder listing
    uint8_t bDth = 0;    // depth maps available
    int nRow = 0;        // image rows
    int nCol = 0;        // image columns
    int nChaLd = 0;      // channels of the last image LoadImgSTB loaded
    int nPix = 0;        // rows x columns
    int nChaFil = 0;     // channels stored in the last image file loaded
    int nImg = 0;        // image count
    int nCat = 0;        // category count
    int typCat = 0;      // 1 for 7, 10, 17, 50; 3 for 60 to 62
    int nLev = 0;        // pyramid levels, 1..7
    int typBas = 0;      // 2 for CIFAR-10, 3 for the city scenes
    int fctDwn = 0;      // downsampling factor; only 0 (none) is supported
    int dbas = 0;        // database number
    char labColl[15] = {};
    char labPart[21] = {};
    // Ten path buffers of lenBasPth bytes (m_BasePaths).
    char* pthImg = nullptr;   // images
    char* pthDth = nullptr;   // depth maps
    char* pthDat = nullptr;   // data: name and label files, statistics
    char* pthHst = nullptr;   // LHST/
    char* pthDsc = nullptr;   // DSCimg/
    char* pthDnn = nullptr;   // DSCnn/
    char* pthDall = nullptr;  // DSCall/
    char* pthAnn = nullptr;   // AnnImg/
    char* pthLchr = nullptr;  // LCHAR/
    char* pthSklb = nullptr;  // DSCimg/ followed by "Sklb", no closing slash
    int* IxImg = nullptr;     // image positions 0 .. nImg-1
    int* CatLab = nullptr;    // category label of each image, from 1
    int* CatCnt = nullptr;    // nBasCatMx entries: images per category
    int nAll = 0;             // capacity of IxImg and CatLab
};

// ---- allocate and free ----
void m_BasePaths(stuBasInfo* J);
void d_BasePaths(stuBasInfo* J);
void m_BaseFinas(stuBasInfo* J, int n);
void m_BaseZug(stuBasInfo* J, int n);
void d_BaseFinas(stuBasInfo* J);
void m_BaseUtil(stuBasInfo* J, int n);
// Both free arrays and paths and clear AIMGNAMES; a never-filled record is fine.
void d_BaseUtil(stuBasInfo J);
void d_BaseInfo(stuBasInfo J);

// ---- utilities ----
// Sets all ten paths to the home root DRIVE.
void u_BaseDrive(stuBasInfo* J);
void i_BaseArhToArh(stuBasInfo J, dimArchit* A);

// ---- locating ----
void u_BaseInfo(int dbas, stuBasInfo* J);
// Folder variants: both set their paths, then stop in u_DirFileCount.
[[noreturn]] void u_BaseInfoUser(stuBasInfo* J, char** argv);
[[noreturn]] void u_BaseInfoDscPth(stuBasInfo* J, const char* pthDsc);

// ---- loading ----
// Image i (0 .. nImg-1) as 8-bit RGB into *img (released with free()).
void LoadImgSTB(stuBasInfo* J, int i, uint8_t** img);
// Depth map of image i: nPix float32 values into M (with depth maps only).
void LoadMapDepthJbas(int i, float* M, stuBasInfo J);
void u_ImgZugBas(stuBasInfo J, int i, int dbas, imgZug* Z);
void Load2ImgSTB(int argc, char** argv, uint8_t** img1, uint8_t** img2, stuBasInfo* J);
[[noreturn]] void u_ifpBas(stuBasInfo J, int i, const char* txt);

// ---- printers ----
void DispBasePaths(stuBasInfo J);
