#!/usr/bin/python3
"""The Windows programs under Wine, held against the Linux build.

    wine_test.py NATIVE_BUILD WINDOWS_BUILD ZIP

WINEPREFIX names a prepared Wine prefix and SPRITEDEMO_WINE the wine64
loader (scripts/windows.sh test sets both); SPRITEDEMO_SEED repeats a run
of the random key script. Wine runs with a home folder of the test's own,
and the folders of the prefix's user (Pictures among them), which Wine
links into the home it was made in, become folders of the prefix. What no
X tool can see of a window (its owner, whether it takes drops, a box's
text and button) spritedemo-probe.exe asks Windows. Keys go to a window
once it takes them (F1 shows the key card, F1 again hides it), and a
message box is closed by a click on its button, as a user closes one.

- spritedemo-capture.exe writes, frame for frame, the same PNG files and GIF
  as the Linux spritedemo-capture, byte for byte, with the same lines on
  standard output and standard error, for the key scripts of the capture
  tests, a folder without the background, and a random script of some
  thousands of keys.
- spritedemo.exe in Xvfb shows, after xdotool's keys (Ctrl+Right and Up among
  them, extended keys), what the capture tool's last frame shows, at the
  centre of every source pixel; Esc, closing the window and Ctrl-C each end
  it with status 0; the window takes no files dropped on it. On a display
  scaled to 200 per cent the window keeps its size in the desktop's units
  and draws the picture at the display's pixels. Started where
  the pictures are missing it shows the lines of standard error in one
  message box owned by its window (in front of it in full screen too, and
  naming the folder once when started in its own), and runs on. Where
  Windows ignores the UTF-8 code page (a copy whose manifest lacks the
  request), one box says so.
- The Windows build of SDL's game controllers plays: the Linux gamepad
  proof's session (window_pads_test.py) with SDL's virtual pads in a
  Windows build of the program of its own, ending in the capture tool's
  frame for the keys they typed. Wine's own joystick layer, which has no
  pads here, is not what this shows.
- spritedemo-pictures.exe makes, from a JPEG photo and a PNG sprite named
  outside any ANSI code page, the very pictures the Linux tool makes.
- The zip holds the three programs, the two pictures, README.txt, LICENSE.txt
  and THIRD-PARTY.txt in one folder, spritedemo.exe of the Windows subsystem
  and the other two console programs; unpacked into a fresh
  folder, both programs work there, and spritedemo.exe started from another
  folder finds the pictures beside itself.
- Each program imports only DLLs that every Windows 10 has (read from its
  import tables, not from what Wine, which has many more, manages to load),
  and carries the icon of spritedemo.ico, a version resource of the
  project's version and a manifest that asks for UTF-8 as the code page,
  per-monitor DPI awareness and Common Controls 6. spritedemo.ico holds 16,
  32 and 48 pixels uncompressed with their masks and 256 as PNG.
- spritedemo.exe --play FILE.keys, and a .keys file dropped on it (its one
  argument), show frame for frame, as the frame log has them, what the
  capture tool replays for the file, its name outside any ANSI code page,
  and then go on live; a file that cannot be played is one line in a
  message box and status 2, and no window opens.
- Names outside any ANSI code page: the capture tool reads --keys-file and
  writes --png and --gif in a folder named so; spritedemo.exe run by a
  Windows user of such a name keeps window.ini in that user's APPDATA and
  its F12 screenshot and F9 recording in the Pictures folder that Windows
  knows (moved into OneDrive here), without a message, and the recording
  replays.
- The golden sessions (tests/golden): spritedemo-capture.exe shows every
  frame of each as its .frames file has it, and spritedemo.exe --play shows
  those very frames, as its frame log has them.

Exits 0 when all holds, 1 when something does not.
"""
import filecmp
import getpass
import io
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

from PIL import Image

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", f) for f in ("support", "proof")]
import window_harness  # noqa: E402  (the window proofs' harness: Xvfb, xdotool, pixel centres)
import window_pads_test  # noqa: E402  (the Linux gamepad proof)
from window_harness import FNV_OFFSET, FNV_PRIME, Failure, capture_frames, frame_hash, until  # noqa: E402

WINE = os.environ.get("SPRITEDEMO_WINE", "/usr/lib/wine/wine64")
PROBE = None  # spritedemo-probe.exe of the Windows build, set by main
PICTURES = ("obj16.pcx", "obj16bg.pcx")
ZIP_FILES = {"spritedemo.exe", "spritedemo-capture.exe", "spritedemo-pictures.exe", "obj16.pcx", "obj16bg.pcx",
             "README.txt", "LICENSE.txt", "THIRD-PARTY.txt"}
