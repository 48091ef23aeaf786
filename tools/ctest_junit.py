#!/usr/bin/env python3
"""Reads the JUnit file of a CTest run (ctest --output-junit) and prints one
line per test, "<verdict>\t<name>", the verdict one of:
  pass    passed
  skip    skipped (a skip return code or a skip message: what CTest skips)
  fail    failed, timed out, or could not run
  tracer  failed only because LeakSanitizer's tracer crashed at the exit of
          a process whose tests had all passed (its own messages in the
          output, no other sanitizer report, no failed test): the one
          failure the test run retries
Disabled tests are left out.
With --why NAME it prints instead where that test's output first reports a
failure (a failed expectation, a sanitizer report, a timeout), at most LINES
lines (--lines, 40 by default), so that the end of a long log shows why."""
import sys
import xml.etree.ElementTree as ET

# What LeakSanitizer prints when its tracer thread, which stops the other
# threads to scan for leaks at exit, crashes or cannot attach to a thread.
TRACER = ("Tracer caught signal", "LeakSanitizer has encountered a fatal error")
# Any of these is a finding of its own: never retried.
REPORTS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer: detected memory leaks",
    "WARNING: ThreadSanitizer",
    "runtime error:",
    "[  FAILED  ]",
)


def tracer_only(out):
    return (any(t in out for t in TRACER) and "[  PASSED  ]" in out
            and not any(r in out for r in REPORTS))


def verdicts(path):
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name", "")
        status = case.get("status", "")
        out = case.findtext("system-out") or ""
        if status == "disabled":
            continue
        if status == "run":
            yield "pass", name
        elif status == "notrun":
            skipped = case.find("skipped")
            msg = skipped.get("message", "") if skipped is not None else ""
            # SKIP_RETURN_CODE=77, SKIP_REGULAR_EXPRESSION_MATCHED: a skip;
            # "Unable to find executable" and the like: a failure.
            yield ("skip" if msg.startswith("SKIP_") else "fail"), name
        else:
            yield ("tracer" if tracer_only(out) else "fail"), name


# Where a failure shows first in a test's output.
FIRST = ("Failure", "[  FAILED  ]", "ERROR: ", "runtime error:", "WARNING: ThreadSanitizer", "Timeout", "Segmentation",
         "Aborted", "terminate called", "Unable to find")


def why(path, wanted, lines):
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.get("name", "") != wanted:
            continue
        out = (case.findtext("system-out") or "").splitlines()
        start = next((i for i, line in enumerate(out) if any(f in line for f in FIRST)), max(0, len(out) - lines))
        for line in out[max(0, start - 2):start - 2 + lines]:
            print("    | " + line[:300])
        return


def main():
    args = sys.argv[1:]
    if args and args[0] == "--why":
        lines = 40
        if len(args) > 4 and args[3] == "--lines":
            lines = int(args[4])
        why(args[2], args[1], lines)
        return
    for verdict, name in verdicts(args[0]):
        print(f"{verdict}\t{name}")


if __name__ == "__main__":
    main()
