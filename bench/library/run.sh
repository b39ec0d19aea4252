#!/usr/bin/env bash
# The picture library at library size: search, start-up load, shuffle with refill, find.
#   bench/library/run.sh [BUILD_DIR] [PICTURES]     (default: build, 100000)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
BENCH=$BUILD/bin/library_bench
[ -x "$BENCH" ] || { echo "build library_bench first ($BENCH)" >&2; exit 1; }

W=$(mktemp -d /tmp/lumora-library-bench.XXXXXX)
XVFB=""
cleanup() { [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null; rm -rf "$W"; }
trap cleanup EXIT
mkfifo "$W/xvfb"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$W/xvfb" >/dev/null 2>&1 &
XVFB=$!
n=""; read -r -t 20 n <"$W/xvfb" || true
[ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
mkdir -p "$W/home"
export HOME=$W/home DISPLAY=":$n" NO_AT_BRIDGE=1

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
/usr/bin/time -f "search process: %e s wall, peak resident %M KB" "$BENCH" search "$W" "${2:-100000}"
/usr/bin/time -f "window process: %e s wall, peak resident %M KB" "$BENCH" window "$W"

# The whole program: Lumora started on the same folder list and queue, from its start until its
# main window is viewable (polled every 10 ms), and once with an empty queue for the fixed cost.
export XDG_CONFIG_HOME=$W/home/.config XDG_DATA_HOME=$W/home/.local/share XDG_RUNTIME_DIR=$W/run
export LUMORA_DESKTOP_BACKEND=none
DATA=$XDG_DATA_HOME/Tandrel/Lumora
mkdir -p "$DATA" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
time_lumora() {
  local t0 t1 pid id=""
  t0=$(date +%s%N)
  "$BUILD/bin/Lumora" & pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    id=$(xdotool search --onlyvisible --pid "$pid" --name '^Lumora$' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && break
    sleep 0.01
  done
  t1=$(date +%s%N)
  sleep 0.5
  local ms=$(( (t1 - t0) / 1000000 )) kb
  kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  echo "Lumora, $1: window viewable after $ms ms, resident $kb KB"
  echo "$ms $kb" >>"$W/$2"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}
# The middle of the three runs' figures in the file, column $2.
median() { cut -d' ' -f"$2" "$W/$1" | sort -n | sed -n 2p; }
for run in 1 2 3; do
  cp "$W/data/folders.dat" "$W/data/wallpapers.dat" "$DATA/"
  time_lumora "100,000-line queue" full
  : >"$DATA/folders.dat"; : >"$DATA/wallpapers.dat"
  time_lumora "empty queue" empty
done
fullMs=$(median full 1); emptyMs=$(median empty 1); fullKb=$(median full 2); emptyKb=$(median empty 2)
echo "Lumora, median of three: viewable after $fullMs ms with the queue, $emptyMs ms empty" \
  "(+$((fullMs - emptyMs)) ms); resident $fullKb KB with the queue, $emptyKb KB empty" \
  "(+$(( (fullKb - emptyKb) / 1024 )) MB)"
