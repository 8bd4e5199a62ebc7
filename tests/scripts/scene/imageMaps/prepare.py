"""The image maps' pictures: a cell sheet, a keyed sheet, a padded one and a broken file."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import sceneImages  # noqa: E402

game = sys.argv[1]
sceneImages.write_png(os.path.join(game, "art/cells.png"), 256, 128, lambda x, y: (x // 64 * 60, y // 64 * 120, 0))
sceneImages.write_png(os.path.join(game, "art/keyed.png"), 64, 32,
                      sceneImages.keyed_blocks([(0, 1, 16, 16), (17, 1, 16, 16)]), alpha=True)
sceneImages.write_png(os.path.join(game, "art/padded.png"), 100, 50, sceneImages.solid((9, 9, 9, 255)), alpha=True)
with open(os.path.join(game, "art/broken.png"), "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\xff\xff\xff\xff")
