#!/usr/bin/env python3
"""Runs the player and LOVE 11.4 side by side on the same sound work, both on
OpenAL Soft's null device (the same OpenAL Soft and vorbisfile):

  decode  the whole decode of a 60 s stereo Ogg Vorbis file: a preloaded
          profile in the player, love.sound.newSoundData in LOVE; processor
          time above the same program run without the decode, the best of
          several runs each (wall clocks swing too much on a shared machine).
          Target: at most 1.1 x LOVE.
  stream  30 s of a streamed Ogg plus 15 looping WAVs: processor time (user
          and system) above each program's own silent 30 s run.
          Target: at most 1.5 x LOVE.

Usage: runAudioBench.py [--runs N] [--seconds S] PLAYER"""
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scripts", "audio"))
import soundTools  # noqa: E402

ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")

PLAYER_DECODE = """
setModPaths("sounds");
OpenALInitDriver();
datablock AudioDescription(Whole) { volume = 1; };
if (%DECODE%)
{
   eval("datablock AudioProfile(Big) { filename = \\"sounds/big0.ogg\\"; description = Whole; preload = true; };");
   echo("DECODED " @ alxGetWaveLen("sounds/big0.ogg"));
}
quit();
"""

LOVE_CONF = """
function love.conf(t)
   t.window = nil
   t.modules.graphics = false
   t.modules.window = false
   t.modules.joystick = false
   t.modules.physics = false
end
"""

LOVE_DECODE = """
function love.load()
   if %DECODE% then
      local data = love.sound.newSoundData("sounds/big0.ogg")
      print("DECODED " .. math.floor(data:getDuration() * 1000))
   end
   love.event.quit()
end
"""

PLAYER_STREAM = """
setModPaths("sounds");
OpenALInitDriver();
datablock AudioDescription(Music) { isStreaming = true; isLooping = true; };
datablock AudioDescription(Loop) { isLooping = true; };
datablock AudioProfile(Tune) { filename = "sounds/music.ogg"; description = Music; };
function start()
{
   if (%SOUND%)
   {
      %playing = alxPlay(Tune) != 0;
      for (%i = 0; %i < 15; %i++)
         %playing += alxPlay(alxCreateSource(Loop, "sounds/loop" @ %i @ ".wav")) != 0;
      echo("PLAYING " @ %playing);
   }
   schedule(%MS%, 0, quit);
}
start();
"""

LOVE_STREAM = """
local sources = {}
local ends
function love.load()
   if %SOUND% then
      local music = love.audio.newSource("sounds/music.ogg", "stream")
      music:setLooping(true)
      music:play()
      table.insert(sources, music)
      for i = 0, 14 do
         local s = love.audio.newSource("sounds/loop" .. i .. ".wav", "static")
         s:setLooping(true)
         s:play()
         table.insert(sources, s)
      end
   end
   ends = love.timer.getTime() + %MS% / 1000
end
function love.update(dt)
   if love.timer.getTime() >= ends then love.event.quit() end
end
"""


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run(cmd, cwd):
    start = cpu_seconds()
    proc = subprocess.run(cmd, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL, env=ENV, timeout=600)
    if proc.returncode != 0:
        sys.exit("%s failed: %s" % (cmd[0], proc.stderr.decode(errors="replace")[-400:]))
    return cpu_seconds() - start, proc.stdout.decode(errors="replace")


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def main():
    args = sys.argv[1:]
    runs, seconds = 3, 30
    while len(args) >= 2 and args[0] in ("--runs", "--seconds"):
        if args[0] == "--runs":
            runs = max(1, int(args[1]))
        else:
            seconds = max(1, int(args[1]))
        args = args[2:]
    if len(args) != 1:
        sys.exit(__doc__)
    player = os.path.abspath(args[0])
    love = shutil.which("love")
    if not love:
        sys.exit("LOVE is not installed (scripts/setup installs it)")

    with tempfile.TemporaryDirectory() as work:
        sounds = os.path.join(work, "sounds")
        os.makedirs(sounds)
        soundTools.sox_tone(os.path.join(sounds, "big0.ogg"), 440, 60, 44100, 2)
        soundTools.sox_tone(os.path.join(sounds, "music.ogg"), 330, 20, 44100, 2)
        for i in range(15):
            soundTools.write(work, "sounds/loop%d.wav" % i, soundTools.sine_wav(22050, 1, 22050, 16, 200 + 40 * i))

        # ---- decode
        game, lovegame = os.path.join(work, "game"), os.path.join(work, "love")
        for folder in (game, lovegame):
            os.makedirs(folder)
            os.symlink(sounds, os.path.join(folder, "sounds"))
        write(os.path.join(lovegame, "conf.lua"), LOVE_CONF)
        best = {}
        for decode in (False, True):
            write(os.path.join(game, "main.cs"), PLAYER_DECODE.replace("%DECODE%", "1" if decode else "0"))
            write(os.path.join(lovegame, "main.lua"), LOVE_DECODE.replace("%DECODE%", "true" if decode else "false"))
            for program, cmd in (("player", [player]), ("love", [love, lovegame])):
                times = []
                for _ in range(runs):
                    cpu, out = run(cmd, game if program == "player" else work)
                    if decode and "DECODED 60000" not in out:
                        sys.exit("%s did not decode the whole file:\n%s" % (program, out[-400:]))
                    times.append(cpu)
                best[(program, decode)] = min(times)
        ours = best[("player", True)] - best[("player", False)]
        theirs = best[("love", True)] - best[("love", False)]
        print("%-8s %12s %12s %8s %8s" % ("bench", "player", "LOVE", "ratio", "target"))
        print("%-8s %10.3f s  %10.3f s  %8.2f %8s" % ("decode", ours, theirs, ours / theirs, "1.1"))

        # ---- stream: CPU above each program's silent run
        results = {}
        for name, sound in (("silent", "0"), ("sound", "1")):
            write(os.path.join(game, "main.cs"),
                  PLAYER_STREAM.replace("%SOUND%", sound).replace("%MS%", str(seconds * 1000)))
            write(os.path.join(lovegame, "main.lua"),
                  LOVE_STREAM.replace("%SOUND%", "true" if sound == "1" else "false").replace("%MS%", str(seconds * 1000)))
            results[("player", name)], out = run([player], game)
            if sound == "1" and "PLAYING 16" not in out:
                sys.exit("the player did not start all 16 sounds:\n" + out[-600:])
            results[("love", name)] = run([love, lovegame], work)[0]
        ours = results[("player", "sound")] - results[("player", "silent")]
        theirs = results[("love", "sound")] - results[("love", "silent")]
        print("%-8s %10.2f s  %10.2f s  %8.2f %8s" % ("stream", ours, theirs, ours / theirs if theirs > 0 else float("inf"), "1.5"))
        print("(silent runs: player %.2f s, LOVE %.2f s of processor time)"
              % (results[("player", "silent")], results[("love", "silent")]))


if __name__ == "__main__":
    main()
