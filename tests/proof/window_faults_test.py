#!/usr/bin/python3
"""The real window where things go wrong around it, under Xvfb.

    window_faults_test.py SPRITEDEMO SPRITEDEMO_CAPTURE PICTURES_FOLDER

- The X server ends under the window (TERM and KILL, 20 times in a row)
  while it records: one line on standard error, status 1, within a second,
  and the recording and window.ini written.
- Each way the program is ended while it records (HUP, INT, QUIT and TERM,
  the window closed, destroyed by another client, its connection cut),
  without and with a window manager: the signal's own status or the usual
  one, and both files written. Under the window manager the window is
  destroyed 10 times in a row, and each time the program ends.
- Two windows recording, sent SIGTERM together: both recordings kept.
- Stuck where it never looks at the keyboard (its frame log a pipe no one
  reads), a first SIGTERM is held and a second one ends it by SIGTERM.
- Started 10 times in a row, with and without a window manager, the window
  opens each time exactly where it was.
- Through full screen, on and off or left on at the end, window.ini keeps
  the size the window had before it.
- Resized to 32767 x 32767 it keeps running, the window is brought within
  the renderer's limit and shows the capture tool's frame there.
- With a window manager, 50 quick presses of Alt+Enter leave the window as
  it was and 51 leave it full screen.
- A video driver in SDL_VIDEODRIVER that cannot be used is named, with why
  and what to do, on one line.
- Started with standard input, output and error closed, it has them open
  on /dev/null and runs as ever, a picture it cannot load included.

Exits 0 when all holds, 1 when something does not, 77 when Xvfb, xdotool
or ImageMagick's import are missing (./test installs them).
"""
import fcntl
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import threading
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
from window_harness import (Demo, Failure, check_ended, expected_frame, letterbox, run, start_xvfb,  # noqa: E402
                            title, under_window_manager, until)

KILLS = 20
LOST_WITHIN = 1.0  # seconds from the X server's end to the program's line about it
SCREEN = (1600, 1200)  # what start_xvfb makes
STARTS = 10


