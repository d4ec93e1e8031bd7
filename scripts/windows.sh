#!/usr/bin/env bash
# The demo for 64-bit Windows, cross-built with Debian's MinGW-w64.
#   scripts/windows.sh build     the libraries for Windows (once), the pictures natively, then build/windows
#   scripts/windows.sh package   build, then build/spritedemo-VERSION-windows-x86_64.zip
#   scripts/windows.sh test      package, then both programs and the zip under Wine and Xvfb
#
# SDL2, libspng, libdeflate and libjpeg-turbo are built from Debian's source
# packages of the very versions the Linux build uses, with the same compiler, each into its
# own build/windows-libs/NAME/prefix, where it stays until that version or
# the way it is built changes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

# dpkg-dev unpacks the source packages and applies Debian's patches; meson
# builds libspng as Debian does.
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev meson)
wine_packages=(wine64 xvfb xauth xdotool imagemagick python3-pil)

libs=build/windows-libs
# CMAKE_BUILD_PARALLEL_LEVEL, where set, limits every build step here too.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
toolchain=cmake/mingw-w64-x86_64.cmake
mingw=x86_64-w64-mingw32

# Only what the window backend uses: video, rendering, events, timers,
# threads and game controllers (joysticks, with HIDAPI for the pads it
# drives itself). No audio, haptics, sensors or power; no tests.
sdl_options=(
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=ON -DSDL_HAPTIC=OFF -DSDL_HIDAPI=ON -DSDL_POWER=OFF -DSDL_SENSOR=OFF
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_CCACHE=OFF
)
# libdeflate's static library alone, by its Makefile (1.14 has no other
# build): not the DLL or its gzip program. Built for MinGW it is named
# libdeflatestatic.lib.
deflate_options=(libdeflatestatic.lib "CC=$mingw-gcc-posix" "AR=$mingw-ar")
# The library alone, static, against the MinGW zlib; no examples or tests.
# Debian's build leaves out the architecture-specific code too.
spng_options=(--buildtype=release --default-library=static -Dstatic_zlib=true -Denable_opt=false
              -Dbuild_examples=false -Ddev_build=false)
# libjpeg-turbo's static libraries, TurboJPEG's among them, without its SIMD
# code (which NASM would assemble) or Java.
jpeg_options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_SIMD=OFF -DWITH_JAVA=OFF
              -DCMAKE_INSTALL_LIBDIR=lib)

# A private apt configuration whose sources are the deb-src form of the
# machine's own: its lists and downloads stay under build/windows-libs/apt,
# and the system's configuration is only read. Made and updated once a run.
private_apt() {
    [ -n "${apt_options+set}" ] && return 0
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
    as_apt_user "$root/lists/partial" "$root/cache/archives/partial"
    apt_options=(-o "Dir::Etc::sourcelist=$root/etc/sources.list" -o "Dir::Etc::sourceparts=$root/etc/sources.list.d"
                 -o "Dir::State::lists=$root/lists" -o "Dir::Cache=$root/cache"
                 -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
    apt-get "${apt_options[@]}" -q update >"$libs/apt-update.log" 2>&1 || {
        # A source without deb-src indexes fails alone; the others are read.
        echo "    (apt-get update reported problems; see $libs/apt-update.log)"
    }
}

# apt downloads as its own unprivileged user when run as root.
as_apt_user() {
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
        chown _apt "$@"
    fi
}

# Runs one build step with its output in a log, shown when the step fails.
logged() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || {
        tail -40 "$log" >&2
        echo "error: $1 failed (whole log: $log)" >&2
        return 1
    }
}

# "source-package version" of a Debian package the Linux build uses.
source_of() { dpkg-query -W -f='${source:Package} ${Version}' "$1"; }

# True when $libs/NAME/prefix was built as STAMP says; otherwise NAME's
# folder is emptied for a new build.
built_already() {
    local name=$1 stamp=$2
    if [ -f "$libs/$name/prefix/built" ] && [ "$(cat "$libs/$name/prefix/built")" = "$stamp" ]; then
        echo "==> $name for Windows is built already ($libs/$name/prefix)"
        return 0
    fi
    rm -rf "${libs:?}/$name"
    mkdir -p "$libs/$name/source"
    return 1
}