PROGRAMS = ("spritedemo.exe", "spritedemo-capture.exe", "spritedemo-pictures.exe")
# The DLLs that every installation of Windows 10 has in System32 and that a
# program of ours may import; anything else would have to travel in the zip.
WINDOWS_DLLS = {"advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
                "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll",
                "winspool.drv"}
ICON_SIZES = [16, 32, 48, 256]
# What the programs' manifest asks of Windows.
MANIFEST_ASKS = [
    ("UTF-8 as the code page", r"<activeCodePage [^>]*>UTF-8</activeCodePage>"),
    ("per-monitor DPI awareness (v2, then v1)", r"<dpiAwareness [^>]*>PerMonitorV2, PerMonitor</dpiAwareness>"),
    ("DPI awareness where the line above is not read", r"<dpiAware [^>]*>true/pm</dpiAware>"),
    ("Common Controls 6", r'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'),
]
# What the programs link statically: the Debian package the build took it
# from, and a line of the copyright notice that must travel with it.
LINKED = [
    ("libsdl2-dev", "Copyright (C) 1997-2023 Sam Lantinga"),
    ("libspng-dev", "Copyright (c) 2018-2022, Randy"),
    ("libdeflate-dev", "Copyright 2016 Eric Biggers"),
    ("libturbojpeg0-dev", "Copyright: 1991-2020, Thomas G. Lane, Guido Vollbeding"),
    ("libz-mingw-w64-dev", "Jean-loup Gailly"),
    ("mingw-w64-x86-64-dev", "mingw-w64-libraries/winpthreads/*"),
    ("g++-mingw-w64-x86-64-posix", "GCC RUNTIME LIBRARY EXCEPTION"),
]
# What README.txt must tell a user: every key the window answers, where
# screenshots and recordings go, how to replay a recording, and what
# SmartScreen shows for programs that are not signed.
README_TELLS = ["1 / 2", "3 / 4", "5 / 6", "  t ", "Space", "Esc", "Alt+Enter", "F12", "F9", "Pictures folder",
                "profile folder", "spritedemo-capture.exe --keys-file", "window.ini", "not signed",
                "Windows protected your PC", "More info", "Run anyway", "OneDrive"]
LICENSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE")
# A user and file names that no ANSI code page holds all of.
USER_NAME = "Иван☃"
ODD_NAME = "Ünï ☃"
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")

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
    program's name: only a visible one is the program's window. Unless told
    otherwise (a window that plays, or waits behind a box), it is handed
    over only once it takes keys: Wine drops those typed in the first moments
    after the window appears."""

    def __init__(self, program, folder, env, arguments=(), ready=True, **options):
        super().__init__([WINE, program, *arguments], folder, env, **options)
        if ready:
            self.wait_for_keys()

    def find_window(self):
        windows = visible_windows(self)
        return windows[0] if windows else None

    def wait_for_keys(self):
        """F1 shows the key card over the picture and F1 again takes it away:
        each pressed until the window shows something else, and stays so.
        (Compared with the picture before, not with the first one: that may
        still hold the place a box left, undrawn.)"""
        path = os.path.join(os.path.dirname(self.err_path), "keys-taken.png")

        def settled_shot():
            shots = []

            def alike():
                shot = self.screenshot(path)
                shots.append(shot.tobytes() if shot else None)
                return len(shots) > 1 and shots[-1] is not None and shots[-1] == shots[-2]
            until("a settled screenshot of the window", alike)
            return shots[-1]

        before = settled_shot()
        for wanted in ("shown", "gone"):
            def toggled():
                self.keys(["F1"])
                deadline = time.monotonic() + 2
                while time.monotonic() < deadline:
                    shot = self.screenshot(path)
                    if shot and shot.tobytes() != before:
                        return True
                    time.sleep(0.1)
                return False
            until("the key card to be %s (F1)" % wanted, toggled)
            before = settled_shot()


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
        fields = probe_windows(env).get(demo.window)
        if not fields or fields["drops"] != "0":
            raise Failure("Windows says of the window: %r" % fields)
        print("ok: the window takes no files dropped on it")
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


def set_log_pixels(env, dpi):
    subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                    str(dpi), "/f"], env=dict(env, DISPLAY=""), capture_output=True, timeout=120, check=True)


def check_scaled_display(program, folder, env, scratch, capture):
    """On a display scaled to 200 per cent (192 DPI) the window is as large in
    the desktop's units as at 100 per cent on a screen of half the size:
    800 x 600, so 1600 x 1200 pixels here; and the picture is drawn at those
    pixels, every source pixel's centre the capture tool's colour."""
    window_ini = os.path.join(profile_of(env), "AppData", "Roaming", "spritedemo", "window.ini")
    if os.path.exists(window_ini):
        os.remove(window_ini)
    set_log_pixels(env, 192)
    try:
        expected = window_harness.expected_frame(capture, folder, scratch)
        demo = WineDemo(program, folder, env)
        try:
            placed = window_harness.window_geometry(demo, demo.window)
            if not placed or placed[2:] != (1600, 1200):
                raise Failure("at 200 per cent the window is %s, not 1600 x 1200 pixels" % (placed,))
            for names, _ in window_harness.KEYS:
                demo.keys(names)
            window_harness.shows(demo, expected, (1600, 1200), scratch)
            ended_with_zero(demo, "at 200 per cent")
        finally:
            demo.stop()
    finally:
        set_log_pixels(env, 96)
        if os.path.exists(window_ini):
            os.remove(window_ini)
    print("ok: at 200 per cent the window is 800 x 600 of the desktop's units, 1600 x 1200 pixels, and shows the "
          "capture tool's frame at every pixel centre")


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


def check_without_utf8(program, pictures, env, scratch):
    """As on a Windows older than 10 version 1903, which ignores the code page
    the manifest asks for (here the request's name is changed in a copy of
    the program): one box says so, and the demo runs on."""
    folder = folder_with_pictures(scratch, "without-utf8", pictures)
    with open(program, "rb") as exe:
        image = exe.read()
    if image.count(b"<activeCodePage") != 1:
        raise Failure("the program's manifest does not ask once for a code page")
    with open(os.path.join(folder, "spritedemo.exe"), "wb") as exe:
        exe.write(image.replace(b"<activeCodePage", b"<ignoredCodePage").replace(b"</activeCodePage", b"</ignoredCodePage"))
    # Wine takes the code page of the Unix locale's language then: 1252.
    env = dict(env, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
    demo = WineDemo(os.path.join(folder, "spritedemo.exe"), folder, env, ready=False)
    try:
        (box, fields), = until("a message box", lambda: boxes_of(env)).items()
        said = demo.stderr().replace("\r\n", "\n").splitlines()
        if len(said) != 1 or fields["text"] != said[0] or "code page 1252, not UTF-8" not in said[0] \
                or "1903" not in said[0]:
            raise Failure("without the UTF-8 code page: standard error %r, the box %r" % (said, fields["text"]))
        press_box(env, box, "the box about the code page")
        back_to_window(demo, fields["owner"])
        ended_with_zero(demo, "without the UTF-8 code page")
    finally:
        demo.stop()
    print("ok: where Windows ignores the UTF-8 code page, one box says so and the demo runs on")


def check_from_elsewhere(program, pictures, env, scratch, capture):
    """Started in a folder without the pictures, the program takes those
    beside it, and says nothing."""
    elsewhere = os.path.join(scratch, "elsewhere")
    os.makedirs(elsewhere)
    said = check_window(program, pictures, env, scratch, capture, started_in=elsewhere)
    if said:
        raise Failure("started elsewhere it said %r" % said)
    print("ok: started from a folder without the pictures it shows the demo with those beside it")


def check_pictures_tool(tool, tool_exe, scratch):
    """spritedemo-pictures.exe makes, from a JPEG photo and a PNG sprite with
    alpha named outside any ANSI code page, the very pictures that the Linux
    tool makes of them."""
    folder = os.path.join(scratch, "pictures " + ODD_NAME)
    os.makedirs(folder)
    gradient = window_harness.Image.linear_gradient("L").resize((640, 480))
    window_harness.Image.merge("RGB", (gradient, gradient.rotate(90), gradient.transpose(0))).save(
        os.path.join(folder, "photo %s.jpg" % ODD_NAME))
    sprite = window_harness.Image.new("RGBA", (90, 90), (0, 0, 0, 0))
    for x in range(20, 70):
        for y in range(10, 80):
            sprite.putpixel((x, y), (200, 40 + x, 40 + y, 255))
    sprite.save(os.path.join(folder, "sprite %s.png" % ODD_NAME))
    arguments = ["photo %s.jpg" % ODD_NAME, "sprite %s.png" % ODD_NAME]
    expected = subprocess.run([tool, "-o", "linux", *arguments], cwd=folder, capture_output=True, timeout=600)
    got = subprocess.run([WINE, tool_exe, "-o", "windows " + ODD_NAME, *arguments], cwd=folder, capture_output=True,
                         timeout=600)
    if expected.returncode != 0 or got.returncode != 0:
        raise Failure("spritedemo-pictures: Linux %r, Wine %r" % ((expected.returncode, expected.stderr),
                                                               (got.returncode, got.stderr)))
    for name in PICTURES:
        if not filecmp.cmp(os.path.join(folder, "linux", name), os.path.join(folder, "windows " + ODD_NAME, name),
                           shallow=False):
            raise Failure("spritedemo-pictures.exe wrote another %s than the Linux tool" % name)
    missing = subprocess.run([WINE, tool_exe, "none %s.jpg" % ODD_NAME, "sprite %s.png" % ODD_NAME], cwd=folder,
                             capture_output=True, timeout=600)
    if missing.returncode != 1 or ("\"none %s.jpg\" cannot be opened" % ODD_NAME).encode() not in missing.stderr:
        raise Failure("a missing photo gave %r" % ((missing.returncode, missing.stderr),))
    print("ok: spritedemo-pictures.exe makes from pictures named %r what the Linux tool makes, and names a "
          "missing one whole" % ODD_NAME)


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


def profile_of(env):
    """The prefix's folder of its user (C:\\users\\USER), whom Wine names after USER."""
    return os.path.join(env["WINEPREFIX"], "drive_c", "users", env.get("USER") or getpass.getuser())


