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
- A FIFO, a link to /dev/zero, a 3 GB file or a folder as user-dirs.dirs or
  window.ini: nothing hangs or grows, one line says it is not read, and
  only a regular file is replaced. window.ini as a link is written through;
  with no settings folder at all, one line says the window is not remembered.
- A recording that cannot be written (a full disk, a file size limit) is
  kept until F9 or the end of the program writes it; F12 past a file size
  limit says "File too large" and leaves no file.
"""
import os
import re
import resource
import stat
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
from window_harness import (Demo, Failure, capture_frames, check_ended, frame_hash, log_lines,  # noqa: E402
                            remove_node, run, title, until, user_dirs)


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
        until("the title to say where it went", lambda: title(demo) == "spritedemo - recording saved in " + recording)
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
    if not script.startswith("\\v2;1 ") or "\\p" not in script:
        raise Failure("the recording is %r" % script[:200])
    gif = os.path.join(scratch, "replay.gif")
    done = run([capture, "--keys-file", recording, "--gif", gif], cwd=folder)
    if done.returncode != 0 or done.stdout.strip() != "%d frames" % len(replay):
        raise Failure("--gif of the recording: %s %s" % (done.stdout, done.stderr))
    print("ok: the recording replayed by spritedemo-capture gives the %d frames the window showed, flashes and all"
          % (len(shown) - before))


def geometry(demo):
    def asked():
        done = demo.xdotool("getwindowgeometry", demo.window)
        fields = dict(line.strip().split(": ", 1) for line in done.stdout.splitlines()[1:] if ": " in line)
        return "Position" in fields and "Geometry" in fields and fields
    fields = until("xdotool to tell the window's geometry", asked)  # a busy X server may not answer at once
    x, y = fields["Position"].split(" ")[0].split(",")
    width, height = fields["Geometry"].split("x")
    return int(x), int(y), int(width), int(height)


def place_window(demo, x, y, width, height):
    def placed():
        # Asked again until done: a request made while the window is
        # still being mapped can be lost.
        if geometry(demo) == (x, y, width, height):
            return True
        demo.xdotool("windowsize", demo.window, str(width), str(height))
        demo.xdotool("windowmove", demo.window, str(x), str(y))
        return False
    until("the window at %d,%d %dx%d" % (x, y, width, height), placed)


def check_window_file(program, folder, env):
    path = window_harness.window_file(env)
    window_harness.forget_window(env)
    demo = Demo(program, folder, env)
    try:
        place_window(demo, 40, 30, 700, 500)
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


def three_gigabytes(path):
    with open(path, "w") as big:
        big.truncate(3 << 30)  # sparse: no space taken


# What may stand where a file of settings is expected, and what it is said to be.
HOSTILE_NODES = [
    ("a FIFO", os.mkfifo, "it is a FIFO"),
    ("a link to /dev/zero", lambda path: os.symlink("/dev/zero", path), "it is a character device"),
    ("a 3 GB file", three_gigabytes, "it is longer than"),
    ("a folder", os.mkdir, "it is a folder"),
]
MEMORY_LIMIT = 1 << 30  # far more than the window needs, far less than a read of /dev/zero reaches


def bounded_until(demo, what, probe):
    """until(), failing at once should the program's memory run away."""
    def checked():
        with open("/proc/%d/status" % demo.process.pid) as status:
            rss = next(int(l.split()[1]) * 1024 for l in status if l.startswith("VmRSS:"))
        if rss > MEMORY_LIMIT:
            demo.stop()
            raise Failure("spritedemo grew to %d MB waiting for %s" % (rss >> 20, what))
        return probe()
    return until(what, checked)


def hidden_or_partial(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("."))


def check_hostile_user_dirs(program, capture, scratch, folder, env):
    home = env["HOME"]
    for kind, make, said in HOSTILE_NODES:
        window_harness.forget_window(env)
        make(user_dirs(env, None))
        demo = Demo(program, folder, env)
        try:
            demo.keys(["F12"])
            bounded_until(demo, "F12 with user-dirs.dirs %s" % kind,
                          lambda: title(demo).startswith("spritedemo - screenshot in " + home + "/spritedemo-"))
            demo.keys(["F9", "1", "F9"])
            bounded_until(demo, "F9 with user-dirs.dirs %s" % kind,
                          lambda: title(demo).startswith("spritedemo - recording saved in " + home + "/spritedemo-"))
            demo.keys(["Escape"])
            status = demo.wait_end()
        finally:
            demo.stop()
        lines = demo.stderr().splitlines()
        if status != 0 or len(lines) != 1 or "user-dirs.dirs is not read: " + said not in lines[0] \
                or not lines[0].endswith("; pictures go into " + home):
            raise Failure("with user-dirs.dirs %s: status %d, stderr %r" % (kind, status, demo.stderr()))
    user_dirs(env, None)
    print("ok: user-dirs.dirs as %s: F12 and F9 keep their files in the home folder, with one line"
          % ", ".join(kind for kind, _, _ in HOSTILE_NODES))


