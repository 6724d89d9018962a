#include "A_ANF/PPP/SetJournal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "A_ANF/PPP/RawIO.h"

namespace {

const char kTmpTail[] = ".tmp", kKeptTail[] = ".kept", kSpareTail[] = ".kept2";
constexpr size_t kRandomLen = 6;

const char kHead[] = "kontur set journal 7";
const char kHead6[] = "kontur set journal 6";
const char kHead5[] = "kontur set journal 5";
const char kHead4[] = "kontur set journal 4";
const char kHead3[] = "kontur set journal 3";
const char kKind[] = "kontur set journal ";
const char kReplacing[] = "replacing", kUndoing[] = "undoing";
const char kEnd[] = "end";
constexpr size_t kTargetsMax = 64;

void Field(std::string* s, const std::string& f) {
    *s += f;
    *s += '\0';
}

// Where a journal's fields lie, by its head: the fields before the first
// target's (the last of them the count), and each target's (the folder's
// full path and each target's folder are recorded from head 6 on, the spare
// name from head 5 on, the state word from head 4 on; each file's file
// system and handle from head 7 on).
struct journalLayout {
    int version = 0;  // 7 to 3; 0 for a head of no journal this system reads
    size_t head = 5, perTarget = 9;
    size_t whereAt = 2, stateAt = 3;  // 0: not recorded
};

journalLayout LayoutOf(const std::string& head) {
    journalLayout L;
    L.version = head == kHead    ? 7
                : head == kHead6 ? 6
                : head == kHead5 ? 5
                : head == kHead4 ? 4
                : head == kHead3 ? 3
                                 : 0;
    if (L.version >= 6 || L.version == 0) return L;
    L.whereAt = 0;
    L.stateAt = L.version == 3 ? 0 : 2;
    L.head = L.version == 3 ? 3 : 4;
    L.perTarget = L.version == 5 ? 8 : 7;
    return L;
}

// The count of targets of a journal of layout L: true (*n set) where its
// field holds one of at most two digits.
bool CountAt(const std::vector<std::string>& field, const journalLayout& L, size_t* n) {
    *n = 0;
    if (field.size() < L.head) return false;
    const std::string& c = field[L.head - 1];
    if (c.empty() || c.size() > 2 || strspn(c.c_str(), "0123456789") != c.size()) return false;
    *n = (size_t)atoi(c.c_str());
    return true;
}

// The layout of the fields: that of their head, or where the head is none
// this system reads, the first layout whose count the fields fit exactly,
// else the first whose count field holds a count, else this system's own.
journalLayout LayoutGuessed(const std::vector<std::string>& field) {
    const journalLayout own = LayoutOf(field.empty() ? std::string() : field[0]);
    if (own.version != 0) return own;
    std::vector<journalLayout> known;
    for (const char* h : {kHead, kHead6, kHead5, kHead4, kHead3}) known.push_back(LayoutOf(h));
    size_t n = 0;
    for (const journalLayout& L : known)
        if (CountAt(field, L, &n) && field.size() == L.head + 1 + L.perTarget * n) return L;
    for (const journalLayout& L : known)
        if (CountAt(field, L, &n) && n > 0) return L;
    return known[0];
}

// A path in the one spelling the writer gives it: parts that are names,
// joined by single slashes, with ".." only as the leading parts of a way up
// and down (never in a full path); so two spellings of one way are never
// both taken.
bool Spelled(const std::string& p) {
    const bool full = !p.empty() && p[0] == '/';
    bool up = !full;  // still among the leading ".." parts
    size_t at = full ? 1 : 0;
    for (;;) {
        const size_t end = std::min(p.find('/', at), p.size());
        const std::string part = p.substr(at, end - at);
        if (part.empty() || part == ".") return false;
        if (part == "..") {
            if (!up) return false;
        } else {
            up = false;
        }
        if (end == p.size()) return true;
        at = end + 1;
    }
}

// Whether a target's shown name (a path as the run was given it, spelled
// as the user spelled it) is one the writer records beside its path: the
// path keeps the given name's last part (only the folder is resolved), is
// the full path only where the run was given one, and a way up and down
// only where it was given a relative one; a bare name lies beside the
// journal, however the run was given it.
bool ShownFits(const setTarget& t) {
    if (t.shown.empty() || u_LastPart(t.shown) != u_LastPart(t.path)) return false;
    return t.path.find('/') == std::string::npos || (t.path[0] == '/') == (t.shown[0] == '/');
}

// A target as a journal may name it: a path spelled as the writer spells
// it, whose last part is a name, its temporary and two kept files' names of
// that target with the system's mark, the name the run was given for it,
// its new file recorded, and where the journal's head records one (head 6 on),
// its folder: a run records only a folder it found.
bool ShapedAsWritten(const setTarget& t, bool folderRecorded) {
    const std::string base = u_LastPart(t.path);
    const bool altFits = t.alt.empty() || (t.path[0] == '/' && t.alt[0] != '/' &&
                                           Spelled(t.alt) && u_LastPart(t.alt) == base);
    return Spelled(t.path) && base != ".." && altFits && u_TmpTargetOf(t.tmp) == base &&
           t.tmp.find('/') == std::string::npos && t.kept == u_KeptNameOf(t.tmp) &&
           t.spare == u_SpareNameOf(t.tmp) && ShownFits(t) && t.made.there &&
           (!folderRecorded || t.folder.there);
}

// True when one name is two targets': each name as the journal's folder
// reaches it, by the target's path and, for a full path, by its way up and
// down too.
bool NamesOneFileTwice(const std::vector<setTarget>& T) {
    std::vector<std::pair<std::string, size_t>> names;  // name, its target
    for (size_t i = 0; i < T.size(); ++i) {
        const setTarget& t = T[i];
        for (const std::string* way : {&t.path, &t.alt}) {
            if (way->empty()) continue;
            names.emplace_back(*way, i);
            const std::string folder = u_FolderPart(*way);
            for (const std::string* name : {&t.tmp, &t.kept, &t.spare})
                if (!name->empty()) names.emplace_back(folder + *name, i);
        }
    }
    std::sort(names.begin(), names.end());
    for (size_t k = 1; k < names.size(); ++k)
        if (names[k].first == names[k - 1].first && names[k].second != names[k - 1].second)
            return true;
    return false;
}

// A file of a journal of head 3: "<device> <inode> <size> <seconds>
// <nanoseconds>", read without its device.
bool ParseId3(const std::string& s, fileId* id) {
    if (s == "none") return u_ParseFileId(s, id);
    const size_t sp = s.find(' ');
    if (sp == std::string::npos || sp == 0 || strspn(s.c_str(), "0123456789") != sp) return false;
    return u_ParseFileId(s.substr(sp + 1) + " 0 0", id, false);
}

// Reads a target from the first `have` of its fields f (the others are cut
// or missing, and left "" or fileId()). Kept and spare names that are not
// recorded are made from a whole temporary name, where it has the shape of
// one (the names follow from no other). False when a file is missing or is
// no file id.
bool ReadTarget(const std::string* f, size_t have, const journalLayout& L, setTarget* t) {
    const bool spareField = L.version >= 5;
    const size_t shownAt = spareField ? 5 : 4;
    const auto at = [&](size_t k) { return k < have ? f[k] : std::string(); };
    t->path = at(0), t->alt = at(1), t->tmp = at(2), t->kept = at(3);
    t->spare = spareField ? at(4) : std::string();
    t->shown = at(shownAt);
    if (have > 2 && !u_TmpTargetOf(t->tmp).empty()) {
        if (have <= 3) t->kept = u_KeptNameOf(t->tmp);
        if (!spareField || have <= 4) t->spare = u_SpareNameOf(t->tmp);
    }
    bool ids = true;
    fileId* id[3] = {&t->earlier, &t->made, &t->folder};
    for (size_t k = 0; k < (L.perTarget == 9 ? 3u : 2u); ++k) {
        const size_t i = shownAt + 1 + k;
        const bool ok = i < have && (L.version == 3 ? ParseId3(f[i], id[k])
                                                    : u_ParseFileId(f[i], id[k], L.version >= 7));
        if (!ok) *id[k] = fileId();
        ids = ids && ok;
    }
    return ids;
}

// The name of a temporary file's run with another tail before its random part.
std::string WithTail(const std::string& tmpName, const char* tail) {
    const size_t at = tmpName.size() - kRandomLen - (sizeof kTmpTail - 1);
    return tmpName.substr(0, at) + tail + tmpName.substr(tmpName.size() - kRandomLen);
}

}  // namespace

