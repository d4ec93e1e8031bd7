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
- The Windows build of SDL's game controllers plays: the Linux gamepad
  proof's session (window_pads_test.py) with SDL's virtual pads in a
  Windows build of the program of its own, ending in the capture tool's
  frame for the keys they typed. Wine's own joystick layer, which has no
  pads here, is not what this shows.
- The zip holds the two programs, the two pictures, README.txt, LICENSE.txt
  and THIRD-PARTY.txt in one folder, spritedemo.exe of the Windows subsystem
  and spritedemo-capture.exe a console program; unpacked into a fresh
  folder, both programs work there, and spritedemo.exe started from another
  folder finds the pictures beside itself.
- Each program imports only DLLs that every Windows 10 has (read from its
  import tables, not from what Wine, which has many more, manages to load),
  and carries an icon of 16, 32, 48 and 256 pixels, a version resource of
  the project's version and the manifest that makes UTF-8 its code page.
- spritedemo.exe --play FILE.keys, and a .keys file dropped on it (its one
  argument), show frame for frame, as the frame log has them, what the
  capture tool replays for the file, its name outside any ANSI code page,
  and then go on live; a file that cannot be played is one line in a
  message box and status 2, and no window opens.
- Names outside any ANSI code page: the capture tool reads --keys-file and
  writes --png and --gif in a folder named so; spritedemo.exe run by a
  Windows user of such a name keeps window.ini in that user's APPDATA and
  its F12 screenshot and F9 recording in the user's Pictures folder, without
  a message, and the recording replays.

Exits 0 when all holds, 1 when something does not.
"""
import filecmp
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", f) for f in ("support", "proof")]
import window_harness  # noqa: E402  (the window proofs' harness: Xvfb, xdotool, pixel centres)
import window_pads_test  # noqa: E402  (the Linux gamepad proof)
from window_harness import Failure, capture_frames, frame_hash, until  # noqa: E402

WINE = os.environ.get("SPRITEDEMO_WINE", "/usr/lib/wine/wine64")
PICTURES = ("obj16.pcx", "obj16bg.pcx")
ZIP_FILES = {"spritedemo.exe", "spritedemo-capture.exe", "obj16.pcx", "obj16bg.pcx", "README.txt", "LICENSE.txt",
             "THIRD-PARTY.txt"}
PROGRAMS = ("spritedemo.exe", "spritedemo-capture.exe")
# The DLLs that every installation of Windows 10 has in System32 and that a
# program of ours may import; anything else would have to travel in the zip.
WINDOWS_DLLS = {"advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
                "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll",
                "winspool.drv"}
ICON_SIZES = [16, 32, 48, 256]
# What the programs link statically: the Debian package the build took it
# from, and a line of the copyright notice that must travel with it.
LINKED = [
    ("libsdl2-dev", "Copyright (C) 1997-2023 Sam Lantinga"),
    ("libgif-dev", "Copyright (c) 1997  Eric S. Raymond"),
    ("libspng-dev", "Copyright (c) 2018-2022, Randy"),
    ("libz-mingw-w64-dev", "Jean-loup Gailly"),
    ("mingw-w64-x86-64-dev", "mingw-w64-libraries/winpthreads/*"),
    ("g++-mingw-w64-x86-64-posix", "GCC RUNTIME LIBRARY EXCEPTION"),
]
# What README.txt must tell a user: every key the window answers, where
# screenshots and recordings go, and how to replay a recording.
README_TELLS = ["1 / 2", "3 / 4", "5 / 6", "  t ", "Space", "Esc", "Alt+Enter", "F12", "F9", "Pictures folder",
                "profile folder", "spritedemo-capture.exe --keys-file", "window.ini"]
LICENSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE")
# A user and file names that no ANSI code page holds all of.
USER_NAME = "Иван☃"
ODD_NAME = "Ünï ☃"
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


class WineDemo(window_harness.Demo):
    """spritedemo.exe under Wine, which also keeps an unmapped window of the
    program's name: only a visible one is the program's window."""

    def __init__(self, program, folder, env, arguments=(), **options):
        super().__init__([WINE, program, *arguments], folder, env, **options)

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


def check_window(program, folder, env, scratch, capture, started_in=None):
    """The keys and the frame with the pictures in folder, the program started
    there or in started_in; returns what it wrote on standard error."""
    expected = window_harness.expected_frame(capture, folder, scratch)
    demo = WineDemo(program, started_in or folder, env)
    try:
        for names, _ in window_harness.KEYS:
            demo.keys(names)
        window_harness.shows(demo, expected, (1280, 960), scratch)
        print("ok: after the keys the window shows the capture tool's last frame at every pixel centre")
        demo.keys(["Escape"])
        window_harness.check_ended(demo, "Esc")
        return demo.stderr()
    finally:
        demo.stop()


def check_pads(windows, capture, scratch, env, pictures):
    """The window's gamepads through the Windows build of SDL's game
    controllers: the native proof's session with SDL's virtual pads, as
    Wine has no pads of its own to offer."""
    folder = folder_with_pictures(scratch, "pads", pictures)
    window_pads_test.check_pads(os.path.join(windows, "spritedemo-virtual-pads.exe"), capture, scratch, folder, env,
                                start=WineDemo)


def check_ending(program, folder, env, display):
    demo = WineDemo(program, folder, env)
    try:
        window_harness.send_delete_window(display, demo.window)
        window_harness.check_ended(demo, "closing the window")
    finally:
        demo.stop()
    demo = WineDemo(program, folder, env)
    try:
        demo.keys(["ctrl+c"])
        window_harness.check_ended(demo, "Ctrl-C in the window")
    finally:
        demo.stop()


def windows_path(path):
    """Wine's name for a path of the Linux file system: drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def ended_by_escape(program, folder, env, keys):
    """A run of its own: keys(demo), then Esc, which must end it; returns what
    it wrote on standard error."""
    demo = WineDemo(program, folder, env)
    try:
        keys(demo)
        demo.keys(["Escape"])
        window_harness.check_ended(demo, "Esc")
        return demo.stderr()
    finally:
        demo.stop()


