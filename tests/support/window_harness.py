#!/usr/bin/python3
"""The harness of the window proofs, and of the scripts that drive the real
window: spritedemo under an Xvfb of their own (openbox managing it where a
proof wants a window manager), typed at by xdotool, its window found once it
has drawn, read back by screenshots and its frame log, and held against the
capture tool; a scratch folder with the pictures and a home and settings
folder of the proof's own.
"""
import ctypes
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image

XVFB = "/usr/bin/Xvfb"
XDOTOOL = "/usr/bin/xdotool"
IMPORT = "/usr/bin/import"  # Debian's ImageMagick, for screenshots
OPENBOX = "/usr/bin/openbox"

# Generous bounds for a loaded machine and a sanitizer build; nothing here
# measures speed.
WAIT = 30.0

# The keys as xdotool names them, and the console characters the program
# must get for them, in the capture tool's key syntax. Keypad 3 with NumLock
# on types the digit; Ctrl+Right is the extended key 0, 116 and so acts as
# t; Up is 0, 72, which does nothing.
KEYS = [
    (["1"], "1"),
    (["3"], "3"),
    (["5"], "5"),
    (["t"], "t"),
    (["space"], " "),
    (["shift+t"], "T"),
    (["Num_Lock", "KP_3", "Num_Lock"], "3"),
    (["ctrl+Right"], "\\x00\\x74"),
    (["Up"], "\\x00\\x48"),
]


class Failure(Exception):
    pass


def run(command, **kwargs):
    return subprocess.run(command, check=False, capture_output=True, text=True, **kwargs)


