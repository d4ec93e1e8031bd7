#!/usr/bin/python3
"""The Debian package, unpacked into a temporary root, used as someone who
installed it would use it, from a home folder that holds no pictures:

    install_test.py PACKAGE.deb BUILD

- `spritedemo --version` prints the package's version and `--help` a usage,
  neither starting the demo.
- The installed spritedemo-capture writes, from the home folder, the very
  frames of BUILD's capture tool run in BUILD/pictures.
- The desktop entry's command, started where the entry says, shows the scene
  in its window under Xvfb (pixel centres against the capture tool), and
  ends at Esc.
- In a folder holding two pictures of the test's own (BUILD/own-pictures),
  the installed spritedemo shows those, as does `spritedemo FOLDER` from the
  home folder; an option it does not know is the usage error, status 2.
- The installed spritedemo-pictures makes pictures from a JPEG photo and a
  PNG sprite with alpha, and `spritedemo --background FILE` from the home
  folder shows that background with the installed sprites, as the capture
  tool shows the two in one folder.
- Shift+F9 in the installed demo, started from the home folder, finds the
  installed capture tool (/usr/games, beside the command, not the program)
  and makes the recording's GIF beside it: the build tree's capture tool's
  GIF of the recording, byte for byte.
- /usr/share/doc/spritedemo/README is the player's guide.
- In a folder without pictures, with the data folder removed, the window's
  title carries the reason and the frames are those of the capture tool in
  such a folder.

Exits 0 when all holds, 1 when something does not, 77 when Xvfb, xdotool,
ImageMagick's import or dpkg-deb are missing.
"""
import configparser
import filecmp
import os
import shlex
import shutil
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import window_harness  # noqa: E402
from window_harness import Demo, Failure, run  # noqa: E402

DPKG_DEB = "/usr/bin/dpkg-deb"
KEYS = "".join(characters for _, characters in window_harness.KEYS) + "\\e"
MISSING = ('"obj16.pcx" cannot be opened: No such file or directory; '
           '"obj16bg.pcx" cannot be opened: No such file or directory')


def capture_frames(capture, folder, out, env=None):
    done = run([capture, "--keys", KEYS, "--png", out], cwd=folder, env=env)
    if done.returncode != 0:
        raise Failure("%s failed: %s" % (capture, done.stderr))
    return sorted(os.listdir(os.path.join(folder, out)))


def check_commands(games, home, env, version):
    spritedemo = os.path.join(games, "spritedemo")
    # No display: a demo started by mistake could not open its window.
    quiet = {key: value for key, value in env.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    done = run([spritedemo, "--version"], cwd=home, env=quiet)
    if done.returncode != 0 or done.stdout != "spritedemo %s\n" % version:
        raise Failure("spritedemo --version: status %d, %r" % (done.returncode, done.stdout + done.stderr))
    for arguments in (["--help"], ["-x", "--help"], ["--version", "--help"]):
        done = run([spritedemo, *arguments], cwd=home, env=quiet)
        if done.returncode != 0 or not done.stdout.startswith(("usage: spritedemo", "spritedemo ")):
            raise Failure("spritedemo %s: status %d, %r" % (" ".join(arguments), done.returncode, done.stdout))
    print("ok: spritedemo --version prints %s, --help a usage, without starting the demo" % version)


def check_guide(root):
    """The installed README is the player's guide, not the developers' README."""
    doc = os.path.join(root, "usr/share/doc/spritedemo")
    with open(os.path.join(doc, "README")) as guide:
        text = guide.read()
    for wanted in ("F12", "F9", "Alt+Enter", "--keys-file", "window.ini", "/usr/share/spritedemo", "spritedemo FOLDER"):
        if wanted not in text:
            raise Failure("the installed guide does not mention %s" % wanted)
    for unwanted in ("./run", "build/", "cmake", "@"):
        if unwanted in text:
            raise Failure("the installed guide speaks of %r, which a player does not have" % unwanted)
    if os.path.exists(os.path.join(doc, "README.md")):
        raise Failure("the developers' README.md is installed")
    print("ok: /usr/share/doc/spritedemo/README is the player's guide")


def check_capture(games, build, home, env, scratch):
    expected = os.path.join(scratch, "build-frames")
    names = capture_frames(os.path.join(build, "spritedemo-capture"), os.path.join(build, "pictures"), expected)
    got = capture_frames(os.path.join(games, "spritedemo-capture"), home, "frames", env)
    if got != names:
        raise Failure("the installed capture tool wrote %s, the build tree's %s" % (got, names))
    for name in names:
        if not filecmp.cmp(os.path.join(expected, name), os.path.join(home, "frames", name), shallow=False):
            raise Failure("frame %s of the installed capture tool differs from the build tree's" % name)
    if os.path.exists(os.path.join(home, "obj16.pcx")):
        raise Failure("the capture tool left pictures in the home folder")
    print("ok: from the home folder the installed spritedemo-capture writes the build tree's %d frames" % len(names))


def desktop_command(root):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(root, "usr/share/applications/spritedemo.desktop"))
    section = entry["Desktop Entry"]
    return shlex.split(section["Exec"]), root + section["Path"]


