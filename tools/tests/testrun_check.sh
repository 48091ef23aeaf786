#!/usr/bin/env bash
# The test run's bookkeeping (tools/testrun.sh) and its fuzz stage
# (tools/fuzz.sh) on small stand-ins: a test that fails once and then passes
# fails the run; only a test whose one fault is LeakSanitizer's tracer
# crashing at exit runs again, and is listed; the closing line counts it all
# and the status is a failure. A fuzz target's find fails, its input named.
set -euo pipefail
tools=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; bad=1; fi
}

# Each stand-in counts its runs in a file of its own and acts by that count.
mkdir -p "$work/src" "$work/runs"
cat > "$work/src/act.sh" <<'ACT'
#!/usr/bin/env bash
# act.sh NAME WHAT-ON-RUN-1 WHAT-AFTER
runs=$RUNS/${1//\//_}
n=$(( $(cat "$runs" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$runs"
what=$2
((n == 1)) || what=$3
case $what in
  pass) echo "[  PASSED  ] 1 test."; exit 0 ;;
  fail) echo "[  FAILED  ] 1 test, listed below:"; exit 1 ;;
  tracer) echo "[  PASSED  ] 1 test."
    echo "Tracer caught signal 11: addr=0x0 pc=0x7f00 sp=0x7f10"
    echo "==4242==LeakSanitizer has encountered a fatal error."; exit 1 ;;
  failtracer) echo "[  FAILED  ] 1 test, listed below:"
    echo "Tracer caught signal 11: addr=0x0 pc=0x7f00 sp=0x7f10"
    echo "==4242==LeakSanitizer has encountered a fatal error."; exit 1 ;;
  leak) echo "[  PASSED  ] 1 test."
    echo "==4242==ERROR: LeakSanitizer: detected memory leaks"
    echo "==4242==LeakSanitizer has encountered a fatal error."; exit 1 ;;
  skip) echo "skipped"; exit 77 ;;
esac
ACT
cat > "$work/src/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.16)
project(standins NONE)
enable_testing()
foreach(t "passes;pass;pass" "flaky;fail;pass" "tracer;tracer;pass" "tracer.after/failure;failtracer;pass"
          "tracer.twice;tracer;tracer" "leak;leak;pass" "skips;skip;skip")
  list(GET t 0 name)
  list(GET t 1 first)
  list(GET t 2 after)
  add_test(NAME ${name} COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/act.sh" ${name} ${first} ${after})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "RUNS=${RUNS}")
endforeach()
add_test(NAME gone COMMAND /nonexistent/fm-no-such-program)
CM
cmake -S "$work/src" -B "$work/b" -DRUNS="$work/runs" > /dev/null
runs() { cat "$work/runs/${1//\//_}" 2>/dev/null || cat "$work/runs/$1"; }

out=$(cd "$work" && source "$tools/testrun.sh" &&
  fm_stage "stand-ins" fm_ctest standins "$work/b" -j 4 &&
  FM_LOGS=$work fm_program prog-ok bash -c 'echo "[  PASSED  ] 3 tests."' &&
  FM_LOGS=$work fm_program prog-bad bash -c 'echo "[  PASSED  ] 2 tests."; echo "[  FAILED  ] 1 test, listed below:"; exit 1' &&
  fm_summary 2>&1) && status=0 || status=$?
echo "$out" | sed 's/^/  | /'
check "the run fails" '[ "$status" -ne 0 ]'
check "it ends with the count" '[ "$(tail -n 1 <<<"$out")" = "tests: 7 passed, 6 failed" ]'
check "the stage's time is printed" 'grep -qE "^  stand-ins +[0-9]+m[0-9]{2}s$" <<<"$out"'
check "a test that fails once and then passes ran once and failed" \
  '[ "$(runs flaky)" = 1 ] && grep -qx "  standins: flaky" <<<"$out"'
check "the tracer crash ran again, passed and is listed" \
  '[ "$(runs tracer)" = 2 ] && sed -n "/^run again/,/^failed/p" <<<"$out" | grep -x "  standins: tracer" >/dev/null'
check "a tracer crash after a failed test is not run again" \
  '[ "$(runs tracer.after/failure)" = 1 ] && grep -qx "  standins: tracer.after/failure" <<<"$out"'
check "a tracer crash twice fails" \
  '[ "$(runs tracer.twice)" = 2 ] && grep -q "standins: tracer.twice (failed again" <<<"$out"'
check "a leak report is not run again" '[ "$(runs leak)" = 1 ] && grep -qx "  standins: leak" <<<"$out"'
check "a missing program fails" 'grep -qx "  standins: gone" <<<"$out"'
check "the summary shows why a test failed, from its output" \
  'sed -n "/^why flaky failed:/,/^why\|^failed/p" <<<"$out" | grep -qF "| [  FAILED  ] 1 test, listed below:"'
check "a skip is no failure" 'grep -qx "skipped: 1" <<<"$out"'
check "a program run alone counts its tests" 'grep -q "prog-bad (exit status 1" <<<"$out"'

# The fuzz stage with two stand-in targets that answer as libFuzzer does:
# one finds nothing, the other writes the input it found and fails.
mkdir -p "$work/fuzz"
cat > "$work/fuzz/clean_fuzz" <<'FZ'
#!/usr/bin/env bash
echo "#42 DONE cov: 1 ft: 1"
FZ
cat > "$work/fuzz/finds_fuzz" <<'FZ'
#!/usr/bin/env bash
for a; do case $a in -runs=0) exit 0 ;; -artifact_prefix=*) p=${a#-artifact_prefix=} ;; esac; done
printf 'boom' > "${p}crash-0123abcd"
echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"
echo "artifact_prefix='$p'; Test unit written to ${p}crash-0123abcd"
exit 1
FZ
chmod +x "$work/fuzz/clean_fuzz" "$work/fuzz/finds_fuzz"
fout=$(FM_FUZZ_TARGETS=$work/fuzz FM_FUZZ_OUT=$work/fuzz-out FM_FUZZ_RESULTS=$work/fuzz-results FM_FUZZ_SECONDS=1 \
  bash "$tools/fuzz.sh" 2>&1) && fstatus=0 || fstatus=$?
echo "$fout" | sed 's/^/  | /'
check "a find fails the fuzz stage" '[ "$fstatus" -ne 0 ]'
check "the find's input is kept and named" \
  '[ -s "$work/fuzz-out/findings/finds_fuzz-crash-0123abcd" ] && grep -q "input kept: $work/fuzz-out/findings/finds_fuzz-crash-0123abcd" <<<"$fout"'
check "the results name each target" \
  '[ "$(sort "$work/fuzz-results" | tr "\n" " ")" = "fail finds_fuzz pass clean_fuzz " ]'
exit $bad
