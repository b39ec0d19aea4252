# Helpers for the agent's end-to-end tests; sourced after tests/lib/testlib.sh, inside a private
# D-Bus session (run_in_dbus_session re-runs the calling script in one).

run_in_dbus_session() {
  if [ -z "${LUMORA_AGENT_DBUS:-}" ]; then
    LUMORA_AGENT_DBUS=1 exec dbus-run-session -- bash "$0" "$@"
  fi
}

WATCHER=org.kde.StatusNotifierWatcher

# A private program folder: a copy of the agent (it finds its partners beside itself), its icon
# where the installed layout has it, a stand-in configuration program that records its starts, and
# the real changer, or with STAND_IN_CHANGER=1 a stand-in that records the time and its arguments.
prepare_programs() {
  AGENT_BIN=$T/bin
  mkdir -p "$AGENT_BIN" "$T/share/icons/hicolor/64x64/apps"
  cp "$LUMORA_BIN_DIR/LMRAgent" "$AGENT_BIN/"
  cp "$LUMORA_SOURCE_DIR/resources/icons/lumora-64.png" "$T/share/icons/hicolor/64x64/apps/lumora.png"
  printf '#!/bin/sh\necho "Lumora $*" >>"%s"\n' "$T/lumora.log" >"$AGENT_BIN/Lumora"
  chmod +x "$AGENT_BIN/Lumora"
  : >"$T/lumora.log"
  : >"$T/changer.log"
  if [ "${STAND_IN_CHANGER:-}" = 1 ]; then
    printf '#!/bin/sh\necho "$(date +%%s.%%N) LMRChanger $*" >>"%s"\n' "$T/changer.log" >"$AGENT_BIN/LMRChanger"
    chmod +x "$AGENT_BIN/LMRChanger"
  else
    # On Linux the changer hands each change to lumora-change beside it.
    cp "$LUMORA_BIN_DIR/LMRChanger" "$AGENT_BIN/"
    [ ! -e "$LUMORA_BIN_DIR/lumora-change" ] || cp "$LUMORA_BIN_DIR/lumora-change" "$AGENT_BIN/"
  fi
}

# settings KEY=VALUE... : writes the settings file the way the configuration program stores it.
settings() {
  mkdir -p "$(dirname "$LUMORA_CONF")"
  printf '%s\n' "$@" >"$LUMORA_CONF.tmp" && mv "$LUMORA_CONF.tmp" "$LUMORA_CONF"
}

setting() { sed -n "s/^$1=//p" "$LUMORA_CONF" 2>/dev/null; }

# Three solid pictures in the queue: red, lime, blue.
prepare_queue() {
  mkdir -p "$T/pictures" "$LUMORA_DATA_DIR"
  local c i=0
  : >"$LUMORA_DATA_DIR/wallpapers.dat"
  for c in red lime blue; do
    convert -size 80x60 "xc:$c" "$T/pictures/$c.png"
    printf '1 | %s\r\n' "$T/pictures/$c.png" >>"$LUMORA_DATA_DIR/wallpapers.dat"
    i=$((i + 1))
  done
}

# The colour of the root window's centre as "r,g,b" (0-255).
root_centre() {
  xwd -root -silent -display "$DISPLAY" |
    convert xwd:- -format '%[fx:round(255*p{w/2,h/2}.r)],%[fx:round(255*p{w/2,h/2}.g)],%[fx:round(255*p{w/2,h/2}.b)]' info:
}

# What the stand-in changer recorded.
changer_runs() { grep -c "LMRChanger" "$T/changer.log" 2>/dev/null || true; }
changer_args() { sed -n 's/^[0-9.]* LMRChanger //p' "$T/changer.log"; }

start_agent() {
  "$AGENT_BIN/LMRAgent" 2>>"$T/agent.err" &
  AGENT=$!
  PIDS+=($AGENT)
}

