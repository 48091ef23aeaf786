#!/usr/bin/python3
"""Draws the base library's small pictures (PNGs kept in baselib/res).

Run it again after changing a picture; the PNGs are committed."""
import os
import sys

from make_app_images import Canvas, cells, disc, png, polygon, ring, rounded, union

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "baselib", "res")


COLORS = {
    ".": (255, 255, 255, 0), "k": (0, 0, 0, 255), "w": (255, 255, 255, 255), "g": (128, 128, 128, 255),
    "y": (230, 200, 0, 255), "o": (200, 140, 0, 255),
}


def glyph(name, rows):
    w, h = len(rows[0]), len(rows)
    png(os.path.join(OUT, name + ".png"), w, h, [COLORS[c] for r in rows for c in r])


# The padlock of markers locked to SMPTE time.
glyph("lock", ["...kkkk...", "..k....k..", ".k......k.", ".k......k.", "kkkkkkkkkk", "kyyyyyyyyk",
               "kyyykkyyyk", "kyyykkyyyk", "kyyyyyyyyk", "kkkkkkkkkk"])
# The padlock again for screens of twice the resolution: a round shackle over
# the body, the keyhole a slot under a hole.
# Bitmaps shown through a DC have no transparency: drawn on white, where the
# small picture's clear pixels also show white.
lock = Canvas(10, 10, 2, COLORS["w"])
lock.fill(ring(5, 4.2, 3.3, 1.0, lambda x, y: y < 4.5), COLORS["k"])
lock.outlined(cells(0, 4, 9, 9), COLORS["y"])
lock.fill(disc(5, 6.3, 0.9), COLORS["k"])
lock.fill(polygon([(4.6, 6.5), (5.4, 6.5), (5.7, 8.5), (4.3, 8.5)]), COLORS["k"])
lock.save(os.path.join(OUT, "lock@2x.png"))

# The bulb of the tip of the day.
glyph("bulb", ["......kkkk......", "....kkyyyykk....", "...kyyyyyyyyk...", "..kyyywyyyyyyk..",
               "..kyywyyyyyyyk..", ".kyywyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
               ".kyyyyyyyyyyyyk.", "..kyyyyyyyyyyk..", "..kyyyyyyyyyyk..", "...kyyyyyyyyk...",
               "....kyyyyyyk....", ".....kggggk.....", ".....kwwwwk.....", ".....kggggk.....",
               ".....kwwwwk.....", ".....kggggk.....", "......kkkk......", "................"])

# Its own drawing at twice the resolution: a round glass with a shine, the
# threads of the base, the contact at the bottom.
bulb = Canvas(16, 20, 2, COLORS["w"])
bulb.outlined(union(disc(8, 6.8, 6.6), polygon([(4.2, 10.5), (11.8, 10.5), (10.6, 13.5), (5.4, 13.5)])), COLORS["y"])
bulb.fill(ring(8, 6.8, 4.6, 0.9, lambda x, y: x < 6.6 and y < 6.2), COLORS["w"])
bulb.outlined(rounded(5, 13, 11, 18.2, 0.5), COLORS["g"])
for y in (14.2, 15.4, 16.6):
    bulb.fill(polygon([(5.5, y), (10.5, y - 0.4), (10.5, y + 0.2), (5.5, y + 0.6)]), COLORS["w"])
bulb.fill(rounded(6, 18, 10, 19.2, 0.6), COLORS["k"])
bulb.save(os.path.join(OUT, "bulb@2x.png"))

# A strip of four 16 x 15 test images (the base library's tool-bar tests).

rows = []
for y in range(15):
    row = ""
    for i in range(4):
        row += "................" if y < 3 or y > 11 else "...kkkkkkkkkk..."
    rows.append(row)
OUT_TESTS = os.path.join(os.path.dirname(__file__), "..", "baselib", "tests", "data")
w, h = len(rows[0]), len(rows)
png(os.path.join(OUT_TESTS, "kitbar.png"), w, h, [COLORS[c] for r in rows for c in r])
# Its own drawing at twice the size: the same block with a white hairline one
# pixel wide down the right half of unit 7, which no doubled picture has; the
# first pixel of every unit keeps the small picture's colour.
big = []
for y in range(2 * h):
    for x in range(2 * w):
        c = COLORS[rows[y // 2][x // 2]]
        if c == COLORS["k"] and x % 32 == 15:
            c = COLORS["w"]
        big.append(c)
png(os.path.join(OUT_TESTS, "kitbar@2x.png"), 2 * w, 2 * h, big)


def picture(name, size, draw):
    # A square picture of the quick-start dialog: a face with a figure.
    px = []
    for y in range(size):
        for x in range(size):
            px.append(draw(x, y, size))
    png(os.path.join(OUT, name + ".png"), size, size, px)


def folder(x, y, s):
    if s // 4 <= y <= s - s // 5 and s // 8 <= x <= s - s // 8:
        return (200, 160, 40, 255) if y > s // 3 or x < s // 2 else (0, 0, 0, 0)
    return (0, 0, 0, 0)


def recent(x, y, s):
    c = s // 2
    d = (x - c) ** 2 + (y - c) ** 2
    if d <= (s // 2 - 2) ** 2:
        if (x == c and c - s // 3 <= y <= c) or (y == c and c <= x <= c + s // 4):
            return (0, 0, 0, 255)
        return (255, 255, 255, 255) if d < (s // 2 - 4) ** 2 else (40, 80, 160, 255)
    return (0, 0, 0, 0)


def new(x, y, s):
    if s // 5 <= x <= s - s // 5 and s // 8 <= y <= s - s // 8:
        if x in (s // 5, s - s // 5) or y in (s // 8, s - s // 8):
            return (0, 0, 0, 255)
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def helpq(x, y, s):
    c = s // 2
    if (x - c) ** 2 + (y - c) ** 2 <= (s // 2 - 2) ** 2:
        return (0, 120, 0, 255)
    return (0, 0, 0, 0)


for nm, fn in (("qs_open", folder), ("qs_recent", recent), ("qs_new", new), ("qs_help", helpq)):
    picture(nm, 32, fn)
    # The same figure drawn again on 64 pixels for screens scaled to twice the size.
    picture(nm + "@2x", 64, fn)


def wallpaper(x, y, s):
    # The built-in wallpaper: a quiet tile of staff lines on grey, 64 units
    # square. On 128 pixels (twice the resolution) the lines stay one fine
    # pixel wide, as quiet as the small tile's.
    k = s // 64
    c = (118, 124, 134, 255)
    if y % (8 * k) == 0:
        c = (126, 132, 142, 255)
    if (x + y) % (32 * k) == 0:
        c = (110, 116, 126, 255)
    return c


picture("wallpaper", 64, wallpaper)
picture("wallpaper@2x", 128, wallpaper)
