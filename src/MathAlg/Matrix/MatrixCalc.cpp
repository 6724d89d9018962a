#include "MathAlg/Matrix/MatrixCalc.h"
