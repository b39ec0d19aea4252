# A Wayland compositor that Lumora knows by nothing but the layer-shell it offers: headless sway with
# no background client, its IPC socket hidden and XDG_CURRENT_DESKTOP naming another compositor.
# Three --next runs show A, B, A on both outputs (of different sizes, each covered at its own size),
# one swaybg stays for the session and each change replaces it without a frame that shows no
# wallpaper, and a record that names a process that is not that swaybg ends nothing; a second session
# of the same user keeps a swaybg and a record of its own. sway refuses to
# run as root: as root, sway and the changer run as nobody, as one user's session would.
source "$LUMORA_TESTLIB"
for program in sway swaybg grim setpriv; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
new_home
unset DISPLAY SWAYSOCK LUMORA_DESKTOP_BACKEND DESKTOP_SESSION
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2
mkdir -p "$LUMORA_DATA_DIR" "$(dirname "$LUMORA_CONF")" "$T/pics"
# No "output * bg" line: no background client runs until Lumora starts one.
cat >"$T/sway.conf" <<'CONF'
output HEADLESS-1 mode 1920x1080 position 0 0
output HEADLESS-2 mode 2560x1440 position 1920 0
CONF
convert -size 800x600 xc:blue -fill lime -draw "rectangle 0,0 399,299" "$T/pics/a.png"
convert -size 800x600 xc:red "$T/pics/b.png"
printf '1 | %s\r\n' "$T/pics/a.png" "$T/pics/b.png" >"$LUMORA_DATA_DIR/wallpapers.dat"
printf '%s\n' WallpaperStyle=4 SmartCover=0 TileSmallPictures=0 HQResampling=1 Background=#FF8000 \
  WallpaperIndex=-1 >"$LUMORA_CONF"
session_user
USER_ID=$("${AS_USER[@]}" id -u)

