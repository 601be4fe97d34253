#!/usr/bin/env bash
# Fuzzes the save reader with libFuzzer for a bounded time, seeded with the runtime-written
# samples. FUZZ_SECONDS sets the run time (default 60; the long run is FUZZ_SECONDS=600); exits
# non-zero on any crash. The process is held to 256 MB, so a reader that lets a hostile file
# allocate far more than its size fails here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
cxx="${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}"
if [ -z "$cxx" ]; then
    echo "fuzz-save: clang++ not found; skipping" >&2
    exit 77
fi

work="$(mktemp -d -t bonepit-fuzz.XXXXXX)"
artifacts="${FUZZ_ARTIFACTS:-$PWD/fuzz-artifacts}"
trap 'rm -rf "$work"; rmdir "$artifacts" 2>/dev/null || true' EXIT

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root")
"$cxx" "${flags[@]}" "$root/fuzz/save_reader_fuzz.cpp" "$root/shell/save/Nrbf.cpp" \
    -o "$work/save_reader_fuzz"

mkdir -p "$work/corpus"
cp "$root"/tests/fixtures/save/*.nrbf "$work/corpus/"
# Crash reproducers go to FUZZ_ARTIFACTS, by default fuzz-artifacts/ in the current directory
# (removed again when empty).
mkdir -p "$artifacts"
echo "fuzz-save: running for ${seconds}s"
# AddressSanitizer keeps freed memory in a quarantine of 256 MB by default, which alone would
# fill the limit within seconds; a small one still catches use after free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
# libFuzzer reports a crash with 77 by default, which CTest would take for a skip.
"$work/save_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=256 \
    -error_exitcode=1 -timeout_exitcode=1 \
    -max_len=65536 -artifact_prefix="$artifacts/" -print_final_stats=1 "$work/corpus"
