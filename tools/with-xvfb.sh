#!/bin/sh
# Runs a command on a virtual display of its own: Xvfb picks a free display number itself, so any
# number of these can start at once (ctest runs the window tests in parallel). The command's exit
# status is this script's.
set -eu
dir="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
    echo "with-xvfb: the virtual display did not start:" >&2
    cat "$dir/log" >&2
    kill "$server" 2>/dev/null || true
    rm -rf "$dir"
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
status=0
DISPLAY=":$(cat "$dir/display")" "$@" || status=$?
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
rm -rf "$dir"
exit "$status"
