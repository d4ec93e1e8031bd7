#!/usr/bin/python3
"""Two builds of spritedemo hold each other to every pixel of the window:
each under an Xvfb of its own, the same keys typed in seven batches at each
of twelve window sizes (shapes with bars and without, whole and fractional
magnifications, smaller than the picture), a screenshot of the whole window
after each batch; the screenshots of the two must be the same byte for byte.
For a change to how the window draws that must not change what it shows.

    window-pixels.py SPRITEDEMO_BEFORE SPRITEDEMO_AFTER PICTURES_FOLDER

Exits 0 when every screenshot is the same, 1 listing those that are not,
77 when Xvfb, xdotool or ImageMagick's import are missing.
"""
import hashlib
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import window_harness  # noqa: E402

SIZES = [(1280, 960), (1000, 500), (800, 1000), (640, 400), (1600, 1200), (1366, 768), (333, 250), (1920, 1080),
         (1000, 750), (640, 480), (1920, 1440), (321, 241)]
BATCHES = [["t"] * 3, ["space"], ["t", "t", "space", "t"], ["1", "t", "t"], ["3", "space", "t"],
           ["5", "t", "space", "space", "t"], ["ctrl+Right", "t", "space"]]


def screenshots(program, pictures):
    """(size asked for, keys, size shot, pixels) after each batch at each size."""
    scratch, folder, env = window_harness.prepare(pictures, "window-pixels-")
    server, display = window_harness.start_xvfb("2400x1800")
    env["DISPLAY"] = display
    shots = []
    demo = None
    try:
        demo = window_harness.Demo(os.path.abspath(program), folder, env)
        for size in SIZES:
            demo.xdotool("windowsize", demo.window, str(size[0]), str(size[1]))
            time.sleep(0.5)
            for keys in BATCHES:
                demo.keys(keys)
                time.sleep(0.4)
                shot = demo.screenshot(os.path.join(scratch, "shot.png"))
                if not shot:
                    raise window_harness.Failure("no screenshot at %s" % (size,))
                shots.append((size, keys, shot.size, shot.tobytes()))
    finally:
        if demo:
            demo.stop()
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    return shots


def main():
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    missing = window_harness.tools_missing()
    if missing:
        print(missing)
        return 77
    pictures = os.path.abspath(sys.argv[3])
    before, after = (screenshots(program, pictures) for program in sys.argv[1:3])
    differ = [(a[0], a[1]) for a, b in zip(before, after) if a[2:] != b[2:]]
    for size, keys in differ:
        print("differ: %dx%d after %s" % (size + (" ".join(keys),)))
    print("%d of %d screenshots the same, every pixel; %d different pictures among them; windows of %s"
          % (len(before) - len(differ), len(before), len({hashlib.sha256(a[3]).hexdigest() for a in before}),
             ", ".join("%dx%d" % s for s in sorted({a[2] for a in before}))))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
