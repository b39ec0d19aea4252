# Programs started with standard input, output and error closed, as some session starters start
# them: each puts the null device on those numbers before it opens anything, so that nothing it opens
# later (the X server's socket, a lock file) takes one of them and receives what was meant for
# standard error.
source "$LUMORA_TESTLIB"
changer_home
start_from_one_change
PICTURE=$(quadrants other.png 640x480)
queue "$GOOD" "$PICTURE"
set_index 0

# null_descriptors PID: its descriptors 0, 1 and 2 are the null device.
null_descriptors() {
  local fd
  for fd in 0 1 2; do [ "$(readlink "/proc/$1/fd/$fd")" = /dev/null ] || return 1; done
}
describe() { local fd; for fd in 0 1 2; do printf '%s=%s ' $fd "$(readlink "/proc/$1/fd/$fd")"; done; }

set +e; timeout 60 "$CHANGER" --next <&- >&- 2>&-; rc=$?; set -e
check "changer: the change is made (rc=$rc)" test $rc -eq 0
check "changer: the position moved" test "$(stored_index)" = 1
expect_pixels "changer: the new picture shows" "650 310 LIME" "1270 770 BLUE"

# While the change waits for a lock that a stopped program holds, its descriptors can be looked at.
spawn flock "$LUMORA_CONF.lock" sleep 600
holder=$!
check "the lock is taken" wait_for 10 bash -c "! flock -n '$LUMORA_CONF.lock' true"
kill -STOP "$holder" $(pgrep -P "$holder") 2>/dev/null || true
"$CHANGER" --next <&- >&- 2>&- &
changer=$!
check "changer: the change program runs" wait_for 10 bash -c "readlink /proc/$changer/exe | grep -q lumora-change"
# It has the lock file open by now, or soon: that must not be on 0, 1 or 2.
sleep 1
check "changer: 0, 1 and 2 are the null device ($(describe $changer))" null_descriptors $changer
kill -CONT "$holder" $(pgrep -P "$holder") 2>/dev/null || true
kill "$holder" $(pgrep -P "$holder") 2>/dev/null || true
check "changer: it ends" wait_exit $changer 30

# The tray agent and the configuration program, which stay: the same once they are up.
"$LUMORA_BIN_DIR/LMRAgent" <&- >&- 2>&- &
agent=$!
PIDS+=($agent)
check "agent: 0, 1 and 2 are the null device" wait_for 10 null_descriptors $agent
sleep 2
check "agent: still so once its display is open ($(describe $agent))" null_descriptors $agent
check "agent: it runs" kill -0 $agent

export LUMORA_DESKTOP_BACKEND=none
"$LUMORA_BIN_DIR/Lumora" <&- >&- 2>&- &
window=$!
PIDS+=($window)
check "configuration program: the window opens" wait_for 30 xdotool search --onlyvisible --name '^Lumora$'
check "configuration program: 0, 1 and 2 are the null device ($(describe $window))" null_descriptors $window
finish
