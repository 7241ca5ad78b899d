#!/usr/bin/env python3
"""Draws the game's pictures: the knight, the icon and the About picture.

Standard library only, except for the JPEG step, which uses ImageMagick's
`convert` on the drawn PPM. Run from this folder, the knight and About pictures
are drawn and committed; `--icons FOLDER` draws the icon in every size, which the
build does.
"""
import struct
import sys
import subprocess
import zlib

# A horse's head facing left, as a closed outline in unit coordinates.
OUTLINE = [(0.58, 0.06), (0.66, 0.22), (0.78, 0.35), (0.84, 0.60), (0.86, 0.94),
           (0.48, 0.94), (0.52, 0.78), (0.44, 0.64), (0.30, 0.68), (0.20, 0.74),
           (0.11, 0.68), (0.12, 0.56), (0.36, 0.30), (0.50, 0.22)]
MANE = [[(0.66, 0.22), (0.72, 0.40), (0.74, 0.60)], [(0.72, 0.30), (0.78, 0.50), (0.80, 0.70)]]
EYE = (0.45, 0.38)
NOSTRIL = (0.17, 0.64)


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def dot(self, x, y, colour, radius):
        for dy in range(-radius, radius + 1):
            for dx in range(-radius, radius + 1):
                if dx * dx + dy * dy <= radius * radius + radius:
                    xx, yy = int(round(x)) + dx, int(round(y)) + dy
                    if 0 <= xx < self.w and 0 <= yy < self.h:
                        self.px[yy][xx] = colour

    def line(self, a, b, colour, radius):
        steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1])) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.dot(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, colour, radius)

    def fill(self, points, colour):
        # Even-odd scanline fill of a polygon.
        for y in range(self.h):
            yc = y + 0.5
            xs = []
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 <= yc < y2) or (y2 <= yc < y1):
                    xs.append(x1 + (yc - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for x_from, x_to in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(round(x_from))), min(self.w, int(round(x_to)))):
                    self.px[y][x] = colour


def horse(canvas, x0, y0, size, line, mane, fill=None, radius=0):
    pts = [(x0 + u * (size - 1), y0 + v * (size - 1)) for u, v in OUTLINE]
    if fill is not None:
        canvas.fill(pts, fill)
    for a, b in zip(pts, pts[1:] + pts[:1]):
        canvas.line(a, b, line, radius)
    for stroke in MANE:
        sp = [(x0 + u * (size - 1), y0 + v * (size - 1)) for u, v in stroke]
        for a, b in zip(sp, sp[1:]):
            canvas.line(a, b, mane, radius)
    canvas.dot(x0 + EYE[0] * (size - 1), y0 + EYE[1] * (size - 1), line, max(radius, 0) + (1 if size >= 40 else 0))
    canvas.dot(x0 + NOSTRIL[0] * (size - 1), y0 + NOSTRIL[1] * (size - 1), line, radius)


def write_bmp24(path, c):
    row_pad = (4 - (c.w * 3) % 4) % 4
    data = bytearray()
    for y in reversed(range(c.h)):
        for r, g, b in c.px[y]:
            data += bytes((b, g, r))
        data += b"\0" * row_pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png16(path, c, palette, transparent_index):
    """A 4-bit palette PNG; `c` holds palette indices."""
    raw = bytearray()
    for y in range(c.h):
        raw.append(0)
        row = c.px[y]
        for x in range(0, c.w, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < c.w else 0
            raw.append((hi << 4) | lo)
    ihdr = struct.pack(">IIBBBBB", c.w, c.h, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(p) for p in palette)
    trns = bytes(255 if i != transparent_index else 0 for i in range(len(palette)))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"PLTE", plte)
                + png_chunk(b"tRNS", trns) + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + png_chunk(b"IEND", b""))


def write_png_rgba(path, c):
    """A truecolour PNG with alpha; `c` holds (r, g, b, a)."""
    raw = bytearray()
    for y in range(c.h):
        raw.append(0)
        for p in c.px[y]:
            raw += bytes(p)
    ihdr = struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + png_chunk(b"IEND", b""))


def write_ppm(path, c):
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (c.w, c.h))
        for row in c.px:
            for p in row:
                f.write(bytes(p))


WHITE, DARK, GREY = (255, 255, 255), (24, 24, 24), (128, 128, 128)

# The 16 standard colours; index 0 is the transparent margin.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
TRANSPARENT, BLACK_I, GREY_I, WHITE_I = 0, 0, 8, 15


