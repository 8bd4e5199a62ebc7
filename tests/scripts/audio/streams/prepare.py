import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import sine_wav, sox_tone, tone_mod, write

game = sys.argv[1]
sox_tone(os.path.join(game, "music/long.ogg"), 440, 2.5, 44100, 2)
write(game, "music/wave.wav", sine_wav(44100))
write(game, "music/tune.mod", tone_mod())
write(game, "music/tune.it", tone_mod())
write(game, "music/x.mod", b"These are notes about the music, not a module.\n" * 20)
