# A picture that cannot be used, or a bitmap that cannot be written, leaves everything as it was.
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

finish
