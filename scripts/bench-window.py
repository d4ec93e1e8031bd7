#!/usr/bin/python3
"""The window against its SDL peer as keys are typed at them: spritedemo and
spritedemo-bench-window-peer (bench/window_peer.cpp: one 320 x 200 texture,
one nearest pass, frames on the same 70 Hz grid) under one Xvfb, in turns,
each run in two parts, both read from the frame log (SPRITEDEMO_FRAME_LOG):

- keys every 5 ms (t t t Space, so that every frame of the demo differs and
  every frame of the peer is presented): how long each present takes
  (median, p99), and the CPU of the whole process while they come, as a share
  of a core and per frame presented;
- t every 30 ms: from each key's arrival (the X server's time of the press)
  to the return of the first present after the program read it (median,
  p99, max), and the part of it before that present began; the goal is a p99
  within one refresh (14.29 ms at 70 Hz) and the present's median, and a wait
  before the present within one refresh.

    bench-window.py SPRITEDEMO PEER PICTURES_FOLDER [--rounds N] [--cpus LIST]
                    [--seconds S] [--latency-seconds S] [--window WIDTHxHEIGHT]

Both run with LP_NUM_THREADS=0 (Mesa's software rasterizer in the thread that
presents, as the window asks for itself), on the cores --cpus gives. Prints a
table of each run, then the figures of all rounds pooled with the ratios of
ours to the peer's, and the median of each round's ratio (ours and the peer
run one after the other, so that both see the machine's load of the moment).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import window_harness  # noqa: E402  (Xvfb, the programs' windows and their keys)

REFRESH_MS = 1000.0 / 70


def log_lines(path):
    with open(path) as log:
        return [line.split() for line in log if line.endswith("\n")]


def presents(lines):
    """The present times, in ms, of the frames presented (not only kept)."""
    return [int(f[3]) / 1000.0 for f in lines if f[0] == "frame" and len(f) >= 4 and int(f[3]) > 0]


def latencies(lines):
    """For each key: from its arrival to its picture going up, and the
    present of that picture, in ms (the key's line follows its frame's)."""
    found, present = [], 0.0
    for f in lines:
        if f[0] == "frame" and len(f) >= 4:
            present = int(f[3]) / 1000.0
        elif f[0] == "key" and len(f) >= 3:
            found.append(((int(f[2]) - int(f[1])) / 1000.0, present))
    return found


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))] if ordered else float("nan")


def spread(values):
    if not values:
        return {"count": 0, "median": float("nan"), "p99": float("nan"), "max": float("nan")}
    return {"count": len(values), "median": statistics.median(values), "p99": percentile(values, 0.99),
            "max": max(values)}


def type_keys(demo, delay_ms, names):
    done = subprocess.run(["xdotool", "key", "--delay", str(delay_ms)] + names, env=demo.env,
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise window_harness.Failure("xdotool: " + done.stderr)


def one_run(name, command, folder, env, title, options, scratch, number):
    log = os.path.join(scratch, "frames-%d.log" % number)
    window_harness.forget_window(env)
    if options.window:
        os.makedirs(os.path.dirname(window_harness.window_file(env)), exist_ok=True)
        with open(window_harness.window_file(env), "w") as settings:
            settings.write("[window]\nwidth=%d\nheight=%d\n" % options.window)
    demo = window_harness.Demo(command, folder, dict(env, SPRITEDEMO_FRAME_LOG=log), title=title)
    try:
        time.sleep(1.0)  # settled: the renderer set up, the first frames shown
        # Every frame changed: the presents and the CPU they take.
        start = len(log_lines(log))
        cpu, began = demo.cpu_seconds(), time.monotonic()
        type_keys(demo, 5, ["t", "t", "t", "space"] * int(options.seconds * 1000 / 5 / 4))
        cpu, wall = demo.cpu_seconds() - cpu, time.monotonic() - began
        busy = log_lines(log)[start:]
        time.sleep(1.0)  # the type-ahead emptied
        # A key now and then: from each key to its picture.
        start = len(log_lines(log))
        type_keys(demo, 30, ["t"] * int(options.latency_seconds * 1000 / 30))
        time.sleep(0.5)
        sparse = log_lines(log)[start:]
    finally:
        demo.stop()
    shown = presents(busy)
    return {
        "name": name,
        "presents": shown,
        "cpu share": cpu / wall,
        "cpu per frame": 1000.0 * cpu / max(1, len(shown)),
        "latencies": [latency for latency, _ in latencies(sparse)],
        # Before the present began: the wait for the frame's time.
        "waits": [latency - present for latency, present in latencies(sparse)],
        "unshown": sum(1 for _, present in latencies(sparse) if present == 0),
        "sparse presents": presents(sparse),
    }


def row(result):
    present, latency, wait = spread(result["presents"]), spread(result["latencies"]), spread(result["waits"])
    return ("| %s | %d | %.2f | %.2f | %.1f %% | %.2f | %d | %d | %.2f | %.2f | %.2f | %.2f | %.2f |"
            % (result["name"], present["count"], present["median"], present["p99"], 100 * result["cpu share"],
               result["cpu per frame"], latency["count"], result["unshown"], latency["median"], latency["p99"],
               latency["max"], wait["p99"], wait["max"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("peer")
    parser.add_argument("pictures")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0, help="of keys every 5 ms, a run")
    parser.add_argument("--latency-seconds", type=float, default=20.0, help="of t every 30 ms, a run")
    parser.add_argument("--cpus", default="", help="taskset's list of cores for both programs")
    parser.add_argument("--window", default="1280x960", help="the windows' size, WIDTHxHEIGHT")
    options = parser.parse_args()
    options.window = tuple(int(n) for n in options.window.split("x"))
    missing = window_harness.tools_missing()
    if missing:
        print(missing)
        return 77
    scratch, folder, env = window_harness.prepare(os.path.abspath(options.pictures), "bench-window-")
    env["LP_NUM_THREADS"] = "0"
    server, display = window_harness.start_xvfb("%dx%d" % (options.window[0] + 80, options.window[1] + 120))
    env["DISPLAY"] = display
    pin = ["taskset", "-c", options.cpus] if options.cpus else []
    programs = {
        "ours": (pin + [os.path.abspath(options.program)], "spritedemo"),
        "peer": (pin + [os.path.abspath(options.peer), "%dx%d" % options.window], "window peer"),
    }
    results = []
    load_at_start = " ".join("%.2f" % load for load in os.getloadavg())
    try:
        number = 0
        for round_number in range(options.rounds):
            # In turns, each first in every other round.
            order = ["ours", "peer"] if round_number % 2 == 0 else ["peer", "ours"]
            for name in order:
                number += 1
                command, title = programs[name]
                result = one_run(name, command, folder, env, title, options, scratch, number)
                result["round"] = round_number
                results.append(result)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    print("Window %d x %d, refresh %.2f ms. Presents (ms) and CPU while keys come every 5 ms; from a key's "
          "arrival to its picture (ms) with t every 30 ms." % (options.window + (REFRESH_MS,)))
    print()
    header = ("| run | presents | median | p99 | CPU, share of a core | CPU ms a present | keys | of them unseen "
              "| latency median | p99 | max | wait before the present p99 | max |")
    rule = "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
    print(header)
    print(rule)
    for result in results:
        print(row(result))
    print()
    pooled = {}
    for name in ("ours", "peer"):
        runs = [r for r in results if r["name"] == name]
        pooled[name] = {
            "name": name + ", all rounds",
            "presents": [p for r in runs for p in r["presents"]],
            "latencies": [k for r in runs for k in r["latencies"]],
            "waits": [k for r in runs for k in r["waits"]],
            "unshown": sum(r["unshown"] for r in runs),
            "cpu share": statistics.median(r["cpu share"] for r in runs),
            "cpu per frame": statistics.median(r["cpu per frame"] for r in runs),
            "sparse presents": [p for r in runs for p in r["sparse presents"]],
        }
    print(header)
    print(rule)
    for name in ("ours", "peer"):
        print(row(pooled[name]))
    ours, peer = pooled["ours"], pooled["peer"]
    o, p = spread(ours["presents"]), spread(peer["presents"])
    ol, pl = spread(ours["latencies"]), spread(peer["latencies"])
    ow = spread(ours["waits"])
    sparse = spread(ours["sparse presents"])
    print()
    print("ours / peer, all rounds pooled: present median %.3f, p99 %.3f; CPU a core %.3f, a present %.3f (the medians of the runs); "
          "latency median %.3f, p99 %.3f"
          % (o["median"] / p["median"], o["p99"] / p["p99"], ours["cpu share"] / peer["cpu share"],
             ours["cpu per frame"] / peer["cpu per frame"], ol["median"] / pl["median"], ol["p99"] / pl["p99"]))
    # Each round's ours against the peer's just before or after it: what the
    # machine's load did meanwhile is shared by both.
    def each_round(figure):
        pairs = [(o, p) for o in results for p in results
                 if o["name"] == "ours" and p["name"] == "peer" and o["round"] == p["round"]]
        ratios = sorted(figure(o) / figure(p) for o, p in pairs)
        return "%.3f (%.3f to %.3f)" % (statistics.median(ratios), ratios[0], ratios[-1])
    print("ours / peer, the median of the rounds' ratios (their range): present median %s, p99 %s; CPU a core %s; "
          "latency median %s, p99 %s"
          % (each_round(lambda r: spread(r["presents"])["median"]), each_round(lambda r: spread(r["presents"])["p99"]),
             each_round(lambda r: r["cpu share"]), each_round(lambda r: spread(r["latencies"])["median"]),
             each_round(lambda r: spread(r["latencies"])["p99"])))
    peer_sparse = spread(peer["sparse presents"])
    print("presents with t every 30 ms: ours median %.2f, p99 %.2f ms; the peer's median %.2f, p99 %.2f ms"
          % (sparse["median"], sparse["p99"], peer_sparse["median"], peer_sparse["p99"]))
    for name, bound in (("the median", REFRESH_MS + sparse["median"]), ("the p99", REFRESH_MS + sparse["p99"])):
        print("latency p99 %.2f ms against one refresh and %s of those presents (%.2f ms): %s"
              % (ol["p99"], name, bound, "met" if ol["p99"] <= bound else "not met"))
    print("the wait before each key's present began, p99 %.2f ms against one refresh (%.2f ms): %s"
          % (ow["p99"], REFRESH_MS, "met" if ow["p99"] <= REFRESH_MS else "not met"))
    print()
    print("Load average at the start: %s; at the end: %s"
          % (load_at_start, " ".join("%.2f" % load for load in os.getloadavg())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
