# Two monitors of different sizes side by side: every style arranged within each monitor, Tile
# across the whole root window, the colour outside the monitors, and the choices made on the primary.
# The X server's root is 4480x1440: monitor L (1920x1080 at 0,0) and R (2560x1440 at 1920,0); the
# strip below L belongs to no monitor.
SCREEN=4480x1440x24
source "$LUMORA_TESTLIB"
changer_home
source "$(dirname "$0")/monitors.sh"

PIC=$(quadrants q800.png 800x600)
SMALL=$(quadrants q400.png 400x300)
PRIMARY_SIZED=$(quadrants q1920.png 1920x1080)
BASE=(Background=#FF8000 HQResampling=1 SmallPicturesMass=25)
run_style() { # style tile smartcover picture
  settings "${BASE[@]}" "WallpaperStyle=$1" "TileSmallPictures=$2" "SmartCover=$3"
  queue "$4"
  "$CHANGER" --next
}

monitors "*L 1920x1080+0+0" "R 2560x1440+1920+0"
check "the server reports both monitors" test "$(xrandr --listmonitors | head -1)" = "Monitors: 2"

run_style 0 0 1 "$PIC"
check "Center: bitmap unscaled" test "$(bitmap_size)" = 800x600
expect_pixels "Center: centred within each monitor" \
  "570 250 LIME" "1350 830 BLUE" "10 10 ORANGE" "959 239 ORANGE" \
  "2810 430 LIME" "3590 1010 BLUE" "2790 430 ORANGE" "1930 10 ORANGE" "4470 1430 ORANGE" "10 1300 ORANGE"

run_style 3 0 1 "$PIC"
check "Scale: bitmap fitted to the primary monitor" test "$(bitmap_size)" = 1440x1080
expect_pixels "Scale: each monitor fitted to its own size" \
  "250 10 LIME" "1670 1070 BLUE" "230 10 ORANGE" "1690 540 ORANGE" \
  "2250 10 LIME" "3190 710 LIME" "3210 10 BLUE" "4150 1430 BLUE" "2230 10 ORANGE" "4170 10 ORANGE" \
  "10 1300 ORANGE"

run_style 4 0 0 "$PIC"
check "Cover: bitmap has the primary monitor's size" test "$(bitmap_size)" = 1920x1080
expect_pixels "Cover: each monitor filled at its own size" \
  "10 10 LIME" "950 530 LIME" "970 550 BLUE" "1910 1070 BLUE" \
  "1930 10 LIME" "3190 710 LIME" "3210 730 BLUE" "3210 10 BLUE" "4470 1430 BLUE" "10 1300 ORANGE"

run_style 2 0 1 "$PIC"
check "Stretch: bitmap unscaled" test "$(bitmap_size)" = 800x600
expect_pixels "Stretch: each monitor filled" \
  "10 10 LIME" "950 530 LIME" "970 550 BLUE" "1930 10 LIME" "3190 710 LIME" "3210 10 BLUE" \
  "1930 730 BLUE" "4470 1430 BLUE" "10 1300 ORANGE"

run_style 1 0 1 "$SMALL"
expect_pixels "Tile: across the whole root from its corner" \
  "10 10 LIME" "410 10 LIME" "210 10 BLUE" "2010 10 LIME" "2010 1210 LIME" "10 1210 LIME" "4470 1430 BLUE"

# The choices are made on the primary monitor: a picture of exactly its size is centred unscaled
# everywhere, even with Cover chosen and a larger monitor beside it.
run_style 4 0 0 "$PRIMARY_SIZED"
check "Exact fit on the primary: centred" test "$(desktop_values)" = "0/0/255 128 0"
expect_pixels "Exact fit on the primary: the other monitor shows it unscaled" \
  "10 10 LIME" "1910 1070 BLUE" "2250 190 LIME" "4150 1250 BLUE" "2230 190 ORANGE" "2250 170 ORANGE"

# Smart Cover decides on the primary: 800x600 on a 1920x1080 primary is Scale on every monitor...
run_style 4 0 1 "$PIC"
check "Smart Cover on the primary's aspect: Scale" test "$(bitmap_size)" = 1440x1080
expect_pixels "Smart Cover: Scale on the other monitor too" "2230 10 ORANGE" "2250 10 LIME"

# ...and the primary monitor need not be the first one or at the origin.
monitors "L 1920x1080+0+0" "*R 2560x1440+1920+0"
run_style 4 0 0 "$PIC"
check "Primary on the right: the bitmap has its size" test "$(bitmap_size)" = 2560x1440
expect_pixels "Primary on the right: both monitors covered" \
  "10 10 LIME" "970 550 BLUE" "1930 10 LIME" "3210 730 BLUE" "10 1300 ORANGE"

# --refresh after a layout change: the current picture fitted anew, the queue position untouched.
monitors "*L 1920x1080+0+0" "R 2560x1440+1920+0"
run_style 4 0 0 "$PIC"
check "Refresh set-up: first entry shown" test "$(stored_index)" = 0
monitors "*A 2560x1440+0+0" "B 1920x1080+2560+0"
set +e; "$CHANGER" --REFRESH; rc=$?; set -e
check "Refresh: status 0" test $rc -eq 0
check "Refresh: the position stays" test "$(stored_index)" = 0
check "Refresh: the bitmap is made for the new primary monitor" test "$(bitmap_size)" = 2560x1440
expect_pixels "Refresh: each monitor covered at its new size" \
  "10 10 LIME" "1270 710 LIME" "1290 730 BLUE" "2570 10 LIME" "3510 530 LIME" "3530 550 BLUE" \
  "2570 1300 ORANGE"

# With no current entry (the queue was written since the last change) the bitmap the desktop shows
# is drawn again as it is, and nothing is written.
set_index -1
cp "$BITMAP" "$T/shown.bmp"
monitors "*L 1920x1080+0+0" "R 2560x1440+1920+0"
set +e; "$CHANGER" --refresh; rc=$?; set -e
check "Refresh without a current entry: status 0" test $rc -eq 0
check "Refresh without a current entry: the position stays" test "$(stored_index)" = -1
check "Refresh without a current entry: the bitmap is kept" cmp -s "$BITMAP" "$T/shown.bmp"
expect_pixels "Refresh without a current entry: the bitmap centred on each monitor" \
  "10 10 LIME" "1910 1070 BLUE" "1930 10 LIME" "3190 710 LIME" "3210 730 BLUE" "10 1300 ORANGE"

# An emptied queue is no reason to leave the old layout on screen: after a monitor change the shown
# bitmap is drawn again for the new monitors (only a step may end early on an empty queue).
: >"$QUEUE"
monitors "*A 2560x1440+0+0" "B 1920x1080+2560+0"
set +e; "$CHANGER" --refresh; rc=$?; set -e
check "Refresh with an emptied queue: status 0" test $rc -eq 0
check "Refresh with an emptied queue: the bitmap is kept" cmp -s "$BITMAP" "$T/shown.bmp"
expect_pixels "Refresh with an emptied queue: the bitmap centred on each new monitor" \
  "330 190 LIME" "2230 1250 BLUE" "2570 10 LIME" "4150 1070 BLUE" "2570 1300 ORANGE"

# Every monitor is fitted from the picture itself: a monitor larger than the primary one shows the
# one-pixel stripes of a picture of its own size, not an enlarged copy of the primary's averaged grey.
set_index -1
convert -size 2x1 xc:black -fill white -draw "point 1,0" -write mpr:pair +delete \
  -size 2560x1440 tile:mpr:pair "$T/pics/stripes.png"
BLACK="0 0 0"
WHITE="255 255 255"
GREY="127 127 127"
monitors "*L 1280x720+0+0" "R 2560x1440+1280+0"
for style in 3 4; do
  run_style $style 0 0 "$T/pics/stripes.png"
  check "Stripes, style $style: the bitmap has the primary monitor's size" test "$(bitmap_size)" = 1280x720
  expect_pixels "Stripes, style $style: averaged on the smaller primary, every stripe on the larger monitor" \
    "100 100 GREY" "1290 100 BLACK" "1291 100 WHITE" "3838 1439 BLACK" "3839 1439 WHITE"
done

# Transparency shows the same on every monitor, in both qualities: the bitmap has none, so each
# monitor shows the colour values a transparent area holds (here red), as the primary one does.
convert -size 800x600 xc:red -fill blue -draw "rectangle 400,0 799,599" -alpha set -channel A \
  -fx "i<400?0:1" +channel "PNG32:$T/pics/half-clear.png"
RED="255 0 0"
monitors "*L 1920x1080+0+0" "R 2560x1440+1920+0"
for quality in 0 1; do
  settings Background=#FF8000 "HQResampling=$quality" WallpaperStyle=3 TileSmallPictures=0 SmartCover=0
  queue "$T/pics/half-clear.png"
  "$CHANGER" --next
  check "Transparent half, quality $quality: the bitmap holds its colour values" \
    test "$(convert "$BITMAP" -format '%[fx:round(255*p{300,540}.r)] %[fx:round(255*p{300,540}.b)]' info:)" = "255 0"
  expect_pixels "Transparent half, quality $quality: the same pixels on both monitors" \
    "500 540 RED" "2600 700 RED" "1500 540 BLUE" "3800 700 BLUE" "100 540 ORANGE" "2100 700 ORANGE"
done

xwd -root -silent | convert xwd:- "${SCREENSHOT:-/dev/null}" 2>/dev/null || true
finish
