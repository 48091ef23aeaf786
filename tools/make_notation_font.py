#!/usr/bin/python3
"""Draws the staff view's notation font "VnxNote" and writes it as a TrueType
file, kept in app/res/VNXNOTE.TTR.

The glyphs are this project's own drawings, built here from ellipses, rings,
polygons and stroked lines. Units: 1000 to the em; one staff space S is 190
units, so that the font drawn at 26 points gives a 7 mm staff. Every glyph's
origin is where the painter places it: note heads, rests, accidentals and
digits centred on the baseline (the staff position), flags hanging from the
stem end at the origin, clefs on their line (G, F, middle line for C).

Run it again after changing a glyph; the file is committed."""
import math
import os
import struct
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res", "VNXNOTE.TTR")

S = 190          # staff space
EM = 1000
LINE = 24        # thickness of thin strokes (staff line weight)
STEM = 28

# --- contours: lists of (x, y, on_curve) ---


def area(c):
    a = 0.0
    for i in range(len(c)):
        x0, y0 = c[i][0], c[i][1]
        x1, y1 = c[(i + 1) % len(c)][0], c[(i + 1) % len(c)][1]
        a += x0 * y1 - x1 * y0
    return a / 2


def oriented(c, clockwise=True):
    """TrueType fills clockwise contours; holes run the other way."""
    if (area(c) < 0) != clockwise:
        c = list(reversed(c))
    return c


def ellipse(cx, cy, rx, ry, rot=0.0, n=16):
    pts = []
    half = math.pi / n
    k = 1 / math.cos(half)
    cr, sr = math.cos(rot), math.sin(rot)
    for i in range(n):
        for t, r, on in ((2 * half * i, 1.0, True), (2 * half * i + half, k, False)):
            x, y = rx * r * math.cos(t), ry * r * math.sin(t)
            pts.append((cx + x * cr - y * sr, cy + x * sr + y * cr, on))
    return pts


def poly(points):
    return [(x, y, True) for x, y in points]


def rect(x0, y0, x1, y1):
    return poly([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])


def segment(p, q, w):
    (x0, y0), (x1, y1) = p, q
    dx, dy = x1 - x0, y1 - y0
    d = math.hypot(dx, dy) or 1
    nx, ny = -dy / d * w / 2, dx / d * w / 2
    return poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def stroke(points, w, round_joins=True, round_ends=False):
    """A polyline of width w: one quadrilateral per segment, discs at the joints
    (and at the ends when asked)."""
    out = [segment(points[i], points[i + 1], w) for i in range(len(points) - 1)]
    joints = points if round_ends else points[1:-1]
    if round_joins:
        for p in joints:
            out.append(ellipse(p[0], p[1], w / 2, w / 2, n=8))
    return out


def arc(cx, cy, rx, ry, a0, a1, steps=10):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / steps), cy + ry * math.sin(a0 + (a1 - a0) * i / steps))
            for i in range(steps + 1)]


class Glyph:
    def __init__(self, fill=(), holes=(), advance=None, lsb_pad=0):
        self.contours = [oriented(c, True) for c in fill] + [oriented(c, False) for c in holes]
        self.advance = advance
        self.pad = lsb_pad

    def moved(self, dx, dy, sx=1.0, sy=1.0):
        g = Glyph()
        g.contours = [[(x * sx + dx, y * sy + dy, on) for x, y, on in c] for c in self.contours]
        if sx * sy < 0:
            g.contours = [list(reversed(c)) for c in g.contours]
        g.advance = self.advance
        g.pad = self.pad
        return g

    def plus(self, other):
        g = Glyph()
        g.contours = self.contours + other.contours
        g.advance = self.advance
        return g

    def bbox(self):
        xs = [p[0] for c in self.contours for p in c]
        ys = [p[1] for c in self.contours for p in c]
        return min(xs), min(ys), max(xs), max(ys)


# --- note heads ---


