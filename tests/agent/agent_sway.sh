# The agent in waybar's tray inside sway (sway on its X11 backend in Xvfb, so xdotool has a pointer; the
# agent a Wayland client like any other there): waybar is the StatusNotifierItem host and watcher; a
# left click starts the configuration program, a middle click steps the wallpaper forward, a right
# click opens waybar's menu of the item and each item clicked there does its job; a waybar restarted
# while the agent runs shows the icon again. The stand-in programs record what each click started.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
require_programs sway waybar setpriv

# sway refuses to run as root: then the test runs as nobody and hands its screenshot back through a
# folder of its own.
if [ "$(id -u)" = 0 ]; then
  SHOTS=$(mktemp -d /tmp/lumora-shots.XXXXXX)
  chmod 777 "$SHOTS"
  RC=0
  # The private bus CMake started belongs to root; nobody gets one of its own.
  setpriv --reuid=nobody --regid=nogroup --clear-groups env -u DBUS_SESSION_BUS_ADDRESS LUMORA_SWAY_SHOTS="$SHOTS" \
    dbus-run-session -- bash "$0" || RC=$?
  if [ -n "${LUMORA_SCREENSHOTS:-}" ]; then cp "$SHOTS"/*.png "$LUMORA_SCREENSHOTS/" 2>/dev/null || true; fi
  rm -rf "$SHOTS"
  trap - EXIT # nothing of the shared clean-up belongs to this part
  exit $RC
fi
[ -n "${LUMORA_SWAY_SHOTS:-}" ] && export LUMORA_SCREENSHOTS=$LUMORA_SWAY_SHOTS
run_in_dbus_session

new_home
# The size of sway's window on its X11 backend.
start_xvfb 1024x768x24
STAND_IN_CHANGER=1 prepare_programs
mkdir -p "$XDG_CONFIG_HOME/sway" "$XDG_CONFIG_HOME/waybar"
echo 'output * bg #203040 solid_color' >"$XDG_CONFIG_HOME/sway/config"
cat >"$XDG_CONFIG_HOME/waybar/config" <<'JSON'
{ "layer": "top", "position": "top", "height": 32, "modules-right": ["tray"],
  "tray": { "icon-size": 24, "spacing": 8 } }
JSON

WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  spawn sway -c "$XDG_CONFIG_HOME/sway/config" >"$T/sway.log" 2>&1
wayland_socket() { ls "$XDG_RUNTIME_DIR" | grep -xE 'wayland-[0-9]+'; }
check "sway runs" wait_for 20 wayland_socket
export WAYLAND_DISPLAY
WAYLAND_DISPLAY=$(wayland_socket)

start_waybar() {
  spawn waybar >>"$T/waybar.log" 2>&1
  WAYBAR=${PIDS[-1]}
}
BAR=(0 0 1024 40)
MENU_AREA=(524 0 500 300)
menu_shown() { [ "$(menu_items "${MENU_AREA[@]}" | wc -l)" = 4 ]; }
# choose_item N: opens the menu with a right click on the icon and clicks its N-th item.
choose_item() {
  local items
  click_at "$X" "$Y" 3
  wait_for 5 menu_shown || return 1
  mapfile -t items < <(menu_items "${MENU_AREA[@]}")
  read -r MX MY <<<"${items[$1 - 1]}"
  click_at "$MX" "$MY" 1
}

start_waybar
# waybar's first call goes to the desktop portal, which the bus starts on demand and which may itself
# wait 25 s for a secrets service that never comes: waybar's tray then comes up only after that.
check "waybar's watcher runs" wait_for 60 has_name $WATCHER
GDK_BACKEND=wayland start_agent
check "the item registers with waybar" wait_for 10 sni_find LMRAgent
check "its icon shows in the bar" wait_for 10 icon_on_screen "${BAR[@]}"
read -r X Y < <(icon_on_screen "${BAR[@]}")

check_first_clicks "$X" "$Y"

click_at "$X" "$Y" 3
check "right click opens the menu with its four items" wait_for 5 menu_shown
shot tray-menu-waybar
xdotool key Escape
click_at 500 400 1
check "... which closes again" wait_for 5 eval '! menu_shown'
choose_item 1
check "\"Lumora\" starts the configuration program" wait_for 10 eval '[ "$(lumora_starts)" = 2 ]'
choose_item 2
check "\"Previous Wallpaper\" starts the changer with --previous" \
  wait_for 10 eval '[ "$(changer_calls --previous)" = 1 ]'
choose_item 3
check "\"Next Wallpaper\" starts the changer with --next" wait_for 10 eval '[ "$(changer_calls --next)" = 2 ]'
check "every start without other arguments" test "$(sort -u "$T/lumora.log")" = "Lumora "

kill "$WAYBAR"
check "waybar ends" wait_exit "$WAYBAR" 10
check "... and its watcher goes" wait_for 10 eval '! has_name $WATCHER'
start_waybar
check "a new waybar's watcher runs" wait_for 20 has_name $WATCHER
check "the item registers again" wait_for 15 sni_find LMRAgent
check "its icon shows again" wait_for 10 icon_on_screen "${BAR[@]}"
read -r X Y < <(icon_on_screen "${BAR[@]}")
click_at "$X" "$Y" 1
check "left click works there" wait_for 10 eval '[ "$(lumora_starts)" = 3 ]'

choose_item 4
check "\"Quit\" ends the agent" wait_exit $AGENT 10
check "... with 0" test "$RC" = 0
check "the icon leaves the bar" wait_for 10 eval '! icon_on_screen "${BAR[@]}"'
check "nothing on the agent's standard error" test ! -s "$T/agent.err"
finish
