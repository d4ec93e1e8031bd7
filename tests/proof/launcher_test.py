#!/usr/bin/python3
"""The spritedemo command as a user types it, in the build tree's installed
layout (build/<preset>/stage):

    launcher_test.py STAGE PROGRAM

- A table of command lines and folders: which folder the program is started
  in and the file it is to play ("-" for the standard input, as given), or
  the status and the lines that refuse to start it (a usage error, a
  folder that lacks a picture, the current folder holding only one). Each
  runs with SPRITEDEMO_PLAY inherited from its environment, which the
  program never sees: only --play says what it plays.
  The command runs here from a copy of the stage whose program is a script
  that writes the folder it was started in.
- A picture named alone (--sprites, --background): the program runs in a
  private folder, in $TMPDIR, of links to the pictures chosen, and the
  folder is gone once the program has ended.
- The stage's own command starts PROGRAM itself, in the stage's data folder.

Exits 0 when all holds, 1 when something does not.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

USAGE = ("usage: spritedemo [--help | --version | [--play FILE.keys [--at N]] [--sprites FILE] [--background FILE]\n"
         "                  [FOLDER]]\n")
WAIT = 30.0


class Failure(Exception):
    pass


def layout(stage):
    """The command, the program's and the data folder's places in the stage."""
    command = program = data = None
    for folder, subfolders, files in os.walk(stage):
        for name in files + subfolders:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, stage)
            if name == "spritedemo" and not os.path.islink(path) and os.path.isfile(path):
                command = relative
            elif os.path.islink(path) and os.path.isdir(path):
                data = relative
            elif os.path.islink(path):
                program = relative
    if not (command and program and data):
        raise Failure("%s lacks the command, the program or the data folder" % stage)
    return command, program, data


def fake_stage(stage, scratch):
    """A copy of the stage whose program writes where it was started."""
    command, program, data = layout(stage)
    copy = os.path.join(scratch, "stage")
    for relative in (command, program, data):
        os.makedirs(os.path.dirname(os.path.join(copy, relative)), exist_ok=True)
    shutil.copy2(os.path.join(stage, command), os.path.join(copy, command))
    started = os.path.join(scratch, "started")
    with open(os.path.join(copy, program), "w") as script:
        script.write('#!/bin/sh\npwd -P > "%s"\necho "$#" >> "%s"\necho "$SPRITEDEMO_PLAY" >> "%s"\n'
                     'readlink obj16.pcx >> "%s"\nreadlink obj16bg.pcx >> "%s"\nexit 0\n'
                     % (started, started, started, started, started))
    os.chmod(os.path.join(copy, program), 0o755)
    write_pictures(os.path.join(copy, data), ["obj16.pcx", "obj16bg.pcx"])
    return os.path.join(copy, command), os.path.realpath(os.path.join(copy, data)), started


def write_pictures(folder, names):
    os.makedirs(folder, exist_ok=True)
    for name in names:
        with open(os.path.join(folder, name), "wb") as picture:
            picture.write(b"x")


# Each case: where it runs (a folder made with these pictures), the
# arguments, and then either the folder the program starts in (and the file
# it is to play, named so that it is the same file there) or the status and
# the standard error that refuse it. {here} and {data} are filled in.
SHEET, BACKGROUND = "obj16.pcx", "obj16bg.pcx"
CASES = [
    ("no folder, none here", [], [], "{data}", None, None),
    ("no folder, both here", [SHEET, BACKGROUND], [], "{here}", None, None),
    ("a folder with both", [], ["mine"], "{here}/mine", None, None),
    ("a folder after --", [], ["--", "-mine"], "{here}/-mine", None, None),
    ("only the sheet here", [SHEET], [], None, 1,
     "spritedemo: {here} holds obj16.pcx but not obj16bg.pcx, the background "
     "(the installed pictures are in {data})\n"),
    ("only the background here", [BACKGROUND], [], None, 1,
     "spritedemo: {here} holds obj16bg.pcx but not obj16.pcx, the sprite sheet "
     "(the installed pictures are in {data})\n"),
    ("a folder with the sheet only", [], ["half"], None, 1,
     "spritedemo: {here}/half holds obj16.pcx but not obj16bg.pcx, the background\n"),
    ("a folder that is not there", [], ["absent"], None, 1,
     "spritedemo: cannot use {here}/absent: No such file or directory\n"),
    ("-v", [], ["-v"], None, 2, "spritedemo: unknown option -v\n" + USAGE),
    ("--bogus", [SHEET, BACKGROUND], ["--bogus"], None, 2, "spritedemo: unknown option --bogus\n" + USAGE),
    ("two folders", [], ["mine", "half"], None, 2, "spritedemo: one folder of pictures at most\n" + USAGE),
    ("--play and a folder", [], ["--play", "s.keys", "mine"], "{here}/mine", None, None, "{here}/s.keys"),
    ("--play=FILE, none here", [], ["--play=mine/s.keys"], "{data}", None, None, "{here}/mine/s.keys"),
    ("--play with an absolute path", [SHEET, BACKGROUND], ["--play", "/keys/s.keys"], "{here}", None, None,
     "/keys/s.keys"),
    ("--play - (the standard input)", [SHEET, BACKGROUND], ["--play", "-"], "{here}", None, None, "-"),
    ("--play without a file", [], ["mine", "--play"], None, 2, "spritedemo: --play needs a file of keys\n" + USAGE),
    ("two --play", [], ["--play", "a", "--play", "b"], None, 2, "spritedemo: one --play at most\n" + USAGE),
    ("a picture named as the folder", [BACKGROUND], [BACKGROUND], None, 1,
     "spritedemo: {here}/obj16bg.pcx is not a folder (--sprites FILE or --background FILE shows a picture "
     "of one's own)\n"),
    ("--background that is not there", [], ["--background", "nope.pcx"], None, 1,
     "spritedemo: cannot use {here}/nope.pcx: No such file or directory\n"),
    ("--background a folder", [], ["--background", "mine"], None, 1,
     "spritedemo: {here}/mine is a folder, not a picture\n"),
    ("--background and a folder without the sheet", ["bg.pcx"], ["--background", "bg.pcx", "bgonly"], None, 1,
     "spritedemo: {here}/bgonly holds no obj16.pcx, the sprite sheet\n"),
    ("--sprites and a folder that is not there", ["s.pcx"], ["--sprites", "s.pcx", "absent"], None, 1,
     "spritedemo: cannot use {here}/absent: No such file or directory\n"),
    ("--background without a file", [], ["--background"], None, 2, "spritedemo: --background needs a picture\n" + USAGE),
    ("two --sprites", [], ["--sprites", "a", "--sprites=b"], None, 2, "spritedemo: one --sprites at most\n" + USAGE),
    ("both named and a folder", [], ["--sprites", "a", "--background", "b", "mine"], None, 2,
     "spritedemo: --sprites and --background name both pictures: no folder of pictures with them\n" + USAGE),
]

# Pictures named alone: the pictures here, the arguments, and the files the
# private folder's obj16.pcx and obj16bg.pcx link to ("" for none).
LINK_CASES = [
    ("--background alone, none here", ["bg.pcx"], ["--background", "bg.pcx"], "{data}/obj16.pcx", "{here}/bg.pcx"),
    ("--sprites with the background here", [BACKGROUND, "s.pcx"], ["--sprites", "s.pcx"], "{here}/s.pcx",
     "{here}/obj16bg.pcx"),
    ("--background=FILE and a folder", ["bg.pcx"], ["--background=bg.pcx", "mine"], "{here}/mine/obj16.pcx",
     "{here}/bg.pcx"),
    ("both named", ["a.pcx", "b.pcx"], ["--sprites", "a.pcx", "--background", "b.pcx"], "{here}/a.pcx",
     "{here}/b.pcx"),
    ("--background with --play", ["bg.pcx"], ["--play", "s.keys", "--background", "bg.pcx"], "{data}/obj16.pcx",
     "{here}/bg.pcx"),
    ("--sprites with no background anywhere", ["s.pcx"], ["--sprites", "s.pcx"], "{here}/s.pcx", ""),
]


def check_table(command, data, started, scratch):
    for number, (name, here_pictures, arguments, runs_in, status, error, *play) in enumerate(CASES):
        here = os.path.join(scratch, "case-%d" % number)
        write_pictures(here, here_pictures)
        write_pictures(os.path.join(here, "mine"), [SHEET, BACKGROUND])
        write_pictures(os.path.join(here, "-mine"), [SHEET, BACKGROUND])
        write_pictures(os.path.join(here, "half"), [SHEET])
        write_pictures(os.path.join(here, "bgonly"), [BACKGROUND])
        here = os.path.realpath(here)
        if os.path.exists(started):
            os.remove(started)
        done = subprocess.run([command, *arguments], cwd=here, capture_output=True, text=True, timeout=WAIT,
                              env=dict(os.environ, SPRITEDEMO_PLAY="/inherited/old.keys"))
        fill = lambda text: text.format(here=here, data=data)  # noqa: E731
        ran = open(started).read().split("\n") if os.path.exists(started) else None
        if runs_in is not None:
            if done.returncode != 0 or ran is None:
                raise Failure("%s: status %d, %r; the program %s" % (
                    name, done.returncode, done.stderr, "ran" if ran else "did not run"))
            if ran[0] != fill(runs_in) or ran[1] != "0":
                raise Failure("%s: the program ran in %s with %s arguments, not in %s" % (
                    name, ran[0], ran[1], fill(runs_in)))
            if ran[2] != fill(play[0] if play else ""):
                raise Failure("%s: the program was to play %r, not %r" % (name, ran[2], fill(play[0] if play else "")))
        else:
            if ran is not None:
                raise Failure("%s: the program ran in %s" % (name, ran[0]))
            if done.returncode != status or done.stderr != fill(error) or done.stdout != "":
                raise Failure("%s: status %d, standard error %r, standard output %r; expected %d and %r" % (
                    name, done.returncode, done.stderr, done.stdout, status, fill(error)))
        print("ok: %s" % name)


def check_links(command, data, started, scratch):
    temporary = os.path.join(scratch, "tmp")
    os.makedirs(temporary)
    env = {key: value for key, value in os.environ.items() if key != "XDG_RUNTIME_DIR"}
    env["TMPDIR"] = temporary
    for number, (name, here_pictures, arguments, sheet, background) in enumerate(LINK_CASES):
        here = os.path.join(scratch, "links-%d" % number)
        write_pictures(here, here_pictures)
        write_pictures(os.path.join(here, "mine"), [SHEET, BACKGROUND])
        here = os.path.realpath(here)
        # The data folder lacks the background for the last case.
        hidden = os.path.join(data, BACKGROUND)
        if not background:
            os.rename(hidden, hidden + ".away")
        if os.path.exists(started):
            os.remove(started)
        try:
            done = subprocess.run([command, *arguments], cwd=here, env=env, capture_output=True, text=True,
                                  timeout=WAIT)
        finally:
            if not background:
                os.rename(hidden + ".away", hidden)
        fill = lambda text: text.format(here=here, data=data)  # noqa: E731
        if done.returncode != 0 or not os.path.exists(started):
            raise Failure("%s: status %d, %r" % (name, done.returncode, done.stderr))
        ran = open(started).read().split("\n")
        folder = ran[0]
        if os.path.dirname(folder) != os.path.realpath(temporary) or not os.path.basename(folder).startswith(
                "spritedemo-"):
            raise Failure("%s: the program ran in %s, not in a folder of its own in %s" % (name, folder, temporary))
        if ran[3:5] != [fill(sheet), fill(background)]:
            raise Failure("%s: the folder links %s, not %s" % (name, ran[3:5], [fill(sheet), fill(background)]))
        deadline = time.monotonic() + WAIT
        while os.path.exists(folder) and time.monotonic() < deadline:
            time.sleep(0.05)
        if os.path.exists(folder):
            raise Failure("%s: %s is still there after the program ended" % (name, folder))
        print("ok: %s" % name)


def check_real_stage(stage, program, scratch):
    """The stage's command starts the built program, in the data folder."""
    command, _, data = layout(stage)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", HOME=scratch, XDG_CONFIG_HOME=os.path.join(scratch, "config"))
    child = subprocess.Popen([os.path.join(stage, command)], cwd=scratch, env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + WAIT
        running = None
        while time.monotonic() < deadline and child.poll() is None:
            try:
                running = os.path.realpath("/proc/%d/exe" % child.pid)
            except OSError:
                running = None
            if running == os.path.realpath(program):
                break
            time.sleep(0.05)
        if child.poll() is not None:
            raise Failure("the stage's command ended with status %d: %s" % (child.returncode, child.stderr.read()))
        if running != os.path.realpath(program):
            raise Failure("the stage's command runs %s, not %s" % (running, program))
        folder = os.path.realpath("/proc/%d/cwd" % child.pid)
        if folder != os.path.realpath(os.path.join(stage, data)):
            raise Failure("the program runs in %s, not in the stage's data folder" % folder)
        print("ok: %s starts %s in %s" % (command, program, folder))
    finally:
        if child.poll() is None:
            child.send_signal(signal.SIGINT)
            try:
                child.wait(WAIT)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()


def main():
    stage, program = (os.path.abspath(path) for path in sys.argv[1:3])
    with tempfile.TemporaryDirectory(prefix="spritedemo-launcher-") as made:
        scratch = os.path.realpath(made)
        try:
            command, data, started = fake_stage(stage, scratch)
            check_table(command, data, started, scratch)
            check_links(command, data, started, scratch)
            check_real_stage(stage, program, scratch)
        except Failure as failure:
            print("FAILED: %s" % failure)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
