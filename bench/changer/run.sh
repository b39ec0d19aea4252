#!/usr/bin/env bash
# Whole-process wall time and peak memory of `LMRChanger --next` against feh --bg-fill, hsetroot
# -fill and `vips thumbnail --crop centre` on the same pictures, on 1920x1080, 3840x2160 and
# 7680x4320 Xvfb screens: first with Cover and high quality (Smart Cover and Tile Small Pictures off,
# so that every picture really is covered; PSNR of the changer's bitmap against the plain
# high-quality pipeline), then with the first-run settings (Smart Cover and Tile Small Pictures on),
# then runs that change nothing. The pictures are photographs with heavy grain saved as JPEG at
# quality 90 without chroma subsampling, a PNG, and pictures smaller than the screen that must be
# enlarged, down to a small GIF. The decode floor of a JPEG is libjpeg-turbo's own djpeg at the
# smallest DCT scale M/8 whose picture still covers the screen: no change of that picture can take
# less. Prints ready-to-paste markdown tables with the load average at the
# start and at the end. One command, about 10 minutes:
#   bench/changer/run.sh [BUILD_DIR] [RUNS]     (default: build, 5 runs per cell, median reported)
#   LUMORA_BENCH_SCREENS="3840x2160 1920x1080"  to measure fewer screens
#   LUMORA_BENCH_PICTURES="photo5472.jpg gif400.gif"  to measure fewer pictures
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${2:-5}
read -ra SCREENS <<<"${LUMORA_BENCH_SCREENS:-1920x1080 3840x2160 7680x4320}"
CHANGER=$BUILD/bin/LMRChanger
[ -x "$CHANGER" ] || { echo "build LMRChanger first ($CHANGER)" >&2; exit 1; }

read -ra PICTURES <<<"${LUMORA_BENCH_PICTURES:-}"
source "$HERE/common.sh"
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
STARTED=$(date +%s)
g++ -O2 -o "$W/plain_pipeline" "$HERE/plain_pipeline.cpp" "${WX_FLAGS[@]}"

# measure CMD...: "seconds kilobytes cpu-seconds" of the median run (by wall time): wall clock around
# the whole process, peak resident memory and user + system CPU time from GNU time. CPU time is the
# steadier figure on a busy machine.
# floor_scale PICTURE_W PICTURE_H SCREEN_W SCREEN_H: the smallest M of M/8 that covers the screen
# (libjpeg rounds a scaled side up), 8 for a picture that must be enlarged.
floor_scale() {
  local m
  for m in 1 2 3 4 5 6 7 8; do
    if (( ($1 * m + 7) / 8 >= $3 && ($2 * m + 7) / 8 >= $4 )); then echo "$m"; return; fi
  done
  echo 8
}

measure() {
  local start end
  for _ in $(seq "$RUNS"); do
    start=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$W/rss" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $(tail -1 "$W/rss")"
  done | sort -n | sed -n "$(( (RUNS + 1) / 2 ))p" |
    awk '{ printf "%.3f %s %.2f\n", $1 / 1000000, $2, $3 + $4 }'
}

