# One changer at a time: while a change runs, the agent starts no second changer; what was asked for
# meanwhile runs once, after it. The stand-in changer holds until the test lets it go, notes every
# start and end, and notes an overlap when it finds another of itself still running. The agent was
# started with an activation token of its own: no changer gets it.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
run_in_dbus_session

new_home
start_xvfb 640x480x24
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY
STAND_IN_CHANGER=1 prepare_programs
cat >"$AGENT_BIN/LMRChanger" <<EOF
#!/bin/sh
if ! mkdir "$T/changer.running" 2>/dev/null; then
  echo "overlap \$*" >>"$T/changer.log"
  exit 0
fi
echo "start \$* token=\${XDG_ACTIVATION_TOKEN-none}" >>"$T/changer.log"
while [ -e "$T/hold" ]; do sleep 0.1; done
echo "end \$*" >>"$T/changer.log"
rmdir "$T/changer.running"
EOF
settings "ChangeAtInterval=0" "Interval=1"
starts() { grep -c '^start' "$T/changer.log" || true; }
ends() { grep -c '^end' "$T/changer.log" || true; }

check "watcher runs" start_watcher
XDG_ACTIVATION_TOKEN=token-of-the-agents-own-start start_agent
check "item registers with the watcher" wait_for 10 sni_find LMRAgent
read -r BUS OBJ < <(sni_find LMRAgent)
middle_click() {
  gdbus call --session -d "$BUS" -o "$OBJ" -m org.kde.StatusNotifierItem.SecondaryActivate -- 0 0 >/dev/null
}

touch "$T/hold"
middle_click
check "a middle click starts the changer" wait_for 10 eval '[ "$(starts)" = 1 ]'
middle_click
middle_click
middle_click
# The agent handles calls in order: once this answer is back it has handled every click before it.
check "the agent answers" test "$(sni_prop "$BUS" "$OBJ" Title)" = Lumora
check "no second changer while the first runs" test "$(starts)" = 1
rm "$T/hold"
check "the first ends, then the clicks made meanwhile run once" wait_for 20 eval '[ "$(ends)" = 2 ]'
check "... and that one ends too" wait_for 10 test ! -e "$T/changer.running"
EXPECTED=$'start --next token=none\nend --next\nstart --next token=none\nend --next'
check "one after the other, never two at once, and without the agent's own token: $(tr '\n' '|' <"$T/changer.log")" \
  test "$(cat "$T/changer.log")" = "$EXPECTED"

# Nothing waits any more: the next click starts a changer at once.
middle_click
check "a later click starts the changer again" wait_for 10 eval '[ "$(ends)" = 3 ]'
check "no overlap at any time" eval '! grep -q overlap "$T/changer.log"'
check "the agent still runs" kill -0 "$AGENT"
check "nothing on standard error" test ! -s "$T/agent.err"
kill -TERM "$AGENT"
check "it ends with 0" eval 'wait_exit $AGENT 5 && [ "$RC" = 0 ]'
finish
