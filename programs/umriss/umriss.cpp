// umriss: turns images into image descriptor files.
//   umriss IMAGE DESCFOLDER         writes DESCFOLDER/DSC_i0.dsc
//   umriss IMAGEFOLDER DESCFOLDER   writes DESCFOLDER/DSC_i<i>.dsc for the
//                                   i-th image of the folder, names sorted
// An image is any file whose extension the image reader decodes (jpg, jpeg,
// png, bmp, tga, gif, psd, hdr, pic, pnm, ppm, pgm; any case). Each image is
// extracted on its own pyramid and written before the next one is read.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
// image is refused before anything is extracted.
const int kSideMax = 5000;
// The figure store of a level holds one row per twenty pixels, rounded; an
// image of fewer pixels than this gets no row and could not be extracted, so
// it is refused with a plain message.
const int kPixMin = 10;
// Levels of the pyramid; fewer when the top level would fall below 16 pixels.
const int kLevels = 5;

void Usage() {
    printf("usage: umriss IMAGE DESCFOLDER\n");
    printf("       umriss IMAGEFOLDER DESCFOLDER\n");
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

// Extracts one image and writes its descriptor file. Everything allocated
// for the image is freed before the next one.
void ExtractOne(const std::string& path, const std::string& name, const char* out) {
    uint8_t* img = nullptr;
    int szI[3] = {0, 0, 0};
    l_Irgb(&img, szI, path.c_str());
    if (szI[0] > kSideMax || szI[1] > kSideMax) {
        free(img);
        u_Stop("umriss: %s is %d x %d pixels; sides above %d are refused\n", path.c_str(),
               szI[0], szI[1], kSideMax);
    }
    if (szI[0] * szI[1] < kPixMin) {
        free(img);
        u_Stop("umriss: %s is %d x %d pixels; images of fewer than %d pixels are refused\n",
               path.c_str(), szI[0], szI[1], kPixMin);
    }

    dimArchit A;
    A.nLev = kLevels;
    A.szI[0] = szI[0];
    A.szI[1] = szI[1];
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
    u_ImgZug(name, 0, -1, -1, &Z);
    si_Desc(A, G.ABS, Z, out);
    printf("%s [%d x %d, %d levels] -> %s\n", path.c_str(), szI[0], szI[1], A.nLev, out);

    F.ISP.RGB[0] = nullptr;  // the image buffer is the reader's, freed below
    d_DESCgxy(G);
    d_FeatWkb(W);
    d_FEATxtr(F);
    d_SPCH(S);
    free(img);
}

}  // namespace

int main(int argc, char** argv) {
    bDISPmem = 0;  // no allocation messages: one line per image is the report
    if (argc < 3) Usage();
    if (argc >= 2 && IsDir(argv[1])) {
        u_ArgImgPathDescXtr(argc, argv);
        std::string imgDir = WithSlash(argv[1]);
        std::string dscDir = WithSlash(argv[2]);
        size_t first = AIMGNAMES.size();
        r_ImgNamesDir(imgDir.c_str(), ".");
        std::vector<std::string> names;
        for (size_t k = first; k < AIMGNAMES.size(); k++)
            if (IsImageName(AIMGNAMES[k]) && !IsDir((imgDir + AIMGNAMES[k]).c_str()))
                names.push_back(AIMGNAMES[k]);
        std::sort(names.begin(), names.end());
        if (names.empty()) u_Stop("umriss: no image files in %s\n", imgDir.c_str());
        for (size_t i = 0; i < names.size(); i++)
            ExtractOne(imgDir + names[i], names[i], u_dfpDsc(dscDir.c_str(), (int)i));
        printf("%zu descriptor files written to %s\n", names.size(), dscDir.c_str());
    } else {
        u_ArgImgNameDescXtr(argc, argv);
        std::string dscDir = WithSlash(argv[2]);
        std::string path = argv[1];
        ExtractOne(path, BaseName(path), u_dfpDsc(dscDir.c_str(), 0));
    }
    return 0;
}
