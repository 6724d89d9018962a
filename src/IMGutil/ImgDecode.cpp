#include "IMGutil/ImgDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "IMGutil/FileIO.h"

// The library decoders report errors through longjmp. Each runs in a
// function of its own whose only state is a context record owned by the
// caller, so nothing with a destructor is skipped and nothing the jump
// could leave undefined is read after it.

namespace {

const int kJpegScanMax = 100;  // progressive files of every encoder have far fewer

void Undecoded(imgDec* D, const char* msg) {
    D->res = IMGRD_UNDECODED;
    D->why = msg;
}

// The 8-bit buffer px of n channels becomes what D asked for.
void Deliver(imgDec* D, uint8_t* px, int n) {
    int rows = D->szI[0], cols = D->szI[1];
    if (D->req != 0 && D->req != n) px = u_ImgChannels(px, n, D->req, rows, cols);
    if (px && D->b16) px = (uint8_t*)u_ImgTo16(px, (size_t)rows * cols * (D->req ? D->req : n));
    if (!px) return Undecoded(D, "out of memory");
    D->px = px;
    D->res = IMGRD_OK;
}

uint8_t Blinn(int x, int y) {
    unsigned t = (unsigned)(x * y + 128);
    return (uint8_t)((t + (t >> 8)) >> 8);
}

// ---------------------------------------------------------------- JPEG

// The warnings of one kind read through in a decode: the first as the
// decoder words it, and how many there were.
struct jpegWarn {
    char first[JMSG_LENGTH_MAX];
    int n;
};

struct jpegCtx {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    jmp_buf jb;
    char msg[JMSG_LENGTH_MAX];
    jpegWarn kept;  // warnings that change no pixel
    jpegWarn left;  // bytes left after scan data
    bool bSeen[MAX_COMPONENTS];
    uint8_t* px;
    uint8_t* row;
};

[[noreturn]] void JpegFail(j_common_ptr c) {
    auto* J = (jpegCtx*)c->client_data;
    (*c->err->format_message)(c, J->msg);
    longjmp(J->jb, 1);
}

// Refuses the file with a reason of our own.
[[noreturn]] void JpegRefuse(jpegCtx* J, const char* msg) {
    snprintf(J->msg, sizeof J->msg, "%s", msg);
    longjmp(J->jb, 1);
}

// Notes the components of the current scan.
void JpegNoteScan(jpegCtx* J) {
    j_decompress_ptr d = &J->cinfo;
    for (int i = 0; i < d->comps_in_scan; i++)
        J->bSeen[d->cur_comp_info[i]->component_index] = true;
}

void JpegNote(j_common_ptr c, jpegWarn* W) {
    if (W->n++ == 0) (*c->err->format_message)(c, W->first);
}

// Warnings (level -1) of missing or damaged data refuse the file: libjpeg
// would go on and fill what is missing. Traces (level >= 0) are dropped, and
// so are the warnings that say nothing about the pixels. Three warnings are
// read through and kept for the loader to print:
// - bytes before a marker that belong to no segment, met while the header is
//   read, before the first scan's header (between two header segments; the
//   decoder passes over them), and spectral fields of a sequential scan
//   other than 0 to 63 (often left at 0; the sequential decoder reads every
//   coefficient of a block whatever they say): no pixel depends on them;
// - bytes left once a scan has begun (after a scan's entropy-coded data,
//   before a restart marker, the next scan or the end marker; bytes between
//   the header segments of a later scan count here too, the decoder's state
//   does not tell them apart): padding that cameras and scanners write and
//   every decoder of the field reads past, or what a decoder that lost its
//   place in damaged data left when it finished its blocks early. JPEG
//   holds no checksum, so the two cannot be told apart: the pixels are
//   those libjpeg decodes, and the warning claims no more. (libjpeg counts
//   only the bytes beyond the few it has read ahead of the blocks it
//   decoded, so a few bytes of padding may pass without a warning.)
// Whether every scan arrived is checked apart.
void JpegMessage(j_common_ptr c, int level) {
    if (level >= 0) return;
    auto* J = (jpegCtx*)c->client_data;
    int code = c->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC) return;
    bool bScanBegun = J->cinfo.input_scan_number > 0;  // the first scan's header was read
    if (code == JWRN_EXTRANEOUS_DATA && bScanBegun) return JpegNote(c, &J->left);
    if (code == JWRN_EXTRANEOUS_DATA || code == JWRN_NOT_SEQUENTIAL) return JpegNote(c, &J->kept);
    JpegFail(c);
}

