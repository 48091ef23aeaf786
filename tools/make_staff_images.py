#!/usr/bin/python3
"""Draws the staff view's pictures, kept in app/res: the staff tool bar's and
the palette bar's strips (16 x 15 images), the four note values of the
resolution box and the view's icon. Each picture is drawn from a small grid
of characters: '#' black, '+' grey, anything else transparent.

Run it again after changing a picture; the files are committed."""
import os
import sys

from make_app_images import png

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "res")

INK = {"#": (0, 0, 0, 255), "+": (128, 128, 128, 255), "o": (255, 255, 255, 255)}


def grid(rows, w, h, bg=(0, 0, 0, 0)):
    """The grid centred in a w x h picture."""
    px = [bg] * (w * h)
    gh, gw = len(rows), max(len(r) for r in rows)
    oy, ox = (h - gh) // 2, (w - gw) // 2
    for y, r in enumerate(rows):
        for x, c in enumerate(r):
            if c in INK and 0 <= y + oy < h and 0 <= x + ox < w:
                px[(y + oy) * w + x + ox] = INK[c]
    return px


def strip(path, pictures, w=16, h=15):
    px = [(0, 0, 0, 0)] * (w * len(pictures) * h)
    for i, rows in enumerate(pictures):
        one = grid(rows, w, h)
        for y in range(h):
            for x in range(w):
                px[y * w * len(pictures) + i * w + x] = one[y * w + x]
    png(path, w * len(pictures), h, px)


HEAD = ["  ###", " ####", "####", "###"]


def note(flags, filled=True, stem=True, dotted=False):
    head = HEAD if filled else ["  ###", " #  #", "#  #", "###"]
    rows = []
    if stem:
        for i in range(9):
            r = "     #"
            if i < flags * 2 and i % 2 == 0:
                r = "     ###"
            elif i < flags * 2:
                r = "     #  #"
            rows.append(r)
    rows += [h + ("  #" if dotted and i == 2 else "") for i, h in enumerate(head)]
    return rows


ARROW = ["#", "##", "###", "####", "#####", "######", "###", "# ##", "   ##", "   ##"]
PENCIL = ["        ##", "       #o#", "      #o#", "     #o#", "    #o#", "   #o#", "  #o#", " ##", "#"]
ERASER = ["     ####", "    #oo##", "   #oo# #", "  #oo# #", " ##### #", " #   ##", " #####"]
SCRUB = [" ##  ##", "#  ##  #", "#      #", " #    #", "  #  #", "   ##", "   ##", "  ####"]
MINUS = ["", "", "#######"]
PLUS = ["   #", "   #", "#######", "   #", "   #"]
MAGNET = [" ### ###", " # # # #", " # # # #", " # ### #", " #     #", "  #####"]
FILL = ["#     #", "# --> #", "#     #"]
TRIM = ["#  ##  #", "# #### #", "#  ##  #"]
LAYOUT = ["########", "", "########", "", "########", "", "########"]
PICK = ["#####", "#   #", "#####", "  #", "  ###", "  #", "  ###"]
PREV = ["#  #", "# ##", "####", "# ##", "#  #"]
NEXT = ["#  #", "## #", "####", "## #", "#  #"]
FRET = ["#########", "#  #  # #", "#########", "#  #  # #", "#########"]
DOT = ["", "", " ##", " ##"]
TRIPLET = ["####", "   #", " ###", "   #", "####"]
LYRIC = ["#", "#", "#", "#", "#####"]
CHORD = [" ####", "#", "#", "#", " ####"]
EXPR = ["## # ##", "# # # #", "#   # #"]
HAIRPIN = ["#", "  ###", "     ####", "  ###", "#"]
PEDAL = ["####", "#  #", "####", "#", "#"]
REST = ["####", "####"]
WHOLE = [" ### ", "#   #", " ### "]


def main():
    os.makedirs(OUT, exist_ok=True)
    strip(os.path.join(OUT, "staff-tools.png"),
          [ARROW, PENCIL, ERASER, SCRUB, MINUS, PLUS, MAGNET, FILL, TRIM, LAYOUT, PICK, PREV, NEXT, FRET])
    strip(os.path.join(OUT, "staff-palette.png"),
          [WHOLE, note(0, filled=False), note(0), note(1), note(2), note(3), DOT, TRIPLET, LYRIC, CHORD, EXPR,
           HAIRPIN, PEDAL])
    for name, flags in (("Note04", 0), ("Note08", 1), ("Note16", 2), ("Note32", 3)):
        # Opaque: the resolution box copies them onto its lines.
        png(os.path.join(OUT, "staff-%s.png" % name.lower()), 16, 16, grid(note(flags), 16, 16, (255, 255, 255, 255)))
    icon = ["################################", "", "", "################################", "", "",
            "################################", "          #", "          #", "##########  ####################",
            "        ####", "       #####", "################################", "        ##", "", "",
            "################################"]
    png(os.path.join(OUT, "staffview-32.png"), 32, 32, grid(icon, 32, 32))


if __name__ == "__main__":
    main()
