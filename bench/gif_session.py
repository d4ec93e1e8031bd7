#!/usr/bin/python3
"""The capture tool's GIF of a 60-second session: its size and the wall time
it takes, at 320 x 200 (what Shift+F9 makes) and at the two whole scales
nearest 1280 x 960, 4 x 5 (1280 x 1000) and 5 x 6 (1600 x 1200, exactly 4:3).

    bench/gif_session.py SPRITEDEMO_CAPTURE PICTURES_FOLDER [ROUNDS]

Two sessions of 4,200 frames each (60 s at 70 a second), as key scripts:

- played: what a person plays, made the same on every run (a seeded
  random): a key held for 0.3 to 1.5 s (one press, then the keyboard's
  repeat after 0.5 s, a key every 3 frames, about 23 a second), then 0.3 to
  2 s with no key; the keys move the selected object right and left,
  nearer and farther, up and down, each move undone by the next of the
  pair, with a t or a Space between holds now and then.
- busy: a key every frame for the whole minute (the keys of
  bench/capture_bench.cpp over and over), the most a minute can change.

Each GIF goes to /dev/shm, so that no disk times it, and is decoded by
Pillow: it must last 6,000 hundredths. Prints a line per session and scale:
the bytes, the median wall time of ROUNDS runs (default 5) and how that
stands against the goal (under 10 MB, under 5 s)."""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageSequence

FRAMES = 4200  # 60 s at 70 a second
SCALES = ["1", "4x5", "5x6"]
MOST_BYTES = 10_000_000
MOST_SECONDS = 5.0
BUSY_KEYS = "1111 3333 tttt 2222 4444 5555 6666 t t t 1111 3333 tttt 2222 4444 5555 6666 t t t "


def frames_of(steps):
    """Frames a script of (pause, key) steps shows: a frame a poll, a Space one more."""
    return sum(pause + (2 if key == " " else 1) for pause, key in steps)


def script_of(steps, frames):
    """The steps as a key script that shows `frames` frames: the rest a pause
    (the poll that ends the run shows the last)."""
    text = "".join(("\\p%d;" % pause if pause else "") + key for pause, key in steps)
    rest = frames - frames_of(steps) - 1
    return text + ("\\p%d;" % rest if rest > 0 else "")


def played_session(frames):
    chance = random.Random(1997)
    pairs = [("1", "2"), ("3", "4"), ("5", "6")]
    steps, undo = [], []
    while True:
        held = []
        if undo:
            key = undo.pop()
        else:
            key, back = chance.choice(pairs)[::chance.choice([1, -1])]
            undo.append(back)
        hold = chance.randint(21, 105)  # 0.3 to 1.5 s
        held.append((chance.randint(21, 140), key))  # 0.3 to 2 s of no key before it
        if hold > 35:
            held.append((34, key))  # the keyboard's repeat starts after 0.5 s
            held += [(2, key)] * ((hold - 35) // 3)
        if chance.random() < 0.3:
            held.append((chance.randint(10, 40), chance.choice("t ")))
        if frames_of(steps + held) >= frames:
            return steps
        steps += held


def busy_session(frames):
    steps = []
    while frames_of(steps) < frames - 1:
        steps += [(0, key) for key in BUSY_KEYS]
    while frames_of(steps) > frames - 1:
        steps.pop()
    return steps


def hundredths(path):
    with Image.open(path) as animation:
        return sum(frame.info.get("duration", 0) for frame in ImageSequence.Iterator(animation)) // 10


def main():
    tool, pictures = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    scratch = tempfile.mkdtemp(prefix="gif-session-", dir="/dev/shm")
    failed = False
    try:
        for name, steps in (("played", played_session(FRAMES)), ("busy", busy_session(FRAMES))):
            keys = os.path.join(scratch, name + ".keys")
            with open(keys, "w") as script:
                script.write(script_of(steps, FRAMES))
            print("%s: %d keys in %d frames (%s)" % (name, len(steps), FRAMES, keys if rounds == 0 else "a script"))
            for scale in SCALES:
                gif = os.path.join(scratch, "%s-%s.gif" % (name, scale))
                times = []
                for _ in range(rounds):
                    started = time.monotonic()
                    done = subprocess.run([tool, "--keys-file", keys, "--scale", scale, "--gif", gif], cwd=pictures,
                                          capture_output=True, text=True, check=True)
                    times.append(time.monotonic() - started)
                shown = int(done.stdout.split()[0])
                lasts = hundredths(gif)
                failed |= shown != FRAMES or lasts != 6000
                size = os.path.getsize(gif)
                wall = statistics.median(times)
                print("  scale %s: %d frames, %d hundredths; %s bytes (%.2f of 10 MB), %.2f s wall (median of %d, "
                      "%.2f of 5 s)" % (scale, shown, lasts, format(size, ","), size / MOST_BYTES, wall, rounds,
                                         wall / MOST_SECONDS))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
