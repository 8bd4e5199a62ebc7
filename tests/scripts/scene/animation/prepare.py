"""An 8-cell strip for the animations and a 4-cell sheet for the static sprites."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import sceneImages  # noqa: E402

game = sys.argv[1]
sceneImages.write_png(os.path.join(game, "art/strip.png"), 128, 16, lambda x, y: (x // 16 * 30, 0, 0))
sceneImages.write_png(os.path.join(game, "art/sheet.png"), 64, 16, lambda x, y: (0, x // 16 * 60, 0))
