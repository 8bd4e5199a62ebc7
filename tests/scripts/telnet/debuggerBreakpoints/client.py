# A pass count of 3 stops at every third hit; a condition is tested before
# counting; a pass count of 0 stops every time; the clear flag stops once;
# setting a breakpoint again replaces its settings; BRKCLRALL clears all.
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from netPeer import NUMBER, Mismatch, Peer, run

STOP = b"BREAK debugee.cs 4 hit debugee.cs 11 loop\r\n"


def hit(n):
    return (b"COUT [", NUMBER, b'] : " debugee.cs (5) ": ECHO : hit ' + str(n).encode() + b"\r\n")


def expectHits(dbg, first, last):
    for n in range(first, last + 1):
        dbg.expect(*hit(n))


def stopAndContinue(dbg, count):
    dbg.expect(STOP)
    dbg.send(b"EVAL c 0 $count\n")
    dbg.expect(b"EVALOUT c " + str(count).encode() + b"\r\n")
    dbg.send(b"CONTINUE\n")
    dbg.expect(b"RUNNING\r\n")


def body(port):
    dbg = Peer(port, "debugger")
    dbg.send(b"dbgPass\n")
    dbg.expect(b"PASS Connected.\r\n")

    dbg.send(b"BRKSET debugee.cs 4 false 3 true\nCEVAL loop(7);\n")
    expectHits(dbg, 1, 2)
    stopAndContinue(dbg, 2)
    expectHits(dbg, 3, 5)
    stopAndContinue(dbg, 5)
    expectHits(dbg, 6, 7)

    # Same place again: new settings, count restarts. The condition reads a
    # global the stopped code set on the previous hit.
    dbg.send(b"BRKSET debugee.cs 4 false 0 $count >= 2\nCEVAL $count = 0; loop(3);\n")
    expectHits(dbg, 1, 2)
    stopAndContinue(dbg, 2)
    expectHits(dbg, 3, 3)

    # A false condition never stops; a condition that does not compile
    # counts as false.
    dbg.send(b"BRKSET debugee.cs 4 false 0 0\nCEVAL loop(2);\n")
    expectHits(dbg, 1, 2)
    dbg.send(b"BRKSET debugee.cs 4 false 0 ) (\nCEVAL loop(1);\n")
    skipped = dbg.skip_until(b'": ECHO : hit 1\r\n')  # past what the compiler reports
    if b"BREAK" in skipped:
        raise Mismatch("stopped on a broken condition: %r" % skipped)

    # Clear flag: one stop, then gone.
    dbg.send(b"BRKSET debugee.cs 4 true 0 true\nCEVAL loop(3);\n")
    dbg.expect(STOP)
    dbg.send(b"CONTINUE\n")
    dbg.expect(b"RUNNING\r\n")
    expectHits(dbg, 1, 3)
    dbg.send(b"CEVAL loop(1);\n")
    expectHits(dbg, 1, 1)

    dbg.send(b"BRKSET debugee.cs 4 false 0 true\nBRKCLRALL\nCEVAL loop(1);\n")
    expectHits(dbg, 1, 1)
    dbg.send(b"CEVAL quit();\n")
    dbg.read_to_end()


run(body)
