# The agent in XFCE's panel, whose notification-area plugin is a StatusNotifierItem host and watcher and
# an XEmbed tray at once: the icon shows as a StatusNotifierItem; a left click starts the configuration
# program, a middle click steps the wallpaper forward, a right click opens the panel's menu of the item,
# and each item chosen there by its mnemonic does its job; a panel restarted while the agent runs
# shows the icon again. The stand-in programs record what each click started.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
require_programs xfce4-panel dbus-update-activation-environment
run_in_dbus_session

new_home
start_xvfb 800x600x24
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY
STAND_IN_CHANGER=1 prepare_programs

# One panel along the top holding only the notification area, 32 px high.
mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="icon-size" type="uint" value="24"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
# The panel's settings daemon is started by the bus, which must hand it this test's folders.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR DISPLAY

start_panel() {
  spawn xfce4-panel --disable-wm-check >>"$T/panel.log" 2>&1
  PANEL=${PIDS[-1]}
}
PANEL_AREA=(0 0 800 40)

start_panel
check "the panel's watcher runs" wait_for 20 has_name $WATCHER
start_agent
check "the item registers with the panel" wait_for 10 sni_find LMRAgent
check "its icon shows in the panel" wait_for 10 icon_on_screen "${PANEL_AREA[@]}"
check "no XEmbed icon beside it" test "$(icon_count)" = 0
read -r X Y < <(icon_on_screen "${PANEL_AREA[@]}")

check_first_clicks "$X" "$Y"

click_at "$X" "$Y" 3
check "right click opens the menu" wait_for 5 popup_open
shot tray-menu-xfce
# The panel draws the exported menu itself; mnemonics choose its items.
xdotool key l
check "\"Lumora\" (L) starts the configuration program" wait_for 10 eval '[ "$(lumora_starts)" = 2 ]'
check "... and the menu closes" wait_for 5 eval '! popup_open'
click_at "$X" "$Y" 3
wait_for 5 popup_open
xdotool key p
check "\"Previous Wallpaper\" (P) starts the changer with --previous" \
  wait_for 10 eval '[ "$(changer_calls --previous)" = 1 ]'
click_at "$X" "$Y" 3
wait_for 5 popup_open
xdotool key n
check "\"Next Wallpaper\" (N) starts the changer with --next" wait_for 10 eval '[ "$(changer_calls --next)" = 2 ]'
check "every start without other arguments" test "$(sort -u "$T/lumora.log")" = "Lumora "

# The panel restarts (an update, a crash): the agent registers with the new one.
kill "$PANEL"
check "the panel ends" wait_exit "$PANEL" 10
check "... and its watcher goes" wait_for 10 eval '! has_name $WATCHER'
start_panel
check "a new panel's watcher runs" wait_for 20 has_name $WATCHER
check "the item registers again" wait_for 15 sni_find LMRAgent
check "its icon shows again" wait_for 10 icon_on_screen "${PANEL_AREA[@]}"
check "... as the only one (no XEmbed icon left)" wait_for 10 eval '[ "$(icon_count)" = 0 ]'
read -r X Y < <(icon_on_screen "${PANEL_AREA[@]}")
click_at "$X" "$Y" 1
check "left click works there" wait_for 10 eval '[ "$(lumora_starts)" = 3 ]'

click_at "$X" "$Y" 3
wait_for 5 popup_open
xdotool key q
check "\"Quit\" (Q) ends the agent" wait_exit $AGENT 10
check "... with 0" test "$RC" = 0
check "the icon leaves the panel" wait_for 10 eval '! icon_on_screen "${PANEL_AREA[@]}"'
check "nothing on the agent's standard error" test ! -s "$T/agent.err"
finish
