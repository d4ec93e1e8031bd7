#!/usr/bin/python3
"""A PCX file as Pillow reads it: pillow_pcx.py FILE.pcx OUT writes OUT with
the width and height (two bytes each, low first), the palette indices row
after row and the 768 bytes of the palette."""
import sys

from PIL import Image

picture = Image.open(sys.argv[1])
if picture.mode != "P":
    raise SystemExit("%s: mode %s, not a palette picture" % (sys.argv[1], picture.mode))
palette = picture.getpalette()
palette = (palette + [0] * 768)[:768]
with open(sys.argv[2], "wb") as out:
    out.write(bytes([picture.width & 255, picture.width >> 8, picture.height & 255, picture.height >> 8]))
    out.write(picture.tobytes())
    out.write(bytes(palette))
