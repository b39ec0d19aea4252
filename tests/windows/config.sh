# Lumora.exe under Wine: its icons come from its own resources; closing the window saves the settings
# as the agent reads them (REG_DWORD numbers, a REG_SZ colour) and writes the log-on entries with
# their quoted command lines.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/winelib.sh"
new_home
start_xvfb 1024x768x24
new_wineprefix

SETTINGS='HKCU\Software\Tandrel\Lumora'
RUN='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
BIN_WIN=$(winpath "$LUMORA_BIN_DIR")

# Starts Lumora.exe, waits for its main window, closes it as the user would (WM_CLOSE) and waits
# for the end of the program.
open_and_close() {
  spawn wine "$LUMORA_BIN_DIR/Lumora.exe"
  local pid=${PIDS[-1]}
  check "$1: the main window opens" wait_for 60 wine_run 30 "$LUMORA_BIN_DIR/lmr_post_message.exe" Lumora --find
  xwd -root -display "$DISPLAY" | convert xwd:- "$T/$1.png" 2>/dev/null || true
  wine_run 30 "$LUMORA_BIN_DIR/lmr_post_message.exe" Lumora 0x0010 0 0 || true
  local rc=0
  wait_for 60 bash -c "! kill -0 $pid" || rc=1
  check "$1: the program ends after the close" test "$rc" -eq 0
  [ -n "${LUMORA_KEEP_SCREENSHOTS:-}" ] && cp "$T/$1.png" "$LUMORA_KEEP_SCREENSHOTS/" || true
}

# The window's pictures come from the program's own icon resources: the application icon at the
# three sizes of its group (the window system receives it as the window's icon), the nine tool
# pictures at 24 x 24. Wine's resource trace shows each lookup and that it was found.
WINEDEBUG=trace+resource spawn wine "$LUMORA_BIN_DIR/Lumora.exe" 2>"$T/resources.log"
pid=${PIDS[-1]}
check "icons: the main window opens" wait_for 60 wine_run 30 "$LUMORA_BIN_DIR/lmr_post_message.exe" Lumora --find
check "icons: the window system has the window's icon" wait_for 20 bash -c \
  "xwininfo -root -tree | awk '/\"Lumora\"/ {print \$1}' | xargs -r -n1 xprop _NET_WM_ICON -id | grep -q 'Icon (16 x 16)'"
wine_run 30 "$LUMORA_BIN_DIR/lmr_post_message.exe" Lumora 0x0010 0 0 || true
wait_for 60 bash -c "! kill -0 $pid" || true
loaded() { grep -q "LoadImageW ([0-9A-Fa-f]*,L\"$1\",1,$2,$2," "$T/resources.log"; }
found() { grep "find_entry_by_name .* name L\"$1\"" "$T/resources.log" | grep -qv 'ret 0000000000000000'; }
check "IDI_AAAA found in the executable" found IDI_AAAA
for size in 16 32 48; do
  check "IDI_AAAA loaded at $size" loaded IDI_AAAA $size
done
ICONS="IDI_ADD_FOLDER IDI_REMOVE_FOLDER IDI_ARROW_UP IDI_ARROW_DOWN IDI_REFRESH IDI_SHUFFLE IDI_FIND IDI_HAMMER IDI_HELP"
for name in $ICONS; do
  check "$name loaded at 24" loaded $name 24
  check "$name found in the executable" found $name
done
# The palette icons (8 and 4 bits) keep transparency only through their mask; a corner of every
# picture is transparent, so none shows on a black square. Lumora.ico holds the IDI_AAAA group.
for icon in Lumora $ICONS; do
  check "$icon.ico: transparent corner" test \
    "$(convert "$LUMORA_BIN_DIR/../resources/windows/$icon.ico[0]" -alpha extract -format '%[fx:p{0,0}]' info:)" = 0
done

# First start with an empty store: closing writes every value with its kind and both Run values.
open_and_close first-start
for name in ShowPreferences ChangeOnStartup ChangeAtInterval AutoBackground HQResampling \
            TileSmallPictures SmartCover Interval WallpaperStyle SmallPicturesMass; do
  check "$name is REG_DWORD" test "$(reg_type "$SETTINGS" $name)" = REG_DWORD
done
check "Background is REG_SZ" test "$(reg_type "$SETTINGS" Background)" = REG_SZ
check "Background is #000000" test "$(reg_value "$SETTINGS" Background)" = "#000000"
check "Interval is 5" test "$(reg_value "$SETTINGS" Interval)" = 0x5
check "WallpaperStyle is 4" test "$(reg_value "$SETTINGS" WallpaperStyle)" = 0x4
check "ChangeAtInterval is 1" test "$(reg_value "$SETTINGS" ChangeAtInterval)" = 0x1
check "Run value LMRChanger" test "$(reg_value "$RUN" LMRChanger)" = "\"$BIN_WIN\\LMRChanger.exe\" --next"
check "Run value LMRAgent" test "$(reg_value "$RUN" LMRAgent)" = "\"$BIN_WIN\\LMRAgent.exe\""
check "Run values are REG_SZ" test "$(reg_type "$RUN" LMRChanger)/$(reg_type "$RUN" LMRAgent)" = REG_SZ/REG_SZ
# Closing starts the agent, which the test prefix then has running.
check "the agent was started" wait_for 20 wine_run 10 "$LUMORA_BIN_DIR/lmr_post_message.exe" LMRAgent --find

# "On Start Up" off: the changer's log-on entry goes, the agent's stays; stored values come back.
wine reg add "$SETTINGS" /v ChangeOnStartup /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$SETTINGS" /v Interval /t REG_DWORD /d 15 /f >/dev/null
wine reg add "$SETTINGS" /v Background /t REG_SZ /d '#ff8000' /f >/dev/null
open_and_close change-on-startup-off
check "Run value LMRChanger removed" test -z "$(reg_line "$RUN" LMRChanger)"
check "Run value LMRAgent kept" test "$(reg_value "$RUN" LMRAgent)" = "\"$BIN_WIN\\LMRAgent.exe\""
check "ChangeOnStartup stays 0" test "$(reg_value "$SETTINGS" ChangeOnStartup)" = 0x0
check "Interval 15 kept" test "$(reg_value "$SETTINGS" Interval)" = 0xf
check "Background saved in upper case" test "$(reg_value "$SETTINGS" Background)" = "#FF8000"
finish