def check_from_elsewhere(program, pictures, env, scratch, capture):
    """Started in a folder without the pictures, the program takes those
    beside it, and says nothing."""
    elsewhere = os.path.join(scratch, "elsewhere")
    os.makedirs(elsewhere)
    said = check_window(program, pictures, env, scratch, capture, started_in=elsewhere)
    if said:
        raise Failure("started elsewhere it said %r" % said)
    print("ok: started from a folder without the pictures it shows the demo with those beside it")


def check_odd_capture_names(capture, capture_exe, pictures, scratch):
    """--keys-file, --png and --gif with names outside any ANSI code page, in
    a folder named so, against the Linux tool's plain names."""
    folder = folder_with_pictures(scratch, ODD_NAME, pictures)
    keys = b"333t 1 5\\e"
    with open(os.path.join(folder, "keys %s.txt" % ODD_NAME), "wb") as file:
        file.write(keys)
    plain = folder_with_pictures(scratch, "plain-names", pictures)
    expected = subprocess.run([capture, "--keys-file", "-", "--png", "out", "--gif", "run.gif"], cwd=plain,
                              input=keys, capture_output=True, timeout=600)
    got = subprocess.run([WINE, capture_exe, "--keys-file", "keys %s.txt" % ODD_NAME, "--png", "out " + ODD_NAME,
                          "--gif", ODD_NAME + ".gif"], cwd=folder, capture_output=True, timeout=600)
    if got.returncode != 0 or got.stdout.replace(b"\r\n", b"\n") != expected.stdout:
        raise Failure("with odd names Wine gave %r, Linux %r" % ((got.returncode, got.stdout, got.stderr),
                                                               (expected.returncode, expected.stdout)))
    frames = sorted(os.listdir(os.path.join(plain, "out")))
    if sorted(os.listdir(os.path.join(folder, "out " + ODD_NAME))) != frames:
        raise Failure("with odd names the frame files are %s" % os.listdir(os.path.join(folder, "out " + ODD_NAME)))
    _, mismatch, errors = filecmp.cmpfiles(os.path.join(plain, "out"), os.path.join(folder, "out " + ODD_NAME),
                                           frames, shallow=False)
    if mismatch or errors or not filecmp.cmp(os.path.join(plain, "run.gif"), os.path.join(folder, ODD_NAME + ".gif"),
                                             shallow=False):
        raise Failure("with odd names the files differ from Linux's: %s" % (mismatch + errors or ["the GIF"]))
    # The one argument that fails names the file in its message, whole.
    missing = subprocess.run([WINE, capture_exe, "--keys-file", "none %s.txt" % ODD_NAME], cwd=folder,
                             capture_output=True, timeout=600)
    if missing.returncode == 0 or ("none %s.txt" % ODD_NAME).encode() not in missing.stderr:
        raise Failure("a missing keys file %r gave %r" % (ODD_NAME, (missing.returncode, missing.stderr)))
    print("ok: --keys-file, --png and --gif named %r write what Linux writes, and a missing file is named whole"
          % ODD_NAME)


