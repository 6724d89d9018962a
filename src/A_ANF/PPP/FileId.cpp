#include "A_ANF/PPP/FileId.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
bool gNoBirthTimes = false;

// Whether the test hook has the look fail (errno set then).
bool HookFails(const std::string& path, lookCall call) {
    const int err = gLookHook ? gLookHook(path, call) : 0;
    if (err) errno = err;
    return err != 0;
}

fileLook LookAt(const std::string& path, int flags, bool folderOnly) {
    struct statx sx;
    const unsigned mask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    const char* p = path.empty() ? "." : path.c_str();
    fileLook L;
    if (!HookFails(path, lookCall::stat) &&
        statx(AT_FDCWD, p, flags | AT_STATX_SYNC_AS_STAT, mask, &sx) == 0) {
        if (folderOnly && !S_ISDIR(sx.stx_mode)) return L;
        if (gNoBirthTimes) sx.stx_mask &= ~(unsigned)STATX_BTIME;
        L.got = lookGot::found;
        L.id = IdOfStatx(sx);
        return L;
    }
    const int e = errno;
    L.got = u_LookGotOf(e);
    if (L.got == lookGot::unseen) L.err = e;
    return L;
}

}  // namespace

fileLook u_LookAtFile(const std::string& path) { return LookAt(path, AT_SYMLINK_NOFOLLOW, false); }

fileLook u_LookAtFolder(const std::string& path) { return LookAt(path, 0, true); }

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

lookGot u_LookGotOf(int err) {
    return err == ENOENT || err == ENOTDIR ? lookGot::nothing : lookGot::unseen;
}

void u_OnLook(int (*hook)(const std::string& path, lookCall call)) { gLookHook = hook; }

void u_LookWithoutBirthTimes(bool on) { gNoBirthTimes = on; }

namespace {
bool Born(const fileId& a) { return a.bsec || a.bnsec; }
}  // namespace

bool u_BornBoth(const fileId& a, const fileId& b) { return Born(a) && Born(b); }

bool u_SameFileId(const fileId& a, const fileId& b) {
    // A birth time tells a file from a later one that took over its inode
    // number; where either side has none, the inode alone decides.
    return a.there && b.there && a.ino != 0 && a.ino == b.ino &&
           (!u_BornBoth(a, b) || (a.bsec == b.bsec && a.bnsec == b.bnsec));
}

fileMatch u_MatchFile(const fileId& now, const fileId& recorded) {
    if (!u_SameFileId(now, recorded)) return fileMatch::none;
    if (now.size == recorded.size && now.sec == recorded.sec && now.nsec == recorded.nsec)
        return fileMatch::same;
    // Other contents under the inode: the recorded file edited where birth
    // times on both sides say so, else maybe a later file under a freed inode.
    return u_BornBoth(now, recorded) ? fileMatch::edited : fileMatch::unsure;
}

std::string u_FileIdText(const fileId& id) {
    if (!id.there) return "none";
    std::string s;
    for (unsigned long long v : {id.ino, id.size, id.sec, id.nsec, id.bsec, id.bnsec})
        s += (s.empty() ? "" : " ") + std::to_string(v);
    return s;
}

bool u_ParseFileId(const std::string& s, fileId* id) {
    *id = fileId();
    if (s == "none") return true;
    unsigned long long* v[6] = {&id->ino, &id->size, &id->sec, &id->nsec, &id->bsec, &id->bnsec};
    size_t at = 0;
    for (int k = 0; k < 6; ++k) {
        size_t end = at;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
        if (end == at || end - at > 20 ||
            (k < 5 ? end >= s.size() || s[end] != ' ' : end != s.size()))
            return false;
        errno = 0;
        *v[k] = strtoull(s.c_str() + at, nullptr, 10);
        if (errno != 0) return false;
        at = end + 1;
    }
    id->there = true;
    return id->nsec < 1000000000ULL && id->bnsec < 1000000000ULL;
}
