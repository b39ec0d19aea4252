# LXQt or LXDE (the first argument) with its real desktop program under openbox: three --next runs show A, B, A in the
# desktop's own window (not in the root window underneath), centred on the colour, tiled and
# stretched by the desktop itself; the settings file keeps the arrangement and the colour for the
# next log-on; the plain X11 backend forced there still reaches the desktop; and with the desktop
# program gone the change fails and starts no desktop of its own. Screenshots of each desktop go to
# $LUMORA_SCREENSHOTS when it is set.
source "$LUMORA_TESTLIB"
for program in openbox pcmanfm-qt pcmanfm xprop; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done

# screen_at "X Y COLOUR"...: what the screen shows there (the desktop's window included).
screen_at() { expect_pixels "$@"; }
settings_value() { sed -n "s/^$2=//p" "$1"; }

RED="255 0 0"
# centre_is COLOUR: the screen's pixel at 545,305 (in the picture's top-left quarter when centred).
centre_is() {
  [ "$(xwd -root -silent | convert xwd:- -format '%[fx:round(255*p{545,305}.r)] %[fx:round(255*p{545,305}.g)] %[fx:round(255*p{545,305}.b)]' info:)" = "${!1}" ]
}
# Ends the previous desktop's processes and folder before the next one starts.
end_desktop() {
  cleanup
  PIDS=()
}

# run_desktop NAME PROGRAM PROFILE SETTINGS-FILE MODE-KEY COLOUR-KEY
run_desktop() {
  local name=$1 program=$2 profile=$3 file=$4 modeKey=$5 colourKey=$6
  [ -z "${T:-}" ] || end_desktop
  changer_home
  unset LUMORA_DESKTOP_BACKEND
  export XDG_CURRENT_DESKTOP=$name
  start_session_bus
  mkdir -p "$T/pics"
  quadrants a.png 400x300 >/dev/null
  solid_picture "$T/pics/b.png" red 400x300
  queue "$T/pics/a.png" "$T/pics/b.png"
  write_settings 0 -1
  sed -i 's/^Background=.*/Background=#FF8000/' "$LUMORA_CONF"
  spawn openbox --sm-disable
  spawn "$program" --desktop --profile "$profile" >"$T/desktop.log" 2>&1
  # On a loaded machine pcmanfm has twice shown no desktop window at all in a minute while running;
  # started once more it shows one. That is the desktop program's start, not what is tested here.
  if ! wait_for 60 desktop_window "$program"; then
    echo "NOTE: $name: no desktop window after 60 s; starting $program once more"
    pkill -u "$(id -u)" -x "$program" || true
    spawn "$program" --desktop --profile "$profile" >>"$T/desktop.log" 2>&1
  fi
  if ! wait_for 60 desktop_window "$program"; then
    fail "$name: its desktop window covers the root ($(grep -v VolumeMonitor "$T/desktop.log" | tail -3))"
    return
  fi
  file=$XDG_CONFIG_HOME/$file

  local run want
  for run in A B A; do
    [ $run = A ] && want=LIME || want=RED
    check "$name: --next shows $run" run_changer --next
    check "$name: $run is on the desktop" wait_for 10 centre_is $want
    screen_at "$name: $run centred on the colour" "5 5 ORANGE" "1275 795 ORANGE" "735 495 $([ $run = A ] && echo BLUE || echo RED)"
  done
  [ -z "${LUMORA_SCREENSHOTS:-}" ] || xwd -root -silent | convert xwd:- "$LUMORA_SCREENSHOTS/desktop-$name.png"
  check "$name: the next log-on keeps the arrangement" test "$(settings_value "$file" "$modeKey")" = center
  check "$name: ... and the colour" test "$(settings_value "$file" "$colourKey")" = "#ff8000"

  # The desktop tiles and stretches by itself.
  write_settings 1 1
  sed -i 's/^Background=.*/Background=#FF8000/' "$LUMORA_CONF"
  check "$name: Tile" run_changer --next
  wait_for 10 eval '[ "$(settings_value "$file" "$modeKey")" = tile ]' || true
  screen_at "$name: tiled from the top-left corner" "5 5 LIME" "405 5 LIME" "5 305 LIME" "205 5 BLUE" "1275 795 BLUE"
  write_settings 2 1
  check "$name: Stretch" run_changer --next
  screen_at "$name: stretched over the screen" "5 5 LIME" "635 395 LIME" "645 405 BLUE" "1275 795 BLUE"
  check "$name: the stored arrangement follows" test "$(settings_value "$file" "$modeKey")" = stretch

  # The plain X11 backend forced here would paint under the desktop's window: the desktop takes it.
  write_settings 0 1
  sed -i 's/^Background=.*/Background=#0000FF/' "$LUMORA_CONF"
  check "$name: forced x11 still succeeds" env LUMORA_DESKTOP_BACKEND=x11 "$CHANGER" --next
  screen_at "$name: ... through the desktop" "5 5 BLUE" "545 305 LIME"
}

SCREEN=1280x800x24
case ${1:-} in
  LXQt) run_desktop LXQt pcmanfm-qt lxqt pcmanfm-qt/lxqt/settings.conf WallpaperMode BgColor ;;
  LXDE) run_desktop LXDE pcmanfm LXDE pcmanfm/LXDE/desktop-items-0.conf wallpaper_mode desktop_bg ;;
  *) echo "usage: desktop_pcmanfm.sh LXQt|LXDE" >&2; exit 2 ;;
esac

# The desktop program gone: an honest failure, and no desktop started in its place.
if [ "$1" = LXDE ]; then
  kill "${PIDS[-1]}"; wait "${PIDS[-1]}" 2>/dev/null || true
  wait_for 10 eval '! desktop_window pcmanfm' || true
  set +e; "$CHANGER" --next 2>"$T/gone.err"; rc=$?; set -e
  check "LXDE gone: status 1" test $rc -eq 1
  check "LXDE gone: the message says so" grep -qF 'LXDE did not take the wallpaper: its desktop ("pcmanfm --desktop") is not running' "$T/gone.err"
  check "LXDE gone: no desktop was started" eval '! pgrep -u "$(id -u)" -x pcmanfm >/dev/null'
fi
finish
