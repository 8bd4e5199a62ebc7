import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import soundTools

game = sys.argv[1]
soundTools.write(game, "sounds/long.wav", soundTools.sine_wav(44100 * 3))
soundTools.write(game, "sounds/short.wav", soundTools.sine_wav(44100 // 2))
