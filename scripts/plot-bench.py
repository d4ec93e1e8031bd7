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
    series = {}
    for row in rows:
        name = row["run_name"]
        if not name.startswith("scaler/") or "/size:" not in name:
            continue
        if row.get("run_type") == "aggregate" and row.get("aggregate_name") != "median":
            continue
        scaler, size = name.split("/")[1], int(name.split("size:")[1])
        series.setdefault(scaler, {})[size] = row["per_pixel"] * 1e9
    labels = {
        "ours": "drawScaledSprite (rows, 16 bytes at a time)",
        "columns": "plain column loop",
        "sdl": "SDL_BlitScaled, 32-bit, colour key",
    }
    fig, ax = plt.subplots(figsize=(7, 5.5))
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
