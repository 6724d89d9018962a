// Category labels of a collection's images: one int per image, categories
// numbered from 1, stored one decimal label per line in "ImgCatLb.txt" of the
// collection's data folder. Label arrays belong to the caller.
#pragma once

// ---- load ----
// Reads n labels of dir + "ImgCatLb.txt" into lab; fewer labels stop the run.
void l_CatgLabImg(const char* dir, int n, int* lab);

// ---- utilities ----
// Returns the largest label L and sets cnt[j] (j < L) to the number of images
// labelled j + 1; labels below 1 are not counted. L above cap stops the run.
int u_CatgLabHist(const int* lab, int n, int* cnt, int cap);
// Writes the positions of the images labelled ixCat (>= 1) in increasing
// order into ix (room for n) and returns their number.
int u_CatgIx1(const int* lab, int n, int ixCat, int* ix);
