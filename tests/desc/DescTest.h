// Shared by the descriptor tests: a death test for invariants that abort
// (their text goes to standard output like every message of the system).
#pragma once
#include <gtest/gtest.h>

#include <csignal>

#include "testutil/TestUtil.h"

#define EXPECT_ABORT(statement, regex)                                                    \
    EXPECT_EXIT(                                                                          \
        {                                                                                 \
            kt::StdoutToStderr();                                                         \
            statement;                                                                    \
        },                                                                                \
        testing::KilledBySignal(SIGABRT), regex)
