# The one helper file of the shell end-to-end tests. Source it; it sets `set -euo pipefail`.
#   new_home            private HOME and XDG folders under a fresh temporary directory ($T); sets
#                       LUMORA_DATA_DIR, LUMORA_CONF, LUMORA_DESKTOP_CONF, CHANGER, BITMAP, QUEUE
#   start_xvfb [WxHxD]  a private X server (free display via -displayfd, -noreset), exports DISPLAY
#   changer_home        new_home, an X server ($SCREEN, 1920x1080x24 unless set), the plain X11
#                       backend and no session bus
#   session_user        as root, makes $T nobody's and sets AS_USER to run commands as nobody, as one
#                       user's session would (programs such as sway refuse root); empty otherwise
#   start_session_bus   a private session bus that starts nothing on demand, exports its address
#   start_system_bus    an empty stand-in for the system bus, exports its address
#   wait_for SECS CMD   polls CMD every 0.1 s; non-zero when it never succeeded
#   within SECS CMD     the same, bounded by SECS of real time however long each try of CMD takes
#   wait_exit PID SECS  true when PID ended within SECS; sets RC to its exit status
#   fail MSG / check COND MSG / finish
# Settings, queue and desktop record (the files as the programs write them):
#   settings KEY=VALUE...          the whole settings file (the stored position kept unless given)
#   write_settings STYLE [INDEX]   settings for a plain change: no automatic rules, low quality
#   setting KEY / stored_index     a stored value / the stored "WallpaperIndex"
#   set_index N                    stores "WallpaperIndex"
#   queue PATH...                  wallpapers.dat with one "1 | PATH" line each, CR LF ended
#   desktop_value NAME             a value of desktop.conf
# Pictures, the changer and the screen:
#   solid_picture FILE COLOUR WxH, quadrants NAME WxH, run_changer ARG..., root_digest,
#   pixels_are / expect_pixels NAME "X Y COLOUR"..., desktop_window PROGRAM, snapshot / unchanged NAME
#   FILES..., start_from_one_change
# Tests on the session bus: run_in_dbus_session (the private bus CMake starts for them), has_name NAME.
# Everything started with `spawn` (or start_xvfb) is stopped when the test exits.
set -euo pipefail

: "${LUMORA_BIN_DIR:?run through ctest}"
PIDS=()
AS_USER=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 30); do
    local alive=0
    for p in "${PIDS[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && break; sleep 0.1
  done
  for p in "${PIDS[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${T:-}" ] && [ -z "${LUMORA_KEEP_TMP:-}" ] || return 0
  # A FUSE mount that a desktop program left in the test's folders is undone before the folder goes.
  local m
  for m in $(awk -v t="$T/" 'index($2, t) == 1 { print $2 }' /proc/mounts); do
    fusermount -u -z "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  rm -rf "$T"
}
trap cleanup EXIT

spawn() { "$@" & PIDS+=($!); }

new_home() {
  T=$(mktemp -d /tmp/lumora-test.XXXXXX)
  export HOME=$T/home XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share
  export XDG_RUNTIME_DIR=$T/run XDG_CACHE_HOME=$T/home/.cache
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  export LUMORA_DATA_DIR=$XDG_DATA_HOME/Tandrel/Lumora
  export LUMORA_CONF=$XDG_CONFIG_HOME/Tandrel/Lumora/Lumora.conf
  export LUMORA_DESKTOP_CONF=$XDG_CONFIG_HOME/Tandrel/Lumora/desktop.conf
  export NO_AT_BRIDGE=1
  # GIO would start the virtual file system's daemons on the private bus, and its FUSE mount in the
  # runtime folder keeps the folder from being removed at the end.
  export GIO_USE_VFS=local GVFS_DISABLE_FUSE=1
  CHANGER=$LUMORA_BIN_DIR/LMRChanger
  BITMAP=$LUMORA_DATA_DIR/LMRWallpaper.bmp
  QUEUE=$LUMORA_DATA_DIR/wallpapers.dat
}

start_xvfb() {
  local size=${1:-1920x1080x24} fifo n=""
  fifo=$(mktemp -u "${T:-/tmp}/xvfb.XXXXXX"); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  PIDS+=($!)
  read -r -t 20 n <"$fifo" || true; rm -f "$fifo"
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
}

changer_home() {
  new_home
  start_xvfb "${SCREEN:-1920x1080x24}"
  export LUMORA_DESKTOP_BACKEND=x11
  mkdir -p "$LUMORA_DATA_DIR" "$(dirname "$LUMORA_CONF")" "$T/pics"
  # No session bus unless a test starts its own: nothing may launch one for the X display.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$T/no-session-bus"
}