def head_outline(width, height, rot):
    """A tilted ellipse scaled so its outline spans exactly width x height, centred."""
    c = ellipse(0, 0, 1.0, 0.72, rot)
    xs = [p[0] for p in c]
    ys = [p[1] for p in c]
    sx, sy = width / (max(xs) - min(xs)), height / (max(ys) - min(ys))
    return [((x - min(xs)) * sx, (y - (min(ys) + max(ys)) / 2) * sy, on) for x, y, on in c]


def filled_head():
    return Glyph([head_outline(1.32 * S, S, math.radians(20))])


def half_head():
    outer = head_outline(1.32 * S, S, math.radians(20))
    inner = [(x * 0.8 + 0.13 * S + 0.02 * S, y * 0.45, on) for x, y, on in head_outline(1.32 * S, S, math.radians(32))]
    return Glyph([outer], [inner])


def whole_head():
    outer = ellipse(0.95 * S, 0, 0.95 * S, 0.5 * S)
    inner = ellipse(0.95 * S, 0, 0.38 * S, 0.34 * S, math.radians(-50))
    return Glyph([outer], [inner])


# --- rests ---


def quarter_rest():
    pts = [(0.35 * S, 1.5 * S), (0.95 * S, 0.65 * S), (0.45 * S, 0.05 * S), (0.95 * S, -0.7 * S),
           (0.55 * S, -0.95 * S), (0.75 * S, -1.4 * S)]
    return Glyph(stroke(pts[:2], 0.18 * S) + stroke(pts[1:4], 0.34 * S) + stroke(pts[3:5], 0.18 * S) +
                 [ellipse(0.52 * S, -1.05 * S, 0.2 * S, 0.16 * S)] + stroke([pts[4], pts[5]], 0.12 * S))


def flag_rest(n):
    """Eighth, 16th, 32nd rests: a slanted stem with one blob and hook per value."""
    top = 0.5 * S + (n - 1) * 0.5 * S
    slope = 0.28
    stem_x = lambda y: 0.9 * S + (y - top) * slope
    bottom = top - (1.6 + n * 0.8) * S / 1.6 * 1.1
    fill = stroke([(stem_x(top), top), (stem_x(bottom), bottom)], STEM)
    for i in range(n):
        y = top - i * 0.85 * S
        x = stem_x(y)
        fill.append(ellipse(x - 0.62 * S, y - 0.08 * S, 0.2 * S, 0.2 * S))
        fill += stroke(arc(x - 0.3 * S, y + 0.15 * S, 0.34 * S, 0.3 * S, math.radians(200), math.radians(340), 6),
                       LINE * 1.4)
    return Glyph(fill)


# --- flags (origin at the stem end, the stem to the left of x = 0) ---


def flag(n, up=True):
    fill = []
    for i in range(n):
        y0 = -i * 0.75 * S
        # The tail ends in a short upright piece: a level end that every
        # rasteriser covers alike.
        pts = [(0, y0), (0.25 * S, y0 - 0.55 * S), (0.75 * S, y0 - 1.1 * S), (0.85 * S, y0 - 1.8 * S),
               (0.62 * S, y0 - 2.5 * S), (0.62 * S, y0 - 2.65 * S)]
        fill += stroke(pts[:3], 0.3 * S) + stroke(pts[2:], 0.18 * S)
    g = Glyph(fill)
    if not up:
        g = g.moved(0, 0, 1, -1)
    return g


# --- accidentals (centred on the baseline) ---


def sharp():
    fill = [rect(0.25 * S, -1.35 * S, 0.25 * S + LINE * 1.2, 1.2 * S), rect(0.7 * S, -1.2 * S, 0.7 * S + LINE * 1.2, 1.35 * S)]
    for y in (-0.42 * S, 0.42 * S):
        fill.append(segment((0.02 * S, y - 0.12 * S), (1.05 * S, y + 0.12 * S), 0.24 * S))
    return Glyph(fill)


def natural():
    fill = [rect(0.1 * S, -0.75 * S, 0.1 * S + LINE * 1.2, 1.5 * S), rect(0.6 * S, -1.5 * S, 0.6 * S + LINE * 1.2, 0.75 * S)]
    for y in (-0.45 * S, 0.45 * S):
        fill.append(segment((0.1 * S, y - 0.1 * S), (0.6 * S + LINE * 1.2, y + 0.1 * S), 0.24 * S))
    return Glyph(fill)


