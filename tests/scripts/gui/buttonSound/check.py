"""The down sound starts at the press, not before it and not at the release.

The wave device writes on the real clock, and a loaded machine lets its
mixer lag, which puts a sound earlier in the file than the moment it was
started; so the check compares stretches with wide margins instead of exact
sample positions: from shortly after the start to 0.4 s before the press
must be silent, and from 0.4 s before the press to the release the tone
must sound at its pitch for most of its second."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "audio"))
from soundTools import pitch, read_capture, sounding

rate, samples = read_capture(os.path.join(sys.argv[1], "capture.wav"))
with open(sys.argv[2], encoding="utf-8") as f:
    printed = f.read()
press = int(re.search(r"pressed at (\d+)", printed).group(1)) / 1000.0
release = int(re.search(r"released at (\d+)", printed).group(1)) / 1000.0

quiet_from, quiet_to = 0.05, press - 0.4
if quiet_to - quiet_from < 0.5:
    sys.exit("the press came %.3f s after the start, too early to show silence before it" % press)
if len(samples) < release * rate:
    sys.exit("the capture ends at %.3f s, before the release at %.3f s" % (len(samples) / rate, release))

before = samples[int(quiet_from * rate):int(quiet_to * rate)]
peak = max(abs(v) for v in before)
if peak > 0.02:
    sys.exit("sound before the press: peak %.3f between %.2f s and %.2f s" % (peak, quiet_from, quiet_to))

after = samples[int(quiet_to * rate):int(release * rate)]
flags = sounding(after, rate)
sounding_ms = 5 * sum(flags)
if sounding_ms < 800:
    sys.exit("only %d ms of sound between %.2f s and the release at %.2f s, expected the 1 s tone"
             % (sounding_ms, quiet_to, release))
first = flags.index(True) * rate * 5 // 1000
hz = pitch(after[first:first + rate * 8 // 10], rate)
if abs(hz - 660) > 6.6:
    sys.exit("the sound after the press measures %.1f Hz, expected 660 Hz" % hz)
