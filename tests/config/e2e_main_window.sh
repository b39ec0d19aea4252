# The real three programs under a private X server: "Next >" and "Set as Wallpaper" change the root
# window and the queue position, the thumbnail follows, and closing saves and leaves one tray agent.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 1920x1080x24
export LUMORA_DESKTOP_BACKEND=x11

# Three solid pictures in one folder: red, green, blue.
pics=$T/pictures
mkdir -p "$pics" "$LUMORA_DATA_DIR"
i=0
for colour in red lime blue; do
  convert -size 1920x1080 "xc:$colour" "$pics/$i-$colour.png"; i=$((i+1))
done
printf '1 | 3 | %s\r\n' "$pics" >"$LUMORA_DATA_DIR/folders.dat"
for f in "$pics"/*.png; do printf '1 | %s\r\n' "$f"; done >"$LUMORA_DATA_DIR/wallpapers.dat"

root_pixel() { import -display "$DISPLAY" -window root -crop 1x1+5+5 -depth 8 txt:- | tail -1 | grep -o "#[0-9A-Fa-f]\{6\}" | head -1 | tr a-f A-F; }
root_is() { test "$(root_pixel)" = "$1"; }
thumbnail_shows() { test "$(window_pixels "$1")" -gt 25000; }
conf_is() { test "$(conf_value "$1")" = "$2"; }
conf_value() { sed -n "s/^$1=//p" "$LUMORA_CONF"; }
# Pixels of one exact colour inside the window (the thumbnail is the only place it can come from).
window_pixels() {
  import -display "$DISPLAY" -window "$win" -depth 8 -format %c histogram:info:- |
    grep -i " $1" | awk -F: '{ n += $1 } END { print n + 0 }'
}
agents() {
  local p n=0
  for p in $(pgrep -x LMRAgent || true); do
    grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" /proc/$p/environ 2>/dev/null && n=$((n+1))
  done
  echo $n
}
agent_pids() {
  local p
  for p in $(pgrep -x LMRAgent || true); do
    grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" /proc/$p/environ 2>/dev/null && echo "$p"
  done
}
trap 'for p in $(agent_pids); do kill $p 2>/dev/null || true; done; cleanup' EXIT

spawn "$LUMORA_BIN_DIR/Lumora"
lumora=${PIDS[-1]}
wait_for 20 xdotool search --onlyvisible --name '^Lumora$' || { fail "the window did not open"; finish; }
win=$(xdotool search --onlyvisible --name '^Lumora$' | head -1)
sleep 1
[ -n "${LUMORA_SCREENSHOTS:-}" ] && import -display "$DISPLAY" -window root "$LUMORA_SCREENSHOTS/main-window.png"

# Keyboard focus starts on "< Previous"; Tab reaches "Next >".
# Without a window manager the window gets the focus directly; keys go through XTest.
xdotool windowfocus --sync "$win"
xdotool key Tab space
check "Next > shows the first picture" wait_for 10 root_is "#FF0000"
check "WallpaperIndex is 0 after Next >" wait_for 5 conf_is WallpaperIndex 0
# The preview shows the same red picture (160x90); with the thumbnail there are twice as many.
check "the thumbnail follows within three seconds" wait_for 4 thumbnail_shows '#FF0000'

# The window has a fixed layout (780x550): click the third picture, then "Set as Wallpaper".
xdotool mousemove --window "$win" 261 390 click 1
sleep 0.5
xdotool mousemove --window "$win" 89 505 click 1
check "Set as Wallpaper shows the third picture" wait_for 10 root_is "#0000FF"
check "WallpaperIndex is 2 after Set as Wallpaper" wait_for 5 conf_is WallpaperIndex 2
check "the thumbnail follows again" wait_for 4 thumbnail_shows '#0000FF'
[ -n "${LUMORA_SCREENSHOTS:-}" ] && import -display "$DISPLAY" -window root "$LUMORA_SCREENSHOTS/after-set.png"

# Alt+F4 is the accelerator of "&Quit", which closes through the same save as the close box.
xdotool key alt+F4
check "the window closes" wait_for 10 bash -c "! kill -0 $lumora 2>/dev/null"
check "settings saved on close" test "$(conf_value ShowPreferences)" = 1 -a "$(conf_value Interval)" = 5
check "the changer's autostart entry" grep -q "^Exec=$LUMORA_BIN_DIR/LMRChanger --next\$" \
  "$XDG_CONFIG_HOME/autostart/LMRChanger.desktop"
check "the agent's autostart entry" grep -q "^Exec=$LUMORA_BIN_DIR/LMRAgent\$" "$XDG_CONFIG_HOME/autostart/LMRAgent.desktop"
sleep 1
check "exactly one tray agent runs" test "$(agents)" = 1
finish
