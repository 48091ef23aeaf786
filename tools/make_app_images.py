#!/usr/bin/python3
"""Draws the program's tool bar strips, icons (small PNGs) and start-up picture, kept in app/res.

Run it again after changing a glyph; the files are committed."""
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")


def png(path, w, h, px):
    raw = b"".join(b"\0" + b"".join(bytes(px[y * w + x]) for x in range(w)) for y in range(h))

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


class Shape:
    """A region in logical units: `inside(x, y)`, `depth(x, y)` (how far a point
    inside lies from the edge) and its bounding box."""

    def __init__(self, inside, depth, box):
        self.inside, self.depth, self.box = inside, depth, box


def picture(out, name, w, h, inside, background):
    """Writes name.png and name@2x.png into out: each pixel takes the colour
    inside(u, v) answers at its centre, in units of the picture at its own
    size, or the background where it answers None."""
    for scale, suffix in ((1, ""), (2, "@2x")):
        px = []
        for y in range(h * scale):
            for x in range(w * scale):
                c = inside((x + 0.5) / scale, (y + 0.5) / scale)
                px.append(c if c else background)
        png(os.path.join(out, name + suffix + ".png"), w * scale, h * scale, px)


def _segment_distance(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return ((x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2) ** 0.5


def polygon(pts):
    def inside(x, y):
        odd = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[i - 1]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                odd = not odd
        return odd

    def depth(x, y):
        return min(_segment_distance(x, y, pts[i], pts[i - 1]) for i in range(len(pts)))

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(inside, depth, (min(xs), min(ys), max(xs), max(ys)))


def cells(x0, y0, x1, y1):
    # The rectangle over pixel cells x0..x1, y0..y1 of the small picture.
    return polygon([(x0, y0), (x1 + 1, y0), (x1 + 1, y1 + 1), (x0, y1 + 1)])


def disc(cx, cy, r):
    return Shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 < r * r,
                 lambda x, y: r - ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5, (cx - r, cy - r, cx + r, cy + r))


def rounded(x0, y0, x1, y1, r):
    # A rectangle with corners of radius r.
    def depth(x, y):
        qx, qy = max(x0 + r - x, 0, x - (x1 - r)), max(y0 + r - y, 0, y - (y1 - r))
        if qx and qy:
            return r - (qx * qx + qy * qy) ** 0.5
        return min(x - x0, x1 - x, y - y0, y1 - y)

    return Shape(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1 and depth(x, y) > 0, depth, (x0, y0, x1, y1))


def union(*shapes):
    return Shape(lambda x, y: any(s.inside(x, y) for s in shapes),
                 lambda x, y: max(s.depth(x, y) if s.inside(x, y) else -1 for s in shapes),
                 (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
                  max(s.box[2] for s in shapes), max(s.box[3] for s in shapes)))


def line(pts, width):
    # A stroke along the points.
    h = width / 2

    def dist(x, y):
        return min(_segment_distance(x, y, pts[i], pts[i + 1]) for i in range(len(pts) - 1))

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(lambda x, y: dist(x, y) < h, lambda x, y: h - dist(x, y),
                 (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h))


def ring(cx, cy, r, width, keep=lambda x, y: True):
    h = width / 2
    return Shape(lambda x, y: abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - r) < h and keep(x, y),
                 lambda x, y: h - abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - r), (cx - r - h, cy - r - h, cx + r + h, cy + r + h))


class Canvas:
    """A picture drawn in logical units at `scale` pixels per unit. Each pixel
    is sampled 4 x 4 times, so that a picture for a screen of twice the
    resolution gets edges of its own finer pixels, not doubled ones."""

    SAMPLES = 4

    def __init__(self, w, h, scale, background=(0, 0, 0, 0)):
        self.w, self.h, self.scale = w * scale, h * scale, scale
        self.px = [tuple(background)] * (self.w * self.h)

    def fill(self, shape, color, inset=0.0):
        # The shape's points deeper than `inset` from its edge, in `color`.
        n, s = self.SAMPLES, self.scale
        x0, y0, x1, y1 = shape.box
        for py in range(max(0, int(y0 * s)), min(self.h, int(y1 * s) + 1)):
            for px in range(max(0, int(x0 * s)), min(self.w, int(x1 * s) + 1)):
                hit = 0
                for j in range(n):
                    for i in range(n):
                        x, y = (px + (i + 0.5) / n) / s, (py + (j + 0.5) / n) / s
                        if shape.inside(x, y) and (inset <= 0 or shape.depth(x, y) > inset):
                            hit += 1
                if hit:
                    self.blend(px, py, color, hit / (n * n))

    def outlined(self, shape, face, edge=(0, 0, 0, 255), width=None):
        # The shape in `face` inside an edge one pixel wide.
        self.fill(shape, edge)
        self.fill(shape, face, width if width is not None else 1.0 / self.scale)

    def blend(self, x, y, color, cover):
        r, g, b, a = color
        a = a / 255 * cover
        dr, dg, db, da = self.px[y * self.w + x]
        da /= 255
        out = a + da * (1 - a)
        if out <= 0:
            return
        mix = [(c * a + d * da * (1 - a)) / out for c, d in ((r, dr), (g, dg), (b, db))]
        self.px[y * self.w + x] = tuple(int(round(v)) for v in mix) + (int(round(out * 255)),)

    def save(self, path):
        png(path, self.w, self.h, self.px)


