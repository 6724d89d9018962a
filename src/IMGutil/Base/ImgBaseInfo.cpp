/*
 * Turns a database number into a filled stuBasInfo, and loads images, depth maps and image records
 * against that record. u_BaseInfo resets the record and looks up the collection folder in
 * kBasFold. It then hands the number to an entry helper, which allocates paths and arrays, builds
 * the folders under a root and sets the image count. Afterwards it checks the level and image
 * counts, reads the size of the first image for name-file collections, fills IxImg and checks the
 * category histogram for labelled collections. Image names come from the shared AIMGNAMES list,
 * and CIFAR-10 images come from the shared CifBase record. The loaders need a record that
 * u_BaseInfo has filled.
 */
#include "IMGutil/Base/ImgBaseInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "A_ANF/Array/ArrayAnf.h"
#include "A_ANF/Desc/DescType.h"
#include "A_ANF/Params/ArgParse.h"
#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"
#include "IMGutil/Base/CifBase.h"
#include "IMGutil/Base/ImgCatgLab.h"
#include "IMGutil/FileIO.h"

namespace {

// A drive root from the environment, ending in '/'. Unset or empty falls back
// to the home root's own chain (KONTUR_DRIVE, then $HOME, then "./"), so the
// value equals DRIVE without depending on the order of static initialisation.
std::string rootFromEnv(const char* var) {
    const char* v = getenv(var);
    if (!v || !*v) v = getenv("KONTUR_DRIVE");
    if (!v || !*v) v = getenv("HOME");
    std::string r = (v && *v) ? v : ".";
    // The closing slash lets callers append "IMGdown/..." directly, so "/data/img" becomes
    // "/data/img/".
    if (r.back() != '/') r += '/';
    return r;
}

// These strings are built during static initialisation. DRIVE_C and DRIVE_G point into them, so
// those pointers stay valid for the whole run.
const std::string kRootC = rootFromEnv("KONTUR_DRIVE_C");
const std::string kRootG = rootFromEnv("KONTUR_DRIVE_G");

// Collection folders under IMGdown/ and IMGdat/ of an entry's root, by range of
// database numbers; the short names are the ones the database table prints.
struct basFold {
    int lo, hi;
    const char* fold;
};
// Ranges are searched in order and the first match wins. Both 80..88 and 800..850 map to RoboWenk,
// and every number from 900 up maps to Video. A number in no range gets an empty name, so its
// collection part is just "/".
const basFold kBasFold[] = {
    {7, 7, "OLTO"},          {10, 10, "IndOut15"},   {15, 15, "SILU"},
    {17, 17, "SINR45"},      {20, 20, "DOCUS"},      {31, 31, "LowCase"},
    {50, 50, "Indoor"},      {52, 52, "PLR_NYU2"},   {60, 62, "CamSDD30"},
    {80, 88, "RoboWenk"},    {100, 102, "CIFAR10"},  {200, 201, "cityscapes"},
    {300, 309, "PLR_IDOL"},  {400, 430, "PLR_YORK"}, {500, 501, "RefQuery"},
    {800, 850, "RoboWenk"},  {900, 2147483647, "Video"},
};

const char* collFold(int dbas) {
    for (const basFold& f : kBasFold)
        if (dbas >= f.lo && dbas <= f.hi) return f.fold;
    return "";
}

// Recording conditions of the listed collections; numbers without a name of
// their own build their folders with an empty condition.
const char* condIdol(int dbas) {
    static const char* const c[] = {"dum_cloudy1", "dum_cloudy2", "dum_cloudy3",
                                    "dum_cloudy4", "dum_night1",  "dum_sunny1"};
    // The index counts from 300, so 303 gives "dum_cloudy4". Numbers 306..309 get the empty
    // condition. Only the 300..309 branch of u_BaseInfo calls this, so the index is never
    // negative.
    return dbas <= 305 ? c[dbas - 300] : "";
}

const char* condYork(int dbas) {
    static const char* const c11[] = {"11places/pioneer/day1", "11places/pioneer/day2",
                                      "11places/pioneer/nit1", "11places/pioneer/nit2"};
    static const char* const c17[] = {"17places/day_vme1", "17places/day_vme2",
                                      "17places/night_vme1", "17places/night_vme2"};
    // Numbers 400..403 index the first list and 410..413 the second. Every other number of
    // 400..430, such as 405, gets the empty condition.
    if (dbas >= 400 && dbas <= 403) return c11[dbas - 400];
    if (dbas >= 410 && dbas <= 413) return c17[dbas - 410];
    return "";
}

// Robot-frame splits that exist, with their part labels.
const char* partRobo(int dbas) {
    // Numbers of 800..850 not listed here return nullptr, and u_BaseInfo then stops with "not
    // specified".
    switch (dbas) {
        case 800: return "Fulls";
        case 810: return "Trna";
        case 811: return "Trnb";
        case 812: return "Trnc";
        case 813: return "Trnd";
        case 820: return "Tsta";
        case 821: return "Tstb";
        case 822: return "Tstc";
        case 823: return "Tstd";
        default: return nullptr;
    }
}

// Copies s into a path buffer; a text that does not fit stops instead of being cut.
void setPth(char* dst, const std::string& s, const char* src) {
    // Each buffer holds lenBasPth = lenMxPthUtil + 1 bytes. A text of exactly lenMxPthUtil
    // characters therefore still fits, because memcpy copies size() + 1 bytes including the
    // terminator.
    if (s.size() > (size_t)lenMxPthUtil)
        u_Stop("%s: path of %zu characters exceeds %d: %s\n", src, s.size(), lenMxPthUtil,
               s.c_str());
    memcpy(dst, s.c_str(), s.size() + 1);
}

void setLabel(char* dst, size_t cap, const char* s) {
    // snprintf cuts a longer text at cap - 1 characters and always terminates it. labColl holds at
    // most 14 characters and labPart at most 20.
    snprintf(dst, cap, "%s", s);
}

// Image folder root + img, data folder root + dat (both relative to the root,
// as "IMGdown/..." and "IMGdat/..."), and the data subfolders.
void setFolders(stuBasInfo* J, const char* root, const std::string& img, const std::string& dat) {
    const char* src = "u_BaseInfo";
    setPth(J->pthImg, std::string(root) + img, src);
    setPth(J->pthDat, std::string(root) + dat, src);
    // pthDat is copied into d after it is set, so every subfolder starts from the finished data
    // path. For example, root "/r/" and "IMGdat/OLTO/" give pthHst "/r/IMGdat/OLTO/LHST/".
    std::string d = J->pthDat;
    setPth(J->pthHst, d + "LHST/", src);
    setPth(J->pthDsc, d + "DSCimg/", src);
    setPth(J->pthDnn, d + "DSCnn/", src);
    setPth(J->pthDall, d + "DSCall/", src);
    setPth(J->pthLchr, d + "LCHAR/", src);
}

// An entry with a fixed image count, its names in "ImgFinas.txt" and its labels
// in "ImgCatLb.txt" of the data folder.
void entryFile(stuBasInfo* J, int n, int nCat, int nLev, const char* root, const std::string& img,
               const std::string& dat) {
    m_BaseUtil(J, n);
    // This compares pointers, not text. Entries given DRIVE_C or DRIVE_G skip u_BaseDrive even
    // when those hold the same folder as DRIVE.
    if (root == DRIVE) u_BaseDrive(J);  // home-root entries: every path starts at the root
    setFolders(J, root, img, dat);
    // Both files are read from pthDat, so setFolders has to run first.
    l_ImgNames(J->pthDat, n);
    l_CatgLabImg(J->pthDat, n, J->CatLab);
    J->nImg = n;
    J->nCat = nCat;
    J->nLev = nLev;
}

// An entry whose images are the names of its image folder with the extension.
// More names than the capacity stop before positions or labels are written.
void entryList(stuBasInfo* J, int cap, int nLev, const char* root, const std::string& img,
               const std::string& dat, const char* ext) {
    // The arrays are sized to cap before the folder is listed. nAll stays at cap while nImg
    // becomes the listed count.
    m_BaseUtil(J, cap);
    setFolders(J, root, img, dat);
    int n = r_ImgNamesDir(J->pthImg, ext);
    if (n > cap)
        u_Stop("u_BaseInfo: %d images in %s, room for %d.\n", n, J->pthImg, cap);
    J->nImg = n;
    J->nLev = nLev;
}

// Entries whose frames are not counted yet: paths only, then the count stops.
[[noreturn]] void entryUncounted(stuBasInfo* J, const std::string& img, const std::string& dat) {
    // Only paths are allocated, because u_DirFileCount ends the run before any position or label
    // would be used.
    m_BasePaths(J);
    u_BaseDrive(J);
    setFolders(J, DRIVE, img, dat);
    u_DirFileCount(J->pthImg);
}

// CIFAR-10: the description's label array stays empty, labels live in CifBase.
void entryCif(stuBasInfo* J, int dbas) {
    // Database 100 takes all 60000 images, 101 the 50000 training images and 102 the 10000 test
    // images.
    int n = dbas == 100 ? CifBase.nImg : dbas == 101 ? CifBase.nTrn : CifBase.nTst;
    m_BasePaths(J);
    // CatLab gets n entries but is never filled here, because the labels go into CifBase.Lab.
    m_BaseZug(J, n);
    u_BaseDrive(J);
    setFolders(J, DRIVE, "IMGdown/CIFAR10/", "IMGdat/CIFAR10/");
    if (dbas == 100) {
        // If only the label block exists (from a split opened earlier), it is freed first.
        // m_CifBase then takes both blocks afresh, so no old label block is left behind.
        if (!CifBase.Img) {
            d_CifBaseLb(&CifBase);
            m_CifBase(&CifBase, CifBase.nImg);
        }
        // Every call for database 100 rereads the whole image file, even when the block was
        // already filled.
        LoadCifColl(&CifBase);
    } else if (!CifBase.Lab) {
        m_CifBaseLb(&CifBase, CifBase.nImg);
    }
    // The labels are read on every call, for the splits too, always into a block of nImg bytes.
    LoadCifLabl(&CifBase);
    J->dbas = 100;  // kept: the splits load their images as the whole collection
    J->nImg = n;
    J->nCat = 10;
    J->nLev = 2;
    J->nRow = J->nCol = 32;
    J->nPix = 32 * 32;
    J->typBas = 2;
}

void checkPos(const stuBasInfo& J, int i, const char* src) {
    if (i < 0 || i >= J.nImg) u_Stop("%s: image %d outside 0..%d.\n", src, i, J.nImg - 1);
}

const std::string& nameOf(int i, const char* src) {
    // Casting to size_t turns a negative i into a huge value, so negative positions stop here as
    // well.
    if ((size_t)i >= AIMGNAMES.size())
        u_Stop("%s: image %d has no name (%zu names loaded).\n", src, i, AIMGNAMES.size());
    return AIMGNAMES[(size_t)i];
}

void freePth(char** p) {
    free(*p);
    *p = nullptr;
}

}  // namespace

