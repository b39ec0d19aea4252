#!/usr/bin/env bash
# The picture library at library size: search, start-up load, shuffle with refill, find.
#   bench/library/run.sh [BUILD_DIR] [PICTURES]     (default: build, 100000)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
BENCH=$BUILD/bin/library_bench
[ -x "$BENCH" ] || { echo "build library_bench first ($BENCH)" >&2; exit 1; }

XVFB=""
fifo=$(mktemp -u /tmp/lumora-bench-xvfb.XXXXXX); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
n=""; read -r -t 20 n <"$fifo" || true; rm -f "$fifo"
[ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
HOME=$(mktemp -d /tmp/lumora-bench-home.XXXXXX)
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$HOME"' EXIT
export HOME DISPLAY=":$n" NO_AT_BRIDGE=1
/usr/bin/time -f "process: %e s wall, peak resident %M KB" "$BENCH" "${2:-100000}"
