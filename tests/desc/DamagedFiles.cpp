// Damaged image descriptor files. One valid file with items of every type on
// three levels is cut to many lengths, has single bytes set to 0xFF, 0x80 or
// 0, and has its stored counts overwritten; both loaders read every damaged
// copy, and the member sections alone go through their plain and allocating
// readers, each read in a child process of its own. A child must stop with
// exit status 1, abort on an assertion, or load a space whose counts agree;
// a cut file must always stop. Any other signal, exit status or sanitizer
// report fails and names the damage and the reader.
#include "E_DESC/UtilIO/DescIO.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "A_CONT/Util/CntIO.h"
#include "B_CURVE/Partit/Util/CrvPrtIO.h"
#include "C_CONT/BndlGlb/Util/BndgIO.h"
#include "D_SHAPE/Abst/Util/ShpIO.h"
#include "D_SHAPE/Paar/Util/PaarIO.h"
#include "D_SHAPE/RadSig/Util/RsgIO.h"
#include "desc/DescFixture.h"
#include "desc/DescTest.h"
#include "testutil/TestUtil.h"

namespace {

using namespace kt_desc;

// ---------------------------------------------------------------- the valid file

// Ten levels of a small image: room for the file's items on every level,
// and for sections that claim more levels than the file's head.
dimArchit ArchTen() {
    dimArchit A;
    int sz[2] = {24, 32};
    i_Archit(&A, IMGSPCISSCL, sz, NLEVS);
    return A;
}

// ---------------------------------------------------------------- where things sit

struct Record {
    size_t at, end;  // first byte, one past the closing number
    int n;           // items it holds
};

// Offsets of a file's structure, built section by section from the record
// sizes: section and record starts, record ends, and every stored count.
struct Layout {
    std::vector<size_t> starts;
    std::vector<Record> recs;
    std::vector<std::pair<size_t, std::string>> counts;
    size_t at = 0;

    void Count(size_t off, const std::string& what) { counts.push_back({off, what}); }
    void Mark(size_t len) {
        starts.push_back(at);
        at += len;
    }
    // int32 L, then L per-level counts.
    void Head(const std::string& sec) {
        Count(at, sec + " level count");
        for (int l = 0; l < 3; l++) Count(at + 4 + 4 * l, sec + " head count " + std::to_string(l));
        Mark(16);
    }
    // One record per level of fixed + perItem x n bytes, its count first.
    void Levels(const std::string& sec, const int* k, size_t fixed, size_t perItem) {
        for (int l = 0; l < 3; l++) {
            Count(at, sec + " record count " + std::to_string(l));
            recs.push_back({at, at + fixed + perItem * k[l], k[l]});
            Mark(fixed + perItem * k[l]);
        }
    }
    void Cnt() {
        Head("contour");
        Levels("contour", kCnt, 11, 36);
    }
    void Rsg() {
        Head("signature");
        Levels("signature", kRsg, 10, 72);
    }
    void Cvp() {
        Head("arc");
        Head("straight");
        Count(at, "arc list level count");
        Mark(4);
        Levels("arc", kArc, 23, 89);
        Count(at, "straight list level count");
        Mark(4);
        Levels("straight", kStr, 23, 81);
    }
    void Shp() {
        Head("shape");
        Levels("shape", kShp, 65, 288);
    }
    void Ttg() {
        Head("figure");
        Levels("figure", kTtg, 47, 216);
    }
    void Bnd() {
        Head("bundle");
        Levels("bundle", kBnd, 19, 40);
    }