const char* DRIVE_C = kRootC.c_str();
const char* DRIVE_G = kRootG.c_str();

// ---------------------------------------------------------------- allocate and free

void m_BasePaths(stuBasInfo* J) {
    if (bDISPmem > 0) printf("m_BasePaths");
    // Listing the ten pointers lets one loop give each its own buffer of lenBasPth bytes.
    char** P[] = {&J->pthImg, &J->pthDth, &J->pthDat,  &J->pthHst,  &J->pthDsc,
                  &J->pthDnn, &J->pthDall, &J->pthAnn, &J->pthLchr, &J->pthSklb};
    for (char** p : P) *p = u_AllocArr<char>(lenBasPth, "m_BasePaths");
    if (bDISPmem > 0) printf(".");
}

void d_BasePaths(stuBasInfo* J) {
    // Frees in the reverse of the allocation order. freePth nulls each pointer of this record
    // after freeing it.
    char** P[] = {&J->pthSklb, &J->pthLchr, &J->pthAnn, &J->pthDall, &J->pthDnn,
                  &J->pthDsc,  &J->pthHst,  &J->pthDat, &J->pthDth,  &J->pthImg};
    for (char** p : P) freePth(p);
}

void m_BaseFinas(stuBasInfo* J, int n) {
    if (bDISPmem > 0) printf("m_BaseFinas %d images", n);
    J->IxImg = u_AllocArr<int>(n, "m_BaseFinas");
    J->CatLab = u_AllocArr<int>(n, "m_BaseFinas");
    J->CatCnt = u_AllocArr<int>(nBasCatMx, "m_BaseFinas");
    // nAll records the capacity, and u_ImgZugBas uses it to bound label lookups.
    J->nAll = n;
    if (bDISPmem > 0) printf(".");
}