session_user() {
  [ "$(id -u)" = 0 ] || return 0
  chown -R nobody:nogroup "$T"
  chmod 755 "$T"
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
}

# A bus of the session's user (a bus lets in its own user only) that starts nothing on demand; its
# address in BUS_ADDRESS.
private_bus() {
  local fifo
  BUS_ADDRESS=""
  fifo=$(mktemp -u "${T:-/tmp}/bus.XXXXXX"); mkfifo "$fifo"
  "${AS_USER[@]}" dbus-daemon --config-file="$LUMORA_SOURCE_DIR/tests/lib/session-bus.conf" --nofork \
    --print-address=3 3>"$fifo" >/dev/null 2>&1 &
  PIDS+=($!)
  read -r -t 20 BUS_ADDRESS <"$fifo" || true; rm -f "$fifo"
  [ -n "$BUS_ADDRESS" ] || { echo "dbus-daemon did not start" >&2; return 1; }
}
start_session_bus() { private_bus && export DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS; }
# Desktops ask the system bus for the machine's services (log-in, accounts, colour profiles): with an
# empty one of its own, a test never reaches the machine's, and they go without.
start_system_bus() { private_bus && export DBUS_SYSTEM_BUS_ADDRESS=$BUS_ADDRESS; }

wait_for() {
  local t=$(( $1 * 10 )); shift
  while ! "$@" >/dev/null 2>&1; do t=$((t-1)); [ $t -le 0 ] && return 1; sleep 0.1; done
}

FAILS=0
fail() { echo "FAIL: $*" >&2; FAILS=$((FAILS+1)); }
check() { local msg=$1; shift; if "$@"; then echo "ok: $msg"; else fail "$msg"; fi; }
finish() { [ "$FAILS" -eq 0 ] || { echo "$FAILS check(s) failed" >&2; exit 1; }; }

# A screenshot under load takes a good part of a second: a wait made of those is bounded by the clock.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do [ $SECONDS -lt $end ] || return 1; sleep 0.1; done
}

wait_exit() {
  local t=$(( $2 * 10 ))
  while kill -0 "$1" 2>/dev/null; do
    t=$((t - 1)); [ $t -le 0 ] && return 1; sleep 0.1
  done
  RC=0; wait "$1" || RC=$?
}

# CMake starts a test that uses the session bus inside a private one (LUMORA_DBUS_SESSION); such a
# test never runs on another bus, the developer's own least of all.
run_in_dbus_session() {
  [ -n "${LUMORA_PRIVATE_BUS:-}" ] && return 0
  echo "run through ctest, which gives this test a private D-Bus session" >&2
  exit 1
}

