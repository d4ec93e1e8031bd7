#!/usr/bin/python3
"""The real program in a real window: spritedemo under Xvfb, driven by key
events that xdotool sends through the X server, as a keyboard would.

    window_test.py SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER

- After the keys, the window shows what spritedemo-capture's last frame
  shows for the same keys, compared at the centre of every source pixel as
  the window scales it, colours exact; the same after a resize to another
  shape, with the picture letterboxed at 4:3 and black bars around it.
- While idle the program takes well under one core.
- Esc ends it with status 0 and the window goes; so do closing the window
  and Ctrl-C, each in a run of its own.

Exits 0 when all holds, 1 when something does not, 77 when Xvfb, xdotool
or ImageMagick's import are missing (./test installs them).
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
from window_harness import Demo, Failure, check_ended, expected_frame, send_delete_window, shows  # noqa: E402

# Generous bounds for a loaded machine and a sanitizer build; nothing here
# measures speed.
IDLE_SECONDS = 3.0
IDLE_CORE_LIMIT = 0.5


def refuses_drops(demo):
    """A window that would take a file dragged over it says so with
    XdndAware; the program has nothing to do with one, and does not."""
    offered = window_harness.run(["/usr/bin/xprop", "-id", demo.window, "XdndAware"], env=demo.env)
    if offered.returncode != 0 or "not found" not in offered.stdout:
        raise Failure("the window offers to take drops: %r" % (offered.stdout + offered.stderr))
    print("ok: the window takes no files or text dropped on it")


def check_window(program, capture, scratch, folder, env):
    """The keys, the frame at three sizes, idling, and the three endings."""
    display = env["DISPLAY"]
    demos = []
    try:
        expected = expected_frame(capture, folder, scratch)

        demo = Demo(program, folder, env)
        demos.append(demo)
        for names, _ in window_harness.KEYS:
            demo.keys(names)
        shows(demo, expected, (1280, 960), scratch)
        print("ok: after the keys the 1280x960 window shows the capture tool's last frame")
        refuses_drops(demo)

        # Shapes at which the picture is at least twice its size: there the
        # window's whole-number magnification leaves the centre of every
        # source pixel unblurred. (Below that it filters the whole step.)
        for size in ((1000, 500), (800, 1000)):
            demo.xdotool("windowsize", demo.window, str(size[0]), str(size[1]))
            shows(demo, expected, size, scratch)
        print("ok: resized to 1000x500 and 800x1000 it shows the same frame at 4:3 between black bars")

        before_cpu, before = demo.cpu_seconds(), time.monotonic()
        time.sleep(IDLE_SECONDS)
        share = (demo.cpu_seconds() - before_cpu) / (time.monotonic() - before)
        if share >= IDLE_CORE_LIMIT:
            raise Failure("idle, spritedemo used %.0f%% of a core" % (share * 100))
        print("ok: idle for %.0f s it used %.1f%% of one core" % (IDLE_SECONDS, share * 100))

        demo.keys(["Escape"])
        check_ended(demo, "Esc")

        demo = Demo(program, folder, env)
        demos.append(demo)
        send_delete_window(display, demo.window)
        check_ended(demo, "closing the window")

        demo = Demo(program, folder, env)
        demos.append(demo)
        demo.keys(["ctrl+c"])
        check_ended(demo, "Ctrl-C in the window")
    finally:
        for demo in demos:
            demo.stop()


def main():
    return window_harness.run_checks("spritedemo-window-", [check_window])


if __name__ == "__main__":
    sys.exit(main())
