// Angle quantisation.
#include "E_DESC/Angle/AngleQuant.h"
