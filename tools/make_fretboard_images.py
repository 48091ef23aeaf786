#!/usr/bin/python3
"""Draws the fretboard bar's neck textures and inlay dots, kept in app/res:
rosewood, maple and ebony at a low and a high resolution (tiles of 64 and
128 pixels, the grain running along the neck), a pearl dot for the dark
woods and a black dot for maple, each on the transparent colour 0x800080
the bar masks out.

Run it again after changing a picture; the files are committed."""
import math
import os
import random
import sys

from make_app_images import png

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")

WOODS = {
    "rosewood": ((92, 52, 36), (58, 30, 20)),
    "maple": ((232, 200, 150), (198, 160, 108)),
    "ebony": ((46, 40, 38), (20, 18, 18)),
}


def wood(name, size, seed):
    light, dark = WOODS[name]
    rnd = random.Random(seed)
    # Grain: a few long waves along x per row band, with a little noise.
    phases = [rnd.uniform(0, 6.28) for _ in range(8)]
    px = []
    for y in range(size):
        for x in range(size):
            t = 0.5 + 0.25 * math.sin(2 * math.pi * (y / size) * 7 + math.sin(2 * math.pi * x / size + phases[y % 8]))
            t += 0.25 * math.sin(2 * math.pi * (y / size) * 23 + phases[(y // 3) % 8])
            t += rnd.uniform(-0.08, 0.08)
            t = min(max(t, 0.0), 1.0)
            px.append(tuple(int(dark[i] + (light[i] - dark[i]) * t) for i in range(3)) + (255,))
    return px


def dot(ink, rim, d=10):
    px = []
    c = (d - 1) / 2
    for y in range(d):
        for x in range(d):
            r = math.hypot(x - c, y - c)
            px.append(ink + (255,) if r <= c - 1 else rim + (255,) if r <= c + 0.3 else (128, 0, 128, 255))
    return px


def main():
    files = [
        ("fret-rosewood-lo.png", "rosewood", 64),
        ("fret-maple-lo.png", "maple", 64),
        ("fret-ebony-lo.png", "ebony", 64),
        ("fret-rosewood-hi.png", "rosewood", 128),
        ("fret-maple-hi.png", "maple", 128),
        ("fret-ebony-hi.png", "ebony", 128),
    ]
    for i, (name, kind, size) in enumerate(files):
        png(os.path.join(OUT, name), size, size, wood(kind, size, i + 1))
    png(os.path.join(OUT, "fret-inlay-pearl.png"), 10, 10, dot((236, 232, 220), (180, 176, 168)))
    png(os.path.join(OUT, "fret-inlay-black.png"), 10, 10, dot((24, 24, 24), (64, 64, 64)))


if __name__ == "__main__":
    main()
