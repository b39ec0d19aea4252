# Stepping through the queue: "WallpaperIndex" after --next/--previous and the picture shown.
source "$LUMORA_TESTLIB"
changer_home

# Three pictures of different sizes, so the bitmap tells which line was shown.
A=$(quadrants a.png 801x601); B=$(quadrants b.png 802x602); C=$(quadrants "c \$x;\`.png" 803x603)
settings WallpaperStyle=0 TileSmallPictures=0 SmartCover=1
queue "$A" "$B" "$C"

step() { # argument expected-index expected-size
  "$CHANGER" $1
  check "$1 stores $2" test "$(stored_index)" = "$2"
  check "$1 shows $3" test "$(bitmap_size)" = "$3"
}
set_index 2
step --next 0 801x601
set_index 0
step --previous 2 803x603
step --NEXT 0 801x601
step --Previous 2 803x603
step "" 0 801x601 # no argument steps forward
step --next 1 802x602
set_index -1
step --previous 2 803x603
set_index -1
step --next 0 801x601
sed -i '/^WallpaperIndex=/d' "$LUMORA_CONF"
step --next 1 802x602 # an absent position reads as 0

# The picture path is data: blanks, quotes and shell characters reach nothing but the file system.
check "Odd file name shown" bash -c '[ "$(sed -n "s/^Wallpaper=//p" "$LUMORA_DESKTOP_CONF")" = "$0" ]' "$BITMAP"

# A queue in UTF-16 with a byte-order mark and LF line ends is read as well.
printf '1 | %s\n1 | %s\n' "$A" "$B" | iconv -f UTF-8 -t UTF-16 >"$QUEUE"
set_index 0
step --next 1 802x602
finish