has_name() {
  "${AS_USER[@]}" gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# Written beside the file and renamed over it: an agent reading at that moment sees the old or the
# new file, never half of one.
settings() {
  local index="" arg
  mkdir -p "$(dirname "$LUMORA_CONF")"
  [ -f "$LUMORA_CONF" ] && index=$(grep '^WallpaperIndex=' "$LUMORA_CONF" || true)
  for arg in "$@"; do [[ $arg == WallpaperIndex=* ]] && index=""; done
  { printf '%s\n' "$@"; [ -n "$index" ] && echo "$index"; } >"$LUMORA_CONF.tmp"
  mv "$LUMORA_CONF.tmp" "$LUMORA_CONF"
}

write_settings() {
  mkdir -p "$(dirname "$LUMORA_CONF")" "$LUMORA_DATA_DIR"
  {
    echo "WallpaperStyle=$1"
    echo "TileSmallPictures=0"
    echo "SmartCover=0"
    echo "HQResampling=0"
    echo "Background=#102030"
    [ -n "${2:-}" ] && echo "WallpaperIndex=$2"
  } >"$LUMORA_CONF"
}

setting() { sed -n "s/^$1=//p" "$LUMORA_CONF" 2>/dev/null; }
stored_index() { setting WallpaperIndex; }
set_index() {
  sed -i '/^WallpaperIndex=/d' "$LUMORA_CONF" 2>/dev/null || true
  echo "WallpaperIndex=$1" >>"$LUMORA_CONF"
}

queue() {
  mkdir -p "$LUMORA_DATA_DIR"
  : >"$QUEUE"
  local p
  for p in "$@"; do printf '1 | %s\r\n' "$p" >>"$QUEUE"; done
}

desktop_value() { sed -n "s/^$1=//p" "$LUMORA_DESKTOP_CONF"; }
desktop_values() {
  echo "$(desktop_value WallpaperStyle)/$(desktop_value TileWallpaper)/$(desktop_value Background)"
}

# desktop.conf reads back with the four values, each with one of the texts the changer writes.
desktop_record_consistent() {
  local style tile wall bg
  style=$(desktop_value WallpaperStyle); tile=$(desktop_value TileWallpaper)
  wall=$(desktop_value Wallpaper); bg=$(desktop_value Background)
  [[ $style == 0 || $style == 2 ]] && [[ $tile == 0 || $tile == 1 ]] && [ "$wall" = "$BITMAP" ] &&
    [[ $bg =~ ^[0-9]{1,3}\ [0-9]{1,3}\ [0-9]{1,3}$ ]]
}

solid_picture() { convert -size "$3" "xc:$2" "$1"; }

# quadrants NAME WxH: top-left quarter lime, the rest blue; easy to find again on the screen.
quadrants() {
  local w=${2%x*} h=${2#*x}
  convert -size "$2" xc:blue -fill lime -draw "rectangle 0,0 $((w / 2 - 1)),$((h / 2 - 1))" "$T/pics/$1"
  echo "$T/pics/$1"
}

# The changer with a time limit; its standard error in $T/changer.err.
run_changer() {
  local rc=0
  timeout 60 "${AS_USER[@]}" "$CHANGER" "$@" 2>"$T/changer.err" >/dev/null || rc=$?
  return $rc
}

bitmap_size() { identify -format '%wx%h' "$BITMAP"; }

# root_digest: a checksum of what the root window shows now. Of the pixels alone: xwd's colour map
# entries carry a pad byte that it leaves unset, so the same screen dumped twice can differ there.
root_digest() { xwd -root -silent -display "$DISPLAY" | convert xwd:- rgb:- | md5sum; }
LIME="0 255 0"
BLUE="0 0 255"
ORANGE="255 128 0"
# pixels_are "X Y COLOUR"...: true when every sampled pixel of the screen (the root window with what
# covers it) has the colour; the others in $PIXELS_OFF.
pixels_are() {
  local spec x y want got format="" i=0
  PIXELS_OFF=""
  for spec in "$@"; do
    read -r x y want <<<"$spec"
    format+="%[fx:round(255*p{$x,$y}.r)] %[fx:round(255*p{$x,$y}.g)] %[fx:round(255*p{$x,$y}.b)]\n"
  done
  mapfile -t got < <(xwd -root -silent -display "$DISPLAY" | convert xwd:- -format "$format" info:)
  for spec in "$@"; do
    read -r x y want <<<"$spec"
    [ "${got[$i]:-}" = "${!want}" ] || PIXELS_OFF="$PIXELS_OFF ($x,$y)=${got[$i]:-none}/want ${!want}"
    i=$((i + 1))
  done
  [ -z "$PIXELS_OFF" ]
}
# expect_pixels NAME "X Y COLOUR"...: every sampled pixel has the colour.
expect_pixels() {
  local name=$1
  shift
  pixels_are "$@" || true
  check "$name${PIXELS_OFF:+:$PIXELS_OFF}" test -z "$PIXELS_OFF"
}

# desktop_window PROGRAM: a desktop window (_NET_WM_WINDOW_TYPE_DESKTOP) of PROGRAM's class is mapped.
desktop_window() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$w" WM_CLASS _NET_WM_WINDOW_TYPE 2>/dev/null | tr '\n' ' ' |
      grep -q "\"$1\".*_NET_WM_WINDOW_TYPE_DESKTOP" && return 0
  done
  return 1
}

# A first change with an 800x600 picture, for tests that then check that something changes nothing:
# sets GOOD and ALL (the files a run may touch).
snapshot() { # files and the root window as they are now
  rm -rf "$T/before"; mkdir "$T/before"
  cp "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP" "$T/before/" 2>/dev/null || true
  [ -f "$QUEUE" ] && cp "$QUEUE" "$T/before/"
  root_digest >"$T/before/root.md5"
}
unchanged() { # name [files...]: the files and the root window are byte for byte as before
  local name=$1 f bad=""
  shift
  for f in "$@"; do cmp -s "$f" "$T/before/$(basename "$f")" || bad="$bad $(basename "$f")"; done
  [ "$(root_digest)" = "$(cat "$T/before/root.md5")" ] || bad="$bad root-window"
  check "$name leaves everything as it was${bad:+ (changed:$bad)}" test -z "$bad"
}
start_from_one_change() {
  GOOD=$(quadrants good.png 800x600)
  settings WallpaperStyle=0 TileSmallPictures=0 SmartCover=1 Background=#FF8000
  queue "$GOOD"
  "$CHANGER" --next
  check "set-up change made" test -f "$BITMAP"
  ALL=("$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP" "$QUEUE")
}
