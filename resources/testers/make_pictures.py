#!/usr/bin/env python3
"""Draws the testers' pictures and writes them beside this script.

    banner.png        PNG 129: the window banner (drawn stretched over the top band)
    drive_hdd.png     PNG 130: hard disk
    drive_ssd.png     PNG 131: solid-state drive
    drive_other.png   PNG 133: any other kind of drive
    drive_usb.png     PNG 134: USB stick or SD card
    tester.ico        the testers' icon (16 to 256 pixels)

Everything is drawn here from simple shapes with the standard library alone, so the files can be
made again on any machine: `python3 make_pictures.py` rewrites them, `--check` only compares the
pictures it would draw with the files in the folder (pixel by pixel) and exits 1 on a difference.

Shapes are signed distance functions: a pixel's coverage is how far its centre lies inside the
edge (half a pixel of ramp), which gives smooth edges without supersampling.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The suite's palette: the testers' window background, their buttons and tiles, and greys.
SKY = (120, 200, 245)        # window background 0xF5C878
SKY_DEEP = (62, 160, 222)
SKY_LIGHT = (168, 222, 250)
TILE = (66, 66, 66)          # buttons and drive tiles 0x424242
CHARCOAL_TOP = (58, 63, 70)
CHARCOAL_BOTTOM = (38, 41, 46)
WHITE = (255, 255, 255)
SILVER_LIGHT = (236, 239, 243)
SILVER = (207, 213, 221)
SILVER_MID = (176, 184, 194)
STEEL = (128, 137, 148)
STEEL_DARK = (92, 100, 111)


# ---------------------------------------------------------------------------------------------
# Canvas and shapes


class Canvas:
    """RGBA picture with premultiplied float channels, painted with shapes in pixel units."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        r, g, b, a = background
        a /= 255.0
        self.px = [[r / 255.0 * a, g / 255.0 * a, b / 255.0 * a, a] for _ in range(width * height)]

    def paint(self, sdf, box, colour, opacity=1.0):
        """Paints the shape sdf(x, y) (negative inside) over the pixels of box = (x0, y0, x1, y1);
        colour is (r, g, b) or (r, g, b, a) or a function of (x, y) giving one."""
        x0, y0, x1, y1 = box
        x0 = max(0, int(math.floor(x0)) - 1)
        y0 = max(0, int(math.floor(y0)) - 1)
        x1 = min(self.width, int(math.ceil(x1)) + 1)
        y1 = min(self.height, int(math.ceil(y1)) + 1)
        fixed = None if callable(colour) else colour
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.width
            for x in range(x0, x1):
                cx = x + 0.5
                cover = 0.5 - sdf(cx, cy)
                if cover <= 0.0:
                    continue
                if cover > 1.0:
                    cover = 1.0
                c = fixed or colour(cx, cy)
                a = (c[3] / 255.0 if len(c) > 3 else 1.0) * cover * opacity
                p = self.px[row + x]
                keep = 1.0 - a
                p[0] = c[0] / 255.0 * a + p[0] * keep
                p[1] = c[1] / 255.0 * a + p[1] * keep
                p[2] = c[2] / 255.0 * a + p[2] * keep
                p[3] = a + p[3] * keep

    def rgba_rows(self):
        """Rows of straight (not premultiplied) 8-bit RGBA."""
        rows = []
        for y in range(self.height):
            row = bytearray()
            for p in self.px[y * self.width:(y + 1) * self.width]:
                a = p[3]
                if a <= 0.0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(min(255, int(round(v / a * 255.0))) for v in p[:3])
                row.append(min(255, int(round(a * 255.0))))
            rows.append(bytes(row))
        return rows


def clamp(v, lo, hi):
    return lo if v < lo else hi if v > hi else v