std::string u_KeptNameOf(const std::string& tmpName) { return WithTail(tmpName, kKeptTail); }

std::string u_SpareNameOf(const std::string& tmpName) { return WithTail(tmpName, kSpareTail); }

std::string u_KeptTargetOf(const std::string& name) {
    // The two tails differ in the byte before the random part, so a name is
    // of one kind at most.
    for (const char* mark : {kKeptTail, kSpareTail}) {
        const size_t tail = strlen(mark) + kRandomLen;
        if (name.size() > tail && name.compare(name.size() - tail, tail - kRandomLen, mark) == 0)
            return u_TmpTargetOf(name.substr(0, name.size() - tail) + kTmpTail +
                                 name.substr(name.size() - kRandomLen));
    }
    return std::string();
}

std::string u_JournalText(const setJournal& J) {
    std::string s;
    Field(&s, kHead);
    Field(&s, u_FileIdText(J.folder));
    Field(&s, J.where);
    Field(&s, J.undoing ? kUndoing : kReplacing);
    Field(&s, std::to_string(J.T.size()));
    for (const setTarget& t : J.T)
        for (const std::string& f :
             {t.path, t.alt, t.tmp, t.kept, t.spare, t.shown, u_FileIdText(t.earlier),
              u_FileIdText(t.made), u_FileIdText(t.folder)})
            Field(&s, f);
    Field(&s, kEnd);
    return s;
}

