"""The server reported this machine's processor speed: the "cpu MHz" line of
/proc/cpuinfo, whole megahertz, in 16 bits (0 without such a line)."""
import os
import sys

expected = 0
try:
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("cpu MHz") and ":" in line:
                expected = int(float(line.split(":", 1)[1])) & 0xFFFF
                break
except OSError:
    pass
with open(os.path.join(sys.argv[1], "cpu.txt")) as f:
    got = f.read().strip()
if got != str(expected):
    print("CPU speed %s, expected %d" % (got, expected))
    sys.exit(1)
