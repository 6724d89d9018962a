#include "A_ANF/PPP/SetSettle.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "SetRows.h"
#include "testutil/TestUtil.h"

using namespace setrows;

namespace {

// What the file system refuses of the ways a move can refuse to replace.
enum class refusing {
    none,
    flags,  // renameat2's flags, as unknown (ext2, NFS, CIFS, many FUSE mounts)
    links,  // those, and hard links too
};

int gChanges = 0;
void CountChange(int step) { gChanges = step + 1; }

// Each name of the folder with its bytes: "a=\1 b=\2 ".
std::string Held(const std::string& dir) {
    std::string s;
    for (const std::string& n : Entries(dir)) s += n + "=" + Text(dir + "/" + n) + " ";
    return s;
}

}  // namespace

// A move that must not replace a file refuses a name that holds one (EEXIST,
// both files as they were) on every way the file system leaves it: in the
// rename itself, by a link that the name refuses, or by a look at the name
// where no links are kept; a free name takes the file. The link's way makes
// two changes (the second name, then the loss of the first).
TEST(SetMoves, MoveNeverReplacesAFileThere) {
    if (!CanFilterCalls()) GTEST_SKIP() << "calls cannot be filtered here";
    struct Case {
        const char* name;
        refusing refused;
        bool targetHolds;
        const char* said;  // returned, errno (0 on success), changes
        const char* after;
    } cases[] = {
        {"plain, held", refusing::none, true, "false EEXIST 1", "a=\1 b=\2 "},
        {"no flags, held", refusing::flags, true, "false EEXIST 1", "a=\1 b=\2 "},
        {"no links, held", refusing::links, true, "false EEXIST 1", "a=\1 b=\2 "},
        {"plain, free", refusing::none, false, "true 0 1", "b=\1 "},
        {"no flags, free", refusing::flags, false, "true 0 2", "b=\1 "},
        {"no links, free", refusing::links, false, "true 0 1", "b=\1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = Fresh("setmoves");
        ASSERT_FALSE(dir.empty());
        kt::WriteBytes(dir + "/a", {1});
        if (c.targetHolds) kt::WriteBytes(dir + "/b", {2});
        const std::string out = dir + "/../setmoves.out";
        const int code = InChildSaying(out, [&] {
            if (c.refused != refusing::none && !CallsFail({__NR_renameat2}, EINVAL)) _exit(3);
            if (c.refused == refusing::links && !CallsFail(kLinks, EPERM)) _exit(3);
            u_OnSetStep(CountChange);
            const bool moved = u_StepMoveNoReplace(dir + "/a", dir + "/b");
            const int err = moved ? 0 : errno;
            printf("%s %s %d", moved ? "true" : "false",
                   err == EEXIST ? "EEXIST" : std::to_string(err).c_str(), gChanges);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Text(out), c.said);
        EXPECT_EQ(Held(dir), c.after);
    }
}
