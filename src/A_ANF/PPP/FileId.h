// What a file is, as a journal of a set's replacement records it: which file
// (inode; birth time where the file system keeps one; the file system's
// identity and the file's handle where it gives both) and what it holds
// (size, modification time). A remount keeps all of these, as renames and
// hard links do; the device number, which a remount may change, is not part
// of it. A copy is another file; a file rewritten in place by a user is the
// same file with other contents (edited).
#pragma once
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

// ---- records ----
struct fileId {
    bool there = false;  // false: no file (a target that had no earlier file)
    unsigned long long ino = 0, size = 0;
    unsigned long long sec = 0, nsec = 0;    // modification time
    unsigned long long bsec = 0, bnsec = 0;  // birth time; both 0 where it is not kept
    // The file system (statfs's f_fsid: from the superblock's UUID on
    // ext2/3/4, so the same disk on any device) and the file's handle
    // (name_to_handle_at: its type, ':' and its bytes in hex; the inode and
    // its generation on ext2/3/4, so a later file on a freed inode has
    // another). 0 and "" where the file system gives no handle or no fsid:
    // FUSE mounts give fsid 0, and handles there are node numbers handed
    // out in lookup order, which name no file across a remount.
    unsigned long long fsid = 0;
    std::string handle;
};

// What one look at a name found: a file, no file, or neither known (the
// name could not be looked at: an I/O error, a stale handle, no right to
// search its folder). Every caller tells the three apart.
enum class lookGot { nothing, found, unseen };

struct fileLook {
    lookGot got = lookGot::nothing;
    int err = 0;  // unseen: the error of the look
    fileId id;    // found: the file
};

// The calls by which the system looks at a name, or at a file it opened
// only to look at it: each may fail, and each failure is a look not seen.
enum class lookCall { stat, open, fstat, lock, read, list, path, access };

// How a name's file relates to a recorded one.
enum class fileMatch {
    none,    // no file, or another one
    same,    // the recorded file as it was
    edited,  // the recorded file, its contents changed since (in place)
    // The recorded inode with other contents, where neither a birth time
    // nor a file handle tells the recorded file edited from a later file
    // that took over its inode.
    unsure,
};

// ---- looks ----
// Every look at a name passes the test hook (u_OnLook) first; one that
// fails sets errno. A look's error is no file for ENOENT and ENOTDIR, and
// for any other the name not seen (u_LookGotOf).
// What the name path holds now, a link not followed; a missing name or
// folder is no file.
fileLook u_LookAtFile(const std::string& path);
// What the folder path leads to ("" is the working folder), links followed;
// nothing where it is missing or no folder.
fileLook u_LookAtFolder(const std::string& path);
// lstat (stat where follow) of path: 0, or -1 with errno set.
int u_LookStat(const std::string& path, struct stat* st, bool follow = false);
// Opens path for reading, to look at it or lock it: never through a link,
// never blocking on a FIFO. The descriptor, or -1 with errno set.
int u_LookOpen(const std::string& path);
// fstat, flock and read of a descriptor that u_LookOpen opened at path.
int u_LookFstat(int fd, const std::string& path, struct stat* st);
int u_LookLock(int fd, const std::string& path, int op);
ssize_t u_LookRead(int fd, const std::string& path, void* buf, size_t n);
// Every name in folder dir ("" is the working folder) but "." and "..",
// into *names: 0, or -1 with errno set, *names then holding those read
// before the error.
int u_LookList(const std::string& dir, std::vector<std::string>* names);
// The full path of folder dir ("" is the working folder), links followed,
// into *full: 0, or -1 with errno set (its lookGot as any look's).
int u_LookFullPath(const std::string& dir, std::string* full);
// Whether the effective user may use path for mode (W_OK, X_OK, ...), links
// followed: 0, or -1 with errno set. An error u_AccessRefused takes is an
// answer (not allowed); any other is a look that failed.
int u_LookAccess(const std::string& path, int mode);
// Whether u_LookAccess's error err is the answer "not allowed" (the rights,
// a read-only file system), not a look that failed.
bool u_AccessRefused(int err);
// What a look that failed with err found: nothing, or the name not seen.
lookGot u_LookGotOf(int err);
// For tests of looks that fail: hook is asked before each look with the
// name and the call; a non-zero answer is the error that look fails with
// (nullptr: none).
void u_OnLook(int (*hook)(const std::string& path, lookCall call));
// For tests of file systems that keep no birth time, or give no file
// handle: from now on (on) every look reports none.
void u_LookWithoutBirthTimes(bool on);
void u_LookWithoutHandles(bool on);
// For tests of other disks, remounts and folders made again: hook is given
// every file a look found (its path and what was found), which it may
// change (nullptr: none).
void u_OnLookFound(void (*hook)(const std::string& path, fileId* id));

// ---- utilities ----
// The file now against the one recorded.
fileMatch u_MatchFile(const fileId& now, const fileId& recorded);
// One file, whatever it holds: where both have a birth time, the inode and
// the birth time agree; else where both have a handle, the file system and
// the handle agree, whatever the inode number; else the inodes agree.
bool u_SameFileId(const fileId& a, const fileId& b);
// Whether both have a birth time or both a handle, so that u_SameFileId's
// answer is more than an inode number that a later file may have taken
// over.
bool u_ToldBoth(const fileId& a, const fileId& b);
// The file as a journal writes it: "<inode> <size> <seconds> <nanoseconds>
// <birth seconds> <birth nanoseconds> <fsid> <handle>" (handle "-" where
// none), or "none".
std::string u_FileIdText(const fileId& id);
// Reads u_FileIdText's form into *id; false when s is not of that form.
// withHandle false: the form of journals that record no file system nor
// handle, the first six numbers alone.
bool u_ParseFileId(const std::string& s, fileId* id, bool withHandle = true);
