#include "MathAlg/Sort/SortAnf.h"
