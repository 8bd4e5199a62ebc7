#!/usr/bin/env python3
"""Checks the frames main.cs shot: where the sprites' colours fall and how
high the debug banner is."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from pngPixels import pixel, read_png  # noqa: E402

RED, BLUE, GREEN = (255, 0, 0), (0, 0, 255), (0, 255, 0)
BACKDROP = (40, 40, 40)
failures = []


def shot(name, size=(640, 480)):
    width, height, rows = read_png(os.path.join(sys.argv[1], name))
    assert (width, height) == size, "%s is %dx%d" % (name, width, height)
    return rows


def box_of(rows, colour, size=(640, 480)):
    """The smallest x0, y0, x1, y1 holding every pixel of the colour, and their count."""
    xs, ys, count = [], [], 0
    for y in range(size[1]):
        for x in range(size[0]):
            if pixel(rows, x, y) == colour:
                xs.append(x)
                ys.append(y)
                count += 1
    return (min(xs), min(ys), max(xs), max(ys), count) if xs else None


def expect(label, got, wanted):
    if got != wanted:
        failures.append("%s: got %r, expected %r" % (label, got, wanted))


expect("red 10 x 10 at 0 0", box_of(shot("red.png"), RED), (288, 208, 351, 271, 64 * 64))
wide = box_of(shot("wide.png"), RED)
expect("corners floored at 5.35 0 size 10.7 10", wide and wide[:4], (320, 208, 383, 271))
flip = shot("flip.png")
expect("flipped halves", (pixel(flip, 300, 240), pixel(flip, 340, 240)), (BLUE, RED))
expect("cell 5 of the sheet", pixel(shot("cell.png"), 320, 240), GREEN)
# A new display mode reloads the textures; the window keeps its 640 x 480.
expect("red again after a mode change", box_of(shot("afterRes.png", (800, 600)), RED, (800, 600)),
       (288, 208, 351, 271, 64 * 64))


def banner_height(name):
    rows = shot(name)
    height = 0
    while height < 480 and pixel(rows, 2, height) != BACKDROP:
        height += 1
    return height


eight, ten = banner_height("banner8.png"), banner_height("banner10.png")
font_height = (ten - eight) // 2
expect("banner of 8 and 10 lines", (eight, ten), (8 * font_height + 16, 10 * font_height + 16))
if font_height <= 0:
    failures.append("no font height: banners %d and %d rows" % (eight, ten))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("pixels ok")
