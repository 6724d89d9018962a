#include "IMGutil/FileIO.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "A_ANF/PPP/TextFile.h"
#include "IMGPROC/Proc/ImgZug.h"

// The image library is compiled here, once for the whole system.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// Loader stops end with status -1 (255): kept, scripts tell them apart.
[[noreturn]] static void StopLoad(const char* fmt, const char* path) {
    printf(fmt, path);
    fflush(stdout);
    exit(-1);
}

static void CheckImgFile(const char* path) {
    if (!v_FileExists(path)) StopLoad("file %s does not exist - quitting", path);
}

void l_Irgb(uint8_t** img, int* szI, const char* path) {
    CheckImgFile(path);
    int w = 0, h = 0, c = 0;
    *img = stbi_load(path, &w, &h, &c, 3);
    if (!*img) StopLoad("l_Irgb: %s not loaded/found.\n", path);
    szI[0] = h;
    szI[1] = w;
    szI[2] = c;
}

void l_Much(uint8_t** img, int* szI, const char* path) {
    CheckImgFile(path);
    int w = 0, h = 0, c = 0;
    *img = stbi_load(path, &w, &h, &c, 0);
    if (!*img) StopLoad("l_Much: %s not loaded/found.\n", path);
    szI[0] = h;
    szI[1] = w;
    szI[2] = c;
}

void l_Muso(uint16_t** img, int* szI, const char* path) {
    CheckImgFile(path);
    int w = 0, h = 0, c = 0;
    *img = stbi_load_16(path, &w, &h, &c, 0);
    if (!*img) StopLoad("l_Muso: %s not loaded/found.\n", path);
    szI[0] = h;
    szI[1] = w;
    szI[2] = c;
}

void Load2ImgFromArg(int argc, char** argv, uint8_t** img1, uint8_t** img2, int* szI) {
    if (argc < 3)
        u_Stop("specify two image names, e.g. progname c:/Base1/img0.jpg c:/Base2/img5.jpg");
    int sz2[3] = {0, 0, 0};
    l_Irgb(img1, szI, argv[1]);
    l_Irgb(img2, sz2, argv[2]);
    v_ImgSizeSame(szI, sz2);
}

static void AppendPng(void* ctx, void* data, int size) {
    auto* buf = static_cast<std::vector<uint8_t>*>(ctx);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    buf->insert(buf->end(), p, p + size);
}

// Encoded in memory first (stbi_write_png's encoder), then written through a
// temporary file, so a failure never leaves a half-written image behind.
void s_Irgb(const uint8_t* img, const int* szI, const char* path) {
    const char* src = "s_Irgb";
    if (bDISPsave > 0) printf("s_Irgb [%3d %3d] to %s...", szI[0], szI[1], path);
    std::vector<uint8_t> png;
    int ok = 0;
    if (szI[0] > 0 && szI[1] > 0 && szI[1] <= INT32_MAX / 3)
        ok = stbi_write_png_to_func(AppendPng, &png, szI[1], szI[0], 3, img, 3 * szI[1]);
    if (!ok) u_Stop("s_Irgb: could not write %s [%d %d]\n", path, szI[0], szI[1]);
    std::string tmp;
    FILE* f = fopen_tmpw(path, &tmp, src);
    w_Raw(f, src, png.data(), 1, png.size());
    u_CommitTmp(f, tmp.c_str(), path, src);
    if (bDISPsave > 0) printf("done.");
}

// ---------------------------------------------------------------- name lists

static int NamesFromDir(const char* dir, const char* pat, const char* head) {
    if (bDISP >= 0) printf("%s%s, from %s... ", head, pat, dir);
    DIR* d = opendir(dir);
    if (!d) u_Stop("Could not open current directory");
    int n = 0;
    while (const dirent* e = readdir(d)) {
        if (bDISP > 3) printf("%d  %s, %s \n", n, e->d_name, pat);
        if (strstr(e->d_name, pat)) {
            AIMGNAMES.emplace_back(e->d_name);
            n++;
        }
    }
    closedir(d);
    if (bDISP >= 0) printf("read %d names.\n", n);
    return n;
}

int r_ImgNamesDir(const char* dir, const char* ext) {
    return NamesFromDir(dir, ext, "r_ImgNamesDir: extn = ");
}

int r_ImgNamesDesc(const char* dir, const char* typ) {
    return NamesFromDir(dir, typ, "r_ImgNamesDesc: typ = ");
}

void l_ImgNames(const char* dir, int n) {
    if (!dir) u_Stop("l_ImgNames: pthImg not specified. is NULL.");
    std::string path = std::string(dir) + "ImgFinas.txt";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) u_Stop("could not open file %s\n", path.c_str());
    if (bDISPload > 0) printf("l_ImgNames ");
    char buf[258];
    for (int i = 0; i < n; i++) {
        if (!fgets(buf, sizeof(buf), f)) {
            fclose(f);
            u_Stop("l_ImgNames: %s holds %d names, %d asked\n", path.c_str(), i, n);
        }
        size_t len = strlen(buf);
        bool bEnd = len > 0 && buf[len - 1] == '\n';
        if (bEnd) buf[--len] = '\0';
        if (len > 0 && buf[len - 1] == '\r') buf[--len] = '\0';
        if (len > 254 || (!bEnd && !feof(f))) {
            fclose(f);
            u_Stop("l_ImgNames: line %d of %s longer than 254 characters\n", i + 1, path.c_str());
        }
        AIMGNAMES.emplace_back(buf);
        if (bDISPload > 1) printf("%d %s\n", i, buf);
    }
    fclose(f);
    if (bDISPload > 0) printf(".");
}
