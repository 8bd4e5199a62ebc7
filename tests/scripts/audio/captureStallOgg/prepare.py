import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import sox_tone

sox_tone(os.path.join(sys.argv[1], "music/tune.ogg"), 440, 12, 44100, 2)
