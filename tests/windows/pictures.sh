# Pictures in the Windows build under Wine: the hostile fixtures and the fuzzing regressions through
# its loader, and the changer given the crafted GIF that crashed the framework's GIF reader.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/winelib.sh"
new_home
start_xvfb 640x480x24
new_wineprefix

REGRESSIONS=$LUMORA_SOURCE_DIR/tests/hostile/regressions
mkdir -p "$T/fixtures" "$T/pics" "$DATA_DIR"
rc=0
wine_run 300 "$LUMORA_BIN_DIR/lmr_picture_check.exe" "$(winpath "$T/fixtures")" "$(winpath "$REGRESSIONS")" \
  >"$T/check.out" 2>"$T/check.err" || rc=$?
tr -d '\r' <"$T/check.out"
check "every hostile picture and regression file loads or is refused by name (rc=$rc)" test "$rc" -eq 0
check "the crafted GIF is refused" grep -q '^ok gif-block-walk-desync.gif: refused' "$T/check.out"
check "giflib alone refuses it too" grep -q '^ok decoder alone on gif-block-walk-desync.gif: refused' "$T/check.out"
check "the valid GIF fixture loads" grep -q '^ok valid.gif: picture' "$T/check.out"

CHANGER=$LUMORA_BIN_DIR/LMRChanger.exe
SETTINGS='HKCU\Software\Tandrel\Lumora'
DESKTOP='HKCU\Control Panel\Desktop'
BITMAP=$DATA_DIR/LMRWallpaper.bmp
cp "$REGRESSIONS/gif-block-walk-desync.gif" "$T/pics/crafted.gif"
convert -size 200x100 xc:'#3366cc' "$T/pics/good.gif"
printf '1 | %s\r\n' "$(winpath "$T/pics/crafted.gif")" "$(winpath "$T/pics/good.gif")" >"$DATA_DIR/wallpapers.dat"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tandrel\\Lumora]\r\n%s\r\n%s\r\n' \
  '"WallpaperIndex"=dword:ffffffff' '"WallpaperStyle"=dword:00000000' >"$T/settings.reg"
wine reg import "$(winpath "$T/settings.reg")" >/dev/null 2>&1

# Exit statuses 0 to 2 are the changer's own; a crash ends it with the exception's status.
changer_with_box 60 "$CHANGER" --next
check "the changer ends on the crafted GIF without crashing (rc=$RC)" test "$RC" -le 2
check "the crafted GIF is refused in a message" test -n "$BOX_TEXT"
check "the crafted GIF still counts as shown" test "$(reg_value "$SETTINGS" WallpaperIndex)" = 0x0
check "no bitmap is made from it" test ! -e "$BITMAP"
rc=0; wine_run 60 "$CHANGER" --next || rc=$?
check "the next GIF in the queue becomes the wallpaper (rc=$rc)" \
  test "$(identify -format '%wx%h' "$BITMAP" 2>/dev/null)" = 200x100
check "the desktop names the bitmap" test -n "$(reg_value "$DESKTOP" Wallpaper)"
finish
