#include "A_ANF/PPP/SetJournal.h"

#include <cstdlib>
#include <cstring>

#include "A_ANF/PPP/RawIO.h"

namespace {

const char kTmpTail[] = ".tmp", kKeptTail[] = ".kept";
constexpr size_t kRandomLen = 6;

const char kHead[] = "kontur set journal 4";
const char kHead3[] = "kontur set journal 3";
const char kKind[] = "kontur set journal ";
const char kReplacing[] = "replacing", kUndoing[] = "undoing";
const char kEnd[] = "end";
constexpr int kFields = 7;
constexpr int kTargetsMax = 64;

void Field(std::string* s, const std::string& f) {
    *s += f;
    *s += '\0';
}

// A target as a journal may name it: a last part that is a name, its
// temporary and kept files' names of that target with the system's mark,
// its new file recorded.
bool ShapedAsWritten(const setTarget& t) {
    const std::string base = u_LastPart(t.path);
    const bool altFits =
        t.alt.empty() || (t.path[0] == '/' && t.alt[0] != '/' && u_LastPart(t.alt) == base);
    return !base.empty() && base != "." && base != ".." && altFits &&
           u_TmpTargetOf(t.tmp) == base && t.tmp.find('/') == std::string::npos &&
           t.kept == u_KeptNameOf(t.tmp) && !t.shown.empty() && t.made.there;
}

// A file of a journal of the earlier head: "<device> <inode> <size> <seconds>
// <nanoseconds>", read without its device.
bool ParseId3(const std::string& s, fileId* id) {
    if (s == "none") return u_ParseFileId(s, id);
    const size_t sp = s.find(' ');
    if (sp == std::string::npos || sp == 0 || strspn(s.c_str(), "0123456789") != sp) return false;
    return u_ParseFileId(s.substr(sp + 1) + " 0 0", id);
}

}  // namespace

std::string u_KeptNameOf(const std::string& tmpName) {
    const size_t at = tmpName.size() - kRandomLen - (sizeof kTmpTail - 1);
    return tmpName.substr(0, at) + kKeptTail + tmpName.substr(tmpName.size() - kRandomLen);
}

std::string u_KeptTargetOf(const std::string& name) {
    const size_t tail = sizeof kKeptTail - 1 + kRandomLen;
    if (name.size() <= tail || name.compare(name.size() - tail, tail - kRandomLen, kKeptTail) != 0)
        return std::string();
    return u_TmpTargetOf(name.substr(0, name.size() - tail) + kTmpTail +
                         name.substr(name.size() - kRandomLen));
}

std::string u_JournalText(const setJournal& J) {
    std::string s;
    Field(&s, kHead);
    Field(&s, u_FileIdText(J.folder));
    Field(&s, J.undoing ? kUndoing : kReplacing);
    Field(&s, std::to_string(J.T.size()));
    for (const setTarget& t : J.T)
        for (const std::string& f :
             {t.path, t.alt, t.tmp, t.kept, t.shown, u_FileIdText(t.earlier), u_FileIdText(t.made)})
            Field(&s, f);
    Field(&s, kEnd);
    return s;
}

bool u_ParseJournal(const std::string& bytes, setJournal* J, std::string* why) {
    *J = setJournal();
    std::vector<std::string> field;
    for (size_t at = 0, end; at < bytes.size(); at = end + 1) {
        end = bytes.find('\0', at);
        if (end == std::string::npos) {
            *why = "it ends inside a name";
            return false;
        }
        field.push_back(bytes.substr(at, end - at));
    }
    const bool v3 = !field.empty() && field[0] == kHead3;
    if (!field.empty() && field[0] != kHead && !v3 && field[0].rfind(kKind, 0) == 0) {
        *why = "it is of another version of the system";
        return false;
    }
    const size_t head = v3 ? 3 : 4;  // fields before the first target's
    const std::string count = field.size() >= head ? field[head - 1] : std::string();
    const bool isCount =
        !count.empty() && count.size() <= 2 && strspn(count.c_str(), "0123456789") == count.size();
    const int n = isCount ? atoi(count.c_str()) : -1;
    const bool state = v3 || (field.size() > 2 && (field[2] == kReplacing || field[2] == kUndoing));
    fileId folder;
    const bool folderRead = field.size() > 1 && (v3 ? ParseId3(field[1] + " 0 0 0", &folder)
                                                    : u_ParseFileId(field[1], &folder));
    if (field.empty() || (field[0] != kHead && !v3) || n < 1 || n > kTargetsMax || !state ||
        field.size() != head + 1 + (size_t)kFields * (size_t)n || field.back() != kEnd ||
        !folderRead || !folder.there) {
        *why = "it is not whole";
        return false;
    }
    J->folder = folder;
    J->undoing = !v3 && field[2] == kUndoing;
    bool shaped = true;
    for (int i = 0; i < n; ++i) {
        const std::string* f = &field[head + (size_t)kFields * (size_t)i];
        setTarget t{f[0], f[1], f[2], f[3], f[4], fileId(), fileId()};
        const bool ids = v3 ? ParseId3(f[5], &t.earlier) && ParseId3(f[6], &t.made)
                            : u_ParseFileId(f[5], &t.earlier) && u_ParseFileId(f[6], &t.made);
        shaped = shaped && ids && ShapedAsWritten(t);
        J->T.push_back(t);
    }
    if (!shaped) *why = "it names a file it would not have made";
    return shaped;
}
