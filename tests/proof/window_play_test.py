#!/usr/bin/python3
"""A recording played back live in a real window under Xvfb, and what the
window draws over the picture:

    window_play_test.py SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER

- SPRITEDEMO_PLAY names a key script: the window shows, hash for hash in its
  frame log, the frames spritedemo-capture --keys-file gives for it, keys
  typed meanwhile change nothing, the title says "playing NAME" and then
  that it is live, and keys typed then act.
- Esc and closing the window end a playback with status 0, one from the
  standard input ("-") too; a file that cannot be played, a FIFO among them,
  is one line and status 2, and no window opens; a name with a line end and
  a terminal's title sequence in it is written out in that line.
- As the window opens, "F1: keys" stands at the foot for a few seconds and
  the title names F1. F12 saves exactly the capture tool's PNG of the frame
  while "Screenshot saved" shows over it for about two seconds, and the
  frame log never sees it; F9 puts a red mark up while it records; F1 shows
  the card of the keys and hides it again; F2 outlines the selected object
  and follows it to the next, and F2 again takes the outline away. The
  window, read back, shows each; the picture under them is untouched and
  comes back whole when they go.

Exits 0 when all holds, 1 when something does not, 77 when Xvfb, xdotool
or ImageMagick's import are missing.
"""
import os
import shutil
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
import window_session  # noqa: E402
from window_harness import (Demo, Failure, capture_frames, centre_differences, check_ended, frame_hash,  # noqa: E402
                            run, title, typed, until, write_script)

# Flashes (Space), moves and a sprite change, with pauses long enough to type
# into while it plays.
SCRIPT = "1 3\\p70;t\\p3; 5\\p140;  \\x00\\x74\\p35;"
SCRIPT_KEYS = "1 3t 5  \\x00\\x74"


def differing(shot, expected):
    """The window's points (x, y, colour) that differ from the frame."""
    return [(x, y, shown) for _, _, x, y, shown, _ in centre_differences(shot, expected)]


def window_shot(demo, scratch):
    shot = demo.screenshot(os.path.join(scratch, "window.png"))
    if not shot:
        raise Failure("no screenshot of the window")
    return shot


def check_playback(program, capture, scratch, folder, env):
    script = write_script(scratch, "session one.keys", SCRIPT)
    replay = [frame_hash(p) for p in capture_frames(capture, folder, scratch, "replay", keys_file=script)]
    demo = Demo(program, folder, dict(env, SPRITEDEMO_PLAY=script), title="spritedemo - playing session one.keys")
    try:
        # Typed while it plays: nothing of it may reach the program.
        until("the playback to reach its long pause", lambda: len(demo.frames_shown()) > 80)
        demo.keys(["2", "2", "4", "space", "Up"])
        until("the title to say it is live",
              lambda: title(demo) == "spritedemo - session one.keys played, live", timeout=60)
        until("frames after the playback", lambda: len(demo.frames_shown()) > len(replay) + 5)
        shown = demo.frames_shown()
        if shown[:len(replay)] != replay:
            first = next(i for i, (a, b) in enumerate(zip(shown, replay)) if a != b)
            raise Failure("the window's frames differ from the capture tool's replay at frame %d of %d" % (first, len(replay)))
        if any(frame != replay[-1] for frame in shown[len(replay):]):
            raise Failure("after the playback, with no key, the window showed a frame the replay did not end on")
        print("ok: the window played %s: its first %d frames are the capture tool's replay, hash for hash, "
              "and the keys typed meanwhile changed nothing" % (os.path.basename(script), len(replay)))

        # Live: the keyboard takes over from the scene the playback left.
        typed(demo, capture, folder, scratch, ["6"], SCRIPT_KEYS + "6")
        print("ok: after the playback a key typed acts on the scene it left")
        demo.keys(["Escape"])
        check_ended(demo, "Esc after a playback")
    finally:
        demo.stop()


