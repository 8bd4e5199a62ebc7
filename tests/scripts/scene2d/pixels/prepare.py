"""The sprites' pictures: solid red, red and blue halves, and a sheet of 3 x 2
cells of 16 x 16 (48 x 32, not a power of two) whose frame 5 alone is green."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scene"))
import sceneImages  # noqa: E402

game = sys.argv[1]
sceneImages.write_png(os.path.join(game, "art/red.png"), 8, 8, sceneImages.solid((255, 0, 0, 255)), alpha=True)
sceneImages.write_png(os.path.join(game, "art/halves.png"), 16, 8,
                      lambda x, y: (255, 0, 0, 255) if x < 8 else (0, 0, 255, 255), alpha=True)
sceneImages.write_png(os.path.join(game, "art/sheet.png"), 48, 32,
                      lambda x, y: (0, 255, 0, 255) if (x // 16, y // 16) == (2, 1) else (90, 90, 90, 255),
                      alpha=True)
