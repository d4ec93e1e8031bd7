#!/usr/bin/python3
"""Clips worth sharing from the real window, under Xvfb with key events from
xdotool:

    window_clips_test.py SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER

- Shift+F9 with nothing recording starts a recording, as F9 does; Shift+F9
  again ends it: the .keys file is written and beside it, under the same
  name, its GIF, which decodes (Pillow) to the same frames and delays as
  `spritedemo-capture --keys-file THAT.keys --gif X.gif` of it, byte for
  byte the same file. Its first frame is the scene on the screen at F9, its
  last the one on the screen at Shift+F9, and its delays add up to the
  recording's frames at 70 a second. The title says where it went.
- Where no capture tool is beside the program nor where it is installed,
  Shift+F9 still writes the recording, and the title says why there is no
  GIF; where the capture tool fails, the title carries its last line.
- window.ini's screenshot43 = yes: F12 writes beside the 320 x 200 screenshot
  the picture at 4:3, 1600 x 1200, each pixel 5 x 6 (the capture tool's frame
  at --scale 5x6, byte for byte), and the setting stays in window.ini.

Exits 0 when all holds, 1 when something does not, 77 when Xvfb, xdotool or
ImageMagick's import are missing.
"""
import os
import shutil
import sys
import time

from PIL import Image, ImageSequence

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
from window_harness import (Demo, Failure, capture_frames, check_ended, frame_hash, log_lines,  # noqa: E402
                            pictures_folder, run, title, typed, until)

# Making a GIF of a few seconds takes well under a second; a sanitizer
# build on a busy machine, much longer.
GIF_WAIT = 120


def frame_start(frame):
    """When frame `frame` starts at 70 a second, in hundredths (platform/frame_time.h)."""
    return frame // 70 * 100 + frame % 70 * 100 // 70


def decoded(path):
    """Each image of a GIF as a viewer shows it, in RGB, with its delay in ms."""
    with Image.open(path) as animation:
        return [(frame.convert("RGB").tobytes(), frame.info.get("duration", 0))
                for frame in ImageSequence.Iterator(animation)]


def rgb(path):
    with Image.open(path) as picture:
        return picture.convert("RGB").tobytes()


def event(demo, prefix, timeout=window_harness.WAIT):
    """The first line of the frame log that starts with `prefix`, without it."""
    def found():
        lines = [line for line in log_lines(demo.frame_log) if line.startswith(prefix)]
        return lines and (lines[0][len(prefix):],)
    return until("%r in the frame log" % prefix, found, timeout=timeout)[0]


def check_gif(program, capture, scratch, folder, env):
    pictures = pictures_folder(env, "Clips")
    demo = Demo(program, folder, env)
    keys = ""

    def type_each(names):
        nonlocal keys
        shown = None
        for name in names:
            keys += {"space": " "}.get(name, name)
            shown = typed(demo, capture, folder, scratch, [name], keys)
            time.sleep(0.25)  # a pause of a real session, in the recording as polls without a key
        return shown

    try:
        at_start = type_each(["1", "space"])
        demo.keys(["shift+F9"])
        event(demo, "recording")
        until("'recording' in the title", lambda: title(demo) == "spritedemo - recording")
        at_end = type_each(["3", "t", "space", "6", "5"])
        demo.keys(["shift+F9"])
        recording = event(demo, "recorded ")
        gif = event(demo, "gif ", timeout=GIF_WAIT)
        until("the title to say where the GIF went", lambda: title(demo) == "spritedemo - GIF in " + gif)
        demo.keys(["Escape"])
        check_ended(demo, "Esc after Shift+F9")
    finally:
        demo.stop()
    if os.path.dirname(recording) != pictures or os.path.splitext(recording)[0] + ".gif" != gif:
        raise Failure("the recording %s and its GIF %s are not side by side in %s" % (recording, gif, pictures))
    lines = log_lines(demo.frame_log)
    began = lines.index("recording")
    on_screen_at_f9 = [line.split()[1] for line in lines[:began] if line.startswith("frame ")][-1]
    if on_screen_at_f9 != frame_hash(at_start):
        raise Failure("the frame log's frame at F9 is not the capture tool's frame for the keys before it")
    print("ok: Shift+F9 started a recording and ended it, writing %s and beside it %s"
          % (os.path.basename(recording), os.path.basename(gif)))

    reference = os.path.join(scratch, "reference.gif")
    done = run([capture, "--keys-file", recording, "--gif", reference], cwd=folder)
    if done.returncode != 0:
        raise Failure("spritedemo-capture --keys-file %s --gif: %s" % (recording, done.stderr))
    frames = int(done.stdout.split()[0])
    ours, theirs = decoded(gif), decoded(reference)
    if ours != theirs:
        first = next((i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b), min(len(ours), len(theirs)))
        raise Failure("the window's GIF has %d images, the capture tool's %d; the first difference at image %d"
                      % (len(ours), len(theirs), first))
    with open(gif, "rb") as window_file, open(reference, "rb") as tool_file:
        if window_file.read() != tool_file.read():
            raise Failure("the window's GIF decodes as the capture tool's, but is not the same file")
    # The frames before the recording's \s rebuild the scene unseen: those of
    # a fresh start with the keys before F9, all but the last, the scene at F9.
    rebuilt = len(capture_frames(capture, folder, scratch, "rebuilt", keys="1 ")) - 1
    hundredths = sum(delay for _, delay in ours) // 10
    if hundredths != frame_start(frames - rebuilt):
        raise Failure("the GIF lasts %d hundredths for %d frames, not %d"
                      % (hundredths, frames - rebuilt, frame_start(frames - rebuilt)))
    if ours[0][0] != rgb(at_start) or ours[-1][0] != rgb(at_end):
        raise Failure("the GIF does not open on the scene at F9 (%s) or end on the one at Shift+F9 (%s)"
                      % (ours[0][0] == rgb(at_start), ours[-1][0] == rgb(at_end)))
    print("ok: its GIF decodes to the capture tool's %d images and delays of the recording (%d frames, %d "
          "hundredths), the same file; it opens on the scene at F9 and ends on the one at Shift+F9"
          % (len(ours), frames - rebuilt, hundredths))