COLORS = {
    ".": (0, 0, 0, 0), "k": (0, 0, 0, 255), "w": (255, 255, 255, 255), "g": (128, 128, 128, 255),
    "r": (200, 0, 0, 255), "G": (0, 150, 0, 255), "b": (0, 0, 180, 255), "y": (230, 200, 0, 255),
    "c": (0, 140, 160, 255), "o": (200, 110, 0, 255), "m": (150, 0, 150, 255),
    "v": (0, 140, 0, 255), "K": (40, 40, 40, 255),
}

GLYPHS = {
    "new": ["..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwwwwwwkkkk...",
            "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
            "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
            "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................"],
    "open": ["................", "..........kkk...", ".........k...k.k", "..............kk",
             ".kkk.........kkk", "kyyykkkkkkk.....", "kywyywywywk.....", "kwyyyyyyyyk.....",
             "kyyykkkkkkkkkk..", "kyykooooooooook.", "kykooooooooook..", "kkooooooooook...",
             "kkkkkkkkkkkk....", "................", "................"],
    "save": ["................", ".kkkkkkkkkkkkk..", ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..",
             ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..", ".kbbkkkkkkkbbk..", ".kbbbbbbbbbbbk..",
             ".kbbkkkkkkkbbk..", ".kbbkkkkwwkbbk..", ".kbbkkkkwwkbbk..", ".kbbkkkkwwkbbk..",
             "..kkkkkkkkkkkk..", "................", "................"],
    "cut": ["................", "...k.....k......", "...k.....k......", "...kk...kk......",
            "....k...k.......", "....kk.kk.......", ".....kkk........", "......k.........",
            ".....bkb........", "...bbb.bbb......", "..b..b.b..b.....", "..b..b.b..b.....",
            "..b..b.b..b.....", "...bb...bb......", "................"],
    "copy": ["kkkkkk..........", "kwwwwkk.........", "kwkkwkwk........", "kwwwwkkkkkkk....",
             "kwkkkkwwwwwkk...", "kwwwwkwkkkwkwk..", "kwkkkkwwwwwkkkk.", "kwwwwkwkkkkkwwk.",
             "kkkkkkwwwwwwwwk.", ".....kwkkkkkkwk.", ".....kwwwwwwwwk.", ".....kwkkkkkkwk.",
             ".....kwwwwwwwwk.", ".....kkkkkkkkkk.", "................"],
    "paste": ["....kkkk........", ".kkkkyykkkk.....", "kooookkkooook...", "koookwwwkook....",
              "kookkkkkkkok....", "koookkkkkkkkk...", "koookwwwwwkwk...", "koookwkkkwkkkk..",
              "koookwwwwwwwwk..", "koookwkkkkkkwk..", "koookwwwwwwwwk..", "kkkkkwkkkkkkwk..",
              ".....wwwwwwwwk..", ".....kkkkkkkkk..", "................"],
    "about": ["................", ".....kkkkk......", "....kwwwwwk.....", "...kwwbbbwwk....",
              "...kwbwwwbwk....", "...kwwwwwbwk....", "...kwwwwbwwk....", "...kwwwbwwwk....",
              "...kwwwbwwwk....", "....kwwwwwk.....", ".....kwbwk......", "......kwk.......",
              ".......k........", "................", "................"],
    "rewind": ["................", "................", "..kk....k.....k.", "..kk...kk....kk.",
               "..kk..kkk...kkk.", "..kk.kkkk..kkkk.", "..kkkkkkk.kkkkk.", "..kkkkkkkkkkkkk.",
               "..kkkkkkk.kkkkk.", "..kk.kkkk..kkkk.", "..kk..kkk...kkk.", "..kk...kk....kk.",
               "..kk....k.....k.", "................", "................"],
    "play": ["................", "....k...........", "....kk..........", "....kGk.........",
             "....kGGk........", "....kGGGk.......", "....kGGGGk......", "....kGGGGGk.....",
             "....kGGGGk......", "....kGGGk.......", "....kGGk........", "....kGk.........",
             "....kk..........", "....k...........", "................"],
    "stop": ["................", "................", "...kkkkkkkkk....", "...kbbbbbbbk....",
             "...kbbbbbbbk....", "...kbbbbbbbk....", "...kbbbbbbbk....", "...kbbbbbbbk....",
             "...kbbbbbbbk....", "...kbbbbbbbk....", "...kbbbbbbbk....", "...kkkkkkkkk....",
             "................", "................", "................"],
    "record": ["................", "................", ".....kkkkk......", "....krrrrrk.....",
               "...krrrrrrrk....", "..krrrwrrrrrk...", "..krrwrrrrrrk...", "..krrrrrrrrrk...",
               "..krrrrrrrrrk...", "..krrrrrrrrrk...", "...krrrrrrrk....", "....krrrrrk.....",
               ".....kkkkk......", "................", "................"],
    "solo": ["................", "....kkkkkkk.....", "...kyyyyyyyk....", "...kyykkkkyk....",
             "...kykyyyyyk....", "...kykyyyyyk....", "...kyykkkyyk....", "...kyyyyykyk....",
             "...kyyyyykyk....", "...kykkkkyyk....", "...kyyyyyyyk....", "....kkkkkkk.....",
             "................", "................", "................"],
    "mute": ["................", "....kkkkkkk.....", "...krrrrrrrk....", "...krkrrrkrk....",
             "...krkkrkkrk....", "...krkrkrkrk....", "...krkrrrkrk....", "...krkrrrkrk....",
             "...krkrrrkrk....", "...krkrrrkrk....", "...krrrrrrrk....", "....kkkkkkk.....",
             "................", "................", "................"],
    "arm": ["................", "....kkkkkkk.....", "...kwwwwwwwk....", "...kwwrrrwwk....",
            "...kwrrrrrwk....", "...krrrrrrrk....", "...krrrrrrrk....", "...krrrrrrrk....",
            "...kwrrrrrwk....", "...kwwrrrwwk....", "...kwwwwwwwk....", "....kkkkkkk.....",
            "................", "................", "................"],
    "run": ["............v...", "...........vv...", "..........vvv...", ".........vvvv...",
            ".......vvvvvv...", "......vvvvvvv...", ".....vvvvvvvv...", "...vvvvvvvvvv...",
            ".....vvvvvvvv...", "......vvvvvvv...", ".......vvvvvv...", ".........vvvv...",
            "..........vvv...", "...........vv...", "............v..."],
    "ksl_record": ["................", "................", "................", "......rrrr......",
                   ".....rrrrrr.....", "....rrrrrrrr....", "....rrrrrrrr....", "....rrrrrrrr....",
                   "....rrrrrrrr....", "....rrrrrrrr....", ".....rrrrrr.....", "......rrrr......",
                   "................", "................", "................"],
    "ksl_stop": ["................", "................", "................", "....KKKKKKKK....",
                 "....KKKKKKKK....", "....KKKKKKKK....", "....KKKKKKKK....", "....KKKKKKKK....",
                 "....KKKKKKKK....", "....KKKKKKKK....", "....KKKKKKKK....", "....KKKKKKKK....",
                 "................", "................", "................"],
}


