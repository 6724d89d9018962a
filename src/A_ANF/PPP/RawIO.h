// Checked raw reading and writing of binary file sections.
// Every binary file of the system is a raw little-endian dump without padding.
// A read here either gets exactly the bytes asked for or stops the run with a
// message that names the file or section (`src`), what was expected and the
// byte offset, exit status 1; a failed write or close stops the same way.
// Counts read from a file are bounded here before they can index or allocate.
// Messages go to standard output like every other message of the system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// ---- stops ----
// Prints a printf-style message on standard output and stops the run, exit 1.
[[noreturn]] void u_Stop(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Stops with the message unless ok: checks that stay on in every build.
void u_Check(bool ok, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// An assertion that stays on in every build: unless ok, prints
// "Assertion `text' failed." on standard output and aborts.
void u_Assert(bool ok, const char* text);

// ---- reading ----
void r_Raw(FILE* f, const char* src, void* dst, size_t size, size_t n);
int8_t r_I8(FILE* f, const char* src);
uint8_t r_U8(FILE* f, const char* src);
int16_t r_I16(FILE* f, const char* src);
uint16_t r_U16(FILE* f, const char* src);
int32_t r_I32(FILE* f, const char* src);
int64_t r_I64(FILE* f, const char* src);
float r_F32(FILE* f, const char* src);
double r_F64(FILE* f, const char* src);

// Reads an int32 count and stops unless 0 <= count <= cap.
int r_Count(FILE* f, const char* src, int cap);
// Stops unless 0 <= n <= cap (for counts that were read earlier or in another width).
void u_CheckCount(const char* src, long n, long cap);
// Reads an int32 level count and stops unless 1 <= nLev <= cap (cap at most 10).
int r_LevCount(FILE* f, const char* src, int cap);
// Bytes between the read position and the end of the file; -1 when the
// stream cannot seek.
long u_RestBytes(FILE* f);
// For a stored count that is about to size an allocation: stops unless
// 0 <= n <= cap and n items of bytesPerItem bytes plus `fixed` bytes still fit
// in the rest of the file, so a damaged count never allocates wildly.
void u_CheckAllocCount(FILE* f, const char* src, long n, long cap, long bytesPerItem, long fixed);
// Reads a closing identification number and stops when it differs.
void r_Idf32(FILE* f, const char* src, int32_t idf);
void r_Idf16(FILE* f, const char* src, int16_t idf);

// ---- writing ----
void w_Raw(FILE* f, const char* src, const void* p, size_t size, size_t n);
void w_I8(FILE* f, const char* src, int8_t v);
void w_U8(FILE* f, const char* src, uint8_t v);
void w_I16(FILE* f, const char* src, int16_t v);
void w_U16(FILE* f, const char* src, uint16_t v);
void w_I32(FILE* f, const char* src, int32_t v);
void w_I64(FILE* f, const char* src, int64_t v);
void w_F32(FILE* f, const char* src, float v);
void w_F64(FILE* f, const char* src, double v);

// ---- opening and closing ----
// Inputs are read only from regular files (or links to one): a FIFO, device
// or socket can block a reader for ever or never end, and a folder holds no
// data. Every reader opens its input through fopen_in or fopen_regular.
// fopen_regular returns nullptr when the file cannot be opened (errno as
// fopen sets it) or is no regular file; then *kind names what it is
// ("a FIFO", "a device", "a socket", "a folder"), else *kind is nullptr.
FILE* fopen_regular(const char* path, const char* mode, const char** kind);
// As fopen, except that for a read-only mode a path naming anything but a
// regular file stops: "<path> is not a regular file (<kind>); refused." exit 1.
FILE* fopen_in(const char* path, const char* mode);
// Opens a file or stops with "[src] could not open <path>." and exit 1;
// read-only modes go through fopen_in.
FILE* fopen_chk(const char* path, const char* mode, const char* src);
// Closes a file or stops when buffered data could not be written.
void fclose_chk(FILE* f, const char* src);

// Writing that never leaves a target half-written: the data go to a temporary
// file in the target's folder, which u_CommitTmp renames over the target only
// once every write and the close succeeded. tmpPath must hold pathCap bytes.
// A temporary file that is not renamed yet is removed when the run stops.
FILE* fopen_tmpw(const char* path, char* tmpPath, size_t pathCap, const char* src);
FILE* fopen_tmpw(const char* path, std::string* tmpPath, const char* src);
// As fopen_tmpw, but a temporary file that cannot be made stops with the
// caller's message, a printf form taking the target's path.
FILE* fopen_tmpw_msg(const char* path, std::string* tmpPath, const char* msg);
void u_CommitTmp(FILE* f, const char* tmpPath, const char* path, const char* src);

// A set of files replaced together (the result tables of one run): each is
// written to its temporary file and closed with u_CloseTmp; u_RenameTmpSet
// then checks that every target can be replaced and renames them all. The
// earlier files are kept as "<target>.prev" (a target without one is marked
// by "<target>.noprev") until the whole set is in place; a rename that fails
// puts them all back, so any stop leaves the earlier set whole. What a run
// killed among the renames left (marks, temporary files) is settled by the
// next u_RenameTmpSet of the same set before it renames anything: a mixed set
// gets its earlier files back, a set already whole keeps its new files.
void u_CloseTmp(FILE* f, const char* tmpPath, const char* path, const char* src);
void u_RenameTmpSet(int n, const std::string* tmpPaths, const std::string* paths,
                    const char* src);

// Byte size of n items of `size` bytes, stopping instead of overflowing.
size_t u_SizeMul(size_t n, size_t size, const char* src);
