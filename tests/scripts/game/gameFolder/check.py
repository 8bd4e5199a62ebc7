"""The check gets the game folder, the player's standard output and the
per-user folder; the seeded preferences stay where the game found them."""
import os
import sys

game, printed, user = sys.argv[1:4]
if not os.path.isfile(os.path.join(game, "main.cs")):
    sys.exit("the game folder lacks main.cs")
if "ECHO : volume: 0.5\n" not in open(printed).read():
    sys.exit("the standard output file lacks the game's line")
if open(os.path.join(user, "prefs.cs")).read() != "$pref::Sample::volume = 0.5;\n":
    sys.exit("the seeded prefs.cs is not in the per-user folder " + user)
