# The agent in a plain X11 tray (XEmbed, no StatusNotifierWatcher): middle click steps the queue,
# left click opens the configuration program (once for a double click), right click opens the menu,
# a tray that restarts gets the icon again, a watcher that appears later takes over and hands back,
# and "Quit" from the menu takes the icon away and ends with 0. Nothing is written to standard error
# (GTK's own tray icon printed a Gdk-CRITICAL on every start in trayer).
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

check "trayer runs" start_trayer
TRAYER=${PIDS[-1]}
start_agent
check "icon docks in the tray" wait_for 10 eval '[ -n "$(icon_window)" ]'
check "the icon has settled" wait_for 10 icon_settled

click_icon 2
check "middle click steps the queue (WallpaperIndex 0)" wait_for 10 eval '[ "$(setting WallpaperIndex)" = 0 ]'
check "... and the root window shows the first picture" wait_for 10 eval '[ "$(root_centre)" = 255,0,0 ]'

click_icon 1
check "left click starts the configuration program" wait_for 10 eval '[ "$(wc -l <"$T/lumora.log")" = 1 ]'
sleep 1 # past the double-click time, so the double click below is one
click_icon 1 2
sleep 1.5
check "a double click starts it once more, not twice" test "$(wc -l <"$T/lumora.log")" = 2
check "... without arguments" test "$(sort -u "$T/lumora.log")" = "Lumora "

check "right click opens the menu" open_menu
shot tray-menu-xembed
xdotool key Escape
check "Escape closes it" wait_for 5 eval '! menu_open'

"$AGENT_BIN/LMRAgent" 2>>"$T/agent.err" & SECOND=$!
check "a second agent ends at once with 0" eval 'wait_exit $SECOND 3 && [ "$RC" = 0 ]'
sleep 0.5
check "one icon stays" test "$(icon_count)" = 1

# The tray restarts: the icon docks in the new one.
kill "$TRAYER"
check "the tray ends, and the icon goes with it" wait_for 10 eval '[ "$(icon_count)" = 0 ]'
check "a new tray starts" start_trayer
check "the icon docks in it" wait_for 10 eval '[ "$(icon_count)" = 1 ]'
check "the icon has settled" wait_for 10 icon_settled
check "left click there starts the configuration program" click_until 1 eval '[ "$(wc -l <"$T/lumora.log")" -ge 3 ]'
check "... once" test "$(wc -l <"$T/lumora.log")" = 3

# A watcher that comes later takes the icon over; when it goes, the tray icon comes back.
check "a watcher starts later" start_watcher
WATCHER_PID=${PIDS[-1]}
check "the item registers with it" wait_for 10 sni_find LMRAgent
check "and the tray icon goes" wait_for 5 eval '[ "$(icon_count)" = 0 ]'
kill "$WATCHER_PID"
check "the watcher gone, the tray icon is back" wait_for 10 eval '[ "$(icon_count)" = 1 ]'
check "the icon has settled" wait_for 10 icon_settled

check "the menu opens again" open_menu
# Up from no selection lands on the last item, "Quit".
xdotool key Up Return
check "\"Quit\" ends the agent" wait_exit $AGENT 5
check "... with 0" test "$RC" = 0
check "the icon is gone from the tray" wait_for 5 eval '[ "$(icon_count)" = 0 ]'
check "nothing on standard error" test ! -s "$T/agent.err"
finish
