import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import sox_tone

game = sys.argv[1]
sox_tone(os.path.join(game, "music/low.ogg"), 440, 1.0, 44100, 1)
sox_tone(os.path.join(game, "music/high.ogg"), 880, 1.0, 44100, 1)