    // Counts inside the records (racks, positions, colours): every int32 equal
    // to the record's item count, in the level-0 record of each type.
    void InnerCounts(const std::vector<uint8_t>& b) {
        for (size_t k = 0; k < recs.size(); k += 3) {
            const Record r = recs[k];
            for (size_t i = r.at + 1; i + 4 <= r.end; i++)
                if (I32At(b, i) == r.n)
                    Count(i, "count inside the record at " + std::to_string(r.at));
        }
    }
};

Layout FileLayout(const std::vector<uint8_t>& b) {
    Layout L;
    L.Count(0, "head level count");
    L.Count(4, "head rows");
    L.Count(8, "head columns");
    L.Count(12, "head descriptor count");
    L.Mark(26);
    L.Cnt();
    L.Rsg();
    L.Cvp();
    L.Shp();
    L.Mark(4);  // 66666
    L.Ttg();
    L.Bnd();
    L.Mark(66 + 108);  // shape labels
    L.Mark(4);         // 99999
    L.Count(L.at, "image name length");
    L.Count(L.at + 4, "image name length, high half");
    L.Mark(12 + strlen(kImgName));
    L.InnerCounts(b);
    return L;
}

// ---------------------------------------------------------------- damages

struct Damage {
    char kind;  // 'c' cut to `at` bytes, 'b' byte `at` set, 'i' int32 at `at` set
    size_t at;
    int32_t val;
    std::string what;  // the count overwritten
};

// Writes good with the damage applied; plain system calls, so that the
// parent allocates nothing per case and stays cheap to fork.
void WriteDamaged(const std::string& path, const std::vector<uint8_t>& good, const Damage& d) {
    size_t keep = d.kind == 'c' ? d.at : good.size();
    size_t patch = d.kind == 'b' ? 1 : (d.kind == 'i' ? 4 : 0);
    uint8_t bytes[4];
    memcpy(bytes, &d.val, 4);  // little-endian: a byte damage is the low byte
    size_t upTo = patch ? d.at : keep;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0 && write(fd, good.data(), upTo) == (ssize_t)upTo;
    if (patch) {
        size_t rest = keep - d.at - patch;
        ok = ok && write(fd, bytes, patch) == (ssize_t)patch &&
             write(fd, good.data() + d.at + patch, rest) == (ssize_t)rest;
    }
    ok = fd >= 0 && close(fd) == 0 && ok;
    if (!ok) u_Stop("test: cannot write %s\n", path.c_str());
}

// What a child left in a file; empty without an allocation when it left nothing.
std::string Left(const std::string& path) {
    std::string s;
    int fd = open(path.c_str(), O_RDONLY);
    char buf[4096];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) s.append(buf, (size_t)n);
    if (fd >= 0) close(fd);
    return s;
}

std::string Name(const Damage& d) {
    char s[160];
    if (d.kind == 'c')
        snprintf(s, sizeof s, "cut to %zu bytes", d.at);
    else if (d.kind == 'b')
        snprintf(s, sizeof s, "byte %zu set to 0x%02X", d.at, (unsigned)(uint8_t)d.val);
    else
        snprintf(s, sizeof s, "int32 at %zu (%s) set to %d", d.at, d.what.c_str(), d.val);
    return s;
}

// Cut lengths: every length inside the first `head` bytes, each section and
// record start and two bytes into its leading count, one byte short of each
// record's end, every stride-th length, one short of the whole, and the
// whole file, which must load.
std::vector<Damage> Cuts(const Layout& L, size_t size, size_t head, size_t stride) {
    std::set<size_t> at;
    for (size_t i = 0; i < head; i++) at.insert(i);
    for (size_t s : L.starts) at.insert({s, s + 2});
    for (const Record& r : L.recs) at.insert(r.end - 1);
    for (size_t i = 0; i < size; i += stride) at.insert(i);
    at.insert(size - 1);
    std::vector<Damage> out;
    for (size_t a : at)
        if (a < size) out.push_back({'c', a, 0, ""});
    out.push_back({'c', size, 0, ""});
    return out;
}

// Single bytes set: every byte of the first `head` to 0xFF, 0x80 and 0; at
// each start the low byte of its count to 0xFF, the high byte to 0x80, and
// the byte after the count (a flag in most records) to 0xFF (a count of 0
// is among the count damages);
// the last two bytes of each record, its closing number; every stride-th
// byte to 0xFF. A byte that already holds the value is left out.
std::vector<Damage> ByteSets(const Layout& L, const std::vector<uint8_t>& good, size_t head,
                             size_t stride) {
    const std::pair<size_t, int> atStart[] = {{0, 0xFF}, {3, 0x80}, {4, 0xFF}};
    std::set<std::pair<size_t, int>> at;
    for (size_t i = 0; i < head; i++)
        for (int v : {0xFF, 0x80, 0x00}) at.insert({i, v});
    for (size_t s : L.starts)
        for (const auto& r : atStart) at.insert({s + r.first, r.second});
    for (const Record& r : L.recs) at.insert({{r.end - 1, 0xFF}, {r.end - 2, 0x00}});
    for (size_t i = 0; i < good.size(); i += stride) at.insert({i, 0xFF});
    std::vector<Damage> out;
    for (const auto& a : at)
        if (a.first < good.size() && good[a.first] != a.second)
            out.push_back({'b', a.first, a.second, ""});
    return out;
}

