#!/usr/bin/env bash
# The demo in a web browser, built with Emscripten.
#   scripts/web.sh build          the pictures, the capture tool and the window natively (build/release),
#                                 then build/web
#   scripts/web.sh serve [PORT]   the pictures natively (build/demo), build/web, then serve
#                                 build/web/site on 127.0.0.1 (8080; 0 = any port)
#   scripts/web.sh test           build, then the page in Chromium against the capture tool and the window
#   scripts/web.sh pictures FOLDER
#                                 build, then the page as it opens photographed in Chromium at a
#                                 desktop's size and a phone's: FOLDER/web.png, FOLDER/phone.png
#   scripts/web.sh bench [ROUNDS] the page against a fair peer that shows a 320 x 200 picture as
#                                 the page does (bench/web), in turns in Chromium: first frame,
#                                 CPU an animation frame at idle and with a key held, download;
#                                 results in build/web/bench.json
#   scripts/web.sh breakdown [ROUNDS]
#                                 the same two pages, each also with its canvas at 320 x 200,
#                                 when each file came and the page's milestones: where the
#                                 page's time goes
#   scripts/web.sh profile [ROUNDS]
#                                 the two pages' main threads sampled by Chromium's
#                                 profiler, to the first frame, then idle and with a key held
#   scripts/web.sh latency [SECONDS] [ROUNDS]
#                                 the same two pages with t typed every 30 ms for SECONDS
#                                 (20), ROUNDS (3) in turns: from each key to the put of the
#                                 frame that shows it and to the next animation frame;
#                                 results in build/web/latency.json
#
# SPRITEDEMO_NATIVE_BUILD names another native build folder than build/release
# for build and test. SPRITEDEMO_BENCH_CPUS, a list of processors as taskset
# takes it, runs the browser of bench, breakdown, profile and latency there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

native_build=${SPRITEDEMO_NATIVE_BUILD:-build/release}
# The page and its three files, and the page as one file, alone in a folder:
# all that is served.
site=build/web/site
site_files=(spritedemo-page.html spritedemo.data spritedemo.html spritedemo.js spritedemo.wasm)

web_packages=(emscripten python3 terser)
# Debian's emcc runs under the Node on the machine, which may not search
# Debian's module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# in_browser_home COMMAND...: COMMAND with a home of its own, build/web/home,
# for the Chromium it starts, which would otherwise keep its crash reports
# and settings in the user's.
in_browser_home() {
    local home
    home=$(pwd)/build/web/home
    mkdir -p "$home"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache "$@"
}

# build_web demo|tools: the pictures natively, in the demo's own build folder
# (demo: all that serving the page needs) or with the capture tool beside
# them and the window (tools: for the browser test, which plays sessions
# between the page and the window), then the web version.
build_web() {
    local targets=(demo_pictures)
    if [ "$1" = demo ]; then
        native_build=build/demo
        need_packages --for "to build the web version" "${demo_packages[@]}" "${web_packages[@]}"
        echo "==> Building the pictures natively ($native_build)"
        cmake --preset demo >/dev/null
    else
        targets+=(spritedemo-capture spritedemo)
        need_packages --for "to build and test the web version" "${build_packages[@]}" "${web_packages[@]}"
        echo "==> Building the pictures, the capture tool and the window natively ($native_build)"
        cmake --preset release -B "$native_build" >/dev/null
    fi
    cmake --build "$native_build" --target "${targets[@]}"
    local pictures
    pictures=$(cd "$native_build" && pwd)/pictures
    echo "==> Configuring and building the web version (build/web)"
    # Built for size: the download is most of what the page costs.
    emcmake cmake --preset web -DSPRITEDEMO_PICTURES="$pictures" >/dev/null
    cmake --build --preset web
}

# Anything else in the served folder would be served too.
check_site() {
    local found
    found=$(cd "$site" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
    if [ "$found" != "${site_files[*]} " ]; then
        echo "error: $site should hold ${site_files[*]} and nothing else; it holds: $found" >&2
        exit 1
    fi
}

# serve_in_background FOLDER NAME: serves FOLDER on any free port until this
# script ends, and sets the variable NAME to the port.
servers=()
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
serve_in_background() {
    local log
    log=$(mktemp)
    python3 scripts/serve-web.py "$1" 0 >"$log" 2>/dev/null &
    servers+=($!)
    until grep -q 'http://127.0.0.1:' "$log"; do sleep 0.1; done
    printf -v "$2" '%s' "$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log")"
    rm -f "$log"
}

