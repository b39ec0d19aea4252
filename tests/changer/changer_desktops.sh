# Honest outcomes on real and refusing desktops: exit statuses, messages that name the desktop and
# what failed, "Wallpaper" recorded only when the desktop took it, a notification when no terminal
# sees the message, and a log-on change that waits for the desktop's service.
source "$LUMORA_TESTLIB"
changer_home

start_from_one_change
FIRST=$(desktop_value Wallpaper)
check "set-up change recorded" test "$FIRST" = "$BITMAP"
PICTURE=$(quadrants second.png 640x480)
queue "$GOOD" "$PICTURE"
mkdir -p "$T/bin" "$T/empty"

# run NAME [VAR=VALUE...]: the changer --next with that environment; sets RC and ERR.
run() {
  local name=$1
  shift
  set +e; env "$@" "$CHANGER" --next 2>"$T/$name.err"; RC=$?; set -e
  ERR=$(cat "$T/$name.err")
}

# A refused wallpaper: status 1, a message naming the desktop and the reason, "Wallpaper" untouched.
printf '#!/bin/sh\necho "Error: output * bg: Unable to access background file" >&2\nexit 1\n' >"$T/bin/swaymsg"
chmod +x "$T/bin/swaymsg"
run sway LUMORA_DESKTOP_BACKEND=sway PATH="$T/bin:$PATH"
check "refusing sway: status 1" test $RC -eq 1
check "refusing sway: message" grep -qF 'sway did not take the wallpaper: "swaymsg" failed: Error: output * bg: Unable to access background file' "$T/sway.err"
check "refusing sway: Wallpaper not recorded" test "$(desktop_value Wallpaper)" = "$FIRST"

# A GNOME whose schema is missing.
run schema LUMORA_DESKTOP_BACKEND=gnome XDG_DATA_DIRS="$T/empty" GSETTINGS_SCHEMA_DIR="$T/empty"
check "no schema: status 1" test $RC -eq 1
check "no schema: message" grep -qF 'GNOME did not take the wallpaper: its settings schema "org.gnome.desktop.background" is not installed' "$T/schema.err"
check "no schema: Wallpaper not recorded" test "$(desktop_value Wallpaper)" = "$FIRST"

# A session no backend serves: nothing moves, and the message says how to choose one.
set_index 0
run none -u LUMORA_DESKTOP_BACKEND XDG_CURRENT_DESKTOP=Hyprland WAYLAND_DISPLAY=wayland-9
check "unknown desktop: status 1" test $RC -eq 1
check "unknown desktop: names the desktops and the way to force one" \
  grep -q 'Hyprland.*GNOME.*KDE Plasma.*XFCE.*sway.*LUMORA_DESKTOP_BACKEND.*"DesktopBackend"' "$T/none.err"
check "unknown desktop: position kept" test "$(stored_index)" = 0

# No display at all: status 1 with a message, never the toolkit's complaint and 0.
run nodisplay -u DISPLAY
check "no display: status 1" test $RC -eq 1
check "no display: message" grep -q "there is no display to show it on" "$T/nodisplay.err"
set +e; env -u DISPLAY "$CHANGER" --bogus 2>"$T/badargs.err"; rc=$?; set -e
check "bad arguments without a display: status 2" test $rc -eq 2
check "bad arguments without a display: nothing said" test ! -s "$T/badargs.err"

