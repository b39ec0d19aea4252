# Each effective style: the bitmap's size, the desktop values and what the root window really shows.
source "$LUMORA_TESTLIB"
changer_home

PIC=$(quadrants q800.png 800x600)
SMALL=$(quadrants q400.png 400x300)
EXACT=$(quadrants q1920.png 1920x1080)
BASE=(Background=#FF8000 HQResampling=1 SmallPicturesMass=25)

run_style() { # name style tile smartcover picture
  settings "${BASE[@]}" "WallpaperStyle=$2" "TileSmallPictures=$3" "SmartCover=$4"
  queue "$5"
  "$CHANGER" --next
}

run_style center 0 0 1 "$PIC"
check "Center: bitmap unscaled" test "$(bitmap_size)" = 800x600
check "Center: desktop values" test "$(desktop_values)" = "0/0/255 128 0"
check "Center: Wallpaper is the bitmap" test "$(desktop_value Wallpaper)" = "$BITMAP"
expect_pixels "Center: centred on the background colour" \
  "570 250 LIME" "1350 830 BLUE" "10 10 ORANGE" "559 540 ORANGE" "1360 540 ORANGE" "960 239 ORANGE" "960 840 ORANGE"

run_style scale 3 0 1 "$PIC"
check "Scale: bitmap fitted inside the screen" test "$(bitmap_size)" = 1440x1080
check "Scale: desktop values" test "$(desktop_values)" = "0/0/255 128 0"
expect_pixels "Scale: centred, bars of background" \
  "250 10 LIME" "1670 1070 BLUE" "230 10 ORANGE" "1690 540 ORANGE"

run_style cover 4 0 0 "$PIC"
check "Cover: bitmap has the screen size" test "$(bitmap_size)" = 1920x1080
check "Cover: desktop values" test "$(desktop_values)" = "0/0/255 128 0"
expect_pixels "Cover: fills the screen" "10 10 LIME" "1910 1070 BLUE" "950 500 LIME" "970 560 BLUE"

run_style smart-cover 4 0 1 "$PIC"
check "Smart Cover: 4:3 on 16:9 becomes Scale" test "$(bitmap_size)" = 1440x1080

run_style stretch 2 0 1 "$PIC"
check "Stretch: bitmap unscaled" test "$(bitmap_size)" = 800x600
check "Stretch: desktop values" test "$(desktop_values)" = "2/0/255 128 0"
expect_pixels "Stretch: whole screen" "10 10 LIME" "900 500 LIME" "1000 10 BLUE" "10 1070 BLUE" "1910 1070 BLUE"

run_style tile 1 0 1 "$SMALL"
check "Tile: bitmap unscaled" test "$(bitmap_size)" = 400x300
check "Tile: desktop values" test "$(desktop_values)" = "0/1/255 128 0"
expect_pixels "Tile: repeated from the top left" \
  "10 10 LIME" "410 10 LIME" "610 10 BLUE" "10 310 LIME" "1610 910 LIME" "1810 1060 BLUE"

run_style tile-small 0 1 1 "$SMALL"
check "Tile Small Pictures: a small picture is tiled" test "$(desktop_values)" = "0/1/255 128 0"

run_style exact 2 1 1 "$EXACT"
check "Exact fit: centred whatever the style" test "$(desktop_values)" = "0/0/255 128 0"
check "Exact fit: bitmap unscaled" test "$(bitmap_size)" = 1920x1080

# The same picture twice gives the same bitmap and the same values; no temporary files stay behind.
settings HQResampling=1 WallpaperStyle=4 TileSmallPictures=1 SmartCover=0 "Background=#000000"
queue "$T/pics/q800.png"
"$CHANGER" --next
cp "$BITMAP" "$T/first.bmp"; cp "$LUMORA_DESKTOP_CONF" "$T/first.conf"
"$CHANGER" --next
check "Same picture twice: same bitmap" cmp -s "$BITMAP" "$T/first.bmp"
check "Same picture twice: same values" cmp -s "$LUMORA_DESKTOP_CONF" "$T/first.conf"
check "Black background text" test "$(desktop_value Background)" = "0 0 0"
check "No temporary files left" test "$(ls "$LUMORA_DATA_DIR")" = "$(printf 'LMRWallpaper.bmp\nwallpapers.dat')"

# A JPEG decoded at a reduced size still gives the exact Cover and Scale sizes of its true size.
convert -size 4001x3001 xc:red -fill blue -draw "rectangle 0,0 2000,1500" "$T/pics/big.jpg"
settings "${BASE[@]}" WallpaperStyle=4 TileSmallPictures=1 SmartCover=0
queue "$T/pics/big.jpg"
"$CHANGER" --next
check "Large JPEG, Cover: screen size" test "$(bitmap_size)" = 1920x1080
settings "${BASE[@]}" WallpaperStyle=3 TileSmallPictures=1 SmartCover=1
"$CHANGER" --next
check "Large JPEG, Scale: true-size geometry" test "$(bitmap_size)" = 1440x1080
finish
