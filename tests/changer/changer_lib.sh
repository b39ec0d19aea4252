# Shared set-up for the changer's end-to-end tests: a private home, an X server (1920x1080 unless
# SCREEN says otherwise) with the plain X11 backend, and helpers for settings, queues, bitmaps and
# root-window pixels.
source "$LUMORA_TESTLIB"
new_home
start_xvfb "${SCREEN:-1920x1080x24}"
export LUMORA_DESKTOP_BACKEND=x11
# No session bus unless a test starts its own: nothing may launch one for the X display.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$T/no-session-bus"
CHANGER=$LUMORA_BIN_DIR/LMRChanger
BITMAP=$LUMORA_DATA_DIR/LMRWallpaper.bmp
QUEUE=$LUMORA_DATA_DIR/wallpapers.dat
mkdir -p "$LUMORA_DATA_DIR" "$(dirname "$LUMORA_CONF")" "$T/pics"

# settings KEY=VALUE...: the whole settings file, with the stored position kept when there is one.
settings() {
  local index=""
  [ -f "$LUMORA_CONF" ] && index=$(grep '^WallpaperIndex=' "$LUMORA_CONF" || true)
  printf '%s\n' "$@" >"$LUMORA_CONF"
  [ -n "$index" ] && echo "$index" >>"$LUMORA_CONF"
  return 0
}
set_index() {
  sed -i '/^WallpaperIndex=/d' "$LUMORA_CONF" 2>/dev/null || true
  echo "WallpaperIndex=$1" >>"$LUMORA_CONF"
}
stored_index() { sed -n 's/^WallpaperIndex=//p' "$LUMORA_CONF"; }

# queue PATH...: wallpapers.dat as the configuration program writes it.
queue() {
  : >"$QUEUE"
  local p
  for p in "$@"; do printf '1 | %s\r\n' "$p" >>"$QUEUE"; done
}

# quadrants NAME WxH: top-left quarter lime, the rest blue; easy to find again on the screen.
quadrants() {
  local w=${2%x*} h=${2#*x}
  convert -size "$2" xc:blue -fill lime -draw "rectangle 0,0 $((w / 2 - 1)),$((h / 2 - 1))" "$T/pics/$1"
  echo "$T/pics/$1"
}

bitmap_size() { identify -format '%wx%h' "$BITMAP"; }
desktop_value() { sed -n "s/^$1=//p" "$LUMORA_DESKTOP_CONF"; }
desktop_values() {
  echo "$(desktop_value WallpaperStyle)/$(desktop_value TileWallpaper)/$(desktop_value Background)"
}

# root_digest: a checksum of what the root window shows now.
root_digest() { xwd -root -silent -display "$DISPLAY" | md5sum; }
LIME="0 255 0"
BLUE="0 0 255"
ORANGE="255 128 0"
# expect_pixels NAME "X Y COLOUR"...: every sampled pixel of the root window has the colour.
expect_pixels() {
  local name=$1 spec x y want got format="" bad="" i=0
  shift
  for spec in "$@"; do
    read -r x y want <<<"$spec"
    format+="%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]\n"
  done
  mapfile -t got < <(xwd -root -silent -display "$DISPLAY" | convert xwd:- -format "$format" info:)
  for spec in "$@"; do
    read -r x y want <<<"$spec"
    [ "${got[$i]:-}" = "${!want}" ] || bad="$bad ($x,$y)=${got[$i]:-none}/want ${!want}"
    i=$((i + 1))
  done
  check "$name${bad:+:$bad}" test -z "$bad"
}

# A first change with an 800x600 picture, for tests that then check that something changes nothing:
# sets GOOD and ALL (the files a run may touch) and defines snapshot / unchanged.
snapshot() { # files and the root window as they are now
  rm -rf "$T/before"; mkdir "$T/before"
  cp "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP" "$T/before/" 2>/dev/null || true
  [ -f "$QUEUE" ] && cp "$QUEUE" "$T/before/"
  root_digest >"$T/before/root.md5"
}
unchanged() { # name [files...]: the files and the root window are byte for byte as before
  local name=$1 f bad=""
  shift
  for f in "$@"; do cmp -s "$f" "$T/before/$(basename "$f")" || bad="$bad $(basename "$f")"; done
  [ "$(root_digest)" = "$(cat "$T/before/root.md5")" ] || bad="$bad root-window"
  check "$name leaves everything as it was${bad:+ (changed:$bad)}" test -z "$bad"
}
start_from_one_change() {
  GOOD=$(quadrants good.png 800x600)
  settings WallpaperStyle=0 TileSmallPictures=0 SmartCover=1 Background=#FF8000
  queue "$GOOD"
  "$CHANGER" --next
  check "set-up change made" test -f "$BITMAP"
  ALL=("$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP" "$QUEUE")
}
