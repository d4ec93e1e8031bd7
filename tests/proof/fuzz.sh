#!/usr/bin/env bash
# Fuzzes the PCX reader with libFuzzer for a bounded time.
#
#   tests/proof/fuzz.sh [SECONDS]     default 60; ./test runs it so
#   tests/proof/fuzz.sh 1800          a longer run, same corpus
#
# Builds build/fuzz (or FUZZ_BUILD) with the fuzz preset (clang; the reader
# and the headless backend instrumented for the fuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer),
# writes the seed corpus from the demo's pictures (PICTURES, default
# build/release/pictures), and keeps what the fuzzer finds in build/fuzz/corpus.
# A crash or a failed check leaves its input in build/fuzz/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
build=${FUZZ_BUILD:-build/fuzz}
pictures=${PICTURES:-build/release/pictures}

for tool in clang clang++; do
    command -v "$tool" >/dev/null || { echo "fuzz: $tool not found (Debian package clang)" >&2; exit 1; }
done
for picture in obj16.pcx obj16bg.pcx; do
    [ -f "$pictures/$picture" ] || { echo "fuzz: $pictures/$picture missing; build the release preset first" >&2; exit 1; }
done

echo "==> Building the PCX fuzzer in $build"
# A folder configured from another source folder (the fuzzer's build was
# once a project of its own) is configured afresh.
fresh=()
if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$build/CMakeCache.txt"; then
    fresh=(--fresh)
fi
cmake --preset fuzz -B "$build" "${fresh[@]}" >/dev/null
cmake --build "$build" --target pcx_fuzz

rm -rf "$build/seeds"
tests/proof/fuzz/make_seeds.py "$build/seeds" "$pictures/obj16.pcx" "$pictures/obj16bg.pcx"
mkdir -p "$build/corpus"

echo "==> Fuzzing the PCX reader for $seconds s (log: $build/fuzz.log)"
status=0
"$build/pcx_fuzz" -close_fd_mask=2 -max_len=70000 -timeout=10 -print_final_stats=1 \
    -max_total_time="$seconds" -artifact_prefix="$build/" \
    "$build/corpus" "$build/seeds" >"$build/fuzz.log" 2>&1 || status=$?
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$build/fuzz.log" || true
grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$build/fuzz.log" || true
if [ "$status" -ne 0 ]; then
    echo "fuzz: the fuzzer stopped with status $status; the end of its log:" >&2
    tail -n 60 "$build/fuzz.log" >&2
    exit 1
fi
