// Pattern-line file section and file. Little-endian, blocks back to back,
// n = nLin: int32 n; n float32 (row, column) start points; n end points; n
// pairs of the third point array; n ColA; n ColB; n float32 Val; n uint8 Typ;
// n uint8 Lev; int32 PATIOIDF. A record is 8 + 38 n bytes; the colour planes
// are not filed. The reader refuses a count outside 0 .. nAll before it reads.
#pragma once
#include <cstdio>

#include "IMGPROC/Pattern/PatAnf.h"

constexpr int PATIOIDF = 99999;  // closes a pattern-line record

void w_PatLin(FILE* f, patLin L);
void r_PatLin(FILE* f, patLin* L);
// Writes the record as the file at path (no extension added), through a
// temporary file so that a refused write leaves an existing file untouched.
void s_PatLin(patLin L, const char* path);
