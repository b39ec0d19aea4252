# One plain X11 change asks each question once: it connects to the X display once and opens the
# settings file and the desktop record at most twice each. Skips (77) without strace.
source "$LUMORA_TESTLIB"
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 77; }
changer_home
# Nothing forced: the change finds the plain X11 desktop itself, as in a session of a window manager.
unset LUMORA_DESKTOP_BACKEND XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY SWAYSOCK

queue "$(quadrants a.png 801x601)" "$(quadrants b.png 640x480)" "$(quadrants c.png 1024x768)"
settings WallpaperIndex=1
# The record exists, as after any earlier change: each read of it opens the file.
run_changer --previous || fail "the first change failed"

TRACE=$T/changer.trace
timeout 120 strace -f -qq -e trace=connect,openat -o "$TRACE" "$CHANGER" --next 2>"$T/changer.err" ||
  { cat "$T/changer.err" >&2; fail "the change under strace failed"; }
check "the change showed the next picture" test "$(bitmap_size)" = 640x480

# The X server of DISPLAY ":N" listens on the socket /tmp/.X11-unix/XN (abstract or on disk).
x_connects=$(grep -c "connect(.*X11-unix/X${DISPLAY#:}\"" "$TRACE" || true)
opens() { grep "openat(" "$TRACE" | grep -c "/$1\"" || true; }
echo "X display connects: $x_connects, Lumora.conf opened: $(opens Lumora.conf)," \
  "desktop.conf opened: $(opens desktop.conf)"
check "one connection to the X display" test "$x_connects" -eq 1
check "Lumora.conf opened at most twice" test "$(opens Lumora.conf)" -le 2
check "desktop.conf opened at most twice" test "$(opens desktop.conf)" -le 2
finish
