#!/usr/bin/python3
"""docs/layout.md names every folder of the tree, and only what is there:

    layout_test.py SOURCE

- Every folder that holds a file of the tree (git ls-files, or where SOURCE
  is no git checkout every file outside build/, node_modules/ and .git/) is
  named in docs/layout.md as `its/path/` from the top.
- Every `folder/` named there is one of them, and every `file.name` named there
  is a file of the tree: its whole path, or its name within a folder (a * in
  it stands for any characters). Names under build/ are made by a build and
  are not looked for.

Exits 0 when all holds, 1 listing what does not.
"""
import fnmatch
import os
import re
import subprocess
import sys

LAYOUT = "docs/layout.md"
# A name with an extension: what the test takes for a file.
FILE_NAME = re.compile(r"^[\w.*/+-]*\.[\w*.]+$")


def tree_files(source):
    try:
        listed = subprocess.run(["git", "-C", source, "ls-files"], capture_output=True, text=True, check=True)
        return [line for line in listed.stdout.splitlines() if line]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for folder, subfolders, names in os.walk(source):
            subfolders[:] = [name for name in subfolders
                             if name not in (".git", "node_modules") and not (folder == source and name == "build")]
            files += [os.path.relpath(os.path.join(folder, name), source) for name in names]
        return files


def folders_of(files):
    folders = set()
    for path in files:
        parts = path.split("/")[:-1]
        for depth in range(1, len(parts) + 1):
            folders.add("/".join(parts[:depth]) + "/")
    return folders


def main():
    source = sys.argv[1]
    files = tree_files(source)
    folders = folders_of(files)
    text = open(os.path.join(source, LAYOUT)).read()
    named = set(re.findall(r"`([^`\s]+)`", text))

    problems = ["the folder %s is not named" % folder for folder in sorted(folders - named)]
    for name in sorted(named):
        if name.startswith("build/"):
            continue
        if name.endswith("/"):
            if name not in folders:
                problems.append("%s is named but is no folder of the tree" % name)
        elif FILE_NAME.match(name):
            pattern = name if "/" in name and not name.startswith("*") else "*/" + name
            if not any(fnmatch.fnmatchcase(path, name) or fnmatch.fnmatchcase(path, pattern) for path in files):
                problems.append("%s is named but no file of the tree is" % name)
    if problems:
        print("FAILED: %s:\n  %s" % (LAYOUT, "\n  ".join(problems)))
        return 1
    print("ok: %s names the %d folders of the tree and %d names, each of them there"
          % (LAYOUT, len(folders), len(named)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
