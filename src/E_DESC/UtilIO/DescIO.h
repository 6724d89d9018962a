// Image descriptor file (".dsc"): the whole spcDESCAbs of one image.
// Sections in this order (raw little-endian): the 26-byte head (type 10),
// skeleton contours, radial signatures, the curve-partition block (arcs and
// straights), shapes, int32 66666, four-cornered figures, bundles, 11 and 18
// shape labels of 6 bytes (Scors, Sfine of the level-0 shape record),
// int32 99999, the image record. Each section carries its own level count.
// si_Desc writes through a temporary file renamed over the target only when
// complete; li_Desc reads into an allocated space, lim_Desc allocates each
// level's records with the stored counts and records the allocated levels, so
// that d_DESCabs frees either space.
#pragma once

#include "A_ANF/Archit/ArchitAnf.h"
#include "E_DESC/Anf/DescSpc.h"
#include "E_DESC/UtilIO/DescFileHead.h"
#include "IMGPROC/Proc/ImgZug.h"

constexpr int DESCHEAD_SZMAX = 5000;  // largest plausible image side in a head

// ---- whole file ----
void si_Desc(dimArchit A, spcDESCAbs S, imgZug Z, const char* path);
void li_Desc(dimArchit* A, spcDESCAbs* S, imgZug* Z, const char* path);
void lim_Desc(dimArchit* A, spcDESCAbs* S, imgZug* Z, const char* path);
// li_Desc into a space of m_DESCabsFit (or m_DESCabs): each level record whose
// stored count exceeds its capacity is first grown, at most to the capacity
// m_DESCabs gives for Cap and depth, so that a file loads (or is refused)
// exactly as into a space that m_DESCabs allocated for Cap and depth.
void li_DescFit(dimArchit* A, spcDESCAbs* S, imgZug* Z, const char* path, dimImgSpc Cap,
                int depth);
#define KT_DESC_FIT 1  // li_DescFit and m_DESCabsFit are there

// ---- heads ----
// Reads and checks the head of an image or focus descriptor file.
void li_DescHead(fhedDesc* H, const char* path);
// The head checks of li_DescHead (levels 1..10, sides 1..DESCHEAD_SZMAX,
// depth 1..5, space type 1 or 2); who prefixes the message. Stops (exit 1).
void v_DescHeadUsual(const fhedDesc& H, const char* who);
// Largest szV and szH over the first n names of AFILENAMES, typ of the last.
void u_DescFileHeadMax(int n, fhedDesc* H);

// ---- printers ----
void DispVectCountSaved(dimArchit A, spcDESCAbs S);
