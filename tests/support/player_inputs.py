#!/usr/bin/python3
"""Pictures of a player's own, for the tests of spritedemo-pictures:

    player_inputs.py FOLDER

photo.jpg (640 x 480, a smooth picture with shapes) and reference.rgb (the
photo as Pillow reads it, resampled to 320 x 200 with its bilinear filter: 4:3 shown on the
demo's 4:3 screen fills it); sprite0.png ... sprite7.png (100 x 100, RGBA,
shapes with soft edges on a see-through ground) and sheet.png (the eight
in a 4 x 2 grid); keyed.png (RGB, a shape on magenta); broken.png (the first
half of sprite0.png); anim.gif; tiny.png (3 x 1).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

COLOURS = [(220, 40, 40), (40, 200, 80), (60, 80, 230), (230, 200, 40),
           (200, 90, 220), (30, 190, 200), (240, 140, 30), (120, 120, 120)]


def photo():
    w, h = 640, 480
    red = Image.linear_gradient("L").resize((w, h))
    green = Image.linear_gradient("L").rotate(90).resize((w, h))
    blue = Image.radial_gradient("L").resize((w, h))
    picture = Image.merge("RGB", (red, green, blue))
    draw = ImageDraw.Draw(picture)
    draw.ellipse((380, 60, 520, 200), fill=(250, 220, 60))
    draw.rectangle((40, 300, 260, 460), fill=(30, 120, 40))
    return picture.filter(ImageFilter.GaussianBlur(2))


def sprite(n):
    """Drawn at four times the size and averaged down: edges of partial alpha."""
    big = Image.new("RGBA", (400, 400), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    colour = COLOURS[n] + (255,)
    if n % 4 == 0:
        draw.ellipse((40, 40, 360, 360), fill=colour)
    elif n % 4 == 1:
        draw.polygon([(200, 20), (380, 380), (20, 380)], fill=colour)
    elif n % 4 == 2:
        draw.rectangle((60, 60, 340, 340), fill=colour)
        draw.ellipse((140, 140, 260, 260), fill=(255, 255, 255, 255))
    else:
        draw.ellipse((40, 100, 360, 300), fill=colour)
        draw.rectangle((180, 20, 220, 380), fill=(120, 60, 20, 255))
    return big.resize((100, 100), Image.BOX)


def main():
    folder = sys.argv[1]
    picture = photo()
    picture.save(os.path.join(folder, "photo.jpg"), quality=92)
    seen = Image.open(os.path.join(folder, "photo.jpg")).convert("RGB")
    with open(os.path.join(folder, "reference.rgb"), "wb") as out:
        out.write(seen.resize((320, 200), Image.BILINEAR).tobytes())
    sheet = Image.new("RGBA", (400, 200), (0, 0, 0, 0))
    for n in range(8):
        one = sprite(n)
        one.save(os.path.join(folder, "sprite%d.png" % n))
        sheet.paste(one, (n % 4 * 100, n // 4 * 100))
    sheet.save(os.path.join(folder, "sheet.png"))
    keyed = Image.new("RGB", (80, 80), (255, 0, 255))
    ImageDraw.Draw(keyed).rectangle((20, 20, 59, 59), fill=(10, 150, 90))
    keyed.save(os.path.join(folder, "keyed.png"))
    whole = open(os.path.join(folder, "sprite0.png"), "rb").read()
    with open(os.path.join(folder, "broken.png"), "wb") as out:
        out.write(whole[:len(whole) // 2])
    Image.new("P", (10, 10)).save(os.path.join(folder, "anim.gif"))
    Image.new("RGBA", (3, 1), (9, 9, 9, 255)).save(os.path.join(folder, "tiny.png"))


if __name__ == "__main__":
    main()
