#!/usr/bin/env bash
# Starts Lumora from a build directory.
#   run-demo.sh BUILD_DIR
# With a display it starts Lumora on it for real: the wallpaper changes only when you ask.
# Without one it starts a virtual display, makes a demo picture library in a temporary home, opens
# Lumora there, steps to the first picture with "Next >", and prints the paths of the screenshots of
# the window and of the desktop it saves.
set -euo pipefail
BUILD=${1:?usage: run-demo.sh BUILD_DIR}
BIN=$BUILD/bin
[ -x "$BIN/Lumora" ] || { echo "No Lumora in $BIN; build first." >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN/Lumora"
fi

OUT=$(mktemp -d /tmp/lumora-demo.XXXXXX)
export HOME=$OUT/home XDG_CONFIG_HOME=$OUT/home/.config XDG_DATA_HOME=$OUT/home/.local/share
export XDG_RUNTIME_DIR=$OUT/run XDG_CACHE_HOME=$OUT/home/.cache NO_AT_BRIDGE=1
export LUMORA_DESKTOP_BACKEND=x11
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/Tandrel/Lumora" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

PIDS=()
stop_all() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in $(pgrep -x LMRAgent || true); do
    grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" "/proc/$p/environ" 2>/dev/null && kill "$p" 2>/dev/null || true
  done
}
trap stop_all EXIT

fifo=$OUT/xvfb.fifo; mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
PIDS+=($!)
n=""; read -r -t 20 n <"$fifo" || true; rm -f "$fifo"
[ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$n"

# A demo library: two folders of generated landscapes and patterns.
PICS=$OUT/Pictures
mkdir -p "$PICS/Landscapes" "$PICS/Patterns"
convert -size 1920x1080 gradient:'#1e3c72-#f4a259' -fill '#2d6a4f' -draw 'polygon 0,1080 0,700 500,520 900,760 1400,480 1920,720 1920,1080' "$PICS/Landscapes/dusk.png"
convert -size 1600x1200 gradient:'#89f7fe-#66a6ff' -fill '#f9f871' -draw 'circle 1200,300 1300,300' "$PICS/Landscapes/morning.jpg"
convert -size 256x256 pattern:checkerboard -fill '#ff6b6b' -colorize 40 "$PICS/Patterns/tiles.png"
convert -size 2560x1080 plasma:fractal -blur 0x8 "$PICS/Patterns/plasma.jpg"
DATA=$XDG_DATA_HOME/Tandrel/Lumora
printf '1 | 2 | %s\r\n2 | 2 | %s\r\n' "$PICS/Landscapes" "$PICS/Patterns" >"$DATA/folders.dat"
{
  printf '1 | %s\r\n' "$PICS/Landscapes/dusk.png" "$PICS/Landscapes/morning.jpg"
  printf '2 | %s\r\n' "$PICS/Patterns/tiles.png" "$PICS/Patterns/plasma.jpg"
} >"$DATA/wallpapers.dat"

"$BIN/Lumora" &
PIDS+=($!)
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Lumora$' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break; sleep 0.2
done
[ -n "$win" ] || { echo "Lumora did not open its window" >&2; exit 1; }

# "Next >" (the keyboard focus starts on "< Previous"), then wait for the thumbnail's refresh.
xdotool windowfocus --sync "$win"
xdotool key Tab space
sleep 4
import -display "$DISPLAY" -window "$win" "$OUT/lumora-window.png"
import -display "$DISPLAY" -window root "$OUT/desktop.png"
echo "Window screenshot:  $OUT/lumora-window.png"
echo "Desktop screenshot: $OUT/desktop.png"