def check_no_gif(program, capture, scratch, folder, env):
    pictures = pictures_folder(env, "Lone")
    # A program of its own, deep enough that where an installation would
    # put the capture tool is in the scratch folder too: nothing is there.
    lone = os.path.join(scratch, "lone", "libexec", "spritedemo")
    os.makedirs(lone)
    copy = os.path.join(lone, "spritedemo")
    shutil.copy2(program, copy)
    installed = os.path.join(scratch, "lone", "bin")
    for stand_in in (None, "echo 'spritedemo-capture: starting' >&2\necho 'spritedemo-capture: out of luck' >&2\nexit 1\n"):
        if stand_in:
            tool = os.path.join(lone, "spritedemo-capture")
            with open(tool, "w") as script:
                script.write("#!/bin/sh\n" + stand_in)
            os.chmod(tool, 0o755)
        before = set(os.listdir(pictures))
        demo = Demo(copy, folder, env)
        try:
            demo.keys(["F9"])
            until("'recording' in the title", lambda: title(demo) == "spritedemo - recording")
            demo.keys(["1", "shift+F9"])
            recording = event(demo, "recorded ")
            stem = os.path.splitext(os.path.basename(recording))[0]
            if stand_in:
                said = "spritedemo - no %s.gif: out of luck" % stem
            else:
                said = ("spritedemo - recording saved in %s; no GIF: spritedemo-capture is neither in %s nor in %s"
                        % (recording, lone, installed))
            until("the title to say %r" % said, lambda: title(demo) == said, timeout=GIF_WAIT)
            demo.keys(["Escape"])
            check_ended(demo, "Esc after Shift+F9 with no GIF")
        finally:
            demo.stop()
        made = set(os.listdir(pictures)) - before
        if made != {os.path.basename(recording)}:
            raise Failure("Shift+F9 with no GIF to be had left %s" % sorted(made))
        print("ok: %s: Shift+F9 writes the recording and the title says why there is no GIF"
              % ("a capture tool that fails" if stand_in else "no capture tool"))


def check_four_by_three(program, capture, scratch, folder, env):
    pictures = pictures_folder(env, "Shots")
    ini = window_harness.window_file(env)
    os.makedirs(os.path.dirname(ini), exist_ok=True)
    with open(ini, "w") as settings:
        settings.write("[window]\nwidth = 1280\nheight = 960\nscreenshot43 = yes\n")
    demo = Demo(program, folder, env)
    try:
        typed(demo, capture, folder, scratch, ["1", "t"], "1t")
        demo.keys(["F12"])
        shot = event(demo, "screenshot ")
        copy = event(demo, "screenshot43 ")
        until("the title to name both", lambda: title(demo) == "spritedemo - screenshot in %s and %s"
              % (shot, os.path.basename(copy)))
        demo.keys(["Escape"])
        check_ended(demo, "Esc after F12 at 4:3")
    finally:
        demo.stop()
    if os.path.dirname(copy) != pictures or copy != os.path.splitext(shot)[0] + "-4x3.png":
        raise Failure("the 4:3 screenshot is %s, beside %s" % (copy, shot))
    expected = capture_frames(capture, folder, scratch, "at-5x6", keys="1t")[-1]
    scaled = os.path.join(scratch, "scaled")
    done = run([capture, "--keys", "1t", "--scale", "5x6", "--png", scaled], cwd=folder)
    if done.returncode != 0:
        raise Failure("spritedemo-capture --scale 5x6: %s" % done.stderr)
    with open(copy, "rb") as got, open(os.path.join(scaled, sorted(os.listdir(scaled))[-1]), "rb") as want:
        if got.read() != want.read():
            raise Failure("the 4:3 screenshot is not the capture tool's frame at --scale 5x6")
    with Image.open(copy) as large, Image.open(expected) as small:
        if large.size != (1600, 1200) or large.mode != "P" or large.getpalette() != small.getpalette():
            raise Failure("the 4:3 screenshot is %s %s, in another palette" % (large.size, large.mode))
        if large.tobytes() != small.resize((1600, 1200), Image.NEAREST).tobytes():
            raise Failure("the 4:3 screenshot's pixels are not the frame's, each 5 x 6")
    with open(ini) as settings:
        if "screenshot43 = yes" not in settings.read().splitlines():
            raise Failure("window.ini lost screenshot43 = yes")
    print("ok: with screenshot43 = yes, F12 writes beside the screenshot the frame at 1600 x 1200, each pixel "
          "5 x 6, the capture tool's --scale 5x6, and window.ini keeps the setting")


def main():
    return window_harness.run_checks("spritedemo-window-clips-", [check_gif, check_no_gif, check_four_by_three])


if __name__ == "__main__":
    sys.exit(main())
