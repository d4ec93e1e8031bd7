#!/usr/bin/python3
"""An indexed PNG file as Pillow reads it, every chunk's CRC checked to the
end of the file: pillow_png.py FILE.png OUT writes OUT with the width and
height (four bytes each, low first), the index that is transparent plus one
(0 for none, 256 for any other tRNS), two bytes low first, the palette
indices row after row and the 768 bytes of the palette."""
import sys

from PIL import Image

with Image.open(sys.argv[1]) as checked:
    checked.verify()
picture = Image.open(sys.argv[1])
if picture.mode != "P":
    raise SystemExit("%s: mode %s, not a palette picture" % (sys.argv[1], picture.mode))
picture.load()
transparency = picture.info.get("transparency")
if transparency is None:
    transparent = 0
elif isinstance(transparency, int):
    transparent = transparency + 1
else:
    transparent = 256
palette = picture.getpalette()
palette = (palette + [0] * 768)[:768]
with open(sys.argv[2], "wb") as out:
    out.write(picture.width.to_bytes(4, "little") + picture.height.to_bytes(4, "little"))
    out.write(transparent.to_bytes(2, "little"))
    out.write(picture.tobytes())
    out.write(bytes(palette))
