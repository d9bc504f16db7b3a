#!/bin/sh
# Installs the Debian packages the game builds with (needs root or sudo). Safe to run again.
# The web build needs emscripten (which brings node) and the browser tests chromium and npm.
set -eu
PACKAGES="cmake make g++ nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev emscripten chromium"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# A node from elsewhere may bring its own npm; Debian's would conflict with it.
command -v npm >/dev/null 2>&1 || missing="$missing npm"
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "setup: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
