// Heads of the descriptor files: fhedDesc opens image descriptor, focus
// descriptor, bin and bookkeeping files; fhedHist opens image histogram files.
// fhedDesc on disk, 26 bytes little-endian, no gaps: int32 nLev, szV, szH,
// ntDsc; uint8 typ, depth, spcTyp; 3 reserved zero bytes; float32 vers 1.03.
// fhedHist on disk, 24 bytes: int32 ntBin, szV, szH, a fourth int32; uint8
// nLev, typ, spatV, spatH; float32 vers 1.03. Only version 1.03 is read.
// Also: the file type bytes, the section markers, the head <-> architecture
// conversions and the text exports of one descriptor type of a space.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "A_ANF/Archit/ArchitAnf.h"

struct spcDESCAbs;

// ---- constants ----
constexpr float DESCIO_VERSION = 1.03f;  // bit pattern 0x3F83D70A

// File type bytes.
constexpr uint8_t FTYP_DESCIMG = 10;  // image descriptor file
constexpr uint8_t FTYP_DESCFOC = 11;  // focus descriptor file
constexpr uint8_t FTYP_HISTIMG = 20;  // image histogram file (fhedHist)
constexpr uint8_t FTYP_HISTFOC = 21;  // focus histogram file
constexpr uint8_t FTYP_SALC = 33;     // saliency file
constexpr uint8_t FTYP_BINIMG = 55;   // bin file

// Identification numbers of the descriptor and histogram files.
constexpr int DESCIOIDFspc = 66666;    // after the shapes of an image descriptor file
constexpr int DESCIOIDFtot = 99999;    // before the image record
constexpr int HISTIOIDF = 8888888;     // between the sections of a histogram file
constexpr int DESCIOIDFhed = -11111;   // declared with the others; written by no file here
constexpr int DESCIOIDFgst = 77777;    // declared with the others; written by no file here

// ---- records ----
struct fhedDesc {
    int nLev = -1;
    int szV = 0;        // image rows (focus files: box height)
    int szH = 0;        // image columns (focus files: box width)
    int ntDsc = 0;      // descriptors in the file
    uint8_t typ = 0;    // file type byte
    uint8_t depth = 0;  // extraction depth 1..5
    uint8_t spcTyp = 0; // 1 pyramid, 2 scale space
    uint8_t rsv[3] = {0, 0, 0};  // written and read, never interpreted
    float vers = DESCIO_VERSION;
};

struct fhedHist {
    int ntBin = 0;     // histogram length of all descriptor types
    int szV = 0;       // rows of level 0
    int szH = 0;       // columns of level 0
    int iRsv = 0;      // the histogram writer stores -1
    uint8_t nLev = 0;
    uint8_t typ = 0;   // 20
    uint8_t spatV = 0; // rows of the spatial histogram grid
    uint8_t spatH = 0; // columns of the spatial histogram grid
    float vers = DESCIO_VERSION;
};

// ---- set up ----
void i_DescFileHeadMin(fhedDesc* H, int nLev, int szV, int szH, uint8_t typ);
void i_DescFileHeadToArh(fhedDesc H, dimArchit* A);
void i_DescFileHeadFromArh(fhedDesc* H, dimArchit A);
void i_DescHistHeadToArh(fhedHist H, dimArchit* A);
void i_YtgLayToArh(dimYtgLay L, dimArchit* A);

// ---- checks (stop with exit 1) ----
int v_DescFileHead(fhedDesc H);
void v_DescFileIsImag(fhedDesc H);
bool ist_DescFileImag(fhedDesc H);

// ---- file sections ----
void w_DescFileHead(FILE* f, fhedDesc H);
// Refuses any version but 1.03 (closes f, message, exit 1).
void r_DescFileHead(FILE* f, fhedDesc* H);
// The same for the head at the start of the file path: every refusal names
// the file and says what is wrong (a folder or an unreadable file, an empty or
// short file, an image or other file that is no descriptor file, an older version).
void r_DescFileHead(FILE* f, fhedDesc* H, const char* path);
void w_DescHistHead(FILE* f, fhedHist H);
// Refuses a type other than 20, then any version but 1.03.
void r_DescHistHead(FILE* f, fhedHist* H);

// ---- text exports of one descriptor type over A.nLev levels ----
// One line per descriptor (type numbers 4, 6, 14, 21, 22, 30, 31); returns the
// type's descriptor count over the levels.
int wt_DescVectOneTyp(FILE* f, spcDESCAbs S, dimArchit A, int dty);
// The level of every descriptor of the type, "%d " each, in the order of
// wt_DescVectOneTyp; returns the type's count over the levels.
int w_DescLevOneTyp(FILE* f, spcDESCAbs S, dimArchit A, int dty);

// ---- printers ----
// "nLev 3  szV   96 szH  128  depth 3", without a line end.
std::string u_FileHeadDescText(fhedDesc H);
void DispFileHeadDesc(fhedDesc H);
void DispDescHistHead(fhedHist H, const char* label);
