// Stops while a descriptor file is read name the file: damaged head fields
// and damaged counts of the section readers, in a list entry of quallex
// (named with its line, blank lines counted), in quallex's query and in
// pelk's input; each stop is a line (or lines) of its own that begins with the
// name and ends with a line end. Stops after the files are read (a refused
// output, no entry matched) name none, and no loader leaves its file open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "A_ANF/PPP/RawIO.h"
#include "programs/ProgFixture.h"

namespace {

using namespace kt_prog;

// The synthetic image a.dsc, its moved copy b.dsc and the lists.
std::string Folder(const std::string& name) {
    std::string d = Scratch(name);
    WriteImage(d + "/a.dsc");
    WriteImage(d + "/b.dsc", 0.02f);
    WriteText(d + "/list.txt", "a.dsc\n\nc.dsc\n");  // c.dsc on line 3
    WriteText(d + "/query.txt", "b.dsc\n");
    return d;
}

// The stop that ends out: from the start of the line that holds `from`.
std::string StopFrom(const std::string& out, const std::string& from) {
    size_t at = out.rfind(from);
    if (at == std::string::npos) return "(not found) " + out;
    size_t line = out.rfind('\n', at);
    return out.substr(line == std::string::npos ? 0 : line + 1);
}

}  // namespace

