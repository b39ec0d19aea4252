#!/usr/bin/env bash
# Creates (once per Wine version) an initialised 64-bit Wine prefix for the tests to copy, and
# prints its path. Tests never run in it: each makes its own temporary copy (tests/windows/winelib.sh).
#   scripts/windows/prepare-wineprefix.sh [cache dir]
set -euo pipefail
CACHE=${1:-${LUMORA_MINGW_CACHE:-/var/cache/lumora-mingw}}
RECIPE=1
VERSION=$(wine --version)
TEMPLATE=$CACHE/wineprefix-r$RECIPE-${VERSION//[^A-Za-z0-9.+_-]/_}
mkdir -p "$CACHE"
exec 9>"$CACHE/.wineprefix.lock"
flock 9
if [ -f "$TEMPLATE/.complete" ]; then
  echo "$TEMPLATE"
  exit 0
fi

rm -rf "$TEMPLATE" "$TEMPLATE.tmp"
export WINEPREFIX=$TEMPLATE.tmp WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers: their prompts would wait for a click that never comes.
export WINEDLLOVERRIDES="mscoree,mshtml="
fifo=$(mktemp -u /tmp/lumora-xvfb.XXXXXX); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 n <"$fifo"
export DISPLAY=:$n

wineboot -i >&2 2>/dev/null || true
wineserver -w
# Without a window manager on Xvfb, every managed window's exit waits two seconds for one.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
# Crashes end the process instead of waiting in the debugger dialog.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
wine cmd /c echo %APPDATA% | tr -d '\r' >"$WINEPREFIX/.appdata"
wineserver -w

mv "$WINEPREFIX" "$TEMPLATE"
touch "$TEMPLATE/.complete"
echo "$TEMPLATE"
