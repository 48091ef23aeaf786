#!/usr/bin/env bash
# Installs the build and test dependencies, then builds and runs the whole
# test suite twice: the Release build a user makes, and a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the cross-thread
# tests under ThreadSanitizer and the fuzz targets (one per core). The soaks
# that need no JACK server run beside the other stages.
# Warnings are errors here (FM_WERROR); any failure or sanitizer report fails
# the run, which ends with each stage's time, the tests run again after
# LeakSanitizer's tracer crashed (the one failure retried; tools/testrun.sh)
# and the line "tests: N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
bash tools/deps.sh --test || exit 1
jobs=$(nproc)
source tools/testrun.sh
t_run=$(date +%s)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
source tools/services.sh
start_services
bg_pids=()
finish() {
  local p
  for p in "${bg_pids[@]:-}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
  stop_services
}
trap finish EXIT

# build DIR CMAKE-OPTIONS...: configures and builds one build folder whole.
build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DFM_WERROR=ON -DFM_TESTS=ON "$@" && cmake --build "$dir" -j "$jobs" &&
    drop_objects "$dir"
}

# drop_objects DIR: a built folder's object files, which no test reads, go
# once it is linked, so that the four builds never fill the disk together
# (a sanitizer build's objects alone are gigabytes); FM_KEEP_OBJECTS=1 keeps
# them for a build afterwards that compiles only what changed.
drop_objects() {
  [ "${FM_KEEP_OBJECTS:-0}" = 1 ] || find "$1" -name '*.o' -type f -delete
}

# The soaks that need no JACK server run beside the stages that follow
# their build, in the background: their results are added up at the end.
soaks_beside() {
  local name=$1 dir=$2
  # The test lists of the build are read from its programs once, here, so
  # that the two CTest runs that follow never write them at the same time.
  ctest --test-dir "$dir" -N > /dev/null
  (
    t=$(date +%s)
    # shellcheck disable=SC2046
    FRETMORA_NO_JACK=1 ctest --test-dir "$dir" $(fm_ctest_opts) --output-junit "$PWD/$dir/$name.junit.xml" \
      -j "$jobs" --timeout 900 -L soak -LE jack > "$dir/$name.log" 2>&1
    echo $(($(date +%s) - t)) > "$dir/$name.seconds"
  ) &
  bg_pids+=($!)
  soak_runs+=("$name $dir")
}
soak_runs=()

# quick NAME DIR: the tests of one build off the JACK server, all at once
# (less the soaks, which run beside); jack NAME DIR: those labelled jack,
# which share the one JACK server, one at a time.
quick() {
  FRETMORA_NO_JACK=1 fm_stage "$1 tests" fm_ctest "$1" "$2" -j "$jobs" --timeout 900 -LE 'jack|soak'
}
jack() {
  fm_stage "$1 JACK tests, one at a time" fm_ctest "$1-jack" "$2" --timeout 900 -L jack
}