def knight(scale):
    size = 30 * scale
    c = Canvas(size, size, WHITE)
    horse(c, 2 * scale, 1 * scale, size - 4 * scale, DARK, GREY, radius=scale - 1)
    return c


def icon(scale):
    size = 32 * scale
    # Palette indices; the margin uses a transparent entry of its own.
    palette = list(PALETTE)
    palette[TRANSPARENT] = (0, 0, 0)
    black = 1  # reuse the dark red slot as black so index 0 can stay transparent
    palette[black] = (0, 0, 0)
    c = Canvas(size, size, TRANSPARENT)
    for y in range(scale, size - scale):
        for x in range(scale, size - scale):
            c.px[y][x] = WHITE_I
    horse(c, 3 * scale, 2 * scale, size - 6 * scale, black, GREY_I, radius=scale - 1)
    return c, palette


def large_icon(size):
    """The icon at the theme's other sizes: the same drawing, truecolour."""
    s = size / 32
    clear, white, black, grey = (0, 0, 0, 0), (255, 255, 255, 255), (0, 0, 0, 255), (128, 128, 128, 255)
    c = Canvas(size, size, clear)
    m = max(1, round(s))
    for y in range(m, size - m):
        for x in range(m, size - m):
            c.px[y][x] = white
    horse(c, round(3 * s), round(2 * s), size - round(6 * s), black, grey, radius=max(0, round(s) - 1))
    return c


def svg_icon():
    """The icon as a scalable drawing, on a 32-unit square like the bitmaps."""
    def pts(points):
        return " ".join("%.2f,%.2f" % (3 + u * 25, 2 + v * 25) for u, v in points)
    mane = "".join('<polyline points="%s" fill="none" stroke="#808080" stroke-width="1"/>' % pts(m) for m in MANE)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
            '<rect x="1" y="1" width="30" height="30" fill="#ffffff"/>'
            '<polygon points="%s" fill="none" stroke="#000000" stroke-width="1" stroke-linejoin="round"/>%s'
            '<circle cx="%.2f" cy="%.2f" r="0.9" fill="#000000"/><circle cx="%.2f" cy="%.2f" r="0.6" fill="#000000"/>'
            '</svg>\n') % (pts(OUTLINE), mane, 3 + EYE[0] * 25, 2 + EYE[1] * 25, 3 + NOSTRIL[0] * 25, 2 + NOSTRIL[1] * 25)


def about(scale):
    w, h = 94 * scale, 124 * scale
    c = Canvas(w, h, (250, 246, 232))
    cell = 12 * scale
    for y in range(h):
        for x in range(w):
            if ((x // cell) + (y // cell)) % 2 == 0 and y > 60 * scale:
                c.px[y][x] = (210, 190, 150)
    horse(c, 8 * scale, 6 * scale, 78 * scale, (40, 30, 20), (120, 80, 40), fill=(235, 225, 205), radius=scale)
    return c


# The sizes of the icon theme; 32 and 64 are the original 16-colour icon and its double.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write_rgba(path, c, palette=None):
    """The bare pixels, R G B A bytes row by row: what the game's window icon is made of,
    with nothing to decode at start-up."""
    raw = bytearray()
    for row in c.px:
        for p in row:
            raw += bytes(palette[p] + ((0,) if p == TRANSPARENT else (255,))) if palette else bytes(p)
    with open(path, "wb") as f:
        f.write(raw)


def icons(folder):
    """Every icon, drawn afresh into `folder`: the build makes them from this drawing."""
    for size in ICON_SIZES:
        path = "%s/icon-%d.png" % (folder, size)
        if size in (32, 64):
            c, palette = icon(size // 32)
            write_png16(path, c, palette, TRANSPARENT)
            write_rgba("%s/icon-%d.rgba" % (folder, size), c, palette)
        else:
            c = large_icon(size)
            write_png_rgba(path, c)
            write_rgba("%s/icon-%d.rgba" % (folder, size), c)
    with open("%s/icon.svg" % folder, "w") as f:
        f.write(svg_icon())


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--icons":
        icons(sys.argv[2])
        return
    for scale, suffix in ((1, ""), (2, "@2x")):
        write_bmp24("knight%s.bmp" % suffix, knight(scale))
        write_ppm("about%s.ppm" % suffix, about(scale))
        subprocess.run(["convert", "about%s.ppm" % suffix, "-quality", "92", "about%s.jpg" % suffix], check=True)
        subprocess.run(["rm", "-f", "about%s.ppm" % suffix], check=True)


if __name__ == "__main__":
    main()
