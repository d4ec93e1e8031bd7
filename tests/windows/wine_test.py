#!/usr/bin/python3
"""The Windows programs under Wine, held against the Linux build.

    wine_test.py NATIVE_BUILD WINDOWS_BUILD ZIP

WINEPREFIX names a prepared Wine prefix and SPRITEDEMO_WINE the wine64
loader (scripts/windows.sh test sets both); SPRITEDEMO_SEED repeats a run
of the random key script.

- spritedemo-capture.exe writes, frame for frame, the same PNG files and GIF
  as the Linux spritedemo-capture, byte for byte, with the same lines on
  standard output and standard error, for the key scripts of the capture
  tests, a folder without the background, and a random script of some
  thousands of keys.
- spritedemo.exe in Xvfb shows, after xdotool's keys (Ctrl+Right and Up among
  them, extended keys), what the capture tool's last frame shows, at the
  centre of every source pixel; Esc, closing the window and Ctrl-C each end
  it with status 0. Started where the pictures are missing it shows each
  line of standard error in a message box, one after the other, and runs
  on.
- The zip holds the two programs, the two pictures and README.txt in one
  folder, spritedemo.exe of the Windows subsystem and spritedemo-capture.exe
  a console program; unpacked into a fresh folder, both programs work there.

Exits 0 when all holds, 1 when something does not.
"""
import filecmp
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "proof"))
import window_test  # noqa: E402  (the Linux window proof: Xvfb, xdotool, pixel centres)
from window_test import Failure, until  # noqa: E402

WINE = os.environ.get("SPRITEDEMO_WINE", "/usr/lib/wine/wine64")
PICTURES = ("obj16.pcx", "obj16bg.pcx")
ZIP_FILES = {"spritedemo.exe", "spritedemo-capture.exe", "obj16.pcx", "obj16bg.pcx", "README.txt"}
MAIN_WINDOW = "1280x960"  # the window's size on Xvfb's 1600 x 1200 screen

# The scripts of the capture tests (keys, idle polls, scale), and what
# happens without the background picture.
CAPTURE_CASES = [
    ("depthSpriteSelect", "333t \\e", 0, 1),
    ("scaledTwice", "1 2 \\e", 0, 2),
    ("ctrlRightThenCtrlC", "\\x00\\x74\\p3;4 \\p2;\\x03x", 0, 1),
    ("idleAfterTheKeys", "55\\p4;", 3, 3),
    ("noKeys", "", 2, 1),
]
RANDOM_KEYS = 2500


class WineDemo(window_test.Demo):
    """spritedemo.exe under Wine, which also keeps an unmapped window of the
    program's name: only a visible one is the program's window."""

    def __init__(self, program, folder, env):
        super().__init__([WINE, program], folder, env)

    def find_window(self):
        windows = visible_windows(self)
        return windows[0] if windows else None


def visible_windows(demo):
    if demo.process.poll() is not None:
        raise Failure("spritedemo.exe ended early: " + demo.stderr())
    # The message boxes' title, and the window's, which adds the problems it reports.
    found = demo.xdotool("search", "--onlyvisible", "--pid", str(demo.process.pid), "--name", "^spritedemo( - .*)?$")
    return found.stdout.split()


def random_script(seed):
    """Command keys most of the time, then extended keys, pauses and any
    other byte; Esc and Ctrl-C only at the end. Bytes outside printable
    ASCII, the backslash and the quote go as escapes, so that the Windows
    command line carries them unchanged."""
    rng = random.Random(seed)
    parts = []
    for _ in range(RANDOM_KEYS):
        kind = rng.random()
        if kind < 0.7:
            parts.append(rng.choice("123456t "))
        elif kind < 0.8:
            parts.append("\\x00\\x%02x" % rng.choice([0x74, 0x48, 0x50, 0x4B, 0x4D]))
        elif kind < 0.85:
            parts.append("\\p%d;" % rng.randint(0, 3))
        else:
            byte = rng.choice([b for b in range(256) if b not in (0x03, 0x1B)])
            printable = 0x20 < byte < 0x7F and chr(byte) not in "\\\""
            parts.append(chr(byte) if printable else "\\x%02x" % byte)
    return "".join(parts) + "\\e"


def folder_with_pictures(parent, name, pictures, which=PICTURES):
    folder = os.path.join(parent, name)
    os.makedirs(folder)
    for picture in which:
        shutil.copy(os.path.join(pictures, picture), folder)
    return folder


def capture_outcome(command, folder, arguments, stdin):
    done = subprocess.run(command + arguments + ["--png", "out", "--gif", "run.gif"], cwd=folder,
                          input=stdin, capture_output=True, timeout=600)
    # The C library of Windows ends lines on standard error with CR LF.
    return done.returncode, done.stdout.replace(b"\r\n", b"\n"), done.stderr.replace(b"\r\n", b"\n")


