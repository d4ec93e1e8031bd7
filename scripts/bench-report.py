#!/usr/bin/env python3
"""Prints the benchmark figures of one run as Markdown: each figure beside
the baseline measured in the same run, and their ratio against its goal.

    bench-report.py RESULTS.json [MORE.json ...] [--peak-kib N]

The results are Google Benchmark JSON files with median aggregates (run with
--benchmark_repetitions). Only the standard library is needed."""

import argparse
import json
import sys


def medians(paths):
    """Median aggregate of every benchmark, by name; and the machine context."""
    rows, context = {}, None
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data.get("context", {})
        for row in data["benchmarks"]:
            if row.get("run_type") == "aggregate" and row.get("aggregate_name") == "median":
                rows[row["run_name"]] = row
            elif row.get("run_type") == "iteration" and row["run_name"] not in rows:
                rows[row["run_name"]] = row  # a run without repetitions
    return rows, context


def nanoseconds(row, field="real_time"):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[row.get("time_unit", "ns")]
    return row[field] * scale


def find(rows, name):
    """The row named name, or else the first whose name goes on from it
    ("present/showFrame/min_time:2.000"); the exact name first, because
    "frame/compose" is also the start of "frame/compose/worst:100"."""
    if name in rows:
        return rows[name]
    for key, row in rows.items():
        if key.startswith(name + "/"):
            return row
    return None


