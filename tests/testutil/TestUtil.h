// Small helpers shared by the tests: scratch files in a per-process temporary
// folder, whole-file byte access, and capture of standard output.
#pragma once
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kt {

// A path inside a temporary folder that belongs to this test process, made
// under TMPDIR (else /tmp) when the test program starts and removed when it ends.
std::string TempPath(const std::string& name);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Sends standard output to standard error; used inside death tests, whose
// messages the system prints on standard output.
void StdoutToStderr();

// From here on every call of this process (and of what it executes) to the
// system calls nrs fails with err; false when the system does not let the
// process filter its calls.
bool CallsFail(const std::vector<int>& nrs, int err);

// Runs fn and returns what it printed to standard output.
std::string CaptureStdout(const std::function<void()>& fn);

// Little-endian byte builders for hand-made fixtures.
void PutI32(std::vector<uint8_t>& b, int32_t v);
void PutI16(std::vector<uint8_t>& b, int16_t v);
void PutU8(std::vector<uint8_t>& b, uint8_t v);
void PutF32(std::vector<uint8_t>& b, float v);

// Little-endian values at a byte offset of a file image, and overwriting one.
int16_t I16At(const std::vector<uint8_t>& b, size_t at);
int32_t I32At(const std::vector<uint8_t>& b, size_t at);
float F32At(const std::vector<uint8_t>& b, size_t at);
void SetI32At(std::vector<uint8_t>& b, size_t at, int32_t v);

// One target of a set as the journal of its replacement names it: the
// target from the journal's folder (a bare name, a relative path or a full
// one), the name of its temporary file beside it, and the target as
// messages show it.
struct setTarget {
    std::string path, tmp, shown;
    std::string alt = "";  // for a full path: the way up and down to it
};
// The bytes of the journal in folder dir (ending in '/') that a replacement
// of these targets writes (through the system's own encoder), the files as
// they are now: each target's earlier file at its name, its new one at its
// temporary file's name.
std::vector<uint8_t> SetJournal(const std::string& dir, const std::vector<setTarget>& T);
// Writes a journal's bytes at path as its run does: readable and writable by
// its owner alone.
void WriteJournal(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kt

// Expects `statement` to stop the process with exit status `code` and a
// message (printed on standard output) matching `regex`.
#define EXPECT_STOP(statement, code, regex)                                      \
    EXPECT_EXIT(                                                                 \
        {                                                                        \
            kt::StdoutToStderr();                                                \
            statement;                                                           \
        },                                                                       \
        testing::ExitedWithCode(code), regex)

// Expects `statement` to end in a failed assertion: its text (printed on
// standard output) matching `regex`, then an abort.
#define EXPECT_ABORT(statement, regex)                                           \
    EXPECT_EXIT(                                                                 \
        {                                                                        \
            kt::StdoutToStderr();                                                \
            statement;                                                           \
        },                                                                       \
        testing::KilledBySignal(SIGABRT), regex)
