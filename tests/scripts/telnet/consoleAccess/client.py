# A listen-only and a full-access client side by side: echoes, backspaces,
# the prompt, and console lines (each followed by a zero byte and CR LF).
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import NUMBER, Peer, run

BANNER = b"Korvex Telnet Remote Console\r\n\r\nEnter Password:\0"


def echoLine(text):
    return (b"[", NUMBER, b'] : " (no stack information) ": ECHO : ' + text + b"\0\r\n")


def body(port):
    watch = Peer(port, "listen-only")
    watch.expect(BANNER)
    watch.send(b"watchPass\n")
    watch.expect(b"\r\nConnected.\r\n")

    full = Peer(port, "full access")
    full.expect(BANNER)
    full.send(b"fullPass\n")  # the password itself is not echoed
    full.expect(b"\r\n% ")
    # Logged once the connection logs in.
    watch.expect(b"Telnet connection from 127.0.0.1\0\r\n")

    # Listen-only: typed characters are not echoed, only the line end; the
    # line is dropped.
    watch.send(b'echo("never");\n')
    watch.expect(b"\r\n")
    watch.expect_quiet()

    full.send(b'echo("tel" @ "net" @ 1+1);\n')
    full.expect(b'echo("tel" @ "net" @ 1+1);\r\n% ')
    full.expect(*echoLine(b"telnet2"))
    watch.expect(*echoLine(b"telnet2"))

    # Backspace erases on screen with BS, blank, BS; on an empty line it
    # does nothing.
    full.send(b"\b\b$v = 12\b3;\n")
    full.expect(b"$v = 12\b \b3;\r\n% ")
    full.send(b"echo($v);\n")
    full.expect(b"echo($v);\r\n% ")
    full.expect(*echoLine(b"13"))
    watch.expect(*echoLine(b"13"))

    full.send(b"quit();\n")
    full.expect(b"quit();\r\n% ")


run(body)
