#!/usr/bin/python3
"""Sessions of the real window under Xvfb, kept in a .keys file and played
back, for the tests that hold them against the page and the capture tool:

    window_session.py record SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER OUT.keys KEY...
    window_session.py play SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER FILE.keys

- record: a window, F9, each KEY typed as xdotool names it ("space", "t",
  "3", "ctrl+Right") and waited for until the window shows the capture
  tool's frame for the keys so far, so that the recording holds the pauses
  of a real session, then F9; the .keys file the window wrote is copied to
  OUT.keys.
- play: FILE.keys played in a window (SPRITEDEMO_PLAY): the frames its frame
  log has until the title says it is live are, hash for hash, those of
  spritedemo-capture --keys-file FILE.keys; one line "ok: ..." says how many.

Exits 0 when all holds, 1 when something does not, 2 for a command line
that is not one of these, 77 when Xvfb, xdotool or ImageMagick's import are
missing.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
from window_harness import (Demo, Failure, capture_frames, check_ended, frame_hash, log_lines,  # noqa: E402
                            pictures_folder, title, typed, until)

# The characters a key gives, in the capture tool's key syntax: a letter or
# a digit its own, the other keys as the window's proof has them.
NAMED_KEYS = {names[0]: characters for names, characters in window_harness.KEYS if len(names) == 1}


def characters_of(name):
    if name in NAMED_KEYS:
        return NAMED_KEYS[name]
    if len(name) == 1 and name.isascii() and name.isalnum():
        return name
    raise Failure("no characters known for the key %r (known: letters, digits, %s)"
                  % (name, ", ".join(sorted(NAMED_KEYS))))


def record(program, capture, folder, scratch, env, names, before=()):
    """A session recorded with F9 in a window of its own: the keys `before`,
    F9, the keys `names`, each waited for, and F9. Returns the recording's
    path and the hash of the last frame the window showed before that F9."""
    pictures_folder(env, "Recorded")
    demo = Demo(program, folder, env)
    keys = ""

    def type_each(key_names):
        nonlocal keys
        for name in key_names:
            keys += characters_of(name)
            typed(demo, capture, folder, scratch, [name], keys)

    try:
        type_each(before)
        demo.keys(["F9"])
        until("the recording to start", lambda: "recording" in log_lines(demo.frame_log))
        type_each(names)
        demo.keys(["F9"])
        until("the recording", lambda: [line for line in log_lines(demo.frame_log) if line.startswith("recorded ")])
        lines = log_lines(demo.frame_log)
        recording = next(line for line in lines if line.startswith("recorded "))[len("recorded "):]
        last_seen = [line.split()[1] for line in lines[:lines.index("recorded " + recording)]
                     if line.startswith("frame ")][-1]
        demo.keys(["Escape"])
        check_ended(demo, "Esc after recording")
    finally:
        demo.stop()
    return recording, last_seen


def play(program, capture, folder, scratch, env, recording):
    """Plays the recording in a window of its own, which must show the
    capture tool's replay of it, hash for hash, and nothing else until it
    is live; returns that replay."""
    replay = [frame_hash(p) for p in capture_frames(capture, folder, scratch, "replay-%d" % len(os.listdir(scratch)),
                                                    keys_file=recording)]
    name = os.path.basename(recording)
    player = Demo(program, folder, dict(env, SPRITEDEMO_PLAY=recording), title="spritedemo - playing " + name)
    try:
        until("the playback's end", lambda: title(player) == "spritedemo - %s played, live" % name, timeout=60)
        shown = player.frames_shown()
        if shown[:len(replay)] != replay:
            first = next((i for i, (a, b) in enumerate(zip(shown, replay)) if a != b), min(len(shown), len(replay)))
            raise Failure("%s played in the window: %d frames, the first %d of them not the %d of the capture "
                          "tool's replay (the first difference at frame %d)"
                          % (name, len(shown), len(replay), len(replay), first))
        if any(frame != replay[-1] for frame in shown[len(replay):]):
            raise Failure("after playing %s, with no key, the window showed a frame the replay did not end on" % name)
        player.keys(["Escape"])
        check_ended(player, "Esc after playing a recording")
    finally:
        player.stop()
    return replay


def main():
    mode, arguments = (sys.argv[1], sys.argv[2:]) if len(sys.argv) > 1 else (None, [])
    if mode == "record" and len(arguments) >= 5:
        out, names = os.path.abspath(arguments[3]), arguments[4:]

        def check(program, capture, scratch, folder, env):
            recording, _ = record(program, capture, folder, scratch, env, names)
            shutil.copyfile(recording, out)
            print("ok: %d keys recorded with F9 in the window, waited for one by one, into %s" % (len(names), out))
    elif mode == "play" and len(arguments) == 4:
        recording = os.path.abspath(arguments[3])

        def check(program, capture, scratch, folder, env):
            replay = play(program, capture, folder, scratch, env, recording)
            print("ok: %s played in the window as the capture tool's %d frames of it, hash for hash"
                  % (os.path.basename(recording), len(replay)))
    else:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    return window_harness.run_checks("spritedemo-session-", [check], arguments[:3])


if __name__ == "__main__":
    sys.exit(main())
