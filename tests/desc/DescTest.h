// Shared by the descriptor tests: a guard that silences the verbosity levels
// for its scope, and a death test for invariants that abort (their text goes
// to standard output like every message of the system).
#pragma once
#include <gtest/gtest.h>

#include <csignal>

#include "A_ANF/PPP/Disp.h"
#include "testutil/TestUtil.h"

namespace kt_desc {

struct Quiet {
    int m = bDISPmem, s = bDISPsave, l = bDISPload, d = bDISP;
    Quiet() { bDISPmem = bDISPsave = bDISPload = bDISP = 0; }
    ~Quiet() {
        bDISPmem = m;
        bDISPsave = s;
        bDISPload = l;
        bDISP = d;
    }
};

}  // namespace kt_desc

