// Inputs are read only from regular files: the shared open functions refuse a
// FIFO, a device (also through a link) and a folder before anything blocks,
// and the text readers built on them (parameter page, list file) stop with
// the message; regular files and links to them open as before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "testutil/TestUtil.h"

namespace {

struct Paths {
    std::string fifo, zero, dir, plain, link;
};

const Paths& Make() {
    static Paths p = [] {
        Paths q;
        q.fifo = kt::TempPath("in.fifo");
        q.zero = kt::TempPath("zero.txt");
        q.dir = kt::TempPath("in.dir");
        q.plain = kt::TempPath("plain.txt");
        q.link = kt::TempPath("link.txt");
        mkfifo(q.fifo.c_str(), 0600);
        symlink("/dev/zero", q.zero.c_str());
        mkdir(q.dir.c_str(), 0700);
        kt::WriteBytes(q.plain, {'a', '\n'});
        symlink(q.plain.c_str(), q.link.c_str());
        return q;
    }();
    return p;
}

}  // namespace

TEST(RegularOpen, KindsRefusedWithoutBlocking) {
    const Paths& p = Make();
    struct Case {
        std::string path;
        const char* kind;
    } cases[] = {{p.fifo, "a FIFO"}, {p.zero, "a device"}, {p.dir, "a folder"}};
    for (const Case& c : cases) {
        const char* kind = "unset";
        EXPECT_EQ(fopen_regular(c.path.c_str(), "rb", &kind), nullptr) << c.path;
        EXPECT_STREQ(kind, c.kind) << c.path;
    }
    const char* kind = "unset";
    EXPECT_EQ(fopen_regular(kt::TempPath("none").c_str(), "rb", &kind), nullptr);
    EXPECT_EQ(kind, nullptr);
    EXPECT_EQ(fopen_in(kt::TempPath("none").c_str(), "r"), nullptr);
}

TEST(RegularOpen, RegularFilesAndLinksOpen) {
    const Paths& p = Make();
    for (const std::string& path : {p.plain, p.link}) {
        FILE* f = fopen_in(path.c_str(), "r");
        ASSERT_NE(f, nullptr) << path;
        EXPECT_EQ(fgetc(f), 'a');
        fclose(f);
        f = fopen_chk(path.c_str(), "rb", "test");
        EXPECT_EQ(fgetc(f), 'a');
        fclose(f);
    }
}

TEST(RegularOpen, ReadersStop) {
    const Paths& p = Make();
    EXPECT_STOP(fopen_in(p.fifo.c_str(), "rb"), 1, "in.fifo is not a regular file \\(a FIFO\\); refused.\n");
    EXPECT_STOP(fopen_chk(p.zero.c_str(), "rb", "src"), 1,
                "zero.txt is not a regular file \\(a device\\); refused.\n");
    charPage P;
    EXPECT_STOP(l_CharPage(p.zero.c_str(), &P), 1, "zero.txt is not a regular file \\(a device\\)");
    EXPECT_STOP(l_ListFinasToGLB(p.fifo.c_str(), 0), 1, "in.fifo is not a regular file \\(a FIFO\\)");
    EXPECT_STOP(l_ListFinasToGLB(p.dir.c_str(), 0), 1, "in.dir is not a regular file \\(a folder\\)");
}

// A list entry refused for its kind is named as every other stop while it is
// read names it: with its line.
TEST(RegularOpen, LabelledEntryIsNamedWithItsLine) {
    const Paths& p = Make();
    struct Case {
        std::string path;
        const char* want;
    } cases[] = {
        {p.fifo, "^ff\\.dsc \\(line 3 of list\\.txt\\) is not a regular file \\(a FIFO\\); refused\\.\n$"},
        {p.dir, "^ff\\.dsc \\(line 3 of list\\.txt\\) is not a regular file \\(a folder\\); refused\\.\n$"},
    };
    for (const Case& c : cases) {
        u_LabelInput(c.path.c_str(), "ff.dsc (line 3 of list.txt)");
        EXPECT_STOP(fopen_chk(c.path.c_str(), "rb", "src"), 1, c.want) << c.path;
        u_LabelInput(c.path.c_str(), "");
    }
}
