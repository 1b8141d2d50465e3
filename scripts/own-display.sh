#!/usr/bin/env bash
# Runs a command on a virtual display of its own. The server picks a free display number itself
# and tells it through a pipe (-displayfd), so programs started at the same moment never race for
# one number, as xvfb-run -a can; window tests can then run side by side.
set -uo pipefail
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
stop_server() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$number_file"
}
trap stop_server EXIT
trap 'exit 143' TERM INT
# The number is written once the server accepts connections.
for _ in $(seq 400); do
  [ -s "$number_file" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own-display: the virtual display did not start" >&2
    exit 1
  fi
  sleep 0.05
done
[ -s "$number_file" ] || { echo "own-display: the virtual display did not answer" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$number_file")"
"$@"