def mix(c1, c2, t):
    t = clamp(t, 0.0, 1.0)
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def vertical(top, bottom, y0, y1):
    """Colour function: a vertical gradient from y0 to y1."""
    return lambda x, y: mix(top, bottom, (y - y0) / float(y1 - y0))


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # First-order distance: the implicit function divided by the length of its gradient.
    def sdf(x, y):
        u, v = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(u, v)
        if k == 0.0:
            return -min(rx, ry)
        grad = math.hypot(u / rx, v / ry) / k
        return (k - 1.0) / grad
    return sdf


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return sdf


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0.0 else clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0)
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def stroke(paths, width):
    """Round-capped lines of the given width along polylines (lists of points)."""
    segments = []
    for path in paths:
        if len(path) == 1:
            segments.append((path[0][0], path[0][1], path[0][0], path[0][1]))
        for (ax, ay), (bx, by) in zip(path, path[1:]):
            segments.append((ax, ay, bx, by))
    half = width / 2.0

    def sdf(x, y):
        return min(segment_distance(x, y, *s) for s in segments) - half
    return sdf


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))

    def sdf(x, y):
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        d = min(segment_distance(x, y, ax, ay, bx, by) for (ax, ay), (bx, by) in edges)
        return -d if inside else d
    return sdf


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def arc(cx, cy, rx, ry, start, end, steps=None):
    """Points along an ellipse from angle start to end (degrees, counter-clockwise as seen)."""
    steps = steps or max(6, int(abs(end - start) / 6))
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy - ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def box_of(paths, pad):
    xs = [p[0] for path in paths for p in path]
    ys = [p[1] for path in paths for p in path]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


# ---------------------------------------------------------------------------------------------
# Lettering for the banner: a geometric capital alphabet of centre lines in a box of height 1.

GLYPHS = {
    "Q": (1.0, lambda: [arc(0.5, 0.5, 0.5, 0.5, 0, 360, 72), [(0.62, 0.66), (0.98, 1.02)]]),
    "Z": (0.78, lambda: [[(0.0, 0.0), (0.78, 0.0), (0.0, 1.0), (0.78, 1.0)]]),
    "D": (0.86, lambda: [[(0.0, 0.0), (0.36, 0.0)] + arc(0.36, 0.5, 0.5, 0.5, 90, -90, 30)
                         + [(0.0, 1.0), (0.0, 0.0)]]),
    "I": (0.0, lambda: [[(0.0, 0.0), (0.0, 1.0)]]),
    "A": (0.86, lambda: [[(0.0, 1.0), (0.43, 0.0), (0.86, 1.0)], [(0.17, 0.62), (0.69, 0.62)]]),
    "G": (1.0, lambda: [arc(0.5, 0.5, 0.5, 0.5, 42, 360, 64) + [(0.56, 0.5)]]),
    "N": (0.8, lambda: [[(0.0, 1.0), (0.0, 0.0), (0.8, 1.0), (0.8, 0.0)]]),
    "O": (1.0, lambda: [arc(0.5, 0.5, 0.5, 0.5, 0, 360, 72)]),
    "S": (0.78, lambda: [arc(0.39, 0.25, 0.37, 0.25, 28, 270, 40)
                         + arc(0.39, 0.75, 0.39, 0.25, 90, -150, 40)]),
    "T": (0.8, lambda: [[(0.0, 0.0), (0.8, 0.0)], [(0.4, 0.0), (0.4, 1.0)]]),
    "C": (0.92, lambda: [arc(0.5, 0.5, 0.5, 0.5, 45, 315, 54)]),
    " ": (0.35, lambda: []),
}


def lettering(text, x, baseline, height, weight, tracking):
    """Centre lines of text set from x with its capitals standing on baseline; returns the paths
    and the x after the last letter."""
    paths = []
    for ch in text:
        width, make = GLYPHS[ch]
        for path in make():
            paths.append([(x + px * height, baseline - height + py * height) for px, py in path])
        x += width * height + weight + tracking
    return paths, x - weight - tracking


# ---------------------------------------------------------------------------------------------
# The pictures


def pulse_mark(c, x0, y0, size, line_width):
    """The suite's mark: a sky-blue rounded square with a white trace of a measurement."""
    r = size * 0.22
    c.paint(rounded_rect(x0, y0, x0 + size, y0 + size, r), (x0, y0, x0 + size, y0 + size),
            vertical(SKY_LIGHT, SKY_DEEP, y0, y0 + size))
    s = size / 100.0
    trace = [[(x0 + 16 * s, y0 + 54 * s), (x0 + 34 * s, y0 + 54 * s), (x0 + 44 * s, y0 + 26 * s),
              (x0 + 57 * s, y0 + 76 * s), (x0 + 67 * s, y0 + 46 * s), (x0 + 84 * s, y0 + 46 * s)]]
    c.paint(stroke(trace, line_width), box_of(trace, line_width), WHITE)