def no_core_file():
    """SIGQUIT's usual end dumps core; not into the test's folder."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def recording(program, folder, env, managed=False, log_name="frames.log"):
    """A window recording, with the key 1 read: typed before F9, it opens
    the recording, and two frames shown after F9 mean the program has read
    it and gone on."""
    log = os.path.join(env["HOME"], log_name)
    if os.path.exists(log):
        os.remove(log)
    demo = Demo(program, folder, dict(env, SPRITEDEMO_FRAME_LOG=log), preexec_fn=no_core_file,
                window_manager=managed)
    demo.keys(["1", "F9"])

    def frames_after_f9():
        with open(log) as lines:
            logged = lines.read().splitlines()
        return "recording" in logged and \
            len([l for l in logged[logged.index("recording"):] if l.startswith("frame ")]) >= 2
    until("two frames after F9", lambda: os.path.exists(log) and frames_after_f9())
    return demo


def check_kept(how, env, windows=1):
    """After the end of `windows` recording windows: the recording of the
    key 1 of each and window.ini, all then removed for the next run."""
    recordings = [os.path.join(env["HOME"], n) for n in os.listdir(env["HOME"]) if n.endswith(".keys")]
    if len(recordings) != windows:
        raise Failure("%s: %d recordings in the home folder, not %d: %s"
                      % (how, len(recordings), windows, sorted(os.listdir(env["HOME"]))))
    for recorded in recordings:
        with open(recorded) as keys:
            script = keys.read()
        os.remove(recorded)
        if re.sub(r"\\p\d+;|\\v\d+;|\\s", "", script).strip() != "1":
            raise Failure("%s: the recording is %r, not the key 1 among pauses" % (how, script[:200]))
    path = window_harness.window_file(env)
    if not os.path.exists(path):
        raise Failure("%s: window.ini was not written" % how)
    with open(path) as saved:
        lines = saved.read().splitlines()
    window_harness.forget_window(env)
    if "width = 1280" not in lines or "height = 960" not in lines:
        raise Failure("%s: window.ini is %r" % (how, lines))


def check_display_lost(program, folder, env):
    """Kills the X server under a running window, alternately with TERM and KILL."""
    slowest = 0.0
    for attempt in range(KILLS):
        server, display = start_xvfb()
        demo = None
        try:
            demo = recording(program, folder, dict(env, DISPLAY=display))
            how = signal.SIGTERM if attempt % 2 == 0 else signal.SIGKILL
            server.send_signal(how)
            server.wait()
            gone = time.monotonic()
            # Timed to its line, which it writes as it notices: the end of a
            # process of some 30 threads, which follows, can take seconds
            # when every core is busy.
            try:
                until("spritedemo to say the display was lost",
                      lambda: demo.stderr().endswith("\n") or demo.process.poll() is not None)
                took = time.monotonic() - gone
                status = demo.process.wait(timeout=window_harness.WAIT)
            except (Failure, subprocess.TimeoutExpired):
                raise Failure("run %d (%s): spritedemo did not end when the X server did" % (attempt, how.name))
            slowest = max(slowest, took)
            lines = demo.stderr().splitlines()
            said = '"%s" was lost' % display
            if status != 1 or len(lines) != 1 or said not in lines[0] or took > LOST_WITHIN:
                raise Failure("run %d (%s): status %s after %.2f s, stderr %r"
                              % (attempt, how.name, status, took, demo.stderr()))
            check_kept("the X server ended (%s)" % how.name, env)
        finally:
            if demo:
                demo.stop()
            if server.poll() is None:
                server.kill()
                server.wait()
    print("ok: the X server ended %d times under the window (TERM and KILL): each time one line, "
          "status 1, the recording and window.ini written, the slowest after %.2f s" % (KILLS, slowest))


def lost_line(demo):
    return '"%s" was lost' % demo.env["DISPLAY"]


def paused(demo, end):
    demo.keys(["F5"])
    until("the title to say it is paused", lambda: "paused at frame" in title(demo))
    end()


# How the program is ended while it records: what ends it, its status
# (minus a signal's number: ended by that signal), a text its one line on
# standard error holds, if it writes one, and how many runs in a row end it
# so under a window manager. (There SDL's own teardown of a destroyed window
# used to wait for ever in about half the runs.)
ENDINGS = [
    ("SIGHUP", lambda demo: demo.process.send_signal(signal.SIGHUP), -signal.SIGHUP, None, 1),
    ("SIGINT", lambda demo: demo.process.send_signal(signal.SIGINT), -signal.SIGINT, None, 1),
    ("SIGQUIT", lambda demo: demo.process.send_signal(signal.SIGQUIT), -signal.SIGQUIT, None, 1),
    ("SIGTERM", lambda demo: demo.process.send_signal(signal.SIGTERM), -signal.SIGTERM, None, 1),
    ("the window closed", lambda demo: window_harness.send_delete_window(demo.env["DISPLAY"], demo.window), 0, None, 1),
    ("the window destroyed by another client", lambda demo: demo.xdotool("windowclose", demo.window), 0, None, 10),
    ("its X connection cut", lambda demo: demo.xdotool("windowkill", demo.window), 1, lost_line, 1),
    # Paused, the program waits for events rather than polling them.
    ("the window closed while paused",
     lambda demo: paused(demo, lambda: window_harness.send_delete_window(demo.env["DISPLAY"], demo.window)), 0, None, 1),
    ("the window destroyed by another client while paused",
     lambda demo: paused(demo, lambda: demo.xdotool("windowclose", demo.window)), 0, None, 3),
]


def check_endings(program, folder, env, managed=False):
    window_harness.forget_window(env)
    slowest = 0.0
    for how, end, expected, line, managed_runs in ENDINGS:
        for attempt in range(managed_runs if managed else 1):
            demo = recording(program, folder, env, managed)
            try:
                started = time.monotonic()
                end(demo)
                try:
                    status = demo.wait_end()
                except Failure as failure:
                    raise Failure("%s (run %d): %s" % (how, attempt, failure))
                slowest = max(slowest, time.monotonic() - started)
            finally:
                demo.stop()
            said = demo.stderr().splitlines()
            right_line = len(said) == 1 and line(demo) in said[0] if line else not said
            if status != expected or not right_line:
                raise Failure("%s (run %d): status %d, not %d; stderr %r"
                              % (how, attempt, status, expected, demo.stderr()))
            check_kept(how, env)
    print("ok: %s, ended while recording by %s: each with its status, the recording and window.ini written, "
          "the slowest end after %.2f s" % ("with a window manager" if managed else "without a window manager",
                                           ", ".join(ending[0] for ending in ENDINGS), slowest))


def check_ended_together(program, folder, env):
    """Two windows recording, both sent SIGTERM at once, as a logout does:
    both recordings are kept, under names of their own."""
    window_harness.forget_window(env)
    demos = []
    try:
        for log_name in ("frames-1.log", "frames-2.log"):
            demos.append(recording(program, folder, env, log_name=log_name))
        for demo in demos:
            demo.process.send_signal(signal.SIGTERM)
        statuses = [demo.wait_end() for demo in demos]
    finally:
        for demo in demos:
            demo.stop()
    if statuses != [-signal.SIGTERM] * 2 or any(demo.stderr() for demo in demos):
        raise Failure("two windows sent SIGTERM together: statuses %s, stderr %r"
                      % (statuses, [demo.stderr() for demo in demos]))
    check_kept("two windows sent SIGTERM together", env, windows=2)
    print("ok: two recording windows sent SIGTERM together keep both recordings")


class StalledLog(Demo):
    """A Demo whose frame log goes through a pipe of one page that is no
    longer read once `stall` is set: the program's next writes fill it, and
    the one after waits for ever."""

    def __init__(self, *arguments, **named):
        self.stall = threading.Event()
        self.unread = None
        super().__init__(*arguments, log_through_pipe=True, **named)

    def copy_frame_log(self, pipe):
        source = os.open(pipe, os.O_RDONLY)
        fcntl.fcntl(source, fcntl.F_SETPIPE_SZ, 4096)
        with open(self.frame_log, "wb", buffering=0) as copied:
            while not self.stall.is_set():
                piece = os.read(source, 4096)
                if not piece:
                    break
                copied.write(piece)
        self.unread = source  # kept open, so that the writer waits

    def stuck(self):
        """Whether its main thread waits to write into the pipe."""
        with open("/proc/%d/wchan" % self.process.pid) as wchan:
            return "pipe_write" in wchan.read()


def check_second_signal(program, folder, env):
    """A program that never gets back to the keyboard, where the first end
    signal is acted on, is ended by the second."""
    window_harness.forget_window(env)
    demo = StalledLog(program, folder, env)
    try:
        demo.stall.set()
        until("spritedemo to wait on its frame log", demo.stuck)
        demo.process.send_signal(signal.SIGTERM)
        # Its handler run, the write goes on waiting.
        time.sleep(0.5)
        if demo.process.poll() is not None or not until("spritedemo to wait on again", demo.stuck):
            raise Failure("the first SIGTERM was not held: status %s" % demo.process.poll())
        demo.process.send_signal(signal.SIGTERM)
        status = demo.wait_end()
    finally:
        demo.stop()
        if demo.unread is not None:
            os.close(demo.unread)
    if status != -signal.SIGTERM:
        raise Failure("after a second SIGTERM: status %d, not %d" % (status, -signal.SIGTERM))
    print("ok: stuck away from the keyboard, spritedemo holds a first SIGTERM and ends by the second")


def placed_geometry(demo):
    """The window's place and size as the X server has it: x, y, width, height."""
    placed = window_harness.window_geometry(demo, demo.window)
    if placed is None:
        raise Failure("the window is gone; spritedemo's status: %s, stderr: %r"
                      % (demo.process.poll(), demo.stderr()))
    return placed


