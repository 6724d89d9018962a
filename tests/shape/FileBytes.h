// Test helpers shared by the shape-subsystem tests: silencing the allocation
// messages, and reading, patching and reopening the bytes of a written file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "testutil/TestUtil.h"

namespace shptest {

// Silences the allocation messages for the lifetime of the object.
struct Quiet {
    int m = bDISPmem;
    Quiet() { bDISPmem = 0; }
    ~Quiet() { bDISPmem = m; }
};

// Writes the bytes to a scratch file of that name and opens it for reading.
inline FILE* OpenBytes(const std::vector<uint8_t>& b, const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, b);
    return fopen_chk(p.c_str(), "rb", "test");
}

using kt::I32At;

inline void PutI32At(std::vector<uint8_t>* b, size_t at, int32_t v) { kt::SetI32At(*b, at, v); }

}  // namespace shptest