spawn "${AS_USER[@]}" sway -c "$T/sway.conf" >"$T/sway.log" 2>&1
sway_up() { [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && WAYLAND_DISPLAY=wayland-1 grim -t ppm - >/dev/null 2>&1; }
check "headless sway starts" wait_for 30 sway_up
sway_up || { cat "$T/sway.log" >&2; finish; }
# Only the generic path can work: sway's own socket is not in the environment, and the name is not sway's.
export WAYLAND_DISPLAY=wayland-1 XDG_CURRENT_DESKTOP=Wayfire

LIME="0 255 0" BLUE="0 0 255" ORANGE="255 128 0" RED="255 0 0"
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
# Running ones only: an ended swaybg stays a zombie until whoever adopted it reaps it, which a
# sandbox's first process may do late. And this session's only: another test beside this one may run
# swaybg as the same user, in a runtime folder of its own.
backgrounds() {
  local p
  for p in $(ps -C swaybg -o pid=,stat=,uid= | awk -v uid="$USER_ID" '$3 == uid && $2 !~ /^Z/ { print $1 }'); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$p" || true
  done | sort
}
NONE=$(grim -t ppm - | convert ppm:- -format '%[fx:round(255*p{10,10}.r)] %[fx:round(255*p{10,10}.g)] %[fx:round(255*p{10,10}.b)]' info:)
check "nothing draws a background yet" test -z "$(backgrounds)"

# Frames sampled while a change runs; a black one is a moment without a wallpaper.
sample_frames() {
  while [ ! -e "$T/stop-sampling" ]; do
    grim -g "900,500 40x40" -t ppm - 2>/dev/null | convert ppm:- -format '%[fx:round(255*p{20,20}.r)] %[fx:round(255*p{20,20}.g)] %[fx:round(255*p{20,20}.b)]\n' info: >>"$T/frames" 2>/dev/null || true
  done
}

previous=""
for run in A B A; do
  [ $run = A ] && corner=LIME || corner=RED
  [ $run = A ] && rest=BLUE || rest=RED
  rm -f "$T/stop-sampling"; : >"$T/frames"
  [ -z "$previous" ] || { sample_frames & sampler=$!; }
  set +e; "${AS_USER[@]}" "$LUMORA_BIN_DIR/LMRChanger" --next 2>"$T/changer.err"; rc=$?; set -e
  touch "$T/stop-sampling"; [ -z "$previous" ] || wait "$sampler"
  check "$run: the changer succeeds ($(cat "$T/changer.err"))" test $rc -eq 0
  check "$run: each output covered at its own size" wait_for 10 shows \
    "10 10 $corner" "950 530 $corner" "970 550 $rest" "1930 10 $corner" "3190 710 $corner" "3210 730 $rest" "4470 1430 $rest"
  now=$(backgrounds)
  check "$run: one swaybg runs ($(echo $now))" test "$(wc -w <<<"$now")" = 1
  check "$run: it is the one the record names" test "$(cut -d' ' -f1 "$XDG_RUNTIME_DIR/Lumora-background-wayland-1.pid")" = "$now"
  if [ -n "$previous" ]; then
    check "$run: it replaced the previous one" test "$now" != "$previous"
    check "$run: no frame without a wallpaper while it did ($(sort "$T/frames" | uniq -c | tr '\n' ' '))" \
      eval '! grep -qx "$NONE" "$T/frames"'
  fi
  previous=$now
done
grim "${LUMORA_SCREENSHOTS:-$T}/desktop-layer-shell.png" 2>/dev/null || true

# swaybg gone (the compositor restarted, say) and its number now another process of the same user's
# (here a sleep, with its true start time): the record names a process that is not that swaybg, and it
# is left alone.
kill "$previous"
"${AS_USER[@]}" sleep 300 &
PIDS+=($!)
wait_for 5 pgrep -u "$USER_ID" -x sleep
stranger=$(pgrep -u "$USER_ID" -x sleep | head -1)
echo "$stranger $(awk '{ print $22 }' "/proc/$stranger/stat")" >"$XDG_RUNTIME_DIR/Lumora-background-wayland-1.pid"
check "a stale record: the change still succeeds" "${AS_USER[@]}" "$LUMORA_BIN_DIR/LMRChanger" --next
check "... the process it named was not ended" kill -0 "$stranger"
check "... the new picture shows" wait_for 10 shows "10 10 RED" "3000 700 RED"
check "... from one swaybg" test "$(backgrounds | wc -l)" = 1

# A second session of the same user, on another Wayland display with the same runtime folder: a
# change there gets a swaybg of its own and ends none of the first session's.
first=$(backgrounds)
printf 'output HEADLESS-1 mode 1280x720\n' >"$T/sway2.conf"
spawn "${AS_USER[@]}" env WLR_HEADLESS_OUTPUTS=1 sway -c "$T/sway2.conf" >"$T/sway2.log" 2>&1
second_up() { [ -S "$XDG_RUNTIME_DIR/wayland-2" ] && WAYLAND_DISPLAY=wayland-2 grim -t ppm - >/dev/null 2>&1; }
check "a second headless sway starts" wait_for 30 second_up
set +e; "${AS_USER[@]}" env WAYLAND_DISPLAY=wayland-2 "$LUMORA_BIN_DIR/LMRChanger" --next 2>"$T/second.err"; rc=$?; set -e
check "second session: the changer succeeds ($(cat "$T/second.err"))" test $rc -eq 0
check "second session: its picture shows" \
  eval '(export WAYLAND_DISPLAY=wayland-2; wait_for 10 shows "10 10 LIME" "1270 710 BLUE")'
check "first session: its swaybg still runs" eval '[[ "$(ps -o stat= -p "$first")" == [^Z]* ]]'
check "first session: its picture still shows" shows "10 10 RED" "3000 700 RED"
check "each session has its own record" test -s "$XDG_RUNTIME_DIR/Lumora-background-wayland-2.pid" -a \
  "$(cut -d' ' -f1 "$XDG_RUNTIME_DIR/Lumora-background-wayland-1.pid")" = "$first"
check "the first session's picture for its larger output stays" \
  test -s "$XDG_RUNTIME_DIR/Lumora-output-wayland-1-2560x1440.bmp"
finish
