# An X11 session whose root window is covered by the desktop window of a program Lumora does not
# know: the change fails honestly (status 1, the program named, how to choose a backend), the queue
# does not move, and "Wallpaper" is not recorded; so too when the window is a row short of the
# monitor. The same window covering little of a monitor, or gone, leaves the plain root pixmap path
# as it is.
source "$LUMORA_TESTLIB"
for program in xeyes xprop xdotool; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
SCREEN=1280x800x24 changer_home
unset LUMORA_DESKTOP_BACKEND XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY SWAYSOCK
start_from_one_change
PICTURE=$(quadrants second.png 640x480)
queue "$GOOD" "$PICTURE"
set_index 0

# stranger GEOMETRY [OPTION...]: a window of xeyes, made a desktop window, at that place.
stranger() {
  spawn xeyes -geometry "$@"
  wait_for 10 xdotool search --class XEyes >/dev/null
  STRANGER=$(xdotool search --class XEyes | head -1)
  xprop -id "$STRANGER" -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DESKTOP
}

stranger 1280x800+0+0
set +e; "$CHANGER" --next 2>"$T/covered.err"; rc=$?; set -e
check "covered: status 1" test $rc -eq 1
check "covered: the message names the program and how to choose a backend" \
  grep -q 'the desktop window of "XEyes" covers the X11 root window.*LUMORA_DESKTOP_BACKEND.*"DesktopBackend"' "$T/covered.err"
check "covered: the position did not move" test "$(stored_index)" = 0
xwd -root -silent | convert xwd:- "${LUMORA_SCREENSHOTS:-$T}/desktop-covered-root.png"

# One row short of the monitor, border and all (or short of a panel), it still hides the root window:
# the same failure.
kill "${PIDS[-1]}"; wait "${PIDS[-1]}" 2>/dev/null || true
stranger 1280x799+0+0 -bw 0
set +e; "$CHANGER" --next 2>"$T/short.err"; rc=$?; set -e
check "a row short: status 1 ($(cat "$T/short.err"))" test $rc -eq 1
check "a row short: the message names the program" grep -q 'the desktop window of "XEyes" covers' "$T/short.err"
check "a row short: the position did not move" test "$(stored_index)" = 0

# A smaller window of the same kind covers no monitor: the root window is what shows.
kill "${PIDS[-1]}"; wait "${PIDS[-1]}" 2>/dev/null || true
stranger 300x200+10+10
check "a small desktop window: the change succeeds" run_changer --next
expect_pixels "a small desktop window: the root shows the new picture" "400 250 LIME"
finish
