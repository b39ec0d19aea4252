# The agent's own helpers (its programs, the tray protocols); sourced after tests/lib/testlib.sh.
# CMake runs each agent test inside a private D-Bus session (run_in_dbus_session checks it).

WATCHER=org.kde.StatusNotifierWatcher

# A private program folder: a copy of the agent (it finds its partners beside itself), its icon
# where the installed layout has it, a stand-in configuration program that records its starts (and
# in tokens.log the activation token and the startup id it was given), and
# the real changer, or with STAND_IN_CHANGER=1 a stand-in that records the time and its arguments.
prepare_programs() {
  AGENT_BIN=$T/bin
  mkdir -p "$AGENT_BIN" "$T/share/icons/hicolor/64x64/apps"
  cp "$LUMORA_BIN_DIR/LMRAgent" "$AGENT_BIN/"
  cp "$LUMORA_SOURCE_DIR/resources/icons/lumora-64.png" "$T/share/icons/hicolor/64x64/apps/lumora.png"
  cat >"$AGENT_BIN/Lumora" <<EOF
#!/bin/sh
echo "Lumora \$*" >>"$T/lumora.log"
[ -z "\$XDG_ACTIVATION_TOKEN" ] || echo "\$XDG_ACTIVATION_TOKEN" >>"$T/tokens.log"
[ -z "\$DESKTOP_STARTUP_ID" ] || echo "DESKTOP_STARTUP_ID=\$DESKTOP_STARTUP_ID" >>"$T/tokens.log"
EOF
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

# sni_raw BUS PATH NAME: a property as gdbus prints it.
sni_raw() {
  gdbus call --session -d "$1" -o "$2" -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$3" \
    2>/dev/null || true
}

# sni_pixmap_sizes BUS PATH: "WxH" of each IconPixmap picture, in order.
sni_pixmap_sizes() {
  sni_raw "$1" "$2" IconPixmap | grep -oP '\((\d+), (\d+), \[' | grep -oP '\d+, \d+' | tr -d ' ' | tr ',' x
}

# sni_pixmap_pixel BUS PATH N X Y: pixel X,Y of the N-th IconPixmap picture as "a,r,g,b" (0-255).
sni_pixmap_pixel() {
  local raw widths bytes at
  raw=$(sni_raw "$1" "$2" IconPixmap)
  mapfile -t widths < <(grep -oP '\(\K\d+(?=, \d+, \[)' <<<"$raw")
  mapfile -t bytes < <(grep -oP '\d+, \d+, \[\K[^]]*' <<<"$raw" | sed -n "$3p" | grep -oP '0x[0-9a-f]{2}')
  at=$(( ($5 * ${widths[$3 - 1]:-0} + $4) * 4 ))
  printf '%d,%d,%d,%d\n' "${bytes[at]:-0}" "${bytes[at + 1]:-0}" "${bytes[at + 2]:-0}" "${bytes[at + 3]:-0}"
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

# True once the docked icon has kept one place and size for half a second: a tray that has just
# taken the icon moves and resizes it, and a click at where it was a moment ago is lost.
icon_settled() {
  local first now
  first=$(xdotool getwindowgeometry "$(icon_window)" 2>/dev/null) || return 1
  for _ in 1 2 3 4 5; do
    sleep 0.1
    now=$(xdotool getwindowgeometry "$(icon_window)" 2>/dev/null) || return 1
    [ "$now" = "$first" ] || return 1
  done
}

# click_icon BUTTON [REPEAT]: a plain XTest click at the icon's centre. Moving first and then
# clicking avoids `mousemove --sync` onto the current spot, which stalls.
click_icon() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(icon_window)")"
  # From outside the icon, so that a plug new under a resting pointer sees the pointer come in.
  xdotool mousemove 0 0
  sleep 0.1
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.15
  xdotool click --repeat "${2:-1}" --delay 60 "$1"
}

# click_until BUTTON COMMAND...: a click on the icon, true once COMMAND is. A plug that a tray has
# just embedded under heavy load can miss its first press; the click is made once more only when
# nothing came of the first, so a click that counts twice still shows in the caller's own check.
click_until() {
  local button=$1; shift
  click_icon "$button"
  wait_for 5 "$@" && return 0
  click_icon "$button"
  wait_for 5 "$@"
}

open_menu() { click_until 3 menu_open; }

# True while the agent shows a popup menu: a mapped override-redirect window taller than 40 px.
menu_open() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$AGENT" 2>/dev/null); do
    xwininfo -id "$w" | awk '/Override Redirect State: yes/ { o = 1 } /Height:/ { h = $2 } END { exit !(o && h > 40) }' &&
      return 0
  done
  return 1
}

