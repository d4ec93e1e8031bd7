#!/usr/bin/python3
"""Gamepads in the real window: spritedemo under Xvfb with pads of SDL's
virtual joystick driver, plugged in, pressed, held and unplugged through a
build of the program of the test's own (virtual_pads.cpp).

    window_pads_test.py SPRITEDEMO_VIRTUAL_PADS SPRITEDEMO_CAPTURE PICTURES_FOLDER

- Each control types its key: the south and west buttons, the D-pad, the
  stick past its dead zone (and nothing inside it), the shoulders and the
  triggers, on two pads at once, the second plugged in while it runs.
- A direction held for over a second repeats as a held key does: the frame
  log says how many keystrokes it typed (no fewer than the first and the one
  at half a second), and those go into the capture tool.
- A pad unplugged while a direction is held types nothing more; one plugged
  in after it plays; its Back button ends the program with status 0.
- The window then shows what spritedemo-capture's last frame shows for the
  keys the log says were typed, pixel for pixel.

Exits 0 when all holds, 1 when something does not, 77 when Xvfb, xdotool
or ImageMagick's import are missing.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
from window_harness import Demo, Failure, check_ended, expected_frame, until  # noqa: E402

# SDL_GameControllerButton and SDL_GameControllerAxis.
SOUTH, WEST, BACK, LEFT_SHOULDER, RIGHT_SHOULDER = 0, 2, 4, 9, 10
DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT = 11, 12, 13, 14
LEFT_X, LEFT_Y, LEFT_TRIGGER, RIGHT_TRIGGER = 0, 1, 4, 5
HOLD_SECONDS = 1.2
# A trigger's joystick axis rests at the low end of its travel; SDL makes a
# game controller's trigger of it (0 there, 32767 fully in).
TRIGGER_UP = -32768


class Pads:
    """The commands to the program's virtual pads, and its frame log read back."""

    def __init__(self, demo):
        self.demo = demo

    def send(self, line):
        self.demo.process.stdin.write((line + "\n").encode())
        self.demo.process.stdin.flush()

    def log(self):
        with open(self.demo.frame_log) as log:
            return [line.rstrip("\n") for line in log if line.endswith("\n") and not line.startswith("frame ")]

    def typed(self):
        """Every character the pads typed so far, in order."""
        return "".join(bytes.fromhex(line[len("pad typed "):]).decode("latin-1")
                       for line in self.log() if line.startswith("pad typed "))

    def wait_lines(self, prefix, count):
        until("%d lines '%s' in the frame log" % (count, prefix),
              lambda: sum(line.startswith(prefix) for line in self.log()) >= count)

    def wait_typed(self, before, what):
        """Until the pads have typed `what` after the `before` characters."""
        try:
            until("the pads to type %r" % what, lambda: self.typed()[len(before):].startswith(what))
        except Failure:
            raise Failure("the pads typed %r after %r, not %r" % (self.typed()[len(before):], before, what))

    def let_go(self, pad, kind, which, up):
        """A control let go, until the log shows that the pad holds nothing:
        no repeat of it comes after."""
        self.send("%s %d %d %d" % (kind, pad, which, up))
        ident = [line.split()[2] for line in self.log() if line.startswith("pad added ")][pad]

        def holds_nothing():
            held = [line.split()[3] for line in self.log() if line.startswith("pad %s holds " % ident)]
            return held and int(held[-1], 16) == 0
        until("pad %d to hold nothing" % pad, holds_nothing)

    def press(self, pad, kind, which, down, up, key):
        """A control down until the log shows its key, then let go."""
        before = self.typed()
        self.send("%s %d %d %d" % (kind, pad, which, down))
        self.wait_typed(before, key)
        self.let_go(pad, kind, which, up)


def check_pads(program, capture, scratch, folder, env, start=Demo):
    """The whole session; `start` starts the program as a Demo does, with
    standard input a pipe (the Wine proof starts it under Wine)."""
    demo = start(program, folder, env, stdin=subprocess.PIPE)
    pads = Pads(demo)
    try:
        pads.send("plug")
        pads.wait_lines("pad added", 1)
        pads.press(0, "button", SOUTH, 1, 0, " ")
        pads.press(0, "button", WEST, 1, 0, "t")
        # Inside the dead zone first: nothing; then past it.
        pads.send("axis 0 %d 10000" % LEFT_X)
        pads.press(0, "axis", LEFT_Y, -32767, 0, "5")
        pads.press(0, "axis", LEFT_X, 32767, 0, "1")
        pads.press(0, "button", DPAD_DOWN, 1, 0, "6")
        pads.press(0, "axis", RIGHT_TRIGGER, 32767, TRIGGER_UP, "4")
        print("ok: south, west, the stick past its dead zone, the D-pad and a trigger type their keys")

        # A hold of over a second, as long as the program sees it: the press
        # is seen before the hold is timed, the release after.
        before = pads.typed()
        pads.send("button 0 %d 1" % DPAD_RIGHT)
        pads.wait_typed(before, "1")
        time.sleep(HOLD_SECONDS)
        pads.let_go(0, "button", DPAD_RIGHT, 0)
        held = pads.typed()[len(before):]
        if not re.fullmatch("1{2,}", held):
            raise Failure("a hold of %.1f s typed %r, not the first 1 and its repeats" % (HOLD_SECONDS, held))
        print("ok: D-pad right held %.1f s typed %d keystrokes, as the log counts them" % (HOLD_SECONDS, len(held)))
        pads.press(0, "button", DPAD_LEFT, 1, 0, "2")

        pads.send("plug")
        pads.wait_lines("pad added", 2)
        pads.press(1, "button", LEFT_SHOULDER, 1, 0, "3")
        pads.press(0, "button", RIGHT_SHOULDER, 1, 0, "4")
        pads.press(1, "axis", LEFT_TRIGGER, 32767, TRIGGER_UP, "3")
        # Unplugged with a direction held: its repeats stop with it.
        before = pads.typed()
        pads.send("button 1 %d 1" % DPAD_UP)
        pads.wait_typed(before, "5")
        pads.send("unplug 1")
        pads.wait_lines("pad removed", 1)
        after_unplug = len(pads.typed())
        pads.press(0, "button", WEST, 1, 0, "t")
        pads.send("plug")
        pads.wait_lines("pad added", 3)
        pads.press(2, "button", SOUTH, 1, 0, " ")
        typed = pads.typed()
        # (A press the machine was slow to see let go of may have repeated.)
        if not re.fullmatch("t+ +", typed[after_unplug:]):
            raise Failure("after the pad was unplugged the pads typed %r, not t and Space" % typed[after_unplug:])
        print("ok: a second pad plays beside the first; unplugged, its held direction stops; a third plays")

        expected = expected_frame(capture, folder, scratch, typed)
        window_harness.shows(demo, expected, (1280, 960), scratch)
        print("ok: the window shows the capture tool's last frame for the %d keys the pads typed" % len(typed))

        # Esc ends the program before Back could be let go.
        pads.send("button 2 %d 1" % BACK)
        check_ended(demo, "Back on a pad")
    finally:
        demo.stop()


def main():
    return window_harness.run_checks("spritedemo-window-pads-", [check_pads])


if __name__ == "__main__":
    sys.exit(main())
