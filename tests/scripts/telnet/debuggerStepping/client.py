# STEPIN stops at the next line run anywhere, STEPOVER at the next line of
# the same function after a call returns, STEPOUT in the caller; each stop
# reports the call stack innermost first.
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import NUMBER, Peer, run

TOP_DONE = (b"COUT [", NUMBER, b'] : " debugee.cs (17) ": ECHO : top 2\r\n')


def step(dbg, request, stop):
    dbg.send(request + b"\n")
    dbg.expect(b"RUNNING\r\n", b"BREAK " + stop + b"\r\n")


def body(port):
    dbg = Peer(port, "debugger")
    dbg.send(b"dbgPass\n")
    dbg.expect(b"PASS Connected.\r\n")

    dbg.send(b"BRKSET debugee.cs 9 false 0 true\nCEVAL top();\n")
    dbg.expect(b"BREAK debugee.cs 9 middle debugee.cs 16 top\r\n")
    step(dbg, b"STEPIN", b"debugee.cs 4 leaf debugee.cs 9 middle debugee.cs 16 top")
    step(dbg, b"STEPIN", b"debugee.cs 10 middle debugee.cs 16 top")
    dbg.send(b"CONTINUE\n")
    dbg.expect(b"RUNNING\r\n")
    dbg.expect(*TOP_DONE)

    dbg.send(b"CEVAL top();\n")
    dbg.expect(b"BREAK debugee.cs 9 middle debugee.cs 16 top\r\n")
    step(dbg, b"STEPOVER", b"debugee.cs 10 middle debugee.cs 16 top")
    step(dbg, b"STEPOUT", b"debugee.cs 17 top")
    dbg.send(b"CONTINUE\n")
    dbg.expect(b"RUNNING\r\n")
    dbg.expect(*TOP_DONE)

    # A debugger that goes away while the game is stopped lets it run on
    # and takes its breakpoints with it.
    dbg.send(b"CEVAL top();\n")
    dbg.expect(b"BREAK debugee.cs 9 middle debugee.cs 16 top\r\n")
    dbg.close()

    again = Peer(port, "second session")
    again.send(b"dbgPass\n")
    again.expect(b"PASS Connected.\r\n")
    again.send(b"CEVAL top();\n")
    again.expect(*TOP_DONE)
    again.send(b"CEVAL quit();\n")
    again.read_to_end()


run(body)