def banner():
    w, h = 1146, 102
    c = Canvas(w, h, CHARCOAL_BOTTOM + (255,))
    c.paint(lambda x, y: -1.0, (0, 0, w, h), vertical(CHARCOAL_TOP, CHARCOAL_BOTTOM, 0, h))
    # Slanted bands on the right, faint enough for the white version line drawn over them.
    for i, (left, width, alpha) in enumerate([(700, 120, 0.10), (790, 60, 0.16), (880, 150, 0.08),
                                              (1010, 70, 0.14), (1060, 40, 0.22)]):
        slant = 46
        band = polygon([(left + slant, 0), (left + slant + width, 0), (left + width, h), (left, h)])
        c.paint(band, (left, 0, left + slant + width, h), SKY, alpha)
    # The accent line along the bottom edge.
    c.paint(lambda x, y: -1.0, (0, h - 3, w, h), SKY)
    # Mark and product name at the left; the mark is the window's system-menu spot.
    pulse_mark(c, 22, 17, 64, 6.0)
    paths, end = lettering("QZ", 108, 66, 32, 6.0, 5.0)
    c.paint(stroke(paths, 6.0), box_of(paths, 4), SKY)
    paths, end = lettering("DIAGNOSTICS", end + 22, 66, 21, 3.2, 7.5)
    c.paint(stroke(paths, 3.2), box_of(paths, 3), WHITE)
    return c


def drive_hdd():
    c = Canvas(64, 64)
    c.paint(rounded_rect(9, 3, 55, 61, 6), (9, 3, 55, 61), vertical(SILVER_LIGHT, SILVER_MID, 3, 61))
    for x, y in [(13.5, 7.5), (50.5, 7.5), (13.5, 56.5), (50.5, 56.5)]:
        c.paint(circle(x, y, 1.6), (x - 2, y - 2, x + 2, y + 2), STEEL)
    # Platter, its sheen and the spindle.
    c.paint(circle(32, 26, 19), (13, 7, 51, 45), vertical((248, 250, 252), (214, 220, 228), 7, 45))
    c.paint(subtract(circle(32, 26, 13.5), circle(32, 26, 12.3)), (18, 12, 46, 40), SILVER_MID)
    c.paint(circle(32, 26, 5.5), (26, 20, 38, 32), STEEL)
    c.paint(circle(32, 26, 2.0), (29, 23, 35, 29), SILVER_LIGHT)
    # Head arm from its pivot to the head over the platter.
    arm = [[(46, 52), (36, 33)]]
    c.paint(stroke(arm, 4.0), box_of(arm, 3), STEEL_DARK)
    c.paint(circle(46, 52, 4.5), (41, 47, 51, 57), STEEL_DARK)
    c.paint(circle(46, 52, 1.6), (44, 50, 48, 54), SILVER)
    c.paint(rounded_rect(33, 29, 39, 35, 1.5), (33, 29, 39, 35), STEEL_DARK)
    return c


def drive_ssd():
    c = Canvas(64, 64)
    c.paint(rounded_rect(9, 3, 55, 61, 6), (9, 3, 55, 61), vertical(SILVER_LIGHT, SILVER_MID, 3, 61))
    # Label with a bolt for flash memory.
    c.paint(rounded_rect(14, 9, 50, 43, 3.5), (14, 9, 50, 43), vertical(SKY_LIGHT, SKY_DEEP, 9, 43))
    bolt = polygon([(35, 13), (24, 28.5), (31, 28.5), (28, 39), (40, 23.5), (33, 23.5), (37, 13)])
    c.paint(bolt, (23, 12, 41, 40), WHITE)
    # Connector pins along the lower edge.
    for i in range(7):
        x = 17 + i * 4.4
        c.paint(rounded_rect(x, 49, x + 2.6, 56, 0.8), (x, 49, x + 3, 56), STEEL)
    return c


def drive_other():
    c = Canvas(64, 64)
    top, bottom, rx, ry = 13.0, 51.0, 22.0, 7.5
    body = union(ellipse(32, bottom, rx, ry), rounded_rect(32 - rx, top, 32 + rx, bottom, 0.01))
    c.paint(body, (10, top, 54, bottom + ry), vertical(SILVER, SILVER_MID, top, bottom + ry))
    # Seams between the three layers, following the curve of the front.
    for y in (top + 12.7, top + 25.3):
        seam = [arc(32, y, rx, ry, 180, 360, 40)]
        c.paint(intersect(stroke(seam, 1.4), body), (10, y - 1, 54, y + ry + 1), STEEL)
    c.paint(ellipse(32, top, rx, ry), (10, top - ry, 54, top + ry), SILVER_LIGHT)
    c.paint(subtract(ellipse(32, top, rx, ry), ellipse(32, top, rx - 1.2, ry - 1.2)),
            (10, top - ry, 54, top + ry), SILVER_MID)
    # A light on each layer.
    for y in (top + 11.5, top + 24.0, top + 36.5):
        c.paint(circle(45, y, 1.9), (42, y - 3, 48, y + 3), SKY_DEEP)
    return c


