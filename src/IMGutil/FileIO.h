// Image files and the image-name lists of a collection. Loaders fill a buffer
// of 8-bit (or 16-bit) samples, pixels row after row, the samples of a pixel
// interleaved (red, green, blue when three channels are asked for); the buffer
// comes from the image library's malloc and the caller releases it with free().
// Size arrays: rows, columns, and for the loaders the file's channel count.
// Images are read only after their header was checked: a regular file of a
// format whose truncation can be told (JPEG, PNG, BMP, TGA, GIF, PSD, PNM;
// not HDR nor PIC), sides 1 to kImgSideMax taken from the header before any
// pixel is decoded, and every pixel byte the header declares present in the
// file, so no image is completed with invented pixels. A full decode prints
// the JPEG warning it read through (one that changes no pixel), once, with
// the path, on standard output; a header check prints nothing.
// A missing, refused or undecodable image stops the loaders with status 255
// (-1) and the reason; a path that is no regular file, and every other
// failure, with status 1. s_Irgb writes PNG through a temporary file.
// The name lists append to AIMGNAMES (A_ANF/PPP/TextFile.h) and never clear it.
#pragma once
#include <cstdint>

#include <string>

// ---- image files ----
// Largest side read: what the descriptor file head holds.
const int kImgSideMax = 5000;

// Outcomes of a checked image read; the text the functions give says more.
enum {
    IMGRD_OK = 0,
    IMGRD_MISSING,    // cannot be opened
    IMGRD_NOTREG,     // not a regular file
    IMGRD_TOOLARGE,   // a side above the limit (szI holds the header's size)
    IMGRD_REFUSED,    // unknown or unread format, no size, truncated
    IMGRD_UNDECODED,  // the decoder failed (stb's reason)
};
// Checks an image file from its header without decoding a pixel; returns an
// outcome and, unless IMGRD_OK, the reason in *why. szI receives rows,
// columns and channels once the header was read.
int v_ImgFile(const char* path, int sideMax, int* szI, std::string* why);
// Decodes a file that v_ImgFile accepts, as 8-bit RGB (req 3) or with the
// file's channels (req 0); returns nullptr, the outcome in *res and the
// reason in *why when it is refused or fails. Never stops.
uint8_t* lt_Img(const char* path, int req, int sideMax, int* szI, int* res, std::string* why);

// szI receives rows, columns, channels stored in the file.
void l_Irgb(uint8_t** img, int* szI, const char* path);   // 3 channels
void l_Much(uint8_t** img, int* szI, const char* path);   // the file's channels
void l_Muso(uint16_t** img, int* szI, const char* path);  // 16-bit, the file's channels
// Loads arguments 1 and 2 (argc must reach them) as RGB; both must have the
// same size, which szI receives.
void Load2ImgFromArg(int argc, char** argv, uint8_t** img1, uint8_t** img2, int* szI);
// Writes rows x columns RGB pixels (szI[0], szI[1]) as PNG; a failed write
// stops the run (exit 1) and leaves an existing file unchanged.
void s_Irgb(const uint8_t* img, const int* szI, const char* path);

// ---- image-name lists ----
// Appends every entry of the folder whose name contains ext (case-sensitive,
// any position), in listing order; returns their number.
int r_ImgNamesDir(const char* dir, const char* ext);
int r_ImgNamesDesc(const char* dir, const char* typ);
// Appends the first n lines of dir + "ImgFinas.txt"; a file with fewer lines
// or a line above 254 characters stops the run.
void l_ImgNames(const char* dir, int n);
