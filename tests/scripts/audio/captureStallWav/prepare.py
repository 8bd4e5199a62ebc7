import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import sine_wav, write

write(sys.argv[1], "music/tune.wav", sine_wav(44100 * 12, 2, 44100, 16, 440))