def geometry(demo):
    """The window's size as the X server has it."""
    return placed_geometry(demo)[2:]


def view_differences(shot, expected, size, at):
    """Where a screenshot of the whole screen differs from the frame, with
    the window of `size` at `at` on it: at the centre of each source pixel
    that lands on the screen, and in the bars that do."""
    x0, y0, shown_w, shown_h = letterbox(*size)
    screen, frame = shot.load(), expected.load()
    faults = []

    def seen(x, y):
        return 0 <= x + at[0] < shot.size[0] and 0 <= y + at[1] < shot.size[1]

    for row in range(200):
        y = y0 + (2 * row + 1) * shown_h // 400
        for column in range(320):
            x = x0 + (2 * column + 1) * shown_w // 640
            if seen(x, y) and screen[x + at[0], y + at[1]] != frame[column, row]:
                faults.append("pixel (%d, %d) is %s, not %s"
                              % (column, row, screen[x + at[0], y + at[1]], frame[column, row]))
    bars = [(x0 - 1, y) for y in range(size[1]) if x0 > 0] + [(x, y0 - 1) for x in range(size[0]) if y0 > 0]
    for x, y in bars:
        if seen(x, y) and screen[x + at[0], y + at[1]] != (0, 0, 0):
            faults.append("bar pixel (%d, %d) is %s" % (x, y, screen[x + at[0], y + at[1]]))
            break
    return faults


