# Sourced by test scripts: need_tool PROGRAM PACKAGE says whether a program a
# test runs is there. Without it the test is skipped (exit 77, which CTest
# counts as a skip) with the package to install, except in a CI run (CI=true),
# where it fails: there every test tool comes from tools/deps.sh --test, and
# a missing install step must not pass as a skip.
fm_in_ci() {
  case ${CI:-} in
    true | TRUE | True | 1 | yes) return 0 ;;
    *) return 1 ;;
  esac
}

need_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  if fm_in_ci; then
    echo "missing test tool: $1 (package $2; tools/deps.sh --test installs it)" >&2
    exit 1
  fi
  echo "skipped: needs $1 (install the package $2, or run tools/deps.sh --test)"
  exit 77
}
