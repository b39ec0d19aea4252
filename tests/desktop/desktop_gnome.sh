# Budgie (its window manager draws the wallpaper in its compositor) or GNOME Flashback (its desktop
# module draws it in a desktop window under metacity), the real desktops, both taking
# org.gnome.desktop.background through dconf. Each runs headless as one user's session would: a
# session bus with dconf on it, which the changer writes through too, and an empty system bus of its
# own. Three --next runs show A, B, A centred on the colour (Budgie draws no colour around a picture,
# so it is handed the picture already centred on it), each time under a fresh file name, the record
# naming the bitmap; the desktop tiles and stretches by itself. On GNOME Flashback the X11 backend
# forced still reaches the desktop through its window. Screenshots go to $LUMORA_SCREENSHOTS when it
# is set.
#   desktop_gnome.sh budgie|flashback
source "$LUMORA_TESTLIB"
case ${1:-} in
  budgie) NAME=Budgie PROGRAMS=(budgie-wm) ;;
  flashback) NAME=GNOME-Flashback PROGRAMS=(metacity gnome-flashback) ;;
  *) echo "usage: desktop_gnome.sh budgie|flashback" >&2; exit 2 ;;
esac
for program in "${PROGRAMS[@]}" gsettings xprop setpriv; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
# dconf's own service, started here on the private bus: nothing is started on demand there.
DCONF=$(sed -n 's/^Exec=//p' /usr/share/dbus-1/services/ca.desrt.dconf.service 2>/dev/null || true)
[ -n "$DCONF" ] && [ -x "$DCONF" ] || { echo "SKIP: dconf-service is not installed"; exit 77; }

SCREEN=1280x800x24 changer_home
unset LUMORA_DESKTOP_BACKEND DESKTOP_SESSION WAYLAND_DISPLAY SWAYSOCK
export XDG_CURRENT_DESKTOP=$NAME:GNOME
A=$(quadrants a.png 400x300)
B=$T/pics/b.png
solid_picture "$B" red 400x300
queue "$A" "$B"
write_settings 0 -1
sed -i 's/^Background=.*/Background=#FF8000/' "$LUMORA_CONF"
session_user
start_session_bus
start_system_bus
spawn "${AS_USER[@]}" "$DCONF"
check "dconf is on the session bus" wait_for 30 has_name ca.desrt.dconf

background() { "${AS_USER[@]}" gsettings "$1" org.gnome.desktop.background "${@:2}"; }
# A plain grey picture before the desktop starts: the desktop is up once it shows it.
solid_picture "$T/pics/grey.png" '#808080' 64x64
background set picture-options wallpaper
background set picture-uri "file://$T/pics/grey.png"
GREY="128 128 128"
if [ "$1" = flashback ]; then
  # Only the desktop module: the others want services a headless session does not have.
  for module in a11y-keyboard audio-device-selection automount-manager clipboard end-session-dialog \
    idle-monitor input-settings input-sources notifications polkit root-background screencast \
    screensaver screenshot shell status-notifier-watcher; do
    "${AS_USER[@]}" gsettings set org.gnome.gnome-flashback "$module" false
  done
  # No icons over the picture.
  "${AS_USER[@]}" gsettings set org.gnome.gnome-flashback.desktop show-icons false
  spawn "${AS_USER[@]}" metacity >"$T/wm.log" 2>&1
  spawn "${AS_USER[@]}" gnome-flashback >"$T/desktop.log" 2>&1
  up() { desktop_window gnome-flashback && pixels_are "5 5 GREY" "1275 795 GREY"; }
else
  spawn "${AS_USER[@]}" budgie-wm --x11 >"$T/desktop.log" 2>&1
  up() { pixels_are "5 5 GREY" "1275 795 GREY"; }
fi
if ! within 120 up; then
  fail "$NAME: the desktop draws its background ($(tail -3 "$T/desktop.log"))"
  finish
fi