// The warnings read through, one line for each kind: the first, and how
// many followed.
void JpegWarnings(const jpegCtx* J, imgDec* D) {
    auto more = [](const jpegWarn& W) {
        return W.n > 1 ? " (and " + std::to_string(W.n - 1) + " more such warnings)" : std::string();
    };
    if (J->kept.n > 0)
        D->warn.push_back(std::string("warning read through, no pixel lost: ") + J->kept.first +
                          more(J->kept));
    if (J->left.n > 0)
        D->warn.push_back(std::string("warning read through: ") + J->left.first + more(J->left) +
                          " (bytes after scan data the decoder did not use: padding of some "
                          "cameras and scanners, or damage, which JPEG cannot show)");
}

// Called between steps of input: bounds the number of scans and notes which
// components the scans cover.
void JpegProgress(j_common_ptr c) {
    auto* J = (jpegCtx*)c->client_data;
    if (J->cinfo.input_scan_number > kJpegScanMax) {
        char msg[40];
        snprintf(msg, sizeof msg, "more than %d scans", kJpegScanMax);
        JpegRefuse(J, msg);
    }
    JpegNoteScan(J);
}

// Whether every coefficient of every component was sent: a file cut between
// scans and closed with its end marker leaves some unsent, and libjpeg would
// take them as zero.
bool JpegComplete(jpegCtx* J) {
    j_decompress_ptr d = &J->cinfo;
    for (int i = 0; i < d->num_components; i++)
        if (!J->bSeen[i]) return false;
    if (d->progressive_mode)
        for (int i = 0; i < d->num_components; i++)
            for (int k = 0; k < DCTSIZE2; k++)
                if (d->coef_bits[i][k] != 0) return false;
    return true;
}

void JpegRun(FILE* f, imgDec* D, jpegCtx* J) {
    j_decompress_ptr d = &J->cinfo;
    if (setjmp(J->jb)) {
        jpeg_destroy_decompress(d);
        free(J->px);
        free(J->row);
        J->px = nullptr;
        if (D->res == IMGRD_OK) Undecoded(D, J->msg);
        return;
    }
    jpeg_create_decompress(d);  // clears all but the error manager
    d->client_data = J;
    d->progress = &J->progress;
    jpeg_stdio_src(d, f);
    jpeg_read_header(d, TRUE);
    // libjpeg's arithmetic decoder reads a marker met inside a scan as the
    // end of its data and supplies zeros from there, by design, and the
    // encoder leaves out trailing zero bytes: a cut scan cannot be told from
    // a whole one. Such files are refused from their frame header (the
    // loader's checks refuse them before, from their markers).
    if (d->arith_code) {
        jpeg_destroy_decompress(d);
        D->res = IMGRD_REFUSED;
        D->why = kJpegArithmeticWhy;
        return;
    }
    if (!v_ImgSides(D, d->image_height, d->image_width)) {
        jpeg_destroy_decompress(d);
        return;
    }
    bool bCmyk = d->jpeg_color_space == JCS_CMYK || d->jpeg_color_space == JCS_YCCK;
    bool bGrey = d->num_components == 1 && !bCmyk;
    D->szI[2] = bGrey ? 1 : 3;
    if (D->bHead) {
        jpeg_destroy_decompress(d);
        D->res = IMGRD_OK;
        return;
    }
    JpegNoteScan(J);  // the first scan, read with the header
    // CMYK is turned into RGB here; Deliver makes it what was asked for.
    int nOut = bCmyk ? 3 : D->req == 1 ? 1 : D->req == 0 ? D->szI[2] : 3;
    d->out_color_space = bCmyk ? JCS_CMYK : nOut == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(d);
    if (!JpegComplete(J)) JpegRefuse(J, "Premature end of JPEG file: scans are missing");
    size_t rows = d->output_height, cols = d->output_width, nIn = d->output_components;
    J->px = (uint8_t*)malloc(rows * cols * nOut);
    J->row = (uint8_t*)malloc(cols * nIn);
    if (!J->px || !J->row) JpegRefuse(J, "out of memory");
    while (d->output_scanline < rows) {
        size_t y = d->output_scanline;
        JSAMPROW r = bCmyk ? J->row : J->px + y * cols * nOut;
        jpeg_read_scanlines(d, &r, 1);
        if (!bCmyk) continue;
        // Inverted CMYK as the Adobe files hold it, multiplied with black;
        // libjpeg has turned YCCK into the same form.
        uint8_t* o = J->px + y * cols * 3;
        for (size_t x = 0; x < cols; x++, r += 4, o += 3)
            for (int k = 0; k < 3; k++) o[k] = Blinn(r[k], r[3]);
    }
    jpeg_finish_decompress(d);
    jpeg_destroy_decompress(d);
    free(J->row);
    J->row = nullptr;
    uint8_t* px = J->px;
    J->px = nullptr;
    JpegWarnings(J, D);
    Deliver(D, px, nOut);
}

