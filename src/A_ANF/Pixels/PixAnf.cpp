#include "A_ANF/Pixels/PixAnf.h"
