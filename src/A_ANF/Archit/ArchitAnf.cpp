#include "A_ANF/Archit/ArchitAnf.h"

uint8_t bMEMRED = 1;
