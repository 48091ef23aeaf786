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


COLORS = {
    ".": (0, 0, 0, 0), "k": (0, 0, 0, 255), "w": (255, 255, 255, 255), "g": (128, 128, 128, 255),
    "r": (200, 0, 0, 255), "G": (0, 150, 0, 255), "b": (0, 0, 180, 255), "y": (230, 200, 0, 255),
    "c": (0, 140, 160, 255), "o": (200, 110, 0, 255), "m": (150, 0, 150, 255),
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


def strip(name, glyphs):
    w, h = 16 * len(glyphs), 15
    px = [COLORS["."]] * (w * h)
    for i, gl in enumerate(glyphs):
        for y, row in enumerate(gl):
            for x, ch in enumerate(row):
                px[y * w + i * 16 + x] = COLORS[ch]
    png(os.path.join(OUT, name), w, h, px)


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


def banner(path, w, h):
    # The About box's banner: strings across a dark neck, fading to the right.
    px = []
    for y in range(h):
        for x in range(w):
            fade = 255 - (x * 160) // w
            c = (60 * fade // 255, 35 * fade // 255, 20 * fade // 255, 255)
            for s in range(1, 7):
                if abs(y - s * h // 7) < 1:
                    c = (230, 220, 190, 255)
            if x % (w // 9) == 0 and x:
                c = (200, 200, 200, 255)
            px.append(c)
    png(path, w, h, px)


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


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for state in range(4):
        activity(os.path.join(OUT, "midi-activity-%d.png" % state), state)
    strip("standard.png", [GLYPHS[n] for n in ("new", "open", "save", "cut", "copy", "paste", "about")])
    strip("transport.png", [GLYPHS[n] for n in ("rewind", "play", "stop", "record")])
    strip("views.png", [view_glyph(i, c) for i, c in enumerate("rGbcomrGbco")])
    strip("solo.png", [GLYPHS[n] for n in ("solo", "mute", "arm")])
    for s in (16, 32, 48, 128):
        icon(os.path.join(OUT, "fretmora-%d.png" % s), s)
    banner(os.path.join(OUT, "banner.png"), 240, 60)
    splash(os.path.join(OUT, "SplashFR.dib"))