def drive_usb():
    c = Canvas(64, 64)
    # Metal plug with its two windows.
    c.paint(rounded_rect(21, 2, 43, 22, 1.5), (21, 2, 43, 22), vertical(SILVER_LIGHT, SILVER_MID, 2, 22))
    for x in (25.5, 34.5):
        c.paint(rounded_rect(x, 7, x + 4, 11.5, 0.6), (x, 7, x + 4, 12), STEEL_DARK)
    # Body with a grip and a loop for a strap.
    c.paint(rounded_rect(16, 18, 48, 62, 6), (16, 18, 48, 62), vertical(SKY_LIGHT, SKY_DEEP, 18, 62))
    c.paint(rounded_rect(16, 18, 48, 24, 0.01), (16, 18, 48, 24), SKY_DEEP, 0.35)
    for y in (31, 36, 41):
        line = [[(25, y), (39, y)]]
        c.paint(stroke(line, 2.0), box_of(line, 2), WHITE, 0.85)
    c.paint(subtract(circle(32, 53.5, 3.6), circle(32, 53.5, 1.9)), (27, 49, 37, 58), WHITE)
    return c


def icon(size):
    c = Canvas(size, size)
    pad = max(0.5, size / 32.0)
    pulse_mark(c, pad, pad, size - 2 * pad, max(1.7, size * 0.085))
    return c


# ---------------------------------------------------------------------------------------------
# Files


def png_bytes(rows, width, height):
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def png_pixels(data):
    """Straight RGBA rows of a PNG of 8-bit RGBA (the only kind this script writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError("not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def ico_bytes(images):
    """An icon file of the given canvases: 32-bit DIBs with their mask, and PNG for 256 pixels."""
    entries = []
    for c in images:
        rows = c.rgba_rows()
        if c.width >= 256:
            data = png_bytes(rows, c.width, c.height)
        else:
            header = struct.pack("<IiiHHIIiiII", 40, c.width, c.height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
            pixels = b"".join(bytes(b for i in range(0, len(row), 4) for b in (row[i + 2], row[i + 1], row[i], row[i + 3]))
                              for row in reversed(rows))
            mask_stride = ((c.width + 31) // 32) * 4
            mask = bytearray()
            for row in reversed(rows):
                line = bytearray(mask_stride)
                for x in range(c.width):
                    if row[x * 4 + 3] == 0:
                        line[x // 8] |= 0x80 >> (x % 8)
                mask += line
            data = header + pixels + bytes(mask)
        entries.append((c.width, data))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in entries)


def ico_pixels(data):
    """Straight RGBA rows of every image of an icon file written by ico_bytes."""
    _, _, count = struct.unpack("<HHH", data[:6])
    images = []
    for i in range(count):
        w, _, _, _, _, _, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        body = data[offset:offset + length]
        if body[:8] == b"\x89PNG\r\n\x1a\n":
            images.append(png_pixels(body))
            continue
        w = w or 256
        stride = w * 4
        rows = []
        for y in reversed(range(w)):
            bgra = body[40 + y * stride:40 + (y + 1) * stride]
            rows.append(bytes(b for j in range(0, stride, 4) for b in (bgra[j + 2], bgra[j + 1], bgra[j], bgra[j + 3])))
        images.append((w, w, rows))
    return images


ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def pictures():
    """Every file: name -> (bytes, pixels as the reader of that format gives them)."""
    files = {}
    for name, draw in [("banner.png", banner), ("drive_hdd.png", drive_hdd), ("drive_ssd.png", drive_ssd),
                       ("drive_other.png", drive_other), ("drive_usb.png", drive_usb)]:
        c = draw()
        data = png_bytes(c.rgba_rows(), c.width, c.height)
        files[name] = (data, png_pixels(data))
    data = ico_bytes([icon(s) for s in ICON_SIZES])
    files["tester.ico"] = (data, ico_pixels(data))
    return files


def main(argv):
    check = "--check" in argv
    status = 0
    for name, (data, pixels) in pictures().items():
        path = os.path.join(HERE, name)
        if check:
            try:
                with open(path, "rb") as f:
                    old = f.read()
                same = (ico_pixels(old) if name.endswith(".ico") else png_pixels(old)) == pixels
            except (OSError, ValueError, struct.error, zlib.error):
                same = False
            print(("same      " if same else "DIFFERENT ") + name)
            status |= 0 if same else 1
        else:
            with open(path, "wb") as f:
                f.write(data)
            print("wrote " + name)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