def verdict(met):
    return "met" if met else "**not met**"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("results", nargs="+")
    parser.add_argument("--peak-kib", type=int, help="peak resident memory of spritedemo-capture --keys '\\e'")
    args = parser.parse_args()
    rows, context = medians(args.results)
    out = []

    def table(header, lines):
        out.append("| " + " | ".join(header) + " |")
        out.append("|" + "---|" * len(header))
        out.extend("| " + " | ".join(line) + " |" for line in lines)
        out.append("")

    out.append("Medians of %s repetitions, interleaved at random; ratios are of those medians." %
               next((r.get("repetitions") for r in rows.values() if r.get("repetitions")), 1))
    out.append("")

    out.append("### 1. copyBytes of 64,000 bytes against std::memmove (goal: at most 1.1 times)")
    out.append("")
    lines = []
    for direction in ("forward", "backward", "equal"):
        ours, base = find(rows, "copy/copyBytes/" + direction), find(rows, "copy/memmove/" + direction)
        if ours and base:
            ratio = nanoseconds(ours) / nanoseconds(base)
            lines.append([direction, "%.1f ns" % nanoseconds(ours), "%.1f ns" % nanoseconds(base), "%.2f" % ratio,
                          verdict(ratio <= 1.1)])
    table(["direction", "copyBytes", "memmove", "ratio", "goal"], lines)

    out.append("### 2. One frame of the starting scene against its floor (goal: at most 2.5 times)")
    out.append("")
    frame, floor, columns = find(rows, "frame/compose"), find(rows, "frame/floor"), find(rows, "frame/columns")
    if frame and floor:
        lines = [["background copy, renderScene, copy to display", "%.2f us" % (nanoseconds(frame) / 1e3),
                  "%.2f" % (nanoseconds(frame) / nanoseconds(floor)), verdict(nanoseconds(frame) <= 2.5 * nanoseconds(floor))]]
        if columns:
            lines.append(["the same with the plain column loop", "%.2f us" % (nanoseconds(columns) / 1e3),
                          "%.2f" % (nanoseconds(columns) / nanoseconds(floor)), ""])
        lines.append(["floor: 2 memmoves of 64,000 bytes, a memset of %d bytes" % floor.get("covered_pixels", 0),
                      "%.2f us" % (nanoseconds(floor) / 1e3), "1.00", ""])
        table(["frame", "time", "times the floor", "goal"], lines)

    out.append("### 2b. The worst frame (four objects over the whole view) and the empty scene (goal: at most 2 times the floor)")
    out.append("")
    lines = []
    for case in ("worst:100", "worst:10", "worst:1", "empty"):
        ours, plain, base, rewrite = (find(rows, "frame/%s/%s" % (k, case))
                                      for k in ("compose", "columns", "floor", "rewritefloor"))
        if ours and base:
            ratio = nanoseconds(ours) / nanoseconds(base)
            lines.append([case, "%.2f us" % (nanoseconds(ours) / 1e3), "%.2f us" % (nanoseconds(plain) / 1e3) if plain else "",
                          "%.2f us" % (nanoseconds(base) / 1e3), "%.2f" % ratio,
                          "%.2f us" % (nanoseconds(rewrite) / 1e3) if rewrite else "",
                          "%.2f" % (nanoseconds(ours) / nanoseconds(rewrite)) if rewrite else "", verdict(ratio <= 2)])
    table(["scene", "ours", "column loop", "memset floor", "ours / floor", "rewrite floor", "ours / rewrite floor", "goal"],
          lines)

    out.append("### 2c. Clipped strips and small squares (goals: not slower than the loop, at most 10 times the memset floor)")
    out.append("")
    lines = []
    strips = sorted((k.split("/")[2] for k in rows if k.startswith("scaler/ours/") and
                     k.split("/")[2].split(":")[0] in ("rows", "cols", "size")),
                    key=lambda c: (c.split(":")[0], int(c.split(":")[1])))
    for case in strips:
        ours, plain, base = (find(rows, "scaler/%s/%s" % (k, case)) for k in ("ours", "columns", "floor"))
        if ours and plain and base:
            o, p, b = nanoseconds(ours), nanoseconds(plain), nanoseconds(base)
            lines.append([case, "%.0f ns" % o, "%.0f ns" % p, "%.1f ns" % b, "%.2f" % (p / o), "%.1f" % (o / b),
                          verdict(o <= p and o <= 10 * b)])
    table(["case", "ours", "column loop", "memset floor", "loop / ours", "ours / floor", "goals"], lines)

    out.append("### 3. drawScaledSprite for one object, per pixel of its square")
    out.append("")
    out.append("Goals: at least 4 times faster than the plain column loop at depth 640 and at depth 2; "
               "faster than SDL_BlitScaled at every size (every size of the sweep below is in the plot).")
    out.append("")
    lines = []
    for case in ("depth:640", "depth:160", "depth:2000", "depth:2_x:720"):
        ours, plain, sdl = (find(rows, "scaler/%s/%s" % (k, case)) for k in ("ours", "columns", "sdl"))
        if not (ours and plain and sdl):
            continue
        p = [r["per_pixel"] * 1e9 for r in (ours, plain, sdl)]
        speedup, over_sdl = p[1] / p[0], p[2] / p[0]
        goal = speedup >= 4 if case in ("depth:640", "depth:2_x:720") else True
        lines.append([case.replace("_", ", "), "%d" % ours.get("pixels", 0), "%.3f ns" % p[0], "%.3f ns" % p[1],
                      "%.1f" % speedup, "%.3f ns" % p[2], "%.1f" % over_sdl, verdict(goal and over_sdl > 1)])
    table(["object", "pixels", "ours", "column loop", "loop / ours", "SDL_BlitScaled", "SDL / ours", "goals"], lines)
    sizes = sorted({int(k.split("size:")[1]) for k in rows if k.startswith("scaler/ours/size:")})
    slowest = []
    for size in sizes:
        ours, sdl = find(rows, "scaler/ours/size:%d" % size), find(rows, "scaler/sdl/size:%d" % size)
        plain = find(rows, "scaler/columns/size:%d" % size)
        if ours and sdl and plain:
            slowest.append((sdl["per_pixel"] / ours["per_pixel"], plain["per_pixel"] / ours["per_pixel"], size))
    if slowest:
        worst = min(slowest)
        out.append("Sweep of squares from %d to %d pixels across: SDL / ours is at least %.1f (at %d), "
                   "loop / ours from %.2f to %.1f; %s." %
                   (sizes[0], sizes[-1], worst[0], worst[2], min(s[1] for s in slowest), max(s[1] for s in slowest),
                    "faster than SDL at every size" if worst[0] > 1 else "**slower than SDL at some size**"))
        out.append("")

    out.append("### 4. PCX decoding against the peer decoders (goal: at most 1.1 times the mask peer)")
    out.append("")
    lines = []
    for picture in ("obj16.pcx", "obj16bg.pcx"):
        decode, peer, mask, copy, load = (find(rows, "pcx/%s/%s" % (k, picture))
                                          for k in ("decode", "peer", "maskpeer", "memcpy", "load"))
        if decode and peer and mask:
            ratio = nanoseconds(decode) / nanoseconds(mask)
            lines.append([picture, "%d" % decode.get("file_bytes", 0), "%.1f us" % (nanoseconds(decode) / 1e3),
                          "%.1f us" % (nanoseconds(peer) / 1e3), "%.2f" % (nanoseconds(decode) / nanoseconds(peer)),
                          "%.1f us" % (nanoseconds(mask) / 1e3), "%.2f" % ratio,
                          "%.2f us" % (nanoseconds(copy) / 1e3) if copy else "",
                          "%.1f us" % (nanoseconds(load) / 1e3) if load else "", verdict(ratio <= 1.1)])
    table(["picture", "file bytes", "decode", "word peer", "decode / word peer", "mask peer", "decode / mask peer",
           "memcpy of the file", "loadPcx from the file", "goal"], lines)

    out.append("### 5. The window backend's present against a one-pass SDL peer, 1280 x 960 "
               "(goal: process CPU at most 1.3 times)")
    out.append("")
    shown, convert, peer = find(rows, "present/showFrame"), find(rows, "present/convert"), find(rows, "present/peer")
    lines = []
    if convert:
        lines.append(["indices to 32-bit colour (pixelColours, convertFrame)", "%.1f us" % (nanoseconds(convert) / 1e3),
                      "", "", "", ""])
    for name, row in (("showFrame: convert, magnify, upload, render, present, hold one refresh", shown),
                      ("peer: write, upload, one nearest pass, present, hold one refresh", peer)):
        if row:
            process = row.get("process_cpu", 0) * 1e3
            ratio, goal = "", ""
            if row is shown and peer and peer.get("process_cpu"):
                ratio = "%.2f" % (row["process_cpu"] / peer["process_cpu"])
                goal = verdict(row["process_cpu"] <= 1.3 * peer["process_cpu"])
            lines.append(["%s (%s)" % (name, row.get("label", "")), "%.2f ms" % (nanoseconds(row) / 1e6),
                          "%.3f ms" % (nanoseconds(row, "cpu_time") / 1e6), "%.2f ms" % process, ratio, goal])
    table(["step", "wall time", "CPU of the calling thread", "CPU of the whole process", "ours / peer", "goal"], lines)

    out.append("### 6. Memory")
    out.append("")
    heap = find(rows, "startup/heap")
    lines = []
    if heap:
        lines.append(["heap in use after start-up", "%d bytes in %d blocks" % (heap["heap_bytes"], heap["heap_blocks"])])
    if args.peak_kib:
        lines.append(["peak resident memory of spritedemo-capture --keys '\\e'", "%d KiB" % args.peak_kib])
    table(["what", "amount"], lines)

    out.append("### 7. The capture tool's files, per frame of a run of the demo (goals: PNG at least 2.5 times "
               "faster than level 9 unfiltered, at most 1.1 times its bytes; GIF at most 1.5 times the giflib peer)")
    out.append("")
    lines = []
    for scale in ("1x1", "5x6"):
        ours, before = find(rows, "png/in_use/" + scale), find(rows, "png/level9_unfiltered/" + scale)
        if ours and before:
            speed = before["per_frame"] / ours["per_frame"]
            size = ours["bytes_per_frame"] / before["bytes_per_frame"]
            lines.append(["PNG, level 5, Up for repeated rows, against level 9 unfiltered, " + scale,
                          "%.3f ms" % (ours["per_frame"] * 1e3), "%.3f ms" % (before["per_frame"] * 1e3),
                          "%.2f times faster" % speed, "%.0f / %.0f bytes: %.3f" % (
                              ours["bytes_per_frame"], before["bytes_per_frame"], size),
                          verdict(speed >= 2.5 and size <= 1.1)])
    ours, peer = find(rows, "gif/ours"), find(rows, "gif/peer")
    if ours and peer:
        ratio = ours["per_frame"] / peer["per_frame"]
        lines.append(["GIF, 1x1, against giflib writing the changed rectangle", "%.1f us" % (ours["per_frame"] * 1e6),
                      "%.1f us" % (peer["per_frame"] * 1e6), "%.2f times its time" % ratio,
                      "%.0f / %.0f bytes" % (ours["bytes_per_frame"], peer["bytes_per_frame"]), verdict(ratio <= 1.5)])
    table(["file", "ours", "baseline", "time", "bytes per frame, ours / baseline", "goal"], lines)

    if context:
        out.append("Run on %s CPUs at %s MHz; load average %s." %
                   (context.get("num_cpus"), context.get("mhz_per_cpu"),
                    ", ".join("%.2f" % x for x in context.get("load_avg", []))))
    print("\n".join(out))


if __name__ == "__main__":
    sys.exit(main())
