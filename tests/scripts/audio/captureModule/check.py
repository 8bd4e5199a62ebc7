import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import pitch, read_capture

# Period 254 plays the 32-sample cycle at the tracker's clock / 508 Hz.
EXPECTED = 7093789.2 / 508 / 32
rate, samples = read_capture(os.path.join(sys.argv[1], "capture.wav"))
for name, start in (("mod", 0.2), ("it", 1.5)):
    piece = samples[int(start * rate): int((start + 0.4) * rate)]
    hz = pitch(piece, rate)
    if abs(hz - EXPECTED) > EXPECTED * 0.02:
        sys.exit("%s measures %.1f Hz, expected %.1f Hz" % (name, hz, EXPECTED))