// ---------------------------------------------------------------- PNG

struct pngCtx {
    png_structp png;
    png_infop info;
    char msg[200];
    uint8_t* px;
    png_bytep* rows;
};

[[noreturn]] void PngError(png_structp png, png_const_charp msg) {
    auto* P = (pngCtx*)png_get_error_ptr(png);
    snprintf(P->msg, sizeof P->msg, "%s", msg);
    png_longjmp(png, 1);
}

// Warnings concern ancillary chunks (dropped with their damage), never pixels.
void PngWarning(png_structp, png_const_charp) {}

// Replaces the nPix indices in P->px by their colours (n = 3, or 4 with the
// alpha of a tRNS chunk, 255 beyond it); an index beyond the palette is an
// error.
void PngLookUp(pngCtx* P, int n, size_t nPix) {
    png_colorp pal = nullptr;
    int nPal = 0, nTrans = 0;
    png_bytep trans = nullptr;
    png_get_PLTE(P->png, P->info, &pal, &nPal);
    if (n == 4) png_get_tRNS(P->png, P->info, &trans, &nTrans, nullptr);
    uint8_t* out = (uint8_t*)malloc(nPix * n);
    if (!out) png_error(P->png, "out of memory");
    for (size_t i = 0; i < nPix; i++) {
        int ix = P->px[i];
        if (ix >= nPal) {
            free(out);
            png_error(P->png, "a palette index beyond the palette");
        }
        uint8_t* o = out + i * n;
        o[0] = pal[ix].red;
        o[1] = pal[ix].green;
        o[2] = pal[ix].blue;
        if (n == 4) o[3] = ix < nTrans ? trans[ix] : 255;
    }
    free(P->px);
    P->px = out;
}