def until(what, probe, timeout=WAIT):
    """Polls probe until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def start_xvfb(screen="1600x1200"):
    read_end, write_end = os.pipe()
    server = subprocess.Popen([XVFB, "-displayfd", str(write_end), "-screen", "0", screen + "x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise Failure("Xvfb did not start")
    # It may say its number before it takes clients: wait until it answers
    # one. (-noreset: the end of that client must not start a reset, during
    # which the next would be refused.)
    display = ":" + number
    until("Xvfb on " + display, lambda: run([XDOTOOL, "getdisplaygeometry"],
                                            env=dict(os.environ, DISPLAY=display)).returncode == 0)
    return server, display


def under_window_manager(what, check, env):
    """check(env) on an Xvfb of its own with openbox managing its windows."""
    if not os.access(OPENBOX, os.X_OK):
        print("skipped: %s under a window manager: %s is missing (Debian's openbox)" % (what, OPENBOX))
        return
    server, display = start_xvfb()
    env = dict(env, DISPLAY=display)
    # Openbox claims the screen, and says so on the root window, before it
    # listens for windows: a window mapped in between is never managed, and
    # SDL waits for it to be mapped for ever. The startup command runs once
    # openbox listens.
    running = os.path.join(env["HOME"], "openbox-running")
    if os.path.exists(running):
        os.remove(running)
    manager = subprocess.Popen([OPENBOX, "--sm-disable", "--startup", "touch " + shlex.quote(running)], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def started():
            if manager.poll() is not None:
                raise Failure("openbox ended as it started (status %d)" % manager.returncode)
            return os.path.exists(running)
        until("the window manager", started)
        check(env)
    finally:
        manager.terminate()
        manager.wait()
        server.terminate()
        server.wait()


class Demo:
    """One spritedemo process in a folder with the pictures, its window found
    by its title; stderr.txt in log_folder (default: that folder)."""

    def __init__(self, program, folder, env, title="spritedemo - F1: keys", log_folder=None, preexec_fn=None,
                 window_manager=False, log_through_pipe=False, stdin=None):
        self.env = env
        # xdotool matches a POSIX extended regular expression.
        self.title = "^" + re.sub(r"([.\[\](){}*+?|^$\\])", r"\\\1", title) + "$"
        self.err_path = os.path.join(log_folder or folder, "stderr.txt")
        # The frame log says when the program has drawn into its window. A
        # window found by its title alone may be one that SDL maps and then
        # replaces while it sets up the renderer, which a busy machine keeps
        # on the screen long enough to be found.
        self.frame_log = env.get("SPRITEDEMO_FRAME_LOG") or os.path.join(log_folder or folder, "frames-shown.log")
        if os.path.exists(self.frame_log):
            os.remove(self.frame_log)
        # Under a file size limit the program cannot write a regular file:
        # it writes the log into a pipe, copied here into the file read.
        written_log = self.pipe_frame_log() if log_through_pipe else self.frame_log
        with open(self.err_path, "w") as err:
            command = program if isinstance(program, list) else [program]
            self.process = subprocess.Popen(command, cwd=folder, env=dict(env, SPRITEDEMO_FRAME_LOG=written_log),
                                            preexec_fn=preexec_fn, stdin=stdin, stdout=subprocess.DEVNULL,
                                            stderr=err)
        self.window = until("the window", self.drawn_window)
        if window_manager:
            self.must("windowactivate", "--sync", self.window)
            # That waits until the window manager calls the window active,
            # which openbox may do while the keyboard's focus is still on a
            # window of its own: keys typed then go there.
            until("the keyboard's focus in the window",
                  lambda: self.xdotool("getwindowfocus").stdout.strip() == self.window)
        else:
            # No window manager: the pointer in the window gives it the keyboard.
            self.must("mousemove", "--window", self.window, "100", "100")
            self.must("windowfocus", self.window)

    def pipe_frame_log(self):
        pipe = self.frame_log + ".pipe"
        if os.path.exists(pipe):
            os.remove(pipe)
        os.mkfifo(pipe)
        threading.Thread(target=self.copy_frame_log, args=(pipe,), daemon=True).start()
        return pipe

    def copy_frame_log(self, pipe):
        with open(pipe, "rb") as source, open(self.frame_log, "wb", buffering=0) as copied:
            for line in source:
                copied.write(line)

    def must(self, *arguments):
        """An xdotool command that has to work for the test to mean anything."""
        done = self.xdotool(*arguments)
        if done.returncode != 0 or "X Error" in done.stderr:
            raise Failure("xdotool %s failed: %s" % (" ".join(arguments), done.stderr.strip()))
        return done

    def xdotool(self, *arguments):
        return run([XDOTOOL, *arguments], env=self.env)

    def frames_shown(self):
        """The hash of each frame shown so far, as the frame log has them."""
        if not os.path.exists(self.frame_log):
            return []
        with open(self.frame_log) as log:
            # A line being written has no newline yet.
            return [line.split()[1] for line in log if line.startswith("frame ") and line.endswith("\n")]

    def drawn_window(self):
        """The program's window once it has shown a frame, looked for only
        then: by that frame the renderer is set up in its lasting window."""
        self.fail_if_ended()
        return bool(self.frames_shown()) and self.find_window()

    def fail_if_ended(self):
        if self.process.poll() is not None:
            raise Failure("spritedemo ended before its window opened (status %d): %s"
                          % (self.process.returncode, self.stderr()))

    def find_window(self):
        self.fail_if_ended()
        found = self.xdotool("search", "--pid", str(self.process.pid), "--name", self.title)
        windows = found.stdout.split()
        return windows[0] if windows else None

    def window_exists(self):
        found = self.xdotool("search", "--name", self.title)
        return self.window in found.stdout.split()

    def keys(self, names):
        done = self.xdotool("key", "--delay", "60", *names)
        if done.returncode != 0:
            raise Failure("xdotool key failed: " + done.stderr)

    def screenshot(self, path):
        shot = run([IMPORT, "-window", self.window, "png:" + path], env=self.env)
        return shot.returncode == 0 and Image.open(path).convert("RGB")

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def wait_end(self):
        try:
            return self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("spritedemo did not end")

    def stderr(self):
        with open(self.err_path) as err:
            return err.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def window_geometry(demo, window):
    """A window's place and size as the X server has it: x, y, width,
    height; None when it is gone."""
    found = demo.xdotool("getwindowgeometry", "--shell", window)
    fields = dict(line.split("=", 1) for line in found.stdout.split() if "=" in line)
    if not all(name in fields for name in ("X", "Y", "WIDTH", "HEIGHT")):
        return None
    return tuple(int(fields[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))


def title(demo):
    return demo.xdotool("getwindowname", demo.window).stdout.strip()


def log_lines(path):
    with open(path) as log:
        return log.read().splitlines()


FNV_OFFSET, FNV_PRIME = 0xcbf29ce484222325, 0x100000001b3


def frame_hash(path):
    """The window's frame log hash of a capture PNG: indices, then palette."""
    image = Image.open(path)
    value = FNV_OFFSET
    for byte in image.tobytes() + bytes(image.getpalette()[:768]).ljust(768, b"\0"):
        value = ((value ^ byte) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def write_script(folder, name, text):
    """A key script file in `folder`; its path."""
    path = os.path.join(folder, name)
    with open(path, "w") as keys:
        keys.write(text)
    return path


def capture_frames(capture, folder, scratch, name, keys=None, keys_file=None):
    out = os.path.join(scratch, name)
    source = ["--keys", keys] if keys_file is None else ["--keys-file", keys_file]
    done = run([capture, *source, "--png", out], cwd=folder)
    if done.returncode != 0:
        raise Failure("spritedemo-capture %s failed: %s" % (" ".join(source), done.stderr))
    return [os.path.join(out, n) for n in sorted(os.listdir(out))]


def expected_frame(capture, folder, scratch, keys=None):
    """The capture tool's last frame, in RGB, for `keys` (by default those
    of KEYS) and Esc."""
    if keys is None:
        keys = "".join(characters for _, characters in KEYS)
    name = "capture-%d" % len(os.listdir(scratch))
    return Image.open(capture_frames(capture, folder, scratch, name, keys=keys + "\\e")[-1]).convert("RGB")


def typed(demo, capture, folder, scratch, names, keys):
    """Types the keys and waits until the window shows the capture tool's
    last frame for `keys`; returns that frame's PNG."""
    demo.keys(names)
    expected = capture_frames(capture, folder, scratch, "typed-%d" % len(os.listdir(scratch)), keys=keys)[-1]
    until("the frame after %r" % keys, lambda: demo.frames_shown()[-1:] == [frame_hash(expected)])
    return expected


def letterbox(width, height):
    """The largest 4:3 rectangle centred in the window (x, y, width, height)."""
    if width * 3 >= height * 4:
        shown_w, shown_h = (height * 8 + 3) // 6, height
    else:
        shown_w, shown_h = width, (width * 6 + 4) // 8
    shown_w, shown_h = max(1, min(shown_w, width)), max(1, min(shown_h, height))
    return (width - shown_w) // 2, (height - shown_h) // 2, shown_w, shown_h


def recording_mark(size):
    """Where, in a window of `size`, the mark stands that the window draws
    over the picture while it records (x, y, width, height), with room to
    spare: its notices grow in whole pixels of its font with the window."""
    scale = max(1, min(size[0] // 400, size[1] // 300))
    return size[0] - 48 * scale, 0, 48 * scale, 24 * scale


def inside(x, y, area):
    return area is not None and area[0] <= x < area[0] + area[2] and area[1] <= y < area[1] + area[3]


def centre_differences(shot, expected, apart_from=None):
    """Each source pixel whose centre, as the window scales it into the
    letterbox, differs from the frame: (column, row, x, y, shown, wanted);
    none in the area `apart_from`."""
    x0, y0, shown_w, shown_h = letterbox(*shot.size)
    screen, frame = shot.load(), expected.load()
    found = []
    for row in range(200):
        y = y0 + (2 * row + 1) * shown_h // 400
        for column in range(320):
            x = x0 + (2 * column + 1) * shown_w // 640
            if screen[x, y] != frame[column, row] and not inside(x, y, apart_from):
                found.append((column, row, x, y, screen[x, y], frame[column, row]))
    return found


def differences(shot, expected, apart_from=None):
    """Where the window differs from the frame: at the centre of each source
    pixel as scaled into the letterbox, and anywhere in the bars; nowhere in
    the area `apart_from`."""
    x0, y0, shown_w, shown_h = letterbox(*shot.size)
    screen = shot.load()
    faults = ["pixel (%d, %d) at (%d, %d) is %s, not %s" % found
              for found in centre_differences(shot, expected, apart_from)]
    width, height = shot.size
    for y in range(height):
        for x in list(range(x0)) + list(range(x0 + shown_w, width)):
            if screen[x, y] != (0, 0, 0) and not inside(x, y, apart_from):
                faults.append("bar pixel (%d, %d) is %s" % (x, y, screen[x, y]))
                break
    for y in list(range(y0)) + list(range(y0 + shown_h, height)):
        if any(screen[x, y] != (0, 0, 0) and not inside(x, y, apart_from) for x in range(width)):
            faults.append("bar row %d is not black" % y)
    return faults


def shows(demo, expected, size, scratch, apart_from=None):
    """The window at `size` showing exactly `expected`, but for the area
    `apart_from` (x, y, width, height), where a notice may stand over it."""
    def probe():
        shot = demo.screenshot(os.path.join(scratch, "shot.png"))
        return shot and shot.size == size and not differences(shot, expected, apart_from)
    try:
        until("the window to show the capture tool's frame at %dx%d" % size, probe)
    except Failure:
        shot = demo.screenshot(os.path.join(scratch, "shot.png"))
        faults = differences(shot, expected, apart_from) if shot else ["no screenshot"]
        raise Failure("window %s: %d differences, first: %s"
                      % (shot.size if shot else "?", len(faults), "; ".join(faults[:5])))


def send_delete_window(display, window):
    """What a window manager sends when the user closes a window."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open display " + display)
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def check_ended(demo, how):
    status = demo.wait_end()
    if status != 0:
        raise Failure("%s: spritedemo ended with status %d: %s" % (how, status, demo.stderr()))
    until("the window to go after " + how, lambda: not demo.window_exists())
    if demo.stderr():
        raise Failure("%s: spritedemo wrote on stderr: %s" % (how, demo.stderr()))
    print("ok: %s ends the program with status 0 and the window goes" % how)


def tools_missing():
    """The line that says which tool is missing, or None."""
    for tool in (XVFB, XDOTOOL, IMPORT):
        if not os.access(tool, os.X_OK):
            return "skipped: %s is missing (Debian's xvfb, xdotool and imagemagick; ./test installs them)" % tool
    return None


def prepare(pictures, prefix):
    """A scratch folder with the pictures in its run/ folder, and the
    environment for the program, without SDL's settings and with its home
    in the scratch folder's home/."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    folder = os.path.join(scratch, "run")
    os.mkdir(folder)
    for name in ("obj16.pcx", "obj16bg.pcx"):
        shutil.copy(os.path.join(pictures, name), folder)
    env = {key: value for key, value in os.environ.items() if not key.startswith(("SDL_", "XDG_"))}
    # A home of the test's own: what the window keeps (its place, screenshots,
    # recordings) never goes into the real one.
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    # In a sanitizer build: the program keeps all it obtained to the end, the
    # first picture's pixels among it, and SDL's libraries keep theirs, so a
    # leak report at exit would say nothing here. The headless runs check
    # for leaks; every other sanitizer check stays on.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return scratch, folder, env


def window_file(env):
    return os.path.join(env["XDG_CONFIG_HOME"], "spritedemo", "window.ini")


def forget_window(env):
    """The next window opens as on a first start, not as the last one ended."""
    if os.path.exists(window_file(env)):
        os.remove(window_file(env))


def user_dirs(env, text):
    """user-dirs.dirs with `text` in it, or none."""
    path = os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs")
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    remove_node(path)
    if text is not None:
        with open(path, "w") as dirs:
            dirs.write(text)
    return path


def remove_node(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


def pictures_folder(env, name):
    """$HOME/NAME, made the user's pictures folder, where the window keeps
    its screenshots and recordings."""
    folder = os.path.join(env["HOME"], name)
    os.makedirs(folder, exist_ok=True)
    user_dirs(env, 'XDG_PICTURES_DIR="$HOME/%s"\n' % name)
    return folder


def exit_status(checks, clean_up, failures=(Failure,)):
    """A test's exit status: 0 when checks() passes, 1 with what failed
    printed when it raises one of `failures`; clean_up() runs either way."""
    try:
        checks()
    except failures as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        clean_up()
    return 0


def run_checks(prefix, checks, arguments=None):
    """Each check(program, capture, scratch, folder, env) under an Xvfb of
    their own, in a scratch folder from prepare(); the exit status of the
    test. The program, the capture tool and the pictures' folder are the
    `arguments`, by default the first three of the command line."""
    program, capture, pictures = (os.path.abspath(path) for path in (arguments or sys.argv[1:4]))
    missing = tools_missing()
    if missing:
        print(missing)
        return 77
    scratch, folder, env = prepare(pictures, prefix)
    server, display = start_xvfb()
    env["DISPLAY"] = display

    def run_all():
        for check in checks:
            check(program, capture, scratch, folder, env)

    def clean_up():
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    return exit_status(run_all, clean_up)