# The cross-thread tests under ThreadSanitizer: every program they need in
# one build step.
tsan_build() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFM_TSAN=ON -DFM_BENCH=OFF -DFM_WERROR=ON &&
    cmake --build build-tsan -j "$jobs" --target win32_tests afx_tests mme_tests mme_tests_jack seqcore_tests \
      Tempocore seq_tests dshow_tests FmTestAudio auddriver_tests app_tests delay_tests \
      echomere_tests bandmere_tests tubeforge_tests && drop_objects build-tsan
}
tsan_runs() {
  local t=build-tsan/tests
  FM_LOGS=build-tsan
  fm_program tsan-postqueue TSAN_OPTIONS=halt_on_error=1 $t/win32_tests --gtest_filter='PostQueue.*'
  fm_program tsan-afxloop TSAN_OPTIONS=halt_on_error=1 $t/afx_tests --gtest_filter='AfxLoop.*'
  fm_program tsan-dshow TSAN_OPTIONS=halt_on_error=1 $t/dshow_tests
  fm_program tsan-delay TSAN_OPTIONS=halt_on_error=1 $t/delay_tests --gtest_filter='DelayEngine.PutsFromAnotherThread*:DelayStream.*'
  for fx in echomere bandmere tubeforge; do
    fm_program tsan-$fx TSAN_OPTIONS=halt_on_error=1 $t/${fx}_tests --gtest_filter='*.PutsStateBlocksAndPresetsFromAnotherThread*'
  done
  # The MIDI send path while outputs open and close, and the JACK rings.
  fm_program tsan-sendpath TSAN_OPTIONS=halt_on_error=1 $t/mme_tests --gtest_filter='SendPath.*'
  fm_program tsan-jackmidi TSAN_OPTIONS=halt_on_error=1 $t/mme_tests_jack --gtest_filter='JackMidi.*'
  # The timing core whole, and the engine's tests with the loads on two
  # threads (the rest of seq_tests is single-threaded song model and file code).
  fm_program tsan-seqcore FRETMORA_NO_JACK=1 TSAN_OPTIONS=halt_on_error=1 $t/seqcore_tests
  fm_program tsan-engine FRETMORA_NO_JACK=1 TSAN_OPTIONS=halt_on_error=1 $t/seq_tests \
    --gtest_filter='PlayTest.*:PortsTest.*:EngineTest.*:PumpTest.*:Mfx*:Delayed*:DevicesTest.*:SysxInputTest.*:SyncPlayTest.*:AudioTest.*:TimeMaster.*:SongEngineSide.*:SmpteWaitPosition.*:MidiOutDev.*:InputPulses.*:AudioTimerManager.*:MidiFileRead.ReadsOnTwoThreads*:SongFile.LoadsOnTwoThreads*:PlugInTest.*:FxInsertFileTest.*:PulseTest.*'
  # Recording while the play thread plays the track that records.
  fm_program tsan-recording TSAN_OPTIONS=halt_on_error=1 FRETMORA_NO_JACK=1 \
    $t/seq_tests --gtest_filter='RecordThreads.*:RecordTest.*:LiveInputTest.*'
  # The driver's play graph: effects, faders and envelope points edited from
  # the interface thread while the renderer's and the source's threads play
  # and record; a half-duplex card switched by the engine and by the renderer.
  fm_program tsan-driver TSAN_OPTIONS=halt_on_error=1 FRETMORA_NO_JACK=1 \
    $t/auddriver_tests --gtest_filter='DriverFxTest.EffectsFadersAndPointsChangeWhilePlayingAndRecording:HalfDuplex*'
  # The shell's worker threads: the MIDI activity monitor's stop, the step
  # recorder's input against the dialog. Qt is not built with the sanitizer
  # and syncs its own pooled threads where it cannot see: only accesses from
  # our code are checked.
  fm_program tsan-shell TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1" FRETMORA_NO_JACK=1 \
    $t/app_tests --gtest_filter='MidiActivityTest.*:StepRecordDlgTest.*'
  # The consoles' meter schedule: ticks on the scheduling thread while strips
  # come and go and timers stop and start on the interface thread.
  fm_program tsan-console TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1" FRETMORA_NO_JACK=1 \
    $t/app_tests --gtest_filter='ConsoleSchedule.*'
  # A minute of real-time playing with the track console's meters on while
  # tracks go and come back and armed inputs switch the monitor.
  fm_program tsan-console-soak TSAN_OPTIONS="halt_on_error=1 ignore_noninstrumented_modules=1" FRETMORA_NO_JACK=1 \
    FRETMORA_SOAK_SECONDS=60 $t/app_tests --gtest_filter='TarvConsoleSoak.*'
}

# The fuzz targets, one per core: a seed that fails or a find fails the run.
fuzz_runs() {
  local results=build-fuzz/results.txt verdict name
  FM_FUZZ_TARGETS=build-fuzz/fuzz FM_FUZZ_RESULTS=$PWD/$results bash tools/fuzz.sh || true
  [ -s "$results" ] || { fm_fail "fuzz targets: no results"; return; }
  while read -r verdict name; do
    if [ "$verdict" = pass ]; then FM_PASSED=$((FM_PASSED + 1)); else fm_fail "fuzz target $name: a find (see above)"; fi
  done < "$results"
}

# The optimised build runs as Release, the type a user builds for use (GCC
# at -O3 warns where -O2 does not); the sanitizer build covers Debug. The
# builds never run beside the JACK tests: those keep time with the server.
if fm_stage "release build" build build -DCMAKE_BUILD_TYPE=Release -DFM_BENCH=ON; then
  soaks_beside release-soaks build
  quick release build
  # The JACK tests keep time with the server: the soaks beside end first.
  wait "${bg_pids[-1]}" 2>/dev/null || true
  jack release build
else
  fm_fail "release build"
fi
if fm_stage "sanitizer build" build build-asan -DCMAKE_BUILD_TYPE=Debug -DFM_SANITIZE=ON -DFM_BENCH=OFF; then
  soaks_beside sanitizer-soaks build-asan
  quick sanitizer build-asan
  jack sanitizer build-asan
else
  fm_fail "sanitizer build"
fi
if fm_stage "thread sanitizer build" tsan_build; then
  fm_stage "thread sanitizer tests" tsan_runs
else
  fm_fail "thread sanitizer build"
fi
if [ -f fuzz/CMakeLists.txt ]; then
  if fm_stage "fuzz build" bash tools/fuzz.sh --build && drop_objects build-fuzz; then
    fm_stage "fuzz targets" fuzz_runs
  else
    fm_fail "fuzz build"
  fi
fi

# The soaks beside: their own time, and their results.
t=$(date +%s)
for p in "${bg_pids[@]:-}"; do
  [ -n "$p" ] && wait "$p" 2>/dev/null || true
done
bg_pids=()
waited=$(($(date +%s) - t))
for r in "${soak_runs[@]:-}"; do
  [ -n "$r" ] || continue
  read -r name dir <<<"$r"
  cat "$dir/$name.log"
  fm_time "$name (beside the stages)" "$(cat "$dir/$name.seconds" 2>/dev/null || echo 0)"
  FRETMORA_NO_JACK=1 fm_ctest_results "$name" "$dir" --timeout 900 -L soak -LE jack
done
((waited == 0)) || fm_time "waiting for the soaks at the end" "$waited"
fm_time "whole run" $(($(date +%s) - t_run))
fm_summary
