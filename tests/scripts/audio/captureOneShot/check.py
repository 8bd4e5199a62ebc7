import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import pitch, read_capture, sounding_span

rate, samples = read_capture(os.path.join(sys.argv[1], "capture.wav"))
span = sounding_span(samples, rate)
if span is None:
    sys.exit("the capture is silent")
first, last = span[0] * rate * 5 // 1000, (span[1] + 1) * rate * 5 // 1000
seconds = (last - first) / rate
if abs(seconds - 1.0) > 0.02:
    sys.exit("the sound lasted %.3f s, expected 1 s" % seconds)
for part in range(4):
    piece = samples[first + part * (last - first) // 4: first + (part + 1) * (last - first) // 4]
    hz = pitch(piece, rate)
    if abs(hz - 440) > 4.4:
        sys.exit("quarter %d measures %.1f Hz, expected 440 Hz" % (part, hz))
if len(samples) - last < rate // 4:
    sys.exit("too little capture after the sound to show silence")
