# The stored data refusing a change: a settings lock that a stopped program holds, a queue file the
# user may not read, and a person's own ".tmp" files beside the data files.
source "$LUMORA_TESTLIB"
changer_home

start_from_one_change
PICTURE=$(quadrants other.png 640x480)
queue "$GOOD" "$PICTURE"
set_index 0

# A program stopped while it holds the settings lock (a writer in a debugger, a frozen window): the
# position cannot be stored, so nothing changes; one bounded wait, not one per file.
spawn flock "$LUMORA_CONF.lock" sleep 600
holder=$!
check "the lock is taken" wait_for 10 bash -c "! flock -n '$LUMORA_CONF.lock' true"
kill -STOP "$holder" $(pgrep -P "$holder") 2>/dev/null || true
snapshot
start=$(date +%s)
set +e; "$CHANGER" --next 2>"$T/err"; rc=$?; set -e
took=$(( $(date +%s) - start ))
kill -CONT "$holder" $(pgrep -P "$holder") 2>/dev/null || true
kill "$holder" $(pgrep -P "$holder") 2>/dev/null || true
check "held lock: status 1 (rc=$rc)" test $rc -eq 1
check "held lock: one wait of about ten seconds, not two (took ${took}s)" test $took -ge 9 -a $took -lt 20
check "held lock: the message says why" grep -q "queue position cannot be stored.*held the lock file" "$T/err"
unchanged "held lock" "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP"

# A queue file that exists but that the user may not read is no empty queue: a failure naming it.
session_user
chmod 000 "$QUEUE"
snapshot
for command in --next --previous; do
  set +e; "${AS_USER[@]}" "$CHANGER" $command 2>"$T/err"; rc=$?; set -e
  check "unreadable queue, $command: status 1 (rc=$rc)" test $rc -eq 1
  check "unreadable queue, $command: the message names wallpapers.dat" \
    grep -q "wallpapers.dat\" cannot be read: Permission denied" "$T/err"
done
chmod 644 "$QUEUE"
unchanged "unreadable queue" "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP"

# Files of the person's own beside the data files stay; what a killed writer left, marked as the
# writers' own, goes with the next write of its file.
CONF_DIR=$(dirname "$LUMORA_CONF")
own=("$CONF_DIR/Lumora.conf.backup.tmp" "$CONF_DIR/Lumora.conf.Q7x2Zk.tmp"
     "$LUMORA_DATA_DIR/LMRWallpaper.bmp.before.tmp" "$LUMORA_DATA_DIR/LMRWallpaper.bmp.abc123.tmp")
left=("$CONF_DIR/.Lumora.conf.lumora-Q7x2Zk.tmp" "$LUMORA_DATA_DIR/.LMRWallpaper.bmp.lumora-abc123.tmp")
for f in "${own[@]}" "${left[@]}"; do echo mine >"$f"; done
"${AS_USER[@]}" "$CHANGER" --next
check "the change was made" test "$(stored_index)" = 1
for f in "${own[@]}"; do check "$(basename "$f") stays" test -f "$f"; done
for f in "${left[@]}"; do check "$(basename "$f") is removed" test ! -e "$f"; done
finish