// Zero-filled like m_BaseFinas: no label of an unlabelled collection is undefined.
void m_BaseZug(stuBasInfo* J, int n) {
    if (bDISPmem > 0) printf("m_BaseZug %d images", n);
    J->IxImg = u_AllocArr<int>(n, "m_BaseZug");
    J->CatLab = u_AllocArr<int>(n, "m_BaseZug");
    J->CatCnt = u_AllocArr<int>(nBasCatMx, "m_BaseZug");
    J->nAll = n;
    if (bDISPmem > 0) printf(".");
}

void d_BaseFinas(stuBasInfo* J) {
    free(J->CatCnt);
    free(J->CatLab);
    free(J->IxImg);
    J->CatCnt = J->CatLab = J->IxImg = nullptr;
    J->nAll = 0;
}

void m_BaseUtil(stuBasInfo* J, int n) {
    if (bDISPmem > 0) printf("m_BaseUtil %d images\n", n);
    m_BasePaths(J);
    m_BaseFinas(J, n);
}

void d_BaseUtil(stuBasInfo J) {
    if (bDISPmem > 0) printf("d_BaseUtil");
    // Frees arrays first, then paths, then the name list, so any record that u_BaseInfo filled can
    // be passed.
    d_BaseFinas(&J);
    d_BasePaths(&J);
    // AIMGNAMES is shared, so freeing any one record clears the names used by every record.
    AIMGNAMES.clear();
    if (bDISPmem > 0) printf(".");
}

