# The agent as a StatusNotifierItem: it registers with a watcher and describes itself (not a menu-only
# item, its icon by name and as pictures), its exported menu steps the real changer's queue, primary
# activation (left click) opens the configuration program (with the activation token a host provided
# just before, in XDG_ACTIVATION_TOKEN, and never with the token or startup id that the agent's own
# start came with), secondary activation (middle click) steps
# forward, ContextMenu opens the agent's own menu, a second agent ends at once, and "Quit" unregisters
# the item and ends with 0. Nothing is written to standard error.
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
# As a launcher starts it: with a token and a startup id meant for the agent's own start.
XDG_ACTIVATION_TOKEN=token-of-the-agents-own-start DESKTOP_STARTUP_ID=agent-own-startup_TIME1 start_agent
check "item registers with the watcher" wait_for 10 sni_find LMRAgent
read -r BUS OBJ < <(sni_find LMRAgent)
check "title is Lumora" test "$(sni_prop "$BUS" "$OBJ" Title)" = Lumora
check "category is ApplicationStatus" test "$(sni_prop "$BUS" "$OBJ" Category)" = ApplicationStatus
check "status is Active" test "$(sni_prop "$BUS" "$OBJ" Status)" = Active
check "not a menu-only item (ItemIsMenu false)" test "$(sni_raw "$BUS" "$OBJ" ItemIsMenu)" = "(<false>,)"
check "tool tip says Lumora" grep -qF "'Lumora'" <<<"$(sni_raw "$BUS" "$OBJ" ToolTip)"
ICON=$(sni_prop "$BUS" "$OBJ" IconName)
THEME=$(sni_prop "$BUS" "$OBJ" IconThemePath)
check "icon \"$ICON\" is in its theme path ($THEME)" test -f "$THEME/hicolor/64x64/apps/$ICON.png"
SIZES=$(sni_pixmap_sizes "$BUS" "$OBJ" | tr '\n' ' ')
check "icon pictures at 16, 22, 24 and 32 px ($SIZES)" test "$SIZES" = "16x16 22x22 24x24 32x32 "
# ARGB in network byte order: the centre of the 32 px picture is the PNG's centre pixel.
WANT=$(convert "$LUMORA_SOURCE_DIR/resources/icons/lumora-32.png" -format \
  '%[fx:round(255*p{16,16}.a)],%[fx:round(255*p{16,16}.r)],%[fx:round(255*p{16,16}.g)],%[fx:round(255*p{16,16}.b)]' info:)
GOT=$(sni_pixmap_pixel "$BUS" "$OBJ" 4 16 16)
check "32 px picture's centre is ARGB $WANT (got $GOT)" test "$GOT" = "$WANT"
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
gdbus call --session -d "$BUS" -o "$OBJ" -m org.kde.StatusNotifierItem.Activate -- 0 0 >/dev/null
check "activation (left click) starts it again" wait_for 10 eval '[ "$(grep -cx "Lumora " "$T/lumora.log")" = 2 ]'
check "... with no activation token when the host gave none ($(tr '\n' ' ' <"$T/tokens.log"))" \
  test ! -s "$T/tokens.log"
# A Wayland host hands over a token just before the click; the window opened for it takes the focus.
gdbus call --session -d "$BUS" -o "$OBJ" -m org.kde.StatusNotifierItem.ProvideXdgActivationToken -- \
  "kwin-1234_TIME0" >/dev/null
gdbus call --session -d "$BUS" -o "$OBJ" -m org.kde.StatusNotifierItem.Activate -- 0 0 >/dev/null
check "a token then activation: started a third time" wait_for 10 eval '[ "$(grep -cx "Lumora " "$T/lumora.log")" = 3 ]'
check "... with the token in XDG_ACTIVATION_TOKEN" test "$(cat "$T/tokens.log")" = "kwin-1234_TIME0"

# A host that draws no menu asks the item for one: the agent's own, at the pointer.
gdbus call --session -d "$BUS" -o "$OBJ" -m org.kde.StatusNotifierItem.ContextMenu -- 0 0 >/dev/null
check "ContextMenu opens the agent's menu" wait_for 5 menu_open
xdotool key Escape
check "Escape closes it" wait_for 5 eval '! menu_open'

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
check "the configuration program was started exactly three times" test "$(wc -l <"$T/lumora.log")" = 3
check "nothing on standard error" test ! -s "$T/agent.err"
finish