def flat():
    stem = rect(0.1 * S, -0.55 * S, 0.1 * S + LINE * 1.2, 1.9 * S)
    bowl = ellipse(0.45 * S, -0.05 * S, 0.42 * S, 0.5 * S, math.radians(40))
    hole = ellipse(0.42 * S, -0.05 * S, 0.22 * S, 0.3 * S, math.radians(40))
    tip = poly([(0.1 * S, -0.55 * S), (0.4 * S, -0.42 * S), (0.13 * S, -0.3 * S)])
    return Glyph([stem, bowl, tip], [hole])


def double_flat():
    f = flat()
    return f.plus(f.moved(0.7 * S, 0))


def double_sharp():
    c = 0.5 * S
    fill = stroke([(c - 0.42 * S, -0.42 * S), (c + 0.42 * S, 0.42 * S)], LINE * 1.6, False)
    fill += stroke([(c - 0.42 * S, 0.42 * S), (c + 0.42 * S, -0.42 * S)], LINE * 1.6, False)
    for sx in (-1, 1):
        for sy in (-1, 1):
            fill.append(rect(c + sx * 0.42 * S - 0.13 * S, sy * 0.42 * S - 0.13 * S, c + sx * 0.42 * S + 0.13 * S,
                             sy * 0.42 * S + 0.13 * S))
    return Glyph(fill)


# --- clefs ---


def treble_clef():
    """A G clef whose curl sits on the G line (the origin)."""
    w = 0.26 * S
    spiral = arc(0.95 * S, -0.1 * S, 0.62 * S, 0.75 * S, math.radians(200), math.radians(-150), 14)
    body = arc(1.0 * S, 0.3 * S, 1.0 * S, 1.45 * S, math.radians(215), math.radians(90), 14)
    loop_top = [(1.0 * S, 1.75 * S), (1.35 * S, 2.6 * S), (1.25 * S, 3.45 * S), (0.95 * S, 3.2 * S),
                (0.75 * S, 2.3 * S), (0.9 * S, 1.0 * S), (1.25 * S, -1.9 * S)]
    tail = arc(0.8 * S, -2.0 * S, 0.42 * S, 0.45 * S, math.radians(0), math.radians(-200), 8)
    fill = stroke(spiral, w * 0.7) + stroke(body, w) + stroke(loop_top, w * 0.6) + stroke(tail, w * 0.6)
    fill.append(ellipse(0.6 * S, -2.0 * S, 0.24 * S, 0.24 * S))
    return Glyph(fill)


def bass_clef():
    """An F clef: the head on the F line (the origin) and two dots around it."""
    body = arc(0.7 * S, 0.15 * S, 0.7 * S, 0.85 * S, math.radians(180), math.radians(-60), 12)
    tail = [body[-1], (1.0 * S, -1.2 * S), (0.1 * S, -2.3 * S)]
    fill = [ellipse(0.22 * S, 0, 0.24 * S, 0.24 * S)] + stroke(body, 0.28 * S) + stroke(tail, 0.2 * S)
    fill += [ellipse(1.8 * S, 0.5 * S, 0.13 * S, 0.13 * S), ellipse(1.8 * S, -0.5 * S, 0.13 * S, 0.13 * S)]
    return Glyph(fill)


def c_clef():
    fill = [rect(0, -2 * S, 0.34 * S, 2 * S), rect(0.5 * S, -2 * S, 0.6 * S, 2 * S)]
    for sy in (1, -1):
        pts = [(0.6 * S, sy * 0.05 * S), (0.9 * S, sy * 0.6 * S)] + [
            (x, sy * y) for x, y in arc(1.25 * S, 1.3 * S, 0.45 * S, 0.7 * S, math.radians(200), math.radians(-190), 10)]
        fill += stroke(pts, 0.22 * S)
    return Glyph(fill)


