#include "A_ANF/PPP/FileId.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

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

int (*gLookHook)(const std::string&) = nullptr;
bool gNoBirthTimes = false;

fileLook LookAt(const std::string& path, int flags, bool folderOnly) {
    struct statx sx;
    const unsigned mask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    const char* p = path.empty() ? "." : path.c_str();
    fileLook L;
    int e = gLookHook ? gLookHook(path) : 0;
    if (e == 0) {
        if (statx(AT_FDCWD, p, flags | AT_STATX_SYNC_AS_STAT, mask, &sx) == 0) {
            if (folderOnly && !S_ISDIR(sx.stx_mode)) return L;
            if (gNoBirthTimes) sx.stx_mask &= ~(unsigned)STATX_BTIME;
            L.got = lookGot::found;
            L.id = IdOfStatx(sx);
            return L;
        }
        e = errno;
    }
    if (e != ENOENT && e != ENOTDIR) {
        L.got = lookGot::unseen;
        L.err = e;
    }
    return L;
}

}  // namespace

fileLook u_LookAtFile(const std::string& path) { return LookAt(path, AT_SYMLINK_NOFOLLOW, false); }

fileLook u_LookAtFolder(const std::string& path) { return LookAt(path, 0, true); }

void u_OnLook(int (*hook)(const std::string& path)) { gLookHook = hook; }

void u_LookWithoutBirthTimes(bool on) { gNoBirthTimes = on; }

bool u_SameFileId(const fileId& a, const fileId& b) {
    // A birth time tells a file from a later one that took over its inode
    // number; where either side has none, the inode alone decides.
    const bool aBorn = a.bsec || a.bnsec, bBorn = b.bsec || b.bnsec;
    return a.there && b.there && a.ino != 0 && a.ino == b.ino &&
           (!aBorn || !bBorn || (a.bsec == b.bsec && a.bnsec == b.bnsec));
}

fileMatch u_MatchFile(const fileId& now, const fileId& recorded) {
    if (!u_SameFileId(now, recorded)) return fileMatch::none;
    if (now.size == recorded.size && now.sec == recorded.sec && now.nsec == recorded.nsec)
        return fileMatch::same;
    // Other contents under the inode: the recorded file edited where birth
    // times on both sides say so, else maybe a later file under a freed inode.
    const bool born = (now.bsec || now.bnsec) && (recorded.bsec || recorded.bnsec);
    return born ? fileMatch::edited : fileMatch::unsure;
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
