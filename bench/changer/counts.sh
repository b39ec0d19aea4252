#!/usr/bin/env bash
# Figures of one change that the machine's load hardly moves, for deciding between two builds on a
# busy machine: the instructions the changer's processes execute (callgrind, user space, all threads
# and the exec'd change program), their peak resident memory (GNU time), the X server's CPU time for
# the change (its repaints and copies, from /proc/PID/schedstat), and the shared libraries each
# program loads. Cover with high quality, as the first table of run.sh.
#   bench/changer/counts.sh [BUILD_DIR] [SCREEN:PICTURE ...]
#   (default rows: the 4K and 8K photographs, the enlarged pictures and the small GIF)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
shift || true
ROWS=("$@")
[ ${#ROWS[@]} -gt 0 ] || ROWS=(1920x1080:gif400.gif 1920x1080:photo5472.jpg 3840x2160:photo5472.jpg
  3840x2160:photo3000.png 3840x2160:photo2400.jpg 3840x2160:gif400.gif 7680x4320:photo2400.jpg)
CHANGER=$BUILD/bin/LMRChanger
[ -x "$CHANGER" ] || { echo "build LMRChanger first ($CHANGER)" >&2; exit 1; }
command -v valgrind >/dev/null || apt-get install -y -q -o DPkg::Lock::Timeout=900 valgrind

PICTURES=()
for row in "${ROWS[@]}"; do PICTURES+=("${row#*:}"); done
mapfile -t PICTURES < <(printf '%s\n' "${PICTURES[@]}" | sort -u)
source "$HERE/common.sh"

server_ns() { cut -d' ' -f1 "/proc/$XVFB/schedstat"; }
libraries() { LD_TRACE_LOADED_OBJECTS=1 "$1" | grep -c '=>\|ld-linux'; }

echo "| Screen | Picture | instructions (millions) | peak MB | X server CPU ms |"
echo "|---|---|---|---|---|"
current=""
for row in "${ROWS[@]}"; do
  screen=${row%%:*} pic=${row#*:}
  [ "$screen" = "$current" ] || { start_xvfb "$screen"; current=$screen; }
  printf '1 | %s\r\n' "$W/$pic" >"$DATA/wallpapers.dat"
  cover_settings
  # A first run sets up the root window's pixmap, as on a desktop where a wallpaper is shown.
  "$CHANGER" --next
  before=$(server_ns)
  /usr/bin/time -f '%M' -o "$W/rss" "$CHANGER" --next
  after=$(server_ns)
  rm -f "$W"/callgrind.*
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$W/callgrind.%p" \
    "$CHANGER" --next 2>/dev/null
  instructions=$(cat "$W"/callgrind.* | sed -n 's/^totals: //p' | awk '{ s += $1 } END { print s }')
  awk -v s="$screen" -v p="${SIZE[$pic]}" -v i="$instructions" -v m="$(tail -1 "$W/rss")" \
    -v x="$(( (after - before) / 1000000 ))" \
    'BEGIN { printf "| %s | %s | %.0f | %.1f | %d |\n", s, p, i / 1e6, m / 1024, x }'
done
echo
echo "Shared libraries loaded: LMRChanger $(libraries "$CHANGER"), lumora-change $(libraries "$BUILD/bin/lumora-change")"