// Every stored count set to -1, 0, a million and INT32_MAX; level counts
// also to one more than stored, to 10 and to 11.
std::vector<Damage> CountSets(const Layout& L, const std::vector<uint8_t>& good) {
    std::vector<Damage> out;
    for (const auto& c : L.counts) {
        std::vector<int32_t> vals = {-1, 0, 1000000, INT32_MAX};
        if (c.second.find("level count") != std::string::npos) vals.insert(vals.end(), {4, 10, 11});
        for (int32_t v : vals)
            if (I32At(good, c.first) != v) out.push_back({'i', c.first, v, c.second});
    }
    return out;
}

// ---------------------------------------------------------------- readers in a child

enum Want { kStop, kLoad, kAny };
constexpr int kInconsistent = 2;  // a reader returned with counts that disagree
constexpr int kSlots = 2;         // children at a time

Want WantOf(const Damage& d, size_t size) {
    if (d.kind != 'c') return kAny;
    return d.at < size ? kStop : kLoad;
}

struct Reader {
    const char* name;
    void (*read)(const char* path);
};

spcDESCAbs* gSpace = nullptr;  // allocated by the parent; each child reads into its own copy

template <class Rec, class Count>
bool MemberAgrees(int nLev, int nLevMember, const int* head, const Rec* rec, int total,
                  Count count) {
    if (nLevMember != nLev) return false;
    long sum = 0;
    for (int l = 0; l < nLev; l++) {
        int n = count(rec[l]);
        if (n < 0 || n > rec[l].nAll || head[l] != n) return false;
        sum += n;
    }
    return sum == total;
}

bool SpaceAgrees(const dimArchit& A, const spcDESCAbs& S) {
    int L = A.nLev;
    if (L < 1 || L > NLEVS) return false;
    bool ok = MemberAgrees(L, S.SKL.nLev, S.SKL.Ncnt, S.SKL.ACnt, S.SKL.ntCnt,
                           [](const attCnt& r) { return r.nCnt; }) &&
              MemberAgrees(L, S.RSG.nLev, S.RSG.Nrsg, S.RSG.ARsg, S.RSG.ntRsg,
                           [](const attRsg& r) { return r.nRsg; }) &&
              MemberAgrees(L, S.GST.nLev, S.GST.nArc, S.GST.AArc, S.GST.ntArc,
                           [](const attArc& r) { return r.ntArc; }) &&
              MemberAgrees(L, S.GST.nLev, S.GST.nStr, S.GST.AStr, S.GST.ntStr,
                           [](const attStr& r) { return r.ntStr; }) &&
              MemberAgrees(L, S.SHP.nLev, S.SHP.Nshp, S.SHP.AShp, S.SHP.ntShp,
                           [](const attShp& r) { return r.nShp; }) &&
              MemberAgrees(L, S.TTRG.nLev, S.TTRG.Nttg, S.TTRG.ATtg, S.TTRG.ntTtg,
                           [](const attTtrg& r) { return r.nTtg; }) &&
              MemberAgrees(L, S.BNDG.nLev, S.BNDG.Nbnd, S.BNDG.AAtt, S.BNDG.ntBnd,
                           [](const attBndg& r) { return r.nBnd; });
    return ok && S.ntDsc == S.SKL.ntCnt + S.RSG.ntRsg + S.GST.ntArc + S.GST.ntStr + S.SHP.ntShp +
                                S.TTRG.ntTtg + S.BNDG.ntBnd;
}

void ReadLi(const char* path) {
    dimArchit A;
    imgZug Z;
    li_Desc(&A, gSpace, &Z, path);
    if (!SpaceAgrees(A, *gSpace)) _exit(kInconsistent);
}

