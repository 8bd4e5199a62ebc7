import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import longest_gap_ms, pitch, read_capture, sounding_span

rate, samples = read_capture(os.path.join(sys.argv[1], "capture.wav"))
span = sounding_span(samples, rate)
if span is None:
    sys.exit("the capture is silent")
start = span[0] * rate * 5 // 1000
low = pitch(samples[start + rate // 10: start + rate * 9 // 10], rate)
high = pitch(samples[start + rate * 11 // 10: start + rate * 15 // 10], rate)
if abs(low - 440) > 4.4 or abs(high - 880) > 8.8:
    sys.exit("measured %.1f Hz then %.1f Hz, expected 440 then 880" % (low, high))
gap = longest_gap_ms(samples, rate)
if gap > 5:
    sys.exit("a silent run of %d ms" % gap)