def check_huge_window(program, folder, env, expected, scratch):
    """xdotool's largest window: the program runs on, in a window it has
    brought within what its renderer can draw, showing the frame there."""
    demo = Demo(program, folder, env)
    try:
        demo.keys([name for names, _ in window_harness.KEYS for name in names])
        demo.xdotool("windowsize", demo.window, "32767", "32767")
        size = until("the window to be brought below 32767 x 32767",
                     lambda: (lambda s: s[0] < 32767 and s[1] < 32767 and s)(geometry(demo)))
        # The top left corner of the picture, with the bars beside it, on the screen.
        x0, y0, _, _ = letterbox(*size)
        at = (min(0, 100 - x0), min(0, 100 - y0))
        demo.xdotool("windowmove", demo.window, str(at[0]), str(at[1]))
        path = os.path.join(scratch, "screen.png")

        def probe():
            if demo.process.poll() is not None:
                raise Failure("spritedemo ended at %dx%d: status %d" % (size + (demo.process.returncode,)))
            shot = run([window_harness.IMPORT, "-window", "root", "png:" + path], env=env)
            return shot.returncode == 0 and not view_differences(Image.open(path).convert("RGB"), expected, size, at)
        try:
            until("the %dx%d window to show the frame" % size, probe)
        except Failure:
            faults = view_differences(Image.open(path).convert("RGB"), expected, size, at)
            raise Failure("at %dx%d: %d differences, first: %s" % (size + (len(faults), "; ".join(faults[:5]))))
        demo.keys(["Escape"])
        check_ended(demo, "Esc in the %dx%d window" % size)
    finally:
        demo.stop()
    print("ok: resized to 32767x32767 the window came back to %dx%d and shows the frame there" % size)


def keys_taken(demo):
    """Waits until the program has taken every key sent so far. It takes
    them in order, and the scene stands still until a key moves it: once a
    "1" sent after them has changed the frame shown, the others are done."""
    before = demo.frames_shown()[-1]
    demo.keys(["1"])
    until("the program to take the keys sent", lambda: demo.frames_shown()[-1] != before)


