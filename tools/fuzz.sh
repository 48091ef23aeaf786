#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer and runs each for a
# bounded time on its seed corpus, as many at once as the machine has cores
# (--build: only the build; FM_FUZZ_TARGETS: only the runs, of the targets
# in that folder).
# A seed that no longer passes, and a crash, hang, leak or sanitizer report
# found by the search, fail the run: the input that shows it is kept in
# build-fuzz/findings/ and named in the output. FM_FUZZ_RESULTS, when set,
# names a file that gets one line per target: "pass NAME" or "fail NAME".
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${FM_FUZZ_SECONDS:-60}
jobs=${FM_FUZZ_JOBS:-$(nproc)}
results=${FM_FUZZ_RESULTS:-}
[ -z "$results" ] || : > "$results"
# Where the corpora, logs and findings go; FM_FUZZ_TARGETS names a folder of
# targets built elsewhere (the build is then left out).
out=${FM_FUZZ_OUT:-build-fuzz}
targets_dir=${FM_FUZZ_TARGETS:-}
if [ -z "$targets_dir" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFM_FUZZ=ON -DFM_TESTS=OFF -DFM_BENCH=OFF -DFM_WERROR=OFF
  # grep reads the whole list: a pipe closed early would fail under pipefail.
  if ! cmake --build build-fuzz --target help | grep '^fuzz_all' > /dev/null; then
    echo "no fuzz targets"
    exit 0
  fi
  cmake --build build-fuzz -j "${FM_JOBS:-$(nproc)}" --target fuzz_all
  [ "${1:-}" != --build ] || exit 0
  targets_dir=build-fuzz/fuzz
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# What system libraries keep to the end of the process (the panels' fonts
# reach the font configuration) is not a leak of ours.
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$out/findings"

# One target: its seeds, then the search; the last line says how it went
# ("pass", or "fail: " and why).
fuzz_steps() {
  local exe=$1 name=$2 corpus=$3 t=$4
  echo "== seeds of $name =="
  # Every seed must still pass: a regression fails the run.
  if ! "$exe" -runs=0 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/findings/$name"-seed- \
      "$corpus"; then
    echo "fail: a seed no longer passes"
    return
  fi
  echo "== fuzzing $name for ${t}s =="
  if ! "$exe" -max_total_time="$t" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/findings/$name"- "$corpus"; then
    echo "fail: the search found an input that fails"
    return
  fi
  echo "pass"
}

# One target in the background: its output to OUT/NAME.log, its
# verdict to OUT/NAME.verdict.
fuzz_one() {
  local exe=$1 name corpus t
  name=$(basename "$exe")
  corpus=$out/corpus/$name
  mkdir -p "$corpus"
  # A target's seeds: fuzz/corpus/<name>/ in the tree, if any.
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  # A target that goes through real files (each input written and synced)
  # runs briefly; its parser is fuzzed from memory by another target.
  t=$secs
  case "$name" in *_file_fuzz) t=${FM_FUZZ_FILE_SECONDS:-10} ;; esac
  fuzz_steps "$exe" "$name" "$corpus" "$t" > "$out/$name.log" 2>&1 || true
  tail -n 1 "$out/$name.log" > "$out/$name.verdict"
}

targets=()
for exe in "$targets_dir"/*; do
  # Programs only: the fuzz folder of the build also holds CMake's own folders.
  [ -f "$exe" ] && [ -x "$exe" ] && targets+=("$exe")
done
before=$(ls "$out/findings")
running=0
for exe in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  rm -f "$out/$(basename "$exe").verdict"
  fuzz_one "$exe" &
  running=$((running + 1))
done
wait || true

bad=0
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  verdict=$(cat "$out/$name.verdict" 2>/dev/null || echo "fail: $name ended without a verdict")
  if [ "$verdict" = pass ]; then
    grep -aE '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$out/$name.log" | tail -n 1 |
      sed "s/^/$name: /" || true
    [ -z "$results" ] || echo "pass $name" >> "$results"
    continue
  fi
  bad=1
  [ -z "$results" ] || echo "fail $name" >> "$results"
  echo "FINDING in $name: ${verdict#fail: } (log: $out/$name.log)"
  grep -aE 'ERROR|SUMMARY|lost|reads back|Test unit written' "$out/$name.log" | head -n 12 || true
  # The inputs this run kept for the target.
  comm -13 <(printf '%s\n' "$before" | sort) <(ls "$out/findings" | sort) | grep -E "^$name-" |
    sed "s|^|  input kept: $out/findings/|" || true
done
exit $bad
