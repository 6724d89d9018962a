// Count histograms and bin indices.
#include "MathAlg/Statistics/Hist/HistUtil.h"
