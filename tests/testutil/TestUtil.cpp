#include "testutil/TestUtil.h"

#include "A_ANF/PPP/SetJournal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstddef>
#include <cstring>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

// The console layer's line start, where the test links it.
void u_BeginLine() __attribute__((weak));

namespace kt {

namespace {

const char kDirVar[] = "KONTUR_TEST_DIR";
pid_t g_owner = 0;  // the process that made the folder; death-test children must not remove it

// One scratch folder per test program, removed when it ends. A death test's
// child (forked, or the program run again) uses its parent's folder, handed
// down in the environment: a child that ends by abort runs no exit handler
// and would leave a folder of its own behind.
std::string& TempDir() {
    static std::string dir;
    if (dir.empty()) {
        if (const char* given = std::getenv(kDirVar); given && *given) return dir = given;
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kontur_test_XXXXXX";
        if (!mkdtemp(&tmpl[0])) {
            perror("mkdtemp");
            std::abort();
        }
        dir = tmpl;
        g_owner = getpid();
        setenv(kDirVar, dir.c_str(), 1);
        std::atexit([] {
            if (getpid() != g_owner) return;
            std::string cmd = "rm -rf '" + TempDir() + "'";
            if (std::system(cmd.c_str()) != 0) {}
        });
    }
    return dir;
}

// Made before any test runs, so that it is the parent's.
const bool g_made = !TempDir().empty();

}  // namespace

std::string TempPath(const std::string& name) { return TempDir() + "/" + name; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

void StdoutToStderr() {
    // A line left open on the old destination (a capture's text without a
    // line end) is ended there, so a stop printed after the switch begins
    // standard error's text.
    if (::u_BeginLine) ::u_BeginLine();
    std::fflush(stdout);
    dup2(2, 1);
}

bool CallsFail(const std::vector<int>& nrs, int err) {
    std::vector<sock_filter> code = {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (size_t i = 0; i < nrs.size(); ++i)
        code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (unsigned)nrs[i],
                                (unsigned char)(nrs.size() - i), 0));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned)err));
    sock_fprog prog = {(unsigned short)code.size(), code.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

std::string CaptureStdout(const std::function<void()>& fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

static void PutRaw(std::vector<uint8_t>& b, const void* p, size_t n) {
    const uint8_t* c = static_cast<const uint8_t*>(p);
    b.insert(b.end(), c, c + n);
}
void PutI32(std::vector<uint8_t>& b, int32_t v) { PutRaw(b, &v, 4); }
void PutI16(std::vector<uint8_t>& b, int16_t v) { PutRaw(b, &v, 2); }
void PutU8(std::vector<uint8_t>& b, uint8_t v) { PutRaw(b, &v, 1); }
void PutF32(std::vector<uint8_t>& b, float v) { PutRaw(b, &v, 4); }

template <typename T>
static T ValueAt(const std::vector<uint8_t>& b, size_t at) {
    T v{};
    if (at + sizeof(T) > b.size()) {
        ADD_FAILURE() << "offset " << at << " beyond the " << b.size() << " bytes";
        return v;
    }
    std::memcpy(&v, b.data() + at, sizeof(T));
    return v;
}
int16_t I16At(const std::vector<uint8_t>& b, size_t at) { return ValueAt<int16_t>(b, at); }
int32_t I32At(const std::vector<uint8_t>& b, size_t at) { return ValueAt<int32_t>(b, at); }
float F32At(const std::vector<uint8_t>& b, size_t at) { return ValueAt<float>(b, at); }
void SetI32At(std::vector<uint8_t>& b, size_t at, int32_t v) {
    if (at + 4 > b.size()) {
        ADD_FAILURE() << "offset " << at << " beyond the " << b.size() << " bytes";
        return;
    }
    std::memcpy(b.data() + at, &v, 4);
}

std::vector<uint8_t> SetJournal(const std::string& dir, const std::vector<setTarget>& T) {
    setJournal J;
    J.folder = u_LookAtFolder(dir).id;
    char full[PATH_MAX];
    if (realpath(dir.empty() ? "." : dir.c_str(), full)) J.where = full;
    for (const setTarget& t : T) {
        const std::string at = t.path[0] == '/' ? t.path : dir + t.path;
        const std::string folder = at.substr(0, at.rfind('/') + 1);
        J.T.push_back({t.path, t.alt, t.tmp, u_KeptNameOf(t.tmp), u_SpareNameOf(t.tmp), t.shown,
                       u_LookAtFile(at).id, u_LookAtFile(folder + t.tmp).id,
                       u_LookAtFolder(folder).id});
    }
    const std::string s = u_JournalText(J);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void WriteJournal(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteBytes(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0) << path;
}

}  // namespace kt
