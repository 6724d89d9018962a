// The stops of u_Stop, u_Check and u_StopCode while a file is being read and
// outside such a read: the input's name (or its label) begins the message,
// once, and a line end closes it; once the input is closed, or when the file
// was opened for writing, the message is printed as given.
#include "A_ANF/PPP/RawIO.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testutil/TestUtil.h"

namespace {

// A small file to read, under a name of the test's scratch folder.
std::string Input(const char* name) {
    std::string p = kt::TempPath(name);
    kt::WriteBytes(p, {1, 2, 3, 4, 5, 6, 7, 8});
    return p;
}

// The regex that matches the text exactly (the paths hold '.', '/' and '-').
std::string Exactly(const std::string& text) {
    std::string r = "^";
    for (char c : text) {
        if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) r += '\\';
        r += c;
    }
    return r + "$";
}

}  // namespace

TEST(RawIOStopsDeath, StopWhileReadingNamesTheInputAndEndsTheLine) {
    const std::string p = Input("stops-a.bin");
    struct Case {
        const char* what;
        void (*stop)();
        int code;
        const char* msg;  // as printed after the name
    } cases[] = {
        {"u_Stop without a line end", [] { u_Stop("r_X: count %d not matching", 7); }, 1,
         "r_X: count 7 not matching\n"},
        {"u_Stop with its line end", [] { u_Stop("r_X: count not matching.\n"); }, 1,
         "r_X: count not matching.\n"},
        {"u_Check", [] { u_Check(false, "%s: nDsc>alloc %d>%d, cnt", "r_CntAtt", 9, 3); }, 1,
         "r_CntAtt: nDsc>alloc 9>3, cnt\n"},
        {"u_StopCode", [] { u_StopCode(255, "alloc %d>%d, %s", 400, 300, "r_Y"); }, 255,
         "alloc 400>300, r_Y\n"},
        // A stop of several lines is named once, at its start.
        {"two lines", [] { u_Stop("li_X:  image size unusual:\nnLev 3  szV 9"); }, 1,
         "li_X:  image size unusual:\nnLev 3  szV 9\n"},
        {"an empty message", [] { u_Stop("%s", ""); }, 1, "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                FILE* f = fopen_in(p.c_str(), "rb");
                r_I32(f, "sec");
                c.stop();
            },
            c.code, Exactly(p + ": " + c.msg))
            << c.what;
    }
}

TEST(RawIOStopsDeath, LabelNamesTheInput) {
    const std::string p = Input("stops-b.bin");
    u_LabelInput(p.c_str(), "c.dsc (line 3 of list.txt)");
    EXPECT_STOP(
        {
            FILE* f = fopen_chk(p.c_str(), "rb", "sec");
            (void)f;
            u_Check(false, "r_CntSpc: contour count not matching.\n");
        },
        1, "^c\\.dsc \\(line 3 of list\\.txt\\): r_CntSpc: contour count not matching\\.\n$");
    u_LabelInput(p.c_str(), "");
}

TEST(RawIOStopsDeath, InnerInputIsNamedUntilItIsClosed) {
    const std::string outer = Input("stops-outer.bin"), inner = Input("stops-inner.bin");
    // While both are open the one opened last is being read; once it is
    // closed, the outer one again.
    EXPECT_STOP(
        {
            FILE* a = fopen_in(outer.c_str(), "rb");
            FILE* b = fopen_in(inner.c_str(), "rb");
            (void)a;
            (void)b;
            u_Stop("stop");
        },
        1, Exactly(inner + ": stop\n"));
    EXPECT_STOP(
        {
            FILE* a = fopen_in(outer.c_str(), "rb");
            FILE* b = fopen_in(inner.c_str(), "rb");
            (void)a;
            fclose(b);
            u_Stop("stop");
        },
        1, Exactly(outer + ": stop\n"));
}

TEST(RawIOStopsDeath, StopOutsideAReadIsPrintedAsGiven) {
    const std::string p = Input("stops-c.bin");
    struct Case {
        const char* what;
        void (*open)(const std::string& p);
    } cases[] = {
        {"no file opened", [](const std::string&) {}},
        {"the input read and closed",
         [](const std::string& p) {
             FILE* f = fopen_in(p.c_str(), "rb");
             r_I32(f, "sec");
             fclose(f);
         }},
        // A later file takes the closed input's descriptor: it is no input.
        {"the descriptor taken by a file written",
         [](const std::string& p) {
             FILE* f = fopen_in(p.c_str(), "rb");
             const int fd = fileno(f);
             fclose(f);
             const int w = open((p + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             if (w != fd) dup2(w, fd);
         }},
        // The input's own path opened for update, and still open: only an
        // opening for reading makes an input.
        {"the file opened for update", [](const std::string& p) {
             FILE* f = fopen_in(p.c_str(), "r+b");
             w_I32(f, "sec", 1);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                c.open(p);
                u_Stop("plain stop, no line end");
            },
            1, "^plain stop, no line end$")
            << c.what;
    }
}