COVER_ROWS=() DEFAULT_ROWS=() NOCHANGE_ROWS=()
for screen in "${SCREENS[@]}"; do
  start_xvfb "$screen"
  sw=${screen%x*} sh=${screen#*x}
  for pic in "${PICTURES[@]}"; do
    P=$W/$pic
    echo "$screen $pic..." >&2
    printf '1 | %s\r\n' "$P" >"$DATA/wallpapers.dat"
    cover_settings
    read -r ct cm cc < <(measure "$CHANGER" --next)
    cp "$DATA/LMRWallpaper.bmp" "$W/fast.bmp"
    read -r ft fm fc < <(measure feh --no-fehbg --bg-fill "$P")
    read -r ht hm hc < <(measure hsetroot -fill "$P")
    read -r vt vm vc < <(measure vips thumbnail "$P" "$W/vips.ppm" "$sw" --height "$sh" --crop centre)
    # The plain pipeline is only the reference picture for the PSNR: one run.
    # (LMRChanger's bitmap is copied before the anchors run: their runs do not touch it.)
    read -r pt pm _ < <(RUNS=1 measure "$W/plain_pipeline" "$P" "$sw" "$sh" "$W/plain.bmp")
    floor="" ft8=""
    if [[ $pic == *.jpg ]]; then
      read -r pw ph _ <<<"${MAKE[$pic]}"
      m=$(floor_scale "$pw" "$ph" "$sw" "$sh")
      read -r ft8 _ _ < <(measure djpeg -scale "$m/8" "$P")
      floor="$m/8"
    fi
    psnr=$(compare -metric PSNR "$W/fast.bmp" "$W/plain.bmp" null: 2>&1 || true)
    default_settings
    read -r dt dm dc < <(measure "$CHANGER" --next)
    COVER_ROWS+=("$(awk -v s="$screen" -v p="${SIZE[$pic]}" -v ct="$ct" -v cm="$cm" -v ft="$ft" -v fm="$fm" \
        -v ht="$ht" -v hm="$hm" -v vt="$vt" -v vm="$vm" -v pt="$pt" -v pm="$pm" -v psnr="$psnr" \
        -v cc="$cc" -v fc="$fc" -v hc="$hc" -v vc="$vc" -v floor="$floor" -v dt8="$ft8" 'BEGIN {
      bt = ft; if (ht < bt) bt = ht; if (vt < bt) bt = vt;
      bm = fm; if (hm < bm) bm = hm; if (vm < bm) bm = vm;
      bc = fc; if (hc < bc) bc = hc; if (vc < bc) bc = vc;
      fl = floor == "" ? "-" : sprintf("%.3f (%s)", dt8, floor);
      fr = floor == "" ? "-" : sprintf("%.2f", ct / dt8);
      printf "| %s | %s | %.3f / %.0f | %.3f / %.0f | %.3f / %.0f | %.3f / %.0f | %.2f | %.2f | %.2f / %.2f | %s | %s | %.3f / %.0f | %s |",
        s, p, ct, cm/1024, ft, fm/1024, ht, hm/1024, vt, vm/1024, ct/bt, cm/bm, cc, bc, fl, fr, pt, pm/1024, psnr }')")
    DEFAULT_ROWS+=("$(awk -v s="$screen" -v p="${SIZE[$pic]}" -v dt="$dt" -v dm="$dm" -v dc="$dc" \
        -v ft="$ft" -v fm="$fm" -v ht="$ht" -v hm="$hm" -v vt="$vt" -v vm="$vm" \
        -v style="$(sed -n 's/^WallpaperStyle=//p' "$XDG_CONFIG_HOME/Tandrel/Lumora/desktop.conf")/$(sed -n 's/^TileWallpaper=//p' "$XDG_CONFIG_HOME/Tandrel/Lumora/desktop.conf")" \
        -v bmp="$(identify -format '%wx%h' "$DATA/LMRWallpaper.bmp")" 'BEGIN {
      bt = ft; if (ht < bt) bt = ht; if (vt < bt) bt = vt;
      bm = fm; if (hm < bm) bm = hm; if (vm < bm) bm = vm;
      printf "| %s | %s | %s, %s | %.3f / %.0f / %.2f | %.3f / %.0f | %.2f | %.2f |",
        s, p, bmp, (style == "0/1" ? "tiled" : "centred"), dt, dm/1024, dc, bt, bm/1024, dt/bt, dm/bm }')")
  done
done

# Runs that change nothing: a bad argument, and an empty queue (default settings).
RUNS_BEFORE=$RUNS
RUNS=$(( RUNS * 3 ))
read -r bt bm bc < <(measure "$CHANGER" --bad-argument)
: >"$DATA/wallpapers.dat"
read -r et em ec < <(measure "$CHANGER" --next)
RUNS=$RUNS_BEFORE
NOCHANGE_ROWS+=("$(awk -v t="$bt" -v m="$bm" -v c="$bc" 'BEGIN { printf "| bad argument | %.1f | %.1f | %.0f |", t * 1000, m / 1024, c * 1000 }')")
NOCHANGE_ROWS+=("$(awk -v t="$et" -v m="$em" -v c="$ec" 'BEGIN { printf "| empty queue | %.1f | %.1f | %.0f |", t * 1000, m / 1024, c * 1000 }')")

LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
echo
echo "Taken $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)),"
echo "$RUNS runs per cell (median by wall time), load average $LOAD_BEFORE at the start and $LOAD_AFTER at the end;"
echo "the whole run took $(( $(date +%s) - STARTED )) s."
echo
echo "Cover, high quality, Smart Cover and Tile Small Pictures off:"
echo
printf '| Screen | Picture | LMRChanger s / MB | feh s / MB | hsetroot s / MB | vips thumbnail s / MB | time ratio to best | memory ratio to best | CPU s: LMRChanger / best anchor | decode floor s (djpeg scale) | time ratio to floor | plain pipeline s / MB | PSNR dB |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|---|---|\n'
printf '%s\n' "${COVER_ROWS[@]}"
echo
echo "First-run settings (Cover, high quality, Smart Cover and Tile Small Pictures on), against the best anchor of the row above:"
echo
printf '| Screen | Picture | bitmap, desktop arrangement | LMRChanger s / MB / CPU s | best anchor s / MB | time ratio | memory ratio |\n'
printf '|---|---|---|---|---|---|---|\n'
printf '%s\n' "${DEFAULT_ROWS[@]}"
echo
echo "Runs that change nothing ($(( RUNS * 3 )) runs each, median):"
echo
printf '| Run | wall ms | peak MB | CPU ms |\n|---|---|---|---|\n'
printf '%s\n' "${NOCHANGE_ROWS[@]}"
