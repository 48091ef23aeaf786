# The test run's bookkeeping, sourced by tools/test.sh: the results of CTest
# suites and of test programs run alone add up to the run's closing line, and
# each stage's time is kept for the summary. A failed test is never run again,
# with one exception: a test that failed only because LeakSanitizer's tracer
# crashed at the exit of a process whose tests had all passed (recognised by
# the sanitizer's own messages; tools/ctest_junit.py) runs once more, and the
# summary lists it.

FM_PASSED=0
FM_FAILED=0
FM_SKIPPED=0
FM_RETRIED=()
FM_FAILURES=()
FM_WHY=()
FM_STAGES=()
FM_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# fm_time NAME SECONDS: a stage's time for the summary.
fm_time() {
  FM_STAGES+=("$(printf '%-44s %3dm%02ds' "$1" $(($2 / 60)) $(($2 % 60)))")
}

# fm_stage NAME COMMAND...: runs the command as a stage of its own, timed.
# Its exit status is the command's.
fm_stage() {
  local name=$1 t rc
  shift
  echo "== $name =="
  t=$(date +%s)
  "$@" && rc=0 || rc=$?
  fm_time "$name" $(($(date +%s) - t))
  return $rc
}

# fm_fail WHAT: a failure that is no single test (a build, a run that gave no
# results).
fm_fail() {
  FM_FAILED=$((FM_FAILED + 1))
  FM_FAILURES+=("$1")
}

# The options every CTest run of ours takes: the output of a failed test
# whole (its start and its end), each test's result in a JUnit file.
fm_ctest_opts() {
  echo --output-on-failure --test-output-size-failed 4000000 --test-output-truncation middle
}

# fm_ctest NAME DIR [CTEST ARGUMENTS...]: runs the tests of the build folder
# DIR and adds up their results (fm_ctest_results).
fm_ctest() {
  local name=$1 dir=$2
  shift 2
  local junit
  junit=$(cd "$dir" && pwd)/$name.junit.xml
  rm -f "$junit"
  # shellcheck disable=SC2046
  ctest --test-dir "$dir" $(fm_ctest_opts) --output-junit "$junit" "$@" || true
  fm_ctest_results "$name" "$dir" "$@"
}

# fm_ctest_results NAME DIR [CTEST ARGUMENTS...]: the results of a run of
# fm_ctest (or of one made in the background with the same JUnit file,
# DIR/NAME.junit.xml). Tests whose only failure is the tracer's crash run
# once more with the same arguments.
fm_ctest_results() {
  local name=$1 dir=$2
  shift 2
  local junit verdict test again re
  junit=$(cd "$dir" && pwd)/$name.junit.xml
  if [ ! -s "$junit" ]; then
    fm_fail "$name: CTest gave no results"
    return
  fi
  local retry=()
  while IFS=$'\t' read -r verdict test; do
    case $verdict in
      pass) FM_PASSED=$((FM_PASSED + 1)) ;;
      skip) FM_SKIPPED=$((FM_SKIPPED + 1)) ;;
      tracer) retry+=("$test") ;;
      *)
        fm_fail "$name: $test"
        FM_WHY+=("$test"$'\t'"$junit")
        ;;
    esac
  done < <(python3 "$FM_TOOLS/ctest_junit.py" "$junit")
  ((${#retry[@]})) || return 0
  echo "== $name: LeakSanitizer's tracer crashed at the exit of ${#retry[@]} test(s) that passed; once more =="
  re=$(python3 -c 'import re, sys; print("^(" + "|".join(re.escape(a) for a in sys.argv[1:]) + ")$")' "${retry[@]}")
  again=${junit%.junit.xml}.retry.junit.xml
  rm -f "$again"
  # shellcheck disable=SC2046
  ctest --test-dir "$dir" $(fm_ctest_opts) --output-junit "$again" "$@" -R "$re" || true
  local passed=()
  if [ -s "$again" ]; then
    while IFS=$'\t' read -r verdict test; do
      [ "$verdict" = pass ] && passed+=("$test")
    done < <(python3 "$FM_TOOLS/ctest_junit.py" "$again")
  fi
  local p ok
  for test in "${retry[@]}"; do
    ok=0
    for p in "${passed[@]}"; do [ "$p" != "$test" ] || ok=1; done
    if ((ok)); then
      FM_PASSED=$((FM_PASSED + 1))
      FM_RETRIED+=("$name: $test")
    else
      fm_fail "$name: $test (failed again after the tracer's crash)"
    fi
  done
}

# fm_program NAME COMMAND...: one test program run alone (environment
# assignments may come first, as with env). Its passed and failed tests
# count; one that stops before its summary counts as one failure more.
fm_program() {
  local name=$1 log rc p f
  shift
  log=${FM_LOGS:-.}/$name.log
  env "$@" 2>&1 | tee "$log" && rc=0 || rc=${PIPESTATUS[0]}
  p=$(grep -aoE '^\[  PASSED  \] [0-9]+ test' "$log" | grep -oE '[0-9]+' | tail -n 1)
  f=$(grep -aoE '^\[  FAILED  \] [0-9]+ test' "$log" | grep -oE '[0-9]+' | tail -n 1)
  FM_PASSED=$((FM_PASSED + ${p:-0}))
  if ((rc)); then
    FM_FAILED=$((FM_FAILED + ${f:-1}))
    FM_FAILURES+=("$name (exit status $rc; $log)")
  elif [ -z "$p" ]; then
    FM_PASSED=$((FM_PASSED + 1))
  fi
}

# fm_summary: the stages' times, the retried tests, the failures and the
# closing line. Its exit status is 1 when anything failed.
fm_summary() {
  local s
  echo "== summary =="
  for s in "${FM_STAGES[@]}"; do echo "  $s"; done
  if ((${#FM_RETRIED[@]})); then
    echo "run again after LeakSanitizer's tracer crashed at exit (${#FM_RETRIED[@]}):"
    for s in "${FM_RETRIED[@]}"; do echo "  $s"; done
  fi
  # Why the first failures failed, from their output (the whole output is
  # higher up in the log and in the build folders' JUnit files).
  local n=0 test junit
  for s in "${FM_WHY[@]:-}"; do
    [ -n "$s" ] || continue
    ((n++ < 8)) || break
    test=${s%%$'\t'*}
    junit=${s#*$'\t'}
    echo "why $test failed:"
    python3 "$FM_TOOLS/ctest_junit.py" --why "$test" "$junit" --lines 40
  done
  if ((${#FM_FAILURES[@]})); then
    echo "failed (${#FM_FAILURES[@]}):"
    for s in "${FM_FAILURES[@]}"; do echo "  $s"; done
  fi
  echo "skipped: $FM_SKIPPED"
  echo "tests: $FM_PASSED passed, $FM_FAILED failed"
  ((FM_FAILED == 0))
}