def digit_strokes(d, w, h):
    """A digit drawn as strokes inside a w x h box from the origin (bottom left)."""
    W = 0.2 * S
    r = w / 2
    e = lambda cx, cy, rx, ry, a0, a1, n=10: arc(cx, cy, rx, ry, math.radians(a0), math.radians(a1), n)
    if d == 0:
        return [], [ellipse(r, h / 2, r - W, h / 2 - W)], [ellipse(r, h / 2, r, h / 2)]
    if d == 1:
        return stroke([(r * 0.4, h * 0.8), (r * 1.1, h), (r * 1.1, 0)], W * 1.3), [], []
    if d == 2:
        pts = e(r, h * 0.72, r * 0.85, h * 0.26, 160, -30) + [(0.1 * w, 0), (w, 0)]
        return stroke(pts, W), [], []
    if d == 3:
        return stroke(e(r, h * 0.75, r * 0.8, h * 0.24, 150, -90), W) + stroke(e(r, h * 0.27, r * 0.9, h * 0.27, 90, -160), W), [], []
    if d == 4:
        return stroke([(w * 0.7, 0), (w * 0.7, h), (0.05 * w, h * 0.3), (w, h * 0.3)], W), [], []
    if d == 5:
        return stroke([(w * 0.9, h), (w * 0.2, h), (w * 0.15, h * 0.58)] + e(r, h * 0.32, r * 0.9, h * 0.32, 120, -160), W), [], []
    if d == 6:
        return (stroke(e(r, h * 0.5, r * 0.9, h * 0.48, 60, 200) + e(r, h * 0.3, r * 0.9, h * 0.3, 180, 360 + 180), W), [], [])
    if d == 7:
        return stroke([(0.05 * w, h), (w, h), (w * 0.35, 0)], W), [], []
    if d == 8:
        return (stroke(e(r, h * 0.75, r * 0.75, h * 0.23, 0, 360, 14), W) + stroke(e(r, h * 0.27, r * 0.9, h * 0.27, 0, 360, 14), W), [], [])
    if d == 9:
        return (stroke(e(r, h * 0.5, r * 0.9, h * 0.48, 240, 380) + e(r, h * 0.7, r * 0.9, h * 0.3, 0, 360), W), [], [])
    raise ValueError(d)


def digit(d):
    """Meter digits: two staff spaces high, centred on the baseline."""
    w, h = 1.5 * S, 2 * S
    fill, holes, rings = digit_strokes(d, w, h)
    g = Glyph(fill + rings, holes)
    return g.moved(0.05 * S, -S)


def small_eight(x, y, scale):
    fill, holes, rings = digit_strokes(8, 1.5 * S, 2 * S)
    return Glyph(fill + rings, holes).moved(x, y, scale, scale)


def tab_clef():
    """T, A and B stacked over the tablature staff, centred on the baseline."""
    h, W = 1.2 * S, 0.26 * S
    t = stroke([(0, h), (h, h)], W, False) + stroke([(h / 2, h), (h / 2, 0)], W, False)
    a = stroke([(0, 0), (h / 2, h), (h, 0)], W) + stroke([(h * 0.25, h * 0.4), (h * 0.75, h * 0.4)], W, False)
    b = stroke([(0, 0), (0, h)], W, False) + stroke([(0, h)] + arc(0.35 * h, 0.75 * h, 0.45 * h, 0.25 * h, math.radians(90), math.radians(-90), 8) + [(0, h / 2)], W) + stroke([(0, h / 2)] + arc(0.35 * h, 0.25 * h, 0.5 * h, 0.25 * h, math.radians(90), math.radians(-90), 8) + [(0, 0)], W)
    g = Glyph(t).moved(0, 0.8 * S).plus(Glyph(a).moved(0, -0.6 * S)).plus(Glyph(b).moved(0.1 * S, -2.0 * S))
    return g