def settled(demo, measure=geometry):
    """The window's size (or what `measure` gives) once it has stopped
    changing for a second. While
    the window manager takes it in and out of full screen, a query can find
    no size for a moment: that counts as a change, until the wait is over."""
    last, since = None, time.monotonic()
    while True:
        try:
            now = measure(demo)
        except Failure:
            if demo.process.poll() is not None or time.monotonic() - since > window_harness.WAIT:
                raise
            now = None
        if now != last:
            last, since = now, time.monotonic()
        elif now is not None and time.monotonic() - since >= 1.0:
            return now
        if time.monotonic() - since > window_harness.WAIT:
            raise Failure("the window kept changing size" if now else "the window could not be measured")
        time.sleep(0.1)


def check_quick_full_screen(program, folder, env):
    """Alt+Enter typed as fast as xdotool can, under a window manager."""
    for presses, expected in ((50, (1280, 960)), (51, SCREEN)):
        window_harness.forget_window(env)
        demo = Demo(program, folder, env, window_manager=True)
        try:
            done = demo.xdotool("key", "--delay", "0", *["alt+Return"] * presses)
            if done.returncode != 0:
                raise Failure("xdotool key failed: " + done.stderr)
            keys_taken(demo)
            size = settled(demo)
            if size != expected:
                raise Failure("after %d quick Alt+Enter the window is %dx%d, not %dx%d"
                              % ((presses,) + size + expected))
            demo.keys(["Escape"])
            check_ended(demo, "Esc after %d quick Alt+Enter" % presses)
        finally:
            demo.stop()
    print("ok: with a window manager, 50 quick Alt+Enter leave the window as it was, 51 make it full screen")


def saved_window(env):
    with open(window_harness.window_file(env)) as saved:
        return dict(line.split(" = ", 1) for line in saved.read().splitlines() if " = " in line)


def check_same_place(program, folder, env, managed):
    """Moved once, then started again and again: the window opens where it
    was each time, as window.ini had it."""
    where = "with a window manager" if managed else "without a window manager"
    window_harness.forget_window(env)
    demo = Demo(program, folder, env, window_manager=managed)
    try:
        opened = settled(demo, placed_geometry)

        def moved():
            # Asked again until done: a request made while the window is
            # still being mapped can be lost. A window manager puts its frame
            # there, the window inside it.
            if placed_geometry(demo)[:2] != opened[:2]:
                return True
            demo.xdotool("windowmove", demo.window, "200", "150")
            return False
        until("the window moved to 200,150", moved)
        first = settled(demo, placed_geometry)
        demo.keys(["Escape"])
        check_ended(demo, "Esc after a move " + where)
    finally:
        demo.stop()
    for start in range(STARTS):
        demo = Demo(program, folder, env, window_manager=managed)
        try:
            now = settled(demo, placed_geometry)
            demo.keys(["Escape"])
            status = demo.wait_end()
        finally:
            demo.stop()
        if now != first or status != 0:
            raise Failure("%s, start %d: the window at %d,%d %dx%d, not at %d,%d %dx%d as it was "
                          "(window.ini: %r); status %d" % ((where, start) + now + first + (saved_window(env), status)))
    print("ok: %s the window opened %d times in a row exactly where it was, at %d,%d" % ((where, STARTS) + first[:2]))


# Alt+Enter on the way, and whether the window was left full screen.
FULL_SCREEN_KEYS = [(["alt+Return", "alt+Return"], "no"), (["alt+Return"], "yes")]