void ReadLim(const char* path) {
    dimArchit A;
    imgZug Z;
    spcDESCAbs S;
    lim_Desc(&A, &S, &Z, path);
    if (!SpaceAgrees(A, S)) _exit(kInconsistent);
    d_DESCabs(S);
}

// A section read without a stop holds three levels and leaves the file at its end.
template <class Spc>
void SectionEnds(FILE* f, const Spc& S) {
    long at = ftell(f);
    fseek(f, 0, SEEK_END);
    if (S.nLev != 3 || at != ftell(f)) _exit(kInconsistent);
    fclose(f);
}

template <class Spc, Spc spcDESCAbs::*M, void (*R)(FILE*, Spc*)>
void ReadIntoSpace(const char* path) {
    FILE* f = fopen(path, "rb");
    R(f, &(gSpace->*M));
    SectionEnds(f, gSpace->*M);
}

template <class Spc, void (*R)(FILE*, Spc*)>
void ReadAllocating(const char* path) {
    FILE* f = fopen(path, "rb");
    Spc* S = new Spc();
    R(f, S);
    SectionEnds(f, *S);
}

// A stop ends the child at once with its status: the exit handlers of the
// test program and the runtime have nothing to do in a child.
void QuickExit(int status, void*) {
    fflush(stdout);
    _exit(status);
}

[[noreturn]] void Child(const std::string& path, const std::string& out, const std::string& err,
                        void (*read)(const char*)) {
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(3);
    on_exit(QuickExit, nullptr);
    read(path.c_str());
    fflush(stdout);
    _exit(0);
}

std::string LastLine(const std::string& s) {
    size_t end = s.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    size_t from = s.find_last_of('\n', end);
    std::string line = s.substr(from == std::string::npos ? 0 : from + 1, end + 1 - (from + 1));
    return line.size() > 160 ? line.substr(0, 160) : line;
}

// Empty when the child ended as the damage allows, else what went wrong.
std::string Judge(int st, const std::string& out, const std::string& err, Want want) {
    for (const char* m :
         {"ERROR: AddressSanitizer", "runtime error:", "ERROR: UndefinedBehaviorSanitizer"}) {
        size_t at = err.find(m);
        if (at != std::string::npos)
            return "sanitizer report: " + err.substr(at, err.find('\n', at) - at);
    }
    if (WIFSIGNALED(st)) {
        // An assertion prints its text, then aborts; an abort without a text
        // or with one from the C library (a damaged heap) is a fault.
        if (WTERMSIG(st) == SIGABRT && want == kAny && err.empty() && !LastLine(out).empty())
            return "";
        std::string why = std::string("killed by signal ") + strsignal(WTERMSIG(st)) +
                          " after '" + LastLine(out) + "'";
        if (!err.empty()) why += ", standard error '" + err.substr(0, err.find('\n')) + "'";
        return why;
    }
    int code = WEXITSTATUS(st);
    // With leak detection on, a stopped child that leaves records allocated
    // exits 23 instead of 1; leaks on a stop are not what this test is about.
    if (code == 23 && err.find("ERROR: LeakSanitizer") != std::string::npos) code = 1;
    if (code == 1 && want != kLoad) return "";
    if (code == 0 && want != kStop) return "";
    if (code == 0) return "exit 0 on a cut file";
    if (code == 1) return "stop on the undamaged file: '" + LastLine(out) + "'";
    if (code == kInconsistent) return "loaded a space whose counts disagree";
    return "exit status " + std::to_string(code) + " after '" + LastLine(out) + "'";
}