# require_programs NAME...: ends the test as skipped (exit 77) when a program it needs is missing.
require_programs() {
  local p
  for p in "$@"; do
    command -v "$p" >/dev/null || { echo "SKIPPED: $p is not installed"; exit 77; }
  done
}

# shot NAME: with LUMORA_SCREENSHOTS set, the whole screen as NAME.png there.
shot() {
  if [ -n "${LUMORA_SCREENSHOTS:-}" ]; then
    sleep 0.3
    import -window root "$LUMORA_SCREENSHOTS/$1.png"
  fi
}

# icon_on_screen X Y W H: prints "X Y", the centre of the agent's icon inside that part of the screen,
# found by the orange of its frame; fails when it is not there.
icon_on_screen() {
  import -window root -crop "${3}x${4}+${1}+${2}" -depth 8 txt:- 2>/dev/null | awk -F'[(),: ]+' -v ox="$1" -v oy="$2" '
    NR > 1 && $3 >= 180 && $4 >= 90 && $4 <= 200 && $5 <= 100 { sx += $1; sy += $2; n++ }
    END { if (n < 8) exit 1; printf "%d %d\n", ox + sx / n, oy + sy / n }'
}

# click_at X Y BUTTON: a plain XTest click at a point of the screen.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool click "$3"
}

# True while any program shows a popup menu: a mapped override-redirect window taller than 40 px.
popup_open() {
  local w
  for w in $(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+'); do
    xwininfo -id "$w" | awk '/Map State: IsViewable/ { v = 1 } /Override Redirect State: yes/ { o = 1 }
      /Height:/ { h = $2 } END { exit !(v && o && h > 40) }' && return 0
  done
  return 1
}

# lumora_starts / changer_calls ARG: how often the stand-ins were started (with ARG).
lumora_starts() { grep -c "^Lumora" "$T/lumora.log" 2>/dev/null || true; }
changer_calls() { changer_args | grep -cx -- "$1" || true; }

# check_first_clicks X Y: on a host-drawn icon at X,Y that nothing has clicked yet, a left click
# starts the configuration program and a middle click the changer with --next, and nothing else.
check_first_clicks() {
  click_at "$1" "$2" 1
  check "left click starts the configuration program" wait_for 10 eval '[ "$(lumora_starts)" = 1 ]'
  click_at "$1" "$2" 2
  check "middle click starts the changer with --next" wait_for 10 eval '[ "$(changer_calls --next)" = 1 ]'
  check "... and nothing else" test "$(lumora_starts),$(changer_runs)" = 1,1
}

# menu_items X Y W H: "X Y" of each line of text of a white popup menu inside that part of the screen,
# top to bottom: the middle of the menu's white box and of the line. For hosts whose menus take no
# keys from the test's keyboard.
menu_items() {
  local area box w h bx by
  area=$T/menu-area.png
  import -window root -crop "${3}x${4}+${1}+${2}" +repage "$area"
  # The white box: all else black, trimmed away.
  box=$(convert "$area" -fill black +opaque white -format '%@' info: 2>/dev/null)
  rm -f "$area"
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
  [ "$w" -ge 60 ] && [ "$h" -ge 40 ] || return 1
  # Rows inside it (its rounded border left out) with dark (text) pixels, each row averaged to one
  # pixel; a light separator is no text.
  import -window root -crop "$((w - 8))x$((h - 8))+$(($1 + bx + 4))+$(($2 + by + 4))" +repage png:- |
    convert - -colorspace gray -threshold 50% -scale "1x$((h - 8))!" -depth 8 txt:- |
    awk -F'[(),: ]+' -v x="$(($1 + bx + w / 2))" -v oy="$(($2 + by + 4))" '
      NR == 1 { next }
      $3 < 255 { if (start == "") start = $2; last = $2; next }
      start != "" { printf "%d %d\n", x, oy + (start + last) / 2; start = "" }
      END { if (start != "") printf "%d %d\n", x, oy + (start + last) / 2 }'
}
