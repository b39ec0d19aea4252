# The agent with watchers that refuse its registration (a stand-in that answers -1 a given number of
# times): while a watcher refuses, the XEmbed icon stays; one that refuses for good leaves the agent in
# the plain tray after its last try; one that accepts after a few refusals gets the item, and the
# XEmbed icon goes.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
run_in_dbus_session

new_home
start_xvfb 640x480x24
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY
STAND_IN_CHANGER=1 prepare_programs

# stand_in_watcher REFUSALS: a watcher that refuses that many registrations (-1: every one).
stand_in_watcher() {
  spawn "$LUMORA_BIN_DIR/agent_stand_in_watcher" "$1" >"$T/watcher.log" 2>&1
  WATCHER_PID=${PIDS[-1]}
  wait_for 10 has_name $WATCHER
}
refusals() { grep -c '^refused' "$T/watcher.log" || true; }

check "trayer runs" start_trayer
check "a watcher that refuses every registration runs" stand_in_watcher -1
start_agent
check "the agent tries again after refusals" wait_for 10 eval '[ "$(refusals)" -ge 3 ]'
check "and after its last try its icon docks in the tray" wait_for 20 eval '[ "$(icon_count)" = 1 ]'
check "having tried eleven times" test "$(refusals)" = 11
check "the icon has settled" wait_for 10 icon_settled
click_icon 2
check "the icon works (middle click starts the changer)" wait_for 10 eval '[ "$(changer_calls --next)" = 1 ]'

kill "$WATCHER_PID"
wait_for 5 eval '! has_name $WATCHER'
check "a watcher that refuses three times runs" stand_in_watcher 3
check "the item registers with it" wait_for 10 grep -q '^registered org.kde.StatusNotifierItem-' "$T/watcher.log"
check "after three refusals" test "$(refusals)" = 3
check "and the tray icon goes" wait_for 5 eval '[ "$(icon_count)" = 0 ]'
check "nothing on the agent's standard error" test ! -s "$T/agent.err"
finish
