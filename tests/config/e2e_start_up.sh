# Start-up of the real program: one instance per session, the about box on F1, the preferences
# panel on its tool; with LUMORA_SCREENSHOTS set, screenshots of each state go there.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 1920x1080x24
export LUMORA_DESKTOP_BACKEND=none
shot() { [ -z "${LUMORA_SCREENSHOTS:-}" ] || import -display "$DISPLAY" -window root "$LUMORA_SCREENSHOTS/$1.png"; }
visible() { xdotool search --onlyvisible --name "$1"; }

spawn "$LUMORA_BIN_DIR/Lumora"
first=${PIDS[-1]}
check "the window opens" wait_for 20 visible '^Lumora$'
check "the data folder is created" test -d "$LUMORA_DATA_DIR"
win=$(visible '^Lumora$' | head -1)

# A second start shows the error and ends; the first keeps running.
spawn "$LUMORA_BIN_DIR/Lumora"
second=${PIDS[-1]}
check "a second start shows an error box" wait_for 10 visible 'Error'
box=$(visible 'Error' | head -1)
shot second-instance
xdotool windowfocus --sync "$box" && xdotool key Return
check "the second instance ends" wait_for 10 bash -c "! kill -0 $second 2>/dev/null"
check "the first instance keeps running" kill -0 "$first"

xdotool windowfocus --sync "$win"
xdotool key F1
check "F1 opens the about box" wait_for 10 visible '^About\.\.\.$'
sleep 0.5; shot about-box
xdotool key Escape
check "Escape closes it" wait_for 10 bash -c "! xdotool search --onlyvisible --name '^About\.\.\.\$'"

# The "Preferences" tool (fixed layout, 780x550) hides the panel.
shot preferences-shown
xdotool mousemove --window "$win" 588 55 click 1
sleep 1; shot preferences-hidden
xdotool windowfocus --sync "$win"; xdotool key alt+F4
check "the window closes" wait_for 10 bash -c "! kill -0 $first 2>/dev/null"
check "the hidden panel is remembered" grep -qx 'ShowPreferences=0' "$LUMORA_CONF"

# After the first instance has ended, a new start succeeds.
spawn "$LUMORA_BIN_DIR/Lumora"
check "a new start after the end opens the window" wait_for 20 visible '^Lumora$'
for p in $(pgrep -x LMRAgent || true); do
  grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" /proc/$p/environ 2>/dev/null && kill "$p"
done
finish