def odd_user_prefix(scratch, env):
    """A Wine prefix of its own whose user has an odd name: USERPROFILE,
    APPDATA and the Pictures folder lie under C:\\users\\USER_NAME."""
    home = os.path.join(scratch, "home " + USER_NAME)
    os.makedirs(home)
    env = dict(env, USER=USER_NAME, HOME=home, WINEPREFIX=os.path.join(scratch, "prefix " + USER_NAME))
    subprocess.run([WINE, "wineboot", "-i"], env=dict(env, DISPLAY=""), capture_output=True, timeout=600, check=True)
    profile = os.path.join(env["WINEPREFIX"], "drive_c", "users", USER_NAME)
    if not os.path.isdir(os.path.join(profile, "AppData", "Roaming")):
        raise Failure("Wine made no profile for %r: %s" % (USER_NAME, os.listdir(os.path.dirname(profile))))
    return env, profile


def check_odd_user(program, capture, capture_exe, pictures, env, scratch):
    """F9, a key, F12, F9 and Esc, then a second start, for a user of an odd
    name: window.ini, the screenshot and the recording where they belong, no
    message on the way, and the recording replays to the screenshot."""
    env, profile = odd_user_prefix(scratch, env)
    try:
        odd_user_session(program, capture, capture_exe, pictures, env, profile, scratch)
    finally:
        # The prefix's own Wine server, which would outlive the test.
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-k"], env=env, check=False)


