# Sourced by ./run, ./test and the scripts under scripts/: makes sure the
# Debian packages they need are installed, installing the missing ones with
# apt-get and saying so.
#
#   need_packages [--for REASON] PACKAGE...
#
# REASON ends the one line that says what is being installed ("to build the
# demo"). apt-get's own output goes to a log, shown only when it fails.

# Package lists older than this many days are brought up to date first.
apt_lists_max_age_days=7

# Runs apt-get as root (through sudo when we are not root), without questions,
# waiting for another apt-get to finish rather than failing on its lock.
run_apt_get() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -q -o DPkg::Lock::Timeout=600 -o APT::Color=0 "$@"
}

# True when apt has package lists and none of them is older than the limit.
apt_lists_are_fresh() {
    local lists=/var/lib/apt/lists
    [ -n "$(find "$lists" -maxdepth 1 -name '*_Packages*' -print -quit 2>/dev/null)" ] || return 1
    [ -z "$(find "$lists" -maxdepth 1 -name '*_Packages*' -mtime +"$apt_lists_max_age_days" -print -quit 2>/dev/null)" ]
}

# quietly SHOW COMMAND...: runs COMMAND with its output in a log, shown on
# standard error when it fails and SHOW is "show".
quietly() {
    local show=$1
    shift
    local log status=0
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    [ $status -ne 0 ] && [ "$show" = show ] && cat "$log" >&2
    rm -f "$log"
    return $status
}

update_apt_lists() {
    echo "==> Updating the package lists first ($1)"
    quietly show run_apt_get update || { echo "error: apt-get update failed" >&2; return 1; }
}

need_packages() {
    local reason=""
    if [ "${1:-}" = --for ]; then
        reason=" $2"
        shift 2
    fi
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if ! command -v apt-get >/dev/null 2>&1; then
        echo "error: apt-get not found; install these packages by hand: ${missing[*]}" >&2
        return 1
    fi
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
        echo "error: these packages are missing and I am not root and have no sudo: ${missing[*]}" >&2
        # A fresh machine has no package lists: install alone would find nothing.
        echo "       install them as root with: apt-get update && apt-get install -y ${missing[*]}" >&2
        return 1
    fi

    if ! apt_lists_are_fresh; then
        update_apt_lists "they are missing or more than $apt_lists_max_age_days days old" || return 1
    fi
    echo "==> Installing missing Debian packages${reason}: ${missing[*]}"
    local install=(run_apt_get install -y --no-install-recommends "${missing[@]}")
    quietly hide "${install[@]}" && return 0
    # Lists a few days old can name versions the archive no longer has.
    update_apt_lists "the install failed with the lists we had" || return 1
    quietly show "${install[@]}" || { echo "error: could not install: ${missing[*]}" >&2; return 1; }
}

# Installs Debian's Node.js and npm when the machine has no npm of its own
# (Debian's nodejs does not bring npm), and checks that the Node found is one
# the browser test's packages run on.
need_node() {
    if ! command -v npm >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
        need_packages --for "$1" nodejs npm || return 1
    fi
    local major
    major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
    if [ "$major" -lt 18 ]; then
        echo "error: Node.js 18 or later is needed; $(command -v node) is $(node --version 2>/dev/null)" >&2
        return 1
    fi
}

# What the demo and the capture tool need: the compiler, CMake and Ninja,
# SDL2, libdeflate for the screenshots' and PNG frames' rows, libspng for the
# PNG pictures read, and libjpeg-turbo's TurboJPEG for the JPEG pictures
# spritedemo-pictures reads.
demo_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libspng-dev libdeflate-dev libturbojpeg0-dev)
# What every build of the whole tree needs beyond that: GoogleTest and Google
# Benchmark, and giflib, which the tests read the GIF files back with and the
# benchmarks time our GIF against.
build_packages=("${demo_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev libgif-dev)
