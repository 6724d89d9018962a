// scripts/test and scripts/demo install the packages they miss through
// scripts/install-missing, which needs root or sudo: without either it says
// what is missing and stops with status 1 before trying anything; with sudo
// it says so and runs apt-get through it. Run as a user other than root on a
// search path that holds no build tools, no apt-get and (but for one case)
// no sudo.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

// Runs a shell command line; its exit status.
int Shell(const std::string& cmd) {
    const int st = system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

TEST(InstallMissing, SaysWhatIsMissingAndStopsWithoutRootOrSudo) {
    std::string user;  // how a command is started as a user other than root
    if (geteuid() == 0) {
        if (Shell("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
        user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    // A folder every user may read, outside the test folder (which is the
    // test's alone): the scripts, a search path and a sudo that only notes
    // how it is called.
    const char* tmp = getenv("TMPDIR");
    std::string top = std::string(tmp && *tmp ? tmp : "/tmp") + "/kontur_install_XXXXXX";
    ASSERT_NE(mkdtemp(&top[0]), nullptr);
    ASSERT_EQ(chmod(top.c_str(), 0755), 0);
    const std::string root = std::string(KONTUR_FIXTURES) + "/../..";
    const std::string log = top + "/sudo.log";
    ASSERT_EQ(Shell("cd '" + top + "' && mkdir scripts bin sudo && cp '" + root +
                    "/scripts/test' '" + root + "/scripts/demo' '" + root +
                    "/scripts/install-missing' scripts/ && ln -s \"$(command -v bash)\" bin/bash && "
                    "ln -s \"$(command -v dirname)\" bin/dirname && : > sudo.log && "
                    "chmod 0666 sudo.log"),
              0);
    WriteText(top + "/sudo/sudo", "#!/bin/sh\necho \"$*\" >> '" + log + "'\n");
    ASSERT_EQ(chmod((top + "/sudo/sudo").c_str(), 0755), 0);
    // Every folder from / down to it must let the other user pass, else
    // (TMPDIR in a folder of root's alone) that user cannot run the scripts.
    if (!user.empty() && Shell(user + "test -r '" + top + "/scripts/test'") != 0) {
        Shell("rm -rf '" + top + "'");
        GTEST_SKIP() << "the user 65534 cannot read the scripts copied to " << top;
    }

    const std::string stop =
        "; installing them needs root or sudo, neither is available here. Install them, then "
        "run again\\.\n";
    const std::string missing = "missing packages: (cmake ninja-build g\\+\\+( [a-z-]+)*)";
    struct Case {
        const char* run;   // what is run, in `top`
        const char* path;  // the search path, in `top`
        int code;
        std::string said, sudo;  // output and sudo's calls, as regular expressions
    } cases[] = {
        {"scripts/test", "bin", 1, "scripts/test: " + missing + stop, ""},
        {"scripts/demo", "bin", 1, "scripts/demo: " + missing + stop, ""},
        {"scripts/install-missing scripts/test", "bin:sudo", 0,
         "scripts/test: " + missing +
             "; installing them needs root or sudo: apt-get runs with sudo\n",
         "env DEBIAN_FRONTEND=noninteractive apt-get update -qq\n"
         "env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq " +
             std::string("(cmake ninja-build g\\+\\+( [a-z-]+)*)\n")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(truncate(log.c_str(), 0), 0);
        const int code = Shell("cd '" + top + "' && " + user + "env PATH='" + top + "/" + c.path +
                               "' " + c.run + " > out 2>&1 < /dev/null");
        const std::string out = Slurp(top + "/out"), calls = Slurp(log);
        EXPECT_EQ(code, c.code) << c.run << "\n" << out;
        std::smatch said, called;
        EXPECT_TRUE(std::regex_match(out, said, std::regex(c.said))) << c.run << "\n" << out;
        EXPECT_TRUE(std::regex_match(calls, called, std::regex(c.sudo))) << c.run << "\n" << calls;
        // sudo installs just what was said to be missing.
        if (!c.sudo.empty() && said.size() > 1 && called.size() > 1) {
            EXPECT_EQ(said[1].str(), called[1].str());
        }
    }
    EXPECT_EQ(Shell("rm -rf '" + top + "'"), 0);
}

}  // namespace
