# Sourced by scripts/run.
#
# start_service_host LOG SECONDS PROGRAM [ARGS...]: starts the
# customer-service host PROGRAM with its output in LOG and its process id in
# service_pid, and waits for it: it prints "servicehost listening on ..." once
# it has bound its port, or says why it cannot and ends. Returns 0 once it
# listens. Otherwise (it ended, or did not listen within SECONDS, when it is
# ended) prints on stderr why customer service is not available and returns
# 1.
start_service_host() {
  local log="$1" seconds="$2"
  shift 2
  : >"$log"
  "$@" >"$log" 2>&1 &
  service_pid=$!
  local reason="" code=0 step
  for ((step = 0; ; step++)); do
    if grep -q '^servicehost listening on ' "$log"; then
      return 0
    fi
    if ! kill -0 "$service_pid" 2>/dev/null; then
      wait "$service_pid" || code=$?
      reason="$(cat "$log")"
      [ -n "$reason" ] || reason="it ended with exit code $code and said nothing"
      break
    fi
    if [ "$step" -ge $((seconds * 10)) ]; then
      kill "$service_pid" 2>/dev/null || true
      wait "$service_pid" 2>/dev/null || true
      reason="it did not listen within $seconds s"
      [ ! -s "$log" ] || reason="$reason: $(cat "$log")"
      break
    fi
    sleep 0.1
  done
  echo "customer service is not available: $reason" >&2
  return 1
}
