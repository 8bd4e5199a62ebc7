# A line that never ends gets its sender dropped (while logging in and with
# full access alike); a listen-only client that resets its connection while
# output streams to it does not stop the game.
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import NUMBER, Mismatch, Peer, run

BANNER = b"Korvex Telnet Remote Console\r\n\r\nEnter Password:\0"


def body(port):
    endless = Peer(port, "endless password")
    endless.expect(BANNER)
    endless.send(b"p" * 600)
    endless.expect_closed()

    chatty = Peer(port, "endless command")
    chatty.expect(BANNER)
    chatty.send(b"fullPass\n")
    chatty.expect(b"\r\n% ")
    chatty.send(b"a" * 600)
    # Part of the line may be echoed before the sender is dropped.
    echoed = chatty.read_to_end()
    if echoed.strip(b"a") or len(echoed) > 511:
        raise Mismatch("endless command: echoed %r" % echoed)

    dropper = Peer(port, "vanishing listener")
    dropper.expect(BANNER)
    dropper.send(b"watchPass\n")
    dropper.expect(b"\r\nConnected.\r\n")

    # The flood starts on its own; its only reader resets the connection
    # after its first line, so later sends meet a dead peer.
    starter = Peer(port, "flood starter")
    starter.expect(BANNER)
    starter.send(b"fullPass\n")
    starter.expect(b"\r\n% ")
    dropper.expect(b"Telnet connection from 127.0.0.1\0\r\n")
    starter.send(b"schedule(200, 0, flood);\n")
    starter.expect(b"schedule(200, 0, flood);\r\n% ")
    starter.close()
    dropper.skip_until(b"ECHO : flood line 0 ")
    dropper.abort()

    full = Peer(port, "after the flood")
    full.expect(BANNER)
    full.send(b"fullPass\n")
    full.expect(b"\r\n% ")
    full.send(b'echo("still running");\n')
    full.expect(b'echo("still running");\r\n% ')
    full.expect(b"[", NUMBER, b'] : " (no stack information) ": ECHO : still running\0\r\n')
    full.send(b"quit();\n")
    full.expect(b"quit();\r\n% ")


run(body)