# The same glyphs drawn again for screens of twice the resolution, on a
# Canvas of 16 x 15 units (cell x covers units x to x + 1).
def _text_lines(c, x0, x1, ys, color=COLORS["k"]):
    for y in ys:
        c.fill(line([(x0, y), (x1, y)], 0.5), color)


def g_new(c):
    c.outlined(polygon([(2, 0), (10, 0), (13, 3), (13, 14), (2, 14)]), COLORS["w"])
    c.fill(line([(10, 0), (10, 3), (13, 3)], 0.5), COLORS["k"])
    _text_lines(c, 4, 11, (6, 8, 10), COLORS["g"])


def g_open(c):
    c.outlined(polygon([(0, 5), (0.5, 4), (3.5, 4), (4.5, 5), (11, 5), (11, 9), (0, 13)]), COLORS["y"])
    c.outlined(polygon([(3, 8.5), (15, 8.5), (12, 13), (0, 13)]), COLORS["o"])
    c.fill(line([(9.5, 3), (10.5, 1.5), (12.5, 1.2), (14, 2.2)], 0.75), COLORS["k"])
    c.fill(polygon([(12.8, 3.6), (15.6, 1.2), (15.6, 4.4)]), COLORS["k"])


def g_save(c):
    c.outlined(rounded(1, 1, 15, 14, 0.75), COLORS["b"])
    c.outlined(cells(4, 1, 10, 5), COLORS["w"])
    _text_lines(c, 5, 10, (3, 4.5), COLORS["g"])
    c.outlined(cells(4, 8, 10, 12), COLORS["k"])
    c.fill(cells(8, 9, 9, 11), COLORS["w"])


def g_cut(c):
    c.fill(line([(3.5, 1), (7.2, 8.5)], 1.0), COLORS["k"])
    c.fill(line([(9.5, 1), (5.8, 8.5)], 1.0), COLORS["k"])
    c.fill(disc(6.5, 7.5, 0.5), COLORS["g"])
    for cx in (4.2, 8.8):
        c.fill(ring(cx, 11.6, 1.7, 1.0), COLORS["b"])


def g_copy(c):
    c.outlined(cells(0, 0, 6, 8), COLORS["w"])
    _text_lines(c, 1.5, 4.5, (2.5, 4.5, 6.5))
    c.outlined(cells(5, 3, 14, 13), COLORS["w"])
    _text_lines(c, 7, 12.5, (5.5, 7.5, 9.5, 11.5))


def g_paste(c):
    c.outlined(rounded(0, 1, 12, 13, 0.75), COLORS["o"])
    c.outlined(rounded(3.5, 0, 8.5, 3, 0.75), COLORS["y"])
    c.outlined(cells(5, 5, 13, 13), COLORS["w"])
    _text_lines(c, 6.5, 12, (7.5, 9.5, 11.5))


def g_about(c):
    c.outlined(union(disc(7.5, 5.8, 4.8), polygon([(5.8, 9.5), (9.2, 9.5), (7.5, 13)])), COLORS["w"])
    c.fill(line([(5.8, 4.6), (6.3, 3.3), (7.6, 2.8), (8.9, 3.3), (9.3, 4.5), (8.6, 5.6), (7.7, 6.3), (7.6, 7.6)], 1.0),
           COLORS["b"])
    c.fill(disc(7.6, 9.3, 0.7), COLORS["b"])


def g_rewind(c):
    c.fill(cells(2, 2, 3, 12), COLORS["k"])
    c.fill(polygon([(3.8, 7.5), (9, 2.3), (9, 12.7)]), COLORS["k"])
    c.fill(polygon([(8.8, 7.5), (15, 2.3), (15, 12.7)]), COLORS["k"])


