"""The UDP peer of the handshake case: it binds the case's port + 1, answers
nothing, and checks what the player sends and answers. Every wait is bounded."""
import socket
import struct
import sys
import time

port = int(sys.argv[1])
player = ("127.0.0.1", port)
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("127.0.0.1", port + 1))
failures = []
challenges = []  # arrival times of 1A 00 00 00 00


def receive(until, want_type=None):
    """The next datagram of that type from the player before the deadline."""
    while True:
        left = until - time.monotonic()
        if left <= 0:
            return None
        sock.settimeout(left)
        try:
            data, sender = sock.recvfrom(2048)
        except socket.timeout:
            return None
        if sender != player:
            continue
        if data[:1] == b"\x1a":
            if data != b"\x1a\x00\x00\x00\x00":
                failures.append("odd challenge request %r" % data)
            challenges.append(time.monotonic())
        if want_type is None or data[:1] == bytes([want_type]):
            return data


def challenge(sequence):
    sock.sendto(bytes([26]) + struct.pack("<I", sequence), player)
    return receive(time.monotonic() + 1.0, 30)


# The player opens its port after start-up: ask until it answers.
deadline = time.monotonic() + 20
reply = None
while reply is None and time.monotonic() < deadline:
    reply = challenge(7)
if reply is None:
    print("no challenge response")
    sys.exit(1)
if len(reply) != 21 or reply[:5] != b"\x1e\x07\x00\x00\x00":
    failures.append("challenge response %r" % reply)
if challenge(7) != reply:
    failures.append("the digest is not stable")
digest = reply[5:21]

# Connect requests with a valid digest for classes that may not be made from
# outside: no reply (the player may still be sending its own challenges).
for name in (b"NetConnection", b"FileObject", b""):
    # Type 32, sequence 7, digest, then the class name as a raw bit-stream
    # string: flag 0 and the length in 8 bits, then the bytes, all shifted
    # one bit; the join request follows.
    bits = [0] + [(len(name) >> i) & 1 for i in range(8)]
    for byte in name + struct.pack("<II", 0, 0):
        bits += [(byte >> i) & 1 for i in range(8)]
    packed = bytearray((len(bits) + 7) // 8)
    for i, bit in enumerate(bits):
        packed[i // 8] |= bit << (i % 8)
    sock.sendto(bytes([32]) + struct.pack("<I", 7) + digest + bytes(packed), player)
    answer = receive(time.monotonic() + 1.0, None)
    while answer is not None and answer[:1] == b"\x1a":
        answer = receive(time.monotonic() + 1.0, None)
    if answer is not None:
        failures.append("a connect request for %r got %r" % (name, answer))

# The player's own connection: five challenge requests about 3 s apart.
deadline = time.monotonic() + 25
while len(challenges) < 5 and time.monotonic() < deadline:
    receive(deadline)
receive(time.monotonic() + 4.0)  # none after the fifth
if len(challenges) != 5:
    failures.append("%d challenge requests, expected 5" % len(challenges))
else:
    gaps = [b - a for a, b in zip(challenges, challenges[1:])]
    if any(g < 2.0 or g > 4.5 for g in gaps):
        failures.append("challenge requests %s s apart" % ", ".join("%.1f" % g for g in gaps))

# allowConnections(false) comes 2 s after the time-out: then no answer.
time.sleep(2.5)
if challenge(8) is not None:
    failures.append("a challenge was answered after allowConnections(false)")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