// a.dsc with 0x7fffffff written at an offset is copied to c.dsc and read as
// list entry, as query and as pelk's input: each stop begins its line with
// the file's name and the message of the check, exit 1. The offsets are
// those of the synthetic image of 4034 bytes.
TEST(ReadStops, DamagedFieldsAndCountsNameTheFile) {
    std::string d = Folder("rs_table");
    const std::vector<uint8_t> img = kt::ReadBytes(d + "/a.dsc");
    ASSERT_EQ(img.size(), 4034u);
    struct Case {
        size_t at;
        const char* msg;      // after "<name>: "
        const char* pelkMsg;  // pelk's, when its spaces differ; else msg
    } cases[] = {
        // The head: level count, image size (the head on a line of its
        // own), file type, depth and space type bytes.
        {0,
         "li_DescHead:  nLev unusual: 2147483647. Head: nLev 2147483647  szV   96 szH  128  "
         "depth 3\n",
         nullptr},
        {4, "li_DescHead:  image size unusual:\nnLev 3  szV 2147483647 szH  128  depth 3\n",
         nullptr},
        {16, "does not appear to be a desc-file: typ=255 [nLev 3, szV 96, szH 128]\n", nullptr},
        {18, "li_DescHead:  space type unusual: 255. Head: nLev 3  szV   96 szH  128  depth 3\n",
         nullptr},
        // The count checks of the section readers.
        {30, "r_CntSpc: contour count not matching.\n", nullptr},
        {42, "r_CntAtt: nDsc>alloc 2147483647>3, cnt\n",
         "r_CntAtt: nDsc>alloc 2147483647>2458, cnt\n"},
        {589, "alloc 2147483647>200, r_ArcAtt\n", "alloc 2147483647>1024, r_ArcAtt\n"},
        {810, "nPos 2147483647   nDsc   4  S->Pos.nPos==nDsc\n", nullptr},
        {1682, "r_ShpSpc: shp count not matching (level 0: head 2147483647, record 2).\n", nullptr},
        {1711, "r_ShpAtt: Scors rack 11 x 2147483647, expected 11 x 2\n", nullptr},
        {3041, "li_Desc: space idf not correct..\n", nullptr},
        {3650, "r_BndgAtt: nBnd>alloc 2147483647>2\n", "r_BndgAtt: nBnd>alloc 2147483647>768\n"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = img;
        kt::SetI32At(bad, c.at, 0x7fffffff);
        kt::WriteBytes(d + "/c.dsc", bad);
        const std::string msg = c.msg, pelkMsg = c.pelkMsg ? c.pelkMsg : c.msg;
        struct Run {
            const char* prog;
            const char* args;
            std::string said;
        } runs[] = {
            {"quallex", "a.dsc list.txt", "c.dsc (line 3 of list.txt): " + msg},
            {"quallex", "c.dsc query.txt", "c.dsc: " + msg},
            {"pelk", "c.dsc", "c.dsc: " + pelkMsg},
        };
        for (const Run& r : runs) {
            ProgRun p = RunProg(d, r.prog, r.args);
            EXPECT_EQ(p.code, 1) << c.at << ": " << r.prog << " " << r.args << "\n" << p.out;
            EXPECT_EQ(StopFrom(p.out, "c.dsc"), r.said) << c.at << ": " << r.prog << " " << r.args;
        }
    }
    EXPECT_FALSE(Exists(d + "/Mes/Vec.txt"));
}

// A list entry that is no regular file is refused by name with its line, as
// every other stop while an entry is read names it.
TEST(ReadStops, EntryOfTheWrongKindNamesItsLine) {
    std::string d = Folder("rs_kind");
    struct Case {
        const char* kind;
        int (*make)(const char* path);
    } cases[] = {
        {"a FIFO", [](const char* p) { return mkfifo(p, 0600); }},
        {"a folder", [](const char* p) { return mkdir(p, 0700); }},
    };
    for (const Case& c : cases) {
        const std::string e = d + "/c.dsc";
        rmdir(e.c_str());
        unlink(e.c_str());
        ASSERT_EQ(c.make(e.c_str()), 0) << c.kind;
        ProgRun p = RunProg(d, "quallex", "a.dsc list.txt");
        EXPECT_EQ(p.code, 1) << c.kind << "\n" << p.out;
        EXPECT_EQ(StopFrom(p.out, "c.dsc"),
                  std::string("c.dsc (line 3 of list.txt) is not a regular file (") + c.kind +
                      "); refused.\n")
            << c.kind;
    }
}

// Stops after every input is read and closed name no file: pelk's output
// that is its input, and a quallex run that matched no entry.
TEST(ReadStops, StopsAfterTheReadsNameNoFile) {
    std::string d = Folder("rs_after");
    WriteImage(d + "/d.dsc", 0, 192, 256, 4);
    WriteText(d + "/none.txt", "d.dsc\n");
    kt::WriteBytes(d + "/Focus_lev2.dsf", kt::ReadBytes(d + "/a.dsc"));
    ProgRun p = RunProg(d, "pelk", "Focus_lev2.dsf");
    EXPECT_EQ(p.code, 1) << p.out;
    EXPECT_EQ(StopFrom(p.out, "focus file"),
              "focus file Focus_lev2.dsf is the input file Focus_lev2.dsf: refused, the run would "
              "overwrite its own input. Aborted\n");
    p = RunProg(d, "quallex", "a.dsc none.txt");
    EXPECT_EQ(p.code, 1) << p.out;
    EXPECT_EQ(StopFrom(p.out, "quallex: no entry"),
              "quallex: no entry of none.txt could be matched: none holds the query's 3 levels. "
              "Nothing written. Aborted\n");
    EXPECT_EQ(p.out.find("\n\nquallex: no entry"), std::string::npos) << p.out;  // no empty line
}

// Every loader closes its file before it returns: a stop after it names no
// file.
TEST(ReadStopsDeath, LoadersLeaveNoInputOpen) {
    std::string d = Folder("rs_loaders");
    ASSERT_EQ(WriteFocus(d + "/f.dsf", 0, 96, 0, 128), 3);
    const std::string a = d + "/a.dsc", f = d + "/f.dsf";
    struct Case {
        const char* what;
        void (*load)(const std::string& a, const std::string& f);
    } cases[] = {
        {"li_DescHead",
         [](const std::string& a, const std::string&) {
             fhedDesc H;
             li_DescHead(&H, a.c_str());
         }},
        {"li_Desc",
         [](const std::string& a, const std::string&) {
             dimArchit A = Arch(96, 128, 3);
             spcDESCAbs S;
             m_DESCabs(&S, A.Spc, 3);
             imgZug Z;
             li_Desc(&A, &S, &Z, a.c_str());
         }},
        {"lim_Desc",
         [](const std::string& a, const std::string&) {
             dimArchit A;
             spcDESCAbs S;
             imgZug Z;
             lim_Desc(&A, &S, &Z, a.c_str());
         }},
        {"li_DescFit",
         [](const std::string& a, const std::string&) {
             dimArchit A = Arch(96, 128, 3);
             spcDESCAbs S;
             m_DESCabsFit(&S, A.Spc, 3);
             imgZug Z;
             li_DescFit(&A, &S, &Z, a.c_str(), A.Spc, 3);
         }},
        {"l_FocHead",
         [](const std::string&, const std::string& f) {
             fhedDesc H;
             focLoc L;
             l_FocHead(&H, &L, f.c_str());
         }},
        {"l_FocVecToAbs",
         [](const std::string&, const std::string& f) {
             dimArchit A = Arch(96, 128, 3);
             spcDESCAbs S;
             m_DESCabs(&S, A.Spc, 3);
             focLoc L;
             l_FocVecToAbs(&A, &L, &S, f.c_str());
         }},
    };
    for (const Case& c : cases) {
        EXPECT_STOP(
            {
                Quiet q;
                c.load(a, f);
                u_Stop("after the load");
            },
            1, "^after the load\n$")
            << c.what;
    }
}

// A head check names the reader with the file's path (l_FocVecToAbs): a long
// path is given whole, once after the prefix and once in the reason.
TEST(ReadStopsDeath, HeadStopGivesALongPathWhole) {
    std::string d = Scratch("rs_long");
    const std::string dir = d + "/" + std::string(120, 'x');
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string f = dir + "/" + std::string(100, 'y') + ".dsf";
    ASSERT_EQ(WriteFocus(f, 0, 96, 0, 128), 3);
    std::vector<uint8_t> b = kt::ReadBytes(f);
    b[17] = 0;  // depth
    kt::WriteBytes(f, b);
    EXPECT_STOP(
        {
            Quiet q;
            dimArchit A = Arch(96, 128, 3);
            spcDESCAbs S;
            m_DESCabs(&S, A.Spc, 3);
            focLoc L;
            l_FocVecToAbs(&A, &L, &S, f.c_str());
        },
        1,
        "^" + f + ": l_FocVecToAbs " + f +
            ":  depth unusual: 0\\. Head: nLev 3  szV   96 szH  128  depth 0\n$");
}
