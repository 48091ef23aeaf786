#!/usr/bin/env bash
# Installs the build dependencies, then builds and runs the whole test suite
# twice: a normal build and one with AddressSanitizer and
# UndefinedBehaviorSanitizer. Any failure, warning or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)

passed=0
failed=0
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  # Tests that share the one JACK server run one at a time after the rest.
  # The rest stay off the JACK server altogether.
  FRETMORA_NO_JACK=1 ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -E "$serial" | tee "$dir/ctest.log"
  count_results "$dir/ctest.log"
  ctest --test-dir "$dir" --output-on-failure --timeout 900 -R "$serial" | tee "$dir/ctest-serial.log"
  count_results "$dir/ctest-serial.log"
}

serial='[Jj][Aa][Cc][Kk]'
count_results() {
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1)
  [ -n "$line" ] || return 0
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
source tools/services.sh
start_services
trap stop_services EXIT

echo "== normal build =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build =="
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DFM_SANITIZE=ON -DFM_BENCH=OFF
echo "== thread sanitizer: messages posted across threads =="
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFM_TSAN=ON -DFM_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target win32_tests afx_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/win32_tests --gtest_filter='PostQueue.*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/afx_tests --gtest_filter='AfxLoop.*'
if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets =="
  bash tools/fuzz.sh
fi

echo "tests: $passed passed, $failed failed"
