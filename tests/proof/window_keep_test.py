#!/usr/bin/python3
"""What the window keeps for the user, in a real window under Xvfb with key
events from xdotool:

    window_keep_test.py SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER

- A session with F9 at its start and end and F12 on the way: each screenshot
  is, byte for byte, the capture tool's PNG of the frame for the keys so far;
  the recording, replayed by spritedemo-capture --keys-file, gives frame for
  frame (the one-frame flashes among them) what the window showed, as its
  frame log (SPRITEDEMO_FRAME_LOG) says.
- window.ini: written on exit, read on start, a damaged file ignored with one
  line and replaced, and a folder that cannot be written: one line, and the
  title says why a screenshot could not be kept.
"""
import os
import sys

from PIL import Image

import window_test
from window_test import Demo, Failure, check_ended, run, until

FNV_OFFSET, FNV_PRIME = 0xcbf29ce484222325, 0x100000001b3


def frame_hash(path):
    """The window's frame log hash of a capture PNG: indices, then palette."""
    image = Image.open(path)
    value = FNV_OFFSET
    for byte in image.tobytes() + bytes(image.getpalette()[:768]).ljust(768, b"\0"):
        value = ((value ^ byte) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def capture_frames(capture, folder, scratch, name, keys=None, keys_file=None):
    out = os.path.join(scratch, name)
    source = ["--keys", keys] if keys_file is None else ["--keys-file", keys_file]
    done = run([capture, *source, "--png", out], cwd=folder)
    if done.returncode != 0:
        raise Failure("spritedemo-capture %s failed: %s" % (" ".join(source), done.stderr))
    return [os.path.join(out, n) for n in sorted(os.listdir(out))]


def log_lines(path):
    with open(path) as log:
        return log.read().splitlines()


def title(demo):
    return demo.xdotool("getwindowname", demo.window).stdout.strip()


def check_session(program, capture, folder, env, scratch):
    log = os.path.join(scratch, "frames.log")
    env = dict(env, SPRITEDEMO_FRAME_LOG=log)
    pictures = os.path.join(env["HOME"], "Shots")
    os.makedirs(pictures)
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as dirs:
        dirs.write('# written by the test\nXDG_PICTURES_DIR="$HOME/Shots"\n')
    demo = Demo(program, folder, env)
    typed = ""

    def settle(keys):
        """Types the keys and waits until the window shows their last frame."""
        nonlocal typed
        for names, characters in keys:
            demo.keys(names)
            typed += characters
        expected = capture_frames(capture, folder, scratch, "after-%d" % len(typed), keys=typed)[-1]
        until("the window to show the frame after %r" % typed,
              lambda: [l.split()[1] for l in log_lines(log) if l.startswith("frame ")][-1] == frame_hash(expected))
        return expected

    def event(prefix, count):
        until("%d lines %r in the frame log" % (count, prefix),
              lambda: len([l for l in log_lines(log) if l.startswith(prefix)]) >= count)
        return [l for l in log_lines(log) if l.startswith(prefix)][count - 1][len(prefix):]

    try:
        settle([(["1"], "1"), (["space"], " ")])  # before the recording: its start must bring them back
        demo.keys(["F9"])
        event("recording", 1)
        until("'recording' in the title", lambda: title(demo) == "spritedemo - recording")
        shots = 0
        for keys in ([(["3"], "3"), (["t"], "t")], [(["space"], " "), (["6"], "6")], [(["ctrl+Right"], "\\x00\\x74")]):
            expected = settle(keys)
            demo.keys(["F12"])
            shots += 1
            shot = event("screenshot ", shots)
            if os.path.dirname(shot) != pictures or not os.path.basename(shot).startswith("spritedemo-"):
                raise Failure("the screenshot went to %s, not into %s" % (shot, pictures))
            with open(shot, "rb") as got, open(expected, "rb") as want:
                if got.read() != want.read():
                    raise Failure("screenshot %s is not the capture tool's %s" % (shot, expected))
            until("the title to say where it went", lambda: title(demo) == "spritedemo - recording - screenshot in " + shot)
        names = sorted(n for n in os.listdir(pictures) if n.endswith(".png"))
        if len(names) != 3 or any(len(n) != len("spritedemo-20240101-000000-000.png") for n in names):
            raise Failure("the pictures folder holds %s" % names)
        print("ok: three F12 screenshots, each the capture tool's PNG of the frame shown, in $HOME/Shots")

        settle([(["2"], "2"), (["space"], " ")])
        demo.keys(["F9"])
        recording = event("recorded ", 1)
        until("the title to say where it went", lambda: title(demo) == "spritedemo - recording in " + recording)
        demo.keys(["Escape"])
        check_ended(demo, "Esc after a recording")
    finally:
        demo.stop()

    lines = log_lines(log)
    began = lines.index("recording")
    ended = lines.index("recorded " + recording)
    shown = [l.split()[1] for l in lines[:ended] if l.startswith("frame ")]
    before = len([l for l in lines[:began] if l.startswith("frame ")])
    replay = [frame_hash(p) for p in capture_frames(capture, folder, scratch, "replay", keys_file=recording)]
    prefix = [frame_hash(p) for p in capture_frames(capture, folder, scratch, "prefix", keys="1 ")]
    # The replay: the keys before F9 one a poll (the frames of a fresh start
    # with them), then every frame the window showed from the one on screen
    # at F9 to the last before F9 again.
    if replay != prefix + shown[before:] or replay[len(prefix) - 1] != shown[before - 1]:
        first = next((i for i, (a, b) in enumerate(zip(replay, prefix[:-1] + shown[before - 1:])) if a != b), None)
        raise Failure("the replay of %s gives %d frames, the window showed %d while recording (+%d to start); "
                      "first difference at %s" % (recording, len(replay), len(shown) - before, len(prefix), first))
    with open(recording) as keys:
        script = keys.read()
    if not script.startswith("1 ") or "\\p" not in script:
        raise Failure("the recording is %r" % script[:200])
    gif = os.path.join(scratch, "replay.gif")
    done = run([capture, "--keys-file", recording, "--gif", gif], cwd=folder)
    if done.returncode != 0 or done.stdout.strip() != "%d frames" % len(replay):
        raise Failure("--gif of the recording: %s %s" % (done.stdout, done.stderr))
    print("ok: the recording replayed by spritedemo-capture gives the %d frames the window showed, flashes and all"
          % (len(shown) - before))


def geometry(demo):
    done = demo.xdotool("getwindowgeometry", demo.window)
    fields = dict(line.strip().split(": ", 1) for line in done.stdout.splitlines()[1:] if ": " in line)
    x, y = fields["Position"].split(" ")[0].split(",")
    width, height = fields["Geometry"].split("x")
    return int(x), int(y), int(width), int(height)


def check_window_file(program, folder, env):
    path = window_test.window_file(env)
    window_test.forget_window(env)
    demo = Demo(program, folder, env)
    try:
        def placed():
            # Asked again until done: a request made while the window is
            # still being mapped can be lost.
            if geometry(demo) == (40, 30, 700, 500):
                return True
            demo.xdotool("windowsize", demo.window, "700", "500")
            demo.xdotool("windowmove", demo.window, "40", "30")
            return False
        until("the window at 40,30 700x500", placed)
        demo.keys(["Escape"])
        check_ended(demo, "Esc after a move and a resize")
    finally:
        demo.stop()
    with open(path) as saved:
        text = saved.read()
    for line in ("[window]", "width = 700", "height = 500", "x = 40", "y = 30", "fullscreen = no"):
        if line not in text.splitlines():
            raise Failure("window.ini lacks %r: %r" % (line, text))
    with open(path, "w") as edited:
        edited.write("[window]\n# by hand\nwidth = 640\nheight=480\nx = 100\ny = 90\nfullscreen = no\n")
    demo = Demo(program, folder, env)
    try:
        until("the window at 100,90 640x480", lambda: geometry(demo) == (100, 90, 640, 480))
        demo.keys(["Escape"])
        check_ended(demo, "Esc in the remembered window")
    finally:
        demo.stop()
    print("ok: window.ini is written on exit (size and place) and read on start, edited by hand")

    for damage in ("width = 99999\nheight = 480\n", "[window]\nwidth = 640\n", "\x89PNG\r\n\x1a\n\0\0"):
        with open(path, "w") as damaged:
            damaged.write(damage)
        demo = Demo(program, folder, env)
        try:
            until("the window at 1280x960", lambda: geometry(demo)[2:] == (1280, 960))
            demo.keys(["Escape"])
            status = demo.wait_end()
        finally:
            demo.stop()
        said = demo.stderr().splitlines()
        if status != 0 or len(said) != 1 or "window.ini is ignored" not in said[0]:
            raise Failure("with window.ini %r: status %d, stderr %r" % (damage, status, demo.stderr()))
        with open(path) as replaced:
            if "width = 1280" not in replaced.read().splitlines():
                raise Failure("the damaged window.ini %r was not replaced" % damage)
    print("ok: a damaged or foreign window.ini is ignored with one line and replaced on exit")

    # Where nothing can be written: the settings "folder" is a file, the home
    # folder is not there.
    blocked = os.path.join(env["HOME"], "not-a-folder")
    with open(blocked, "w"):
        pass
    demo = Demo(program, folder, dict(env, XDG_CONFIG_HOME=blocked, HOME=os.path.join(env["HOME"], "gone")))
    try:
        demo.keys(["F12"])
        until("the title to say why there is no screenshot",
              lambda: title(demo).startswith("spritedemo - no screenshot: cannot write ")
              and title(demo).endswith(": No such file or directory"))
        demo.keys(["Escape"])
        status = demo.wait_end()
    finally:
        demo.stop()
    said = demo.stderr().splitlines()
    if status != 0 or len(said) != 1 or "the window is not remembered: cannot write " + blocked not in said[0]:
        raise Failure("with the settings folder a file: status %d, stderr %r" % (status, demo.stderr()))
    print("ok: where nothing can be written, the title says why there is no screenshot and one line why "
          "the window is not remembered")


def main():
    return window_test.run_checks("spritedemo-window-keep-", [
        lambda program, capture, scratch, folder, env: check_session(program, capture, folder, env, scratch),
        lambda program, capture, scratch, folder, env: check_window_file(program, folder, env),
    ])


if __name__ == "__main__":
    sys.exit(main())
