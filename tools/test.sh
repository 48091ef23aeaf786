#!/usr/bin/env bash
# Installs the build and test dependencies, then builds and runs the whole
# test suite twice: the Release build a user makes, and a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the cross-thread
# posting tests under ThreadSanitizer. Warnings are errors here (FM_WERROR);
# any failure or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh --test
jobs=$(nproc)

passed=0
failed=0
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DFM_WERROR=ON -DFM_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs"
  # Tests labelled jack share the one JACK server and run one at a time after
  # the rest; the rest stay off the JACK server altogether. The soaks
  # (label soak) are part of both; a developer leaves them out with -LE soak.
  # A test that fails is run once more: LeakSanitizer's tracer can crash
  # while a thread of the process is ending at its exit, whatever the test.
  FRETMORA_NO_JACK=1 ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -LE jack \
    --repeat until-pass:2 | tee "$dir/ctest.log"
  count_results "$dir/ctest.log"
  ctest --test-dir "$dir" --output-on-failure --timeout 900 -L jack | tee "$dir/ctest-serial.log"
  count_results "$dir/ctest-serial.log"
}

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

# The optimised build runs as Release, the type a user builds for use (GCC
# at -O3 warns where -O2 does not); the sanitizer build covers Debug.
echo "== release build =="
run_suite build -DCMAKE_BUILD_TYPE=Release -DFM_BENCH=ON
echo "== sanitizer build =="
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DFM_SANITIZE=ON -DFM_BENCH=OFF
echo "== thread sanitizer: messages posted across threads, the timing core, the engine =="
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFM_TSAN=ON -DFM_BENCH=OFF -DFM_WERROR=ON
cmake --build build-tsan -j "$jobs" --target win32_tests afx_tests mme_tests mme_tests_jack seqcore_tests Tempocore seq_tests dshow_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/win32_tests --gtest_filter='PostQueue.*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/afx_tests --gtest_filter='AfxLoop.*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/dshow_tests
# The MIDI send path while outputs open and close, and the JACK rings.
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/mme_tests --gtest_filter='SendPath.*'
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/mme_tests_jack --gtest_filter='JackMidi.*'
# The timing core whole, and the engine's tests with the loads on two threads
# (the rest of seq_tests is single-threaded song model and file code).
FRETMORA_NO_JACK=1 TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/seqcore_tests
FRETMORA_NO_JACK=1 TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/seq_tests --gtest_filter='PlayTest.*:PortsTest.*:EngineTest.*:PumpTest.*:Mfx*:Delayed*:DevicesTest.*:SysxInputTest.*:SyncPlayTest.*:AudioTest.*:TimeMaster.*:SongEngineSide.*:SmpteWaitPosition.*:MidiOutDev.*:InputPulses.*:AudioTimerManager.*:MidiFileRead.ReadsOnTwoThreads*:SongFile.LoadsOnTwoThreads*:PlugInTest.*:FxInsertFileTest.*:PulseTest.*'
# Recording while the play thread plays the track that records.
cmake --build build-tsan -j "$jobs" --target seq_tests Tempocore FmTestAudio
TSAN_OPTIONS=halt_on_error=1 FRETMORA_NO_JACK=1 \
  build-tsan/tests/seq_tests --gtest_filter='RecordThreads.*:RecordTest.*:LiveInputTest.*'
# The driver's play graph: effects, faders and envelope points edited from
# the interface thread while the renderer's and the source's threads play
# and record; a half-duplex card switched by the engine and by the renderer.
cmake --build build-tsan -j "$jobs" --target auddriver_tests
TSAN_OPTIONS=halt_on_error=1 FRETMORA_NO_JACK=1 \
  build-tsan/tests/auddriver_tests --gtest_filter='DriverFxTest.EffectsFadersAndPointsChangeWhilePlayingAndRecording:HalfDuplex*'
# The shell's worker threads: the MIDI activity monitor's stop, the step
# recorder's input against the dialog. Qt is not built with the sanitizer and
# syncs its own pooled threads where it cannot see: only accesses from our
# code are checked.
cmake --build build-tsan -j "$jobs" --target app_tests
TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1" FRETMORA_NO_JACK=1 \
  build-tsan/tests/app_tests --gtest_filter='MidiActivityTest.*:StepRecordDlgTest.*'
if [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets =="
  bash tools/fuzz.sh
fi

echo "tests: $passed passed, $failed failed"
