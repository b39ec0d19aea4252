# The tray agent's menu, read from its real D-Bus menu, and its tooltip in the locale's language:
# German and Japanese from the catalogs, English under "C" and an English locale.
source "$LUMORA_TESTLIB"
source "$LUMORA_SOURCE_DIR/tests/agent/agentlib.sh"
run_in_dbus_session

new_home
start_xvfb 640x480x24
export GDK_BACKEND=x11 LUMORA_DESKTOP_BACKEND=x11
unset WAYLAND_DISPLAY
STAND_IN_CHANGER=1 prepare_programs
# The catalogs where the installed agent finds them, beside its bin/.
cp -r "$LUMORA_BIN_DIR/../share/locale" "$T/share/"
settings "ChangeAtInterval=0" "Interval=1"
check "watcher runs" start_watcher

declare -A MENU=(
  [de_DE.UTF-8]="_Lumora|_Vorheriges Hintergrundbild|_Nächstes Hintergrundbild|-|_Beenden|"
  [ja_JP.UTF-8]="Lumora(_L)|前の壁紙(_P)|次の壁紙(_N)|-|終了(_Q)|"
  [en_US.UTF-8]="_Lumora|_Previous Wallpaper|_Next Wallpaper|-|_Quit|"
  [C]="_Lumora|_Previous Wallpaper|_Next Wallpaper|-|_Quit|"
)
for locale in de_DE.UTF-8 ja_JP.UTF-8 en_US.UTF-8 C; do
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=$locale "$AGENT_BIN/LMRAgent" 2>>"$T/agent.err" &
  AGENT=$!
  PIDS+=($AGENT)
  check "$locale: the item registers" wait_for 10 sni_find LMRAgent
  read -r BUS OBJ < <(sni_find LMRAgent)
  LABELS=$(menu_labels "$BUS" "$(sni_prop "$BUS" "$OBJ" Menu)" | tr '\n' '|')
  check "$locale: the menu is ${MENU[$locale]} ($LABELS)" test "$LABELS" = "${MENU[$locale]}"
  check "$locale: the tooltip says Lumora" grep -qF "'Lumora'" <<<"$(sni_raw "$BUS" "$OBJ" ToolTip)"
  kill -TERM $AGENT
  check "$locale: the agent ends" wait_exit $AGENT 5
  check "$locale: the item is gone" wait_for 10 eval '! sni_find LMRAgent'
done
check "nothing on standard error" test ! -s "$T/agent.err"
finish