RED="255 0 0"
# shows NAME SECONDS "X Y COLOUR"...: the screen shows it within SECONDS (a desktop may fade).
shows() {
  local name=$1 seconds=$2
  shift 2
  within "$seconds" pixels_are "$@" || true
  expect_pixels "$name" "$@"
}
# The screen shows the picture's colours (lime and blue, and blends of the two at their edges) and
# neither black nor the background colour anywhere.
covered() {
  local colours
  colours=$(xwd -root -silent | convert xwd:- -depth 8 -format %c histogram:info:)
  grep -q '#00FF00' <<<"$colours" && grep -q '#0000FF' <<<"$colours" &&
    ! grep -qE '#000000|#FF8000' <<<"$colours"
}
# The changer succeeds; what it said otherwise.
changes() { run_changer "$@" || { cat "$T/changer.err" >&2; return 1; }; }
# The file the desktop is told to show.
shown_file() { background get picture-uri | sed "s/^'file:\/\/\(.*\)'$/\1/"; }

previous=""
for run in A B A; do
  [ $run = A ] && rest=BLUE || rest=RED
  [ $run = A ] && corner=LIME || corner=RED
  check "$NAME: --next shows $run" changes --next
  shows "$NAME: $run centred on the colour" 30 "5 5 ORANGE" "1275 795 ORANGE" "545 305 $corner" \
    "735 495 $rest" "435 245 ORANGE" "845 555 ORANGE"
  check "$NAME: the record names the bitmap" desktop_record_consistent
  shown=$(shown_file)
  check "$NAME: the desktop was handed a file of a fresh name beside it ($shown)" \
    test "$(dirname "$shown")" = "$LUMORA_DATA_DIR" -a "$shown" != "$previous" -a -f "$shown"
  check "$NAME: ... and the earlier ones are gone" test "$(ls "$LUMORA_DATA_DIR" | grep -c '^LMRWallpaper-')" = 1
  if [ "$1" = budgie ]; then
    check "$NAME: ... the picture centred on the colour at the screen's size" \
      test "$(identify -format %wx%h "$shown")" = 1280x800
  else
    check "$NAME: ... the bitmap itself" test "$shown" -ef "$BITMAP"
  fi
  previous=$shown
done
[ -z "${LUMORA_SCREENSHOTS:-}" ] || xwd -root -silent | convert xwd:- "$LUMORA_SCREENSHOTS/desktop-$NAME.png"
check "$NAME: the next log-on keeps the arrangement" test "$(background get picture-options)" = "'centered'"
check "$NAME: ... and the colour" test "$(background get primary-color)" = "'#ff8000'"

# The desktop tiles and stretches by itself.
write_settings 1 1
sed -i 's/^Background=.*/Background=#FF8000/' "$LUMORA_CONF"
check "$NAME: Tile" changes --next
if [ "$1" = budgie ]; then
  # Budgie's window manager draws its tile at the monitor's size, not the picture's.
  check "$NAME: tiled, the picture covering the screen" within 30 covered
else
  shows "$NAME: tiled from the top-left corner" 30 "5 5 LIME" "405 5 LIME" "5 305 LIME" "205 5 BLUE" "1275 795 BLUE"
fi
check "$NAME: ... as the desktop's own arrangement" test "$(background get picture-options)" = "'wallpaper'"
write_settings 2 1
check "$NAME: Stretch" changes --next
shows "$NAME: stretched over the screen" 30 "5 5 LIME" "635 395 LIME" "645 405 BLUE" "1275 795 BLUE"

if [ "$1" = flashback ]; then
  # The X11 backend forced here would paint the root window under the desktop's window: the desktop
  # takes the wallpaper instead.
  write_settings 0 1
  sed -i 's/^Background=.*/Background=#0000FF/' "$LUMORA_CONF"
  forced_x11() { LUMORA_DESKTOP_BACKEND=x11 changes --next; }
  check "$NAME: forced x11 still succeeds" forced_x11
  shows "$NAME: ... through the desktop" 30 "5 5 BLUE" "545 305 LIME"
fi
finish
