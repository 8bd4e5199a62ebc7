import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "audio"))
from soundTools import sine_wav, write

write(sys.argv[1], "sounds/down.wav", sine_wav(44100, 1, 44100, 16, 660))
