#!/usr/bin/env bash
# Whole-process wall time and peak memory of `LMRChanger --next` (Cover, high quality) against
# feh --bg-fill, hsetroot -fill and vipsthumbnail on the same pictures, on 3840x2160 and 1920x1080
# Xvfb screens; and the PSNR of the changer's bitmap against the plain high-quality pipeline.
#   bench/changer/run.sh [BUILD_DIR] [RUNS]     (default: build, 3 runs per cell, median reported)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${2:-3}
CHANGER=$BUILD/bin/LMRChanger
[ -x "$CHANGER" ] || { echo "build LMRChanger first ($CHANGER)" >&2; exit 1; }

# The anchors, from Debian.
need=()
for p in feh hsetroot libvips-tools imagemagick xvfb x11-apps; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=900 "${need[@]}"
fi

W=$(mktemp -d /tmp/lumora-bench.XXXXXX)
XVFB=""
cleanup() { [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null; rm -rf "$W"; }
trap cleanup EXIT

for tool in plain_pipeline make_picture; do
  g++ -O2 -o "$W/$tool" "$HERE/$tool.cpp" $(wx-config --cxxflags --libs core,base)
done

echo "making pictures..." >&2
"$W/make_picture" 6000 4000 "$W/photo6000.jpg"
"$W/make_picture" 12000 8000 "$W/photo12000.jpg"
"$W/make_picture" 4000 3000 "$W/photo4000.png"
"$W/make_picture" 300 200 "$W/small300.png"
convert "$W/small300.png" -colors 256 "$W/small300.gif"
PICTURES=(photo6000.jpg photo12000.jpg photo4000.png small300.gif)

export HOME=$W/home XDG_CONFIG_HOME=$W/home/.config XDG_DATA_HOME=$W/home/.local/share NO_AT_BRIDGE=1
export LUMORA_DESKTOP_BACKEND=x11
DATA=$XDG_DATA_HOME/Tandrel/Lumora
mkdir -p "$DATA" "$XDG_CONFIG_HOME/Tandrel/Lumora"
printf '%s\n' WallpaperStyle=4 HQResampling=1 SmartCover=0 TileSmallPictures=0 >"$XDG_CONFIG_HOME/Tandrel/Lumora/Lumora.conf"

start_xvfb() {
  local fifo=$W/fifo n=""
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null || true
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB=$!
  read -r -t 20 n <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$n"
}

# measure CMD...: "seconds kilobytes cpu-seconds" of the median run (by wall time): wall clock around
# the whole process, peak resident memory and user + system CPU time from GNU time. CPU time is the
# steadier figure on a busy machine.
measure() {
  local i start end
  for i in $(seq "$RUNS"); do
    start=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$W/rss" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 )) $(tail -1 "$W/rss")"
  done | sort -n | sed -n "$(( (RUNS + 1) / 2 ))p" | awk '{ printf "%.3f %s %.2f\n", $1 / 1000, $2, $3 + $4 }'
}

printf '| Screen | Picture | LMRChanger s / MB | feh s / MB | hsetroot s / MB | vipsthumbnail s / MB | time ratio to best | memory ratio to best | CPU s: LMRChanger / best anchor | plain pipeline s / MB | PSNR dB |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|\n'
for screen in 3840x2160 1920x1080; do
  start_xvfb "$screen"
  sw=${screen%x*} sh=${screen#*x}
  for pic in "${PICTURES[@]}"; do
    P=$W/$pic
    printf '1 | %s\r\n' "$P" >"$DATA/wallpapers.dat"
    read -r ct cm cc < <(measure "$CHANGER" --next)
    cp "$DATA/LMRWallpaper.bmp" "$W/fast.bmp"
    read -r ft fm fc < <(measure feh --no-fehbg --bg-fill "$P")
    read -r ht hm hc < <(measure hsetroot -fill "$P")
    read -r vt vm vc < <(measure vipsthumbnail "$P" -s "$screen" -m centre -o "$W/vips.ppm")
    read -r pt pm _ < <(measure "$W/plain_pipeline" "$P" "$sw" "$sh" "$W/plain.bmp")
    psnr=$(compare -metric PSNR "$W/fast.bmp" "$W/plain.bmp" null: 2>&1 || true)
    awk -v s="$screen" -v p="$pic" -v ct="$ct" -v cm="$cm" -v ft="$ft" -v fm="$fm" -v ht="$ht" -v hm="$hm" \
        -v vt="$vt" -v vm="$vm" -v pt="$pt" -v pm="$pm" -v psnr="$psnr" \
        -v cc="$cc" -v fc="$fc" -v hc="$hc" -v vc="$vc" 'BEGIN {
      bt = ft; if (ht < bt) bt = ht; if (vt < bt) bt = vt;
      bm = fm; if (hm < bm) bm = hm; if (vm < bm) bm = vm;
      bc = fc; if (hc < bc) bc = hc; if (vc < bc) bc = vc;
      printf "| %s | %s | %.3f / %.0f | %.3f / %.0f | %.3f / %.0f | %.3f / %.0f | %.2f | %.2f | %.2f / %.2f | %.3f / %.0f | %s |\n",
        s, p, ct, cm/1024, ft, fm/1024, ht, hm/1024, vt, vm/1024, ct/bt, cm/bm, cc, bc, pt, pm/1024, psnr }'
  done
done
