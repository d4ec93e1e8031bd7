#!/usr/bin/env bash
# The README's first commands as a newcomer types them in a fresh clone on a
# new Debian 12 machine with no display, run as root (it becomes the user
# 'user' where it says so):
#
#   tests/proof/readme_commands.sh
#
# 0. The README shows these commands as they are run here.
# 1. As a user without sudo, ./run names the missing packages and the
#    apt-get update && apt-get install that installs them as root.
# 2. As root, ./run capture writes the README's 7 frames in the folder it
#    was started in; without --png or --gif it says that it wrote nothing.
#    ./run pictures makes the two pictures from two of those frames.
# 3. ./run --help names every key; ./run --version prints the version
#    alone, with no line about starting the demo; ./run --bogus is the usage error
#    (status 2); ./run FOLDER with one picture names the missing one.
# 4. ./run without a display says so in one line, status 1, without the
#    Wayland driver's unrelated note on XDG_RUNTIME_DIR.
# Exits 0 when all holds, 1 at the first thing that does not.
set -uo pipefail
cd "$(dirname "$0")/../.."
project=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

if [ "$(id -u)" -ne 0 ]; then
    fail "run this as root: it installs the packages and then becomes the user"
fi

# The commands below are the README's own, as it shows them.
for command in "./run     # builds" "./test    # builds" "./run capture --keys '333t \\e' --png out" \
    'prints "7 frames"' "./run --help"; do
    grep -qF -- "$command" README.md || fail "README.md does not show: $command"
done
ok "README.md shows ./run, ./test, ./run capture and ./run --help as they are run here"

if id user >/dev/null 2>&1 && ! command -v sudo >/dev/null 2>&1 &&
    ! dpkg-query -W -f='${Status}' libsdl2-dev 2>/dev/null | grep -q 'ok installed'; then
    status=0
    said=$(su user -s /bin/bash -c "cd '$project' && ./run" 2>&1) || status=$?
    [ $status -ne 0 ] || fail "./run as a user without sudo or packages succeeded"
    grep -q "install them as root with: apt-get update && apt-get install -y .*libsdl2-dev" <<<"$said" ||
        fail "./run as a user without sudo said: $said"
    ok "as a user without sudo ./run says: $(grep 'apt-get update' <<<"$said" | sed 's/^ *//')"
else
    echo "skipped: the user without sudo (this machine has sudo, the packages or no user 'user')"
fi

cd "$scratch"
out=$("$project/run" capture --keys '333t \e' --png out 2>"$scratch/err") || fail "./run capture: $(cat "$scratch/err")"
[ "$out" = "7 frames" ] || fail "./run capture printed $out"
[ "$(ls out | wc -l)" -eq 7 ] && [ -f out/frame-0006.png ] || fail "./run capture wrote $(ls out)"
ok "./run capture --keys '333t \\e' --png out, from another folder: 7 frames in out/"

out=$("$project/run" capture --keys '3\e' 2>"$scratch/err") || fail "./run capture without outputs failed"
[ "$out" = "2 frames" ] && grep -q "^spritedemo-capture: wrote nothing" "$scratch/err" ||
    fail "./run capture without outputs: $out / $(cat "$scratch/err")"
ok "./run capture without --png or --gif: $out, and $(grep 'wrote nothing' "$scratch/err")"

out=$("$project/run" pictures -o mine out/frame-0000.png out/frame-0006.png 2>"$scratch/err") ||
    fail "./run pictures: $(cat "$scratch/err")"
[ -f mine/obj16.pcx ] && [ -f mine/obj16bg.pcx ] && grep -q "^mine/obj16bg.pcx and mine/obj16.pcx: " <<<"$out" ||
    fail "./run pictures printed $out and wrote $(ls mine)"
ok "./run pictures -o mine out/frame-0000.png out/frame-0006.png: $out"

help=$("$project/run" --help 2>/dev/null) || fail "./run --help failed"
for key in Alt+Enter F12 F9 Esc Space --keys-file FOLDER; do
    grep -q -- "$key" <<<"$help" || fail "./run --help does not name $key"
done
ok "./run --help names Alt+Enter, F12, F9, Esc, Space, --keys-file and FOLDER"

version=$("$project/run" --version 2>"$scratch/err") || fail "./run --version failed"
if grep -q "Starting" "$scratch/err"; then fail "./run --version says it starts the demo: $(cat "$scratch/err")"; fi
ok "./run --version prints $version, and says nothing of starting the demo"

status=0
"$project/run" --bogus >"$scratch/bogus.out" 2>"$scratch/err" || status=$?
[ $status -eq 2 ] && grep -q "^usage: spritedemo" "$scratch/err" && [ ! -s "$scratch/bogus.out" ] ||
    fail "./run --bogus: status $status, $(cat "$scratch/err")"
ok "./run --bogus: status 2, the usage on standard error"

mkdir half && cp "$project/build/demo/pictures/obj16.pcx" half/
status=0
"$project/run" half 2>"$scratch/err" || status=$?
[ $status -eq 1 ] && grep -q "half holds obj16.pcx but not obj16bg.pcx" "$scratch/err" ||
    fail "./run half: status $status, $(cat "$scratch/err")"
ok "./run with a folder holding one picture: $(tail -1 "$scratch/err")"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$project/run" 2>"$scratch/err" || status=$?
line=$(grep '^spritedemo:' "$scratch/err")
[ $status -eq 1 ] && [ -n "$line" ] || fail "./run without a display: status $status, $(cat "$scratch/err")"
if grep -q XDG_RUNTIME_DIR <<<"$line"; then fail "./run without a display said: $line"; fi
ok "./run without a display: status 1, $line"
