#!/usr/bin/env python3
"""Runs the real player on one script-test case.

A case is a folder holding case.json and the game files (main.cs and any
fixtures). The folder is copied to a fresh temporary game folder, the player
runs there headless, and what it printed or wrote is compared. Every game
folder also gets the shared checks of support/ as testSupport/ (check.cs:
t(%label, %got, %expected) counts and reports mismatches, report(%area)
prints the "<area>: N cases, M failures" line).


  case.json keys:
    "args":          extra command-line arguments (list), default []
    "exit":          expected exit code, default 0
    "stdout":        file (in the case folder) whose text must equal the
                     player's standard output with the volatile parts removed
    "stdout_contains": list of texts that must appear in standard output
    "stdout_lacks":  list of texts that must not appear in standard output
    "stderr_contains": list of texts that must appear in standard error
    "files":         {"name in game folder": "expected file in case folder"};
                     a name starting with "user/" is one in the per-user
                     folder, as in the game's own scripts
    "no_files":      names that must not exist after the run ("user/" as in
                     "files")
    "game":          a game folder, relative to the repository (games/demo,
                     say): its files, with its generated data/ folder, are
                     copied into the game folder first and the case's own
                     files over them; its shots/ are left out
    "user":          the per-user folder below the data home, as the game
                     names it with $GameParams::ProviderDir and
                     $GameParams::GameDir ("Provider/Game"); by default
                     "game", the game folder's name, which the player uses
                     when the game names none
    "data":          a folder in the case folder (left out of the game folder)
                     whose files seed the per-user folder before the run:
                     saved preferences, say
    "check":         a Python script in the case folder, run after the player
                     with the game folder, a file holding the player's
                     standard output and the per-user folder as its
                     arguments, for what plain comparisons cannot say
                     (pictures, say); it fails the case by exiting non-zero,
                     printing why
    "client":        a Python script in the case folder started alongside the
                     player, with the case's port and the game folder as its
                     arguments, to talk to the player over the network (or,
                     with "window", through the X server); it fails the case by
                     exiting non-zero, printing why. It must bound every wait
                     itself; it is killed when it has not finished within
                     "timeout" seconds after the player ended
    "port":          the port for "client"; by default a free one the system
                     picks (free for TCP, and with the next one for UDP), so
                     that runs in several build folders at once do not meet.
                     "{port}" in "args" is replaced by it, so the case's
                     main.cs reads it as $Game::argv1
    "peer":          {"folder": name, "args": [...], "stdout_contains": [...],
                     "stdout_lacks": [...]}: a second player, started just
                     before the first, runs the case's sub-folder `name` (its
                     own main.cs; the folder is left out of the first
                     player's game folder) with those arguments, for
                     network cases between two players; it must end by
                     itself within "timeout" seconds. "{port}" and "{port1}"
                     (the port + 1) in its arguments and texts are replaced
    "signal":        {"name": "TERM", "when": text, "after": seconds, "within": seconds}
                     sends the player that signal "after" seconds (default 0)
                     once "when" has appeared in its standard output (at
                     once without "when"); with "within", the player must
                     have ended that many seconds after the signal. A list
                     of names sends each in turn, 0.1 s apart
    "timeout":       seconds, default 30; a build that runs slowly (the
                     sanitizer build) multiplies it, and the "check" and
                     "prepare" limits, by $SCRIPT_TEST_TIMEOUT_SCALE
    "prepare":       a Python script in the case folder run before the player
                     with the game folder as its one argument, to make the
                     files a case needs (sounds, say); it fails the case by
                     exiting non-zero
    "env":           {"NAME": "value"} set in the player's environment, after
                     the defaults every case gets (LC_ALL=C and TZ=UTC, so
                     that dates, times and the user's locale do not depend on
                     the machine); "{game}" in a value is the game folder,
                     "{user}" the per-user folder and "{PATH}" the inherited
                     search path
    "journals":      {"name in game folder": "event list in case folder"}: each
                     readable event list (see journalText.py) is written as a
                     journal file before the player starts; main.cs plays it
                     with playJournal
    "service":       a command (list) started before the player and stopped after
                     it, for a case that talks to a service of its own; in its
                     words "{port}" is the case's port, "{work}" a scratch
                     folder outside the game folder, "{repo}" the repository
                     and "{python}" this Python. The case waits until the port
                     accepts connections; loopback names go in no_proxy so that
                     a proxy of the machine never sees the exchanges
    "window":        true: the player opens a real window. The case runs under
                     `xvfb-run -a` (a virtual X server of its own, 24-bit
                     colour), with SDL_VIDEODRIVER cleared; the client sees
                     the same DISPLAY. Without xvfb-run the case fails,
                     saying so
    "capture":       true: the player's sound goes to "capture.wav" in the
                     game folder (OpenAL Soft's wave device at 44100 Hz,
                     stereo, 16 bits) instead of the silent null device that
                     every case gets otherwise; "check" then reads it
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journalText  # noqa: E402


SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "support")
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def normalise(text):
    return text.replace("\r\n", "\n")


def free_port():
    """A port free for TCP, with it and the next one free for UDP (network
    cases open the game's UDP port and may give their peer the next one)."""
    for _ in range(50):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
            probe.bind(("", 0))
            port = probe.getsockname()[1]
        if port >= 65535:
            continue
        try:
            for candidate in (port, port + 1):
                with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
                    udp.bind(("", candidate))
        except OSError:
            continue
        return port
    raise RuntimeError("no free port")


def start_service(case, port, work):
    """Starts the case's service and waits until its port accepts."""
    words = [w.replace("{port}", port).replace("{work}", work).replace("{repo}", REPO)
             .replace("{python}", sys.executable) for w in case["service"]]
    service = subprocess.Popen(words, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        if service.poll() is not None:
            break
        try:
            with socket.create_connection(("127.0.0.1", int(port)), timeout=0.5):
                return service, None
        except OSError:
            time.sleep(0.05)
    service.kill()
    return None, service.communicate()[0].decode("utf-8", "replace")


def stop_service(service):
    service.terminate()
    try:
        service.wait(timeout=5)
    except subprocess.TimeoutExpired:
        service.kill()
        service.wait()
    if service.stdout:
        service.stdout.close()


def run_and_signal(command, cwd, env, signals, timeout):
    """Runs the player, sends it the signals asked for and waits for its end.

    Returns the finished process (stdout and stderr as bytes) and the seconds
    from the signal to the end, None when it ended before the signal."""
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    chunks = {"out": [], "err": []}
    seen = threading.Event()
    wanted = signals.get("when", "").encode()

    def collect(stream, key):
        for chunk in iter(lambda: stream.read1(4096), b""):
            chunks[key].append(chunk)
            if key == "out" and wanted in b"".join(chunks["out"]):
                seen.set()

    readers = [threading.Thread(target=collect, args=(proc.stdout, "out")),
               threading.Thread(target=collect, args=(proc.stderr, "err"))]
    for reader in readers:
        reader.start()
    start = time.monotonic()
    if not wanted:
        seen.set()
    try:
        ended_after = None
        while proc.poll() is None and not seen.wait(0.05):
            if time.monotonic() - start > timeout:
                raise subprocess.TimeoutExpired(command, timeout)
        if proc.poll() is None:
            time.sleep(signals.get("after", 0))
        if proc.poll() is None:
            names = signals["name"] if isinstance(signals["name"], list) else [signals["name"]]
            for i, name in enumerate(names):
                if i:
                    time.sleep(0.1)
                proc.send_signal(getattr(signal, "SIG" + name))
                if i == 0:
                    sent = time.monotonic()
            proc.wait(timeout=max(1.0, timeout - (sent - start)))
            ended_after = time.monotonic() - sent
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise
    finally:
        for reader in readers:
            reader.join()
        proc.stdout.close()
        proc.stderr.close()
    return (subprocess.CompletedProcess(command, proc.returncode, b"".join(chunks["out"]), b"".join(chunks["err"])),
            ended_after)


# Set in the runner's own environment once it runs under its X server.
INSIDE_XVFB = "SCRIPT_TEST_INSIDE_XVFB"


def run_under_xvfb(limit):
    """Runs this runner again, with the same arguments, under an X server of
    its own, and returns its exit code. The run is bounded by `limit`
    seconds: past it, the runner, its player and client and the X server
    are killed together."""
    xvfb_run = shutil.which("xvfb-run")
    if xvfb_run is None:
        print("FAIL: this case opens a real window and needs xvfb-run (the package xvfb, which "
              "scripts/setup installs)")
        return 1
    env = dict(os.environ)
    env[INSIDE_XVFB] = "1"
    command = [xvfb_run, "-a", "-s", "-screen 0 1024x768x24", sys.executable, "-B",
               os.path.abspath(__file__)] + sys.argv[1:]
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        return proc.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        print("FAIL: the case did not finish under xvfb-run within %d s" % limit)
        return 1
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def main():
    player, case_dir = sys.argv[1], sys.argv[2]
    with open(os.path.join(case_dir, "case.json")) as f:
        case = json.load(f)

    failures = []
    scale = float(os.environ.get("SCRIPT_TEST_TIMEOUT_SCALE") or 1)
    timeout = case.get("timeout", 30) * scale
    if case.get("window") and os.environ.get(INSIDE_XVFB) != "1":
        # The player and the client may each take the whole timeout, the
        # check its own minute; the X server starts within seconds.
        return run_under_xvfb(2 * timeout + 60 * scale)
    user_name = os.path.normpath(case.get("user", "game"))
    if os.path.isabs(user_name) or user_name.startswith(".."):
        print("FAIL: \"user\" must name a folder below the data home, not %r" % case["user"])
        return 1
    with tempfile.TemporaryDirectory(prefix="scripttest-") as work:
        game = os.path.join(work, "game")
        data_home = os.path.join(work, "data")
        user = os.path.join(data_home, user_name)

        def in_game(name):
            """A name of "files" or "no_files": in the per-user folder for
            "user/...", else in the game folder."""
            return os.path.join(user, name[5:]) if name.startswith("user/") else os.path.join(game, name)

        if "game" in case:
            source = os.path.join(REPO, case["game"])
            if not os.path.isdir(os.path.join(source, "data")):
                print("FAIL: %s/data is missing: build the game's assets first (for games/demo the "
                      "demo_assets target)" % case["game"])
                return 1
            shutil.copytree(source, game, ignore=shutil.ignore_patterns("shots", "console.log", "*.dso"))
        ignored = ["case.json", "expected*"] + [case[k] for k in ("check", "client", "prepare", "data") if k in case]
        if "peer" in case:
            ignored.append(case["peer"]["folder"])
        shutil.copytree(case_dir, game, ignore=shutil.ignore_patterns(*ignored), dirs_exist_ok=True)
        if "data" in case:
            shutil.copytree(os.path.join(case_dir, case["data"]), user, dirs_exist_ok=True)
        # The checks every case may use: exec("testSupport/check.cs").
        shutil.copytree(SUPPORT, os.path.join(game, "testSupport"), dirs_exist_ok=True)
        env = dict(os.environ)
        env.pop(INSIDE_XVFB, None)
        if case.get("window"):
            env.pop("SDL_VIDEODRIVER", None)
        else:
            env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        # Sound plays on OpenAL Soft's silent device; a capture case writes it.
        env.setdefault("ALSOFT_DRIVERS", "null")
        if case.get("capture"):
            conf = os.path.join(work, "alsoft.conf")
            with open(conf, "w") as f:
                f.write("[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                        "[wave]\nfile = capture.wav\n")
            env["ALSOFT_DRIVERS"] = "wave"
            env["ALSOFT_CONF"] = conf
        if "prepare" in case:
            prepared = subprocess.run([sys.executable, "-B", os.path.join(case_dir, case["prepare"]), game],
                                      capture_output=True, timeout=120 * scale)
            if prepared.returncode != 0:
                print("FAIL: %s failed:\n%s%s" % (case["prepare"], prepared.stdout.decode("utf-8", "replace"),
                                                  prepared.stderr.decode("utf-8", "replace")))
                return 1
        for name, source in case.get("journals", {}).items():
            with open(os.path.join(case_dir, source), encoding="utf-8") as f:
                events = f.read()
            with open(os.path.join(game, name), "wb") as f:
                f.write(journalText.encode(events))
        env["XDG_DATA_HOME"] = data_home
        env["XDG_RUNTIME_DIR"] = work
        env["LC_ALL"] = "C"
        env["TZ"] = "UTC"
        inherited_path = env.get("PATH", "")
        for name, value in case.get("env", {}).items():
            env[name] = value.replace("{game}", game).replace("{user}", user).replace("{PATH}", inherited_path)
        port = str(case.get("port") or (free_port() if "client" in case or "service" in case or "peer" in case else ""))
        peer = None
        if "peer" in case:
            def for_port(text):
                return text.replace("{port1}", str(int(port) + 1)).replace("{port}", port)
            peer_game = os.path.join(work, "peer")
            shutil.copytree(os.path.join(case_dir, case["peer"]["folder"]), peer_game)
            shutil.copytree(SUPPORT, os.path.join(peer_game, "testSupport"), dirs_exist_ok=True)
            peer_env = dict(env)
            peer_env["XDG_DATA_HOME"] = os.path.join(work, "peer-data")
            peer = subprocess.Popen([player] + [for_port(a) for a in case["peer"].get("args", [])], cwd=peer_game,
                                    env=peer_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT)
        args = [a.replace("{port}", port) for a in case.get("args", [])]
        service = None
        if "service" in case:
            for name in ("no_proxy", "NO_PROXY"):
                env[name] = ",".join(filter(None, [env.get(name, ""), "127.0.0.1", "localhost", "::1"]))
            scratch = os.path.join(work, "service")
            os.makedirs(scratch)
            service, failure = start_service(case, port, scratch)
            if service is None:
                print("FAIL: the service did not start:\n" + failure)
                return 1
        client = None
        if "client" in case:
            # No byte-code caches in the source tree.
            client = subprocess.Popen([sys.executable, "-B", os.path.join(case_dir, case["client"]), port, game],
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT)
        try:
            if "signal" in case:
                proc, ended_after = run_and_signal([player] + args, game, env, case["signal"],
                                                   timeout)
                within = case["signal"].get("within")
                if ended_after is None:
                    failures.append("the player ended before it was sent the signal")
                elif within is not None and ended_after > within:
                    failures.append("the player ended %.1f s after the signal, expected within %.1f s"
                                    % (ended_after, within))
            else:
                proc = subprocess.run([player] + args, cwd=game, env=env,
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      timeout=timeout)
        except subprocess.TimeoutExpired:
            if service:
                stop_service(service)
            print("FAIL: the player did not finish in time")
            if peer:
                peer.kill()
                print("--- peer\n" + peer.communicate()[0].decode("utf-8", "replace"))
            if client:
                client.kill()
                print("--- client\n" + client.communicate()[0].decode("utf-8", "replace"))
            return 1
        if service:
            stop_service(service)
        out = normalise(proc.stdout.decode("utf-8", "replace"))
        err = normalise(proc.stderr.decode("utf-8", "replace"))

        if proc.returncode != case.get("exit", 0):
            failures.append("exit code %d, expected %d" % (proc.returncode, case.get("exit", 0)))
        if "stdout" in case:
            with open(os.path.join(case_dir, case["stdout"]), newline="") as f:
                expected = normalise(f.read())
            if out != expected:
                failures.append("standard output differs:\n--- expected\n%s--- got\n%s" % (expected, out))
        for text in case.get("stdout_contains", []):
            if text not in out:
                failures.append("standard output lacks %r" % text)
        for text in case.get("stdout_lacks", []):
            if text in out:
                failures.append("standard output holds %r" % text)
        for text in case.get("stderr_contains", []):
            if text not in err:
                failures.append("standard error lacks %r" % text)
        for name, expected_name in case.get("files", {}).items():
            path = in_game(name)
            if not os.path.exists(path):
                failures.append("%s was not written" % name)
                continue
            with open(path, "rb") as f:
                got = f.read()
            with open(os.path.join(case_dir, expected_name), "rb") as f:
                want = f.read()
            if got != want:
                failures.append("%s differs from %s:\n%r\n%r" % (name, expected_name, got[:400], want[:400]))
        for name in case.get("no_files", []):
            if os.path.exists(in_game(name)):
                failures.append("%s should not exist" % name)
        if peer:
            try:
                peer_out = peer.communicate(timeout=timeout)[0]
            except subprocess.TimeoutExpired:
                peer.kill()
                peer_out = peer.communicate()[0]
                failures.append("the peer player did not finish in time")
            peer_text = normalise(peer_out.decode("utf-8", "replace"))
            for text in case["peer"].get("stdout_contains", []):
                if for_port(text) not in peer_text:
                    failures.append("the peer's output lacks %r" % for_port(text))
            for text in case["peer"].get("stdout_lacks", []):
                if for_port(text) in peer_text:
                    failures.append("the peer's output holds %r" % for_port(text))
            if failures:
                failures.append("--- peer output\n" + peer_text)
        if client:
            try:
                client_out = client.communicate(timeout=timeout)[0]
            except subprocess.TimeoutExpired:
                client.kill()
                client_out = client.communicate()[0] + b"(killed: did not finish)\n"
            if client.returncode != 0:
                failures.append("%s failed:\n%s" % (case["client"], client_out.decode("utf-8", "replace")))
        if "check" in case:
            printed = os.path.join(work, "stdout.txt")
            with open(printed, "w", encoding="utf-8") as f:
                f.write(out)
            checked = subprocess.run([sys.executable, "-B", os.path.join(case_dir, case["check"]), game, printed,
                                      user], capture_output=True, timeout=60 * scale)
            if checked.returncode != 0:
                failures.append("%s failed:\n%s%s" % (case["check"],
                                                       checked.stdout.decode("utf-8", "replace"),
                                                       checked.stderr.decode("utf-8", "replace")))

        if failures:
            print("FAIL:", "\n".join(failures))
            print("--- stdout\n" + out + "--- stderr\n" + err)
            return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
