#!/usr/bin/python3
"""Warnings are errors in the developers' and CI's builds only:

    warning_flags_test.py SOURCE BUILD

- BUILD (a preset's build) compiles every file with -Werror.
- A plain configure of SOURCE, as a packager or a distribution makes it,
  compiles no file with -Werror, so a newer compiler's new warning cannot
  fail it.

Exits 0 when both hold, 1 when not.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def werror_files(build):
    with open(os.path.join(build, "compile_commands.json")) as commands:
        entries = json.load(commands)
    return len(entries), [entry["file"] for entry in entries if "-Werror" in entry["command"].split()]


def main():
    source, build = (os.path.abspath(path) for path in sys.argv[1:3])
    total, strict = werror_files(build)
    if total == 0 or len(strict) != total:
        print("FAILED: %d of the %d files of %s are built with -Werror" % (len(strict), total, build))
        return 1
    print("ok: all %d files of %s are built with -Werror" % (total, build))
    plain = tempfile.mkdtemp(prefix="spritedemo-plain-")
    try:
        done = subprocess.run(["cmake", "-S", source, "-B", plain, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                               "-DSPRITEDEMO_TESTS=OFF", "-DSPRITEDEMO_BENCH=OFF"],
                              capture_output=True, text=True)
        if done.returncode != 0:
            print("FAILED: a plain configure failed: %s" % done.stderr)
            return 1
        total, strict = werror_files(plain)
        if total == 0 or strict:
            print("FAILED: a plain build compiles %s with -Werror" % (strict or "nothing"))
            return 1
        print("ok: a plain build compiles its %d files without -Werror" % total)
    finally:
        shutil.rmtree(plain, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
