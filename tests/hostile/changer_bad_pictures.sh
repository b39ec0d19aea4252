# Hostile pictures through LMRChanger: each run ends (no crash, no hang), says on stderr which
# picture it could not use, and leaves the wallpaper bitmap and the desktop record as they were.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 640x480x24
export LUMORA_DESKTOP_BACKEND=x11

FIX=$T/fixtures; mkdir -p "$FIX"
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" "$FIX" >"$T/fixtures.txt"

# A good change first, so there is a wallpaper to keep.
write_settings 0 -1
queue "$FIX/valid.png"
run_changer --next
check "a valid picture becomes the wallpaper" test -s "$BITMAP"
cp "$BITMAP" "$T/bitmap.before"; cp "$LUMORA_DESKTOP_CONF" "$T/desktop.before"

while read -r name outcome; do
  [ "$outcome" = refused ] || continue
  write_settings 0 0
  queue "$FIX/valid.png" "$FIX/$name"
  rc=0; run_changer --next || rc=$?
  check "$name: the changer ends by itself without a crash (exit $rc)" test $rc -lt 124
  check "$name: stderr names the picture" grep -qF "$FIX/$name" "$T/changer.err"
  check "$name: the wallpaper bitmap is unchanged" cmp -s "$BITMAP" "$T/bitmap.before"
  check "$name: the desktop record is unchanged" cmp -s "$LUMORA_DESKTOP_CONF" "$T/desktop.before"
  check "$name: the queue position moved on" test "$(stored_index)" = 1
done <"$T/fixtures.txt"

# A queue entry whose picture is gone, and a line without "|": a message, nothing changed.
for line in "1 | $FIX/no-such-picture.png" "no bar on this line"; do
  write_settings 0 0
  printf '1 | %s\r\n%s\r\n' "$FIX/valid.png" "$line" >"$QUEUE"
  rc=0; run_changer --next || rc=$?
  check "[$line]: ends normally (exit $rc)" test $rc -lt 124
  check "[$line]: says why on stderr" test -s "$T/changer.err"
  check "[$line]: bitmap unchanged" cmp -s "$BITMAP" "$T/bitmap.before"
done
finish
