#include "A_ANF/PPP/FileId.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

fileId IdOfStatx(const struct statx& sx) {
    fileId id;
    id.there = true;
    id.ino = sx.stx_ino;
    id.size = sx.stx_size;
    id.sec = (unsigned long long)sx.stx_mtime.tv_sec;
    id.nsec = sx.stx_mtime.tv_nsec;
    if (sx.stx_mask & STATX_BTIME) {
        id.bsec = (unsigned long long)sx.stx_btime.tv_sec;
        id.bnsec = sx.stx_btime.tv_nsec;
    }
    return id;
}

int (*gLookHook)(const std::string&, lookCall) = nullptr;
void (*gFoundHook)(const std::string&, fileId*) = nullptr;
bool gNoBirthTimes = false, gNoHandles = false;

// Whether the test hook has the look fail (errno set then).
bool HookFails(const std::string& path, lookCall call) {
    const int err = gLookHook ? gLookHook(path, call) : 0;
    if (err) errno = err;
    return err != 0;
}

// Errors by which a file system gives no handle for its files.
bool NoHandles(int err) {
    return err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS || err == EOVERFLOW ||
           err == EINVAL;
}

// The file system and handle of the file open as fd (an O_PATH descriptor)
// into *id, where the file system gives both; false (errno set) when a look
// failed.
bool FsAndHandle(int fd, fileId* id) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) return false;
    unsigned fsid[2];
    static_assert(sizeof fsid == sizeof fs.f_fsid, "f_fsid holds two 32-bit words");
    memcpy(fsid, &fs.f_fsid, sizeof fsid);
    const unsigned long long sys = (unsigned long long)fsid[1] << 32 | fsid[0];
    if (sys == 0) return true;
    alignas(struct file_handle) unsigned char room[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    struct file_handle* h = reinterpret_cast<struct file_handle*>(room);
    h->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (name_to_handle_at(fd, "", h, &mount, AT_EMPTY_PATH) != 0) return NoHandles(errno);
    static const char kHex[] = "0123456789abcdef";
    const unsigned char* bytes = room + offsetof(struct file_handle, f_handle);
    std::string text = std::to_string(h->handle_type) + ":";
    for (unsigned i = 0; i < h->handle_bytes && i < MAX_HANDLE_SZ; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    id->fsid = sys;
    id->handle = text;
    return true;
}

// One look at the name path: the file is opened for looking alone (O_PATH:
// never read, so a FIFO or a device never blocks), and everything the look
// records is taken from that one descriptor, so it is all of one file.
fileLook LookAt(const std::string& path, bool folderOnly) {
    const unsigned mask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    const char* p = path.empty() ? "." : path.c_str();
    fileLook L;
    int fd = -1;
    struct statx sx;
    bool seen = !HookFails(path, lookCall::stat) &&
                (fd = open(p, O_PATH | O_CLOEXEC | (folderOnly ? 0 : O_NOFOLLOW))) >= 0 &&
                statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, mask, &sx) == 0;
    if (seen && folderOnly && !S_ISDIR(sx.stx_mode)) {
        close(fd);
        return L;
    }
    fileId id;
    if (seen) {
        id = IdOfStatx(sx);
        seen = FsAndHandle(fd, &id);
    }
    const int e = errno;
    if (fd >= 0) close(fd);
    if (seen) {
        if (gNoBirthTimes) id.bsec = id.bnsec = 0;
        if (gNoHandles) id.fsid = 0, id.handle.clear();
        if (gFoundHook) gFoundHook(path, &id);
        L.got = lookGot::found;
        L.id = id;
        return L;
    }
    L.got = u_LookGotOf(e);
    if (L.got == lookGot::unseen) L.err = e;
    return L;
}

}  // namespace

fileLook u_LookAtFile(const std::string& path) { return LookAt(path, false); }

fileLook u_LookAtFolder(const std::string& path) { return LookAt(path, true); }

int u_LookStat(const std::string& path, struct stat* st, bool follow) {
    if (HookFails(path, lookCall::stat)) return -1;
    const char* p = path.empty() ? "." : path.c_str();
    return follow ? stat(p, st) : lstat(p, st);
}

