#!/usr/bin/env python3
"""Writes corpus/font_loading/tiny.ttf: the smallest TrueType font the text engine loads.

Three outlines (a box for capitals and '!', a triangle for small letters, a composite of both),
an empty space, and only the tables FreeType needs. A seed this small lets the fuzzer reach
every table in a few mutations, which a real font of 100 KiB does not. Run by hand; the font is
kept in the repo.
"""
import os
import struct

UPEM = 1000


def simple_glyph(contours):
    """contours: lists of (x, y) on-curve points."""
    points = [p for c in contours for p in c]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    data += bytes([0x01] * len(points))  # on curve, 16-bit deltas
    for axis in (0, 1):
        prev = 0
        for p in points:
            data += struct.pack(">h", p[axis] - prev)
            prev = p[axis]
    return data


def composite_glyph(parts, bbox):
    data = struct.pack(">hhhhh", -1, *bbox)
    for i, (glyph, dx, dy) in enumerate(parts):
        flags = 0x0001 | 0x0002  # 16-bit arguments that are x, y offsets
        if i + 1 < len(parts):
            flags |= 0x0020  # more components
        data += struct.pack(">HHhh", flags, glyph, dx, dy)
    return data


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


glyphs = [
    b"",  # .notdef
    simple_glyph([[(50, 0), (50, 700), (550, 700), (550, 0)]]),
    simple_glyph([[(40, 0), (260, 500), (480, 0)]]),
    b"",  # space
    composite_glyph([(1, 0, 0), (2, 600, 0)], (40, 0, 1080, 700)),
]
advances = [600, 600, 520, 260, 1130]
bearings = [0, 50, 40, 0, 40]

glyf = b""
loca = []
for g in glyphs:
    loca.append(len(glyf))
    glyf += pad4(g)
loca.append(len(glyf))

# cmap format 4: ' ' -> 3, '!' -> 4, 'A'-'Z' -> 1, 'a'-'z' -> 2.
segments = [(0x20, 0x20, 3), (0x21, 0x21, 4), (0x41, 0x5A, 1), (0x61, 0x7A, 2), (0xFFFF, 0xFFFF, 0)]
seg_x2 = 2 * len(segments)
search = 2
while search * 2 <= len(segments):
    search *= 2
search *= 2
selector = search.bit_length() - 2
sub = struct.pack(">HHHHHHH", 4, 0, 0, seg_x2, search, selector, seg_x2 - search)
sub += b"".join(struct.pack(">H", e) for _, e, _ in segments) + b"\0\0"
sub += b"".join(struct.pack(">H", s) for s, _, _ in segments)
sub += b"".join(struct.pack(">H", (g - s) % 0x10000 if g else 1) for s, _, g in segments)
sub += b"".join(struct.pack(">H", 0) for _ in segments)
sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub

tables = {
    b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, UPEM,
                         0, 0, 0, 0, 1080, 700, 0, 8, 2, 0, 0),
    b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 90, max(advances), 0, 0,
                         1080, 1, 0, 0, 0, 0, 0, 0, 0, len(glyphs)),
    b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), 8, 2, 8, 2, 2, 0, 0, 0, 0,
                         0, 0, 2, 1),
    b"cmap": cmap,
    b"hmtx": b"".join(struct.pack(">Hh", a, b) for a, b in zip(advances, bearings)),
    b"loca": b"".join(struct.pack(">H", o // 2) for o in loca),
    b"glyf": glyf,
    b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
}

tags = sorted(tables)
count = len(tags)
entry = 1
while entry * 2 <= count:
    entry *= 2
header = struct.pack(">IHHHH", 0x00010000, count, entry * 16, entry.bit_length() - 1,
                     count * 16 - entry * 16)
offset = len(header) + 16 * count
directory = b""
body = b""
for t in tags:
    data = tables[t]
    checksum = sum(struct.unpack(">%dI" % (len(pad4(data)) // 4), pad4(data))) & 0xFFFFFFFF
    directory += struct.pack(">4sIII", t, checksum, offset + len(body), len(data))
    body += pad4(data)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "font_loading", "tiny.ttf")
with open(out, "wb") as f:
    f.write(header + directory + body)
