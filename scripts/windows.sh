#!/usr/bin/env bash
# The demo for 64-bit Windows, cross-built with Debian's MinGW-w64.
#   scripts/windows.sh build     SDL2 for Windows (once), the pictures natively, then build/windows
#   scripts/windows.sh package   build, then build/spritedemo-VERSION-windows-x86_64.zip
#   scripts/windows.sh test      package, then both programs and the zip under Wine and Xvfb
#
# SDL2 is built from Debian's source package of the very version the Linux
# build uses, with the same toolchain, into build/windows-libs, where it
# stays until that version or the way it is built changes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

# dpkg-dev unpacks the source package and applies Debian's patches.
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev)
wine_packages=(wine64 xvfb xauth xdotool imagemagick python3-pil)

libs=build/windows-libs
jobs=$(nproc)
toolchain=cmake/mingw-w64-x86_64.cmake

# Only what the window backend uses: video, rendering, events, timers and
# threads. No audio, joysticks, haptics, sensors or power; no tests.
sdl_options=(
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_CCACHE=OFF
)

# A private apt configuration whose sources are the deb-src form of the
# machine's own: its lists and downloads stay under build/windows-libs/apt,
# and the system's configuration is only read.
private_apt() {
    local root=$PWD/$libs/apt
    local main_list parts_dir file
    rm -rf "$root/etc"
    mkdir -p "$root/etc/sources.list.d" "$root/lists/partial" "$root/cache/archives/partial"
    eval "$(apt-config shell main_list Dir::Etc::sourcelist/f parts_dir Dir::Etc::sourceparts/d)"
    # One-line entries: each "deb" line becomes "deb-src"; Deb822 stanzas:
    # each Types field becomes deb-src (an "Enabled: no" stays as it is).
    to_source_lines() { sed -E -e 's/^([[:space:]]*)deb([[:space:]])/\1deb-src\2/' -e t -e d "$1"; }
    to_source_stanzas() { sed -E 's/^Types:.*/Types: deb-src/' "$1"; }
    : >"$root/etc/sources.list"
    [ -f "$main_list" ] && to_source_lines "$main_list" >"$root/etc/sources.list"
    for file in "$parts_dir"*.list; do
        [ -f "$file" ] && to_source_lines "$file" >"$root/etc/sources.list.d/${file##*/}"
    done
    for file in "$parts_dir"*.sources; do
        [ -f "$file" ] && to_source_stanzas "$file" >"$root/etc/sources.list.d/${file##*/}"
    done
    # apt downloads as its own unprivileged user when run as root.
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
        chown _apt "$root/lists/partial" "$root/cache/archives/partial"
    fi
    apt_options=(-o "Dir::Etc::sourcelist=$root/etc/sources.list" -o "Dir::Etc::sourceparts=$root/etc/sources.list.d"
                 -o "Dir::State::lists=$root/lists" -o "Dir::Cache=$root/cache"
                 -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
}

build_sdl() {
    local package version stamp source_dir
    package=$(dpkg-query -W -f='${source:Package}' libsdl2-dev)
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    stamp="$package $version $(cat "$toolchain" | sha256sum | cut -c1-16) ${sdl_options[*]}"
    if [ -f "$libs/prefix/built" ] && [ "$(cat "$libs/prefix/built")" = "$stamp" ]; then
        echo "==> SDL2 $version for Windows is built already ($libs/prefix)"
        return 0
    fi
    echo "==> Fetching Debian's source package $package $version"
    rm -rf "$libs/source" "$libs/sdl-build" "$libs/prefix"
    mkdir -p "$libs/source"
    private_apt
    apt-get "${apt_options[@]}" -q update >"$libs/apt-update.log" 2>&1 || {
        # A source without deb-src indexes fails alone; the others are read.
        echo "    (apt-get update reported problems; see $libs/apt-update.log)"
    }
    [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1 && chown _apt "$libs/source"
    (cd "$libs/source" && apt-get "${apt_options[@]}" -q source "$package=$version") >"$libs/apt-source.log" 2>&1 || {
        cat "$libs/apt-source.log" >&2
        echo "error: apt-get source $package=$version failed" >&2
        return 1
    }
    source_dir=$(find "$libs/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    echo "==> Building SDL2 $version for Windows ($libs/prefix)"
    cmake -S "$source_dir" -B "$libs/sdl-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PWD/$libs/prefix" "${sdl_options[@]}" \
        >"$libs/sdl-configure.log" 2>&1 || { cat "$libs/sdl-configure.log" >&2; return 1; }
    cmake --build "$libs/sdl-build" -j "$jobs" >"$libs/sdl-build.log" 2>&1 || { tail -40 "$libs/sdl-build.log" >&2; return 1; }
    cmake --install "$libs/sdl-build" >/dev/null
    echo "$stamp" >"$libs/prefix/built"
}

build_windows() {
    need_packages "${build_packages[@]}" "${windows_packages[@]}"
    build_sdl
    echo "==> Building the pictures and the capture tool natively (build/release)"
    cmake --preset release >/dev/null
    cmake --build build/release --target demo_pictures spritedemo-capture
    echo "==> Configuring and building the Windows version (build/windows)"
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j "$jobs"
}

version() { sed -n -E 's/^project\(spritedemo VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt; }

zip_path() { echo "build/spritedemo-$(version)-windows-x86_64.zip"; }

# The two programs (without their symbols), the two pictures beside them and
# README.txt, in a folder of the zip's name.
package_windows() {
    local zip name stage
    zip=$(zip_path)
    name=$(basename "$zip" .zip)
    stage=build/windows-package
    rm -rf "$stage" "$zip"
    mkdir -p "$stage/$name"
    for program in spritedemo.exe spritedemo-capture.exe; do
        x86_64-w64-mingw32-strip -o "$stage/$name/$program" "build/windows/$program"
    done
    cp build/windows/pictures/obj16.pcx build/windows/pictures/obj16bg.pcx "$stage/$name/"
    sed -e "s/@VERSION@/$(version)/" -e 's/$/\r/' docs/windows-readme.txt >"$stage/$name/README.txt"
    (cd "$stage" && cmake -E tar cf "../$name.zip" --format=zip "$name")
    echo "==> $zip"
}

wine_command() {
    if command -v wine64 >/dev/null 2>&1; then
        command -v wine64
    else
        echo /usr/lib/wine/wine64
    fi
}

test_windows() {
    if ! need_packages "${wine_packages[@]}"; then
        echo "==> SKIPPED: the Windows tests: Wine cannot be installed on this machine"
        exit 0
    fi
    # A Wine prefix of the build's own, made once.
    export WINEPREFIX=$PWD/build/windows-wine WINEDEBUG=-all SPRITEDEMO_WINE
    SPRITEDEMO_WINE=$(wine_command)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "==> Making a Wine prefix ($WINEPREFIX)"
        DISPLAY='' "$SPRITEDEMO_WINE" wineboot -i >/dev/null 2>&1
    fi
    echo "==> Testing the Windows programs and the zip under Wine"
    local status=0
    /usr/bin/python3 tests/windows/wine_test.py build/release build/windows "$(zip_path)" || status=$?
    # Wine's server and its desktop process outlive the programs.
    local server
    server=$(dirname "$SPRITEDEMO_WINE")/wineserver
    [ -x "$server" ] || server=wineserver
    "$server" -k 2>/dev/null || true
    return $status
}

case "${1:-}" in
build)
    build_windows
    ;;
package)
    build_windows
    package_windows
    ;;
test)
    if ! need_packages "${windows_packages[@]}"; then
        echo "==> SKIPPED: the Windows build and its tests: MinGW-w64 cannot be installed on this machine"
        exit 0
    fi
    build_windows
    package_windows
    test_windows
    ;;
*)
    echo "usage: scripts/windows.sh build | package | test" >&2
    exit 2
    ;;
esac
