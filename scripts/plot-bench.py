#!/usr/bin/env python3
"""Plots time per pixel against square size for our scaler, the plain
column loop and SDL_BlitScaled, from one benchmark run.

    plot-bench.py RESULTS.json OUT.svg

Needs matplotlib (Debian: python3-matplotlib)."""

import json
import sys

import matplotlib

matplotlib.use("Agg")
matplotlib.rcParams["svg.hashsalt"] = "spritedemo"  # the same SVG for the same figures
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.ticker  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        rows = json.load(f)["benchmarks"]
    series, strips = {}, {}
    for row in rows:
        name = row["run_name"]
        if name.startswith("scaler/") and name.split("/")[2].split(":")[0] in ("rows", "cols"):
            if row.get("run_type") != "aggregate" or row.get("aggregate_name") == "median":
                kind, shown = name.split("/")[2].split(":")
                strips.setdefault((name.split("/")[1], kind), {})[int(shown)] = row["per_pixel"] * 1e9
    for row in rows:
        name = row["run_name"]
        if not name.startswith("scaler/") or "/size:" not in name or name.split("/")[1] == "floor":
            continue
        if row.get("run_type") == "aggregate" and row.get("aggregate_name") != "median":
            continue
        scaler, size = name.split("/")[1], int(name.split("size:")[1])
        series.setdefault(scaler, {})[size] = row["per_pixel"] * 1e9
    labels = {
        "ours": "drawScaledSprite (by strips, up to 32 bytes at a time)",
        "columns": "plain column loop",
        "sdl": "SDL_BlitScaled, 32-bit, colour key",
    }
    fig, (ax, strip_ax) = plt.subplots(1, 2, figsize=(12, 5.5))
    for (scaler, kind), points in sorted(strips.items()):
        shown = sorted(points)
        strip_ax.plot(shown, [points[k] for k in shown], "o-" if kind == "rows" else "s--", markersize=4,
                      label="%s, %s of the 256-pixel square" % (scaler, "rows" if kind == "rows" else "columns"))
    strip_ax.set_yscale("log")
    strip_ax.set_xlabel("rows (or columns) left by the window")
    strip_ax.set_ylabel("time per pixel drawn, ns")
    strip_ax.set_title("Clipped strips against the memset floor")
    strip_ax.grid(True, which="both", alpha=0.3)
    strip_ax.legend(fontsize=7)
    for scaler, style in (("sdl", "s-"), ("columns", "o-"), ("ours", "D-")):
        if scaler in series:
            sizes = sorted(series[scaler])
            ax.plot(sizes, [series[scaler][s] for s in sizes], style, label=labels[scaler], markersize=4)
    ax.set_xscale("log", base=2)
    ticks = sorted(series.get("ours", {}))
    ax.set_xticks(ticks)
    ax.xaxis.set_major_formatter(matplotlib.ticker.ScalarFormatter())
    ax.xaxis.set_minor_locator(matplotlib.ticker.NullLocator())
    ax.set_yscale("log")
    ax.set_xlabel("square size, pixels across (above 183 the square is cut to the window's 183 rows)")
    ax.set_ylabel("time per pixel drawn, ns")
    ax.set_title("One 64 x 64 sprite scaled into the 320 x 200 frame")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.15))
    fig.tight_layout()
    fig.savefig(sys.argv[2], metadata={"Date": None})


if __name__ == "__main__":
    main()