void PngRun(FILE* f, imgDec* D, pngCtx* P) {
    P->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, P, PngError, PngWarning);
    P->info = P->png ? png_create_info_struct(P->png) : nullptr;
    if (!P->info) {
        png_destroy_read_struct(&P->png, nullptr, nullptr);
        return Undecoded(D, "out of memory");
    }
    if (setjmp(png_jmpbuf(P->png))) {
        png_destroy_read_struct(&P->png, &P->info, nullptr);
        free(P->px);
        free(P->rows);
        P->px = nullptr;
        if (D->res == IMGRD_OK) Undecoded(D, P->msg);
        return;
    }
    png_structp png = P->png;
    png_infop info = P->info;
    // libpng's benign errors stay warnings: those left concern ancillary
    // chunks (a known bad colour profile, as many photographs carry), since
    // the damage it would pass over in the image data is refused here and
    // before (palette indices are looked up below; the file's checks refuse
    // surplus compressed data). Ancillary chunks are bounded in number and
    // size, so none can make it inflate without end.
    png_set_benign_errors(png, 1);
    png_set_chunk_cache_max(png, 1000);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_init_io(png, f);
    png_read_info(png, info);
    if (!v_ImgSides(D, png_get_image_height(png, info), png_get_image_width(png, info))) {
        png_destroy_read_struct(&P->png, &P->info, nullptr);
        return;
    }
    int depth = png_get_bit_depth(png, info);
    // Palette images are read as one index a byte and looked up here, where
    // every index is checked against the palette.
    bool bPal = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (bPal)
        png_set_packing(png);
    else
        png_set_expand(png);  // grey below 8 bits to 8, tRNS to alpha
    if (depth == 16 && !D->b16) png_set_strip_16(png);
    if (D->b16 && depth < 16 && !bPal) png_set_expand_16(png);
    const uint16_t one = 1;
    if (D->b16 && *(const uint8_t*)&one == 1) png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int n = bPal ? (png_get_valid(png, info, PNG_INFO_tRNS) ? 4 : 3) : png_get_channels(png, info);
    D->szI[2] = n;
    if (D->bHead) {
        png_destroy_read_struct(&P->png, &P->info, nullptr);
        D->res = IMGRD_OK;
        return;
    }
    size_t rows = png_get_image_height(png, info), stride = png_get_rowbytes(png, info);
    P->px = (uint8_t*)malloc(rows * stride);
    P->rows = (png_bytep*)malloc(rows * sizeof(png_bytep));
    if (!P->px || !P->rows) png_error(png, "out of memory");
    for (size_t y = 0; y < rows; y++) P->rows[y] = P->px + y * stride;
    png_read_image(png, P->rows);
    png_read_end(png, info);  // reads to the end: a damaged chunk after the rows refuses the file
    if (bPal) PngLookUp(P, n, rows * stride);
    png_destroy_read_struct(&P->png, &P->info, nullptr);
    free(P->rows);
    P->rows = nullptr;
    uint8_t* px = P->px;
    P->px = nullptr;
    if (D->b16 && !bPal) {
        D->px = px;
        D->res = IMGRD_OK;
        return;
    }
    Deliver(D, px, n);
}

// ---------------------------------------------------------------- GIF

int GifRead(GifFileType* g, GifByteType* buf, int n) {
    return (int)fread(buf, 1, (size_t)n, (FILE*)g->UserData);
}

std::string GifWhy(int err) {
    const char* s = GifErrorString(err);
    return s ? s : "damaged GIF";
}

// The first image, drawn on its screen: pixels outside the image have the
// background colour, transparent ones stay 0 in every channel (alpha
// included); 4 channels.
void GifRun(FILE* f, imgDec* D) {
    int err = 0;
    GifFileType* g = DGifOpen(f, GifRead, &err);
    if (!g) return Undecoded(D, GifWhy(err).c_str());
    std::string why;
    uint8_t* px = nullptr;
    uint8_t* ix = nullptr;
    int transp = -1;
    D->szI[2] = 4;
    if (!v_ImgSides(D, g->SHeight, g->SWidth)) {
        DGifCloseFile(g, &err);
        return;
    }
    if (D->bHead) {
        DGifCloseFile(g, &err);
        D->res = IMGRD_OK;
        return;
    }
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(g, &type) == GIF_ERROR) {
            why = GifWhy(g->Error);
            break;
        }
        if (type == TERMINATE_RECORD_TYPE) {
            why = "the GIF holds no image";
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) {
                why = GifWhy(g->Error);
                break;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] == 4)
                transp = (ext[1] & 1) ? ext[4] : -1;
            while (ext && DGifGetExtensionNext(g, &ext) != GIF_ERROR) {
            }
            if (ext) {
                why = GifWhy(g->Error);
                break;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            why = "damaged GIF: unknown block";
            break;
        }
        if (DGifGetImageDesc(g) == GIF_ERROR) {
            why = GifWhy(g->Error);
            break;
        }
        const GifImageDesc& im = g->Image;
        long long W = g->SWidth, H = g->SHeight;
        if (im.Width < 1 || im.Height < 1 || im.Left < 0 || im.Top < 0 ||
            (long long)im.Left + im.Width > W || (long long)im.Top + im.Height > H) {
            why = "damaged GIF: its first image does not lie on its screen";
            break;
        }
        const ColorMapObject* map = im.ColorMap ? im.ColorMap : g->SColorMap;
        if (!map) {
            why = "damaged GIF: no colour table";
            break;
        }
        ix = (uint8_t*)malloc((size_t)im.Width * im.Height);
        px = (uint8_t*)malloc((size_t)W * H * 4);
        if (!ix || !px) {
            why = "out of memory";
            break;
        }
        // Interlaced rows come in four passes: every 8th from 0, every 8th
        // from 4, every 4th from 2, every 2nd from 1.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        int nPass = im.Interlace ? 4 : 1;
        bool bOk = true;
        for (int p = 0; p < nPass && bOk; p++)
            for (int y = im.Interlace ? kStart[p] : 0; y < im.Height && bOk;
                 y += im.Interlace ? kStep[p] : 1)
                bOk = DGifGetLine(g, ix + (size_t)y * im.Width, im.Width) != GIF_ERROR;
        if (!bOk) {
            why = GifWhy(g->Error);
            break;
        }
        uint8_t bg[4] = {0, 0, 0, 255};
        if (g->SColorMap && g->SBackGroundColor < g->SColorMap->ColorCount) {
            const GifColorType& c = g->SColorMap->Colors[g->SBackGroundColor];
            bg[0] = c.Red;
            bg[1] = c.Green;
            bg[2] = c.Blue;
        }
        for (size_t i = 0; i < (size_t)W * H; i++) memcpy(px + 4 * i, bg, 4);
        for (int y = 0; y < im.Height && bOk; y++) {
            const uint8_t* s = ix + (size_t)y * im.Width;
            uint8_t* o = px + (((size_t)(im.Top + y) * W) + im.Left) * 4;
            for (int x = 0; x < im.Width; x++, o += 4) {
                if (s[x] == transp) {
                    memset(o, 0, 4);
                } else if (s[x] >= map->ColorCount) {
                    bOk = false;
                    break;
                } else {
                    const GifColorType& c = map->Colors[s[x]];
                    o[0] = c.Red;
                    o[1] = c.Green;
                    o[2] = c.Blue;
                    o[3] = 255;
                }
            }
        }
        if (!bOk) why = "damaged GIF: a pixel index beyond its colour table";
        break;
    }
    DGifCloseFile(g, &err);
    free(ix);
    if (!why.empty()) {
        free(px);
        return Undecoded(D, why.c_str());
    }
    Deliver(D, px, 4);
}

}  // namespace

