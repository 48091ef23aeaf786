#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer and runs each for a
# bounded time on its seed corpus. A crash, hang or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${FM_FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFM_FUZZ=ON -DFM_TESTS=OFF -DFM_BENCH=OFF -DFM_WERROR=OFF
if ! cmake --build build-fuzz --target help | grep -q '^fuzz_all'; then
  echo "no fuzz targets"
  exit 0
fi
cmake --build build-fuzz -j "$(nproc)" --target fuzz_all
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for exe in build-fuzz/fuzz/*; do
  # Programs only: the fuzz folder of the build also holds CMake's own folders.
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  # A target's seeds: fuzz/corpus/<name>/ in the tree, if any.
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  # A target that goes through real files (each input written and synced)
  # runs briefly; its parser is fuzzed from memory by another target.
  t=$secs
  case "$name" in *_file_fuzz) t=${FM_FUZZ_FILE_SECONDS:-10} ;; esac
  echo "== fuzzing $name for ${t}s =="
  "$exe" -max_total_time="$t" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
done