def window_shows(command, folder, env, expected, scratch, title="spritedemo - F1: keys"):
    demo = Demo(command, folder, env, title=title, log_folder=scratch)
    try:
        for names, _ in window_harness.KEYS:
            demo.keys(names)
        window_harness.shows(demo, expected, (1280, 960), scratch)
        demo.keys(["Escape"])
        status = demo.wait_end()
        if status != 0:
            raise Failure("%s ended with status %d: %s" % (command, status, demo.stderr()))
        return demo.stderr()
    finally:
        demo.stop()


def expected_frame(capture, folder, scratch, name):
    out = os.path.join(scratch, "frames-" + name)
    last = capture_frames(capture, folder, out)[-1]
    return Image.open(os.path.join(out, last)).convert("RGB")


def check_background_alone(games, build, home, env, scratch):
    photo, sprite, made = (os.path.join(scratch, name) for name in ("photo.jpg", "sprite.png", "made"))
    gradient = window_harness.Image.linear_gradient("L").resize((640, 480))
    window_harness.Image.merge("RGB", (gradient, gradient.rotate(90), gradient.transpose(0))).save(photo)
    round_sprite = window_harness.Image.new("RGBA", (90, 90), (0, 0, 0, 0))
    ImageDraw.Draw(round_sprite).ellipse((5, 5, 85, 85), fill=(230, 40, 40, 255))
    round_sprite.save(sprite)
    done = run([os.path.join(games, "spritedemo-pictures"), "-o", made, photo, sprite], cwd=home, env=env)
    if done.returncode != 0:
        raise Failure("the installed spritedemo-pictures: status %d, %r" % (done.returncode, done.stderr))
    both = os.path.join(scratch, "both")
    os.mkdir(both)
    shutil.copy(os.path.join(build, "pictures", "obj16.pcx"), both)
    shutil.copy(os.path.join(made, "obj16bg.pcx"), both)
    expected = expected_frame(os.path.join(build, "spritedemo-capture"), both, scratch, "background")
    window_shows([os.path.join(games, "spritedemo"), "--background", os.path.join(made, "obj16bg.pcx")], home,
                 env, expected, scratch)
    print("ok: spritedemo-pictures made a background that spritedemo --background shows with the installed sprites")


def check_gif(games, build, home, env, scratch):
    demo = Demo([os.path.join(games, "spritedemo")], home, env, log_folder=scratch)
    try:
        demo.keys(["shift+F9", "1", "3", "t", "shift+F9"])
        title = lambda: demo.xdotool("getwindowname", demo.window).stdout.strip()
        window_harness.until("the title to say where the GIF went", lambda: title().startswith("spritedemo - GIF in "),
                          timeout=120)
        gif = title()[len("spritedemo - GIF in "):]
        demo.keys(["Escape"])
        status = demo.wait_end()
        if status != 0:
            raise Failure("Esc after Shift+F9: status %d, %s" % (status, demo.stderr()))
    finally:
        demo.stop()
    keys = os.path.splitext(gif)[0] + ".keys"
    if os.path.dirname(gif) != home or not os.path.isfile(keys):
        raise Failure("Shift+F9 made %s, not beside a recording in %s" % (gif, home))
    reference = os.path.join(scratch, "reference.gif")
    done = run([os.path.join(build, "spritedemo-capture"), "--keys-file", keys, "--gif", reference],
               cwd=os.path.join(build, "pictures"))
    if done.returncode != 0 or not filecmp.cmp(gif, reference, shallow=False):
        raise Failure("the installed demo's GIF of %s is not the build tree's capture tool's: %s" % (keys, done.stderr))
    for made in (gif, keys):
        os.remove(made)
    print("ok: Shift+F9 in the installed demo makes the recording's GIF with the installed capture tool, "
          "the build tree's GIF of it")


