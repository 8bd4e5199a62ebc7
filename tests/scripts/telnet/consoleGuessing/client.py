# A guesser waits longer after each wrong password (about 1 s, then 2 s)
# while an admin logged in beside it is answered at once and sees the
# game's heartbeat go on.
import os
import re
import sys
import time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import Mismatch, Peer, run

BANNER = b"Korvex Telnet Remote Console\r\n\r\nEnter Password:\0"
NOPE = b"Nope... try agian.\r\nEnter Password:"
BYE = b"Too many tries... cya."


def beats(admin):
    """The game's heartbeat count, asked through the admin's console."""
    admin.send(b'echo("beats " @ $beats);\n')
    admin.skip_until(b"ECHO : beats ")
    return int(admin.skip_until(b"\0\r\n"))


def answered_after(peer, start, reply, at_least):
    peer.expect(reply, wait=at_least + 5)
    took = time.monotonic() - start
    if took < at_least * 0.9:
        raise Mismatch("%s: answered after %.2f s, expected at least %.1f s" % (peer.name, took, at_least))


def body(port):
    admin = Peer(port, "admin")
    admin.expect(BANNER)
    admin.send(b"fullPass\n")
    admin.expect(b"\r\n% ")

    guesser = Peer(port, "guesser")
    guesser.expect(BANNER)
    guesser.send(b"one\n")
    guesser.expect(NOPE, b"\r\n")

    # During the wait the game loop runs: the admin's lines are answered
    # and the heartbeat climbs.
    start = time.monotonic()
    guesser.send(b"two\n")
    first = beats(admin)
    time.sleep(0.2)
    second = beats(admin)
    if time.monotonic() - start > 0.9:
        raise Mismatch("the admin waited with the guesser")
    if second <= first:
        raise Mismatch("heartbeat stood still: %d then %d" % (first, second))
    answered_after(guesser, start, NOPE + b"\r\n", 1.0)

    start = time.monotonic()
    guesser.send(b"three\n")
    answered_after(guesser, start, BYE, 2.0)
    guesser.expect_closed()

    # A new connection starts with no wait of its own.
    fresh = Peer(port, "fresh")
    fresh.expect(BANNER)
    fresh.send(b"watchPass\n")
    fresh.expect(b"\r\nConnected.\r\n", wait=0.9)

    admin.send(b"quit();\n")
    admin.skip_until(b"quit();\r\n% ")


run(body)
