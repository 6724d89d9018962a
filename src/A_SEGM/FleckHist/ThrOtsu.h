// Global Otsu threshold of a 256-bin byte histogram with its value count n.
// The result is a bin index 0..255; callers take values at or above it as ON.
// The three forms differ only in where the work arrays live: f_GlobThrOtsu
// keeps its own, f_GlobThrOtsuMo uses three caller arrays of 256 floats (p ends
// as the criterion, w the cumulative shares, mu the cumulative means),
// f_GlobThrOtsuWb the work bench wkbGlbThres (the same three arrays in a row).
#pragma once

// ---- records ----
struct wkbGlbThres {
    float Buf[768] = {};  // 0..255 shares then criterion, 256..511 cumulative
                          // shares, 512..767 cumulative means
};

// ---- thresholds ----
int f_GlobThrOtsu(const int h[256], int n);
int f_GlobThrOtsuMo(const int h[256], int n, float* p, float* w, float* mu);
int f_GlobThrOtsuWb(const int h[256], int n, wkbGlbThres* W);
