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
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// ---- stops ----
// Prints a printf-style message on standard output and stops the run, exit 1.
// While an input is being read (from its opening for reading through
// fopen_regular, fopen_in or fopen_chk until it is closed) the message begins
// with the input's name as the readers below give it ("<name>: ") and ends
// with a line end (added when missing); other messages are printed as given.
[[noreturn]] void u_Stop(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// As u_Stop, with exit status code (255 where callers tell such stops apart).
[[noreturn]] void u_StopCode(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Stops with the message unless ok, as u_Stop: checks that stay on in every build.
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

// ---- naming the file a stop reads ----
// Every stop of the readers above names the file it was reading: the path it
// was opened under, or the label given here ("e1.dsc (line 4 of list.txt)")
// for every later opening of that path for reading. A stop that has no
// stream at hand (u_CheckCount, u_Stop, u_Check, u_StopCode) names the input
// opened last and still open, so a reader closes its file only after its
// own checks, and no input stays open once it is read.
void u_LabelInput(const char* path, const std::string& label);
// The name a reader's own messages give the input at path: its label, or path.
const char* u_InputName(const char* path);

// ---- a run's own inputs ----
// The files a run reads, compared by device and inode, so that no file it
// writes replaces one of them under any name, path or link.
struct runInput {
    std::string what;  // as messages name it: "the query a.dsc"
    dev_t dev;
    ino_t ino;
};
// Adds the file at path (followed through links); a missing one is no input.
void u_AddRunInput(std::vector<runInput>* in, const std::string& what, const char* path);
// Stops, before any work, when the file at out is one of the inputs:
// "<outWhat> <out> is <what>: refused, the run would overwrite its own
// input. Aborted", exit 1. A file that does not exist yet is none of them.
void v_NotRunInput(const char* outWhat, const char* out, const std::vector<runInput>& in);
// Keeps the files in `in` out of reach of what settles a set and removes
// left temporary files (u_RenameTmpSet, u_RemoveDeadTmp): a temporary name
// that is one of them stays, and settling that would touch one stops.
void u_KeepRunInputs(const std::vector<runInput>& in);

// Writing that never leaves a target half-written: the data go to a temporary
// file in the target's folder, which u_CommitTmp renames over the target only
// once every write and the close succeeded. tmpPath must hold pathCap bytes.
// A temporary file that is not renamed yet is removed when the run stops.
// Its writer holds an advisory lock (flock) on it from its creation until it
// is renamed or removed, so a temporary file that nobody holds was left by a
// writer that was killed.
FILE* fopen_tmpw(const char* path, char* tmpPath, size_t pathCap, const char* src);
FILE* fopen_tmpw(const char* path, std::string* tmpPath, const char* src);
// As fopen_tmpw, but a temporary file that cannot be made stops with the
// caller's message, a printf form taking the target's path, followed by the
// reason ("file Mes/x not openable: No such file or directory").
FILE* fopen_tmpw_msg(const char* path, std::string* tmpPath, const char* msg);
void u_CommitTmp(FILE* f, const char* tmpPath, const char* path, const char* src);
// True when name is that of a temporary file of the target named base
// ("<base>.tmpXXXXXX"), both without a folder part.
bool u_IsTmpNameOf(const char* name, const char* base);
// True when a file of this name (without a folder part) would be taken for
// one of the names a set replacement keeps beside its targets: a mark
// ("<target>.prev", "<target>.noprev"), a temporary file
// ("<target>.tmpXXXXXX") or the folder's lock (".kontur.lock"). *what then
// names which ("a mark (.prev)", ...).
bool u_IsSetSideName(const char* name, const char** what);
// Removes the temporary file at tmpPath when its writer is gone (no process
// holds its lock) and it is none of the run's kept inputs; true when it was
// removed.
bool u_RemoveDeadTmp(const char* tmpPath);
// The names of the temporary files in folder dir ("" or ending in '/') whose
// target, the name without ".tmpXXXXXX", isTarget accepts, sorted.
std::vector<std::string> u_TmpNames(const std::string& dir,
                                    const std::function<bool(const std::string&)>& isTarget);
// Removes those of them whose writer is gone (u_RemoveDeadTmp); returns the
// names removed, sorted.
std::vector<std::string> u_RemoveDeadTmps(const std::string& dir,
                                          const std::function<bool(const std::string&)>& isTarget);

// A set of files replaced together (the result tables of one run): each is
// written to its temporary file and closed with u_CloseTmp; u_RenameTmpSet
// then checks that every target can be replaced and renames them all. The
// earlier files are kept as "<target>.prev" (a target without one is marked
// by "<target>.noprev") until the whole set is in place; a rename that fails
// puts them all back, so any stop leaves the earlier set whole. What a run
// killed among the renames left (marks, temporary files) is settled by the
// next u_RenameTmpSet of the same set before it renames anything: a mixed set
// gets its earlier files back, a set already whole keeps its new files.
// Runs replacing sets in one folder take turns: from the settling until its
// marks are dropped a run holds an advisory lock (flock) on the file
// ".kontur.lock" in the folder of the set's last file (created when missing
// and never removed), and a second run waits for it, saying so once
// ("[src] waiting for <folder>.kontur.lock, held by another run"). Under the
// lock every mark in that folder was left by a killed run, whatever set it
// belonged to, so settling covers them all besides the marks of this set's
// own targets; so do the temporary files there. Settling removes only
// temporary files whose writer is gone, and touches none of the run's kept
// inputs (u_KeepRunInputs).
void u_CloseTmp(FILE* f, const char* tmpPath, const char* path, const char* src);
void u_RenameTmpSet(int n, const std::string* tmpPaths, const std::string* paths,
                    const char* src);
// The lock a set whose last file is at path `last` takes ("<folder>.kontur.lock").
std::string u_SetLockPath(const std::string& last);
// Stops, before any work, when settling what a killed run left beside the
// set would rename or remove one of the run's kept inputs (u_KeepRunInputs):
// the same refusal u_RenameTmpSet would give only after the work.
void v_SetSettlingKeepsInputs(int n, const std::string* paths, const char* src);

// A folder the run is to write into is looked at before any work: it must
// exist, be a folder and take a file (a file is made and removed there, as a
// read-only file system refuses it whatever the permissions say). Otherwise
// stops with "<what> <dir>: <reason>", "<what> <dir> is not a folder
// (<kind>)" or "<what> <dir> is not writable: <reason>", exit 1.
void v_FolderTakesFiles(const char* what, const char* dir);

// Byte size of n items of `size` bytes, stopping instead of overflowing.
size_t u_SizeMul(size_t n, size_t size, const char* src);
