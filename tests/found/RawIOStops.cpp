// The stops of u_Stop, u_Check and u_StopCode while a file is being read and
// outside such a read: the input's name (or its label) begins the message,
// once; once the input is closed, or when the file was opened for writing, no
// name. Every stop begins a line of its own and ends with a line end.
#include "A_ANF/PPP/RawIO.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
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

TEST(RawIOStopsDeath, StopOutsideAReadIsNotNamed) {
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
            1, "^plain stop, no line end\n$")
            << c.what;
    }
}

// Progress text without a line end before a stop: the stop begins the next
// line, and the text printed before it stays whole on its own.
TEST(RawIOStopsDeath, StopAfterProgressTextBeginsALine) {
    const std::string p = Input("stops-d.bin");
    const std::string fifo = kt::TempPath("stops-d.fifo");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        void (*stop)(const std::string& p, const std::string& fifo);
        std::string second;  // the stop's line
    } cases[] = {
        {"u_Stop while reading",
         [](const std::string& p, const std::string&) {
             FILE* f = fopen_in(p.c_str(), "rb");
             (void)f;
             u_Stop("r_CntSpc: contour count not matching.");
         },
         p + ": r_CntSpc: contour count not matching.\n"},
        {"a short read",
         [](const std::string& p, const std::string&) {
             FILE* f = fopen_in(p.c_str(), "rb");
             r_I64(f, "sec");
             r_I32(f, "sec");
         },
         p + ": [sec] short read at byte 8: 0 of 1 items of 4 bytes (the file ends there).\n"},
        {"a count outside its range",
         [](const std::string& p, const std::string&) {
             FILE* f = fopen_in(p.c_str(), "rb");
             r_Count(f, "sec", 3);
         },
         p + ": [sec] count 67305985 outside 0..3 at byte 0.\n"},
        {"a stop of no input", [](const std::string&, const std::string&) { u_Check(false, "x"); },
         "x\n"},
        {"an input of the wrong kind",
         [](const std::string&, const std::string& fifo) { fopen_in(fifo.c_str(), "rb"); },
         fifo + " is not a regular file (a FIFO); refused.\n"},
        {"an input that cannot be opened",
         [](const std::string& p, const std::string&) {
             fopen_chk((p + ".none").c_str(), "rb", "sec");
         },
         "[sec] could not open " + p + ".none.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                printf("d_DescNNspc...");
                c.stop(p, fifo);
            },
            1, Exactly("d_DescNNspc...\n" + c.second))
            << c.what;
    }
    unlink(fifo.c_str());
}
