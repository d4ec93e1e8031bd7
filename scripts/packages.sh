# Sourced by ./run and ./test: makes sure the Debian packages they need are
# installed, installing the missing ones with apt-get and saying so.

need_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "==> Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "error: these packages are missing and I am not root and have no sudo: ${missing[*]}" >&2
            echo "       install them with: apt-get install ${missing[*]}" >&2
            return 1
        fi
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "error: apt-get not found; install these packages by hand: ${missing[*]}" >&2
        return 1
    fi
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
        echo "==> apt-get install failed; updating the package lists and trying once more"
        "${sudo[@]}" apt-get update -q || true
        if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; then
            echo "error: could not install: ${missing[*]}" >&2
            return 1
        fi
    fi
}

# What every build needs: the compiler, CMake and Ninja, SDL2, GoogleTest and
# Google Benchmark, zlib for the capture tool's PNG files.
build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev)
