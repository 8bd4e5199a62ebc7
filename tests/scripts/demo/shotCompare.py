"""Compares the player's screenshots with golden pictures pixel for pixel.

On a difference it writes a diff picture, the golden at a quarter of its
brightness with every differing pixel in magenta, and names the number of
differing pixels and the box around them."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scene"))
import pngPixels  # noqa: E402
import sceneImages  # noqa: E402

MARK = (255, 0, 255)


def differing_pixels(got_rows, want_rows, width):
    """The (x, y) of each pixel that differs, rows compared whole first."""
    found = []
    for y, (got, want) in enumerate(zip(got_rows, want_rows)):
        if got == want:
            continue
        for x in range(width):
            if got[x * 3:x * 3 + 3] != want[x * 3:x * 3 + 3]:
                found.append((x, y))
    return found


def compare(got_path, golden_path, diff_path):
    """None when the pictures are equal; else why not, after writing the diff
    picture to diff_path when the sizes agree."""
    if not os.path.exists(got_path):
        return "%s was not written" % got_path
    with open(got_path, "rb") as f, open(golden_path, "rb") as g:
        if f.read() == g.read():
            return None
    got_w, got_h, got_rows = pngPixels.read_png(got_path)
    want_w, want_h, want_rows = pngPixels.read_png(golden_path)
    if (got_w, got_h) != (want_w, want_h):
        return "%s is %d x %d, its golden %s %d x %d" % (got_path, got_w, got_h, golden_path, want_w, want_h)
    found = differing_pixels(got_rows, want_rows, got_w)
    if not found:
        return None
    marked = set(found)

    def colour_at(x, y):
        if (x, y) in marked:
            return MARK
        return tuple(c // 4 for c in pngPixels.pixel(want_rows, x, y))

    sceneImages.write_png(diff_path, got_w, got_h, colour_at)
    xs = [x for x, _ in found]
    ys = [y for _, y in found]
    return "%s differs from %s in %d pixels, within x %d..%d, y %d..%d (diff picture %s)" % (
        got_path, golden_path, len(found), min(xs), max(xs), min(ys), max(ys), diff_path)