def check_ending_playback(program, capture, scratch, folder, env):
    script = write_script(scratch, "long.keys", "1\\p100000;3")
    for how in ("Esc", "closing the window"):
        demo = Demo(program, folder, dict(env, SPRITEDEMO_PLAY=script), title="spritedemo - playing long.keys")
        try:
            until("a few frames", lambda: len(demo.frames_shown()) > 3)
            if how == "Esc":
                demo.keys(["Escape"])
            else:
                window_harness.send_delete_window(env["DISPLAY"], demo.window)
            check_ended(demo, how + " while playing")
        finally:
            demo.stop()

    # "-": the script comes on the standard input.
    with open(script, "rb") as keys:
        demo = Demo(program, folder, dict(env, SPRITEDEMO_PLAY="-"), title="spritedemo - playing the standard input",
                    stdin=keys)
    try:
        until("a few frames", lambda: len(demo.frames_shown()) > 3)
        demo.keys(["Escape"])
        check_ended(demo, "Esc while playing the standard input")
    finally:
        demo.stop()

    # What cannot be played, made at its path; a FIFO with a writer that
    # keeps it open, which would never end.
    def fifo(path):
        os.mkfifo(path)
        writer = os.open(path, os.O_RDWR)
        os.write(writer, b"13t")
        return writer
    for name, make, line in (("bad.keys", lambda path: write_script(scratch, "bad.keys", "13\\q") and None,
                              "spritedemo: cannot play bad.keys: unknown escape \\q\n"),
                             ("gone.keys", lambda path: None,
                              "spritedemo: cannot read gone.keys: No such file or directory\n"),
                             ("fifo.keys", fifo, "spritedemo: cannot play fifo.keys: it is a FIFO\n"),
                             # A name that would make two lines and set the terminal's title.
                             ("bad\nname\x1b]0;x\a.keys",
                              lambda path: write_script(scratch, os.path.basename(path), "13\\q") and None,
                              "spritedemo: cannot play bad\\x0aname\\x1b]0;x\\x07.keys: unknown escape \\q\n")):
        path = os.path.join(scratch, name)
        held = make(path)
        log = os.path.join(scratch, "no-frames.log")
        try:
            done = run([program], cwd=folder, env=dict(env, SPRITEDEMO_PLAY=path, SPRITEDEMO_FRAME_LOG=log),
                       timeout=60)
        finally:
            if held is not None:
                os.close(held)
        if done.returncode != 2 or done.stderr != line:
            raise Failure("%r: status %d, standard error %r" % (name, done.returncode, done.stderr))
        if os.path.exists(log):
            raise Failure("%r: a window opened" % name)
        print("ok: %r: one line, status 2, no window" % name)


def check_notices(program, capture, scratch, folder, env):
    pictures = window_harness.pictures_folder(env, "Shots")
    window_harness.forget_window(env)
    demo = Demo(program, folder, env)
    try:
        # As it opens: "F1: keys" at the foot, a few seconds, and in the title.
        first = Image.open(capture_frames(capture, folder, scratch, "first", keys="")[-1]).convert("RGB")
        points = differing(window_shot(demo, scratch), first)
        if not points or any(y < 960 - 80 or x > 640 for x, y, _ in points) \
                or not any(colour == (255, 255, 255) for _, _, colour in points):
            raise Failure("as the window opens, no white notice at the foot of its left half: %s" % points[:5])
        began = time.monotonic()
        window_harness.shows(demo, first, (1280, 960), scratch)
        if title(demo) != "spritedemo - F1: keys":
            raise Failure("the title of a window with nothing else to say is %r" % title(demo))
        print("ok: as the window opens, a notice at the foot (\"F1: keys\"), gone %.1f s after it was seen, "
              "and the title names F1" % (time.monotonic() - began))

        expected_png = typed(demo, capture, folder, scratch, ["3", "t"], "3t")
        expected = Image.open(expected_png).convert("RGB")
        window_harness.shows(demo, expected, (1280, 960), scratch)

        demo.keys(["F12"])
        until("a screenshot", lambda: os.listdir(pictures))
        shot_file = os.path.join(pictures, os.listdir(pictures)[0])
        until("the notice", lambda: differing(window_shot(demo, scratch), expected), timeout=10)
        points = differing(window_shot(demo, scratch), expected)
        if any(y < 960 - 80 for _, y, _ in points) or not any(colour == (255, 255, 255) for _, _, colour in points):
            raise Failure("the screenshot notice is not white text at the foot of the window: %s" % points[:5])
        with open(shot_file, "rb") as got, open(expected_png, "rb") as want:
            if got.read() != want.read():
                raise Failure("with the notice up, the screenshot is not the capture tool's PNG of the frame")
        if demo.frames_shown()[-1] != frame_hash(expected_png):
            raise Failure("the frame log saw the notice")
        began = time.monotonic()
        window_harness.shows(demo, expected, (1280, 960), scratch)
        print("ok: F12: 'Screenshot saved' shows at the foot of the window, the screenshot and the frame log "
              "are the picture alone, and the notice goes (within %.1f s of being seen)" % (time.monotonic() - began))

        demo.keys(["F9"])
        until("the recording mark", lambda: any(x > 1280 - 100 and y < 80 and colour[0] > 200 and colour[1] < 64
                                                for x, y, colour in differing(window_shot(demo, scratch), expected)),
              timeout=10)
        demo.keys(["F9"])
        until("the recording to be saved", lambda: any(n.endswith(".keys") for n in os.listdir(pictures)))
        print("ok: F9 puts a red mark at the top right while it records")

        demo.keys(["F1"])
        until("the key card", lambda: len([p for p in differing(window_shot(demo, scratch), expected)
                                           if 200 < p[0] < 1080 and 200 < p[1] < 760]) > 1000, timeout=10)
        if demo.frames_shown()[-1] != frame_hash(expected_png):
            raise Failure("the frame log saw the key card")
        demo.keys(["F1"])
        window_harness.shows(demo, expected, (1280, 960), scratch)
        typed(demo, capture, folder, scratch, ["1"], "3t1")
        print("ok: F1 shows the card of the keys over the picture and hides it again; the program never sees F1")

        check_selection_mark(demo, capture, folder, scratch, pictures)
        demo.keys(["Escape"])
        check_ended(demo, "Esc after the notices")
    finally:
        demo.stop()


