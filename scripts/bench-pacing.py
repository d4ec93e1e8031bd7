#!/usr/bin/python3
"""How evenly the window shows its frames: spritedemo under Xvfb (a 1280 x
960 window), once with the renderer's vsync and once with it off
(SDL_RENDER_VSYNC=0), in turns. Each run idles, measuring the CPU it takes,
then has keys typed at it every 5 ms, so that every frame differs, and
reads the times of the frames from its frame log (SPRITEDEMO_FRAME_LOG).

    bench-pacing.py SPRITEDEMO PICTURES_FOLDER [--seconds S] [--rounds N] [--idle S] [--cpus LIST]
                    [--priority P] [--window WIDTHxHEIGHT]
    scripts/bench pacing [OPTION...]    the same on build/bench, built first

Prints, per run, the window's size, the intervals between frames in
refreshes (70 Hz: where vsync does not really wait, as under Xvfb, the
window paces itself at 70 Hz): median, p99, the shortest time a picture
stayed up before a frame presented replaced it and how many stayed under half
a refresh, the share of a core taken while idle (measured in a
run of its own without the frame log), and which of the goals the run
misses: median within 1 % of a refresh, none under half of one, p99 at
most 1.1 of them, idle under 1 % of a core, and no frame that differs from the one before it
only kept rather than presented (each flash of Space is one such frame).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import window_harness  # noqa: E402  (Xvfb, the demo's window and its keys)

REFRESH_MS = 1000.0 / 70


def frame_times(log):
    """(when each frame went up, how long its present took, in
    milliseconds, and the hash of its picture), for the frames in the log."""
    times = []
    with open(log) as lines:
        for line in lines:
            fields = line.split()
            if len(fields) >= 4 and fields[0] == "frame":
                times.append((int(fields[2]) / 1000.0, int(fields[3]) / 1000.0, fields[1]))
    return times


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))]


def figures(frames, refresh_ms):
    if len(frames) < 3:
        raise window_harness.Failure("only %d frames in the log" % len(frames))
    up = [t for t, _, _ in frames]
    intervals = [b - a for a, b in zip(up, up[1:])]
    # The same from when each present began: the pacing's own part, without
    # the present's time, which the renderer and the X server spend.
    handed = [t - present for t, present, _ in frames]
    handed_intervals = [b - a for a, b in zip(handed, handed[1:])]
    presents = [present for _, present, _ in frames if present > 0] or [0.0]
    # What replaces the picture on the screen is a frame presented: one only
    # kept shows the same picture (and one that finds a key pressed by its
    # time leaves that time to the frame that shows the key, which goes up at
    # once). No picture is to be replaced within half a refresh.
    replacing = [t for t, present, _ in frames if present > 0]
    replaced = [b - a for a, b in zip(replacing, replacing[1:])] or intervals
    # A frame only kept whose picture is not the one before it would never
    # have been seen: every frame shown, each flash of Space among them,
    # is presented or is the same picture as the one on the screen.
    unseen = sum(1 for before, now in zip(frames, frames[1:]) if now[1] == 0 and now[2] != before[2])
    median = statistics.median(intervals)
    return {
        "frames": len(frames),
        "kept": sum(1 for _, present, _ in frames if present == 0),
        "unseen": unseen,
        "median": median,
        "p99": percentile(intervals, 0.99),
        "shortest": min(replaced),
        "under half": sum(1 for i in replaced if i < refresh_ms / 2),
        "handed p99": percentile(handed_intervals, 0.99),
        "handed shortest": min(handed_intervals),
        "present median": statistics.median(presents),
        "present p99": percentile(presents, 0.99),
    }


def goals_missed(r, refresh_ms):
    """Which of the goals a run misses: the median within 1 % of the
    refresh, no interval under half of one, p99 at most 1.1 of them, idle
    under 1 % of a core, every changed frame presented."""
    missed = []
    if abs(r["median"] / refresh_ms - 1) > 0.01:
        missed.append("median")
    if r["under half"]:
        missed.append("under half")
    if r["p99"] > 1.1 * refresh_ms:
        missed.append("p99")
    if r["idle core"] >= 0.01:
        missed.append("idle")
    if r["unseen"]:
        missed.append("every frame shown")
    return missed


def demo_command(program, env, vsync, cpus, priority, window):
    """The command and environment of one run of the demo: a window of the
    size `window` gives ((width, height), as window.ini keeps it), or of the
    size a first start chooses."""
    env = dict(env)
    if not vsync:
        env["SDL_RENDER_VSYNC"] = "0"
    command = [program]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    if priority:
        command = ["chrt", "--rr", str(priority)] + command
    window_harness.forget_window(env)
    if window:
        os.makedirs(os.path.dirname(window_harness.window_file(env)), exist_ok=True)
        with open(window_harness.window_file(env), "w") as settings:
            settings.write("[window]\nwidth=%d\nheight=%d\n" % window)
    return command, env


def idle_share(command, folder, env, seconds):
    """The share of a core the demo takes with its window open and no keys.
    Run without the frame log: hashing every frame, kept ones too, 70 times
    a second, would double the figure (window_harness.Demo always logs)."""
    env = {key: value for key, value in env.items() if key != "SPRITEDEMO_FRAME_LOG"}
    demo = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def window():
            if demo.poll() is not None:
                raise window_harness.Failure("spritedemo ended before its window opened")
            found = window_harness.run([window_harness.XDOTOOL, "search", "--pid", str(demo.pid),
                                        "--name", "^spritedemo$"], env=env)
            return found.stdout.split()
        window_harness.until("the window", window)
        time.sleep(2.0)  # settled: the renderer set up, the first frames shown

        def cpu_seconds():
            with open("/proc/%d/stat" % demo.pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        before, began = cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        return (cpu_seconds() - before) / (time.monotonic() - began)
    finally:
        demo.kill()
        demo.wait()


def one_run(program, folder, env, vsync, seconds, idle_seconds, cpus, priority, window, scratch, number):
    command, env = demo_command(program, env, vsync, cpus, priority, window)
    idle_core = idle_share(command, folder, env, idle_seconds)
    log = os.path.join(scratch, "frames-%d.log" % number)
    demo = window_harness.Demo(command, folder, dict(env, SPRITEDEMO_FRAME_LOG=log))
    try:
        time.sleep(1.0)
        geometry = demo.must("getwindowgeometry", "--shell", demo.window).stdout
        size = dict(line.split("=", 1) for line in geometry.split())
        typed_from = len(frame_times(log))
        # Each t shows the next picture of the selected object, each Space
        # the next object, flashing it for a frame: every frame differs.
        # Typed faster than frames come, so that the type-ahead never runs dry.
        count = int(seconds * 200 / 4)
        typing = ["xdotool", "key", "--delay", "5", "--repeat", str(count), "t", "t", "t", "space"]
        done = subprocess.run(typing, env=demo.env, capture_output=True, text=True)
        if done.returncode != 0:
            raise window_harness.Failure("xdotool: " + done.stderr)
    finally:
        demo.stop()
    # The frames while the keys came, less the last second (the type-ahead
    # running out).
    times = frame_times(log)[typed_from:]
    times = [t for t in times if t[0] <= times[-1][0] - 1000.0]
    result = figures(times, REFRESH_MS)
    result["idle core"] = idle_core
    result["window"] = "%s x %s" % (size["WIDTH"], size["HEIGHT"])
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("pictures")
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--cpus", default="", help="taskset's list of cores for the demo")
    parser.add_argument("--priority", type=int, default=0,
                        help="a real-time priority (chrt --rr) for the demo and the X server, which "
                             "keeps other work on a shared machine from the figures; needs root")
    parser.add_argument("--window", default="", help="the window's size, WIDTH x HEIGHT (1920x1080); "
                        "the first start's size (1280 x 960 here) when not given")
    options = parser.parse_args()
    window = tuple(int(n) for n in options.window.split("x")) if options.window else None
    missing = window_harness.tools_missing()
    if missing:
        print(missing)
        return 77
    scratch, folder, env = window_harness.prepare(os.path.abspath(options.pictures), "bench-pacing-")
    # Room for the window and its place on the screen.
    server, display = (window_harness.start_xvfb("%dx%d" % (window[0] + 80, window[1] + 120)) if window
                       else window_harness.start_xvfb())
    env["DISPLAY"] = display
    if options.priority:
        subprocess.run(["chrt", "--all-tasks", "--rr", "--pid", str(options.priority), str(server.pid)], check=True)
    rows = []
    load_at_start = " ".join("%.2f" % load for load in os.getloadavg())
    try:
        number = 0
        for _ in range(options.rounds):
            for vsync in (True, False):
                number += 1
                result = one_run(os.path.abspath(options.program), folder, env, vsync, options.seconds,
                                 options.idle, options.cpus, options.priority, window, scratch, number)
                rows.append(("vsync" if vsync else "SDL_RENDER_VSYNC=0", result))
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    r_ms = REFRESH_MS
    print("Intervals between frames going up (after their present), in refreshes of %.3f ms; then from "
          "when their present began; then the present's own time in ms." % r_ms)
    print()
    print("| run | window | frames | kept | changed but not presented | median | p99 | shortest | under half a refresh | idle, share of a core "
          "| from present's start: p99 | shortest | present: median ms | p99 ms | goals missed |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for name, r in rows:
        print("| %s | %s | %d | %d | %d | %.4f | %.3f | %.3f | %d | %.2f %% | %.3f | %.3f | %.2f | %.2f | %s |"
              % (name, r["window"], r["frames"], r["kept"], r["unseen"], r["median"] / r_ms, r["p99"] / r_ms, r["shortest"] / r_ms, r["under half"],
                 100 * r["idle core"], r["handed p99"] / r_ms, r["handed shortest"] / r_ms,
                 r["present median"], r["present p99"], ", ".join(goals_missed(r, r_ms)) or "none"))
    print()
    print("Load average at the start: %s" % load_at_start)
    print("Load average at the end: %s" % " ".join("%.2f" % load for load in os.getloadavg()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
