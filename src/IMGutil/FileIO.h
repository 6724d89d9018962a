// Image files and the image-name lists of a collection. Loaders fill a buffer
// of 8-bit (or 16-bit) samples, pixels row after row, the samples of a pixel
// interleaved (red, green, blue when three channels are asked for); the buffer
// comes from the image library's malloc and the caller releases it with free().
// Size arrays: rows, columns, and for the loaders the file's channel count.
// A missing or undecodable image stops the run with status 255 (-1); every
// other failure with status 1. s_Irgb writes PNG through a temporary file.
// The name lists append to AIMGNAMES (A_ANF/PPP/TextFile.h) and never clear it.
#pragma once
#include <cstdint>

// ---- image files ----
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
