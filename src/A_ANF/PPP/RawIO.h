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
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// ---- stops ----
// Prints a printf-style message on standard output and stops the run, exit 1.
// The message begins a line of its own (u_BeginLine) and ends with a line end
// (added when missing). While an input is being read (from its opening for
// reading through fopen_regular, fopen_in or fopen_chk until it is closed) it
// begins with the input's name as the readers below give it ("<name>: ").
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
// Reads the int32 row count of a bin index record (contour, arc, straight and
// radial-signature bin files) with room for nAll rows. A count above nAll
// stops with "alloc <n>><nAll>, <src>", exit status 255 (the status the index
// readers have always given it); a negative one with "<src>: negative count
// <n>.", exit 1.
int r_BinCount(FILE* f, const char* src, int nAll);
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
// What a file of mode m is when it is no regular file ("a FIFO", "a device",
// "a socket", "a folder", "no plain file"); nullptr for a regular file.
const char* u_FileKind(mode_t m);
// As fopen, except that for a read-only mode a path naming anything but a
// regular file stops: "<name> is not a regular file (<kind>); refused." exit 1,
// the path named as u_InputName gives it (a list entry with its line).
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

// Writing that never leaves a target half-written: the data go to a temporary
// file in the target's folder, which u_CommitTmp renames over the target only
// once every write and the close succeeded. tmpPath must hold pathCap bytes.
// A temporary file that is not renamed yet is removed when the run stops.
// Its writer holds an advisory lock (flock) on it until it is renamed or
// removed, and writes no byte before it has the lock. Where the folder makes
// unnamed files (u_FolderMakesUnnamed) the file is locked before it has its
// name, so one there that nobody holds was left by a writer that was killed;
// elsewhere it is made under its name and locked a moment later, so an empty
// one that nobody holds may also be a live writer's in that moment (which
// makes another should the file be taken from it).
FILE* fopen_tmpw(const char* path, char* tmpPath, size_t pathCap, const char* src);
FILE* fopen_tmpw(const char* path, std::string* tmpPath, const char* src);
// As fopen_tmpw, but a temporary file that cannot be made stops with the
// caller's message, a printf form taking the target's path, followed by the
// reason ("file Mes/x not openable: No such file or directory").
FILE* fopen_tmpw_msg(const char* path, std::string* tmpPath, const char* msg);
void u_CommitTmp(FILE* f, const char* tmpPath, const char* path, const char* src);
// Closes a temporary file without renaming it, stopping when its data could
// not be written; a set of them is renamed together by u_ReplaceSet
// (FileSet.h).
void u_CloseTmp(FILE* f, const char* tmpPath, const char* path, const char* src);

// Temporary files are named ".kontur-<name>.tmpXXXXXX" in their target's
// folder: the mark in front is the system's own, so that no file a user keeps
// is taken for one. u_TmpTemplate gives the name with its six X for path;
// u_TmpTargetOf the target's name (without a folder part) of a temporary
// file's name, "" when the name is that of none.
std::string u_TmpTemplate(const std::string& path);
std::string u_TmpTargetOf(const std::string& name);
// The temporary file at tmpPath was renamed over its target: it is no longer
// removed when the run stops, and its writer's lock is released.
void u_DropPendingTmp(const char* tmpPath);
// The temporary file at tmpPath is recorded in the journal of a set's
// replacement, which decides what becomes of it: the run no longer removes
// it when it stops, and keeps its writer's lock until then or until
// u_DropPendingTmp.
void u_RecordedTmp(const char* tmpPath);

// ---- paths and files ----
// The folder part of a path with its '/' ("" for a bare name), and its last
// part, the name within that folder.
std::string u_FolderPart(const std::string& path);
std::string u_LastPart(const std::string& path);
// True when two stat records are of one file (device and inode).
bool u_SameFile(const struct stat& a, const struct stat& b);
// True when two paths name one entry of one folder: their folders are one
// folder (by device and inode, so a bind mount, a link or ".." leads to the
// same) and their last parts are equal. It holds whether or not the entry
// exists yet.
bool u_SameEntry(const std::string& a, const std::string& b);
// True when both paths lead to one existing file, links followed.
bool u_SameFileAt(const std::string& a, const std::string& b);
// A user as messages name them: "1001, alice", or the number alone when it
// has no name.
std::string u_UserText(uid_t uid);

// A folder the run is to write into is looked at before any work: it must
// exist, be a folder, let the effective user write there and take a file (an
// unnamed file is made there, as a read-only file system refuses it whatever
// the permissions say; being unnamed, it leaves nothing behind however the
// run ends). On a file system that makes no unnamed file nothing is made: a
// read-only mount and the kernel's own file systems (proc, sysfs, cgroup and
// the like) are refused, any other is taken on the permissions.
// Otherwise stops, exit 1, with "<prog>: <role> <dir>: <reason>" (missing),
// "<prog>: <role> <dir> is not a folder (<kind>)" or "<prog>: <role> <dir> is
// not writable: <reason>"; a folder that could not be looked at (the look or
// the permission check failing for another reason than the rights or a
// read-only file system: an I/O error, a stale handle) with "<prog>: could
// not look at <role> <dir>: <reason>". Both looks go through the look seam
// (FileId.h).
void v_FolderTakesFiles(const char* prog, const char* role, const char* dir);
// True when folder dir ("" or ending in '/') makes unnamed files that a
// writer here can lock and then name (through /proc), as fopen_tmpw makes
// its temporary files wherever it can. Nothing is left behind.
bool u_FolderMakesUnnamed(const std::string& dir);

// Byte size of n items of `size` bytes, stopping instead of overflowing.
size_t u_SizeMul(size_t n, size_t size, const char* src);
