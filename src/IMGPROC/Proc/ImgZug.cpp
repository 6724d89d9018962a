#include "IMGPROC/Proc/ImgZug.h"