# wait_exit PID SECS: true when PID ended within SECS; sets RC to its exit status.
wait_exit() {
  local t=$(( $2 * 10 ))
  while kill -0 "$1" 2>/dev/null; do
    t=$((t - 1)); [ $t -le 0 ] && return 1; sleep 0.1
  done
  RC=0; wait "$1" || RC=$?
}

has_name() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

start_watcher() {
  spawn status-notifier-watcher >"$T/watcher.log" 2>&1
  wait_for 10 has_name $WATCHER
}

sni_items() {
  gdbus call --session -d $WATCHER -o /StatusNotifierWatcher -m org.freedesktop.DBus.Properties.Get \
    $WATCHER RegisteredStatusNotifierItems 2>/dev/null | grep -oE "'[^']+'" | tr -d "'" || true
}

# sni_find ID: prints "BUS PATH" of the registered item with that Id.
sni_find() {
  local item bus path id
  for item in $(sni_items); do
    case "$item" in
      */*) bus=${item%%/*}; path=/${item#*/} ;;
      *) bus=$item
         path=$(gdbus introspect --session -d "$bus" -o / --recurse 2>/dev/null | awk '
           $1 == "node" { p = $2 } $1 == "interface" && $2 == "org.kde.StatusNotifierItem" { print p; exit }') ;;
    esac
    [ -n "$path" ] || continue
    id=$(sni_prop "$bus" "$path" Id)
    [ "$id" = "$1" ] && { echo "$bus $path"; return 0; }
  done
  return 1
}

# sni_prop BUS PATH NAME: a string or object-path property's value.
sni_prop() {
  gdbus call --session -d "$1" -o "$2" -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$3" \
    2>/dev/null | grep -oP "<(objectpath )?'\K[^']*" || true
}

# menu_labels BUS MENU: the labels of the exported menu, in order, "-" for a separator.
menu_labels() {
  gdbus call --session -d "$1" -o "$2" -m com.canonical.dbusmenu.GetLayout -- 0 -1 '["label", "type"]' |
    grep -oP "<\(\d+, \{[^}]*\}" | tail -n +1 | while read -r entry; do
      if grep -q "'separator'" <<<"$entry"; then echo "-"; else grep -oP "'label': <'\K[^']*" <<<"$entry"; fi
    done
}

# The callers check what the click did; the call's own reply may be lost when the click ends the agent
# ("Quit"), so it is not judged here.
menu_click() { # BUS MENU LABEL
  local id
  id=$(gdbus call --session -d "$1" -o "$2" -m com.canonical.dbusmenu.GetLayout -- 0 -1 '["label"]' |
    grep -oP "\(\d+, \{'label': <'\Q$3\E'>" | grep -oP '^\(\K\d+' | head -1)
  [ -n "$id" ] && gdbus call --session -d "$1" -o "$2" -m com.canonical.dbusmenu.Event -- "$id" clicked '<int32 0>' 0 >/dev/null 2>&1 || true
}

start_trayer() {
  spawn trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
    --transparent false --expand true >"$T/trayer.log" 2>&1
  wait_for 20 xdotool search --classname '^panel$'
}

# The agent's docked icon window (its class is the indicator id).
icon_window() { xdotool search --onlyvisible --classname '^LMRAgent$' 2>/dev/null | head -1; }
icon_count() { xdotool search --onlyvisible --classname '^LMRAgent$' 2>/dev/null | wc -l; }

# click_icon BUTTON [REPEAT]: a plain XTest click at the icon's centre. Moving first and then
# clicking avoids `mousemove --sync` onto the current spot, which stalls.
click_icon() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.15
  xdotool click --repeat "${2:-1}" --delay 60 "$1"
}

# True while the agent shows a popup menu: a mapped override-redirect window taller than 40 px.
menu_open() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$AGENT" 2>/dev/null); do
    xwininfo -id "$w" | awk '/Override Redirect State: yes/ { o = 1 } /Height:/ { h = $2 } END { exit !(o && h > 40) }' &&
      return 0
  done
  return 1
}
