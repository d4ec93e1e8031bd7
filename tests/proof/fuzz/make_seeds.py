#!/usr/bin/python3
"""Writes the fuzzer's seed corpus into a folder: the demo's own pictures,
the same kind of picture as ImageMagick and Pillow write it, and broken
files cut from them.

    make_seeds.py OUTPUT_FOLDER OBJ16_PCX OBJ16BG_PCX
"""
import os
import random
import subprocess
import sys

from PIL import Image

CHUNK = 5120
HEADER = 128


def known_image():
    """A 320 x 200 palette image with colour 0 regions and a palette that
    uses the whole 8-bit range of each component."""
    image = Image.new("P", (320, 200))
    palette = []
    for i in range(256):
        palette += [i, 255 - i, (i * 73 + 5) % 256]
    image.putpalette(palette)
    image.putdata([0 if (x // 40 + y // 25) % 3 == 0 else (x * 3 + y * 5) % 256
                   for y in range(200) for x in range(320)])
    return image


def stream_end(data):
    """Where the coded pixels of a well-formed file end."""
    position, pixels = HEADER, 0
    while pixels < 64000:
        byte = data[position]
        if byte >= 0xC0:
            pixels += (byte & 0x3F) or 256
            position += 2
        else:
            pixels += 1
            position += 1
    return position


def broken_files(good):
    """Files that end early or in odd places, cut from a good one."""
    end = stream_end(good)
    runs = [i for i in range(HEADER, end - 1) if good[i] >= 0xC0]
    middle_run = runs[len(runs) // 2]
    return {
        "empty": b"",
        "header-part": good[:60],
        "header-only": good[:HEADER],
        "128-bytes-of-markers": bytes([0xC0]) * HEADER,
        "cut-after-a-run": good[:middle_run + 2],
        "last-byte-a-marker": good[:middle_run + 1],
        "ends-at-chunk-end": good[:HEADER] + bytes([1]) * CHUNK,
        "marker-at-chunk-end": good[:HEADER] + bytes([1]) * (CHUNK - 1) + bytes([0xC5]),
        "short-palette": good[:end + 1 + 300],
        "no-palette": good[:end],
    }


def main():
    out, sheet, background = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name + ".pcx"), "wb") as file:
            file.write(data)

    for name, path in (("obj16", sheet), ("obj16bg", background)):
        with open(path, "rb") as file:
            data = file.read()
        write(name, data)
        for kind, broken in broken_files(data).items():
            write(name + "-" + kind, broken)

    rng = random.Random(5)
    for size in (3000, 100000):
        write("random-%d" % size, bytes(rng.randrange(256) for _ in range(size)))

    source = os.path.join(out, "known.bmp")
    known_image().save(source)
    known_image().save(os.path.join(out, "pillow.pcx"))
    subprocess.run(["/usr/bin/convert", source, os.path.join(out, "imagemagick.pcx")], check=True)
    rgb = known_image().convert("RGB")
    rgb.save(os.path.join(out, "pillow-rgb.pcx"))
    os.remove(source)


if __name__ == "__main__":
    main()