def same_capture(name, arguments, capture, capture_exe, pictures, scratch, which=PICTURES, windows=None,
                 files=None, stdin=b""):
    """Runs both in folders of their own, or the Windows one in `windows`;
    files (name: bytes) are put into both."""
    linux = folder_with_pictures(scratch, name + "-linux", pictures, which)
    own_folder = windows is None
    windows = windows or folder_with_pictures(scratch, name + "-windows", pictures, which)
    for file_name, data in (files or {}).items():
        for folder in (linux, windows):
            with open(os.path.join(folder, file_name), "wb") as file:
                file.write(data)
    expected = capture_outcome([capture], linux, arguments, stdin)
    got = capture_outcome([WINE, capture_exe], windows, arguments, stdin)
    if expected[0] != 0:
        raise Failure("%s: the Linux capture tool failed: %r" % (name, expected))
    if got != expected:
        raise Failure("%s: Linux gave %r, Wine %r" % (name, expected[:3], got[:3]))
    frames = sorted(os.listdir(os.path.join(linux, "out")))
    if sorted(os.listdir(os.path.join(windows, "out"))) != frames or not frames:
        raise Failure("%s: not the same frame files" % name)
    _, mismatch, errors = filecmp.cmpfiles(os.path.join(linux, "out"), os.path.join(windows, "out"), frames,
                                           shallow=False)
    if mismatch or errors:
        raise Failure("%s: %d frame files differ, first %s" % (name, len(mismatch + errors), (mismatch + errors)[0]))
    if not filecmp.cmp(os.path.join(linux, "run.gif"), os.path.join(windows, "run.gif"), shallow=False):
        raise Failure("%s: the GIF files differ" % name)
    print("ok: %s: %d PNG frames and the GIF the same, byte for byte, as on Linux" % (name, len(frames)))
    shutil.rmtree(linux)
    if own_folder:
        shutil.rmtree(windows)


def check_capture(capture, capture_exe, pictures, scratch):
    for name, keys, idle, scale in CAPTURE_CASES:
        same_capture(name, ["--keys", keys, "--idle", str(idle), "--scale", str(scale)], capture, capture_exe,
                     pictures, scratch)
    same_capture("withoutTheBackground", ["--keys", "3\\e"], capture, capture_exe, pictures, scratch,
                 which=("obj16.pcx",))
    # Bytes that a text stream on Windows would change: CR LF, and ^Z, which
    # would end it.
    keys = b"3\r\n3\x1at\r 1\n\\p2;55\x1a\\e"
    same_capture("keysFile", ["--keys-file", "keys.txt"], capture, capture_exe, pictures, scratch,
                 files={"keys.txt": keys})
    same_capture("keysOnStandardInput", ["--keys-file", "-"], capture, capture_exe, pictures, scratch, stdin=keys)
    seed = int(os.environ.get("SPRITEDEMO_SEED", random.SystemRandom().randrange(1 << 32)))
    print("random key script: seed %d (SPRITEDEMO_SEED=%d repeats it)" % (seed, seed))
    same_capture("random%dKeys" % RANDOM_KEYS, ["--keys", random_script(seed)], capture, capture_exe, pictures,
                 scratch)


def check_window(program, folder, env, scratch, capture):
    expected = window_test.expected_frame(capture, folder, scratch)
    demo = WineDemo(program, folder, env)
    try:
        for names, _ in window_test.KEYS:
            demo.keys(names)
        window_test.shows(demo, expected, (1280, 960), scratch)
        print("ok: after the keys the window shows the capture tool's last frame at every pixel centre")
        demo.keys(["Escape"])
        window_test.check_ended(demo, "Esc")
    finally:
        demo.stop()


def check_ending(program, folder, env, display):
    demo = WineDemo(program, folder, env)
    try:
        window_test.send_delete_window(display, demo.window)
        window_test.check_ended(demo, "closing the window")
    finally:
        demo.stop()
    demo = WineDemo(program, folder, env)
    try:
        demo.keys(["ctrl+c"])
        window_test.check_ended(demo, "Ctrl-C in the window")
    finally:
        demo.stop()


def windows_of(demo):
    """The program's windows by size: its main window and its message boxes."""
    sizes = {}
    for window in visible_windows(demo):
        geometry = demo.xdotool("getwindowgeometry", window).stdout
        if "Geometry: " in geometry:
            sizes[window] = geometry.split("Geometry: ")[1].split()[0]
    return sizes


