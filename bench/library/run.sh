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
