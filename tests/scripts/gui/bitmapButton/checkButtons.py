#!/usr/bin/env python3
"""Each frame must show each button (60 x 30) filled corner to corner with
the picture its state asks for: "_n" normal, "_h" under the mouse, "_d"
held down, "_i" inactive. "sparse" has only "_n" and "_i": a missing "_h"
shows "_n" and a missing "_d" the highlighted picture, so it shows "_n"
under the mouse and held down alike."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from pngPixels import pixel, read_png  # noqa: E402

N, H, D, I = (200, 0, 0), (0, 200, 0), (0, 0, 200), (200, 200, 0)
FULL, SPARSE = (100, 100), (300, 100)
FRAMES = {
    "away.png": {FULL: N, SPARSE: N},
    "overFull.png": {FULL: H, SPARSE: N},
    "downFull.png": {FULL: D, SPARSE: N},
    "overSparse.png": {FULL: N, SPARSE: N},
    "downSparse.png": {FULL: N, SPARSE: N},
    "inactive.png": {FULL: I, SPARSE: N},
}


def main():
    failures = 0
    for name, buttons in FRAMES.items():
        _, _, rows = read_png(os.path.join(sys.argv[1], name))
        for (left, top), colour in buttons.items():
            # The corners and a point away from the cursor's red square.
            for x, y in ((left, top), (left + 59, top + 29), (left + 45, top + 25)):
                if pixel(rows, x, y) != colour:
                    print("%s: %d,%d is %r, expected %r" % (name, x, y, pixel(rows, x, y), colour))
                    failures += 1
            # Nothing beyond the button.
            if pixel(rows, left + 60, top + 15) != (0, 0, 0):
                print("%s: %d,%d is %r beside the button" % (name, left + 60, top + 15, pixel(rows, left + 60, top + 15)))
                failures += 1
    if failures:
        sys.exit(1)
    print("buttons ok")


if __name__ == "__main__":
    main()
