"""Asks the player's server: exact answers to a ping, an info request and a
master's info request; silence for a stranger's master request, for pings
while the server is single-player and after allowConnections would refuse;
then a bounded flood of junk, after which pings are still answered. Every
wait is bounded."""
import random
import socket
import struct
import sys
import time

port = int(sys.argv[1])
player = ("127.0.0.1", port)
master = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
master.bind(("127.0.0.1", port + 1))
stranger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
stranger.bind(("127.0.0.2", port + 1))
failures = []


def ask(sock, request, wait=1.0):
    """Sends the request and returns the first answer that is not a heartbeat."""
    sock.sendto(request, player)
    until = time.monotonic() + wait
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
        if data[:1] == b"\x16":
            heartbeats.append(data)
            continue
        return data


def raw(text):
    return bytes([len(text)]) + text.encode()


heartbeats = []
# The player opens its port after start-up: ping until it answers.
deadline = time.monotonic() + 20
pong = None
ping = bytes([0x0E, 0x02, 0x78, 0x56, 0x34, 0x12])
while pong is None and time.monotonic() < deadline:
    pong = ask(master, ping, 0.5)
if pong != bytes([0x10, 0x02, 0x78, 0x56, 0x34, 0x12]) + raw("VER1") + bytes([0xB0, 0x04, 0, 0]) + raw("Srv"):
    failures.append("ping answer %r" % pong)

reply = ask(master, bytes([10, 2]) + struct.pack("<I", 99))
head = bytes([12, 2]) + struct.pack("<I", 99) + raw("ctf") + raw("dm") + bytes([16]) + struct.pack("<II", 5, 1200)
if reply is None or reply[:len(head)] != head or reply[len(head):len(head) + 2] != bytes([0, 1]) \
        or reply[len(head) + 6:] != bytes([3]) + struct.pack("<III", 11, 22, 0):
    failures.append("master info answer %r" % reply)
if ask(stranger, bytes([10, 2]) + struct.pack("<I", 99), 0.5) is not None:
    failures.append("a stranger got the master info")

# The first info request makes the server single-player.
info = ask(master, bytes([18, 2]) + struct.pack("<I", 5))
head = bytes([20, 2]) + struct.pack("<I", 5) + raw("ctf") + raw("dm") + raw("arena.mis") + bytes([0, 3, 16, 1])
if info is None or info[:len(head)] != head or info[len(head) + 2:] != raw("hi") + struct.pack("<H", 7) + b"state 1":
    failures.append("info answer %r" % info)
if ask(master, ping, 0.5) is not None:
    failures.append("a single-player server answered a ping")
if ask(master, bytes([18, 2]) + struct.pack("<I", 6)) is None:
    failures.append("a single-player server did not answer an info request")

# Junk from the stranger: every type with random bodies and truncations.
rng = random.Random(25)
for i in range(3000):
    kind = rng.choice([4, 6, 8, 10, 12, 14, 16, 18, 20, 22, rng.randrange(256)])
    body = bytes(rng.randrange(256) for _ in range(rng.randrange(0, 40)))
    stranger.sendto(bytes([kind]) + body, player)
    if i % 200 == 0:
        time.sleep(0.01)
time.sleep(0.5)
if ask(master, bytes([0x0E, 0x02, 1, 2, 3, 4]), 3.0) is None:
    failures.append("no ping answer after the flood")

ask(master, b"", 0.5)  # a heartbeat still on its way
if heartbeats[:1] != [bytes([0x16, 0, 0, 0, 0, 0])]:
    failures.append("heartbeat %r" % heartbeats[:1])
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