void d_BaseInfo(stuBasInfo J) { d_BaseUtil(J); }

// ---------------------------------------------------------------- utilities

void u_BaseDrive(stuBasInfo* J) {
    char* P[] = {J->pthImg, J->pthDth, J->pthDat,  J->pthHst,  J->pthDsc,
                 J->pthDnn, J->pthDall, J->pthAnn, J->pthLchr, J->pthSklb};
    // setFolders later overwrites most buffers. pthDth and pthAnn keep the bare root unless an
    // entry sets them, as database 52 does.
    for (char* p : P) setPth(p, DRIVE, "u_BaseDrive");
}

void i_BaseArhToArh(stuBasInfo J, dimArchit* A) {
    // Rows go to szI[0] and columns to szI[1].
    A->nLev = J.nLev;
    A->szI[0] = J.nRow;
    A->szI[1] = J.nCol;
}

// ---------------------------------------------------------------- locating

void u_BaseInfo(int dbas, stuBasInfo* J) {
    if (bDISP > 4) printf("u_BaseInfo for base %d\n", dbas);
    *J = stuBasInfo{};
    J->dbas = dbas;
    const std::string coll = std::string(collFold(dbas)) + "/";
    // Database 7, for example, gives "IMGdown/OLTO/" and "IMGdat/OLTO/".
    const std::string dn = "IMGdown/" + coll, dt = "IMGdat/" + coll;

    switch (dbas) {
        // The arguments are the image count, category count, level count, root, image folder and
        // data folder.
        case 7: entryFile(J, 240, 8, 5, DRIVE, dn, dt); break;
        case 10: entryFile(J, 4485, 15, 4, DRIVE, dn + "SameSize/", dt); break;
        case 15:  // sets no level count: the check below stops it
            entryFile(J, 2100, 0, 0, DRIVE_C, dn + "Images/", dt + "Images/C/");
            break;
        case 17: entryFile(J, 31500, 45, 5, DRIVE, dn, dt); break;
        // Database 31 passes dt as both folders, so its images are read from IMGdat/LowCase/ under
        // DRIVE_G.
        case 31: entryFile(J, 158, 26, 1, DRIVE_G, dt, dt); break;
        case 50: entryFile(J, 6694, 67, 5, DRIVE, dn + "Images/", dt); break;
        case 52:
            // NYU2 has no name file. Its counts and size are fixed here, and LoadImgSTB builds the
            // image file names from numbers.
            m_BaseUtil(J, 1449);
            u_BaseDrive(J);
            setFolders(J, DRIVE, dn + "Images/", dt);
            // pthDth is set after u_BaseDrive, so it does not stay at the bare root.
            setPth(J->pthDth, std::string(DRIVE) + dn + "Depths/", "u_BaseInfo");
            setPth(J->pthAnn, std::string(J->pthDat) + "AnnImg/", "u_BaseInfo");
            J->bDth = 1;
            J->nImg = 1449;
            J->nCat = 27;
            J->nLev = 5;
            J->nRow = 480;
            J->nCol = 640;
            J->nPix = 480 * 640;
            bOneIndexing = 1;  // files are numbered from 1
            break;
        case 60:
        case 61:
        case 62: {
            static const char* const part[] = {"training/", "validation/", "test/"};
            static const int n[] = {9898, 600, 600};
            // dbas - 60 picks the part, so 61 reads validation/ with 600 images.
            entryFile(J, n[dbas - 60], 30, 5, DRIVE, dn + part[dbas - 60], dt + part[dbas - 60]);
            setLabel(J->labColl, sizeof J->labColl, "CAMSDD");
            // Prints the first loaded name; AIMGNAMES must be non-empty here.
            if (dbas == 60) printf("%s\n", AIMGNAMES.front().c_str());
            break;
        }
        case 100:
        case 101:
        case 102: entryCif(J, dbas); break;
        case 200:
        case 201:
            // Database 200 lists one city folder with room for 200 images; 201 lists the full
            // training folder with room for 3000.
            entryList(J, dbas == 200 ? 200 : 3000, 7, DRIVE_G,
                      dbas == 200 ? "IMGdown/cityscapes_data/leftImg8bit/train/aachen/"
                                  : "IMGdown/cityscapes_data/leftImg8bit/trainAll/",
                      dt, ".png");
            setLabel(J->labColl, sizeof J->labColl, "CityDaim");
            J->typBas = 3;
            if (J->nImg == 0) u_Stop("no images.\n");
            break;
        // entryUncounted never returns, so case 20 does not run into case 30.
        case 20: entryUncounted(J, dn, dt);
        case 30: u_Stop("u_BaseInfo: database 30 (patches) has no folders set up.\n");
        case 71: u_Stop("not useful as not properly folded.\n");
        default:
            // Only 80..83 and 88 are counted. Numbers 84..87 fall through to "does not exists".
            if ((dbas >= 80 && dbas <= 83) || dbas == 88) {
                entryUncounted(J, dn, dt);
            } else if (dbas >= 300 && dbas <= 309) {
                std::string c = std::string(condIdol(dbas)) + "/";
                // Database 302, for example, lists "IMGdown/PLR_IDOL/dum_cloudy3/png/" under
                // DRIVE_G for .png names.
                entryList(J, 2500, 4, DRIVE_G, dn + c + "png/", dt + c, ".png");
                J->bCnd = 1;
            } else if (dbas >= 400 && dbas <= 430) {
                std::string c = std::string(condYork(dbas)) + "/";
                // An empty condition leaves c as "/", so 405 lists "IMGdown/PLR_YORK//".
                entryList(J, 5000, 4, DRIVE_G, dn + c, dt + c, ".png");
                J->bCnd = 1;
            } else if (dbas == 500 || dbas == 501) {
                std::string c = dbas == 500 ? "Ref/" : "Qry/";
                entryList(J, 5000, 4, DRIVE_C, dn + c, dt + c, ".jpg");
                J->bCnd = 1;
            } else if (dbas >= 800 && dbas <= 850) {
                const char* part = partRobo(dbas);
                if (!part) u_Stop("u_BaseInfo: database %d is not specified.\n", dbas);
                setLabel(J->labPart, sizeof J->labPart, part);
                // The size, levels and labPart are set before entryUncounted, which ends the run
                // while counting the folder.
                J->nRow = 196;
                J->nCol = 480;
                J->nLev = 4;
                bOneIndexing = 1;
                entryUncounted(J, dn, dt);
            } else if (dbas >= 900) {
                // Every number from 900 up lists IMGdown/Video/ directly, with room for 1500
                // images.
                entryList(J, 1500, 5, DRIVE_C, dn, dt, ".png");
            } else {
                u_Stop("database %d does not exists.\n", dbas);
            }
    }

    u_Assert((J->nLev > 0) && (J->nLev <= 7), "( J->nLev>0) && ( J->nLev<=7)");
    if (J->nImg == 0) u_Stop("no images (extension specified correctly?).\n");

    // Database 52 builds its file names from numbers, and CIFAR-10 images come from the memory
    // block, so neither has a first named file to open. Numbers 800..850 stop before reaching this
    // point.
    const bool bNoFile = dbas == 52 || (dbas >= 100 && dbas <= 102) || (dbas >= 800 && dbas <= 850);
    if (!bNoFile) {
        if (bDISP > 0) printf("u_BaseInfo (general sec):");
        // kept: folder and name are joined directly (folders end in '/')
        std::string lfp = std::string(J->pthImg) + nameOf(0, "u_BaseInfo");
        int sz[3] = {0, 0, 0};
        std::string why;
        if (v_ImgFile(lfp.c_str(), kImgSideMax, sz, &why) != IMGRD_OK)
            u_Stop("File %s not loaded/found. Exiting.\n%s\n", lfp.c_str(), why.c_str());
        if (bDISP > 0) printf(" lfp = %s\n", lfp.c_str());
        // sz comes back as rows, then columns.
        J->nRow = sz[0];
        J->nCol = sz[1];
        J->nPix = sz[0] * sz[1];
        if (J->fctDwn != 0) DispNotUpdated("LoadImgSTB: downsampling (line 998)");
        if (bDISP > 0) printf("size loaded image [%d %d] (test)\n", sz[0], sz[1]);
    }

    // The positions are the identity. Every entry reaching this line has at least nImg slots,
    // because entryList stops when the count exceeds cap.
    for (int i = 0; i < J->nImg; i++) J->IxImg[i] = i;

    const int catChecked[] = {7, 10, 15, 17, 31, 50, 60};
    for (int d : catChecked) {
        if (d != dbas) continue;
        // The histogram's result mx is compared with nCat. For database 7, the labels must come
        // out as 8 categories.
        int mx = u_CatgLabHist(J->CatLab, J->nImg, J->CatCnt, nBasCatMx);
        if (bDISP > 0) {
            printf("#cat %d ", mx);
            DispArrInt(J->CatCnt, mx, "MemCount ");
        }
        if (mx != J->nCat)
            u_Stop("u_BaseInfo: Loaded and expected # of cats not same: %d<>%d\n", mx, J->nCat);
    }

    // Derived after the folders, so it follows pthDsc: ".../DSCimg/Sklb".
    setPth(J->pthSklb, std::string(J->pthDsc) + "Sklb", "u_BaseInfo");
    if (bDISP > 4) DispBasePaths(*J);

    if (dbas == 7 || dbas == 10 || dbas == 17 || dbas == 50) J->typCat = 1;
    if (dbas >= 60 && dbas <= 62) J->typCat = 3;
}

