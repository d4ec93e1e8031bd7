#!/usr/bin/env python3
"""Makes the page's shell smaller without changing what it shows or does.

    minify_page.py IN OUT TERSER

The style sheet and the markup lose their comments, the style sheet the
spaces around its punctuation too; the markup's runs of white space become
one space (the page holds no text whose spacing shows: its one <pre> is
filled at run time); each inline script is
shortened by TERSER, its global names kept, for Emscripten's code reads
them. Emscripten's {{{ SCRIPT }}} mark is kept as it is.
"""
import re
import subprocess
import sys


def style(css):
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    css = re.sub(r"\s+", " ", css)
    css = re.sub(r" ?([{};,>]) ?", r"\1", css)
    # "a: b" may lose its space; a selector's "a :hover" may not, and has none here.
    css = re.sub(r"([{;][-\w]+): ", r"\1:", css)
    return css.replace(";}", "}").strip()


def script(code, terser):
    run = subprocess.run([terser, "--compress", "--mangle"], input=code, capture_output=True, text=True, check=True)
    return run.stdout.strip()


def main():
    source, target, terser = sys.argv[1:4]
    page = open(source, encoding="utf-8").read()
    pieces = re.split(r"(<style>.*?</style>|<script>.*?</script>)", page, flags=re.S)
    out = []
    for piece in pieces:
        if piece.startswith("<style>"):
            out.append("<style>" + style(piece[len("<style>"):-len("</style>")]) + "</style>")
        elif piece.startswith("<script>"):
            out.append("<script>" + script(piece[len("<script>"):-len("</script>")], terser) + "</script>")
        else:
            out.append(re.sub(r"\s+", " ", re.sub(r"<!--.*?-->", "", piece, flags=re.S)))
    text = "".join(out).replace(" {{{ SCRIPT }}}", "\n{{{ SCRIPT }}}")
    open(target, "w", encoding="utf-8").write(text.strip() + "\n")


if __name__ == "__main__":
    main()
