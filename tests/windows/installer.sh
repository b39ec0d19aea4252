# The Windows installer under Wine: a silent install puts the three programs in one folder with a
# menu entry, a readme and the licence; installing again or uninstalling first asks a running tray
# agent to quit; the uninstaller takes the programs away with the two log-on entries Lumora writes,
# and leaves the user's settings and any other log-on entry alone.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/winelib.sh"
: "${LUMORA_BUILD_DIR:?}"
new_home
start_xvfb 1024x768x24
new_wineprefix

# The package tree and the installer go into the test's own folder, apart from the lane's packages.
cpack -G NSIS --config "$LUMORA_BUILD_DIR/CPackConfig.cmake" -B "$T/pkg" >"$T/cpack.log" 2>&1 \
  || { cat "$T/cpack.log"; exit 1; }
check "the package is made without CMake warnings" bash -c "! grep -q -i warning '$T/cpack.log'"
SETUP=$(ls "$T"/pkg/Lumora-*-win64.exe)
check "the installer is a 64-bit program (Wine here runs 64-bit programs only)" \
  bash -c "x86_64-w64-mingw32-objdump -f '$SETUP' | grep -q 'file format pei-x86-64'"

RUN='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
SETTINGS='HKCU\Software\Tandrel\Lumora'
INSTDIR="$WINEPREFIX/drive_c/Program Files/Tandrel/Lumora"

check "a silent install succeeds" wine_run 120 "$SETUP" /S
for exe in Lumora.exe LMRChanger.exe LMRAgent.exe Uninstall.exe; do
  check "$exe is installed in Program Files\\Tandrel\\Lumora" test -f "$INSTDIR/$exe"
done
for doc in README.txt LICENSE.txt; do
  check "$doc is installed beside the programs" test -s "$INSTDIR/$doc"
done
for po in "$LUMORA_SOURCE_DIR"/po/*.po; do
  language=$(basename "$po" .po)
  check "the $language catalog is installed in locale\\" test -s "$INSTDIR/locale/$language/LC_MESSAGES/lumora.mo"
done
check "the framework's German catalog is installed" test -s "$INSTDIR/locale/de/LC_MESSAGES/wxstd-3.2.mo"
check "the installer shows the licence first" \
  grep -q 'MUI_PAGE_LICENSE' "$T/pkg/_CPack_Packages/win64/NSIS/project.nsi"
for exe in Lumora LMRChanger LMRAgent; do
  check "the installed $exe.exe --version answers" \
    bash -c "timeout 60 wine '$INSTDIR/$exe.exe' --version 2>/dev/null | grep -q '^$exe [0-9.]*'"
done
check "the menu entry is made" \
  test -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Lumora/Lumora.lnk"
check "Add/Remove Programs lists Lumora" test \
  "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora Installer' DisplayName)" = Lumora

# The tray agent, started from the installed folder as the log-on entry starts it.
agent_window() { wine_run 30 "$LUMORA_BIN_DIR/lmr_post_message.exe" LMRAgent --find; }
agent_ended() { ! kill -0 "$AGENT" 2>/dev/null; }
start_agent() {
  spawn wine "C:\\Program Files\\Tandrel\\Lumora\\LMRAgent.exe"
  AGENT=${PIDS[-1]}
  check "the installed agent runs ($1)" wait_for 60 agent_window
}
wine reg add "$SETTINGS" /v ChangeAtInterval /t REG_DWORD /d 0 /f >/dev/null
start_agent "before installing again"
check "installing again over a running agent succeeds" wine_run 120 "$SETUP" /S
check "installing again ends the agent first" wait_for 10 agent_ended
check "the programs are still installed" test -f "$INSTDIR/LMRAgent.exe"

# What a user's session holds by the time they uninstall: settings, log-on entries, a running agent.
start_agent "before uninstalling"
wine reg add "$SETTINGS" /v Style /t REG_DWORD /d 3 /f >/dev/null
wine reg add "$RUN" /v LMRChanger /d "\"C:\\Program Files\\Tandrel\\Lumora\\LMRChanger.exe\" --next" /f >/dev/null
wine reg add "$RUN" /v LMRAgent /d "\"C:\\Program Files\\Tandrel\\Lumora\\LMRAgent.exe\"" /f >/dev/null
wine reg add "$RUN" /v OtherProgram /d 'C:\other.exe' /f >/dev/null

# The uninstaller copies itself to a temporary folder and runs from there, so the first process
# returns at once; the removal is complete when Uninstall.exe itself is gone.
check "a silent uninstall starts" wine_run 60 "C:\\Program Files\\Tandrel\\Lumora\\Uninstall.exe" /S
check "the uninstaller removes the programs" wait_for 30 test ! -e "$INSTDIR/Uninstall.exe"
check "the uninstaller ends the agent" wait_for 10 agent_ended
for file in Lumora.exe LMRChanger.exe LMRAgent.exe README.txt LICENSE.txt locale; do
  check "$file is gone" test ! -e "$INSTDIR/$file"
done
check "the log-on entry LMRChanger is gone" test -z "$(reg_line "$RUN" LMRChanger)"
check "the log-on entry LMRAgent is gone" test -z "$(reg_line "$RUN" LMRAgent)"
check "another program's log-on entry stays" test "$(reg_value "$RUN" OtherProgram)" = 'C:\other.exe'
check "the user's settings stay" test "$(reg_type "$SETTINGS" Style)" = REG_DWORD
finish
