# A picture that cannot be used, a bitmap that cannot be written, or a desktop record that cannot
# be written leaves everything as it was.
source "$LUMORA_TESTLIB"
changer_home

start_from_one_change

# Pictures that cannot be used: the position moves on, the rest stays, a clear message on stderr.
printf 'not a picture' >"$T/pics/broken.jpg"
convert -size 800x600 plasma:fractal -depth 8 "$T/pics/noise.png"
# Cut inside its first chunk of rows: nothing of it to show.
head -c 400 "$T/pics/noise.png" >"$T/pics/truncated.png"
# 30000 x 30000 declared in the header: refused before decoding, never a crash.
printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x02\0\0\0' >"$T/pics/huge.png"
# The same for a JPEG: start of image, then a frame header of 30000 x 30000.
printf '\xff\xd8\xff\xc0\0\x11\x08\x75\x30\x75\x30\x03\x01\x22\0\x02\x11\x01\x03\x11\x01' >"$T/pics/huge.jpg"
for case in "broken.jpg:could not be read" "truncated.png:could not be read" \
            "missing.jpg:names no picture" "huge.png:too large" "huge.jpg:too large"; do
  name=${case%%:*} want=${case#*:}
  queue "$GOOD" "$T/pics/$name"
  set_index 0
  snapshot
  set +e; "$CHANGER" --next 2>"$T/err"; rc=$?; set -e
  check "$name: position moved on" test "$(stored_index)" = 1
  cp "$LUMORA_CONF" "$T/before/$(basename "$LUMORA_CONF")" # only the position may differ
  unchanged "$name" "$LUMORA_DESKTOP_CONF" "$BITMAP"
  check "$name: message names the problem" grep -q "$want" "$T/err"
  check "$name: status 1" test $rc -eq 1
done
printf 'no bar here\r\n' >"$QUEUE"; set_index 0
snapshot
set +e; "$CHANGER" --next 2>"$T/err"; set -e
unchanged "line without bar" "$LUMORA_DESKTOP_CONF" "$BITMAP"

# Cut half way through its rows: the rows it has become the wallpaper, as a browser shows them.
head -c $(( $(stat -c %s "$T/pics/noise.png") / 2 )) "$T/pics/noise.png" >"$T/pics/half.png"
queue "$GOOD" "$T/pics/half.png"
set_index 0
set +e; "$CHANGER" --next 2>"$T/err"; rc=$?; set -e
check "half a PNG: status 0 ($(cat "$T/err"))" test $rc -eq 0
check "half a PNG: its top row is the picture's" \
  test "$(convert "$BITMAP" -crop 1x1+10+0 -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}')" = \
  "$(convert "$T/pics/noise.png" -crop 1x1+10+0 -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}')"
check "half a PNG: the bitmap has its size" test "$(bitmap_size)" = 800x600

# A bitmap that cannot be written: the desktop is not pointed at a stale bitmap.
queue "$GOOD"
mv "$BITMAP" "$T/old.bmp"; mkdir "$BITMAP"
snapshot
set +e; "$CHANGER" --next 2>"$T/err"; rc=$?; set -e
unchanged "unwritable bitmap" "$LUMORA_DESKTOP_CONF"
check "unwritable bitmap: message" grep -q "Could not write" "$T/err"
check "unwritable bitmap: status 1" test $rc -eq 1
rmdir "$BITMAP"
mv "$T/old.bmp" "$BITMAP"

# A desktop record that cannot be written (a folder in its place; its lock held by a stopped
# program): the desktop is not touched, so it goes on showing what the record names, and nothing
# else moves either. Tile on another colour: any drawing would show.
SECOND=$(quadrants second.png 640x480)
queue "$GOOD" "$SECOND"
settings WallpaperStyle=1 TileSmallPictures=0 SmartCover=0 Background=#00FF00 WallpaperIndex=0
SHOWS="the screen shows the one it showed before: its record cannot be written"
mv "$LUMORA_DESKTOP_CONF" "$T/desktop.conf.saved"; mkdir "$LUMORA_DESKTOP_CONF"
snapshot
set +e; "$CHANGER" --next 2>"$T/err"; rc=$?; set -e
check "record a folder: status 1" test $rc -eq 1
check "record a folder: the message says what the screen shows ($(cat "$T/err"))" grep -q "$SHOWS" "$T/err"
unchanged "record a folder" "$LUMORA_CONF" "$BITMAP"
check "record a folder: the folder is left as it was" test -z "$(ls -A "$LUMORA_DESKTOP_CONF")"
rmdir "$LUMORA_DESKTOP_CONF"; mv "$T/desktop.conf.saved" "$LUMORA_DESKTOP_CONF"

spawn flock "$LUMORA_DESKTOP_CONF.lock" sleep 600
holder=$!
check "the record's lock is taken" wait_for 10 bash -c "! flock -n '$LUMORA_DESKTOP_CONF.lock' true"
kill -STOP "$holder" $(pgrep -P "$holder") 2>/dev/null || true
snapshot
set +e; "$CHANGER" --next 2>"$T/err"; rc=$?; set -e
kill -CONT "$holder" $(pgrep -P "$holder") 2>/dev/null || true
kill "$holder" $(pgrep -P "$holder") 2>/dev/null || true
check "record locked: status 1" test $rc -eq 1
check "record locked: the message says what the screen shows and why ($(cat "$T/err"))" \
  grep -q "$SHOWS.*held the lock file" "$T/err"
unchanged "record locked" "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP"

# Free again: the change is made in the arrangement chosen, and recorded once it shows.
wait_for 10 flock -n "$LUMORA_DESKTOP_CONF.lock" true
check "record free again: the change is made" run_changer --next
check "record free again: recorded as shown" test "$(desktop_values)" = "0/1/0 255 0"
expect_pixels "record free again: the picture tiled from the corner" "10 10 LIME" "650 10 LIME" "330 10 BLUE"

finish
