# The interval change: with "ChangeAtInterval" on and "Interval" 1 the agent starts the changer
# with --next about one minute after its first settings read (about five seconds after start),
# never at start.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
run_in_dbus_session

new_home
start_xvfb 640x480x24
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY
# The moment of each start is what counts here, so the changer is the recording stand-in.
STAND_IN_CHANGER=1 prepare_programs
settings "ChangeAtInterval=1" "Interval=1"

START=$(date +%s.%N)
start_agent
sleep 50
check "nothing is started in the first 50 s" test "$(changer_runs)" = 0
check "the changer starts within 80 s" wait_for 30 eval '[ "$(changer_runs)" -ge 1 ]'
FIRST=$(awk 'NR == 1 { print $1 }' "$T/changer.log")
DELAY=$(awk -v a="$START" -v b="$FIRST" 'BEGIN { printf "%.1f", b - a }')
echo "first change ${DELAY} s after start"
check "it comes one minute after the first read (65-68 s after start, got $DELAY)" \
  awk -v d="$DELAY" 'BEGIN { exit !(d >= 65 && d <= 68) }'
check "with --next" test "$(changer_args)" = --next
check "the agent still runs" kill -0 "$AGENT"
# About thirteen settings reads have passed: none of them may leave a trace.
check "the agent wrote nothing to stderr" test ! -s "$T/agent.err"
kill -TERM "$AGENT"
check "the end of the session (SIGTERM) ends it with 0" eval 'wait_exit $AGENT 5 && [ "$RC" = 0 ]'
finish