# The person learns of a failure through the desktop's notifications, once per kind of failure and
# hour: a picture folder on a drive that is gone fails at every interval, each time naming another
# picture, and is told once; the desktop refusing is another kind, told at once.
if command -v dunst >/dev/null && command -v dunstctl >/dev/null; then
  start_session_bus
  # Equal notices are counted one by one, not stacked into one.
  printf '[global]\n    stack_duplicates = false\n' >"$T/dunstrc"
  spawn dunst -config "$T/dunstrc"
  wait_for 20 dunstctl is-paused
  history() { dunstctl history | tr -d '\n' | grep -o '"body" *: *{[^}]*}' | grep -c "$1" || true; }
  # The record is written without following links: one planted in its place is replaced, and the
  # file it pointed to is left alone.
  echo "keep me" >"$T/victim"
  ln -s "$T/victim" "$XDG_RUNTIME_DIR/Lumora-notified"
  queue "$T/unplugged/one.png" "$T/unplugged/two.png" "$T/unplugged/three.png" "$T/unplugged/four.png"
  set_index -1
  for n in 1 2 3 4; do
    run "gone$n"
    check "picture gone, run $n: status 1" test $RC -eq 1
  done
  dunstctl close-all
  check "notification: four failures of one kind shown once" test "$(history 'names no picture file')" = 1
  check "notification: the record replaced the planted link" test ! -L "$XDG_RUNTIME_DIR/Lumora-notified"
  check "notification: the link's target untouched" test "$(cat "$T/victim")" = "keep me"
  # Ten changers failing at the same moment (an interval change, a button and the log-on entry at
  # once, with no display to show a wallpaper on) take their turns at the record: one notice.
  rm -f "$XDG_RUNTIME_DIR/Lumora-notified"
  queue "$GOOD" "$PICTURE"
  changers=()
  for n in $(seq 10); do
    env -u DISPLAY "$CHANGER" --next 2>"$T/ten$n.err" &
    changers+=($!)
  done
  for pid in "${changers[@]}"; do wait "$pid" || true; done
  dunstctl close-all
  check "notification: ten failures at once shown once ($(history 'no display to show'))" \
    test "$(history 'no display to show')" = 1
  queue "$GOOD" "$PICTURE"
  run notify1 LUMORA_DESKTOP_BACKEND=sway PATH="$T/bin:$PATH"
  run notify2 LUMORA_DESKTOP_BACKEND=sway PATH="$T/bin:$PATH"
  dunstctl close-all
  check "notification: a new kind shown at once, and once for two equal failures" test "$(history 'swaymsg')" = 1
  shown=$(dunstctl history | tr -d '\n\t')
  check "notification: summary Lumora" grep -q '"summary" *: *{ *"type" *: *"s", *"data" *: *"Lumora"' <<<"$shown"
  check "notification: the message as body" \
    grep -qF 'sway did not take the wallpaper: \"swaymsg\" failed: Error: output * bg: Unable to access background file' <<<"$shown"
  run notify3 LUMORA_DESKTOP_BACKEND=gnome XDG_DATA_DIRS="$T/empty" GSETTINGS_SCHEMA_DIR="$T/empty"
  dunstctl close-all
  check "notification: another refusal by a desktop within the hour is not shown" test "$(history 'schema')" = 0
  check "notification: stderr has the message alone" test "$(wc -l <"$T/notify3.err")" -eq 1
  kill "${PIDS[-1]}"; wait "${PIDS[-1]}" 2>/dev/null || true
  # Without a notification server: standard error only, and nothing about the missing server.
  run quiet LUMORA_DESKTOP_BACKEND=sway PATH="$T/bin:$PATH" XDG_RUNTIME_DIR="$T/empty"
  check "no server: status 1, one line on stderr" test $RC -eq 1 -a "$(wc -l <"$T/quiet.err")" -eq 1
else
  echo "SKIP: notification checks (dunst is not installed)"
fi

# A log-on change on XFCE waits for xfconfd, which here comes three seconds after the changer.
XFCONFD=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -1)
if [ -n "$XFCONFD" ] && command -v xfconf-query >/dev/null; then
  start_session_bus
  # An XFCE user's existing backdrop settings, as xfconfd keeps them.
  mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
  cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-desktop" version="1.0">
  <property name="backdrop" type="empty">
    <property name="screen0" type="empty">
      <property name="monitorscreen" type="empty">
        <property name="workspace0" type="empty">
          <property name="last-image" type="string" value="/usr/share/backgrounds/old.png"/>
        </property>
      </property>
    </property>
  </property>
</channel>
XML
  set_index 0
  start=$SECONDS
  env -u LUMORA_DESKTOP_BACKEND XDG_CURRENT_DESKTOP=XFCE "$CHANGER" --next 2>"$T/logon.err" &
  changer=$!
  sleep 3
  check "log-on: the changer is still waiting" kill -0 $changer
  spawn "$XFCONFD"
  set +e; wait $changer; rc=$?; set -e
  check "log-on: status 0 ($(cat "$T/logon.err"))" test $rc -eq 0
  check "log-on: well within the wait" test $((SECONDS - start)) -lt 30
  image=$(xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorscreen/workspace0/last-image)
  check "log-on: XFCE shows the new wallpaper ($image)" test "$(cmp -s "$image" "$BITMAP" && echo same)" = same
  check "log-on: Wallpaper recorded" test "$(desktop_value Wallpaper)" = "$BITMAP"
  check "log-on: position moved" test "$(stored_index)" = 1
else
  echo "SKIP: log-on wait (xfconf is not installed)"
fi
finish
