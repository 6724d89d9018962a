#include "A_ANF/Desc/DescType.h"
