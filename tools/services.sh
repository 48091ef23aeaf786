# Services that tests use, started for the test run and stopped after it.
# Sourced by tools/test.sh. Tests that need a service skip cleanly without it.

# A JACK server with the dummy driver (no sound card needed), unless one
# already answers. Its process id is recorded and it is stopped by that id.
jack_running() {
  [ "$(jack_wait -c 2>/dev/null)" = running ]
}

start_jack() {
  command -v jackd >/dev/null || return 0
  if jack_running; then
    return 0
  fi
  export JACK_NO_AUDIO_RESERVATION=1
  local log pidfile
  log=$(mktemp -t fm-jackd.XXXXXX.log)
  pidfile=$(mktemp -t fm-jackd.XXXXXX.pid)
  setsid -f sh -c 'echo $$ >"$1"; exec jackd --no-realtime -d dummy -r 48000 -p 256 >"$2" 2>&1' sh "$pidfile" "$log"
  jack_wait -w -t 10 >/dev/null 2>&1 || true
  if jack_running; then
    FM_SERVICE_PIDS+=("$(cat "$pidfile")")
  else
    echo "jackd did not start; JACK tests will skip (log: $log)"
    [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  fi
  rm -f "$pidfile"
}

start_services() {
  FM_SERVICE_PIDS=()
  start_jack
}

stop_services() {
  local p
  for p in "${FM_SERVICE_PIDS[@]:-}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
}
