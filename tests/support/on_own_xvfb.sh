#!/bin/sh
# Runs a command on an Xvfb display of its own: the server picks a free
# display number itself (-displayfd) and tells it, so runs side by side never
# race for one. The server ends with the command; the command's exit status
# is this script's.
set -u
dir=$(mktemp -d) || exit 1
mkfifo "$dir/number" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/number" &
xvfb=$!
display=""
read -r display < "$dir/number"
rm -rf "$dir"
if [ -z "$display" ]; then
  echo "on_own_xvfb: Xvfb did not start" >&2
  wait "$xvfb"
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb"
exit "$status"