def check_hostile_window_file(program, capture, scratch, folder, env):
    ini = window_harness.window_file(env)
    for kind, make, said in HOSTILE_NODES:
        window_harness.forget_window(env)
        remove_node(ini)
        os.makedirs(os.path.dirname(ini), exist_ok=True)
        make(ini)
        regular = os.path.isfile(ini) and not os.path.islink(ini)
        node = stat.S_IFMT(os.lstat(ini).st_mode)
        demo = Demo(program, folder, env)
        try:
            bounded_until(demo, "the window at 1280x960", lambda: geometry(demo)[2:] == (1280, 960))
            demo.keys(["Escape"])
            status = demo.wait_end()
        finally:
            demo.stop()
        lines = demo.stderr().splitlines()
        ending = "; it will be replaced" if regular else "; the window is not remembered"
        if status != 0 or len(lines) != 1 or "window.ini is" not in lines[0] or said not in lines[0] \
                or not lines[0].endswith(ending):
            raise Failure("with window.ini %s: status %d, stderr %r" % (kind, status, demo.stderr()))
        if regular:
            with open(ini) as replaced:
                if "width = 1280" not in replaced.read(200).splitlines():
                    raise Failure("window.ini %s was not replaced by the window's place" % kind)
        elif not os.path.lexists(ini) or stat.S_IFMT(os.lstat(ini).st_mode) != node:
            raise Failure("window.ini %s was replaced" % kind)
        remove_node(ini)
    print("ok: window.ini as %s: the window opens, one line says why, and only the regular file is replaced"
          % ", ".join(kind for kind, _, _ in HOSTILE_NODES))


def check_linked_window_file(program, capture, scratch, folder, env):
    ini = window_harness.window_file(env)
    window_harness.forget_window(env)
    dotfiles = os.path.join(env["HOME"], "dotfiles")
    os.makedirs(dotfiles)
    os.makedirs(os.path.dirname(ini), exist_ok=True)
    kept = os.path.join(dotfiles, "window.ini")
    with open(kept, "w") as text:
        text.write("[window]\nwidth = 640\nheight = 480\nx = 100\ny = 90\nfullscreen = no\n")
    os.symlink(os.path.relpath(kept, os.path.dirname(ini)), ini)
    demo = Demo(program, folder, env)
    try:
        until("the window at 100,90 640x480", lambda: geometry(demo) == (100, 90, 640, 480))
        place_window(demo, 60, 50, 700, 500)
        demo.keys(["Escape"])
        check_ended(demo, "Esc with window.ini a link")
    finally:
        demo.stop()
    with open(kept) as text:
        written = text.read().splitlines()
    if not os.path.islink(ini) or not {"width = 700", "x = 60", "y = 50"} <= set(written) \
            or os.listdir(os.path.dirname(ini)) != ["window.ini"]:
        raise Failure("window.ini as a link: link kept %s, the file it names holds %r"
                      % (os.path.islink(ini), written))
    remove_node(ini)
    print("ok: window.ini as a link is read and written through it, and stays a link")


def check_no_settings_folder(program, capture, scratch, folder, env):
    bare = {key: value for key, value in env.items() if key not in ("HOME", "XDG_CONFIG_HOME")}
    demo = Demo(program, folder, bare)
    try:
        window_harness.send_delete_window(env["DISPLAY"], demo.window)
        status = demo.wait_end()
    finally:
        demo.stop()
    if status != 0 or demo.stderr().splitlines() != [
            "spritedemo: the window is not remembered: neither HOME nor XDG_CONFIG_HOME is set to an absolute path"]:
        raise Failure("without HOME and XDG_CONFIG_HOME: status %d, stderr %r" % (status, demo.stderr()))
    print("ok: without HOME and XDG_CONFIG_HOME one line says the window is not remembered")


def file_size_limit(limit):
    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))
    return limited


def check_file_too_large(program, capture, scratch, folder, env):
    home = env["HOME"]
    user_dirs(env, None)
    before = set(os.listdir(home))
    demo = Demo(program, folder, env, preexec_fn=file_size_limit(1000))
    try:
        demo.keys(["F12"])
        until("the title to say the screenshot is too large",
              lambda: title(demo).startswith("spritedemo - no screenshot: cannot write " + home + "/spritedemo-")
              and title(demo).endswith(".png: File too large"))
        demo.keys(["Escape"])
        check_ended(demo, "Esc after F12 past a file size limit")
    finally:
        demo.stop()
    if set(os.listdir(home)) != before:
        raise Failure("F12 past a file size limit left %s" % sorted(set(os.listdir(home)) - before))
    print("ok: F12 past a file size limit says File too large and leaves no file")


def mount_full_disk(mount):
    """A small file system of its own, filled; None where it cannot be made."""
    os.makedirs(mount)
    if os.geteuid() != 0 or run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount]).returncode != 0:
        return None
    filler = os.path.join(mount, "filler")
    fill(filler)
    return filler


def fill(filler):
    """The disk the file is on full to the last byte."""
    with open(filler, "wb", buffering=0) as filling:
        try:
            while True:
                filling.write(b"\0" * 4096)
        except OSError:
            pass


