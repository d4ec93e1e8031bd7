#!/usr/bin/python3
"""Every key and option can be found where a player looks for it:

    documented_keys_test.py SPRITEDEMO SPRITEDEMO_CAPTURE SOURCE SPRITEDEMO_PICTURES

- Each key of the table of keys (src/platform/keys.table), the demo's and
  the window's, in `spritedemo --help`, in spritedemo(6), in the player's
  guide and in the README's page on playing (docs/playing.md); the page's
  help is made from the same table.
- F1, the card of the keys, also in the Windows readme, which also tells
  of --play.
- Each gamepad control in those five, in the README and in the Windows
  readme.
- Each option of the spritedemo command in its --help, spritedemo(6) and the
  guide; each option that `spritedemo-capture --help` lists in
  spritedemo-capture(6) and in docs/capture.md, and the key files F9 writes in
  both manual pages; each option that `spritedemo-pictures --help` lists in
  spritedemo-pictures(6), and the command itself in the guide.

Exits 0 when all holds, 1 when something is missing.
"""
import html
import os
import re
import subprocess
import sys

# Other spellings that name a key of the table.
SPELLINGS = {"Ctrl-C": ("Ctrl-C", "Ctrl+C")}


def table_keys(path):
    """The keys of the table of keys, with whose they are: [(names, whose)]."""
    keys = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        fields = [field.strip() for field in line.split("|")]
        keys.append((SPELLINGS.get(fields[0], (fields[0],)), fields[1]))
    return keys
# Each gamepad control, in the words every document uses for it.
CONTROLS = ["D-pad", "left stick", "shoulder", "trigger", "south button", "west button", "Back"]
OPTIONS = ["--help", "--version", "FOLDER", "--play", "--at", "--sprites", "--background"]


def manual(path):
    """A manual page's source as it reads: escapes and font changes gone."""
    text = open(path).read()
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-").replace("\\e", "\\")
    lines = []
    for line in text.splitlines():
        macro, _, rest = line.partition(" ")
        words = ["".join(pair) for pair in re.findall(r'"([^"]*)"|(\S+)', rest)]
        if macro in (".BR", ".RB", ".IR", ".RI", ".BI", ".IB"):
            line = "".join(words)  # alternating fonts, run together
        elif macro.startswith("."):
            line = rest.replace('"', "")
        lines.append(line)
    return "\n".join(lines)


def page_help(path):
    """The page's text, tags gone: <kbd>Alt</kbd>+<kbd>Enter</kbd> reads Alt+Enter."""
    text = open(path).read()
    text = re.sub(r"<script.*?</script>", "", text, flags=re.S)
    text = re.sub(r"<[^>]+>", "", text)
    return html.unescape(text)


def output(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit("FAILED: %s: status %d" % (command, done.returncode))
    return done.stdout


def main():
    spritedemo, capture, source, pictures = sys.argv[1:5]
    packaging = os.path.join(source, "packaging")
    documents = {
        "spritedemo --help": output([spritedemo, "--help"]),
        "spritedemo(6)": manual(os.path.join(packaging, "spritedemo.6")),
        "spritedemo-capture(6)": manual(os.path.join(packaging, "spritedemo-capture.6")),
        "spritedemo-pictures(6)": manual(os.path.join(packaging, "spritedemo-pictures.6")),
        "the page": page_help(os.path.join(source, "src/platform/web/shell.html")),
        "the guide": open(os.path.join(packaging, "README.player")).read(),
        "the README": open(os.path.join(source, "README.md")).read(),
        "docs/playing.md": open(os.path.join(source, "docs", "playing.md")).read(),
        "docs/capture.md": open(os.path.join(source, "docs", "capture.md")).read(),
        "the Windows readme": open(os.path.join(source, "docs", "windows-readme.txt")).read(),
    }
    capture_options = sorted(set(re.findall(r"--[a-z][a-z-]*", output([capture, "--help"])))) + ["--help"]
    pictures_options = sorted(set(re.findall(r"--[a-z][a-z-]*", output([pictures, "--help"]))))
    wanted = []
    for key, whose in table_keys(os.path.join(source, "src/platform/keys.table")):
        if whose == "page":
            continue
        for document in ("spritedemo --help", "spritedemo(6)", "the guide", "docs/playing.md"):
            wanted.append((key, document))
    wanted.append((("Print Screen",), "spritedemo --help"))
    wanted.append((("@KEY_TABLE_ROWS@",), "the page"))
    wanted.append((("F1",), "the Windows readme"))
    wanted.append((("--play",), "the Windows readme"))
    for control in CONTROLS:
        for document in ("spritedemo --help", "spritedemo(6)", "the page", "the guide", "docs/playing.md",
                         "the README", "the Windows readme"):
            wanted.append(((control,), document))
    for option in OPTIONS:
        for document in ("spritedemo --help", "spritedemo(6)", "the guide"):
            wanted.append(((option,), document))
    for option in capture_options:
        wanted.append(((option,), "spritedemo-capture(6)"))
        wanted.append(((option,), "docs/capture.md"))
    for option in pictures_options:
        wanted.append(((option,), "spritedemo-pictures(6)"))
    wanted.append((("spritedemo-pictures",), "the guide"))
    wanted.append((("spritedemo-pictures",), "spritedemo(6)"))
    for document in ("spritedemo(6)", "spritedemo-capture(6)", "the guide"):
        wanted.append((("--keys-file",), document))

    missing = ["%s in %s" % (" or ".join(names), document) for names, document in wanted
               if not any(name in documents[document] for name in names)]
    if missing:
        print("FAILED: not found: " + "; ".join(missing))
        return 1
    print("ok: %d keys and options found where they are looked for (%d places)" % (len(wanted), len(documents)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
