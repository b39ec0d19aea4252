# Where the agent watches the monitors. On a desktop that fits the wallpaper to each monitor itself
# (GNOME here: a stand-in session that says it is GNOME, as gnome-shell is not part of the test
# machine's packages) a monitor change starts no --refresh, which would put Lumora's picture back over
# one chosen in the desktop's own settings since; on a plain X11 window manager the same change does.
# In a sway session without Xwayland the agent watches the compositor's outputs through Wayland: a
# new output starts --refresh. A stand-in changer records what the agent started.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
source "$(dirname "$0")/../changer/monitors.sh"
run_in_dbus_session

new_home
start_xvfb 4480x1440x24
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY LUMORA_DESKTOP_BACKEND SWAYSOCK DESKTOP_SESSION
STAND_IN_CHANGER=1 prepare_programs
settings ChangeAtInterval=0 Interval=1 WallpaperIndex=-1
monitors "*L 1920x1080+0+0" "R 2560x1440+1920+0"
check "watcher runs" start_watcher

# agent_up: the agent's item is registered, so its watch (set up before the icon) is in place.
agent_up() { wait_for 15 eval '[ -n "$(sni_items)" ]'; }
stop_agent() { kill -TERM "$AGENT"; wait_exit "$AGENT" 5 || true; wait_for 5 eval '[ -z "$(sni_items)" ]' || true; }

XDG_CURRENT_DESKTOP=GNOME start_agent
check "GNOME: the agent is up" agent_up
monitors "*A 1920x1080+0+0" "B 1920x1080+1920+0"
set_mode 3840x1080
# Well past the watch's quiet period and the changer's start.
sleep 3
check "GNOME: a monitor change starts no changer ($(changer_args | tr '\n' ' '))" test "$(changer_runs)" = 0
stop_agent

XDG_CURRENT_DESKTOP=openbox start_agent
check "X11: the agent is up" agent_up
monitors "*L 1920x1080+0+0" "R 2560x1440+1920+0"
set_mode 4480x1440
check "X11: the same change starts --refresh" wait_for 15 eval '[ "$(changer_args)" = --refresh ]'
stop_agent

# sway with no X display at all: the outputs are watched through Wayland.
if ! command -v sway >/dev/null || ! command -v setpriv >/dev/null; then
  echo "SKIP: the Wayland watch (sway or setpriv is not installed)"
  finish
  exit 0
fi
: >"$T/changer.log"
unset DISPLAY GDK_BACKEND
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1
printf 'xwayland disable\noutput HEADLESS-1 mode 1920x1080\n' >"$T/sway.conf"
session_user
spawn "${AS_USER[@]}" sway -c "$T/sway.conf" >"$T/sway.log" 2>&1
sway_up() {
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1)
  [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_outputs >/dev/null
}
check "sway starts without Xwayland" wait_for 30 sway_up
export SWAYSOCK WAYLAND_DISPLAY=wayland-1 XDG_CURRENT_DESKTOP=sway
# The agent as the session's user, on a bus of its own that starts nothing on demand (the private one
# belongs to root).
private_bus
USER_BUS=$BUS_ADDRESS
spawn "${AS_USER[@]}" env DBUS_SESSION_BUS_ADDRESS="$USER_BUS" "$AGENT_BIN/LMRAgent" 2>>"$T/agent.err"
sleep 3
check "sway: nothing started before a change" test "$(changer_runs)" = 0
swaymsg create_output >/dev/null
check "sway: a new output starts --refresh" wait_for 15 eval '[ "$(changer_args)" = --refresh ]'
check "sway: once" test "$(changer_runs)" = 1
check "nothing on the agent's standard error ($(head -c 300 "$T/agent.err"))" test ! -s "$T/agent.err"
finish
