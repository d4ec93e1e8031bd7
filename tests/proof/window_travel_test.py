#!/usr/bin/python3
"""Time travel in a real window under Xvfb, held against the capture tool:

    window_travel_test.py SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER

- A playback opened at frame 40 (SPRITEDEMO_AT, --at) shows the capture
  tool's frame 40 and nothing before it; F6 three times shows 41, 42, 43;
  F7 five times 42 down to 38; F5 then plays on, every frame the capture
  tool's. Paused for 10 s, no frame is shown and the program idles.
- A live session recorded with F9, taken back 30 frames with F7 and played
  on with new keys: the recording, replayed by the capture tool, ends on
  the frame the window shows.
- A frame past the end of the playback is one line and status 2.

Exits 0 when all holds, 1 when something does not, 77 when Xvfb, xdotool
or ImageMagick's import are missing.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_session  # noqa: E402
from window_harness import (Demo, Failure, capture_frames, check_ended, frame_hash, pictures_folder,  # noqa: E402
                            run, run_checks, title, typed, until, write_script)

# Keys, pauses and two flashes of Space around frame 40, so that going back
# meets both idle frames and frames a key changed.
SCRIPT = "333\\p5;4 \\p3;t\\p10;1 \\p4;5\\p20;2\\p2; 6\\p6;"


def paused_title(frame):
    return "spritedemo - playing travel.keys - paused at frame %d" % frame


def check_steps(program, capture, scratch, folder, env):
    script = write_script(scratch, "travel.keys", SCRIPT)
    replay = [frame_hash(p) for p in capture_frames(capture, folder, scratch, "travel", keys_file=script)]
    demo = Demo(program, folder, dict(env, SPRITEDEMO_PLAY=script, SPRITEDEMO_AT="40"), title=paused_title(40))
    try:
        until("frame 40", lambda: demo.frames_shown() == [replay[40]])
        frame = 40
        for key, step, count in (("F6", 1, 3), ("F7", -1, 5)):
            for _ in range(count):
                frame += step
                demo.keys([key])
                until("%s to frame %d" % (key, frame),
                      lambda: title(demo) == paused_title(frame) and demo.frames_shown()[-1:] == [replay[frame]])
        if frame != 38:
            raise Failure("the steps ended at frame %d" % frame)
        print("ok: opened at frame 40, three F6 and five F7 showed frames 41 to 43 and back to 38, each the "
              "capture tool's")

        shown = len(demo.frames_shown())
        cpu = demo.cpu_seconds()
        time.sleep(10)
        idle = demo.cpu_seconds() - cpu
        if len(demo.frames_shown()) != shown or idle > 0.1:
            raise Failure("paused for 10 s: %d frames shown, %.2f s of CPU"
                          % (len(demo.frames_shown()) - shown, idle))
        print("ok: paused for 10 s, no frame shown and %.2f s of CPU" % idle)

        demo.keys(["F5"])
        until("the title to say it is live",
              lambda: title(demo) == "spritedemo - travel.keys played, live", timeout=60)
        after = demo.frames_shown()[shown:shown + len(replay) - 39]
        if after != replay[39:]:
            first = next((i for i, (a, b) in enumerate(zip(after, replay[39:])) if a != b), len(after))
            raise Failure("after F5 the window's frame %d is not the capture tool's" % (39 + first))
        print("ok: F5 played on from frame 38, frames 39 to %d the capture tool's" % (len(replay) - 1))
        demo.keys(["Escape"])
        check_ended(demo, "Esc after time travel")
    finally:
        demo.stop()

    done = run([program], cwd=folder, env=dict(env, SPRITEDEMO_PLAY=script, SPRITEDEMO_AT=str(len(replay))),
               timeout=60)
    line = "spritedemo: --at %d: travel.keys has %d frames (0 to %d)\n" % (len(replay), len(replay), len(replay) - 1)
    if done.returncode != 2 or done.stderr != line:
        raise Failure("--at past the end: status %d, standard error %r" % (done.returncode, done.stderr))
    print("ok: --at past the end: one line, status 2")


def check_fork(program, capture, scratch, folder, env):
    pictures = pictures_folder(env, "Travel")
    demo = Demo(program, folder, env)
    try:
        typed(demo, capture, folder, scratch, ["3", "t"], "3t")
        demo.keys(["F9"])
        keys = "3t"
        for name in ("3", "3", "space", "1", "1", "t"):
            keys += window_session.characters_of(name)
            typed(demo, capture, folder, scratch, [name], keys)
        # Back 30 frames, a frame at a time.
        for back in range(30):
            demo.keys(["F7"])
            until("F7 number %d" % (back + 1), lambda: "paused at frame" in title(demo))
        time.sleep(0.5)
        demo.keys(["5", "5", "2"])
        until("the keys after the fork", lambda: "paused" not in title(demo))
        time.sleep(1)
        demo.keys(["F9"])
        until("the recording", lambda: any(n.endswith(".keys") for n in os.listdir(pictures)))
        recording = os.path.join(pictures, next(n for n in os.listdir(pictures) if n.endswith(".keys")))
        last_shown = demo.frames_shown()[-1]
        demo.keys(["Escape"])
        check_ended(demo, "Esc after a fork")
    finally:
        demo.stop()
    replayed = capture_frames(capture, folder, scratch, "fork", keys_file=recording)
    if frame_hash(replayed[-1]) != last_shown:
        raise Failure("the recording of the forked session does not end on the frame the window showed")
    print("ok: a live session taken back 30 frames and played on: its recording ends on the window's frame")


def main():
    return run_checks("spritedemo-travel-", [check_steps, check_fork])


if __name__ == "__main__":
    sys.exit(main())
