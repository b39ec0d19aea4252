# LMRChanger.exe under Wine: one step per run, the bitmap's size per style, the queue position and
# the desktop values in the registry; arguments it does not know change nothing.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/winelib.sh"
new_home
start_xvfb 1024x768x24
new_wineprefix

CHANGER=$LUMORA_BIN_DIR/LMRChanger.exe
SETTINGS='HKCU\Software\Tandrel\Lumora'
DESKTOP='HKCU\Control Panel\Desktop'
COLORS='HKCU\Control Panel\Colors'
BITMAP=$DATA_DIR/LMRWallpaper.bmp
BITMAP_WIN="$APPDATA_WIN\\Tandrel\\Lumora\\LMRWallpaper.bmp"

mkdir -p "$DATA_DIR" "$T/pics"
convert -size 640x360 xc:'#3366cc' "$T/pics/wide.png"
convert -size 300x400 xc:'#cc6633' "$T/pics/tall.jpg"
convert -size 200x200 xc:'#33cc66' "$T/pics/square.bmp"
queue() {
  local line
  : >"$DATA_DIR/wallpapers.dat"
  for line in "$@"; do printf '1 | %s\r\n' "$(winpath "$T/pics/$line")" >>"$DATA_DIR/wallpapers.dat"; done
}
settings() {
  # The values exactly as the configuration program stores them: DWORDs and one string.
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tandrel\\Lumora]\r\n'
    local kv
    for kv in "$@"; do printf '%s\r\n' "$kv"; done
  } >"$T/settings.reg"
  wine reg import "$(winpath "$T/settings.reg")" >/dev/null 2>&1
}
bitmap_size() { identify -format '%wx%h' "$BITMAP" 2>/dev/null; }
bitmap_bits() { od -An -tu2 -j28 -N2 "$BITMAP" | tr -d ' '; }

settings '"TileSmallPictures"=dword:00000000' '"SmartCover"=dword:00000000' '"Background"="#FF8000"'
queue wide.png

# style code : bitmap size : "WallpaperStyle" : "TileWallpaper"
for row in 0:640x360:0:0 1:640x360:0:1 2:640x360:2:0 3:1024x576:0:0 4:1024x768:0:0; do
  IFS=: read -r style size wallpaperStyle tile <<<"$row"
  settings "\"WallpaperStyle\"=dword:0000000$style"
  rm -f "$BITMAP"
  rc=0; wine_run 60 "$CHANGER" --next || rc=$?
  check "style $style: the changer ended normally (rc=$rc)" test "$rc" -eq 0
  check "style $style: bitmap is $size (got $(bitmap_size))" test "$(bitmap_size)" = "$size"
  check "style $style: bitmap has 24 bits per pixel" test "$(bitmap_bits)" = 24
  check "style $style: WallpaperStyle = $wallpaperStyle" test "$(reg_value "$DESKTOP" WallpaperStyle)" = "$wallpaperStyle"
  check "style $style: TileWallpaper = $tile" test "$(reg_value "$DESKTOP" TileWallpaper)" = "$tile"
done
check "Wallpaper names the bitmap" test "$(reg_value "$DESKTOP" Wallpaper)" = "$BITMAP_WIN"
for value in Wallpaper WallpaperStyle TileWallpaper; do
  check "$value is REG_SZ" test "$(reg_type "$DESKTOP" $value)" = REG_SZ
done
check "Colors\\Background is the colour text" test "$(reg_value "$COLORS" Background)" = "255 128 0"
check "Colors\\Background is REG_SZ" test "$(reg_type "$COLORS" Background)" = REG_SZ

# The queue position steps with wrap-around and is stored as a DWORD; no argument means --next.
queue wide.png tall.jpg square.bmp
wine reg delete "$SETTINGS" /v WallpaperIndex /f >/dev/null 2>&1 || true
settings '"WallpaperStyle"=dword:00000000'
for row in --next:1:300x400 --previous:0:640x360 --PREVIOUS:2:200x200 :0:640x360; do
  IFS=: read -r arg index size <<<"$row"
  wine_run 60 "$CHANGER" $arg || true
  check "'$arg' gives WallpaperIndex $index" test "$(reg_value "$SETTINGS" WallpaperIndex)" = "0x$index"
  check "'$arg' shows the picture of line $index ($size)" test "$(bitmap_size)" = "$size"
done
check "WallpaperIndex is REG_DWORD" test "$(reg_type "$SETTINGS" WallpaperIndex)" = REG_DWORD
settings '"WallpaperIndex"=dword:ffffffff'
wine_run 60 "$CHANGER" --next || true
check "WallpaperIndex -1 and --next gives the first line" test "$(reg_value "$SETTINGS" WallpaperIndex)" = 0x0

# Unknown or extra arguments: no step, no bitmap, no desktop value touched.
before_index=$(reg_value "$SETTINGS" WallpaperIndex)
before_bitmap=$(md5sum <"$BITMAP")
wine reg add "$DESKTOP" /v WallpaperStyle /t REG_SZ /d marker /f >/dev/null
for args in "--bogus" "--next --next" "next" "--next=1"; do
  rc=0; wine_run 60 "$CHANGER" $args || rc=$?
  check "'$args': ends without a change (rc=$rc)" test "$(reg_value "$SETTINGS" WallpaperIndex)" = "$before_index"
done
check "bad arguments left the bitmap alone" test "$(md5sum <"$BITMAP")" = "$before_bitmap"
check "bad arguments left the desktop values alone" test "$(reg_value "$DESKTOP" WallpaperStyle)" = marker

# A queue entry whose picture is gone moves the position on and leaves the wallpaper as it was. A
# program without a console tells the person in a message box, and ends when it is closed.
queue wide.png missing.png
settings '"WallpaperIndex"=dword:00000000'
before_bitmap=$(md5sum <"$BITMAP")
changer_with_box 60 "$CHANGER" --next
check "a missing picture shows its message in a window" grep -q "names no picture file that exists" <<<"$BOX_TEXT"
check "the program ends when the message is closed, with status 1 (rc=$RC)" test "$RC" -eq 1
check "a missing picture still counts as shown" test "$(reg_value "$SETTINGS" WallpaperIndex)" = 0x1
check "a missing picture leaves the bitmap alone" test "$(md5sum <"$BITMAP")" = "$before_bitmap"

# A person whose Windows speaks German gets the box in German: its text from Lumora's catalog, its
# caption from the framework's, both beside the program in locale\.
check "the catalogs are beside the programs" test -s "$LUMORA_BIN_DIR/locale/de/LC_MESSAGES/lumora.mo" -a \
  -s "$LUMORA_BIN_DIR/locale/de/LC_MESSAGES/wxstd-3.2.mo"
settings '"WallpaperIndex"=dword:00000000'
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 BOX_CAPTION="Lumora Fehler" changer_with_box 60 "$CHANGER" --next
check "German: the message box is captioned \"Lumora Fehler\"" test -n "$BOX_TEXT"
check "German: its text is the catalog's ($BOX_TEXT)" \
  grep -q "nennt keine vorhandene Bilddatei; das Hintergrundbild wurde nicht gewechselt" <<<"$BOX_TEXT"
check "German: the program ends when it is closed, with status 1 (rc=$RC)" test "$RC" -eq 1
finish
