#!/usr/bin/python3
"""The capture tool as a whole, against its peers: the wall time of a run of
1,021 frames (the keys of bench/capture_bench.cpp ten times over, then Esc)
written as PNG files on 1, 2, 4 and 8 threads, the files the same for every
count; and its GIF against gifsicle -O3 of the same file, both decoded by
Pillow to the same pictures for the same hundredths of a second.

    bench/capture_tool.py SPRITEDEMO_CAPTURE PICTURES_FOLDER [ROUNDS]

The frames go to a folder in /dev/shm, so that the disk does not time them.
Prints one line per measure; exits 1 when files differ between thread counts
or the GIFs do not show the same. gifsicle is a peer here only (Debian's
package), never something the build needs."""
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageSequence

KEYS = "1111 3333 tttt 2222 4444 5555 6666 t t t 1111 3333 tttt 2222 4444 5555 6666 t t t " * 10 + "\\e"


def run(tool, pictures, *arguments):
    started = time.monotonic()
    subprocess.run([tool, "--keys", KEYS, *arguments], cwd=pictures, check=True, capture_output=True)
    return time.monotonic() - started


def digests(folder):
    """Each file's name and SHA-256."""
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).digest()
            for name in os.listdir(folder)}


def hundredths(path):
    """What the GIF shows in each hundredth of a second, in RGB."""
    shown = []
    with Image.open(path) as animation:
        for frame in ImageSequence.Iterator(animation):
            picture = frame.convert("RGB").tobytes()
            shown.extend([picture] * (frame.info.get("duration", 0) // 10))
    return shown


def main():
    tool, pictures = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    failed = False
    scratch = tempfile.mkdtemp(prefix="capture-tool-", dir="/dev/shm")
    try:
        for scale in ("1", "5x6"):
            reference = None
            single = None
            for threads in (1, 2, 4, 8):
                times = []
                for _ in range(rounds):
                    out = os.path.join(scratch, "png-%s-%d" % (scale, threads))
                    shutil.rmtree(out, ignore_errors=True)
                    times.append(run(tool, pictures, "--scale", scale, "--threads", str(threads), "--png", out))
                wall = statistics.median(times)
                single = single or wall
                files = digests(out)
                same = reference is None or files == reference
                reference = reference or files
                failed |= not same
                print("scale %s, %d thread%s: %.3f s wall for 1,021 PNG files (median of %d), %.2f times faster "
                      "than 1 thread; files %s" % (scale, threads, "" if threads == 1 else "s", wall, rounds,
                                                   single / wall, "the same" if same else "DIFFERENT"))
            ours = os.path.join(scratch, "ours-%s.gif" % scale)
            peer = os.path.join(scratch, "gifsicle-%s.gif" % scale)
            run(tool, pictures, "--scale", scale, "--gif", ours)
            subprocess.run(["gifsicle", "-O3", ours, "-o", peer], check=True)
            shown_ours, shown_peer = hundredths(ours), hundredths(peer)
            same = shown_ours == shown_peer
            failed |= not same
            print("scale %s: GIF %d bytes, gifsicle -O3 of it %d bytes: %.3f times; %d hundredths, %s" %
                  (scale, os.path.getsize(ours), os.path.getsize(peer), os.path.getsize(ours) / os.path.getsize(peer),
                   len(shown_ours), "the same pictures" if same else "NOT THE SAME"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