def check_full_screen_kept(program, folder, env, managed):
    """Full screen never becomes the window's size: window.ini keeps the size
    and place from before it, and says whether the window was full screen."""
    where = "with a window manager" if managed else "without a window manager"
    for keys, left_full_screen in FULL_SCREEN_KEYS:
        window_harness.forget_window(env)
        demo = Demo(program, folder, env, window_manager=managed)
        try:
            before = settled(demo, placed_geometry)
            for key in keys:
                demo.keys([key])
                if managed:
                    settled(demo)  # the window manager's change made
            demo.keys(["Escape"])
            status = demo.wait_end()
        finally:
            demo.stop()
        saved = saved_window(env)
        if status != 0 or (saved["width"], saved["height"]) != ("1280", "960") \
                or saved["fullscreen"] != left_full_screen:
            raise Failure("%s, after %s: status %d, window.ini %r (the window was %dx%d)"
                          % ((where, " ".join(keys), status, saved) + before[2:]))
        # Opened again, it is where it was before full screen.
        if left_full_screen == "no":
            demo = Demo(program, folder, env, window_manager=managed)
            try:
                again = settled(demo, placed_geometry)
                demo.keys(["Escape"])
                demo.wait_end()
            finally:
                demo.stop()
            if again != before:
                raise Failure("%s, after Alt+Enter on and off: the window opens at %s, not %s as before"
                              % (where, again, before))
    print("ok: %s window.ini keeps the 1280x960 window through full screen, on and off or left on" % where)


def check_managed(program, folder, env):
    def checks(managed_env):
        check_endings(program, folder, managed_env, True)
        check_quick_full_screen(program, folder, managed_env)
        check_same_place(program, folder, managed_env, True)
        check_full_screen_kept(program, folder, managed_env, True)
    under_window_manager("the endings, Alt+Enter and the window's place", checks, env)


def check_unusable_drivers(program, folder, env):
    for driver, why in (("wayland", "no Wayland display"), ("nonsense", "SDL has no driver of that name")):
        done = run([program], cwd=folder, env=dict(env, SDL_VIDEODRIVER=driver), timeout=window_harness.WAIT)
        lines = done.stderr.splitlines()
        if done.returncode != 1 or len(lines) != 1 or 'SDL_VIDEODRIVER="%s"' % driver not in lines[0] \
                or why not in lines[0] or "unset SDL_VIDEODRIVER" not in lines[0]:
            raise Failure("SDL_VIDEODRIVER=%s: status %d, stderr %r" % (driver, done.returncode, done.stderr))
    print("ok: SDL_VIDEODRIVER=wayland and =nonsense are named, with why and what to do, on one line")


def check_closed_standard_streams(program, folder, env):
    """Started with standard input, output and error closed, the program
    finds them open on /dev/null, so that nothing it opens takes their
    numbers; without the background its line goes there."""
    lacking = os.path.join(folder, "without-background")
    os.mkdir(lacking)
    shutil.copy(os.path.join(folder, "obj16.pcx"), lacking)
    demo = Demo(program, lacking, env, preexec_fn=lambda: [os.close(fd) for fd in (0, 1, 2)],
                title='spritedemo - "obj16bg.pcx" cannot be opened: No such file or directory')
    try:
        streams = [os.readlink("/proc/%d/fd/%d" % (demo.process.pid, fd))
                   if os.path.exists("/proc/%d/fd/%d" % (demo.process.pid, fd)) else "closed" for fd in (0, 1, 2)]
        if streams != ["/dev/null"] * 3:
            raise Failure("started with them closed, spritedemo has as standard streams: %s" % ", ".join(streams))
        demo.keys(["3", "Escape"])
        check_ended(demo, "Esc with the standard streams closed")
    finally:
        demo.stop()


def check_all(program, capture, scratch, folder, env):
    env.pop("WAYLAND_DISPLAY", None)
    expected = expected_frame(capture, folder, scratch)
    check_unusable_drivers(program, folder, env)
    check_closed_standard_streams(program, folder, env)
    check_huge_window(program, folder, env, expected, scratch)
    check_endings(program, folder, env)
    check_second_signal(program, folder, env)
    check_ended_together(program, folder, env)
    check_same_place(program, folder, env, False)
    check_full_screen_kept(program, folder, env, False)
    check_managed(program, folder, env)
    check_display_lost(program, folder, env)


def main():
    return window_harness.run_checks("spritedemo-window-faults-", [check_all])


if __name__ == "__main__":
    sys.exit(main())
