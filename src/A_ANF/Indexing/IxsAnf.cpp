#include "A_ANF/Indexing/IxsAnf.h"
