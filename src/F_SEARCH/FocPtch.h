// The image part under a focus box, saved as a PNG file: the box is cut to
// the image the way patches are (IMGPROC/Proc/Patch.h), copied out of an
// interleaved RGB image of szI[0] rows and szI[1] columns, and written with
// s_Irgb (IMGutil/FileIO.h). The patch buffer lives only inside the call.
#pragma once
#include <cstdint>

#include "F_SEARCH/FocAnf.h"

void p_FocPtch(const uint8_t* Irgb, const int* szI, focLoc L, const char* path);
