import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import pitch, read_capture, sounding

rate, samples = read_capture(os.path.join(sys.argv[1], "capture.wav"))
flags = sounding(samples, rate, 10)
on = [i for i, f in enumerate(flags) if f]
if not on:
    sys.exit("the capture is silent")
# The first silent run after the start is the dry queue; sound must follow it.
start = on[0]
gap = next((i for i in range(start, len(flags)) if not flags[i]), None)
if gap is None:
    sys.exit("the stream never ran dry")
resumed = next((i for i in range(gap, len(flags)) if flags[i]), None)
if resumed is None:
    sys.exit("the stream did not play again after the stall")
if (gap - start) * 10 < 2500:
    sys.exit("the queue ran dry after %d ms, expected about 3 s" % ((gap - start) * 10))
piece = samples[resumed * rate // 100: resumed * rate // 100 + rate // 2]
hz = pitch(piece, rate)
if abs(hz - 440) > 4.4:
    sys.exit("after the stall it measures %.1f Hz" % hz)
