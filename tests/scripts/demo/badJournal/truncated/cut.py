"""Writes cut.jrn: the demo's session.jrn up to the middle of its record that
holds the session's middle byte (a record of more than four bytes), so the
replay meets a record cut short."""
import os
import struct
import sys

game = sys.argv[1]
with open(os.path.join(game, "session.jrn"), "rb") as f:
    journal = f.read()
pos = 0
while True:
    kind, size = struct.unpack("<HH", journal[pos:pos + 4])
    if pos + size > len(journal) // 2 and size > 4:
        break
    pos += size
with open(os.path.join(game, "cut.jrn"), "wb") as f:
    f.write(journal[:pos + size // 2])
