import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import tone_mod, write

game = sys.argv[1]
write(game, "music/tune.mod", tone_mod(254, 32))
write(game, "music/tune.it", tone_mod(254, 32))
