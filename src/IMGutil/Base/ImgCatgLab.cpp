/*
 * Reads each image's category label from a text file, counts images per category, and lists the
 * images of one category. Categories start at 1; the caller owns every array.
 */
#include "IMGutil/Base/ImgCatgLab.h"

#include <cstdio>
#include <string>

#include "A_ANF/PPP/Disp.h"
#include "A_ANF/PPP/RawIO.h"

void l_CatgLabImg(const char* dir, int n, int* lab) {
    std::string path = std::string(dir) + "ImgCatLb.txt";
    FILE* f = fopen_in(path.c_str(), "r");
    if (!f) u_Stop("could not open file %s\n", path.c_str());
    if (bDISPload > 1) printf("l_CatgLabImg %s", path.c_str());
    for (int i = 0; i < n; i++) {
        if (fscanf(f, "%d", &lab[i]) != 1) {
            fclose(f);
            u_Stop("l_CatgLabImg: %s holds %d labels, %d asked\n", path.c_str(), i, n);
        }
    }
    fclose(f);
    if (bDISPload > 1 && n > 0) printf(" 1st and last: %d %d\n", lab[0], lab[n - 1]);
}

int u_CatgLabHist(const int* lab, int n, int* cnt, int cap) {
    // With n of 0 the largest label is 0, so nothing is cleared or counted.
    int mx = n > 0 ? lab[0] : 0;
    for (int i = 1; i < n; i++)
        if (lab[i] > mx) mx = lab[i];
    if (mx > cap) DispAllocEx("u_CatgLabHist", mx, cap);
    // Only the first mx slots are cleared, and label L is counted in cnt[L-1]: labels {2,1,2}
    // return 2 with cnt {1,2}.
    for (int j = 0; j < mx; j++) cnt[j] = 0;
    for (int i = 0; i < n; i++)
        if (lab[i] >= 1) cnt[lab[i] - 1]++;
    return mx;
}

int u_CatgIx1(const int* lab, int n, int ixCat, int* ix) {
    u_Assert(ixCat > 0, "ixCat>0");
    int k = 0;
    for (int i = 0; i < n; i++)
        if (lab[i] == ixCat) ix[k++] = i;
    return k;
}
