# The agent as a StatusNotifierItem: it registers with a watcher, its exported menu steps the real
# changer's queue, middle click (secondary activation) steps forward, a second agent ends at once,
# and "Quit" unregisters the item and ends with 0.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
run_in_dbus_session

new_home
start_xvfb 640x480x24
export GDK_BACKEND=x11 LUMORA_DESKTOP_BACKEND=x11
unset WAYLAND_DISPLAY
prepare_programs
prepare_queue
settings "ChangeAtInterval=0" "Interval=1" "WallpaperIndex=-1" "WallpaperStyle=4"

check "watcher runs" start_watcher
start_agent
check "item registers with the watcher" wait_for 10 sni_find LMRAgent
read -r BUS OBJ < <(sni_find LMRAgent)
check "title is Lumora" test "$(sni_prop "$BUS" "$OBJ" Title)" = Lumora
ICON=$(sni_prop "$BUS" "$OBJ" IconName)
check "icon is an existing PNG ($ICON)" test -f "$ICON"
MENU=$(sni_prop "$BUS" "$OBJ" Menu)
LABELS=$(menu_labels "$BUS" "$MENU" | tr '\n' '|')
check "menu items in order ($LABELS)" test "$LABELS" = "_Lumora|_Previous Wallpaper|_Next Wallpaper|-|_Quit|"

# expect_change INDEX ARG COLOUR: the changer ran with ARG: the queue position and the desktop moved.
expect_change() {
  check "WallpaperIndex is $1 after $2" wait_for 10 eval "[ \"\$(setting WallpaperIndex)\" = $1 ]"
  check "root window shows $3 after $2" wait_for 10 eval "[ \"\$(root_centre)\" = $3 ]"
}
menu_click "$BUS" "$MENU" "_Next Wallpaper"
expect_change 0 --next 255,0,0
menu_click "$BUS" "$MENU" "_Previous Wallpaper"
expect_change 2 --previous 0,0,255
gdbus call --session -d "$BUS" -o "$OBJ" -m org.kde.StatusNotifierItem.SecondaryActivate -- 0 0 >/dev/null
expect_change 0 "secondary activation (middle click)" 255,0,0

menu_click "$BUS" "$MENU" "_Lumora"
check "\"Lumora\" starts the configuration program without arguments" wait_for 10 grep -qx "Lumora " "$T/lumora.log"

START=$(date +%s%N)
"$AGENT_BIN/LMRAgent" 2>>"$T/agent.err" & SECOND=$!
check "a second agent ends at once" wait_exit $SECOND 3
check "... with 0" test "$RC" = 0
check "... within a second" test $(( ($(date +%s%N) - START) / 1000000 )) -lt 1000
check "one item stays registered" test "$(sni_items | wc -l)" = 1

menu_click "$BUS" "$MENU" "_Quit"
check "\"Quit\" ends the agent" wait_exit $AGENT 5
check "... with 0" test "$RC" = 0
check "the item is gone" wait_for 5 eval '[ -z "$(sni_items)" ]'
check "the configuration program was started exactly once" test "$(wc -l <"$T/lumora.log")" = 1
finish
