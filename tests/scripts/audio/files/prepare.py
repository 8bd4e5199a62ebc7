import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from soundTools import chunk, fmt_body, riff, sine, sox_tone, write

game = sys.argv[1]
quarter = sine(5513, 1, 22050, 16)  # 250 ms
write(game, "sounds/len.wav", riff(chunk(b"fmt ", fmt_body(1, 22050, 16)), chunk(b"data", sine(22050, 1, 22050, 16))))
write(game, "sounds/fmt18.wav", riff(chunk(b"fmt ", fmt_body(1, 22050, 16, 2)), chunk(b"data", quarter)))
write(game, "sounds/listFirst.wav",
      riff(chunk(b"fmt ", fmt_body(1, 22050, 16)), chunk(b"LIST", b"INFOabc"), chunk(b"data", quarter)))
write(game, "sounds/chunkAfter.wav",
      riff(chunk(b"fmt ", fmt_body(1, 22050, 16)), chunk(b"data", quarter), chunk(b"smpl", b"\0" * 60)))
write(game, "sounds/oddEight.wav",
      riff(chunk(b"fmt ", fmt_body(1, 11025, 8)), chunk(b"data", sine(5513, 1, 11025, 8)), chunk(b"note", b"x")))
write(game, "sounds/stereoEight.wav", riff(chunk(b"fmt ", fmt_body(2, 8000, 8)), chunk(b"data", sine(4000, 2, 8000, 8))))

good = riff(chunk(b"fmt ", fmt_body(1, 22050, 16)), chunk(b"data", quarter))
write(game, "sounds/dataFirst.wav", riff(chunk(b"data", quarter), chunk(b"fmt ", fmt_body(1, 22050, 16))))
write(game, "sounds/threeChannels.wav", riff(chunk(b"fmt ", fmt_body(3, 22050, 16)), chunk(b"data", b"\0" * 600)))
write(game, "sounds/truncated.wav", good[:len(good) // 2])
write(game, "sounds/text.wav", b"just some text, not a sound at all\n")

sox_tone(os.path.join(game, "sounds/only.ogg"), 440, 0.5, 22050)
sox_tone(os.path.join(game, "music.ogg"), 440, 1.5, 44100, 2)
with zipfile.ZipFile(os.path.join(game, "pack.zip"), "w") as archive:
    archive.write(os.path.join(game, "music.ogg"), "stored.ogg", compress_type=zipfile.ZIP_STORED)
    archive.write(os.path.join(game, "music.ogg"), "Deflated.OGG", compress_type=zipfile.ZIP_DEFLATED)
    archive.writestr(zipfile.ZipInfo("wave.wav"), good, compress_type=zipfile.ZIP_DEFLATED)
os.remove(os.path.join(game, "music.ogg"))
