#include "A_ANF/Desc/DescAnf.h"