// Every reader on every damage of `good`, kSlots children at a time; returns
// the failures, each naming the reader and the damage.
std::vector<std::string> RunAll(const std::vector<uint8_t>& good, const std::vector<Damage>& dmg,
                                const std::vector<Reader>& readers, size_t* nRun) {
    struct Slot {
        pid_t pid = 0;
        size_t job = 0;
        std::string file, out, err;
    } slots[kSlots];
    for (int s = 0; s < kSlots; s++) {
        std::string base = kt::TempPath("damaged" + std::to_string(s));
        slots[s].file = base + ".dsc";
        slots[s].out = base + ".out";
        slots[s].err = base + ".err";
    }
    std::vector<std::string> fails;
    const size_t total = dmg.size() * readers.size();
    size_t next = 0;
    int running = 0;
    while (next < total || running > 0) {
        if (next < total && running < kSlots) {
            Slot* s = slots;
            while (s->pid != 0) s++;
            s->job = next++;
            WriteDamaged(s->file, good, dmg[s->job / readers.size()]);
            fflush(stdout);
            fflush(stderr);
            pid_t pid = fork();
            if (pid < 0) {
                fails.push_back("fork failed");
                break;
            }
            if (pid == 0) Child(s->file, s->out, s->err, readers[s->job % readers.size()].read);
            s->pid = pid;
            running++;
            continue;
        }
        int st = 0;
        pid_t pid = waitpid(-1, &st, 0);
        if (pid < 0) break;
        Slot* s = std::find_if(slots, slots + kSlots, [&](const Slot& x) { return x.pid == pid; });
        if (s == slots + kSlots) continue;
        s->pid = 0;
        running--;
        const Damage& d = dmg[s->job / readers.size()];
        std::string why = Judge(st, Left(s->out), Left(s->err), WantOf(d, good.size()));
        if (!why.empty())
            fails.push_back(std::string(readers[s->job % readers.size()].name) + ", " + Name(d) +
                            ": " + why);
    }
    *nRun = total;
    return fails;
}

void Report(const std::vector<std::string>& fails) {
    for (size_t i = 0; i < fails.size() && i < 40; i++) ADD_FAILURE() << fails[i];
    EXPECT_EQ(fails.size(), 0u) << "damaged cases that failed";
}

// The valid file, written by si_Desc from the filled space.
std::vector<uint8_t> GoodFile() {
    dimArchit A = Arch3();
    spcDESCAbs S;
    m_DESCabs(&S, A.Spc, 3);
    FillSpace(&S);
    std::string p = kt::TempPath("good.dsc");
    si_Desc(A, S, Zug(), p.c_str());
    d_DESCabs(S);
    return kt::ReadBytes(p);
}

// The parent's space the plain readers fill (each child its own copy).
struct SharedSpace {
    dimArchit A;
    spcDESCAbs S;
    explicit SharedSpace(dimArchit Arch = Arch3()) : A(Arch) {
        m_DESCabs(&S, A.Spc, 3);
        gSpace = &S;
    }
    ~SharedSpace() {
        gSpace = nullptr;
        d_DESCabs(S);
    }
};

}  // namespace

TEST(DamagedDescFile, LayoutMatchesTheWrittenFile) {
    Quiet q;
    std::vector<uint8_t> b = GoodFile();
    Layout L = FileLayout(b);
    ASSERT_EQ(L.at, b.size());
    // Every count the layout names holds what the space stored there.
    const int* k[] = {kCnt, kRsg, kArc, kStr, kShp, kTtg, kBnd};
    size_t rec = 0;
    for (const auto& c : L.counts) {
        int32_t v = I32At(b, c.first);
        if (c.second.find("level count") != std::string::npos) {
            EXPECT_EQ(v, 3) << c.second;
        }
        if (c.second.find("record count") != std::string::npos) {
            EXPECT_EQ(v, k[rec / 3][rec % 3]) << c.second;
            rec++;
        }
    }
    EXPECT_EQ(rec, 21u);
    EXPECT_EQ(I32At(b, L.starts[L.starts.size() - 2]), 99999);
    EXPECT_EQ(I32At(b, L.recs[14].end), 66666);  // after the last shape record
    // The inner counts found include the contour records' position counts.
    size_t atPos = L.recs[0].at + 5 + 12 * kCnt[0];
    EXPECT_TRUE(std::any_of(L.counts.begin(), L.counts.end(),
                            [&](const auto& c) { return c.first == atPos; }));
}

