#!/usr/bin/python3
"""The capture tool's files for the run its benchmark encodes (the keys of
bench/capture_bench.cpp): each file written twice, at 1 x 1 and at 5 x 6,
compared byte for byte; then every PNG frame and every GIF frame decoded by
Pillow, which shares no code with libspng or with our GIF encoder, and the
two compared pixel for pixel in RGB for each hundredth of a second, the
GIF's changed rectangles laid over the frames before them as a viewer does.

    bench-capture-files.py SPRITEDEMO_CAPTURE PICTURES_FOLDER
    scripts/bench capture-files    the same on build/bench, built first

Prints a line per scale and exits 1 when a file differs between the runs or
a frame between the two formats."""
import filecmp
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageSequence

# The keys of bench/capture_bench.cpp's demoFrames(), and Esc.
KEYS = "1111 3333 tttt 2222 4444 5555 6666 t t t 1111 3333 tttt 2222 4444 5555 6666 t t t \\e"


def capture(tool, pictures, out, scale):
    png, gif = os.path.join(out, "png"), os.path.join(out, "run.gif")
    done = subprocess.run([tool, "--keys", KEYS, "--scale", scale, "--png", png, "--gif", gif], cwd=pictures,
                          capture_output=True, text=True, check=True)
    return png, gif, int(done.stdout.split()[0])


def same_files(first, second):
    names = sorted(os.listdir(first))
    if names != sorted(os.listdir(second)):
        return False
    match, mismatch, errors = filecmp.cmpfiles(first, second, names, shallow=False)
    return not mismatch and not errors


def main():
    tool, pictures = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failed = False
    for scale in ("1", "5x6"):
        with tempfile.TemporaryDirectory(prefix="capture-files-") as scratch:
            runs = []
            for run in ("a", "b"):
                os.mkdir(os.path.join(scratch, run))
                runs.append(capture(tool, pictures, os.path.join(scratch, run), scale))
            (png_a, gif_a, frames), (png_b, gif_b, _) = runs
            pngs_same = same_files(png_a, png_b)
            gifs_same = filecmp.cmp(gif_a, gif_b, shallow=False)
            names = sorted(os.listdir(png_a))
            png_frames = []
            for name in names:
                with Image.open(os.path.join(png_a, name)) as picture:
                    png_frames.append(picture.convert("RGB").tobytes())
            # Each frame for its hundredths of a second at 70 frames a second
            # (platform/frame_time.h); the GIF holds a repeated frame once, longer.
            png_frames = [picture for n, picture in enumerate(png_frames)
                          for _ in range((n + 1) * 100 // 70 - n * 100 // 70)]
            with Image.open(gif_a) as animation:
                gif_frames = [frame.convert("RGB").tobytes() for frame in ImageSequence.Iterator(animation)
                              for _ in range(frame.info.get("duration", 0) // 10)]
            differing = sum(1 for p, g in zip(png_frames, gif_frames) if p != g)
            counts_agree = len(png_frames) == len(gif_frames) == frames * 100 // 70
            ok = pngs_same and gifs_same and counts_agree and differing == 0
            failed |= not ok
            print("scale %s: %d frames; PNG files of the two runs %s, GIF files %s; decoded, %d hundredths of PNG and "
                  "%d of GIF frames, %d differing in RGB: %s" %
                  (scale, frames, "identical" if pngs_same else "DIFFERENT", "identical" if gifs_same else "DIFFERENT",
                   len(png_frames), len(gif_frames), differing, "ok" if ok else "FAILED"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