def odd_user_session(program, capture, capture_exe, pictures, env, profile, scratch):
    shots = os.path.join(profile, "Pictures")
    frames = os.path.join(scratch, "odd-user-expected")
    subprocess.run([capture, "--keys", "3t", "--png", frames], cwd=pictures, capture_output=True, check=True)
    expected = frame_hash(os.path.join(frames, sorted(os.listdir(frames))[-1]))
    window_ini = os.path.join(profile, "AppData", "Roaming", "spritedemo", "window.ini")
    folder = folder_with_pictures(scratch, "odd-user", pictures)

    def kept(extension):
        return sorted(name for name in os.listdir(shots) if name.endswith(extension))

    def session(demo):
        demo.keys(["F9", "3", "t"])
        until("the recording to begin", lambda: "recording" in demo.xdotool("getwindowname", demo.window).stdout)
        # Both keys shown before the screenshot, which the recording must end
        # on. Seen in the frame log: over the picture stands the recording mark.
        until("the frame after 3t", lambda: demo.frames_shown()[-1:] == [expected])
        demo.keys(["F12"])
        until("the screenshot", lambda: kept(".png"))
        demo.keys(["F9"])
        until("the recording", lambda: kept(".keys"))

    for start, keys in (("first", session), ("second", lambda demo: None)):
        said = ended_by_escape(program, folder, env, keys)
        if said or not os.path.isfile(window_ini):
            raise Failure("user %r, %s start: said %r, window.ini %s"
                          % (USER_NAME, start, said, "there" if os.path.isfile(window_ini) else "missing"))
    recording = "C:\\users\\%s\\Pictures\\%s" % (USER_NAME, kept(".keys")[0])
    replay = subprocess.run([WINE, capture_exe, "--keys-file", recording, "--png", "replay"], cwd=folder, env=env,
                            capture_output=True, timeout=600)
    frames = sorted(os.listdir(os.path.join(folder, "replay"))) if replay.returncode == 0 else []
    if not frames:
        raise Failure("replaying %s: %r" % (recording, replay.stderr))
    with open(os.path.join(folder, "replay", frames[-1]), "rb") as last, open(os.path.join(shots, kept(".png")[0]),
                                                                              "rb") as shot:
        if last.read() != shot.read():
            raise Failure("the recording's last frame is not the screenshot")
    print("ok: for the user %r, window.ini in APPDATA, the F12 screenshot and the F9 recording in Pictures, no "
          "message, and the recording replays to the screenshot" % USER_NAME)


def check_playback(program, folder, env, scratch, capture):
    """A recording played by --play and by a file dropped on the program."""
    keys = os.path.join(scratch, ODD_NAME + ".keys")
    with open(keys, "w", encoding="utf-8") as script:
        script.write("1 3\\p20;t\\x00\\x74\\p10; 5\\p30;")
    replay = [frame_hash(p) for p in capture_frames(capture, folder, scratch, "play-replay", keys_file=keys)]
    for how, arguments in (("--play", ["--play", windows_path(keys)]), ("dropped on it", [windows_path(keys)])):
        demo = WineDemo(program, folder, env, arguments)
        try:
            until("the title to say it is live (%s)" % how,
                  lambda: demo.xdotool("getwindowname", demo.window).stdout.strip()
                  == "spritedemo - %s.keys played, live" % ODD_NAME, timeout=60)
            shown = demo.frames_shown()
            if shown[:len(replay)] != replay or any(frame != replay[-1] for frame in shown[len(replay):]):
                raise Failure("%s: the window's %d frames are not the capture tool's %d of the replay"
                              % (how, len(shown), len(replay)))
            demo.keys(["Escape"])
            window_harness.check_ended(demo, "Esc after a playback " + how)
        finally:
            demo.stop()
        print("ok: %s: the window showed the capture tool's %d frames of %s.keys, then went on live"
              % (how, len(replay), ODD_NAME))

    bad = os.path.join(scratch, "bad.keys")
    with open(bad, "w") as script:
        script.write("13\\q")
    log = os.path.join(scratch, "bad-frames.log")
    err_path = os.path.join(scratch, "bad-stderr.txt")
    with open(err_path, "w") as err:
        process = subprocess.Popen([WINE, program, windows_path(bad)], cwd=folder, stdout=subprocess.DEVNULL,
                                   stderr=err, env=dict(env, SPRITEDEMO_FRAME_LOG=log))
    try:
        line = "spritedemo: cannot play bad.keys: unknown escape \\q"
        until("the line on standard error", lambda: open(err_path).read().replace("\r\n", "\n") == line + "\n")
        found = lambda: run_xdotool(env, "search", "--onlyvisible", "--pid", str(process.pid), "--name", "^spritedemo")  # noqa: E731
        box = until("the message box", found)
        run_xdotool(env, "windowfocus", box)
        run_xdotool(env, "key", "--window", box, "Return")
        status = process.wait(timeout=window_harness.WAIT)
        if status != 2 or os.path.exists(log):
            raise Failure("a file that cannot be played: status %d, %s" % (status, "a window opened" if os.path.exists(log) else "no window"))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    print("ok: a file that cannot be played: one line in a message box, status 2, no window")


