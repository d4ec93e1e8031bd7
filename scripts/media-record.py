#!/usr/bin/python3
"""Whether the pictures of the README and docs/ show the tree as it is.

    media-record.py write SOURCE CAPTURE PICTURES   (scripts/make-media, after making them)
    media-record.py check SOURCE CAPTURE PICTURES   (the test docs.PicturesShowThisBuild)

SOURCE is the source tree, CAPTURE the built spritedemo-capture, PICTURES the
folder of the demo's two pictures.

- docs/screenshot.png and docs/demo.gif come from the capture tool alone, so
  `check` makes them again (scripts/make-media capture) and compares: the same
  bytes, or else the same frames once decoded (another zlib may pack the same
  pixels otherwise).
- docs/web.png and docs/phone.png are photographs of the page, whose text
  another machine's fonts draw otherwise, so they are not compared. What they
  show is the page's source, the frame its canvas shows as the page opens (the
  capture tool's first frame, in RGB) and the version in its footer; `write`
  keeps the sha256 of each, and of the two photographs, in docs/media.sha256,
  and `check` finds them unchanged.

Exits 0 when every picture is current, 1 naming each that is not.
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageSequence

RECORD = "docs/media.sha256"
PAGE_SOURCE = "src/platform/web/shell.html"
PAGE_PICTURES = ["docs/web.png", "docs/phone.png"]
CAPTURED = ["docs/screenshot.png", "docs/demo.gif"]
HEADER = """\
# What docs/web.png and docs/phone.png show, as they were made: written by
# scripts/make-media, checked by the test docs.PicturesShowThisBuild (./test).
# A line that no longer holds means the pictures show an older page: run
# scripts/make-media.
"""


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def file_sha256(path):
    with open(path, "rb") as f:
        return sha256(f.read())


def frames(path):
    """Each frame of a picture as shown: size and RGB, with the GIF's delays."""
    with Image.open(path) as image:
        return [(frame.size, frame.info.get("duration"), frame.convert("RGB").tobytes())
                for frame in ImageSequence.Iterator(image)]


def opening_frame(capture, pictures):
    """The sha256 of the capture tool's first frame, as the canvas shows it: RGB."""
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([capture, "--keys", "", "--png", scratch], cwd=pictures, check=True,
                       stdout=subprocess.DEVNULL)
        with Image.open(os.path.join(scratch, sorted(os.listdir(scratch))[0])) as frame:
            return sha256(frame.convert("RGB").tobytes())


def version(source):
    with open(os.path.join(source, "CMakeLists.txt")) as f:
        return re.search(r"project\(spritedemo VERSION (\S+)", f.read()).group(1)


def page_inputs(source, capture, pictures):
    """The record's lines: name, then what it was."""
    lines = [(PAGE_SOURCE, file_sha256(os.path.join(source, PAGE_SOURCE))),
             ("the canvas as the page opens", opening_frame(capture, pictures)),
             ("the version in the footer", version(source))]
    lines += [(name, file_sha256(os.path.join(source, name))) for name in PAGE_PICTURES]
    return lines


def write(source, capture, pictures):
    with open(os.path.join(source, RECORD), "w") as f:
        f.write(HEADER)
        for name, value in page_inputs(source, capture, pictures):
            f.write("%s  %s\n" % (value, name))
    print("wrote %s" % RECORD)
    return 0


def read_record(source):
    record = {}
    with open(os.path.join(source, RECORD)) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            value, name = line.rstrip("\n").split("  ", 1)
            record[name] = value
    return record


def check(source, capture, pictures):
    stale = []
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([os.path.join(source, "scripts/make-media"), "capture", capture, pictures, fresh],
                       check=True)
        for name in CAPTURED:
            made = os.path.join(fresh, os.path.basename(name))
            kept = os.path.join(source, name)
            if file_sha256(made) != file_sha256(kept) and frames(made) != frames(kept):
                stale.append("%s differs from what the capture tool makes of its keys now" % name)

    try:
        record = read_record(source)
    except FileNotFoundError:
        record = {}
    for name, value in page_inputs(source, capture, pictures):
        if name not in record:
            stale.append("%s has no line for %s" % (RECORD, name))
        elif record[name] != value:
            what = "is another picture" if name in PAGE_PICTURES else "has changed"
            stale.append("%s %s since %s were made" % (name, what, " and ".join(PAGE_PICTURES)))

    if stale:
        print("FAILED: pictures older than what they show (run scripts/make-media):\n  " + "\n  ".join(stale))
        return 1
    print("ok: %s show this tree: the capture tool's made again the same, the page's inputs as recorded"
          % ", ".join(CAPTURED + PAGE_PICTURES))
    return 0


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("write", "check"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    command, source, capture, pictures = sys.argv[1:]
    capture = os.path.abspath(capture)
    return (write if command == "write" else check)(os.path.abspath(source), capture, os.path.abspath(pictures))


if __name__ == "__main__":
    sys.exit(main())
