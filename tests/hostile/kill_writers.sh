# folders.dat and wallpapers.dat written by the library code and killed (SIGKILL) at random moments:
# each file is always the whole old or the whole new version, never cut short or mixed, and the
# temporary files the killed writers leave are removed by the next write.
source "$LUMORA_TESTLIB"
new_home
WRITER=$LUMORA_BIN_DIR/lumora_hostile_writer
ROUNDS=${LUMORA_KILL_ROUNDS:-40}
D=$LUMORA_DATA_DIR; mkdir -p "$D" "$T/a" "$T/b"

"$WRITER" once "$T/a" a; "$WRITER" once "$T/b" b
"$WRITER" once "$D" a
start_ms=$(date +%s%3N); "$WRITER" once "$T/b" b; write_ms=$(( $(date +%s%3N) - start_ms ))
echo "writing both files takes about $write_ms ms"

bad=0
for i in $(seq "$ROUNDS"); do
  "$WRITER" loop "$D" 2>/dev/null &
  pid=$!
  delay=$(( RANDOM % (3 * write_ms + 1) ))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  for f in folders.dat wallpapers.dat; do
    if ! cmp -s "$D/$f" "$T/a/$f" && ! cmp -s "$D/$f" "$T/b/$f"; then
      bad=$((bad + 1)); cp "$D/$f" "$T/$f.round-$i"; echo "round $i: $f is neither version ($(stat -c %s "$D/$f") bytes)"
    fi
  done
done
leftovers=$(find "$D" -type f ! -name folders.dat ! -name wallpapers.dat | wc -l)
echo "$ROUNDS kills: $bad damaged files, $leftovers temporary files left behind"
check "every kill leaves the old or the new file, whole" test $bad -eq 0

# The next write of each file removes what the killed writers left of it, and nothing else.
touch "$D/wallpapers.dat.backup" "$D/folders.dat.keep.tmp"
"$WRITER" once "$D" a
left=$(find "$D" -type f ! -name folders.dat ! -name wallpapers.dat ! -name wallpapers.dat.backup ! -name folders.dat.keep.tmp | wc -l)
check "the next write removed the $leftovers temporary files left behind ($left remain)" test "$left" -eq 0
check "other files beside them stay" test -e "$D/wallpapers.dat.backup" -a -e "$D/folders.dat.keep.tmp"
finish