def g_play(c):
    c.outlined(polygon([(4, 1), (12, 7.5), (4, 14)]), COLORS["G"])


def g_stop(c):
    c.outlined(rounded(3, 2, 12, 12, 0.5), COLORS["b"])


def g_record(c):
    c.outlined(disc(7.5, 7.5, 5.5), COLORS["r"])
    c.fill(ring(7.5, 7.5, 3.6, 0.75, lambda x, y: x < 6.5 and y < 6.5), COLORS["w"])


def _badge(c, face):
    c.outlined(rounded(3, 1, 12, 12, 1.5), face)


def g_solo(c):
    _badge(c, COLORS["y"])
    c.fill(line([(9.5, 3.8), (6, 3.8), (5, 4.8), (5, 5.6), (6, 6.5), (9, 6.5), (10, 7.4), (10, 8.3), (9, 9.2),
                 (5.5, 9.2)], 1.0), COLORS["k"])


def g_mute(c):
    _badge(c, COLORS["r"])
    c.fill(line([(4.8, 10), (4.8, 3.5), (7.5, 7.2), (10.2, 3.5), (10.2, 10)], 1.0), COLORS["k"])


def g_arm(c):
    _badge(c, COLORS["w"])
    c.fill(disc(7.5, 6.5, 3.8), COLORS["r"])


def g_run(c):
    c.fill(polygon([(3, 7.5), (13, 0), (13, 15)]), (0, 140, 0, 255))


def g_ksl_record(c):
    c.fill(disc(8, 7.5, 4), (200, 0, 0, 255))


def g_ksl_stop(c):
    c.fill(cells(4, 3, 11, 11), (40, 40, 40, 255))


GLYPHS_2X = {
    "new": g_new, "open": g_open, "save": g_save, "cut": g_cut, "copy": g_copy, "paste": g_paste, "about": g_about,
    "rewind": g_rewind, "play": g_play, "stop": g_stop, "record": g_record, "solo": g_solo, "mute": g_mute,
    "arm": g_arm, "run": g_run, "ksl_record": g_ksl_record, "ksl_stop": g_ksl_stop,
}


def view_glyph(seed, color):
    # A framed window with a pattern of its own for each view kind.
    g = [["." for _ in range(16)] for _ in range(15)]
    for y in range(1, 14):
        for x in range(1, 15):
            edge = y in (1, 13) or x in (1, 14)
            g[y][x] = "k" if edge else ("b" if y == 2 else "w")
    for y in range(3, 13):
        for x in range(2, 14):
            if (x * (seed + 3) + y * (seed + 1)) % (seed % 4 + 3) == 0:
                g[y][x] = color
    return ["".join(r) for r in g]


def view_glyph_2x(seed, color):
    # The framed window again at twice the resolution: the frame one unit,
    # the pattern on the finer pixels.
    def draw(c):
        c.outlined(cells(1, 1, 14, 13), COLORS["w"], width=0.5)
        c.fill(polygon([(1.5, 1.5), (14.5, 1.5), (14.5, 3), (1.5, 3)]), COLORS["b"])
        c.fill(polygon([(1.5, 3), (14.5, 3), (14.5, 3.5), (1.5, 3.5)]), COLORS["k"])
        for y in range(8, 27):
            for x in range(4, 28):
                if (x * (seed + 3) + y * (seed + 1)) % (seed % 4 + 3) == 0:
                    c.px[y * c.w + x] = COLORS[color]
    return draw


def strip(name, glyphs, drawings=None):
    # The 16 x 15 glyphs side by side; with `drawings`, the same strip drawn
    # again at twice the resolution as "<name>@2x.png".
    w, h = 16 * len(glyphs), 15
    px = [COLORS["."]] * (w * h)
    for i, gl in enumerate(glyphs):
        for y, row in enumerate(gl):
            for x, ch in enumerate(row):
                px[y * w + i * 16 + x] = COLORS[ch]
    png(os.path.join(OUT, name + ".png"), w, h, px)
    if drawings:
        big = Canvas(w, h, 2)
        for i, draw in enumerate(drawings):
            c = Canvas(16, 15, 2)
            draw(c)
            for y in range(c.h):
                big.px[y * big.w + i * 32:y * big.w + i * 32 + 32] = c.px[y * 32:(y + 1) * 32]
        big.save(os.path.join(OUT, name + "@2x.png"))


def named_strip(name, names):
    strip(name, [GLYPHS[n] for n in names], [GLYPHS_2X[n] for n in names])