case "${1:-}" in
build)
    build_web tools
    ;;
serve)
    build_web demo
    check_site
    echo "==> Serving $site on 127.0.0.1 only"
    exec python3 scripts/serve-web.py "$site" "${2:-8080}"
    ;;
test)
    build_web tools
    check_site
    echo "==> $site holds the page and its three files, and the page as one file, nothing else"
    if ! need_packages --for "for the browser test" chromium; then
        echo "==> SKIPPED: the browser test: Chromium cannot be installed on this machine"
        exit 0
    fi
    need_node "for the browser test"
    echo "==> Testing the page in Chromium"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    SPRITEDEMO_WEB="$site" SPRITEDEMO_NATIVE_BUILD="$native_build" in_browser_home node --test tests/web/browser.test.mjs
    ;;
pictures)
    [ -n "${2:-}" ] || { echo "usage: scripts/web.sh pictures FOLDER" >&2; exit 2; }
    build_web tools
    check_site
    need_packages --for "to photograph the page" chromium
    need_node "to photograph the page"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    serve_in_background "$site" port
    echo "==> The page in Chromium ($2/web.png, $2/phone.png)"
    in_browser_home node scripts/page-pictures.mjs "http://127.0.0.1:$port/spritedemo.html" "$2"
    ;;
bench|breakdown|profile|latency)
    build_web demo
    check_site
    need_packages --for "for the page benchmark" chromium
    need_node "for the page benchmark"
    peer_site=build/web/peer-site
    echo "==> Building the peer page ($peer_site)"
    mkdir -p "$peer_site"
    em++ -Os -std=c++20 bench/web/peer.cpp -sENVIRONMENT=web -sMINIFY_HTML=0 \
        --shell-file bench/web/peer.html -o "$peer_site/peer.html"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    serve_in_background "$site" ours_port
    serve_in_background "$peer_site" peer_port
    node=(in_browser_home node)
    if [ -n "${SPRITEDEMO_BENCH_CPUS:-}" ]; then
        node=(in_browser_home taskset -c "$SPRITEDEMO_BENCH_CPUS" node)
        echo "==> The browser on processors $SPRITEDEMO_BENCH_CPUS"
    fi
    if [ "$1" = bench ]; then
        echo "==> Our page against the peer, ${2:-7} rounds"
        "${node[@]}" bench/web/page_bench.mjs "http://127.0.0.1:$ours_port/spritedemo.html" \
            "http://127.0.0.1:$peer_port/peer.html" "${2:-7}" build/web/bench.json
    elif [ "$1" = profile ]; then
        echo "==> Our page and the peer under Chromium's profiler, ${2:-1} rounds"
        for _ in $(seq "${2:-1}"); do
            "${node[@]}" bench/web/page_profile.mjs "http://127.0.0.1:$ours_port/spritedemo.html" \
                "http://127.0.0.1:$peer_port/peer.html"
        done
    elif [ "$1" = latency ]; then
        echo "==> Our page and the peer, t every 30 ms for ${2:-20} s, ${3:-3} rounds"
        "${node[@]}" bench/web/page_latency.mjs "http://127.0.0.1:$ours_port/spritedemo.html" \
            "http://127.0.0.1:$peer_port/peer.html" "${2:-20}" "${3:-3}" build/web/latency.json
    else
        echo "==> Our page and the peer, each also with its canvas at 320 x 200, ${2:-3} rounds"
        "${node[@]}" bench/web/page_breakdown.mjs "http://127.0.0.1:$ours_port/spritedemo.html" \
            "http://127.0.0.1:$peer_port/peer.html" "${2:-3}"
    fi
    ;;
*)
    echo "usage: scripts/web.sh build | serve [PORT] | test | pictures FOLDER | bench [ROUNDS] | breakdown [ROUNDS] | profile [ROUNDS] | latency [SECONDS] [ROUNDS]" >&2
    exit 2
    ;;
esac