void u_BaseInfoUser(stuBasInfo* J, char** argv) {
    // argv[1] is the image folder and argv[2] the descriptor folder; argv[0] is only checked for
    // presence.
    if (!argv || !argv[0] || !argv[1] || !argv[2])
        u_Stop("u_BaseInfoUser: requires an image folder and a descriptor folder.\n");
    m_BasePaths(J);
    setPth(J->pthImg, argv[1], "u_BaseInfoUser");
    setPth(J->pthDsc, argv[2], "u_BaseInfoUser");
    if (bDISP > 2) printf("u_BaseInfoUser...");
    // Declared [[noreturn]]: the run ends in u_DirFileCount.
    u_DirFileCount(J->pthImg);
}

void u_BaseInfoDscPth(stuBasInfo* J, const char* pthDsc) {
    if (!pthDsc) u_Stop("u_BaseInfoDscPth: no descriptor folder given.\n");
    m_BasePaths(J);
    setPth(J->pthDsc, pthDsc, "u_BaseInfoDscPth");
    if (bDISP > 2) printf("u_BaseInfoDscPth...");
    u_DirFileCount(J->pthImg);
}

// ---------------------------------------------------------------- loading

void LoadImgSTB(stuBasInfo* J, int i, uint8_t** img) {
    checkPos(*J, i, "LoadImgSTB");
    // Splits 101 and 102 also carry dbas 100, so i is a position in the whole 60000-image block,
    // not within the split.
    if (J->dbas == 100) {
        if (!CifBase.Img)
            u_Stop("LoadImgSTB: the CIFAR-10 image block is not loaded (database 100 loads it).\n");
        *img = u_AllocArr<uint8_t>(CIF_IMGBYTES, "LoadImgSTB");
        LoadCif10(CifBase, i, *img);
        return;
    }
    std::string lfp;
    const bool bRobo = J->dbas >= 800 && J->dbas <= 850;
    if (J->dbas == 52) {
        bOneIndexing = 1;
        // The files are numbered from 1, so i = 0 reads "Irgb1.png".
        lfp = std::string(J->pthImg) + "/Irgb" + std::to_string(i + 1) + ".png";
    } else if (bRobo) {
        bOneIndexing = 1;
        // labPart "Trna" with i = 4, for example, reads ".../Trna_5.png".
        lfp = std::string(J->pthImg) + "/" + J->labPart + "_" + std::to_string(i + 1) + ".png";
        printf("%s\n", lfp.c_str());
    } else {
        // An extra "/" joins folder and name here, unlike the direct join in u_BaseInfo.
        lfp = std::string(J->pthImg) + "/" + nameOf(i, "LoadImgSTB");
        if (J->fctDwn != 0) {
            if (bDISP > 2)
                printf("LoadImgSTB: downsample [%d %d] with d=%d: ", J->nRow, J->nCol, J->fctDwn);
            DispNotUpdated("LoadImgSTB: downsampling");
        }
    }
    int sz[3] = {0, 0, 0}, res = 0;
    std::string why;
    *img = lt_Img(lfp.c_str(), 3, kImgSideMax, sz, &res, &why);
    if (!*img) u_Stop("File %s not loaded/found. Exiting.\n%s\n", lfp.c_str(), why.c_str());
    int w = sz[1], h = sz[0], c = sz[2];
    J->nCol = w;
    J->nRow = h;
    J->nChaFil = c;
    // For database 52 and robot frames, nChaLd and nPix keep their earlier values.
    if (J->dbas != 52 && !bRobo) {
        J->nChaLd = c;
        J->nPix = h * w;
        if (bDispLoadImg > 0) printf("Loaded %d-byte image %s\n", c, lfp.c_str());
    }
}