def own_profile(env):
    """Wine links the folders of its user (Desktop, Documents, Pictures...)
    to the home folder it was made in, or to that home itself: each becomes
    a real folder of the prefix, so that nothing the program writes there
    lands outside it."""
    profile = profile_of(env)
    for name in os.listdir(profile):
        path = os.path.join(profile, name)
        if os.path.islink(path):
            os.remove(path)
            os.makedirs(path)
    prefix = os.path.realpath(env["WINEPREFIX"])
    for name in os.listdir(profile):
        where = os.path.realpath(os.path.join(profile, name))
        if os.path.commonpath([where, prefix]) != prefix:
            raise Failure("%s of the Wine prefix lies outside it, in %s" % (name, where))


def odd_user_prefix(scratch, env):
    """A Wine prefix of its own whose user has an odd name: USERPROFILE,
    APPDATA and the Pictures folder lie under C:\\users\\USER_NAME."""
    home = os.path.join(scratch, "home " + USER_NAME)
    os.makedirs(home)
    env = dict(env, USER=USER_NAME, HOME=home, WINEPREFIX=os.path.join(scratch, "prefix " + USER_NAME))
    subprocess.run([WINE, "wineboot", "-i"], env=dict(env, DISPLAY=""), capture_output=True, timeout=600, check=True)
    profile = profile_of(env)
    if not os.path.isdir(os.path.join(profile, "AppData", "Roaming")):
        raise Failure("Wine made no profile for %r: %s" % (USER_NAME, os.listdir(os.path.dirname(profile))))
    own_profile(env)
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


def move_pictures(env, profile):
    """The user's Pictures folder moved into OneDrive, as its backup does:
    Windows, and Explorer, know it there from the registry alone."""
    moved = os.path.join(profile, "OneDrive", "Pictures")
    os.makedirs(moved)
    subprocess.run([WINE, "reg", "add", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders",
                    "/v", "My Pictures", "/t", "REG_EXPAND_SZ", "/d", r"%USERPROFILE%\OneDrive\Pictures", "/f"],
                   env=dict(env, DISPLAY=""), capture_output=True, timeout=120, check=True)
    return moved


def odd_user_session(program, capture, capture_exe, pictures, env, profile, scratch):
    shots = move_pictures(env, profile)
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
    left = [name for name in os.listdir(os.path.join(profile, "Pictures")) if name.startswith("spritedemo-")]
    if left:
        raise Failure("with Pictures moved into OneDrive, %s went into the profile's Pictures" % left)
    recording = "C:\\users\\%s\\OneDrive\\Pictures\\%s" % (USER_NAME, kept(".keys")[0])
    replay = subprocess.run([WINE, capture_exe, "--keys-file", recording, "--png", "replay"], cwd=folder, env=env,
                            capture_output=True, timeout=600)
    frames = sorted(os.listdir(os.path.join(folder, "replay"))) if replay.returncode == 0 else []
    if not frames:
        raise Failure("replaying %s: %r" % (recording, replay.stderr))
    with open(os.path.join(folder, "replay", frames[-1]), "rb") as last, open(os.path.join(shots, kept(".png")[0]),
                                                                              "rb") as shot:
        if last.read() != shot.read():
            raise Failure("the recording's last frame is not the screenshot")
    print("ok: for the user %r, window.ini in APPDATA, the F12 screenshot and the F9 recording in the Pictures "
          "folder Windows knows (moved into OneDrive), no message, and the recording replays to the screenshot"
          % USER_NAME)