def check_message_boxes(program, scratch, env, capture):
    """Without its pictures the program says so in a box for each line, the
    lines the Linux program writes to standard error, and runs on."""
    folder = os.path.join(scratch, "no-pictures")
    os.makedirs(folder)
    linux = subprocess.run([capture, "--keys", "\\e"], cwd=folder, capture_output=True, text=True)
    lines = linux.stderr.splitlines()
    if len(lines) != 2:
        raise Failure("the Linux capture tool wrote %r without pictures" % linux.stderr)
    demo = WineDemo(program, folder, env)
    try:
        dismissed = set()
        for count in range(1, len(lines) + 1):
            def new_box():
                boxes = [w for w, size in windows_of(demo).items() if size != MAIN_WINDOW and w not in dismissed]
                return boxes[0] if boxes else None
            box = until("message box %d" % count, new_box)
            told = until("line %d on standard error" % count,
                         lambda: demo.stderr().replace("\r\n", "\n").splitlines()[:count] == lines[:count])
            if not told:
                raise Failure("standard error: %r" % demo.stderr())
            demo.xdotool("windowfocus", box)
            demo.xdotool("key", "--window", box, "Return")
            until("message box %d to go" % count, lambda: box not in windows_of(demo))
            dismissed.add(box)
        main = [w for w, size in windows_of(demo).items() if size == MAIN_WINDOW]
        if not main:
            raise Failure("the window went with the message boxes")
        demo.window = main[0]
        title = "spritedemo - " + "; ".join(line.removeprefix("spritedemo: ") for line in lines)
        shown = demo.xdotool("getwindowname", demo.window).stdout.strip()
        if shown != title:
            raise Failure("the window's title is %r, not %r" % (shown, title))
        demo.must("mousemove", "--window", demo.window, "100", "100")
        demo.must("windowfocus", demo.window)
        demo.keys(["Escape"])
        status = demo.wait_end()
        if status != 0:
            raise Failure("without pictures, Esc ended it with status %d" % status)
        print("ok: without its pictures it shows each of the %d lines in a message box in turn, and in its title, and runs on"
              % len(lines))
    finally:
        demo.stop()


def subsystem(program):
    """The Subsystem field of a PE file's optional header: 2 is a program of
    the Windows subsystem (no console opens for it), 3 a console program."""
    with open(program, "rb") as exe:
        image = exe.read(4096)
    header = struct.unpack_from("<I", image, 0x3C)[0]
    if image[:2] != b"MZ" or image[header:header + 4] != b"PE\0\0":
        raise Failure("%s is not a PE file" % program)
    return struct.unpack_from("<H", image, header + 24 + 68)[0]


def check_subsystems(folder):
    for program, wanted in (("spritedemo.exe", 2), ("spritedemo-capture.exe", 3)):
        found = subsystem(os.path.join(folder, program))
        if found != wanted:
            raise Failure("%s is of subsystem %d, not %d" % (program, found, wanted))
    print("ok: spritedemo.exe is a program of the Windows subsystem, spritedemo-capture.exe a console program")


def unpack(zip_path, scratch):
    target = os.path.join(scratch, "fresh folder")
    os.makedirs(target)
    with zipfile.ZipFile(zip_path) as archive:
        names = [name for name in archive.namelist() if not name.endswith("/")]
        tops = {name.split("/")[0] for name in names}
        inside = {name.split("/", 1)[1] for name in names if "/" in name}
        if len(tops) != 1 or inside != ZIP_FILES or len(names) != len(ZIP_FILES):
            raise Failure("the zip holds %s" % sorted(archive.namelist()))
        archive.extractall(target)
    print("ok: the zip holds %s in the folder %s" % (", ".join(sorted(ZIP_FILES)), tops.pop()))
    return os.path.join(target, os.path.basename(zip_path)[:-len(".zip")])


def main():
    native, windows, zip_path = (os.path.abspath(path) for path in sys.argv[1:4])
    capture = os.path.join(native, "spritedemo-capture")
    pictures = os.path.join(native, "pictures")
    scratch = tempfile.mkdtemp(prefix="spritedemo-wine-")
    server, display = window_test.start_xvfb()
    env = {key: value for key, value in os.environ.items() if not key.startswith("SDL_")}
    env["DISPLAY"] = display

    def checks():
        check_capture(capture, os.path.join(windows, "spritedemo-capture.exe"), pictures, scratch)
        program = os.path.join(windows, "spritedemo.exe")
        folder = folder_with_pictures(scratch, "window", pictures)
        check_window(program, folder, env, scratch, capture)
        check_ending(program, folder, env, display)
        check_message_boxes(program, scratch, env, capture)

        unpacked = unpack(zip_path, scratch)
        check_subsystems(unpacked)
        same_capture("inTheZipsFolder", ["--keys", "333t 1\\e"], capture,
                     os.path.join(unpacked, "spritedemo-capture.exe"), pictures, scratch, windows=unpacked)
        check_window(os.path.join(unpacked, "spritedemo.exe"), unpacked, env, scratch, capture)
        print("ok: unpacked into a fresh folder, both programs work there")

    def clean_up():
        # Wine's desktop process holds the display until its server ends.
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-k"], env=env, check=False)
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    return window_test.exit_status(checks, clean_up, (Failure, subprocess.TimeoutExpired))


if __name__ == "__main__":
    sys.exit(main())
