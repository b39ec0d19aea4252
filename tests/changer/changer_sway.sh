# sway with two outputs of different sizes: the wallpaper on each output at its own size, through
# "output NAME bg". sway refuses to run as root: as root, sway and the changer run as nobody, as one
# user's session would; grim reads back what the outputs show.
source "$LUMORA_TESTLIB"
for program in sway swaybg swaymsg grim setpriv; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
new_home
unset DISPLAY
export LUMORA_DESKTOP_BACKEND=sway WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  WLR_HEADLESS_OUTPUTS=2
mkdir -p "$LUMORA_DATA_DIR" "$(dirname "$LUMORA_CONF")" "$T/pics"
cat >"$T/sway.conf" <<'CONF'
output HEADLESS-1 mode 1920x1080 position 0 0
output HEADLESS-2 mode 2560x1440 position 1920 0
CONF
convert -size 800x600 xc:blue -fill lime -draw "rectangle 0,0 399,299" "$T/pics/q800.png"
printf '1 | %s\r\n' "$T/pics/q800.png" >"$LUMORA_DATA_DIR/wallpapers.dat"
session_user
as_user() { "${AS_USER[@]}" "$@"; }

# setpriv becomes sway, so the recorded process is sway itself.
spawn "${AS_USER[@]}" sway -c "$T/sway.conf" >"$T/sway.log" 2>&1
sway_up() {
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1)
  [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_outputs >/dev/null
}
check "headless sway starts with two outputs" wait_for 30 sway_up
sway_up || { cat "$T/sway.log" >&2; finish; }
export SWAYSOCK WAYLAND_DISPLAY=wayland-1

settings() { # KEY=VALUE...
  printf '%s\n' "$@" WallpaperIndex=-1 >"$LUMORA_CONF"
  [ ${#AS_USER[@]} -eq 0 ] || chown nobody:nogroup "$LUMORA_CONF"
}
LIME="0 255 0" BLUE="0 0 255" ORANGE="255 128 0"
# shows "X Y COLOUR"...: true when every sampled pixel of the outputs has the colour.
shows() {
  local spec x y want format="" got i=0
  for spec in "$@"; do
    read -r x y want <<<"$spec"
    format+="%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]\n"
  done
  mapfile -t got < <(grim -t ppm - 2>/dev/null | convert ppm:- -format "$format" info:)
  for spec in "$@"; do
    read -r x y want <<<"$spec"
    [ "${got[$i]:-}" = "${!want}" ] || return 1
    i=$((i + 1))
  done
}
output_pictures() { ls "$XDG_RUNTIME_DIR" | grep -c '^Lumora-output-' || true; }

settings WallpaperStyle=4 SmartCover=0 TileSmallPictures=0 HQResampling=1 Background=#FF8000
check "Cover: the changer succeeds" as_user "$LUMORA_BIN_DIR/LMRChanger" --next
check "Cover: each output covered at its own size" wait_for 20 shows \
  "10 10 LIME" "950 530 LIME" "970 550 BLUE" "1930 10 LIME" "3190 710 LIME" "3210 730 BLUE" "4470 1430 BLUE"
check "Cover: the larger output has a picture of its own" test "$(output_pictures)" = 1

settings WallpaperStyle=3 SmartCover=0 TileSmallPictures=0 HQResampling=1 Background=#FF8000
check "Scale: the changer succeeds" as_user "$LUMORA_BIN_DIR/LMRChanger" --next
check "Scale: each output fitted to its own size" wait_for 20 shows \
  "230 10 ORANGE" "250 10 LIME" "1690 540 ORANGE" "2230 10 ORANGE" "2250 10 LIME" "4150 1430 BLUE" "4170 10 ORANGE"

settings WallpaperStyle=0 SmartCover=0 TileSmallPictures=0 HQResampling=1 Background=#FF8000
check "Center: the changer succeeds" as_user "$LUMORA_BIN_DIR/LMRChanger" --next
check "Center: the picture unscaled on each output" wait_for 20 shows \
  "550 250 ORANGE" "570 250 LIME" "2790 430 ORANGE" "2810 430 LIME" "3590 1010 BLUE"
check "Center: no output keeps a picture of its own" test "$(output_pictures)" = 0

grim "${SCREENSHOT:-/dev/null}" 2>/dev/null || true
finish