// ---------------------------------------------------------------- decoders

void lt_Jpeg(FILE* f, imgDec* D) {
    if (fseeko(f, 0, SEEK_SET) != 0) return Undecoded(D, "cannot be read");
    jpegCtx* J = (jpegCtx*)calloc(1, sizeof(jpegCtx));
    if (!J) return Undecoded(D, "out of memory");
    J->cinfo.err = jpeg_std_error(&J->err);
    J->err.error_exit = JpegFail;
    J->err.emit_message = JpegMessage;
    J->progress.progress_monitor = JpegProgress;
    D->res = IMGRD_OK;
    JpegRun(f, D, J);
    free(J);
}

void lt_Png(FILE* f, imgDec* D) {
    if (fseeko(f, 0, SEEK_SET) != 0) return Undecoded(D, "cannot be read");
    pngCtx P = {};
    D->res = IMGRD_OK;
    PngRun(f, D, &P);
}

void lt_Gif(FILE* f, imgDec* D) {
    if (fseeko(f, 0, SEEK_SET) != 0) return Undecoded(D, "cannot be read");
    D->res = IMGRD_OK;
    GifRun(f, D);
}

// ---------------------------------------------------------------- PNM

long long v_PnmHead(FILE* f, long long v[3], int* comp, std::string* why) {
    auto space = [](int c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (fseeko(f, 0, SEEK_SET) != 0 || getc(f) != 'P') return *why = "cannot be read", -1;
    *comp = getc(f) == '6' ? 3 : 1;
    int c = getc(f);
    for (int i = 0; i < 3; i++) {
        for (;;) {
            while (c != EOF && space(c)) c = getc(f);
            if (c != '#') break;
            while (c != EOF && c != '\n' && c != '\r') c = getc(f);
        }
        if (c < '0' || c > '9') return *why = "damaged PNM header", -1;
        v[i] = 0;
        while (c >= '0' && c <= '9') {
            v[i] = v[i] * 10 + (c - '0');
            if (v[i] > 1 << 24) return *why = "damaged PNM header", -1;
            c = getc(f);
        }
    }
    if (c == EOF) return *why = "truncated: the header has no end", -1;
    if (!space(c)) return *why = "damaged PNM header", -1;
    if (v[2] < 1 || v[2] > 65535) return *why = "damaged PNM header: largest value above 65535", -1;
    return ftello(f);
}

// Samples are scaled from 0..largest value to the full range of their width
// (8 bits up to 255, else 16 bits, big-endian in the file); 8-bit output
// keeps the high byte of 16-bit samples. A sample above the largest value is
// damage.
void lt_Pnm(FILE* f, imgDec* D) {
    long long v[3];
    int comp = 1;
    long long at = v_PnmHead(f, v, &comp, &D->why);
    if (at < 0) {
        D->res = IMGRD_REFUSED;
        return;
    }
    D->szI[2] = comp;
    if (!v_ImgSides(D, v[1], v[0])) return;
    D->res = IMGRD_OK;
    if (D->bHead) return;
    long long maxv = v[2];
    int bps = maxv > 255 ? 2 : 1;
    size_t n = (size_t)v[0] * v[1] * comp;
    uint8_t* raw = (uint8_t*)malloc(n * bps);
    if (!raw) return Undecoded(D, "out of memory");
    if (fread(raw, bps, n, f) != n) {
        free(raw);
        D->res = IMGRD_REFUSED;
        D->why = "truncated: the file holds fewer samples than its header declares";
        return;
    }
    long long full = bps == 2 ? 65535 : 255;
    void* out = malloc(n * (D->b16 ? 2 : 1));
    bool bOk = out != nullptr;
    for (size_t i = 0; i < n && bOk; i++) {
        long long s = bps == 2 ? (long long)raw[2 * i] << 8 | raw[2 * i + 1] : raw[i];
        if (s > maxv) {
            bOk = false;
            break;
        }
        if (maxv != full) s = (s * full + maxv / 2) / maxv;
        if (D->b16)
            ((uint16_t*)out)[i] = (uint16_t)(bps == 2 ? s : s * 257);
        else
            ((uint8_t*)out)[i] = (uint8_t)(bps == 2 ? s >> 8 : s);
    }
    free(raw);
    if (!bOk) {
        free(out);
        return Undecoded(D, out ? "damaged PNM: a sample above its largest value" : "out of memory");
    }
    if (D->b16) {
        D->px = out;
        return;
    }
    Deliver(D, (uint8_t*)out, comp);
}

// ---------------------------------------------------------------- BMP

namespace {

uint32_t Le16(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

}  // namespace

bool r_BmpHead(FILE* f, bmpHead* B) {
    uint8_t h[50] = {};
    if (fseeko(f, 0, SEEK_SET) != 0 || fread(h, 1, sizeof h, f) < 30) return false;
    B->off = Le32(h + 10);
    B->hsz = Le32(h + 14);
    if (B->hsz == 12) {
        B->cols = Le16(h + 18);
        B->rows = Le16(h + 20);
        B->bpp = Le16(h + 24);
        B->comp = 0;
        B->nClr = 0;
    } else {
        B->cols = (int32_t)Le32(h + 18);
        B->rows = (int32_t)Le32(h + 22);
        B->bpp = Le16(h + 28);
        B->comp = Le32(h + 30);
        B->nClr = Le32(h + 46);
    }
    return true;
}

bool u_BmpPaletted(FILE* f) {
    bmpHead B;
    if (!r_BmpHead(f, &B)) return false;
    bool bHsz = B.hsz == 12 || B.hsz == 40 || B.hsz == 56 || B.hsz == 108 || B.hsz == 124;
    return bHsz && B.comp == 0 && (B.bpp == 1 || B.bpp == 4 || B.bpp == 8);
}

// The palette follows the header, 3 bytes an entry after a 12-byte header,
// else 4 (blue, green, red, unused). It holds the header's colour count, or
// every index of the bit count when the count is 0 (or above it, and always
// after a 12-byte header, which has no count), and at most the entries that
// fit before the pixel offset: bytes after it are no colours. A pixel index
// beyond the palette refuses the file.
void lt_BmpPal(FILE* f, imgDec* D) {
    bmpHead B;
    if (!r_BmpHead(f, &B)) return Undecoded(D, "damaged BMP header");
    D->szI[2] = 3;
    long long rows = std::llabs(B.rows);
    if (!v_ImgSides(D, rows, B.cols)) return;
    long long entry = B.hsz == 12 ? 3 : 4, nAll = 1LL << B.bpp;
    long long nHead = B.nClr == 0 || B.nClr > nAll ? nAll : B.nClr;
    long long nPal = std::min((B.off - 14 - B.hsz) / entry, nHead);
    if (nPal < 1) return Undecoded(D, "damaged BMP: no palette");
    uint8_t pal[256][4];
    for (long long i = 0; i < nPal; i++)
        if (fseeko(f, 14 + B.hsz + i * entry, SEEK_SET) != 0 || fread(pal[i], 1, 3, f) != 3)
            return Undecoded(D, "damaged BMP: palette cut");
    size_t cols = (size_t)B.cols, rowBytes = (cols * B.bpp + 7) / 8;
    size_t stride = (cols * B.bpp + 31) / 32 * 4;
    uint8_t* px = (uint8_t*)malloc((size_t)rows * cols * 3);
    uint8_t* row = (uint8_t*)malloc(rowBytes);
    const char* bad = px && row ? nullptr : "out of memory";
    for (long long y = 0; y < rows && !bad; y++) {
        if (fseeko(f, B.off + y * (long long)stride, SEEK_SET) != 0 ||
            fread(row, 1, rowBytes, f) != rowBytes) {
            bad = "truncated";
            break;
        }
        // Rows run bottom-up unless the height is negative.
        uint8_t* o = px + (size_t)(B.rows < 0 ? y : rows - 1 - y) * cols * 3;
        for (size_t x = 0; x < cols; x++, o += 3) {
            int ix = B.bpp == 8   ? row[x]
                     : B.bpp == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                  : (row[x / 8] >> (7 - x % 8)) & 1;
            if (ix >= nPal) {
                bad = "damaged BMP: a pixel index beyond its palette";
                break;
            }
            o[0] = pal[ix][2];
            o[1] = pal[ix][1];
            o[2] = pal[ix][0];
        }
    }
    free(row);
    if (bad) {
        free(px);
        return Undecoded(D, bad);
    }
    Deliver(D, px, 3);
}

// ---------------------------------------------------------------- utilities

bool v_ImgSides(imgDec* D, long long rows, long long cols) {
    D->szI[0] = (int)std::min<long long>(rows, INT32_MAX);
    D->szI[1] = (int)std::min<long long>(cols, INT32_MAX);
    if (rows < 1 || cols < 1) {
        D->res = IMGRD_REFUSED;
        D->why = "its header declares no pixels";
        return false;
    }
    if (rows > D->sideMax || cols > D->sideMax) {
        D->res = IMGRD_TOOLARGE;
        char buf[96];
        snprintf(buf, sizeof buf, "%lld x %lld pixels; sides above %d are refused", rows, cols,
                 D->sideMax);
        D->why = buf;
        return false;
    }
    return true;
}

uint8_t* u_ImgChannels(uint8_t* src, int nFrom, int nTo, int rows, int cols) {
    if (nFrom == nTo) return src;
    size_t nPix = (size_t)rows * cols;
    uint8_t* dst = (uint8_t*)malloc(nPix * nTo);
    if (!dst) {
        free(src);
        return nullptr;
    }
    const uint8_t* s = src;
    uint8_t* o = dst;
    for (size_t i = 0; i < nPix; i++, s += nFrom, o += nTo) {
        bool bGrey = nFrom <= 2;
        uint8_t alpha = nFrom == 2 ? s[1] : nFrom == 4 ? s[3] : 255;
        if (nTo <= 2) {
            o[0] = bGrey ? s[0] : (uint8_t)((s[0] * 77 + s[1] * 150 + s[2] * 29) >> 8);
        } else {
            o[0] = s[0];
            o[1] = bGrey ? s[0] : s[1];
            o[2] = bGrey ? s[0] : s[2];
        }
        if (nTo == 2 || nTo == 4) o[nTo - 1] = alpha;
    }
    free(src);
    return dst;
}

uint16_t* u_ImgTo16(uint8_t* src, size_t n) {
    uint16_t* dst = (uint16_t*)malloc(n * 2);
    if (dst)
        for (size_t i = 0; i < n; i++) dst[i] = (uint16_t)(src[i] * 257);
    free(src);
    return dst;
}
