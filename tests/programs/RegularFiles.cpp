// The matchers and the focus cutter read only regular files: a parameter
// file that is a link to /dev/zero, a list file or descriptor file that is a
// FIFO are refused with a message and status 1, never read for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

}  // namespace

TEST(RegularFiles, ProgramsRefuseFifosAndDevices) {
    std::string d = Scratch("regular_files");
    WriteImage(d + "/a.dsc");
    WriteImage(d + "/b.dsc", 0.02f);
    WriteText(d + "/img.txt", "b.dsc\n");
    ASSERT_EQ(mkfifo((d + "/pipe.dsc").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((d + "/list.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (d + "/PrmMtchZero.txt").c_str()), 0);
    struct Case {
        const char* prog;
        const char* args;
        const char* msg;
    } cases[] = {
        {"quallex", "a.dsc img.txt PrmMtchZero.txt",
         "PrmMtchZero.txt is not a regular file (a device); refused.\n"},
        {"quallex", "a.dsc list.txt", "list.txt is not a regular file (a FIFO); refused.\n"},
        {"quallex", "pipe.dsc img.txt", "pipe.dsc is not a regular file (a FIFO); refused.\n"},
        {"sembrin", "a.dsc pipe.dsc", "pipe.dsc is not a regular file (a FIFO); refused.\n"},
        {"pelk", "pipe.dsc", "pipe.dsc is not a regular file (a FIFO); refused.\n"},
    };
    for (const Case& c : cases) {
        ProgRun r = RunProg(d, c.prog, c.args, 300);
        EXPECT_EQ(r.code, 1) << c.prog << " " << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.msg), std::string::npos) << c.prog << " " << c.args << "\n" << r.out;
    }
}
