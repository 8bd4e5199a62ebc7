"""Sound files for the audio script tests, and measures of what the player
played: WAV files and a ProTracker module written byte by byte from their
layouts, Ogg Vorbis tones made by sox, and the pitch and silences of a
capture written by OpenAL Soft's wave device."""
import math
import os
import struct
import subprocess


def chunk(tag, body, pad=True):
    out = tag + struct.pack("<I", len(body)) + body
    if pad and len(body) % 2:
        out += b"\0"
    return out


def fmt_body(channels, rate, bits, extra=0):
    """A PCM "fmt " body; extra > 0 gives the 18-byte form and longer."""
    body = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    if extra:
        body += struct.pack("<H", extra - 2) + b"\0" * (extra - 2)
    return body


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sine(frames, channels=1, rate=44100, bits=16, hz=440.0, amplitude=0.5):
    out = bytearray()
    for i in range(frames):
        v = amplitude * math.sin(2 * math.pi * hz * i / rate)
        for _ in range(channels):
            if bits == 8:
                out.append(int(round(128 + v * 127)))
            else:
                out += struct.pack("<h", int(round(v * 32767)))
    return bytes(out)


def sine_wav(frames, channels=1, rate=44100, bits=16, hz=440.0):
    return riff(chunk(b"fmt ", fmt_body(channels, rate, bits)), chunk(b"data", sine(frames, channels, rate, bits, hz)))


def tone_mod(period=254, rows=16):
    """A 4-channel "M.K." module whose song plays a looped 32-byte sine cycle
    on channel 1 at the period for the given rows, then ends. At 125 BPM and
    speed 6 a row lasts 20 ms."""
    out = bytearray(b"tone".ljust(20, b"\0"))
    cycle = 32
    for s in range(31):
        if s == 0:
            out += b"\0" * 22 + struct.pack(">HBBHH", cycle // 2, 0, 64, 0, cycle // 2)
        else:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    out += bytes([1, 127]) + b"\0" * 128 + b"M.K."
    for row in range(64):
        for channel in range(4):
            cell = [0, 0, 0, 0]
            if channel == 0 and row == 0:
                cell = [period >> 8, period & 0xFF, 1 << 4, 0]
            if channel == 1 and row == rows - 1 and rows < 64:
                cell = [0, 0, 0, 0xD]
            out += bytes(cell)
    out += bytes((int(round(100 * math.sin(2 * math.pi * i / cycle))) & 0xFF) for i in range(cycle))
    return bytes(out)


def sox_tone(path, hz, seconds, rate=44100, channels=1):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    subprocess.run(["sox", "-n", "-r", str(rate), "-c", str(channels), path, "synth", str(seconds), "sine",
                    str(hz), "vol", "0.5"], check=True)


def write(game, name, data):
    path = os.path.join(game, name)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# ---- reading a capture ------------------------------------------------------------------------

def read_capture(path):
    """(rate, left-channel samples as floats -1..1) of a 16-bit WAV, plain
    or WAVE_FORMAT_EXTENSIBLE."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos, rate, channels, bits, pcm = 12, 0, 0, 0, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            _, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            pcm = body
        pos += 8 + size + (size & 1)
    if pcm is None or bits != 16:
        raise ValueError("no 16-bit data")
    count = len(pcm) // (2 * channels)
    values = struct.unpack("<%dh" % (count * channels), pcm[:count * channels * 2])
    return rate, [v / 32768.0 for v in values[::channels]]


def pitch(samples, rate, threshold=0.01):
    """Frequency from rising crossings over the samples; a crossing counts
    only from below -threshold to above +threshold, so the device's dither
    in silence adds none."""
    crossings, low = [], False
    for i, v in enumerate(samples):
        if v < -threshold:
            low = True
        elif v > threshold and low:
            crossings.append(i)
            low = False
    if len(crossings) < 2:
        return 0.0
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


def sounding(samples, rate, window_ms=5, threshold=0.02):
    """One flag per window: whether its peak is above the threshold."""
    n = max(1, rate * window_ms // 1000)
    return [max(abs(v) for v in samples[i:i + n]) > threshold for i in range(0, len(samples) - n + 1, n)]


def sounding_span(samples, rate, window_ms=5):
    """(first, last) window index that sounds, or None."""
    flags = sounding(samples, rate, window_ms)
    on = [i for i, f in enumerate(flags) if f]
    return (on[0], on[-1]) if on else None


def longest_gap_ms(samples, rate, window_ms=1, threshold=0.02):
    """The longest silent run between the first and last sound, in ms."""
    flags = sounding(samples, rate, window_ms, threshold)
    on = [i for i, f in enumerate(flags) if f]
    if not on:
        return None
    longest = run = 0
    for f in flags[on[0]:on[-1] + 1]:
        run = 0 if f else run + 1
        longest = max(longest, run)
    return longest * window_ms
