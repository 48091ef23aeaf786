# Services that tests use, started for the test run and stopped after it.
# Sourced by tools/test.sh. Tests that need a service skip cleanly without it.

start_services() {
  FM_SERVICE_PIDS=()
}

stop_services() {
  local p
  for p in "${FM_SERVICE_PIDS[@]:-}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
}