void LoadMapDepthJbas(int i, float* M, stuBasInfo J) {
    // Without depth maps M is left untouched. In u_BaseInfo only database 52 sets bDth.
    if (!J.bDth) return;
    if (!J.pthDth || !J.pthDth[0]) u_Stop("pthDth not specified\n");
    if (!M) u_Stop("LoadMapDepthJbas: map not allocated.\n");
    checkPos(J, i, "LoadMapDepthJbas");
    // The depth files are numbered from 1 like the images, so i = 0 reads "Mdth1".
    if (J.dbas == 52) i++;
    std::string path = std::string(J.pthDth) + "/Mdth" + std::to_string(i);
    // Reads nPix values, so M needs 307200 floats for a 480 x 640 NYU2 image.
    l_MapF(path.c_str(), M, J.nPix);
    if (bDISPsave > 0) printf("Loaded Map %s\n", path.c_str());
}

void u_ImgZugBas(stuBasInfo J, int i, int dbas, imgZug* Z) {
    checkPos(J, i, "u_ImgZugBas");
    // For folder-listing entries nAll is the capacity, so the i < nImg bound from checkPos is the
    // tighter one there.
    if (!J.CatLab || i >= J.nAll) u_Stop("u_ImgZugBas: image %d has no label.\n", i);
    // Databases 52 and 100 have no name list, so their record gets "-" as its name.
    const std::string name = (dbas == 52 || dbas == 100) ? "-" : nameOf(i, "u_ImgZugBas");
    u_ImgZug(name, 0, dbas, J.CatLab[i], Z);
}

void Load2ImgSTB(int argc, char** argv, uint8_t** img1, uint8_t** img2, stuBasInfo* J) {
    int i1 = 0, i2 = 0;
    // Reads the database number and the two image positions from the arguments, then loads both
    // images against one record.
    int dbas = u_ArgCollImg2(argc, argv, &i1, &i2);
    u_BaseInfo(dbas, J);
    LoadImgSTB(J, i1, img1);
    LoadImgSTB(J, i2, img2);
}

void u_ifpBas(stuBasInfo J, int i, const char* txt) {
    // Always stops the run, naming the caller's text, the position and the database.
    u_Stop("%s: image %d of database %d: are its files numbered from zero or from one?\n",
           txt ? txt : "u_ifpBas", i, J.dbas);
}

// ---------------------------------------------------------------- printers

void DispBasePaths(stuBasInfo J) {
    printf("File paths:\n");
    // Prints eight of the ten paths; pthDth and pthAnn are not shown.
    const char* P[] = {J.pthImg, J.pthDat,  J.pthHst,  J.pthDsc,
                       J.pthDnn, J.pthDall, J.pthLchr, J.pthSklb};
    for (const char* p : P) printf("%s\n", p ? p : "");
}
