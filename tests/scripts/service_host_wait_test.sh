#!/usr/bin/env bash
# scripts/run's wait for the customer-service host (start_service_host of
# scripts/lib/service_host.sh): it waits for the host's first line, however
# long the host takes to start, and when the host does not listen it says
# why: the host's own words, its exit code, or the time it waited.
#
#   service_host_wait_test.sh SOURCE_DIR SERVICEHOST_PROGRAM
set -uo pipefail
source_dir="$1"
servicehost="$2"
source "$source_dir/scripts/lib/service_host.sh"
work="$(mktemp -d)"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

failures=0
# expect NAME STATUS STDERR_PATTERN SECONDS PROGRAM [ARGS...]: runs the wait;
# STATUS is what it returns, STDERR_PATTERN a grep pattern its stderr must
# match (empty: stderr stays empty).
expect() {
  local name="$1" status="$2" pattern="$3" seconds="$4"
  shift 4
  local log="$work/$name.log" err="$work/$name.err" got=0
  start_service_host "$log" "$seconds" "$@" 2>"$err" || got=$?
  pids+=("$service_pid")
  local said
  said="$(cat "$err")"
  if [ "$got" -ne "$status" ] || { [ -z "$pattern" ] && [ -n "$said" ]; } ||
    { [ -n "$pattern" ] && ! grep -q -- "$pattern" <<<"$said"; }; then
    echo "FAIL: $name: returned $got (expected $status), said: $said"
    failures=$((failures + 1))
  else
    echo "ok: $name${said:+: $said}"
  fi
}

# The real host on a port of its own (a few tries, should another program
# hold the first one picked), then a second on the same port.
port=""
for _ in 1 2 3 4 5; do
  candidate=$((20000 + RANDOM % 40000))
  if start_service_host "$work/first.log" 30 "$servicehost" --port "$candidate" 2>/dev/null; then
    pids+=("$service_pid")
    port="$candidate"
    break
  fi
done
if [ -z "$port" ]; then
  echo "FAIL: the customer-service host did not listen on any port tried"
  exit 1
fi
echo "ok: the host listens on 127.0.0.1:$port"
expect port_taken 1 "^customer service is not available: servicehost: cannot listen on 127.0.0.1:$port: " 30 \
  "$servicehost" --port "$port"

# A host slower to start than any fixed pause: its line is waited for.
expect slow_start 0 "" 30 sh -c 'sleep 1; echo "servicehost listening on 127.0.0.1:4001"; exec sleep 60'
# A host that ends without a word, and one that never listens (ended when
# the wait gives up).
expect silent_end 1 "^customer service is not available: it ended with exit code 3 and said nothing$" 30 \
  sh -c 'exit 3'
expect never_listens 1 "^customer service is not available: it did not listen within 1 s$" 1 sleep 60
if kill -0 "$service_pid" 2>/dev/null; then
  echo "FAIL: never_listens: the host still runs after the wait gave up"
  failures=$((failures + 1))
fi
exit $((failures > 0))