def check_playback(program, folder, env, scratch, capture):
    """A recording played by --play and by a file dropped on the program."""
    keys = os.path.join(scratch, ODD_NAME + ".keys")
    with open(keys, "w", encoding="utf-8") as script:
        script.write("1 3\\p20;t\\x00\\x74\\p10; 5\\p30;")
    replay = [frame_hash(p) for p in capture_frames(capture, folder, scratch, "play-replay", keys_file=keys)]
    for how, arguments in (("--play", ["--play", windows_path(keys)]), ("dropped on it", [windows_path(keys)])):
        demo = WineDemo(program, folder, env, arguments, ready=False)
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

    # Opened at frame 12, paused: F6 twice on, F7 three times back, F5 on to the end.
    demo = WineDemo(program, folder, env, ["--play", windows_path(keys), "--at", "12"], ready=False)
    try:
        paused = "spritedemo - playing %s.keys - paused at frame %%d" % ODD_NAME
        until("frame 12", lambda: demo.frames_shown() == [replay[12]], timeout=60)
        frame = 12
        for key, step, count in (("F6", 1, 2), ("F7", -1, 3)):
            for _ in range(count):
                frame += step
                demo.keys([key])
                until("%s to frame %d" % (key, frame),
                      lambda: demo.xdotool("getwindowname", demo.window).stdout.strip() == paused % frame
                      and demo.frames_shown()[-1:] == [replay[frame]], timeout=60)
        shown = len(demo.frames_shown())
        demo.keys(["F5"])
        until("the title to say it is live (--at)",
              lambda: demo.xdotool("getwindowname", demo.window).stdout.strip()
              == "spritedemo - %s.keys played, live" % ODD_NAME, timeout=60)
        if demo.frames_shown()[shown:shown + len(replay) - 12] != replay[12:]:
            raise Failure("--at 12: after F5 the window's frames are not the capture tool's")
        demo.keys(["Escape"])
        window_harness.check_ended(demo, "Esc after --at")
    finally:
        demo.stop()
    print("ok: --at 12 opened the playback paused at the capture tool's frame 12; F6, F7 and F5 showed its frames")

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
        (box, fields), = until("the message box", lambda: boxes_of(env)).items()
        if fields["text"] != line or fields["owner"] != "0":
            raise Failure("a file that cannot be played: the box says %r, owned by %s" % (fields["text"], fields["owner"]))
        press_box(env, box, "the box of a file that cannot be played")
        status = process.wait(timeout=window_harness.WAIT)
        if status != 2 or os.path.exists(log):
            raise Failure("a file that cannot be played: status %d, %s" % (status, "a window opened" if os.path.exists(log) else "no window"))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    print("ok: a file that cannot be played: one line in a message box, status 2, no window")


