// Decoders of the image formats whose damage only a full decoder can see:
// JPEG through libjpeg-turbo, PNG through libpng, GIF through giflib, and the
// binary PNM (P5, P6) and paletted BMP, read here. Each reads an open file from its start into
// a buffer of the layout FileIO.h describes: malloc'd, released by the caller
// with free(), 8-bit samples (16-bit with b16), req channels or, with req 0,
// the file's own. A file the decoder reports as cut or damaged is refused, so
// no pixel is invented; sides above sideMax are refused before any pixel is
// decoded. Results and reasons come back in an imgDec record; nothing stops.
// They read files that passed the checks of FileIO.cpp (lt_Img), which
// refuse cut files and a PNG whose compressed data hold more than its rows.
#pragma once
#include <cstdint>
#include <cstdio>

#include <string>
#include <vector>

// ---- records ----
// What a decoder was asked for and what it gives back.
struct imgDec {
    int req = 0;          // channels wanted (1 to 4), 0 for the file's own
    bool b16 = false;     // 16-bit samples (only with req 0)
    bool bHead = false;   // read the header only: sides and channels
    int sideMax = 0;      // larger sides are refused before decoding
    int szI[3] = {0, 0, 0};  // rows, columns, channels of the file
    void* px = nullptr;   // the pixels (nullptr with bHead or on failure)
    int res = 0;          // IMGRD_... outcome (FileIO.h)
    std::string why;      // the reason unless IMGRD_OK
    // Warnings read through in a full decode, one line each, for the loader
    // to print after the file's name: what the decoder reported and what
    // is known of the pixels.
    std::vector<std::string> warn;
};

// The head of a BMP: pixel offset, header size, sides (a negative height
// for rows stored top-down), bits per pixel, compression and the colour
// count of the palette (0: all the bit count can index; 0 after a 12-byte
// header, which holds none).
struct bmpHead {
    long long off, hsz, cols, rows, bpp, comp, nClr;
};

// The reason an arithmetic-coded JPEG is refused with.
inline constexpr const char* kJpegArithmeticWhy =
    "an arithmetic-coded JPEG, whose cut cannot be told from a whole file: not read";

// ---- decoders ----
void lt_Jpeg(FILE* f, imgDec* D);
void lt_Png(FILE* f, imgDec* D);
void lt_Gif(FILE* f, imgDec* D);
void lt_Pnm(FILE* f, imgDec* D);
// Uncompressed BMP of 1, 4 or 8 bits per pixel (u_BmpPaletted tells them).
void lt_BmpPal(FILE* f, imgDec* D);
bool u_BmpPaletted(FILE* f);

// ---- utilities ----
// Reads the head of a BMP; false when the file holds less than 30 bytes.
bool r_BmpHead(FILE* f, bmpHead* B);
// Sets D's rows and columns; refuses (false, with the outcome and reason in
// D) no pixels or a side above D->sideMax.
bool v_ImgSides(imgDec* D, long long rows, long long cols);
// The binary PNM header: "P5" or "P6", then width, height and largest value
// (1 to 65535) as decimal text, each led by white space and '#' comments,
// then one white-space byte. Fills v (width, height, largest value) and comp
// (1 or 3); returns the offset of the first sample, or -1 with the reason.
long long v_PnmHead(FILE* f, long long v[3], int* comp, std::string* why);
// Channel conversion of 8-bit pixels as the other loaders do it: grey is
// copied into red, green and blue, alpha dropped or set to 255, colour made
// grey as (77 r + 150 g + 29 b) >> 8. Frees src; nullptr when out of memory.
uint8_t* u_ImgChannels(uint8_t* src, int nFrom, int nTo, int rows, int cols);
// 8-bit to 16-bit samples (v * 257). Frees src; nullptr when out of memory.
uint16_t* u_ImgTo16(uint8_t* src, size_t n);
