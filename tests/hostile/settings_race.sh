# The configuration program's save path saving the preferences over and over while twenty changers
# step the queue, as when the window's buttons and the tray agent's timer meet: no writer's value is
# lost. The preferences end as the last save left them, and "WallpaperIndex" has moved by exactly the
# steps taken, since each changer reads, steps and writes it back under the settings file's lock.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 320x240x24
export LUMORA_DESKTOP_BACKEND=x11
ROUNDS=${LUMORA_RACE_ROUNDS:-3}
SAVER=$LUMORA_BIN_DIR/lumora_settings_saver

pics=()
for i in 0 1 2 3 4; do
  solid_picture "$T/p$i.png" "#$((i * 2))0$((9 - i))040" 320x240; pics+=("$T/p$i.png")
done
write_settings 0 0
queue "${pics[@]}"
conf_value() { sed -n "s/^$1=//p" "$LUMORA_CONF"; }
position=0

for round in $(seq "$ROUNDS"); do
  rm -f "$T/stop"
  "$SAVER" "$T/stop" >"$T/saver.out" 2>"$T/saver.err" &
  saver=$!
  wait_for 30 grep -q '^saving' "$T/saver.out" || fail "round $round: the saver did not start"
  pids=(); steps=0
  for i in $(seq 20); do
    if (( (i + round) % 3 == 0 )); then arg=--previous; steps=$((steps - 1)); else arg=--next; steps=$((steps + 1)); fi
    timeout 60 "$CHANGER" "$arg" 2>>"$T/race.err" >/dev/null & pids+=($!)
  done
  ended=0
  for p in "${pids[@]}"; do rc=0; wait "$p" || rc=$?; [ $rc -lt 124 ] && ended=$((ended + 1)); done
  touch "$T/stop"
  wait "$saver" || fail "round $round: the saver failed: $(cat "$T/saver.err")"
  position=$(( ((position + steps) % 5 + 5) % 5 ))
  saves=$(sed -n 's/^saves=//p' "$T/saver.out")
  echo "round $round: $ended/20 changers ended, $saves saves, WallpaperIndex=$(stored_index) (expected $position)"
  check "round $round: every changer ended" test $ended -eq 20
  check "round $round: WallpaperIndex moved by exactly the $steps steps taken" test "$(stored_index)" = "$position"
  for key in Interval Background HQResampling; do
    want=$(sed -n "s/^$key=//p" "$T/saver.out")
    check "round $round: $key is the last save's $want" test "$(conf_value "$key")" = "$want"
  done
  check "round $round: the values the saver does not write stay" test "$(conf_value WallpaperStyle)" = 0
  check "round $round: the desktop record is whole" desktop_record_consistent
done
leftovers=$(find "$(dirname "$LUMORA_CONF")" -type f ! -name '*.conf' ! -name '*.conf.lock' | wc -l)
check "no temporary files are left beside the settings" test "$leftovers" -eq 0
finish
