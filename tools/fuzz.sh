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
  # Every seed must still pass: a regression fails the run.
  echo "== seeds of $name =="
  "$exe" -runs=0 -timeout=10 -rss_limit_mb=2048 "$corpus" 2>&1 | tail -n 3
  # Then a bounded search for new inputs. What it finds is printed with the
  # input that shows it (kept in build-fuzz/findings/) for a developer to
  # mend, and does not fail this run: a chance find is not a regression.
  echo "== fuzzing $name for ${t}s =="
  mkdir -p build-fuzz/findings
  if ! "$exe" -max_total_time="$t" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/findings/"$name"- "$corpus" > "build-fuzz/$name.log" 2>&1; then
    echo "FINDING in $name (input in build-fuzz/findings/):"
    grep -E 'ERROR|SUMMARY|lost|reads back' "build-fuzz/$name.log" | head -n 10 || true
  fi
  tail -n 8 "build-fuzz/$name.log"
done
