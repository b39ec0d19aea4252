# SIGKILL at random moments of a change: LMRWallpaper.bmp is always the whole old or the whole new
# picture (byte for byte), the desktop record and the settings file always read back whole.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 640x480x24
export LUMORA_DESKTOP_BACKEND=x11
ROUNDS=${LUMORA_KILL_ROUNDS:-30}

# Large enough that writing the bitmap takes a while (Center keeps the picture's own size).
convert -size 1200x900 gradient:red-blue "$T/a.png"
convert -size 1200x900 gradient:yellow-green "$T/b.png"
write_settings 0 -1
queue "$T/a.png" "$T/b.png"

# The two bitmaps an undisturbed change writes, and how long one change takes.
start_ms=$(date +%s%3N)
run_changer --next; cp "$BITMAP" "$T/a.bmp"
run_changer --next; cp "$BITMAP" "$T/b.bmp"
run_ms=$(( ($(date +%s%3N) - start_ms) / 2 ))
check "the two pictures give two different bitmaps" bash -c "! cmp -s '$T/a.bmp' '$T/b.bmp'"
echo "one change takes about $run_ms ms"

torn=0; inconsistent=0; badindex=0; killed=0
for i in $(seq "$ROUNDS"); do
  "$CHANGER" --next 2>/dev/null &
  pid=$!
  delay=$(( RANDOM % (run_ms + 1) ))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -9 "$pid" 2>/dev/null && killed=$((killed + 1))
  wait "$pid" 2>/dev/null || true
  if ! cmp -s "$BITMAP" "$T/a.bmp" && ! cmp -s "$BITMAP" "$T/b.bmp"; then
    torn=$((torn + 1)); cp "$BITMAP" "$T/torn-$i.bmp"
  fi
  desktop_record_consistent || { inconsistent=$((inconsistent + 1)); cp "$LUMORA_DESKTOP_CONF" "$T/desktop-$i.conf"; }
  idx=$(stored_index)
  [[ $idx == 0 || $idx == 1 ]] || { badindex=$((badindex + 1)); echo "round $i: WallpaperIndex '$idx'"; }
done
leftover_files() {
  find "$LUMORA_DATA_DIR" "$(dirname "$LUMORA_CONF")" -type f |
    grep -cvE '/(LMRWallpaper\.bmp|wallpapers\.dat|Lumora\.conf|desktop\.conf)(\.lock)?$' || true
}
leftovers=$(leftover_files)
echo "$ROUNDS rounds, $killed killed mid-run: torn bitmaps $torn, inconsistent desktop records $inconsistent, bad positions $badindex, files left behind $leftovers"
check "the bitmap is always one whole picture" test $torn -eq 0
check "the desktop record always reads back whole" test $inconsistent -eq 0
check "WallpaperIndex always a valid position" test $badindex -eq 0

# An undisturbed change afterwards still works, and removes what the killed runs left behind.
run_changer --next
check "a change after the kills works" bash -c "cmp -s '$BITMAP' '$T/a.bmp' || cmp -s '$BITMAP' '$T/b.bmp'"
check "the change after the kills removed their $leftovers temporary files" test "$(leftover_files)" -eq 0
finish
