# Installing into a staging prefix whose path has a blank, a quote and a per cent sign gives programs
# that find each other, the icon and the menu entry; the autostart entries name the staged programs.
source "$LUMORA_TESTLIB"
new_home
: "${LUMORA_BUILD_DIR:?run through ctest}"
prefix="$T/stage dir's 100%"
cmake --install "$LUMORA_BUILD_DIR" --prefix "$prefix" >/dev/null
for program in Lumora LMRChanger LMRAgent; do
  check "$program is installed" test -x "$prefix/bin/$program"
done
check "the changer's change program is installed" test -x "$prefix/libexec/lumora/lumora-change"
check "the menu entry is installed" grep -qx 'Exec=Lumora' "$prefix/share/applications/Lumora.desktop"
check "the scalable icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/lumora.svg"
check "the 48 px icon is installed" test -f "$prefix/share/icons/hicolor/48x48/apps/lumora.png"
if command -v desktop-file-validate >/dev/null; then
  check "the menu entry is valid" desktop-file-validate "$prefix/share/applications/Lumora.desktop"
fi

start_xvfb 1920x1080x24
export LUMORA_DESKTOP_BACKEND=x11
mkdir -p "$LUMORA_DATA_DIR" "$T/pics"
convert -size 640x360 xc:lime "$T/pics/green.png"
printf '1 | 1 | %s\r\n' "$T/pics" >"$LUMORA_DATA_DIR/folders.dat"
printf '1 | %s\r\n' "$T/pics/green.png" >"$LUMORA_DATA_DIR/wallpapers.dat"

spawn "$prefix/bin/Lumora"
lumora=${PIDS[-1]}
check "the staged program opens its window" wait_for 20 xdotool search --onlyvisible --name '^Lumora$'
win=$(xdotool search --onlyvisible --name '^Lumora$' | head -1)
xdotool windowfocus --sync "$win"
xdotool key Tab space
root_is_green() {
  import -display "$DISPLAY" -window root -crop 1x1+5+5 -depth 8 txt:- | grep -qi '#00FF00'
}
check "\"Next >\" runs the staged changer" wait_for 10 root_is_green
xdotool key alt+F4
check "the window closes" wait_for 10 bash -c "! kill -0 $lumora 2>/dev/null"

# The autostart files parse back to the staged programs' paths, word for word.
exec_line() { sed -n 's/^Exec=//p' "$XDG_CONFIG_HOME/autostart/$1.desktop"; }
check "the changer's entry survives the odd prefix" test "$(exec_line LMRChanger)" = \
  "\"$T/stage dir's 100%%/bin/LMRChanger\" --next"
agent=""
for p in $(pgrep -x LMRAgent || true); do
  grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" /proc/$p/environ 2>/dev/null && agent=$p
done
check "the staged agent runs" test -n "$agent"
[ -n "$agent" ] && check "it is the staged one" test "$(readlink "/proc/$agent/exe")" = "$prefix/bin/LMRAgent"
[ -n "$agent" ] && kill "$agent"
finish