bool u_ParseJournal(const std::string& bytes, setJournal* J, std::string* why) {
    *J = setJournal();
    // The whole fields: each up to its zero byte. Bytes after the last zero
    // byte are a field cut short, and are not read.
    std::vector<std::string> field;
    size_t at = 0;
    for (size_t end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1)
        field.push_back(bytes.substr(at, end - at));
    const bool cut = at < bytes.size();

    const std::string head = field.empty() ? std::string() : field[0];
    const bool otherVersion = LayoutOf(head).version == 0 && head.rfind(kKind, 0) == 0;
    // A head damaged beyond reading still lets the targets be named: they
    // are read as the layout whose count fits the fields would hold them.
    const journalLayout L = otherVersion ? journalLayout() : LayoutGuessed(field);
    size_t n = 0;
    const bool isCount = CountAt(field, L, &n);

    // The targets, read where the head is one this system reads (or was
    // damaged), whole or not: as many as the count gives where it is one a
    // set may have (fields past them are none of its targets), else as many
    // as the fields hold, up to that many. A last "end" where a target would
    // begin, with nothing after it, closes the journal.
    bool idsRead = true;
    if (!otherVersion) {
        size_t last = field.size();
        if (isCount && n <= kTargetsMax) last = std::min(last, L.head + L.perTarget * n);
        if (!cut && last == field.size() && last > L.head &&
            (last - 1 - L.head) % L.perTarget == 0 && field[last - 1] == kEnd)
            --last;
        for (size_t i = L.head; i < last && J->T.size() < kTargetsMax; i += L.perTarget) {
            setTarget t;
            idsRead = ReadTarget(&field[i], std::min(L.perTarget, last - i), L, &t) && idsRead;
            J->T.push_back(t);
        }
    }

    if (cut) {
        *why = "it ends inside a name";
        return false;
    }
    if (otherVersion) {
        *why = "it is of another version of the system";
        return false;
    }
    const bool state = L.stateAt == 0 || (field.size() > L.stateAt &&
                                          (field[L.stateAt] == kReplacing ||
                                           field[L.stateAt] == kUndoing));
    // The folder's full path, for messages alone: "" where it could not be
    // resolved.
    const std::string where = L.whereAt && field.size() > L.whereAt ? field[L.whereAt] : "";
    const bool whereRead = L.whereAt == 0 || where.empty() || where == "/" ||
                           (where[0] == '/' && Spelled(where));
    fileId folder;
    const bool folderRead =
        field.size() > 1 && (L.version == 3 ? ParseId3(field[1] + " 0 0 0", &folder)
                                            : u_ParseFileId(field[1], &folder, L.version >= 7));
    if (LayoutOf(head).version == 0 || !isCount || n < 1 || n > kTargetsMax || !state ||
        !whereRead || field.size() != L.head + 1 + L.perTarget * n || field.back() != kEnd ||
        !folderRead || !folder.there) {
        *why = "it is not whole";
        return false;
    }
    J->folder = folder;
    J->where = where;
    J->undoing = L.stateAt && field[L.stateAt] == kUndoing;
    if (NamesOneFileTwice(J->T)) {
        *why = "it names one file for two targets";
        return false;
    }
    bool shaped = idsRead;
    for (const setTarget& t : J->T) shaped = shaped && ShapedAsWritten(t, L.version >= 6);
    if (!shaped) *why = "it names a file it would not have made";
    return shaped;
}
