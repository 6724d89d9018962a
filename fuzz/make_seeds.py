#!/usr/bin/python3
"""Writes small seed images of every format the loader reads, whole, cut at
half and header only, one folder per format family:
    fuzz/make_seeds.py OUT-DIR
Families: jpeg, png, gif, bmp (BMP and TGA), psdpnm (PSD and PNM).
Needs python3-numpy, python3-pil and cjpeg (libjpeg-turbo-progs)."""
import io
import os
import struct
import subprocess
import sys
import zlib

import numpy as np
from PIL import Image

R, C = 12, 10   # rows, columns of every seed


def pattern(ch, rows=R, cols=C):
    r, c = np.mgrid[0:rows, 0:cols]
    return np.stack([(r * 7 + c * 13 + k * 50) % 256 for k in range(ch)], -1).astype(np.uint8)


def pil(img, fmt, **kw):
    b = io.BytesIO()
    img.save(b, fmt, **kw)
    return b.getvalue()


# ---------------------------------------------------------------- PNG
def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))


def png(ctype, depth, samples, plte=None, trns=None, interlace=False):
    """samples: rows x cols x ch array of ints (indices or grey for ctype 0/3)."""
    rows, cols, ch = samples.shape

    def packed(sub):
        out = b""
        for row in sub:
            if depth == 16:
                line = b"".join(struct.pack(">H", int(v)) for v in row.reshape(-1))
            elif depth == 8:
                line = bytes(int(v) for v in row.reshape(-1))
            else:
                bits = "".join(format(int(v), "0%db" % depth) for v in row.reshape(-1))
                bits += "0" * (-len(bits) % 8)
                line = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
            out += b"\0" + line
        return out

    if interlace:
        raw = b""
        for y0, x0, dy, dx in [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4),
                               (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]:
            sub = samples[y0::dy, x0::dx]
            if sub.size:
                raw += packed(sub)
    else:
        raw = packed(samples)
    ihdr = struct.pack(">IIBBBBB", cols, rows, depth, ctype, 0, 0, 1 if interlace else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if plte is not None:
        out += chunk(b"PLTE", bytes(plte))
    if trns is not None:
        out += chunk(b"tRNS", bytes(trns))
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def png_seeds():
    s = {}
    g = pattern(1)
    s["grey8.png"] = png(0, 8, g)
    s["grey1.png"] = png(0, 1, g % 2)
    s["grey4_trns.png"] = png(0, 4, g % 16, trns=[0, 3])
    s["grey16.png"] = png(0, 16, g.astype(np.uint32) * 257)
    s["rgb8.png"] = png(2, 8, pattern(3))
    s["rgb16_il.png"] = png(2, 16, pattern(3).astype(np.uint32) * 257, interlace=True)
    s["ga8.png"] = png(4, 8, pattern(2))
    s["rgba8_il.png"] = png(6, 8, pattern(4), interlace=True)
    s["rgba16.png"] = png(6, 16, pattern(4).astype(np.uint32) * 259 % 65536)
    pal = [v for i in range(16) for v in (i * 16, 255 - i * 16, i * 7)]
    s["pal4_trns.png"] = png(3, 4, g % 16, plte=pal, trns=[0, 128, 255])
    s["pal8_il.png"] = png(3, 8, g % 16, plte=pal, interlace=True)
    s["pal2.png"] = png(3, 2, g % 4, plte=pal[:12])
    return s


# ---------------------------------------------------------------- JPEG
def jpeg_seeds():
    rgb = Image.fromarray(pattern(3, 16, 24))
    return {
        "base.jpg": pil(rgb, "JPEG", quality=80),
        "base_444.jpg": pil(rgb, "JPEG", quality=90, subsampling=0),
        "prog.jpg": pil(rgb, "JPEG", quality=80, progressive=True),
        "grey.jpg": pil(rgb.convert("L"), "JPEG", quality=80),
        "grey_prog.jpg": pil(rgb.convert("L"), "JPEG", progressive=True),
        "cmyk.jpg": pil(rgb.convert("CMYK"), "JPEG", quality=80),
        "restart.jpg": restart(pil(rgb, "JPEG", quality=70)),
        "quirks.jpg": quirks(pil(rgb, "JPEG", quality=80)),
        "left.jpg": left(pil(rgb, "JPEG", quality=80)),
        "arith.jpg": cjpeg(rgb, "-arithmetic"),
        "arith_prog.jpg": cjpeg(rgb, "-arithmetic", "-progressive"),
    }


def cjpeg(img, *opts):
    """img through libjpeg-turbo's cjpeg (which writes arithmetic coding)."""
    return subprocess.run(["cjpeg", *opts], input=pil(img, "PPM"), stdout=subprocess.PIPE,
                          check=True).stdout


def restart(jpg):
    """A restart interval of 0 blocks (none) declared before the frame."""
    at = jpg.index(b"\xff\xc0")
    return jpg[:at] + b"\xff\xdd\x00\x04\x00\x00" + jpg[at:]


def quirks(jpg):
    """Legal quirks read through: bytes between two header segments, the
    scan's spectral selection left at 0 to 0."""
    b = bytearray(jpg)
    sos = b.index(b"\xff\xda")
    b[sos + 2 + (b[sos + 2] << 8 | b[sos + 3]) - 2] = 0
    dqt = b.index(b"\xff\xdb")
    b[dqt:dqt] = b"\x07\x07"
    return bytes(b)


def left(jpg):
    """Bytes left after the scan's data, before the end marker, as cameras
    pad their frames or a decoder that lost its place in damaged data leaves
    them: read through with a warning (more than the few bytes the decoder
    reads ahead, which it does not report)."""
    eoi = jpg.rindex(b"\xff\xd9")
    return jpg[:eoi] + bytes(range(1, 17)) + jpg[eoi:]


# ---------------------------------------------------------------- GIF
def gif_seeds():
    p = Image.fromarray(pattern(3)).quantize(16)
    s = {"plain.gif": pil(p, "GIF", interlace=False),
         "interlaced.gif": pil(p, "GIF", interlace=True),
         "transp.gif": pil(p, "GIF", transparency=3, interlace=False)}
    # A smaller first frame on a larger screen: screen sides patched, image
    # placed at (2, 3).
    b = bytearray(s["plain.gif"])
    struct.pack_into("<HH", b, 6, C + 6, R + 5)
    at = b.index(b"\x2c", 13 + 3 * (2 << (b[10] & 7)))
    struct.pack_into("<HH", b, at + 1, 3, 2)
    s["screen.gif"] = bytes(b)
    frames = [Image.fromarray(pattern(3)).quantize(8), Image.fromarray(255 - pattern(3)).quantize(8)]
    s["anim.gif"] = pil(frames[0], "GIF", save_all=True, append_images=frames[1:], loop=0)
    return s


# ---------------------------------------------------------------- BMP, TGA
def bmp(bpp, px, pal=None, top_down=False, comp=0, hsz=40, gap=0, nclr=None):
    """px: rows x cols of indices (bpp <= 8) or rows x cols x 3/4 RGB(A);
    16 bits: 5-5-5, or 5-6-5 with bit masks (comp 3); 32 bits with bit
    masks: red in the low byte, alpha in the high one. The masks follow a
    40-byte header and lie inside larger ones. gap: bytes between the header
    (and palette) and the pixels; nclr: the header's colour count (default
    the palette's length)."""
    rows, cols = px.shape[:2]
    stride = (cols * bpp + 31) // 32 * 4
    data = b""
    order = range(rows) if top_down else range(rows - 1, -1, -1)
    for r in order:
        if bpp <= 8:
            bits = "".join(format(int(v), "0%db" % bpp) for v in px[r])
            bits += "0" * (-len(bits) % 8)
            line = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
        elif bpp == 16:
            red, green, blue = (px[r][:, k].astype(np.uint32) for k in range(3))
            v = ((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3) if comp == 3 else \
                ((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3)
            line = v.astype("<u2").tobytes()
        elif bpp == 32 and comp == 3:
            line = px[r][:, [0, 1, 2, 3]].tobytes()
        else:
            line = px[r][:, [2, 1, 0] + ([3] if bpp == 32 else [])].tobytes()
        data += line + b"\0" * (stride - len(line))
    palb = b"".join(bytes([b_, g_, r_, 0]) for r_, g_, b_ in (pal or []))
    masks = struct.pack("<IIII", 0xF800, 0x07E0, 0x001F, 0) if bpp == 16 else \
        struct.pack("<IIII", 0xFF, 0xFF00, 0xFF0000, 0xFF000000)
    after = masks[:12] if comp == 3 and hsz == 40 else b""
    palb = after + palb + bytes((i * 37 + 5) % 256 for i in range(gap))
    off = 14 + hsz + len(palb)
    head = struct.pack("<IiiHHIIiiII", hsz, cols, -rows if top_down else rows, 1, bpp, comp,
                       len(data), 2835, 2835, len(pal or []) if nclr is None else nclr, 0)
    if comp == 3 and hsz >= 56:
        head += masks
    head += b"\0" * (hsz - len(head))
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + head + palb + data


def bmp_rle8(idx, pal):
    """8-bit run-length BMP: every pixel a run of one, rows ended by 0 0."""
    rows, cols = idx.shape
    data = b"".join(b"".join(bytes([1, int(v)]) for v in idx[r]) + b"\0\0"
                    for r in range(rows - 1, -1, -1)) + b"\0\1"
    b = bytearray(bmp(8, idx, pal))
    off = struct.unpack_from("<I", b, 10)[0]
    b = b[:off] + data
    struct.pack_into("<I", b, 2, len(b))
    struct.pack_into("<I", b, 30, 1)
    struct.pack_into("<I", b, 34, len(data))
    return bytes(b)


def masks10(b):
    """The masks of a 124-byte header made 2-10-10-10 (10 bits a channel):
    refused by name."""
    b = bytearray(b)
    struct.pack_into("<IIII", b, 54, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)
    return bytes(b)


def bmp_seeds():
    g = pattern(1)[:, :, 0]
    pal = [(i * 16, 255 - i * 16, i * 3) for i in range(16)]
    s = {"pal1.bmp": bmp(1, g % 2, pal[:2]),
         "pal4.bmp": bmp(4, g % 16, pal),
         "pal8.bmp": bmp(8, g % 16, pal),
         "pal8_td.bmp": bmp(8, g % 16, pal, top_down=True),
         "rgb24.bmp": bmp(24, pattern(3)),
         "rgb24_td.bmp": bmp(24, pattern(3), top_down=True),
         "rgba32.bmp": bmp(32, pattern(4)),
         "rgba32_v5.bmp": bmp(32, pattern(4), hsz=124),
         "rgb24_gap.bmp": bmp(24, pattern(3), gap=64),
         "rgb16.bmp": bmp(16, pattern(3)),
         "rgb16_masks_gap.bmp": bmp(16, pattern(3), comp=3, gap=8),
         "rgb16_masks.bmp": bmp(16, pattern(3), comp=3),
         "rgb16_v3.bmp": bmp(16, pattern(3), comp=3, hsz=56),
         "rgb16_v3_gap.bmp": bmp(16, pattern(3), comp=3, hsz=56, gap=12),
         "rgba32_v3.bmp": bmp(32, pattern(4), comp=3, hsz=56),
         "rgba32_v4_masks.bmp": bmp(32, pattern(4), comp=3, hsz=108, gap=12),
         "rgba32_v5_masks.bmp": bmp(32, pattern(4), comp=3, hsz=124),
         "pal4_count_gap.bmp": bmp(4, g % 4, pal, nclr=4, gap=8),
         "rle8.bmp": bmp_rle8(g % 16, pal),
         "rgb32_10bit.bmp": masks10(bmp(32, pattern(4), comp=3, hsz=124))}
    rgb = Image.fromarray(pattern(3))
    s["plain.tga"] = pil(rgb, "TGA")
    s["rle.tga"] = pil(rgb, "TGA", compression="tga_rle")
    s["grey.tga"] = pil(rgb.convert("L"), "TGA")
    s["rgba_rle.tga"] = pil(Image.fromarray(pattern(4)), "TGA", compression="tga_rle")
    s["map.tga"] = pil(rgb.quantize(16), "TGA")
    s["map_rle.tga"] = pil(rgb.quantize(16), "TGA", compression="tga_rle")
    return s


# ---------------------------------------------------------------- PSD, PNM
def psd(ch, rle, depth=8, matte=False):
    """matte: colours composed over white by the alpha (the fourth channel)."""
    px = pattern(ch).astype(np.uint32) * (257 if depth == 16 else 1)
    if matte:
        full = 65535 if depth == 16 else 255
        a = px[:, :, 3:4]
        px[:, :, :3] = full - a + px[:, :, :3] * a // full
    out = b"8BPS" + struct.pack(">H6xHIIHH", 1, ch, R, C, depth, 3) + b"\0" * 12
    out += struct.pack(">H", 1 if rle else 0)
    fmt = ">%dH" % C if depth == 16 else None
    planes = [bytes(px[:, :, k].astype(np.uint8).tobytes()) if depth == 8
              else b"".join(struct.pack(fmt, *row) for row in px[:, :, k]) for k in range(ch)]
    if not rle:
        return out + b"".join(planes)
    rows = []
    for k in range(ch):
        for r in range(R):
            row = planes[k][r * C:(r + 1) * C]
            # a run of the row's first sample over half, literals for the rest
            h = C // 2
            pk = bytes([257 - h, row[0]]) + bytes([C - h - 1]) + row[h:]
            rows.append(pk)
    return out + b"".join(struct.pack(">H", len(p)) for p in rows) + b"".join(rows)


def pnm(magic, ch, maxv, comment=False):
    px = pattern(ch).astype(np.uint32) * maxv // 255
    head = magic + (b"\n# seed\n" if comment else b"\n") + b"%d %d\n%d\n" % (C, R, maxv)
    if maxv > 255:
        return head + b"".join(struct.pack(">H", int(v)) for v in px.reshape(-1))
    return head + px.astype(np.uint8).tobytes()


def psdpnm_seeds():
    return {"raw3.psd": psd(3, False), "rle3.psd": psd(3, True), "rle4.psd": psd(4, True),
            "rle4_matte.psd": psd(4, True, matte=True),
            "raw4_16_matte.psd": psd(4, False, 16, matte=True),
            "raw3_16.psd": psd(3, False, 16),
            "p5_8.pgm": pnm(b"P5", 1, 255, True), "p5_15.pgm": pnm(b"P5", 1, 15),
            "p5_16.pgm": pnm(b"P5", 1, 65535), "p6_8.ppm": pnm(b"P6", 3, 255),
            "p6_16.ppm": pnm(b"P6", 3, 1023, True)}


def main():
    out = sys.argv[1]
    fams = {"jpeg": jpeg_seeds(), "png": png_seeds(), "gif": gif_seeds(), "bmp": bmp_seeds(),
            "psdpnm": psdpnm_seeds()}
    head = {"jpeg": 0, "png": 33, "gif": 13, "bmp": 54, "psdpnm": 26}
    for fam, seeds in fams.items():
        d = os.path.join(out, fam)
        os.makedirs(d, exist_ok=True)
        for name, data in seeds.items():
            assert len(data) < 2048, (name, len(data))
            stem, ext = os.path.splitext(name)
            variants = {name: data, stem + "_cut" + ext: data[:len(data) // 2]}
            if fam == "jpeg":  # up to the first scan's header
                variants[stem + "_head" + ext] = data[:data.index(b"\xff\xda") + 14]
            elif fam == "psdpnm" and ext != ".psd":
                variants[stem + "_head" + ext] = data[:data.index(b"\n", data.index(b"\n") + 1)]
            else:
                n = head[fam] if not name.endswith(".tga") else 18
                variants[stem + "_head" + ext] = data[:n]
            for vn, vd in variants.items():
                with open(os.path.join(d, vn), "wb") as f:
                    f.write(vd)
        print(fam, len(os.listdir(d)), "files")


if __name__ == "__main__":
    main()
