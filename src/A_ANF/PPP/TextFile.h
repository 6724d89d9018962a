// Plain files and names: the text page that holds a parameter file line by line,
// parameter-line helpers ("%s %f" key lines, '#' comments), the list file of
// descriptor names read into AFILENAMES, raw and text array dumps, the shared
// path buffer sfpGLB and its builders, existence checks, folders, path parts.
// A page owns its line buffers (m_CharPage allocates, d_CharPage frees).
// Every path builder refuses a result that does not fit its 255-char buffer.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// ---- limits ----
const int lenMxPthUtil = 250;   // longest path text
const int BUF_SIZE = 65536;     // block size of the newline counter
const int kPageLines = 255;     // lines a text page can hold
const int kLineLen = 255;       // bytes of one line buffer (254 chars + terminator)

// ---- records ----
// A text file held as lines; a longer line arrives as several lines.
struct charPage {
    char* line[255] = {};
    int nLines = 0;   // lines read
    int nAll = 0;     // lines allocated
};

// Parts of a path: folder (up to and including the last '/'), name, extension
// (with its leading '.'); bFnd is 1 when the path held a '/'.
struct stuFileParts {
    unsigned char bFnd = 0;
    std::string path;
    std::string name;
    std::string ext;
};

// What the command-line helpers find in the arguments (one global, ArgReconG).
struct stuArgReconn {
    unsigned char bNum[3] = {};     // arguments 1, 2, 3 are numbers
    unsigned char bColl = 0;        // the arguments name a collection by numbers
    char pthPrmMtch[255] = {};      // matching parameter file
    char pthPrmDesc[255] = {};      // descriptor parameter file
    unsigned char bPrm = 0;         // a parameter file was given
    unsigned char bPrmDesc = 0;     // a descriptor parameter file was given
    unsigned char bPrmMtch = 0;     // a matching parameter file was given
};

// ---- globals ----
extern stuArgReconn ArgReconG;
extern char sfpGLB[255];                          // valid until the next builder call
extern std::vector<std::string> AFILENAMES;       // descriptor file names of the list file
// The line of each name of AFILENAMES in its list file (1: the first line;
// blank lines count), filled beside it by l_ListFinasToGLB for messages.
extern std::vector<int> AFILELINES;
extern std::vector<std::string> AIMGNAMES;        // image file names of the current collection
extern std::vector<std::string> APARAMFILELINES;  // applied parameter-file lines, in file order
extern int nPrmChangesMtch;                       // lines applied by the last parameter parse
// Home collection root, ending in '/': the environment variable KONTUR_DRIVE,
// else the user's home folder ($HOME), else "./".
extern const char* DRIVE;

// ---- text pages ----
void m_ArrString(char** lines, int n, int size);
void d_ArrString(char** lines, int n);
void m_CharPage(charPage* P, int n);     // n above 255 stops
void d_CharPage(const charPage& P);
// A missing file is no error: a notice and an empty page.
void l_CharPage(const char* path, charPage* P);

// ---- line helpers ----
int isNumber(const char* s);
int f_CharCount(const char* s, char c);
int f_StringIxChar(const char* s, char c);
int f_StringOnlySpaces(const char* s);
int f_StringToFloats(const char* s, float* out, int mx);
int u_PrmLineIsComment(const char* line);
int u_PrmLineHasComm(const char* line);
// keys: n key texts; vals: n float addresses in key order (a field table).
int u_PrmScnfFlt(const char* line, const char* const* keys, int n, float* const* vals);
// The index of the first of keys[0..n-1] that occurs in the line (-1: none);
// *bNum 1 when the line's second word is a number, which is then in *v.
int f_PrmLineKey(const char* line, const char* const* keys, int n, float* v, int* bNum);
[[noreturn]] void DerrZeile(const char* line);
[[noreturn]] void DerrDscTyp(const char* key);
void l_ParamsSeh(const char* name);

// ---- raw and text arrays (each opens and closes its path) ----
void l_ArrUch(unsigned char* buf, int n, const char* path);
void l_ArrInt(int* buf, int n, const char* path);
void l_ArrFlt(float* buf, int n, const char* path);
void s_ArrUch(const unsigned char* data, int n, const char* path);
void s_ArrInt(const int* data, int n, const char* path);
void s_ArrFlt(const float* data, int n, const char* path);
void st_ArrChr(const char* data, int n, const char* path);
void lt_ArrChr(char* buf, int n, const char* path);
void st_ArrInt(const int* v, int n, const char* path);
void lt_ArrInt(int* v, int n, const char* path);
// Reads "%d" values up to the end of the file into v (at most cap values);
// returns the number of read attempts less one.
int lt_ArrIntEof(int* v, int cap, const char* path);
void st_ArrFlt(const float* v, int n, const char* path);
void lt_ArrFlt(float* v, int n, const char* path);
FILE* f_FileOpenText(const char* path);

// ---- path builders (results in sfpGLB, except u_CatSpni) ----
char* u_sfpn(const char* a, const char* b);
char* u_sfpnx(const char* a, const char* b, const char* c);
char* u_sfpnix(const char* a, const char* b, int i);
char* u_sfpnLev(const char* a, const char* b, int lev);
char* u_sfpnPNG(const char* a, const char* b);
char* u_sfpnixPNG(const char* a, const char* b, int i);
char* u_sfpNameCatFold(const char* a, const char* b, int k, int f);
char* u_sfpnExt(const char* folder, const char* fina);
// dst must hold 255 chars.
void u_CatSpni(char* dst, const char* a, const char* b, const char* c);

// ---- existence checks and folders ----
int v_FileExists(const char* path);
void u_CheckExistFile(const char* path);
int v_DirExists(const char* path, int bStop);
void u_CheckExistDir(const char* path);
int mkdirc(const char* path);
// Returns 0 when the folder exists or was made, else the result of mkdir.
int mkdiri(const char* path);
[[noreturn]] void u_DirFileCount(const char* path);
int u_FileRangeIx(const char* base, const char* name);

// ---- names of files ----
// Points into path after its last '.', or to "" (no '.', or only at index 0).
const char* u_FileNameExt(const char* path);
void u_FileParts(const std::string& pth, stuFileParts* P);
void DispFileParts(const stuFileParts& P, const char* lab);
void v_FileExtn(const char* path, const char* ext);
int v_FileExtnIs(const char* path, const char* ext);

// ---- list file ----
int l_ListFinasToGLB(const char* path, int bCheck);
int f_FileTxtLineCount(const char* path);
void DispFileNames(int n);
