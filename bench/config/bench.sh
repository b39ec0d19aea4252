#!/usr/bin/env bash
# Configuration program benchmarks on a private Xvfb (x11 desktop backend):
#  1. idle CPU of the open window over SECONDS (default 60) with a 3840x2160 wallpaper bitmap,
#     first with the file left alone, then with the file rewritten (new inode) every 2.9 s so that
#     every refresh has to decode it: the cost the unchanged case saves;
#  2. "Next >" to a new picture on the root window, against LMRChanger --next run directly.
#   bench.sh BUILD_DIR [SECONDS]
set -euo pipefail
BUILD=${1:?usage: bench.sh BUILD_DIR [SECONDS]}; SECONDS_IDLE=${2:-60}
BIN=$BUILD/bin; HERE=$(cd "$(dirname "$0")" && pwd)
T=$(mktemp -d /tmp/lumora-bench-config.XXXXXX)
export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
export XDG_RUNTIME_DIR=$T/run NO_AT_BRIDGE=1 LUMORA_DESKTOP_BACKEND=x11
DATA=$XDG_DATA_HOME/Tandrel/Lumora; CONF=$XDG_CONFIG_HOME/Tandrel/Lumora
mkdir -p "$DATA" "$CONF" "$XDG_RUNTIME_DIR" "$T/pics"; chmod 700 "$XDG_RUNTIME_DIR"
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in $(pgrep -x LMRAgent || true); do
    grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" "/proc/$p/environ" 2>/dev/null && kill "$p" 2>/dev/null || true
  done
  rm -rf "$T"
}
trap cleanup EXIT
fifo=$T/fifo; mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
PIDS+=($!); n=""; read -r -t 20 n <"$fifo"; export DISPLAY=":$n"

# The wallpaper record names a 3840x2160 bitmap, as the changer leaves it on a 4K screen.
convert -size 3840x2160 plasma:fractal -type TrueColor "BMP3:$DATA/LMRWallpaper.bmp"
printf '[Desktop]\nWallpaper=%s\n' "$DATA/LMRWallpaper.bmp" >"$CONF/desktop.conf"
# The agent stays out of the idle figures: its interval is off.
printf 'ChangeAtInterval=0\n' >"$CONF/Lumora.conf"

cpu_ms() { awk '{print ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"'}' "/proc/$1/stat"; }
"$BIN/Lumora" & lumora=$!; PIDS+=($lumora)
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Lumora$' >/dev/null 2>&1 && break; sleep 0.2; done
sleep 5
a=$(cpu_ms $lumora); sleep "$SECONDS_IDLE"; b=$(cpu_ms $lumora)
awk -v a="$a" -v b="$b" -v s="$SECONDS_IDLE" 'BEGIN { printf "idle, wallpaper unchanged: %.0f ms CPU in %d s = %.3f%% of a core\n", b-a, s, (b-a)/(s*10) }'
cp "$DATA/LMRWallpaper.bmp" "$T/copy.bmp"
a=$(cpu_ms $lumora); end=$((SECONDS + SECONDS_IDLE))
while [ $SECONDS -lt $end ]; do cp "$T/copy.bmp" "$T/new.bmp"; mv "$T/new.bmp" "$DATA/LMRWallpaper.bmp"; sleep 2.9; done
b=$(cpu_ms $lumora)
awk -v a="$a" -v b="$b" -v s="$SECONDS_IDLE" 'BEGIN { printf "idle, wallpaper replaced every 2.9 s: %.0f ms CPU in %d s = %.3f%% of a core\n", b-a, s, (b-a)/(s*10) }'

# "Next >": alternate two 3840x2160 pictures so that every step changes the root window.
convert -size 3840x2160 xc:'#c03030' "$T/pics/a.png"; convert -size 3840x2160 xc:'#3030c0' "$T/pics/b.png"
kill $lumora; wait $lumora 2>/dev/null || true
printf '1 | 2 | %s\r\n' "$T/pics" >"$DATA/folders.dat"
printf '1 | %s\r\n' "$T/pics/a.png" "$T/pics/b.png" >"$DATA/wallpapers.dat"
direct=(); viaWindow=()
for i in 1 2 3 4 5; do
  python3 "$HERE/rootwatch.py" 20 >"$T/w" & w=$!
  until grep -q ready "$T/w"; do sleep 0.01; done
  "$BIN/LMRChanger" --next; wait $w || true; direct+=("$(tail -1 "$T/w")")
done
"$BIN/Lumora" & lumora=$!; PIDS+=($lumora)
for _ in $(seq 100); do win=$(xdotool search --onlyvisible --name '^Lumora$' 2>/dev/null | head -1) && [ -n "$win" ] && break; sleep 0.2; done
sleep 2
for i in 1 2 3 4 5; do
  python3 "$HERE/rootwatch.py" 20 >"$T/w" & w=$!
  until grep -q ready "$T/w"; do sleep 0.01; done
  xdotool mousemove --window "$win" 167 266 click 1; wait $w || true; viaWindow+=("$(tail -1 "$T/w")"); sleep 1
done
echo "LMRChanger --next to new root picture (ms): ${direct[*]}"
echo "\"Next >\" click to new root picture (ms): ${viaWindow[*]}"
