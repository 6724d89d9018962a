// umriss: turns images into image descriptor files.
//   umriss [--levels N] IMAGE DESCFOLDER        writes DESCFOLDER/DSC_i0.dsc
//   umriss [--levels N] IMAGEFOLDER DESCFOLDER  writes DESCFOLDER/DSC_i<n>.dsc
//                                   for the n-th image of the folder, names sorted
// An image is any file whose extension names an image format (jpg, jpeg, png,
// bmp, tga, gif, psd, hdr, pic, pnm, ppm, pgm; any case); the reader checks
// each from its header before decoding and refuses what it cannot trust.
// A folder run extracts every image on one level count, so that its files
// can be matched with one another: N, or else the most that every image
// allows (at most 5). An image that cannot be read, or is refused, is named
// and skipped; the others are extracted one after the other.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/Archit/ArchitAnf.h"
#include "A_ANF/Desc/DescType.h"
#include "A_ANF/Params/ArgParse.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/Anf/DescXtrAnf.h"
#include "E_DESC/Space/DESCPYR.h"
#include "E_DESC/UtilIO/DescIO.h"
#include "IMGPROC/Proc/ImgZug.h"
#include "IMGutil/FileIO.h"

namespace {

// The descriptor file head holds sides up to this many pixels; a larger
// image is refused before a pixel is decoded.
const int kSideMax = kImgSideMax;
// The figure store of a level holds one row per twenty pixels, rounded; an
// image of fewer pixels than this gets no row and could not be extracted, so
// it is refused with a plain message.
const int kPixMin = 10;
// Most levels an image gets by default; fewer when a level side would fall
// below 16 pixels.
const int kLevels = 5;

void Usage() {
    printf("usage: umriss IMAGE DESCFOLDER\n");
    printf("       umriss IMAGEFOLDER DESCFOLDER\n");
    printf("       option --levels N (1 to %d): extract on N levels\n", kLevels);
    printf("writes one image descriptor file per image: DESCFOLDER/DSC_i<n>.dsc\n");
}

bool IsDir(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(const char* dir) {
    std::string s(dir);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string BaseName(const std::string& path) {
    size_t k = path.find_last_of('/');
    return k == std::string::npos ? path : path.substr(k + 1);
}

bool IsImageName(const std::string& name) {
    static const char* const kExt[] = {"jpg", "jpeg", "png", "bmp", "tga", "gif",
                                       "psd", "hdr", "pic", "pnm", "ppm", "pgm"};
    size_t k = name.find_last_of('.');
    if (k == std::string::npos || k == 0) return false;
    std::string ext = name.substr(k + 1);
    for (char& c : ext) c = (char)tolower((unsigned char)c);
    for (const char* e : kExt)
        if (ext == e) return true;
    return false;
}

// Takes "--levels N" (or "--levels=N") out of the arguments; 0 when absent.
int TakeLevels(int* argc, char** argv) {
    int nLev = 0, k = 1;
    for (int i = 1; i < *argc; i++) {
        const char* val = nullptr;
        if (!strcmp(argv[i], "--levels")) {
            if (i + 1 >= *argc) u_Stop("umriss: --levels needs a number from 1 to %d\n", kLevels);
            val = argv[++i];
        } else if (!strncmp(argv[i], "--levels=", 9)) {
            val = argv[i] + 9;
        } else {
            argv[k++] = argv[i];
            continue;
        }
        char* end = nullptr;
        long n = strtol(val, &end, 10);
        if (end == val || *end != '\0' || n < 1 || n > kLevels)
            u_Stop("umriss: --levels needs a number from 1 to %d, not '%s'\n", kLevels, val);
        nLev = (int)n;
    }
    *argc = k;
    argv[k] = nullptr;
    return nLev;
}

// Levels an image of this size gets: halving while both sides stay 16 or more.
int LevelsAllowed(const int* szI) {
    dimImgSpc D;
    i_DimPyr(&D, kLevels, szI);
    return D.nLev;
}

// One image file and what its header says.
struct Image {
    std::string path, name;
    int place = 0;  // place in the sorted list: the n of DSC_i<n>
    int szI[3] = {0, 0, 0};
    int nLevAllowed = 0;
    int res = IMGRD_OK;  // the reader's outcome; IMGRD_OK for a size refusal
};

// Checks an image from its header, nothing decoded: "" when it can be
// extracted on nLev levels (0: on as many as it allows), else the reason.
std::string Admit(Image* I, int nLev) {
    std::string why;
    I->res = v_ImgFile(I->path.c_str(), kSideMax, I->szI, &why);
    char buf[200];
    if (I->res == IMGRD_TOOLARGE) {
        snprintf(buf, sizeof buf, "%s is %d x %d pixels; sides above %d are refused",
                 I->path.c_str(), I->szI[0], I->szI[1], kSideMax);
        return buf;
    }
    if (I->res != IMGRD_OK) return I->path + ": " + why;
    if (I->szI[0] * I->szI[1] < kPixMin) {
        snprintf(buf, sizeof buf, "%s is %d x %d pixels; images of fewer than %d pixels are refused",
                 I->path.c_str(), I->szI[0], I->szI[1], kPixMin);
        return buf;
    }
    I->nLevAllowed = LevelsAllowed(I->szI);
    if (nLev > I->nLevAllowed) {
        snprintf(buf, sizeof buf, "%s is %d x %d pixels: too small for %d levels (it allows %d)",
                 I->path.c_str(), I->szI[0], I->szI[1], nLev, I->nLevAllowed);
        return buf;
    }
    return std::string();
}

// Extracts one decoded image on nLev levels and writes its descriptor file.
// Everything allocated for the image is freed before the next one.
void ExtractOne(uint8_t* img, const Image& I, int nLev, const char* out) {
    dimArchit A;
    A.nLev = nLev;
    A.szI[0] = I.szI[0];
    A.szI[1] = I.szI[1];
    A.typ = IMGSPCISPYR;
    i_FEATxtr(&A);

    prmFEXT P;
    prmFDSC D;
    speicher S;
    m_SPCH(&S, A.Spc);
    features F;
    m_FEATxtr(&F, &S, A.Spc, P.Flkm);
    wkbFeat W;
    m_FeatWkb(&W, A.Spc, &S);
    gxyDESC G;
    m_DESCgxy(&G, A.Spc, P.Flkm.depth);

    F.ISP.RGB[0] = img;
    DESCxtr(&F, &W, &G, A, P, D);
    imgZug Z;
    u_ImgZug(I.name, 0, -1, -1, &Z);
    si_Desc(A, G.ABS, Z, out);
    printf("%s [%d x %d, %d levels] -> %s\n", I.path.c_str(), I.szI[0], I.szI[1], A.nLev, out);

    F.ISP.RGB[0] = nullptr;  // the image buffer is the caller's
    d_DESCgxy(G);
    d_FeatWkb(W);
    d_FEATxtr(F);
    d_SPCH(S);
}

// Decodes an admitted image; nullptr and the reason when the decoder fails.
uint8_t* Decode(Image* I, std::string* why) {
    std::string what;
    uint8_t* img = lt_Img(I->path.c_str(), 3, kSideMax, I->szI, &I->res, &what);
    if (!img) *why = I->path + ": " + what;
    return img;
}

// A single image: a refusal stops with status 1, an image the reader does
// not load with 255, as the image loader does.
int RunOne(const char* path, const char* dscDir, int nLev) {
    Image I;
    I.path = path;
    I.name = BaseName(I.path);
    std::string why = Admit(&I, nLev);
    uint8_t* img = why.empty() ? Decode(&I, &why) : nullptr;
    if (!img) {
        printf("umriss: %s\n", why.c_str());
        fflush(stdout);
        bool bRefused = I.res == IMGRD_OK || I.res == IMGRD_TOOLARGE || I.res == IMGRD_NOTREG;
        exit(bRefused ? 1 : -1);
    }
    ExtractOne(img, I, nLev > 0 ? nLev : I.nLevAllowed, u_dfpDsc(dscDir, 0));
    free(img);
    return 0;
}

// Descriptor files DSC_i<n>.dsc in the folder that the run did not write.
std::vector<std::string> OlderFiles(const std::string& dscDir, const std::vector<bool>& written) {
    std::vector<std::string> older;
    DIR* d = opendir(dscDir.c_str());
    if (!d) return older;
    while (const dirent* e = readdir(d)) {
        const char* s = e->d_name;
        size_t len = strlen(s);
        if (len < 10 || strncmp(s, "DSC_i", 5) || strcmp(s + len - 4, ".dsc")) continue;
        size_t nDig = strspn(s + 5, "0123456789");
        if (nDig == 0 || 5 + nDig != len - 4) continue;
        unsigned long n = strtoul(s + 5, nullptr, 10);
        if (n >= written.size() || !written[n]) older.push_back(s);
    }
    closedir(d);
    std::sort(older.begin(), older.end());
    return older;
}

// A folder: every image that passes its header checks is extracted on one
// level count; refused and unreadable images are named and skipped. Status
// 1 when an image was skipped or the folder holds descriptor files of an
// earlier run that this run did not replace.
int RunFolder(const std::string& imgDir, const std::string& dscDir, int nLevAsked) {
    size_t first = AIMGNAMES.size();
    r_ImgNamesDir(imgDir.c_str(), ".");
    std::vector<std::string> names;
    for (size_t k = first; k < AIMGNAMES.size(); k++)
        if (IsImageName(AIMGNAMES[k]) && !IsDir((imgDir + AIMGNAMES[k]).c_str()))
            names.push_back(AIMGNAMES[k]);
    std::sort(names.begin(), names.end());
    if (names.empty()) u_Stop("umriss: no image files in %s\n", imgDir.c_str());

    std::vector<Image> admitted;
    size_t nSkip = 0;
    for (size_t i = 0; i < names.size(); i++) {
        Image I;
        I.path = imgDir + names[i];
        I.name = names[i];
        I.place = (int)i;
        std::string why = Admit(&I, nLevAsked);
        if (!why.empty()) {
            printf("umriss: %s; skipped\n", why.c_str());
            nSkip++;
        } else {
            admitted.push_back(I);
        }
    }

    int nLev = nLevAsked;
    if (nLev == 0 && !admitted.empty()) {
        nLev = kLevels;
        for (const Image& I : admitted) nLev = std::min(nLev, I.nLevAllowed);
    }
    if (!admitted.empty())
        printf("umriss: every image on %d levels (%s)\n", nLev,
               nLevAsked > 0 ? "--levels" : "the most that every image allows");

    std::vector<bool> written(names.size(), false);
    size_t nWritten = 0;
    for (Image& I : admitted) {
        std::string why;
        uint8_t* img = Decode(&I, &why);
        if (!img) {
            printf("umriss: %s; skipped\n", why.c_str());
            nSkip++;
            continue;
        }
        ExtractOne(img, I, nLev, u_dfpDsc(dscDir.c_str(), I.place));
        free(img);
        written[I.place] = true;
        nWritten++;
    }

    std::vector<std::string> older = OlderFiles(dscDir, written);
    for (const std::string& o : older)
        printf("umriss: %s%s is not from this run (an older file)\n", dscDir.c_str(), o.c_str());
    printf("%zu descriptor files written to %s", nWritten, dscDir.c_str());
    if (nSkip > 0) printf("; %zu of %zu images skipped", nSkip, names.size());
    if (!older.empty()) printf("; %zu older descriptor files in the folder", older.size());
    printf("\n");
    return nSkip > 0 || !older.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    bDISPmem = 0;  // no allocation messages: one line per image is the report
    int nLev = TakeLevels(&argc, argv);
    if (argc < 3) Usage();
    if (argc >= 2 && IsDir(argv[1])) {
        u_ArgImgPathDescXtr(argc, argv);
        return RunFolder(WithSlash(argv[1]), WithSlash(argv[2]), nLev);
    }
    u_ArgImgNameDescXtr(argc, argv);
    return RunOne(argv[1], WithSlash(argv[2]).c_str(), nLev);
}