def golden_hash(path):
    """A frame as tests/golden has it: FNV-1a of 64 bits over each pixel's red, green and blue."""
    value = FNV_OFFSET
    for byte in Image.open(path).convert("RGB").tobytes():
        value = ((value ^ byte) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def hashes_of(frames, hash_of):
    """hash_of each frame file, each picture hashed once: most frames repeat one shown before."""
    known = {}
    hashes = []
    for path in frames:
        with open(path, "rb") as file:
            picture = file.read()
        if picture not in known:
            known[picture] = hash_of(path)
        hashes.append(known[picture])
    return hashes


def first_difference(got, wanted):
    return next((i for i, (a, b) in enumerate(zip(got, wanted)) if a != b), min(len(got), len(wanted)))


def check_golden(capture_exe, program, pictures, env, scratch):
    """Each golden session in spritedemo-capture.exe, its frames hashed as the
    native test hashes them, line for line against NAME.frames; then played
    by spritedemo.exe --play, whose frame log (a hash of indices and palette)
    must give those very PNG frames, and then the last of them, live."""
    scripts = sorted(name for name in os.listdir(GOLDEN) if name.endswith(".keys"))
    if len(scripts) < 3:
        raise Failure("%s holds %d key scripts" % (GOLDEN, len(scripts)))
    folder = folder_with_pictures(scratch, "golden", pictures)
    for name in scripts:
        keys = os.path.join(GOLDEN, name)
        out = os.path.join(folder, name[:-len(".keys")])
        done = subprocess.run([WINE, capture_exe, "--keys-file", windows_path(keys), "--png", windows_path(out)],
                              cwd=folder, env=env, capture_output=True, timeout=600)
        if done.returncode != 0:
            raise Failure("%s: spritedemo-capture.exe failed: %r" % (name, done.stderr))
        frames = [os.path.join(out, frame) for frame in sorted(os.listdir(out))]
        with open(keys[:-len(".keys")] + ".frames") as file:
            wanted = file.read().split()
        got = hashes_of(frames, golden_hash)
        if got != wanted:
            at = first_difference(got, wanted)
            raise Failure("%s: spritedemo-capture.exe showed %d frames, the file has %d; frame %d is %s, the file has %s"
                          % (name, len(got), len(wanted), at, got[at:at + 1], wanted[at:at + 1]))
        logged = hashes_of(frames, frame_hash)
        demo = WineDemo(program, folder, env, ["--play", windows_path(keys)], ready=False)
        try:
            until("the title to say %s is played" % name,
                  lambda: demo.xdotool("getwindowname", demo.window).stdout.strip()
                  == "spritedemo - %s played, live" % name, timeout=120)
            shown = demo.frames_shown()
            if shown[:len(logged)] != logged or any(frame != logged[-1] for frame in shown[len(logged):]):
                raise Failure("%s: spritedemo.exe --play showed %d frames; frame %d is not the capture tool's"
                              % (name, len(shown), first_difference(shown, logged)))
            demo.keys(["Escape"])
            window_harness.check_ended(demo, "Esc after playing " + name)
        finally:
            demo.stop()
        print("ok: %s: spritedemo-capture.exe showed the %d frames of %s, and spritedemo.exe --play showed them"
              % (name, len(wanted), os.path.basename(keys[:-len(".keys")] + ".frames")))


def run_xdotool(env, *arguments):
    found = subprocess.run([window_harness.XDOTOOL, *arguments], env=env, capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def probe_windows(env):
    """What Windows says of each visible window titled spritedemo (the probe's
    fields, windows_probe.cpp), keyed by X window id."""
    done = subprocess.run([WINE, PROBE], env=env, capture_output=True, timeout=120)
    found = {}
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        fields = dict(field.split("=", 1) for field in line.split("\t") if "=" in field)
        if fields.get("x11", "0") != "0":
            found[fields["x11"]] = fields
    return found


def press_box(env, box, what):
    """As a user does: the box brought to the front and its button clicked
    (a key sent to it could also end a box shown after it). The click lands
    on whatever window is on top at the button's place: the box must be."""
    def gone():
        shown = probe_windows(env)
        if box not in shown:
            return True
        x, y = shown[box]["button"].split(",")
        run_xdotool(env, "windowraise", box)
        subprocess.run([window_harness.XDOTOOL, "mousemove", x, y, "click", "1"], env=env, capture_output=True)
        time.sleep(1)
        return box not in probe_windows(env)
    until("%s to go when its button is clicked" % what, gone)


def back_to_window(demo, window):
    """After a box, the window in the user's hands again: the pointer in it
    gives it the keyboard (there is no window manager), and it takes keys."""
    demo.window = window
    demo.must("mousemove", "--window", demo.window, "100", "100")
    demo.must("windowfocus", demo.window)
    demo.wait_for_keys()


def ended_with_zero(demo, case):
    """Esc ends it with status 0 (what it said on the way is the case's own)."""
    demo.keys(["Escape"])
    status = demo.wait_end()
    if status != 0:
        raise Failure("%s, Esc ended it with status %d" % (case, status))


def boxes_of(env):
    return {window: fields for window, fields in probe_windows(env).items() if fields["class"] == "#32770"}


def check_message_boxes(program, scratch, env, capture):
    """Without its pictures the program says so in one box, the lines the
    Linux program writes to standard error, owned by its window, and runs
    on; started in its own folder in full screen, the folder is named once
    and the box stands in front of the window."""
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
    one_box_of(program, folder, env, [looked] + problems, problems)
    print("ok: without its pictures it shows the %d lines in one message box owned by its window, and in its "
          "title, and runs on" % (len(problems) + 1))

    own = os.path.join(scratch, "own folder")
    os.makedirs(own)
    shutil.copy(program, own)
    window_ini = os.path.join(profile_of(env), "AppData", "Roaming", "spritedemo", "window.ini")
    os.makedirs(os.path.dirname(window_ini), exist_ok=True)
    with open(window_ini, "w") as settings:
        settings.write("[window]\nwidth = 1280\nheight = 960\nfullscreen = yes\n")
    try:
        one_box_of(os.path.join(own, "spritedemo.exe"), own, env,
                   ["spritedemo: obj16.pcx and obj16bg.pcx are not in %s" % windows_path(own)] + problems, problems)
    finally:
        os.remove(window_ini)
    print("ok: started in its own folder without the pictures, it names that folder once, and the box stands in "
          "front of the window in full screen")


def one_box_of(program, folder, env, lines, problems):
    """The lines on standard error and in one box owned by the program's
    window, pressed as a user does; then no other box, the window's title
    naming the problems, and Esc ends it."""
    demo = WineDemo(program, folder, env, ready=False)
    try:
        told = until("the lines on standard error",
                     lambda: demo.stderr().replace("\r\n", "\n").splitlines() == lines)
        if not told:
            raise Failure("standard error: %r" % demo.stderr())
        boxes = until("a message box", lambda: boxes_of(env))
        (box, fields), = boxes.items()
        main = [window for window in visible_windows(demo) if window != box]
        if fields["text"] != " | ".join(lines) or fields["owner"] not in main:
            raise Failure("the box says %r, owned by %s, not %r by the window %s"
                          % (fields["text"], fields["owner"], " | ".join(lines), main))
        press_box(env, box, "the message box")
        time.sleep(2)
        if boxes_of(env):
            raise Failure("another box came: %r" % boxes_of(env))
        title = "spritedemo - " + "; ".join(line.removeprefix("spritedemo: ") for line in problems)
        shown = demo.xdotool("getwindowname", fields["owner"]).stdout.strip()
        if shown != title:
            raise Failure("the window's title is %r, not %r" % (shown, title))
        back_to_window(demo, fields["owner"])
        ended_with_zero(demo, "without pictures")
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
    for program, wanted in (("spritedemo.exe", 2), ("spritedemo-capture.exe", 3), ("spritedemo-pictures.exe", 3)):
        found = PeFile(os.path.join(folder, program)).subsystem()
        if found != wanted:
            raise Failure("%s is of subsystem %d, not %d" % (program, found, wanted))
    print("ok: spritedemo.exe is a program of the Windows subsystem, spritedemo-capture.exe and "
          "spritedemo-pictures.exe console programs")


def check_imports(folder):
    for program in PROGRAMS:
        imported = PeFile(os.path.join(folder, program)).imports()
        foreign = sorted(name for name in imported if name.lower() not in WINDOWS_DLLS)
        if foreign or not imported:
            raise Failure("%s imports %s, outside the DLLs of Windows it may import"
                          % (program, ", ".join(foreign) or "nothing"))
        print("ok: %s imports only Windows' own %s" % (program, ", ".join(sorted(imported, key=str.lower))))


RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def check_resources(folder, version, icon):
    for program in PROGRAMS:
        resources = PeFile(os.path.join(folder, program)).resources()
        groups = resources.get(RT_GROUP_ICON, [])
        if len(groups) != 1:
            raise Failure("%s has %d icons" % (program, len(groups)))
        count = struct.unpack_from("<H", groups[0], 4)[0]
        # The group's entries: width, height, ..., then the icon's resource id.
        entries = sorted((groups[0][6 + 14 * i] or 256, struct.unpack_from("<H", groups[0], 6 + 14 * i + 12)[0])
                         for i in range(count))
        if [size for size, _ in entries] != ICON_SIZES:
            raise Failure("%s's icon holds %s" % (program, entries))
        if sorted(resources.get(RT_ICON, [])) != sorted(icon_frames(icon)):
            raise Failure("%s's icon images are not those of spritedemo.ico" % program)
        fields = b"".join(resources.get(RT_VERSION, [])).decode("utf-16-le", "replace")
        # Each string: its key, NUL, padding to four bytes, its value, NUL.
        for key, value in (("ProductName", "spritedemo"), ("FileVersion", version), ("ProductVersion", version)):
            if not re.search(key + "\0+" + re.escape(value) + "\0", fields):
                raise Failure("%s's version resource lacks %s %s" % (program, key, value))
        manifest = b"".join(resources.get(RT_MANIFEST, [])).decode("utf-8")
        for what, pattern in MANIFEST_ASKS:
            if not re.search(pattern, manifest):
                raise Failure("%s's manifest does not ask for %s" % (program, what))
    print("ok: every program carries the icon at %s pixels, version %s and the manifest that asks for %s"
          % (", ".join(map(str, ICON_SIZES)), version, ", ".join(what for what, _ in MANIFEST_ASKS)))


def icon_frames(path):
    """The images of an .ico file, by its directory."""
    with open(path, "rb") as file:
        data = file.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        raise Failure("%s is not an icon file" % path)
    frames = []
    for i in range(count):
        _, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        frames.append(data[offset:offset + size])
    return frames


def check_icon(path, pictures_folder):
    """spritedemo.ico as Windows' own icons are: each entry 32 bits a pixel;
    16, 32 and 48 pixels uncompressed (a BITMAPINFOHEADER of twice the
    height, BGRA rows, the AND mask), 256 a PNG. Read by Pillow, the frames
    are see-through exactly where the mask says so, opaque elsewhere, and
    the 32- and 256-pixel ones are the PNG icons' pixels."""
    with open(path, "rb") as file:
        data = file.read()
    frames = icon_frames(path)
    for i, frame in enumerate(frames):
        width, height, colours, _, planes, bits, size, _ = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        side = width or 256
        if (width, height, colours, planes, bits) != (side % 256, side % 256, 0, 1, 32) or size != len(frame):
            raise Failure("spritedemo.ico's entry %d: %r" % (i, (width, height, colours, planes, bits, size)))
        if side == 256:
            if not frame.startswith(b"\x89PNG\r\n\x1a\n") or struct.unpack_from(">II", frame, 16) != (256, 256):
                raise Failure("spritedemo.ico's 256-pixel image is not a PNG of that size")
            continue
        header = struct.unpack_from("<IiiHHIIiiII", frame, 0)
        mask_row = (side + 31) // 32 * 4
        if header[:6] != (40, side, 2 * side, 1, 32, 0) or len(frame) != 40 + side * side * 4 + mask_row * side:
            raise Failure("spritedemo.ico's %d-pixel image is not an uncompressed 32-bit DIB: %r (%d bytes)"
                          % (side, header, len(frame)))
        for y in range(side):
            row = side - 1 - y  # rows from the bottom up
            for x in range(side):
                alpha = frame[40 + (row * side + x) * 4 + 3]
                masked = frame[40 + side * side * 4 + row * mask_row + x // 8] >> (7 - x % 8) & 1
                if (alpha, masked) not in ((255, 0), (0, 1)):
                    raise Failure("spritedemo.ico at %d pixels, (%d, %d): alpha %d, mask %d" % (side, x, y, alpha, masked))
    with Image.open(path) as icon:
        sizes = sorted(icon.info["sizes"])
        if sizes != [(size, size) for size in ICON_SIZES]:
            raise Failure("Pillow reads spritedemo.ico's sizes as %s" % sizes)
        for size, frame in zip(ICON_SIZES, frames):
            icon.size = (size, size)
            # Pillow's icon reader drops a PNG image's see-through index.
            read = (Image.open(io.BytesIO(frame)) if size == 256 else icon).convert("RGBA")
            alphas = set(read.getdata(3))
            if alphas != {0, 255}:
                raise Failure("Pillow reads spritedemo.ico at %d pixels with alphas %s" % (size, sorted(alphas)))
            drawn = os.path.join(pictures_folder, "spritedemo-%d.png" % size)
            if os.path.exists(drawn):
                with Image.open(drawn) as png:
                    expected = png.convert("RGBA")
                clear = lambda image: [p if p[3] else (0, 0, 0, 0) for p in image.getdata()]  # noqa: E731
                if clear(read) != clear(expected):
                    raise Failure("spritedemo.ico at %d pixels is not %s" % (size, drawn))
    print("ok: spritedemo.ico holds 16, 32 and 48 pixels uncompressed with their masks and 256 as PNG, each as "
          "Pillow reads it")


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
    global PROBE
    native, windows, zip_path = (os.path.abspath(path) for path in sys.argv[1:4])
    PROBE = os.path.join(windows, "spritedemo-probe.exe")
    capture = os.path.join(native, "spritedemo-capture")
    pictures = os.path.join(native, "pictures")
    scratch = tempfile.mkdtemp(prefix="spritedemo-wine-")
    server, display = window_harness.start_xvfb()
    # A home of the test's own: nothing Wine or the programs keep goes into the real one.
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    env = {key: value for key, value in os.environ.items() if not key.startswith(("SDL_", "XDG_"))}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), DISPLAY=display)
    own_profile(env)

    def checks():
        capture_exe = os.path.join(windows, "spritedemo-capture.exe")
        check_capture(capture, capture_exe, pictures, scratch)
        check_odd_capture_names(capture, capture_exe, pictures, scratch)
        check_pictures_tool(os.path.join(native, "spritedemo-pictures"), os.path.join(windows, "spritedemo-pictures.exe"),
                            scratch)
        program = os.path.join(windows, "spritedemo.exe")
        folder = folder_with_pictures(scratch, "window", pictures)
        check_window(program, folder, env, scratch, capture)
        check_ending(program, folder, env, display)
        check_scaled_display(program, folder, env, scratch, capture)
        check_playback(program, folder, env, scratch, capture)
        check_golden(capture_exe, program, pictures, env, scratch)
        check_message_boxes(program, scratch, env, capture)
        check_pads(windows, capture, scratch, env, pictures)

        unpacked = unpack(zip_path, scratch)
        check_subsystems(unpacked)
        check_imports(unpacked)
        check_licences(unpacked)
        check_readme(unpacked)
        icon = os.path.join(native, "icons", "spritedemo.ico")
        check_icon(icon, os.path.join(native, "icons"))
        check_resources(unpacked, os.path.basename(zip_path).split("-")[1], icon)
        same_capture("inTheZipsFolder", ["--keys", "333t 1\\e"], capture,
                     os.path.join(unpacked, "spritedemo-capture.exe"), pictures, scratch, windows=unpacked)
        check_window(os.path.join(unpacked, "spritedemo.exe"), unpacked, env, scratch, capture)
        print("ok: unpacked into a fresh folder, both programs work there")
        check_from_elsewhere(os.path.join(unpacked, "spritedemo.exe"), unpacked, env, scratch, capture)
        check_without_utf8(os.path.join(unpacked, "spritedemo.exe"), pictures, env, scratch)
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