def run_xdotool(env, *arguments):
    found = subprocess.run([window_harness.XDOTOOL, *arguments], env=env, capture_output=True, text=True).stdout.split()
    return found[0] if found else None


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
    # The program's own lines, not the tool's note that it kept no frames.
    problems = [line for line in linux.stderr.splitlines() if line.startswith("spritedemo: ")]
    if len(problems) != 2:
        raise Failure("the Linux capture tool wrote %r without pictures" % linux.stderr)
    # First the folders it looked in: this one and the program's.
    looked = "spritedemo: obj16.pcx and obj16bg.pcx are neither in %s nor in %s" % (
        windows_path(folder), windows_path(os.path.dirname(program)))
    lines = [looked] + problems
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
            # As a user would: the box brought to the front (a box shown
            # before the window opens ends up under it here, where no window
            # manager keeps a topmost box on top as Windows does), a click
            # in it, then Return. A box mapped on a busy machine may not take
            # them yet: again, to that box alone, until it goes, but seldom,
            # as a Return still on its way would end the next box unseen.
            pressed = [0.0]

            def box_gone():
                if box not in windows_of(demo):
                    return True
                if time.monotonic() - pressed[0] > 8:
                    demo.xdotool("windowraise", box)
                    placed = window_harness.window_geometry(demo, box)
                    if placed:
                        demo.xdotool("mousemove", str(placed[0] + 5), str(placed[1] + 5), "click", "1")
                    demo.xdotool("key", "--window", box, "Return")
                    pressed[0] = time.monotonic()
                return False
            until("message box %d to go" % count, box_gone)
            dismissed.add(box)
        main = [w for w, size in windows_of(demo).items() if size == MAIN_WINDOW]
        if not main:
            raise Failure("the window went with the message boxes")
        demo.window = main[0]
        title = "spritedemo - " + "; ".join(line.removeprefix("spritedemo: ") for line in problems)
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


class PeFile:
    """The parts of a 64-bit PE file that the checks read: the optional
    header's fields and data directories, and bytes by virtual address."""

    def __init__(self, path):
        with open(path, "rb") as exe:
            self.image = exe.read()
        self.header = struct.unpack_from("<I", self.image, 0x3C)[0]
        if self.image[:2] != b"MZ" or self.image[self.header:self.header + 4] != b"PE\0\0":
            raise Failure("%s is not a PE file" % path)
        sections, optional_size = struct.unpack_from("<H12xH", self.image, self.header + 6)
        self.optional = self.header + 24
        if struct.unpack_from("<H", self.image, self.optional)[0] != 0x20B:
            raise Failure("%s is not a 64-bit PE file" % path)
        table = self.optional + optional_size
        self.sections = [struct.unpack_from("<8xIIII", self.image, table + 40 * i) for i in range(sections)]

    def subsystem(self):
        """2: a program of the Windows subsystem (no console opens for it);
        3: a console program."""
        return struct.unpack_from("<H", self.image, self.optional + 68)[0]

    def directory(self, index):
        """(virtual address, size) of a data directory."""
        return struct.unpack_from("<II", self.image, self.optional + 112 + 8 * index)

    def offset(self, address):
        for virtual_size, virtual_address, raw_size, raw_offset in self.sections:
            if virtual_address <= address < virtual_address + max(virtual_size, raw_size):
                return raw_offset + address - virtual_address
        raise Failure("address %#x is in no section" % address)

    def text(self, address):
        start = self.offset(address)
        return self.image[start:self.image.index(b"\0", start)].decode("ascii")

    def imports(self):
        """The DLLs named by the import and the delay-load import tables."""
        names = []
        for index, entry_size, name_field in ((1, 20, 12), (13, 32, 4)):
            address, size = self.directory(index)
            entry = self.offset(address) if size else None
            while entry is not None and any(self.image[entry:entry + entry_size]):
                names.append(self.text(struct.unpack_from("<I", self.image, entry + name_field)[0]))
                entry += entry_size
        return names

    def resources(self):
        """{type: [data of each resource of that type]}, by numeric type."""
        root_address, size = self.directory(2)
        if not size:
            return {}
        root = self.offset(root_address)

        def entries(table):
            named, numbered = struct.unpack_from("<HH", self.image, root + table + 12)
            for i in range(named + numbered):
                yield struct.unpack_from("<II", self.image, root + table + 16 + 8 * i)

        def leaves(target):
            if target & 0x80000000:
                for _, below in entries(target & 0x7FFFFFFF):
                    yield from leaves(below)
            else:
                address, length = struct.unpack_from("<II", self.image, root + target)
                yield self.image[self.offset(address):self.offset(address) + length]

        return {kind: list(leaves(target)) for kind, target in entries(0)}


