#include "A_ANF/Attrib/AttribAnf.h"

char procFieldNames[255] = {};
char attLabelGLB[7] = {};