def pedal_down():
    """"Ped.": a P, an e, a d and a dot, in strokes."""
    W = 0.22 * S
    h = 1.6 * S
    p = stroke([(0, 0), (0.15 * S, h)], W) + stroke(arc(0.5 * S, 1.2 * S, 0.45 * S, 0.4 * S, math.radians(120), math.radians(-200), 10), W)
    e = stroke(arc(1.45 * S, 0.35 * S, 0.35 * S, 0.35 * S, math.radians(0), math.radians(320), 10) + [(1.1 * S, 0.35 * S), (1.8 * S, 0.35 * S)], W * 0.8)
    d = stroke(arc(2.45 * S, 0.35 * S, 0.35 * S, 0.35 * S, math.radians(0), math.radians(360), 12), W * 0.8) + stroke([(2.85 * S, h), (2.8 * S, 0)], W)
    dot = [ellipse(3.15 * S, 0.1 * S, 0.12 * S, 0.12 * S)]
    return Glyph(p + e + d + dot)


def pedal_up():
    """The release star: eight spokes around a ring."""
    c, R = 0.8 * S, 0.8 * S
    fill = []
    for i in range(8):
        a = i * math.pi / 4
        fill += stroke([(c + 0.3 * R * math.cos(a), c + 0.3 * R * math.sin(a)), (c + R * math.cos(a), c + R * math.sin(a))], 0.18 * S, False)
    return Glyph(fill + [ellipse(c, c, 0.38 * R, 0.38 * R)], [ellipse(c, c, 0.2 * R, 0.2 * R)])


GLYPHS = {
    "q": filled_head(), "h": half_head(), "w": whole_head(),
    "r": quarter_rest(), "s": flag_rest(1), "t": flag_rest(2), "u": flag_rest(3),
    "c": flag(1), "e": flag(2), "j": flag(3), "d": flag(1, False), "f": flag(2, False), "l": flag(3, False),
    "n": natural(), "b": flat(), "#": sharp(), "a": double_flat(), "!": double_sharp(),
    "&": treble_clef(), "?": bass_clef(), "B": c_clef(), "Q": tab_clef(),
    "P": pedal_down(), "*": pedal_up(),
}
GLYPHS["O"] = treble_clef().plus(small_eight(0.75 * S, -3.8 * S, 0.5))
GLYPHS["@"] = bass_clef().plus(small_eight(0.55 * S, -3.6 * S, 0.5))
for _d in range(10):
    GLYPHS[str(_d)] = digit(_d)

# --- the TrueType file ---


def glyph_data(g):
    """The 'glyf' record of a simple glyph, its bounding box and point count."""
    if not g.contours:
        return b"", (0, 0, 0, 0), 0, 0
    pts = [(int(round(x)), int(round(y)), on) for c in g.contours for x, y, on in c]
    ends, n = [], 0
    for c in g.contours:
        n += len(c)
        ends.append(n - 1)
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    box = (min(xs), min(ys), max(xs), max(ys))
    out = struct.pack(">hhhhh", len(g.contours), *box)
    out += b"".join(struct.pack(">H", e) for e in ends)
    out += struct.pack(">H", 0)  # no instructions
    flags, xb, yb = bytearray(), bytearray(), bytearray()
    px = py = 0
    for x, y, on in pts:
        flags.append(1 if on else 0)
        xb += struct.pack(">h", x - px)
        yb += struct.pack(">h", y - py)
        px, py = x, y
    out += bytes(flags) + bytes(xb) + bytes(yb)
    if len(out) % 2:
        out += b"\0"
    return out, box, len(pts), len(g.contours)


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def name_table(names):
    records, strings = [], b""
    for nid, text in names:
        s = text.encode("utf-16-be")
        records.append(struct.pack(">HHHHHH", 3, 1, 0x409, nid, len(s), len(strings)))
        strings += s
        s1 = text.encode("latin-1")
        records.append(struct.pack(">HHHHHH", 1, 0, 0, nid, len(s1), len(strings)))
        strings += s1
    records.sort(key=lambda r: struct.unpack(">HHHH", r[:8]))
    head = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    return head + b"".join(records) + strings