def recording_kept(program, capture, scratch, folder, env, how, pictures, limit, mend, error, refill):
    """F9, keys, F9 where the recording cannot be written: the title says it
    is kept; once mend(demo) lets it be written, F9 or the end writes it."""
    user_dirs(env, 'XDG_PICTURES_DIR="%s"\n' % pictures)
    # Seen on the screen, not in the frame log: a file size limit holds that
    # file too.
    typed = capture_frames(capture, folder, scratch, "kept-" + how.replace(" ", "-"), keys="1 ")[-1]
    typed = Image.open(typed).convert("RGB")
    for ending in ("F9", "the end"):
        refill()
        demo = Demo(program, folder, env, preexec_fn=limit, log_through_pipe=limit is not None)
        try:
            demo.keys(["F9"])
            until("'recording' in the title", lambda: title(demo) == "spritedemo - recording")
            demo.keys(["1", "space"])
            # Read by the program, so in the recording, before F9 ends it.
            size = geometry(demo)[2:]
            window_harness.shows(demo, typed, size, scratch, apart_from=window_harness.recording_mark(size))
            demo.keys(["F9"])
            until("the title to say the recording %s is kept" % how,
                  lambda: title(demo).startswith("spritedemo - recording kept, not written: cannot write "
                                                 + pictures + "/spritedemo-")
                  and title(demo).endswith(".keys: %s; F9 tries again" % error))
            mend(demo)
            if ending == "F9":
                demo.keys(["F9"])
                until("the title to say the recording %s was written" % how,
                      lambda: title(demo).startswith("spritedemo - recording saved in " + pictures + "/spritedemo-"))
            demo.keys(["Escape"])
            check_ended(demo, "Esc after a recording %s, written at %s" % (how, ending))
        finally:
            demo.stop()
        written = [n for n in os.listdir(pictures) if n.endswith(".keys")]
        if len(written) != 1:
            raise Failure("a recording %s, written at %s: the folder holds %s" % (how, ending, written))
        with open(os.path.join(pictures, written[0])) as script:
            keys = script.read()
        if re.sub(r"\\p[0-9]+;|\\v[0-9]+;|\\s", "", keys) != "1 ":
            raise Failure("a recording %s is %r, not the keys typed" % (how, keys))
        os.remove(os.path.join(pictures, written[0]))
        if hidden_or_partial(pictures):
            raise Failure("a recording %s left %s" % (how, hidden_or_partial(pictures)))
    print("ok: a recording %s is kept, and written by F9 or at the end once it can be" % how)


def check_recording_past_limit(program, capture, scratch, folder, env):
    limited = os.path.join(env["HOME"], "limited")
    os.makedirs(limited)
    try:
        # One byte: the limit stops any recording (and any line on standard
        # error, which is a file here too, until it is lifted).
        recording_kept(program, capture, scratch, folder, env, "past a file size limit", limited, file_size_limit(1),
                       lambda demo: resource.prlimit(demo.process.pid, resource.RLIMIT_FSIZE,
                                                     (resource.RLIM_INFINITY, resource.RLIM_INFINITY)),
                       "File too large", lambda: None)
    finally:
        user_dirs(env, None)


def check_recording_disk_full(program, capture, scratch, folder, env):
    mount = os.path.join(env["HOME"], "full")
    filler = mount_full_disk(mount)
    if not filler:
        print("skipped: a full disk needs root, to mount a tmpfs")
        return
    try:
        recording_kept(program, capture, scratch, folder, env, "with the disk full", mount, None,
                       lambda demo: os.truncate(filler, 0),
                       "No space left on device", lambda: fill(filler))
        fill(filler)
        demo = Demo(program, folder, env)
        try:
            demo.keys(["F9"])
            until("'recording' in the title", lambda: title(demo) == "spritedemo - recording")
            demo.keys(["1", "F9"])
            until("the title to say the recording is kept",
                  lambda: title(demo).startswith("spritedemo - recording kept, not written: "))
            demo.keys(["Escape"])
            status = demo.wait_end()
        finally:
            demo.stop()
        lines = demo.stderr().splitlines()
        lost = "spritedemo: the recording is lost: cannot write "
        if status != 0 or len(lines) != 1 or not lines[0].startswith(lost) \
                or not lines[0].endswith(": No space left on device"):
            raise Failure("a recording never written: status %d, stderr %r" % (status, demo.stderr()))
        print("ok: a recording that cannot be written even at the end is one line on standard error")
    finally:
        user_dirs(env, None)
        run(["umount", mount])


def main():
    return window_harness.run_checks("spritedemo-window-keep-", [
        lambda program, capture, scratch, folder, env: check_session(program, capture, folder, env, scratch),
        lambda program, capture, scratch, folder, env: check_window_file(program, folder, env),
        check_hostile_user_dirs, check_hostile_window_file, check_linked_window_file, check_no_settings_folder,
        check_file_too_large, check_recording_past_limit, check_recording_disk_full,
    ])


if __name__ == "__main__":
    sys.exit(main())