def check_subsystems(folder):
    for program, wanted in (("spritedemo.exe", 2), ("spritedemo-capture.exe", 3)):
        found = PeFile(os.path.join(folder, program)).subsystem()
        if found != wanted:
            raise Failure("%s is of subsystem %d, not %d" % (program, found, wanted))
    print("ok: spritedemo.exe is a program of the Windows subsystem, spritedemo-capture.exe a console program")


def check_imports(folder):
    for program in PROGRAMS:
        imported = PeFile(os.path.join(folder, program)).imports()
        foreign = sorted(name for name in imported if name.lower() not in WINDOWS_DLLS)
        if foreign or not imported:
            raise Failure("%s imports %s, outside the DLLs of Windows it may import"
                          % (program, ", ".join(foreign) or "nothing"))
        print("ok: %s imports only Windows' own %s" % (program, ", ".join(sorted(imported, key=str.lower))))


RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def check_resources(folder, version):
    for program in PROGRAMS:
        resources = PeFile(os.path.join(folder, program)).resources()
        groups = resources.get(RT_GROUP_ICON, [])
        if len(groups) != 1:
            raise Failure("%s has %d icons" % (program, len(groups)))
        count = struct.unpack_from("<H", groups[0], 4)[0]
        sizes = sorted(groups[0][6 + 14 * i] or 256 for i in range(count))
        # Each image a PNG of its size (its IHDR's width and height).
        images = [i for i in resources.get(RT_ICON, []) if i.startswith(b"\x89PNG\r\n\x1a\n")]
        drawn = sorted(struct.unpack_from(">II", image, 16) for image in images)
        if sizes != ICON_SIZES or drawn != [(size, size) for size in ICON_SIZES]:
            raise Failure("%s's icon holds %s, its PNG images %s" % (program, sizes, drawn))
        fields = b"".join(resources.get(RT_VERSION, [])).decode("utf-16-le", "replace")
        # Each string: its key, NUL, padding to four bytes, its value, NUL.
        for key, value in (("ProductName", "spritedemo"), ("FileVersion", version), ("ProductVersion", version)):
            if not re.search(key + "\0+" + re.escape(value) + "\0", fields):
                raise Failure("%s's version resource lacks %s %s" % (program, key, value))
        manifest = b"".join(resources.get(RT_MANIFEST, []))
        if b"<activeCodePage" not in manifest or b">UTF-8</activeCodePage>" not in manifest:
            raise Failure("%s has no manifest that sets UTF-8 as its code page" % program)
    print("ok: both programs carry the icon at %s pixels, version %s and the UTF-8 manifest"
          % (", ".join(map(str, ICON_SIZES)), version))


