// Positional command-line arguments of the collection tools: file and folder
// paths, or an image database number followed by image, category, type, fold
// and save values. Numbers are read with atoi (a non-number becomes 0 and
// meets the range checks). Recognised parameter files go into ArgReconG
// (A_ANF/PPP/TextFile.h); an argument above 254 characters is refused before
// it is copied into a 255-character field, and no helper reads past argc.
// Every failed check prints its message (and a usage table) and stops, exit 1;
// the category and level assertions abort.
#pragma once
#include <cstdint>

// ---- parameter files ----
int uu_ArgContainsPrmStr(const char* arg);
void uu_ArgPrmFileCheck(int from, int argc, char** argv);
[[noreturn]] void u_ArgExplPrmFile(const char* path);
void u_ArgReconn(int argc, char** argv);
void u_ArgReconnColl(int argc, char** argv);
int u_ArgContainsStr(const char* s, const char* pattern);

// ---- file and folder arguments ----
void u_ArgImgFina(int argc, char** argv);
void u_ArgImgFinaSave(int argc, char** argv, uint8_t* bSave);
void u_ArgImgPathDescXtr(int argc, char** argv);
void u_ArgImgNameDescXtr(int argc, char** argv);
void u_Arg2FileNames(int argc, char** argv);
void u_ArgImgNameFileOut(int argc, char** argv);

// ---- image database arguments (each returns the database number) ----
int u_ArgCollNum(int argc, char** argv, int* n);
int u_ArgImgNo(int argc, char** argv);                    // returns the image number
int u_ArgImgNoSave(int argc, char** argv, int* bSave);    // returns the image number
int u_ArgCollImg(int argc, char** argv, int* img);
int u_ArgCollImg2(int argc, char** argv, int* img1, int* img2);
int u_ArgCollImgArgInt(int argc, char** argv, int* img, int* val);
// With two folders instead of a database number there is no number to
// return: the result is then 0.
int u_ArgCollSave(int argc, char** argv, int* bSave);
int u_ArgCollCntTypSave(int argc, char** argv, int* typ, int* bSave);
int u_ArgCollPthSave(int argc, char** argv, int* pth, int* bSave);
int u_ArgCollBonTypSave(int argc, char** argv, int* typ, int* bSave);
int u_ArgCollDscTypCatFold(int argc, char** argv, int* typ, int* catg, int* fold);
int u_ArgCollDscTypFold(int argc, char** argv, int* typ, int* fold);
int u_ArgCollFold(int argc, char** argv, int* fold);
int u_ArgCollFoldNum(int argc, char** argv, int* fold, int* num);

// ---- category and level arguments ----
void u_ArgCatgSave(int argc, char** argv, int* catg, int* bSave);
// bSave keeps its value when no third argument is given.
void u_ArgCatgLev(int argc, char** argv, int* catg, int* lev, int* bSave);

// ---- assertions on values ----
void assertIsCatg(int c);
void assertIsFold(int ix);
void assertIsFoldReg(int ix);

// ---- usage texts ----
void ExplainImgBase(int);
void ExplainStim1img();
void ExplainImgBasePlr();
void ExplainImgBasePlrXsp();
void ExplainFold();
void u_ExplColl();
