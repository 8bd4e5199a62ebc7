"""The state pictures, one flat colour each: "full" has all four, "sparse"
only its normal and inactive pictures."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scene"))
import sceneImages  # noqa: E402

COLOURS = {"_n": (200, 0, 0), "_h": (0, 200, 0), "_d": (0, 0, 200), "_i": (200, 200, 0)}
for name, suffixes in (("full", "_n _h _d _i"), ("sparse", "_n _i")):
    for suffix in suffixes.split():
        sceneImages.write_png(os.path.join(sys.argv[1], "art", name + suffix + ".png"), 8, 8,
                              lambda x, y, c=COLOURS[suffix]: c)
