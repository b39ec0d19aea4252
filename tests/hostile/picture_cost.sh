# Pictures that would cost far more than they show, through LMRChanger on a 1920x1080 screen, at
# Center (the picture at its own size) and high-quality Scale: a JPEG of thousands of empty scans
# (in an order no encoder writes, and in a valid one), a JPEG without image data, one damaged in its
# first row, and a line of 250 million pixels as 8-bit RGB and as 16-bit RGBA PNG. Each is refused
# with a message naming it, within the memory of a few screens (a change of a screen-sized picture
# takes about 40 MB), and the wallpaper's bitmap and the desktop record stay as they were. The maximum
# resident memory and the seconds of each run are printed for the record; the test itself waits as
# long as it takes (up to five minutes a run).
source "$LUMORA_TESTLIB"
changer_home
FIX=$T/fixtures
mkdir -p "$FIX"
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" "$FIX" >/dev/null
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" --solid 250000000x1 FF0000 "$FIX/line-250000000x1.png"
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" --solid 250000000x1 FF0000 "$FIX/line-16-bit-rgba-250000000x1.png" rgba16

# A good change first, so there is a wallpaper to keep.
VALID=$T/pics/valid.png
solid_picture "$VALID" '#336699' 800x600
settings WallpaperStyle=0 TileSmallPictures=0 SmartCover=0 HQResampling=1 Background=#102030
queue "$VALID"
run_changer --next
check "a valid picture becomes the wallpaper" test -s "$BITMAP"
cp "$BITMAP" "$T/bitmap.before"
cp "$LUMORA_DESKTOP_CONF" "$T/desktop.before"

LIMIT_KB=$((256 * 1024))
for name in scan-flood-8000x8000.jpg scan-flood-in-valid-order-8000x8000.jpg empty-scan-15800x15800.jpg \
  damaged-in-its-first-row-15800x15800.jpg line-250000000x1.png line-16-bit-rgba-250000000x1.png; do
  for style in 0 3; do
    settings WallpaperStyle=$style TileSmallPictures=0 SmartCover=0 HQResampling=1 Background=#102030 \
      WallpaperIndex=0
    queue "$VALID" "$FIX/$name"
    rc=0
    /usr/bin/time -f '%M %e' -o "$T/cost" timeout 300 "$CHANGER" --next 2>"$T/changer.err" >/dev/null || rc=$?
    read -r kb seconds < <(tail -1 "$T/cost")
    echo "$name, style $style: exit $rc, max RSS $((kb / 1024)) MB, $seconds s"
    check "$name, style $style: refused (exit $rc)" test "$rc" -eq 1
    check "$name, style $style: stderr names the picture" grep -qF "$FIX/$name" "$T/changer.err"
    check "$name, style $style: within $((LIMIT_KB / 1024)) MB (used $((kb / 1024)) MB)" test "$kb" -lt "$LIMIT_KB"
    check "$name, style $style: the wallpaper bitmap is unchanged" cmp -s "$BITMAP" "$T/bitmap.before"
    check "$name, style $style: the desktop record is unchanged" cmp -s "$LUMORA_DESKTOP_CONF" "$T/desktop.before"
  done
done
finish