def cmap_table(codes):
    """Format 4 for the Unicode platform of Windows: one segment per code, then 0xFFFF."""
    segs = [(c, c, gid) for gid, c in codes] + [(0xFFFF, 0xFFFF, 0)]
    n = len(segs)
    ends = b"".join(struct.pack(">H", e) for s, e, g in segs)
    starts = b"".join(struct.pack(">H", s) for s, e, g in segs)
    deltas = b"".join(struct.pack(">h", ((g - s) + 0x8000) % 0x10000 - 0x8000 if g else 1) for s, e, g in segs)
    offsets = b"\0\0" * n
    search = 2 ** int(math.floor(math.log2(n)))
    sub = struct.pack(">HHHHHHH", 4, 0, 0, 2 * n, 2 * search, int(math.log2(search)), 2 * n - 2 * search)
    sub += ends + b"\0\0" + starts + deltas + offsets
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def build():
    order = sorted(GLYPHS, key=ord)
    glyphs = [Glyph()] + [GLYPHS[c] for c in order]
    codes = [(i + 1, ord(c)) for i, c in enumerate(order)]
    glyf, loca, hmtx = b"", [], b""
    xmin = ymin = 10 ** 6
    xmax = ymax = -(10 ** 6)
    maxpts = maxcont = 0
    adv_max = 0
    for g in glyphs:
        data, box, npts, ncont = glyph_data(g)
        loca.append(len(glyf))
        glyf += data
        if npts:
            xmin, ymin = min(xmin, box[0]), min(ymin, box[1])
            xmax, ymax = max(xmax, box[2]), max(ymax, box[3])
        maxpts, maxcont = max(maxpts, npts), max(maxcont, ncont)
        adv = g.advance if g.advance is not None else (box[2] + int(0.15 * S) if npts else int(0.5 * S))
        adv_max = max(adv_max, adv)
        hmtx += struct.pack(">Hh", adv, box[0] if npts else 0)
    loca.append(len(glyf))
    loca_data = b"".join(struct.pack(">I", o) for o in loca)
    ascent, descent = 4 * S + 300, 4 * S + 300
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, EM, 0, 0,
                       xmin, ymin, xmax, ymax, 0, 8, 2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, ascent, -descent, 0, adv_max, min(xmin, 0), 0, xmax, 1, 0, 0,
                       0, 0, 0, 0, 0, len(glyphs))
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, len(glyphs), maxpts, maxcont, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    os2 = struct.pack(">HhHHHhhhhhhhhhhh", 3, 500, 400, 5, 0, 650, 700, 0, 140, 650, 700, 0, 480, 50, 250, 0)
    os2 += bytes(10)  # panose
    os2 += struct.pack(">IIII", 0, 0, 0, 0)
    os2 += b"FRTM" + struct.pack(">HHH", 0x0040, min(c for _, c in codes), max(c for _, c in codes))
    os2 += struct.pack(">hhhHH", ascent, -descent, 0, ascent, descent)
    os2 += struct.pack(">II", 0x80000000, 0)  # code page bits: symbol character set
    os2 += struct.pack(">hhHHH", 0, int(2 * S), 0, 0x20, 0)
    post = struct.pack(">IihhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    name = name_table([(0, "Drawn for the Fretmora project"), (1, "VnxNote"), (2, "Regular"),
                       (3, "VnxNote Regular 1.0"), (4, "VnxNote"), (5, "Version 1.0"), (6, "VnxNote")])
    tables = {b"OS/2": os2, b"cmap": cmap_table(codes), b"glyf": glyf, b"head": head, b"hhea": hhea,
              b"hmtx": hmtx, b"loca": loca_data, b"maxp": maxp, b"name": name, b"post": post}
    tags = sorted(tables)
    n = len(tags)
    search = 2 ** int(math.floor(math.log2(n)))
    out = struct.pack(">IHHHH", 0x00010000, n, search * 16, int(math.log2(search)), n * 16 - search * 16)
    offset = 12 + 16 * n
    directory, body = b"", b""
    for t in tags:
        data = tables[t]
        directory += struct.pack(">4sIII", t, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(out + directory + body)
    # The whole file's checksum adjustment in 'head'.
    head_offset = 12 + 16 * n + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index(b"head")])
    adjust = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    font[head_offset + 8:head_offset + 12] = struct.pack(">I", adjust)
    return bytes(font)


if __name__ == "__main__":
    data = build()
    with open(OUT, "wb") as f:
        f.write(data)
    print("%s: %d glyphs, %d bytes" % (OUT, len(GLYPHS), len(data)))