int u_LookOpen(const std::string& path) {
    if (HookFails(path, lookCall::open)) return -1;
    return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

int u_LookFstat(int fd, const std::string& path, struct stat* st) {
    if (HookFails(path, lookCall::fstat)) return -1;
    return fstat(fd, st);
}

int u_LookLock(int fd, const std::string& path, int op) {
    if (HookFails(path, lookCall::lock)) return -1;
    return flock(fd, op);
}

ssize_t u_LookRead(int fd, const std::string& path, void* buf, size_t n) {
    if (HookFails(path, lookCall::read)) return -1;
    return read(fd, buf, n);
}

int u_LookList(const std::string& dir, std::vector<std::string>* names) {
    if (HookFails(dir, lookCall::list)) return -1;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return -1;
    for (;;) {
        errno = 0;  // readdir's end and its error differ only by errno
        const dirent* e = readdir(d);
        if (!e) break;
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            names->push_back(e->d_name);
    }
    const int err = errno;
    closedir(d);
    errno = err;
    return err ? -1 : 0;
}

int u_LookFullPath(const std::string& dir, std::string* full) {
    if (HookFails(dir, lookCall::path)) return -1;
    char buf[PATH_MAX];
    if (!realpath(dir.empty() ? "." : dir.c_str(), buf)) return -1;
    *full = buf;
    return 0;
}

int u_LookAccess(const std::string& path, int mode) {
    if (HookFails(path, lookCall::access)) return -1;
    return faccessat(AT_FDCWD, path.empty() ? "." : path.c_str(), mode, AT_EACCESS);
}

bool u_AccessRefused(int err) { return err == EACCES || err == EROFS || err == EPERM; }

lookGot u_LookGotOf(int err) {
    return err == ENOENT || err == ENOTDIR ? lookGot::nothing : lookGot::unseen;
}

void u_OnLook(int (*hook)(const std::string& path, lookCall call)) { gLookHook = hook; }

void u_LookWithoutBirthTimes(bool on) { gNoBirthTimes = on; }

void u_LookWithoutHandles(bool on) { gNoHandles = on; }

void u_OnLookFound(void (*hook)(const std::string& path, fileId* id)) { gFoundHook = hook; }

namespace {
bool Born(const fileId& a) { return a.bsec || a.bnsec; }
bool Handled(const fileId& a) { return a.fsid != 0 && !a.handle.empty(); }
}  // namespace

bool u_ToldBoth(const fileId& a, const fileId& b) {
    return (Born(a) && Born(b)) || (Handled(a) && Handled(b));
}

bool u_SameFileId(const fileId& a, const fileId& b) {
    if (!a.there || !b.there) return false;
    // A birth time tells a file from a later one that took over its inode
    // number, on any device the disk is mounted from; so does a handle,
    // which holds the inode's generation, within its file system. Where
    // neither is on both sides, the inode alone decides.
    if (Born(a) && Born(b))
        return a.ino == b.ino && a.bsec == b.bsec && a.bnsec == b.bnsec;
    if (Handled(a) && Handled(b)) return a.fsid == b.fsid && a.handle == b.handle;
    return a.ino != 0 && a.ino == b.ino;
}

fileMatch u_MatchFile(const fileId& now, const fileId& recorded) {
    if (!u_SameFileId(now, recorded)) return fileMatch::none;
    if (now.size == recorded.size && now.sec == recorded.sec && now.nsec == recorded.nsec)
        return fileMatch::same;
    // Other contents in the recorded file: an edit where a birth time or a
    // handle on both sides says it is that file, else maybe a later file
    // under a freed inode.
    return u_ToldBoth(now, recorded) ? fileMatch::edited : fileMatch::unsure;
}

std::string u_FileIdText(const fileId& id) {
    if (!id.there) return "none";
    std::string s;
    for (unsigned long long v : {id.ino, id.size, id.sec, id.nsec, id.bsec, id.bnsec, id.fsid})
        s += (s.empty() ? "" : " ") + std::to_string(v);
    return s + " " + (id.handle.empty() ? "-" : id.handle);
}

namespace {

// A handle as u_FileIdText writes it: its type in decimal, ':', and its
// bytes in lowercase hex, at most MAX_HANDLE_SZ of them.
bool HandleForm(const std::string& h) {
    const size_t colon = h.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 10) return false;
    const size_t hex = h.size() - colon - 1;
    return strspn(h.c_str(), "0123456789") == colon && hex > 0 && hex % 2 == 0 &&
           hex <= 2 * MAX_HANDLE_SZ &&
           strspn(h.c_str() + colon + 1, "0123456789abcdef") == hex;
}

}  // namespace

bool u_ParseFileId(const std::string& s, fileId* id, bool withHandle) {
    *id = fileId();
    if (s == "none") return true;
    unsigned long long* v[7] = {&id->ino, &id->size, &id->sec,  &id->nsec,
                                &id->bsec, &id->bnsec, &id->fsid};
    const int numbers = withHandle ? 7 : 6;
    size_t at = 0;
    for (int k = 0; k < numbers; ++k) {
        size_t end = at;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        const bool last = k == numbers - 1 && !withHandle;
        if (end == at || end - at > 20 ||
            (!last ? end >= s.size() || s[end] != ' ' : end != s.size()))
            return false;
        errno = 0;
        *v[k] = strtoull(s.c_str() + at, nullptr, 10);
        if (errno != 0) return false;
        at = end + 1;
    }
    if (withHandle) {
        const std::string h = s.substr(at);
        if (h != "-" && !HandleForm(h)) return false;
        // A handle is recorded only with the file system it belongs to.
        if ((h == "-") != (id->fsid == 0)) return false;
        if (h != "-") id->handle = h;
    }
    id->there = true;
    return id->nsec < 1000000000ULL && id->bnsec < 1000000000ULL;
}