def check_licences(folder):
    """LICENSE.txt is the project's MIT licence; THIRD-PARTY.txt holds, for
    each library linked in, the notices of the very source package the build
    used (its name and version as installed here)."""
    with open(LICENSE, "rb") as own, open(os.path.join(folder, "LICENSE.txt"), "rb") as shipped:
        licence = own.read()
        if shipped.read() != licence.replace(b"\n", b"\r\n") or not licence.startswith(b"MIT License"):
            raise Failure("LICENSE.txt is not the project's MIT licence")
    with open(os.path.join(folder, "THIRD-PARTY.txt"), "rb") as file:
        notices = file.read().decode("utf-8").replace("\r\n", "\n")
    sections = re.split(r"\n(?=Built from the Debian source package )", notices)[1:]
    for package, notice in LINKED:
        source = subprocess.run(["dpkg-query", "-W", "-f=${source:Package} ${source:Version}", package],
                                capture_output=True, text=True, check=True).stdout
        found = [text for text in sections if text.startswith("Built from the Debian source package %s." % source)]
        if not found or notice not in found[0]:
            raise Failure("THIRD-PARTY.txt lacks %s's notices (%s, %r)" % (package, source, notice))
    print("ok: LICENSE.txt is the MIT licence; THIRD-PARTY.txt holds the notices of %d source packages, the "
          "versions built from" % len(LINKED))


def check_readme(folder):
    with open(os.path.join(folder, "README.txt"), "rb") as file:
        text = file.read()
    if b"\n" in text.replace(b"\r\n", b""):
        raise Failure("README.txt has lines not ended by CR LF")
    missing = [phrase for phrase in README_TELLS if phrase not in text.decode("utf-8")]
    if missing:
        raise Failure("README.txt does not tell %s" % missing)
    print("ok: README.txt tells every key, where screenshots and recordings go and how to replay one")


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
    server, display = window_harness.start_xvfb()
    # A home of the test's own: nothing Wine or the programs keep goes into the real one.
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    env = {key: value for key, value in os.environ.items() if not key.startswith(("SDL_", "XDG_"))}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), DISPLAY=display)

    def checks():
        capture_exe = os.path.join(windows, "spritedemo-capture.exe")
        check_capture(capture, capture_exe, pictures, scratch)
        check_odd_capture_names(capture, capture_exe, pictures, scratch)
        program = os.path.join(windows, "spritedemo.exe")
        folder = folder_with_pictures(scratch, "window", pictures)
        check_window(program, folder, env, scratch, capture)
        check_ending(program, folder, env, display)
        check_playback(program, folder, env, scratch, capture)
        check_message_boxes(program, scratch, env, capture)
        check_pads(windows, capture, scratch, env, pictures)

        unpacked = unpack(zip_path, scratch)
        check_subsystems(unpacked)
        check_imports(unpacked)
        check_licences(unpacked)
        check_readme(unpacked)
        check_resources(unpacked, os.path.basename(zip_path).split("-")[1])
        same_capture("inTheZipsFolder", ["--keys", "333t 1\\e"], capture,
                     os.path.join(unpacked, "spritedemo-capture.exe"), pictures, scratch, windows=unpacked)
        check_window(os.path.join(unpacked, "spritedemo.exe"), unpacked, env, scratch, capture)
        print("ok: unpacked into a fresh folder, both programs work there")
        check_from_elsewhere(os.path.join(unpacked, "spritedemo.exe"), unpacked, env, scratch, capture)
        check_odd_user(os.path.join(unpacked, "spritedemo.exe"), capture,
                       os.path.join(unpacked, "spritedemo-capture.exe"), pictures, env, scratch)

    def clean_up():
        # Wine's desktop process holds the display until its server ends.
        subprocess.run([os.path.join(os.path.dirname(WINE), "wineserver"), "-k"], env=env, check=False)
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    return window_harness.exit_status(checks, clean_up, (Failure, subprocess.TimeoutExpired))


if __name__ == "__main__":
    sys.exit(main())