# Debian's source package of a development package the Linux build uses,
# of its very version, unpacked with Debian's patches into
# $libs/NAME/source; sets source_dir.
fetch_source() {
    local name=$1 package version
    read -r package version <<<"$(source_of "$2")"
    echo "==> Fetching Debian's source package $package $version"
    private_apt
    as_apt_user "$libs/$name/source"
    logged "$libs/$name/apt-source.log" \
        env -C "$libs/$name/source" apt-get "${apt_options[@]}" -q source "$package=$version"
    source_dir=$PWD/$(find "$libs/$name/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    echo "==> Building $name $version for Windows ($libs/$name/prefix)"
}

# The stamp of a library built with CMake: PACKAGE's source and version, the
# toolchain file and the OPTIONS.
cmake_stamp() { echo "$(source_of "$1") $(sha256sum <"$toolchain" | cut -c1-16) ${*:2}"; }

# Configures NAME's CMake build of source_dir for Windows, with OPTIONS,
# to install into $libs/NAME/prefix.
configure_cmake() {
    local name=$1
    shift
    logged "$libs/$name/configure.log" cmake -S "$source_dir" -B "$libs/$name/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PWD/$libs/$name/prefix" "$@"
}

build_sdl() {
    local stamp prefix=$PWD/$libs/sdl2/prefix
    stamp=$(cmake_stamp libsdl2-dev "${sdl_options[@]}")
    built_already sdl2 "$stamp" && return 0
    fetch_source sdl2 libsdl2-dev
    configure_cmake sdl2 "${sdl_options[@]}"
    logged "$libs/sdl2/build.log" cmake --build "$libs/sdl2/build" -j "$jobs"
    logged "$libs/sdl2/install.log" cmake --install "$libs/sdl2/build"
    echo "$stamp" >"$prefix/built"
}

# Meson's cross file: the toolchain file's compiler, and pkg-config reading
# the MinGW tree only (zlib).
spng_cross_file() {
    cat <<EOF
[binaries]
c = '$mingw-gcc-posix'
ar = '$mingw-ar'
strip = '$mingw-strip'
windres = '$mingw-windres'
pkg-config = 'pkg-config'

[properties]
pkg_config_libdir = '/usr/$mingw/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
}

build_spng() {
    local stamp prefix=$PWD/$libs/spng/prefix
    stamp="$(source_of libspng-dev) $(spng_cross_file | sha256sum | cut -c1-16) ${spng_options[*]}"
    built_already spng "$stamp" && return 0
    fetch_source spng libspng-dev
    spng_cross_file >"$libs/spng/cross.ini"
    logged "$libs/spng/configure.log" meson setup "$libs/spng/build" "$source_dir" \
        --cross-file "$libs/spng/cross.ini" --prefix "$prefix" --libdir lib "${spng_options[@]}"
    logged "$libs/spng/build.log" meson compile -C "$libs/spng/build" -j "$jobs"
    logged "$libs/spng/install.log" meson install -C "$libs/spng/build"
    echo "$stamp" >"$prefix/built"
}

build_deflate() {
    local stamp prefix=$PWD/$libs/deflate/prefix
    stamp="$(source_of libdeflate-dev) ${deflate_options[*]}"
    built_already deflate "$stamp" && return 0
    fetch_source deflate libdeflate-dev
    logged "$libs/deflate/build.log" make -C "$source_dir" -j "$jobs" "${deflate_options[@]}"
    install -D -m 644 "$source_dir/libdeflate.h" "$prefix/include/libdeflate.h"
    install -D -m 644 "$source_dir/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
    # Its pkg-config file, made from its own template as its install does.
    mkdir -p "$prefix/lib/pkgconfig"
    sed -e "s|@PREFIX@|$prefix|" -e "s|@LIBDIR@|$prefix/lib|" -e "s|@INCDIR@|$prefix/include|" \
        -e "s|@VERSION@|$(dpkg-query -W -f='${source:Upstream-Version}' libdeflate-dev)|" \
        "$source_dir/libdeflate.pc.in" >"$prefix/lib/pkgconfig/libdeflate.pc"
    echo "$stamp" >"$prefix/built"
}

build_jpeg() {
    local stamp prefix=$PWD/$libs/jpeg/prefix
    stamp=$(cmake_stamp libturbojpeg0-dev "${jpeg_options[@]}")
    built_already jpeg "$stamp" && return 0
    fetch_source jpeg libturbojpeg0-dev
    configure_cmake jpeg "${jpeg_options[@]}"
    logged "$libs/jpeg/build.log" cmake --build "$libs/jpeg/build" -j "$jobs" --target turbojpeg-static
    install -D -m 644 "$source_dir/turbojpeg.h" "$prefix/include/turbojpeg.h"
    install -D -m 644 "$libs/jpeg/build/libturbojpeg.a" "$prefix/lib/libturbojpeg.a"
    # What pkg-config needs to find it, as Debian's libturbojpeg.pc says it.
    mkdir -p "$prefix/lib/pkgconfig"
    printf 'prefix=%s\nName: libturbojpeg\nDescription: TurboJPEG\nVersion: %s\nLibs: -L${prefix}/lib -lturbojpeg\nCflags: -I${prefix}/include\n' \
        "$prefix" "$(dpkg-query -W -f='${source:Upstream-Version}' libturbojpeg0-dev)" >"$prefix/lib/pkgconfig/libturbojpeg.pc"
    echo "$stamp" >"$prefix/built"
}

build_windows() {
    need_packages "${build_packages[@]}" "${windows_packages[@]}"
    build_sdl
    build_spng
    build_deflate
    build_jpeg
    echo "==> Building the pictures, the icons and the capture tool natively (build/release)"
    cmake --preset release >/dev/null
    cmake --build --preset release --target demo_pictures demo_icons spritedemo-capture spritedemo-pictures
    echo "==> Configuring and building the Windows version (build/windows)"
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j "$jobs"
}

version() { sed -n -E 's/^project\(spritedemo VERSION ([0-9.]+) .*/\1/p' CMakeLists.txt; }

zip_path() { echo "build/spritedemo-$(version)-windows-x86_64.zip"; }

# One library's notices: its source package and version, the licence file
# of the unpacked source (if NAME was built here), then Debian's copyright
# file, which names every author and licence of that source.
notices_of() {
    local title=$1 package=$2 name=${3:-} licence=${4:-} source version copyright
    read -r source version <<<"$(dpkg-query -W -f='${source:Package} ${source:Version}' "$package")"
    printf '%s\n%s\n' "$title" "$(printf '%s' "$title" | sed 's/./=/g')"
    printf 'Built from the Debian source package %s %s.\n\n' "$source" "$version"
    if [ -n "$name" ]; then
        local dir
        dir=$(find "$libs/$name/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        cat "$dir/$licence"
        copyright=$dir/debian/copyright
        printf '\n'
    else
        copyright=/usr/share/doc/$package/copyright
    fi
    cat "$copyright"
    printf '\n\n'
}

# What the programs link statically, each library's notices in turn.
third_party_notices() {
    cat <<'EOF'
spritedemo.exe, spritedemo-capture.exe and spritedemo-pictures.exe contain,
linked in, the libraries below. Their copyright notices and licences follow,
each as the source package that the build used gives it.

spritedemo-pictures.exe is based in part on the work of the Independent
JPEG Group.

EOF
    notices_of "SDL2 (spritedemo.exe)" libsdl2-dev sdl2 LICENSE.txt
    notices_of "libspng (spritedemo-pictures.exe)" libspng-dev spng LICENSE
    notices_of "libdeflate (spritedemo.exe, spritedemo-capture.exe)" libdeflate-dev deflate COPYING
    notices_of "libjpeg-turbo (spritedemo-pictures.exe)" libturbojpeg0-dev jpeg LICENSE.md
    notices_of "zlib (spritedemo-pictures.exe)" libz-mingw-w64-dev
    notices_of "The MinGW-w64 run time and winpthreads (every program)" mingw-w64-x86-64-dev
    notices_of "The GCC run time: libgcc and libstdc++ (every program)" g++-mingw-w64-x86-64-posix
}

# Text for Windows' editors: lines ended by CR LF.
windows_text() { sed -e 's/\r$//' -e 's/$/\r/'; }

# The three programs (without their symbols), the two pictures beside them,
# README.txt and the licences, in a folder of the zip's name.
package_windows() {
    local zip name stage
    zip=$(zip_path)
    name=$(basename "$zip" .zip)
    stage=build/windows-package
    rm -rf "$stage" "$zip"
    mkdir -p "$stage/$name"
    for program in spritedemo.exe spritedemo-capture.exe spritedemo-pictures.exe; do
        x86_64-w64-mingw32-strip -o "$stage/$name/$program" "build/windows/$program"
    done
    cp build/windows/pictures/obj16.pcx build/windows/pictures/obj16bg.pcx "$stage/$name/"
    sed -e "s/@VERSION@/$(version)/" docs/windows-readme.txt | windows_text >"$stage/$name/README.txt"
    windows_text <LICENSE >"$stage/$name/LICENSE.txt"
    third_party_notices | windows_text >"$stage/$name/THIRD-PARTY.txt"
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
    # A Wine prefix of the build's own, made once, with a home of its own:
    # the menu entries Wine writes and the folders it links its user's
    # Documents and Pictures to stay out of the real one.
    export WINEPREFIX=$PWD/build/windows-wine WINEDEBUG=-all SPRITEDEMO_WINE
    SPRITEDEMO_WINE=$(wine_command)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "==> Making a Wine prefix ($WINEPREFIX)"
        local home=$PWD/build/windows-wine-home
        mkdir -p "$home"
        DISPLAY='' HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
            "$SPRITEDEMO_WINE" wineboot -i >/dev/null 2>&1
        # wineboot returns before the prefix is set up whole: a program
        # started meanwhile may find no window class of its own to use.
        DISPLAY='' HOME=$home "$(dirname "$SPRITEDEMO_WINE")/wineserver" -w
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
