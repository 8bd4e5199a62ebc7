import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import soundTools

soundTools.write(sys.argv[1], "sounds/tone.wav", soundTools.sine_wav(44100 * 2))
