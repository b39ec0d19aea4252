# The current wallpaper's thumbnail is decoded by the changer's own loader: with a crafted GIF
# recorded as the current wallpaper (any program can put a file there), the window opens and stays
# up with the thumbnail left blank; a valid GIF is shown. Pictures that would cost far more than they
# show (a JPEG of thousands of empty scans, one without image data, a PNG line of 250 million pixels)
# as the current wallpaper and as the previewed picture are refused at once: the window opens within
# a generous wait (a minute or more of decoding before) and shows none of the flat grey that their
# decoding used to give. LUMORA_SCREENSHOTS keeps the screenshots.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 1280x1024x24
export LUMORA_DESKTOP_BACKEND=none
FIX=$T/fixtures
mkdir -p "$FIX" "$(dirname "$LUMORA_DESKTOP_CONF")"
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" "$FIX" >/dev/null
cp "$LUMORA_SOURCE_DIR"/tests/hostile/regressions/*.gif "$FIX/"
visible() { xdotool search --onlyvisible --name '^Lumora$'; }
# Pixels of one exact colour inside the window.
window_pixels() {
  # Without a window, import would wait for a click to choose one.
  [ -n "$1" ] || { echo 0; return; }
  import -display "$DISPLAY" -window "$1" -depth 8 -format %c histogram:info:- |
    grep -i " $2" | awk -F: '{ n += $1 } END { print n + 0 }'
}

# show_as_current GIF: Lumora started with the file recorded as the wallpaper; sets WIN and PID.
show_as_current() {
  printf '[Desktop]\nWallpaperStyle=0\nTileWallpaper=0\nWallpaper=%s\n[Colors]\nBackground=0 0 0\n' "$1" \
    >"$LUMORA_DESKTOP_CONF"
  spawn "$LUMORA_BIN_DIR/Lumora"
  PID=${PIDS[-1]}
  WIN=""
  wait_for 20 visible && WIN=$(visible | head -1)
  # The thumbnail is made at start and at every tick of three seconds.
  sleep 4
}

for gif in cut-inside-lzw-data.gif cut-before-code-size.gif lzw-code-size-12.gif lzw-code-size-15.gif \
  gif-block-walk-desync.gif bomb.gif; do
  show_as_current "$FIX/$gif"
  check "$gif as the current wallpaper: the window opens" test -n "$WIN"
  check "$gif as the current wallpaper: Lumora is still running" kill -0 "$PID"
  [ -z "${LUMORA_SCREENSHOTS:-}" ] || import -display "$DISPLAY" -window root "$LUMORA_SCREENSHOTS/thumbnail-$gif.png"
  kill "$PID" 2>/dev/null || true
  wait_for 10 bash -c "! kill -0 $PID 2>/dev/null" || true
done

# cost_as_current PICTURE: Lumora started with the picture recorded as the wallpaper and as the only
# picture of its list, which the preview shows at start; sets WIN and PID.
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" --solid 250000000x1 808080 "$FIX/line-250000000x1.png"
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" --solid 250000000x1 808080 "$FIX/line-16-bit-rgba-250000000x1.png" rgba16
mkdir -p "$LUMORA_DATA_DIR"
cost_as_current() {
  printf '[Desktop]\nWallpaperStyle=0\nTileWallpaper=0\nWallpaper=%s\n[Colors]\nBackground=0 0 0\n' "$1" \
    >"$LUMORA_DESKTOP_CONF"
  printf '1 | 1 | %s\r\n' "$FIX" >"$LUMORA_DATA_DIR/folders.dat"
  printf '1 | %s\r\n' "$1" >"$LUMORA_DATA_DIR/wallpapers.dat"
  spawn "$LUMORA_BIN_DIR/Lumora"
  PID=${PIDS[-1]}
  WIN=""
  if wait_for 30 visible; then WIN=$(visible | head -1); fi
}
for picture in scan-flood-8000x8000.jpg scan-flood-in-valid-order-8000x8000.jpg empty-scan-15800x15800.jpg \
  damaged-in-its-first-row-15800x15800.jpg line-250000000x1.png line-16-bit-rgba-250000000x1.png; do
  cost_as_current "$FIX/$picture"
  check "$picture as the current wallpaper and the preview: the window opens" test -n "$WIN"
  check "$picture: Lumora is still running" kill -0 "$PID"
  if [ -n "$WIN" ]; then
    grey=$(window_pixels "$WIN" '#808080' || true)
    # The lines are drawn in the same grey: even their one row in each box would count 320.
    check "$picture: neither the thumbnail nor the preview shows the grey of its decoding ($grey grey pixels)" \
      test "$grey" -lt 100
  fi
  [ -z "${LUMORA_SCREENSHOTS:-}" ] || import -display "$DISPLAY" -window root "$LUMORA_SCREENSHOTS/cost-$picture.png"
  kill "$PID" 2>/dev/null || true
  wait_for 10 bash -c "! kill -0 $PID 2>/dev/null" || true
done
rm -f "$LUMORA_DATA_DIR/folders.dat" "$LUMORA_DATA_DIR/wallpapers.dat"

# A valid GIF of four colour blocks: its magenta block shows in the thumbnail.
show_as_current "$FIX/valid.gif"
check "a valid GIF: the thumbnail shows it" test "$(window_pixels "$WIN" '#E628B4')" -gt 100
[ -z "${LUMORA_SCREENSHOTS:-}" ] || import -display "$DISPLAY" -window root "$LUMORA_SCREENSHOTS/thumbnail-valid.png"
kill "$PID" 2>/dev/null || true
finish
