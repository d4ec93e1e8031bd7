#!/usr/bin/env python3
"""Makes the page one file, with the program and its pictures inside.

    one_page.py SITE OUT

SITE holds the page and its three files (spritedemo.html, .js, .wasm,
.data). OUT is the page with the script inline, the program and the pictures
in it as data: addresses, which the script fetches as it fetches the files
(a browser fetches a data: address from a page opened from disk too), and
without the hints that ask for the files ahead. It needs nothing beside it.
"""
import base64
import os
import re
import sys


def text_of(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def data_address(path, kind):
    with open(path, "rb") as file:
        return "data:" + kind + ";base64," + base64.b64encode(file.read()).decode("ascii")


def replace_once(text, old, new, where):
    if text.count(old) != 1:
        sys.exit(f"one_page.py: {where} should name {old} once, and names it {text.count(old)} times")
    return text.replace(old, new)


def main():
    site, target = sys.argv[1:3]
    script = text_of(os.path.join(site, "spritedemo.js"))
    script = replace_once(script, '"spritedemo.wasm"',
                          '"' + data_address(os.path.join(site, "spritedemo.wasm"), "application/wasm") + '"',
                          "spritedemo.js")
    script = replace_once(script, '"spritedemo.data"',
                          '"' + data_address(os.path.join(site, "spritedemo.data"), "application/octet-stream") + '"',
                          "spritedemo.js")
    # Inside <script>, only these would end it early or change how it is read.
    if re.search(r"</script|<!--", script, flags=re.I):
        sys.exit("one_page.py: spritedemo.js holds </script or <!--, which cannot stand inside the page")
    page = text_of(os.path.join(site, "spritedemo.html"))
    page, hints = re.subn(r'<link rel="preload" href="spritedemo\.(js|wasm|data)"[^>]*> ?', "", page)
    if hints != 3:
        sys.exit(f"one_page.py: spritedemo.html should ask ahead for the three files, and asks for {hints}")
    page = replace_once(page, '<script async type="text/javascript" src="spritedemo.js"></script>',
                        "<script>" + script + "</script>", "spritedemo.html")
    with open(target + ".part", "w", encoding="utf-8") as out:
        out.write(page)
    os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
