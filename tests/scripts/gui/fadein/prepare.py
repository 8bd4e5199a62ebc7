"""The splash picture: plain white, so the screenshots show the veil alone."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scene"))
import sceneImages  # noqa: E402

sceneImages.write_png(os.path.join(sys.argv[1], "art/white.png"), 4, 4, lambda x, y: (255, 255, 255))