MARK_YELLOW = (255, 224, 96)


def marked(demo, scratch, expected):
    """The window's points in F2's yellow where the frame has none of it."""
    return [(x, y) for x, y, colour in differing(window_shot(demo, scratch), expected) if colour == MARK_YELLOW]


def check_selection_mark(demo, capture, folder, scratch, pictures):
    """F2 outlines the selected object (object 0, at the left, after 3t1),
    follows the selection to object 1 (at the right), stays out of the
    frame log and of F12's screenshot, and F2 again takes it away."""
    expected_png = os.path.join(scratch, "after-3t1.png")
    shutil.copyfile(capture_frames(capture, folder, scratch, "mark-0", keys="3t1")[-1], expected_png)
    expected = Image.open(expected_png).convert("RGB")
    demo.keys(["F2"])
    points = until("the outline of object 0", lambda: marked(demo, scratch, expected), timeout=10)
    if any(x >= 640 for x, _ in points):
        raise Failure("object 0, at the left of the picture, is outlined at %s" % (max(points),))
    if demo.frames_shown()[-1] != frame_hash(expected_png):
        raise Failure("the frame log saw the outline")
    before = set(os.listdir(pictures))
    demo.keys(["F12"])
    shot = until("a screenshot with the outline up", lambda: set(os.listdir(pictures)) - before)
    with open(os.path.join(pictures, shot.pop()), "rb") as got, open(expected_png, "rb") as want:
        if got.read() != want.read():
            raise Failure("with the outline up, the screenshot is not the capture tool's PNG of the frame")

    next_png = typed(demo, capture, folder, scratch, ["space"], "3t1 ")
    after = Image.open(next_png).convert("RGB")
    points = until("the outline of object 1", lambda: [p for p in marked(demo, scratch, after) if p[0] >= 640],
                   timeout=10)
    left_behind = [p for p in marked(demo, scratch, after) if p[0] < 640]
    if left_behind:
        raise Failure("after Space the outline is still at the left too: %s" % (left_behind[:3],))
    demo.keys(["F2"])
    window_harness.shows(demo, after, (1280, 960), scratch)
    print("ok: F2 outlines the selected object over the picture, the outline follows Space to the next one, "
          "it is in neither the frame log nor F12's screenshot, and F2 again takes it away")


def check_recorded_session(program, capture, scratch, folder, env):
    """A session recorded with F9 in one window, played in another: the
    frames of the capture tool's replay, ending on the recorder's last."""
    recording, last_seen = window_session.record(program, capture, folder, scratch, env,
                                                 ["3", "t", "space", "ctrl+Right", "2"], before=["5", "space"])
    replay = window_session.play(program, capture, folder, scratch, env, recording)
    if replay[-1] != last_seen:
        raise Failure("the capture tool's replay of the recording does not end on the frame the recorder last showed")
    print("ok: a session recorded with F9 plays in the window as the capture tool's %d frames of it, "
          "ending on the frame the recording window last showed" % len(replay))


def main():
    return window_harness.run_checks("spritedemo-play-", [check_playback, check_ending_playback, check_notices,
                                                       check_recorded_session])


if __name__ == "__main__":
    sys.exit(main())
