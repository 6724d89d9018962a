// Component files. One record, little-endian, no padding: int32 nON, int32 nCC,
// nON int32 IxON, nON int32 LabON, nCC + 1 int32 Anf, the first nCC bytes of
// BytCC (whatever nBytPerCC is), int32 trailer -1.
// "%sBWcoco": one record; "%sBWcocoSpc": int32 count n, then n records.
// Readers fill records allocated by m_BWcoco; every count and index read is
// checked against the record before it is used (exit 1 otherwise).
#pragma once
#include <cstdio>

#include "A_SEGM/CoCoExtr/Detect/ConnComp.h"

// ---- one record on an open file ----
void w_BWcoco(FILE* f, cocoDet S);
void r_BWcoco(FILE* f, cocoDet* S);

// ---- named files (base path + "BWcoco" / "BWcocoSpc", at most 254 characters) ----
void s_BWcoco(cocoDet S, const char* base);
void l_BWcoco(cocoDet* S, const char* base);
void s_BWcocoSpc(cocoDet* S, int n, const char* base);
void l_BWcocoSpc(cocoDet* S, int n, const char* base);