def icon(path, size):
    # The program icon: a fretboard on a rounded square.
    px = []
    r = size // 6
    for y in range(size):
        for x in range(size):
            cx = min(max(x, r), size - 1 - r)
            cy = min(max(y, r), size - 1 - r)
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
            if not inside:
                px.append((0, 0, 0, 0))
                continue
            c = (120, 70, 30, 255)
            fret = (x * 6) // size
            if (x * 6) % size < max(1, size // 24) and 0 < fret:
                c = (220, 220, 220, 255)
            for s in range(1, 5):
                if abs(y - s * size // 5) < max(1, size // 32):
                    c = (250, 235, 180, 255)
            px.append(c)
    png(path, size, size, px)


def song_icon(path, size):
    # A song's window: a sheet with a turned corner and a piece of fretboard.
    c = Canvas(16, 16, size // 16)
    c.outlined(polygon([(2.5, 0.5), (10.5, 0.5), (13.5, 3.5), (13.5, 15.5), (2.5, 15.5)]), COLORS["w"])
    c.fill(line([(10.5, 0.5), (10.5, 3.5), (13.5, 3.5)], 0.5), COLORS["k"])
    c.fill(rounded(4, 6, 12, 13.5, 0.75), (120, 70, 30, 255))
    for x in (6.5, 9.5):
        c.fill(line([(x, 6.2), (x, 13.3)], 0.4), (220, 220, 220, 255))
    for y in (7.6, 9.75, 11.9):
        c.fill(line([(4.2, y), (11.8, y)], 0.35), (250, 235, 180, 255))
    c.save(path)


def banner(path, w, h, scale=1):
    # The About box's banner: strings across a dark neck, fading to the right.
    # At twice the scale the strings are drawn with their gauges and a shine
    # on the finer pixels, the fade in steps of half a unit.
    W, H = w * scale, h * scale
    px = []
    for y in range(H):
        for x in range(W):
            fade = 255 - (x * 160) // W
            c = (60 * fade // 255, 35 * fade // 255, 20 * fade // 255, 255)
            for s in range(1, 7):
                if scale == 1:
                    if abs(y - s * h // 7) < 1:
                        c = (230, 220, 190, 255)
                else:
                    # Thicker strings towards the bottom; the upper pixel row
                    # of each catches the light.
                    top = (s * h // 7) * scale
                    gauge = 1 + (s > 3)
                    if top <= y < top + gauge:
                        c = (250, 242, 215, 255) if y == top else (200, 190, 160, 255)
            if scale == 1:
                if x % (w // 9) == 0 and x:
                    c = (200, 200, 200, 255)
            elif x % (W // 9) == 0 and x:
                c = (215, 215, 215, 255)
            elif x % (W // 9) == 1 and x > 1:
                c = (150, 150, 150, 255)
            px.append(c)
    png(path, W, H, px)


def activity(path, state):
    # The MIDI activity light: a socket with two lamps, input (bit 0) left
    # and output (bit 1) right, lit when that direction is active.
    px = []
    for y in range(16):
        for x in range(16):
            c = (0, 0, 0, 0)
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 56:
                c = (60, 60, 60, 255)
            for bit, lx in ((1, 5), (2, 10)):
                if (x - lx) ** 2 + (y - 8) ** 2 <= 5:
                    c = (0, 230, 0, 255) if state & bit else (20, 70, 20, 255)
            px.append(c)
    png(path, 16, 16, px)


def bmp24(path, w, h, px):
    # A plain 24-bit bottom-up DIB with its file header, rows padded to four bytes.
    pad = (4 - (w * 3) % 4) % 4
    rows = b"".join(b"".join(bytes((b, g, r)) for (r, g, b) in px[y * w:(y + 1) * w]) + b"\0" * pad
                    for y in range(h - 1, -1, -1))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + rows)


LETTERS = {
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
}


def splash(path):
    # The start-up picture: the program's name over a fretboard.
    w, h = 320, 200
    px = []
    for y in range(h):
        for x in range(w):
            k = y / h
            c = (int(40 + 30 * k), int(24 + 16 * k), int(60 - 20 * k))
            if 120 <= y < 180:
                c = (120, 70, 30)
                if x % 40 < 3 and 10 < x < 310:
                    c = (215, 215, 215)
                for s in range(6):
                    if abs(y - (125 + s * 10)) < 1 + (s // 3):
                        c = (245, 230, 175)
                if 10 < x < 310 and x % 40 == 20 and y in range(147, 153) and (x // 40) % 2:
                    c = (235, 235, 225)
            px.append(c)
    scale, text = 5, "FRETMORA"
    left = (w - (len(text) * 6 - 1) * scale) // 2
    for i, ch in enumerate(text):
        for row, bits in enumerate(LETTERS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            px[(35 + row * scale + dy) * w + left + (i * 6 + col) * scale + dx] = (250, 235, 180)
    bmp24(path, w, h, px)


# The audio view: its tool bar (the tools, the time formats, snapping, the
# envelopes), its kind's icon and its cursors.
def _arrow(c, x, y, k=1.0):
    c.outlined(polygon([(x, y), (x, y + 11 * k), (x + 3 * k, y + 8.5 * k), (x + 5 * k, y + 12.5 * k),
                        (x + 6.5 * k, y + 11.8 * k), (x + 4.6 * k, y + 8 * k), (x + 8 * k, y + 8 * k)]), COLORS["w"])


def a_select(c):
    _arrow(c, 4, 1.5)


def a_split(c):
    c.fill(line([(3, 2), (12, 12)], 1.2), COLORS["k"])
    c.fill(line([(12, 2), (3, 12)], 1.2), COLORS["k"])
    c.fill(ring(3.5, 12, 1.8, 1.0), COLORS["r"])
    c.fill(ring(11.5, 12, 1.8, 1.0), COLORS["r"])


def a_line(c):
    c.fill(line([(2, 12), (13, 3)], 1.2), COLORS["b"])
    for x, y in ((2.5, 11.5), (12.5, 3.5)):
        c.fill(cells(int(x) - 1, int(y) - 1, int(x) + 1, int(y) + 1), COLORS["k"])


def a_scrub(c):
    c.fill(line([(1, 8), (3, 4), (5, 11), (7, 5), (9, 10), (11, 6), (14, 8)], 1.0), COLORS["G"])
    c.fill(polygon([(5, 1), (10, 1), (7.5, 4)]), COLORS["k"])


def _digits(c, pts):
    for a, b in pts:
        c.fill(line([a, b], 1.0), COLORS["k"])


def a_mbt(c):
    _digits(c, [((3, 3), (3, 12)), ((7.5, 5), (7.5, 5.5)), ((7.5, 10), (7.5, 10.5)), ((12, 3), (12, 12))])


def a_hmsf(c):
    c.outlined(disc(7.5, 7.5, 6), COLORS["w"])
    c.fill(line([(7.5, 7.5), (7.5, 3.5)], 1.0), COLORS["k"])
    c.fill(line([(7.5, 7.5), (10.5, 9)], 1.0), COLORS["k"])


def a_samples(c):
    for i, y in enumerate((8, 5, 3, 4, 7, 10, 12)):
        c.fill(cells(1 + 2 * i, y, 2 + 2 * i, y + 1), COLORS["b"])


def a_snap(c):
    c.fill(ring(7.5, 6, 4.5, 2.0, lambda x, y: y >= 6), COLORS["r"])
    c.fill(cells(2, 2, 3, 6), COLORS["r"])
    c.fill(cells(11, 2, 12, 6), COLORS["r"])
    for x in (1, 4, 7, 10, 13):
        c.fill(cells(x, 13, x, 14), COLORS["k"])


def a_zero(c):
    c.fill(line([(0.5, 7.5), (15, 7.5)], 0.8), COLORS["g"])
    c.fill(line([(1, 7.5), (3, 3), (5.5, 3), (7.5, 7.5), (9.5, 12), (12, 12), (14, 7.5)], 1.1), COLORS["b"])
    c.fill(disc(7.5, 7.5, 1.8), COLORS["r"])


def a_pick(c):
    for y in (3, 7, 11):
        c.fill(cells(6, y, 14, y + 1), COLORS["k"])
    c.fill(line([(1, 7), (2.5, 9), (5, 4)], 1.1), COLORS["G"])


def a_volenv(c):
    c.fill(line([(1, 12), (5, 4), (10, 4), (14, 12)], 1.4), (0, 150, 0, 255))


def a_panenv(c):
    c.fill(line([(1, 4), (6, 11), (9, 4), (14, 11)], 1.4), (200, 0, 0, 255))


AUDIO_BAR = [a_select, a_split, a_line, a_scrub, a_mbt, a_hmsf, a_samples, a_snap, a_zero, a_pick, a_volenv,
             a_panenv]


def drawn_strip(name, drawings):
    # Each drawing on 16 x 15 units, side by side, at one and two pixels a unit.
    for scale, suffix in ((1, ""), (2, "@2x")):
        big = Canvas(16 * len(drawings), 15, scale)
        for i, draw in enumerate(drawings):
            c = Canvas(16, 15, scale)
            draw(c)
            for y in range(c.h):
                big.px[y * big.w + i * 16 * scale:y * big.w + (i + 1) * 16 * scale] = c.px[y * c.w:(y + 1) * c.w]
        big.save(os.path.join(OUT, name + suffix + ".png"))


def audio_icon(path, size):
    # The audio view's window: a framed waveform.
    c = Canvas(16, 16, size // 16)
    c.outlined(cells(0, 1, 15, 14), COLORS["w"])
    c.fill(cells(1, 2, 14, 3), COLORS["b"])
    c.fill(line([(2, 9), (4, 5), (6, 12), (8, 6), (10, 11), (12, 7), (14, 9)], 0.9), COLORS["G"])
    c.save(path)


def _cursor(path, draw):
    c = Canvas(32, 32, 1)
    draw(c)
    c.save(path)


AUDIO_CURSORS = {
    # Hot spots: AudioView.rc.
    "dragmove": lambda c: (_arrow(c, 1, 1), c.outlined(cells(8, 14, 17, 21), COLORS["w"])),
    "dragcopy": lambda c: (_arrow(c, 1, 1), c.outlined(cells(8, 14, 17, 21), COLORS["w"]),
                           c.fill(cells(12, 15, 13, 20), COLORS["k"]), c.fill(cells(10, 17, 15, 18), COLORS["k"])),
    "moveclip": lambda c: (_arrow(c, 1, 1), c.outlined(cells(8, 14, 22, 21), (230, 230, 160, 255)),
                           c.fill(line([(9, 17.5), (11, 15.5), (13, 19.5), (15, 15.5), (17, 19.5), (21, 17.5)], 0.8),
                                  COLORS["G"])),
    "lassozoom": lambda c: (c.fill(ring(9, 9, 6.5, 1.6), COLORS["k"]), c.fill(line([(14, 14), (21, 21)], 2.5),
                                                                              COLORS["k"]),
                            c.fill(line([(6, 9), (12, 9)], 1.2), COLORS["k"]),
                            c.fill(line([(9, 6), (9, 12)], 1.2), COLORS["k"])),
    "ptrfourway": lambda c: (c.outlined(polygon([(11, 0), (15, 5), (13, 5), (13, 9), (17, 9), (17, 7), (22, 11),
                                                 (17, 15), (17, 13), (13, 13), (13, 17), (15, 17), (11, 22),
                                                 (7, 17), (9, 17), (9, 13), (5, 13), (5, 15), (0, 11), (5, 7),
                                                 (5, 9), (9, 9), (9, 5), (7, 5)]), COLORS["w"])),
    "ptrupdown": lambda c: (c.outlined(polygon([(5, 0), (10, 5), (7, 5), (7, 15), (10, 15), (5, 20), (0, 15),
                                                (3, 15), (3, 5), (0, 5)]), COLORS["w"])),
    "ptrlftrgt": lambda c: (c.outlined(polygon([(0, 5), (5, 0), (5, 3), (15, 3), (15, 0), (20, 5), (15, 10),
                                                (15, 7), (5, 7), (5, 10)]), COLORS["w"])),
    # The Split Selection tool: open blades meeting at the hot spot, the
    # handles below.
    "scissors": lambda c: (c.fill(line([(8, 1), (14, 15)], 1.4), COLORS["k"]),
                           c.fill(line([(20, 1), (14, 15)], 1.4), COLORS["k"]),
                           c.fill(ring(10, 20, 3.5, 1.4), COLORS["k"]), c.fill(ring(18, 20, 3.5, 1.4), COLORS["k"])),
}


def audio_view_images():
    drawn_strip("audioview", AUDIO_BAR)
    audio_icon(os.path.join(OUT, "audioview-32.png"), 32)
    os.makedirs(os.path.join(OUT, "cursors"), exist_ok=True)
    for name, draw in AUDIO_CURSORS.items():
        _cursor(os.path.join(OUT, "cursors", name + ".png"), draw)


# The piano roll's own cursors (hot spots: PianoRoll.rc): the pencil of the
# Draw tools, the eraser and the scrub line with its speaker.
PIANOROLL_CURSORS = {
    "pencil": lambda c: (c.outlined(polygon([(1, 1), (4, 2), (16, 14), (14, 16), (2, 4)]), (250, 220, 90, 255)),
                         c.fill(polygon([(1, 1), (4, 2), (2, 4)]), COLORS["k"])),
    "eraser": lambda c: (c.outlined(polygon([(1, 10), (9, 2), (16, 9), (8, 17)]), (240, 150, 170, 255)),
                         c.fill(line([(4, 7), (11, 14)], 1.0), COLORS["k"])),
    "scrub": lambda c: (c.fill(line([(7, 0), (7, 22)], 1.2), COLORS["k"]),
                        c.outlined(polygon([(10, 8), (13, 8), (17, 4), (17, 18), (13, 14), (10, 14)]), COLORS["w"])),
}


def pianoroll_cursors():
    os.makedirs(os.path.join(OUT, "cursors"), exist_ok=True)
    for name, draw in PIANOROLL_CURSORS.items():
        _cursor(os.path.join(OUT, "cursors", name + ".png"), draw)


# The staff view's own cursors (hot spots: StaffView.rc): the refused place
# (a barred circle) and the tablature cross hair, bare, with a plus for an
# insert and with a box for a move.
def _xhair(c):
    c.fill(line([(7, 0), (7, 15)], 1.2), COLORS["k"])
    c.fill(line([(0, 7), (15, 7)], 1.2), COLORS["k"])


STAFF_CURSORS = {
    "nodrop": lambda c: (c.fill(ring(9, 9, 7, 2.2), (200, 30, 30, 255)),
                         c.fill(line([(4.5, 4.5), (13.5, 13.5)], 2.2), (200, 30, 30, 255))),
    "xhair": _xhair,
    "xhaircopy": lambda c: (_xhair(c), c.fill(cells(13, 10, 14, 19), COLORS["k"]),
                            c.fill(cells(9, 14, 18, 15), COLORS["k"])),
    "xhairmove": lambda c: (_xhair(c), c.outlined(cells(10, 12, 19, 19), COLORS["w"])),
}


def staff_cursors():
    os.makedirs(os.path.join(OUT, "cursors"), exist_ok=True)
    for name, draw in STAFF_CURSORS.items():
        _cursor(os.path.join(OUT, "cursors", name + ".png"), draw)


def _grid(draw):
    # A 16 x 15 glyph from a function that colours cells: draw(put).
    g = [["." for _ in range(16)] for _ in range(15)]

    def put(x, y, ch):
        if 0 <= x < 16 and 0 <= y < 15:
            g[y][x] = ch
    draw(put)
    return ["".join(r) for r in g]


def _pr_select(put):
    for y in range(2, 13):
        for x in range(3, 3 + (y - 1) // 1):
            if x - 3 <= (y - 2) * 0.6:
                put(x, y, "k")
    for y in range(10, 14):
        put(7 + (y - 10), y, "k")


def _pr_draw(put):
    for i in range(9):
        put(4 + i, 11 - i, "o")
        put(5 + i, 11 - i, "y")
        put(4 + i, 12 - i, "k")
    put(3, 12, "k")
    put(13, 2, "r")
    put(12, 2, "r")


def _pr_line(put):
    for i in range(11):
        put(2 + i, 12 - i, "b")
    put(2, 12, "k")
    put(12, 2, "k")


def _pr_erase(put):
    for y in range(6, 11):
        for x in range(3 + (10 - y), 10 + (10 - y)):
            put(x, y, "r" if x < 7 + (10 - y) else "w")
    for x in range(3, 13):
        put(x, 12, "k")


def _pr_scrub(put):
    for y in range(5, 10):
        for x in range(3, 6):
            put(x, y, "k")
    for y in range(2, 13):
        w = min(y - 2, 12 - y, 3)
        for x in range(6, 7 + w):
            put(x, y, "k")
    for y in (4, 7, 10):
        put(12, y, "G")
        put(13, y, "G")


def _pr_snap(put):
    for y in range(2, 13, 3):
        for x in range(2, 14):
            put(x, y, "g")
    for x in range(2, 14, 3):
        for y in range(2, 13):
            put(x, y, "g")
    for x in range(5, 11):
        put(x, 8, "b")


def _pr_pick(put):
    for y in (3, 6, 9, 12):
        for x in range(2, 14):
            put(x, y, "k" if y != 6 else "b")
        put(2, y - 1, "k")


# The maps' views: the tempo view's tools and list commands, the markers
# view and the meter/key view.
def _map_stretch(put):
    for x in range(2, 14):
        put(x, 7, "c")
    for d in range(1, 4):
        put(2 + d, 7 - d, "k")
        put(2 + d, 7 + d, "k")
        put(13 - d, 7 - d, "k")
        put(13 - d, 7 + d, "k")


def _map_list(put):
    for y in (3, 6, 9, 12):
        for x in range(2, 6):
            put(x, y, "b")
        for x in range(7, 14):
            put(x, y, "k")


def _map_insert(put):
    for y in range(3, 13):
        put(7, y, "G")
        put(8, y, "G")
    for x in range(3, 13):
        put(x, 7, "G")
        put(x, 8, "G")


def _map_delete(put):
    for i in range(9):
        put(3 + i, 3 + i, "r")
        put(4 + i, 3 + i, "r")
        put(11 - i, 3 + i, "r")
        put(12 - i, 3 + i, "r")


def _map_props(put):
    for y in range(2, 13):
        for x in range(3, 13):
            edge = y in (2, 12) or x in (3, 12)
            put(x, y, "k" if edge else "w")
    for y in (5, 7, 9):
        for x in range(5, 11):
            put(x, y, "b")


def _map_lock(put):
    for y in range(2, 7):
        put(5, y, "k")
        put(10, y, "k")
    for x in range(6, 10):
        put(x, 1, "k")
    for y in range(7, 14):
        for x in range(3, 13):
            put(x, y, "y" if 3 < x < 12 and 7 < y < 13 else "k")
    put(7, 10, "k")
    put(8, 10, "k")


def _map_meter(put):
    for y, row in enumerate(("kkk", "..k", ".kk", "..k", "kkk")):
        for x, ch in enumerate(row):
            put(6 + x, 1 + y, ch)
    for x in range(4, 12):
        put(x, 7, "g")
    for y, row in enumerate(("k.k", "k.k", "kkk", "..k", "..k")):
        for x, ch in enumerate(row):
            put(6 + x, 9 + y, ch)


def map_images():
    tools = [_grid(d) for d in (_pr_select, _pr_draw, _pr_line, _pr_erase, _pr_snap, _map_stretch, _map_list,
                                _map_insert, _map_delete, _map_props)]
    strip("tempoview", tools)
    strip("markersview", [_grid(d) for d in (_map_insert, _map_delete, _map_props, _map_lock)])
    strip("meterkeyview", [_grid(d) for d in (_map_insert, _map_delete, _map_meter)])
    strip("markerlock", [_grid(_map_lock)])


def pianoroll_icon(path, size):
    # A keyboard down the left, note bars to its right.
    px = []
    for y in range(size):
        for x in range(size):
            c = (255, 255, 239, 255)
            key = (y * 12) // size
            if x < size // 4:
                c = (0, 0, 0, 255) if key in (1, 3, 6, 8, 10) and x < size // 6 else (250, 250, 250, 255)
                if y % (size // 12 or 1) == 0:
                    c = (90, 90, 90, 255)
            elif (key, (x * 4) // size) in ((2, 1), (5, 2), (8, 1), (3, 3), (9, 3)):
                c = (0, 140, 160, 255)
            if x in (0, size - 1) or y in (0, size - 1):
                c = (0, 0, 0, 255)
            px.append(c)
    png(path, size, size, px)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for state in range(4):
        activity(os.path.join(OUT, "midi-activity-%d.png" % state), state)
    named_strip("standard", ("new", "open", "save", "cut", "copy", "paste", "about"))
    named_strip("transport", ("rewind", "play", "stop", "record"))
    strip("views", [view_glyph(i, c) for i, c in enumerate("rGbcomrGbco")],
          [view_glyph_2x(i, c) for i, c in enumerate("rGbcomrGbco")])
    named_strip("solo", ("solo", "mute", "arm"))
    named_strip("kslview", ("run", "ksl_record", "ksl_stop"))
    strip("pianoroll", [_grid(d) for d in (_pr_select, _pr_draw, _pr_line, _pr_erase, _pr_scrub, _pr_snap, _pr_pick)])
    pianoroll_icon(os.path.join(OUT, "pianoroll-32.png"), 32)
    map_images()
    for s in (16, 32, 48, 128):
        icon(os.path.join(OUT, "fretmora-%d.png" % s), s)
    # The About box shows the 32-pixel icon as a bitmap: its drawing on 64
    # pixels for screens of twice the resolution.
    icon(os.path.join(OUT, "fretmora-32@2x.png"), 64)
    song_icon(os.path.join(OUT, "song-32.png"), 32)
    banner(os.path.join(OUT, "banner.png"), 240, 60)
    banner(os.path.join(OUT, "banner@2x.png"), 240, 60, 2)
    splash(os.path.join(OUT, "SplashFR.dib"))
    audio_view_images()
    pianoroll_cursors()
    staff_cursors()