def main():
    deb, build = (os.path.abspath(path) for path in sys.argv[1:3])
    for tool in (window_harness.XVFB, window_harness.XDOTOOL, window_harness.IMPORT, DPKG_DEB):
        if not os.access(tool, os.X_OK):
            print("skipped: %s is missing (./test installs it)" % tool)
            return 77
    version = run([DPKG_DEB, "-f", deb, "Version"]).stdout.strip()
    capture = os.path.join(build, "spritedemo-capture")

    scratch = tempfile.mkdtemp(prefix="spritedemo-install-")
    root, home = os.path.join(scratch, "root"), os.path.join(scratch, "home")
    os.mkdir(home)
    servers = []

    def checks():
        done = run([DPKG_DEB, "-x", deb, root])
        if done.returncode != 0:
            raise Failure("dpkg-deb -x: " + done.stderr)
        games = os.path.join(root, "usr/games")
        server, display = window_harness.start_xvfb()
        servers.append(server)
        env = {key: value for key, value in os.environ.items() if not key.startswith(("SDL_", "XDG_"))}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), DISPLAY=display,
                   PATH=games + os.pathsep + env.get("PATH", ""))

        check_commands(games, home, env, version)
        check_guide(root)
        check_capture(games, build, home, env, scratch)

        command, folder = desktop_command(root)
        program = shutil.which(command[0], path=env["PATH"])
        if not program or not program.startswith(root):
            raise Failure("the desktop entry's command %s is not the installed one" % command)
        scene = expected_frame(capture, os.path.join(build, "pictures"), scratch, "scene")
        window_shows([program, *command[1:]], folder, env, scene, scratch)
        print("ok: the desktop entry's command, in %s, shows the scene and ends at Esc"
              % os.path.relpath(folder, root))
        done = run([os.path.join(games, "spritedemo"), "--fullscreen", "x"], cwd=home, env=env)
        if done.returncode != 2 or not done.stderr.startswith("spritedemo: unknown option --fullscreen\nusage: "):
            raise Failure("spritedemo --fullscreen x: status %d, %r" % (done.returncode, done.stderr))
        print("ok: spritedemo with an option it does not know prints the usage on stderr, status 2")

        own = os.path.join(scratch, "own")
        os.mkdir(own)
        done = run([os.path.join(build, "own-pictures"), own])
        if done.returncode != 0:
            raise Failure("own-pictures: " + done.stderr)
        theirs = expected_frame(capture, own, scratch, "own")
        if list(theirs.getdata()) == list(scene.getdata()):
            raise Failure("the test's own pictures look like the demo's")
        window_shows([os.path.join(games, "spritedemo")], own, env, theirs, scratch)
        print("ok: in a folder with pictures of its own, the installed spritedemo shows those")
        window_shows([os.path.join(games, "spritedemo"), own], home, env, theirs, scratch)
        print("ok: spritedemo FOLDER from the home folder shows the pictures in FOLDER")
        check_background_alone(games, build, home, env, scratch)
        check_gif(games, build, home, env, scratch)

        shutil.rmtree(os.path.join(root, "usr/share/spritedemo"))
        empty = os.path.join(scratch, "empty")
        os.mkdir(empty)
        nothing = expected_frame(capture, empty, scratch, "nothing")
        said = window_shows([os.path.join(games, "spritedemo")], empty, env, nothing, scratch,
                            title="spritedemo - " + MISSING)
        if "spritedemo: \"obj16.pcx\" cannot be opened" not in said:
            raise Failure("without pictures stderr says %r" % said)
        print("ok: without pictures or data folder the title says: %s" % MISSING)

    def clean_up():
        for server in servers:
            server.terminate()
            server.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    return window_harness.exit_status(checks, clean_up)


if __name__ == "__main__":
    sys.exit(main())