TEST(DamagedDescFile, HarnessSeesEveryOutcome) {
    Quiet q;
    std::vector<uint8_t> b = {1, 2, 3, 4};
    std::vector<Damage> dmg = {{'c', 2, 0, ""}, {'c', 4, 0, ""}, {'b', 1, 0xFF, ""}};
    std::vector<Reader> readers = {
        {"stops", [](const char*) { exit(1); }},
        {"returns", [](const char*) {}},
        {"asserts",
         [](const char*) {
             printf("asserted\n");
             fflush(stdout);
             abort();
         }},
        {"aborts", [](const char*) { abort(); }},
        {"killed", [](const char*) { raise(SIGKILL); }},
        {"reports",
         [](const char*) {
             fprintf(stderr, "==1==ERROR: AddressSanitizer: heap-buffer-overflow on address\n");
             exit(1);
         }},
        {"disagrees", [](const char*) { _exit(kInconsistent); }},
    };
    size_t n = 0;
    std::vector<std::string> fails = RunAll(b, dmg, readers, &n);
    EXPECT_EQ(n, 21u);
    std::vector<std::string> want = {
        "stops, cut to 4 bytes: stop on the undamaged file: ''",
        "returns, cut to 2 bytes: exit 0 on a cut file",
        "asserts, cut to 2 bytes: killed by signal Aborted after 'asserted'",
        "asserts, cut to 4 bytes: killed by signal Aborted after 'asserted'",
        "aborts, cut to 2 bytes: killed by signal Aborted after ''",
        "aborts, cut to 4 bytes: killed by signal Aborted after ''",
        "aborts, byte 1 set to 0xFF: killed by signal Aborted after ''",
        "killed, cut to 2 bytes: killed by signal Killed after ''",
        "killed, cut to 4 bytes: killed by signal Killed after ''",
        "killed, byte 1 set to 0xFF: killed by signal Killed after ''",
        "reports, cut to 2 bytes: sanitizer report: ERROR: AddressSanitizer: heap-buffer-overflow "
        "on address",
        "reports, cut to 4 bytes: sanitizer report: ERROR: AddressSanitizer: heap-buffer-overflow "
        "on address",
        "reports, byte 1 set to 0xFF: sanitizer report: ERROR: AddressSanitizer: "
        "heap-buffer-overflow on address",
        "disagrees, cut to 2 bytes: loaded a space whose counts disagree",
        "disagrees, cut to 4 bytes: loaded a space whose counts disagree",
        "disagrees, byte 1 set to 0xFF: loaded a space whose counts disagree",
    };
    std::sort(fails.begin(), fails.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(fails, want);
}

namespace {

// The damages both loaders read, by kind (see Damage), each kind with each
// loader a test of its own, so that they run side by side.
struct loaderRow {
    char kind;
    const char* kindName;
    int reader;
};

const Reader kLoaders[] = {{"li_Desc", ReadLi}, {"lim_Desc", ReadLim}};

class BothLoaders : public ::testing::TestWithParam<loaderRow> {};

std::string LoaderRowName(const ::testing::TestParamInfo<loaderRow>& p) {
    return std::string(p.param.kindName) + "_" + kLoaders[p.param.reader].name;
}

}  // namespace

TEST_P(BothLoaders, StopOrLoadConsistently) {
    Quiet q;
    std::vector<uint8_t> good = GoodFile();
    Layout L = FileLayout(good);
    ASSERT_EQ(L.at, good.size());
    SharedSpace space;

    std::vector<Damage> dmg = Cuts(L, good.size(), 26, 97);
    for (const std::vector<Damage>& more : {ByteSets(L, good, 26, 97), CountSets(L, good)})
        dmg.insert(dmg.end(), more.begin(), more.end());
    // Over a thousand cases between the kinds and the loaders.
    EXPECT_GT(dmg.size() * std::size(kLoaders), 1000u);

    std::vector<Damage> mine;
    for (const Damage& d : dmg)
        if (d.kind == GetParam().kind) mine.push_back(d);
    size_t n = 0;
    Report(RunAll(good, mine, {kLoaders[GetParam().reader]}, &n));
    EXPECT_GT(n, 100u);
}
INSTANTIATE_TEST_SUITE_P(DamagedDescFile, BothLoaders,
                         ::testing::Values(loaderRow{'c', "Cuts", 0}, loaderRow{'c', "Cuts", 1},
                                           loaderRow{'b', "BytesSet", 0},
                                           loaderRow{'b', "BytesSet", 1},
                                           loaderRow{'i', "CountsSet", 0},
                                           loaderRow{'i', "CountsSet", 1}),
                         LoaderRowName);

// A space allocated for ten levels takes a head or a section that claims
// more levels than the file holds; level counts and the heads' counts must
// still stop or load consistently.
TEST(DamagedDescFile, LevelCountsIntoATenLevelSpace) {
    Quiet q;
    std::vector<uint8_t> good = GoodFile();
    Layout L = FileLayout(good);
    SharedSpace space(ArchTen());
    ASSERT_EQ(space.S.nLev, NLEVS);
    std::vector<Damage> dmg = {{'c', good.size(), 0, ""}};
    for (const Damage& d : CountSets(L, good))
        if (d.what.find("level count") != std::string::npos ||
            d.what.find("head count") != std::string::npos)
            dmg.push_back(d);
    size_t n = 0;
    Report(RunAll(good, dmg, {{"li_Desc into ten levels", ReadLi}}, &n));
    EXPECT_GT(n, 100u);
}

TEST(DamagedDescFile, CutMemberSectionsStopInBothReaders) {
    Quiet q;
    SharedSpace space;
    spcDESCAbs W;
    m_DESCabs(&W, space.A.Spc, 3);
    FillSpace(&W);

    struct Section {
        const char* name;
        void (*write)(FILE*, const spcDESCAbs&);
        void (Layout::*layout)();
        Reader plain, alloc;
    } sections[] = {
        {"contours",
         [](FILE* f, const spcDESCAbs& S) { w_CntSpc(f, S.SKL); },
         &Layout::Cnt,
         {"r_CntSpc", ReadIntoSpace<spcCNT, &spcDESCAbs::SKL, r_CntSpc>},
         {"rm_CntSpc", ReadAllocating<spcCNT, rm_CntSpc>}},
        {"signatures",
         [](FILE* f, const spcDESCAbs& S) { w_RsgSpc(f, S.RSG); },
         &Layout::Rsg,
         {"r_RsgSpc", ReadIntoSpace<spcRSG, &spcDESCAbs::RSG, r_RsgSpc>},
         {"rm_RsgSpc", ReadAllocating<spcRSG, rm_RsgSpc>}},
        {"curve partition",
         [](FILE* f, const spcDESCAbs& S) { w_CvpSpc(f, S.GST); },
         &Layout::Cvp,
         {"r_CvpSpc", ReadIntoSpace<spcCVP, &spcDESCAbs::GST, r_CvpSpc>},
         {"rm_CvpSpc", ReadAllocating<spcCVP, rm_CvpSpc>}},
        {"shapes",
         [](FILE* f, const spcDESCAbs& S) { w_ShpSpc(f, S.SHP); },
         &Layout::Shp,
         {"r_ShpSpc", ReadIntoSpace<spcSHP, &spcDESCAbs::SHP, r_ShpSpc>},
         {"rm_ShpSpc", ReadAllocating<spcSHP, rm_ShpSpc>}},
        {"figures",
         [](FILE* f, const spcDESCAbs& S) { w_TtrgSpc(f, S.TTRG); },
         &Layout::Ttg,
         {"r_TtrgSpc", ReadIntoSpace<spcTTRG, &spcDESCAbs::TTRG, r_TtrgSpc>},
         {"rm_TtrgSpc", ReadAllocating<spcTTRG, rm_TtrgSpc>}},
        {"bundles",
         [](FILE* f, const spcDESCAbs& S) { w_BndgSpc(f, S.BNDG); },
         &Layout::Bnd,
         {"r_BndgSpc", ReadIntoSpace<spcBNDG, &spcDESCAbs::BNDG, r_BndgSpc>},
         {"rm_BndgSpc", ReadAllocating<spcBNDG, rm_BndgSpc>}},
    };
    for (const Section& s : sections) {
        SCOPED_TRACE(s.name);
        std::string p = kt::TempPath("section.bin");
        FILE* f = fopen_chk(p.c_str(), "wb", "test");
        s.write(f, W);
        fclose_chk(f, "test");
        std::vector<uint8_t> good = kt::ReadBytes(p);
        Layout L;
        (L.*s.layout)();
        ASSERT_EQ(L.at, good.size());
        size_t n = 0;
        Report(RunAll(good, Cuts(L, good.size(), 0, 61), {s.plain, s.alloc}, &n));
        EXPECT_GT(n, 2 * good.size() / 61);
    }
    d_DESCabs(W);
}
