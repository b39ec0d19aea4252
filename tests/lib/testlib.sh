# Shared helpers for the shell end-to-end tests. Source it; it sets `set -euo pipefail`.
#   new_home            private HOME and XDG folders under a fresh temporary directory ($T)
#   start_xvfb [WxHxD]  a private X server (free display via -displayfd, -noreset), exports DISPLAY
#   start_session_bus   a private session bus that starts nothing on demand, exports its address
#   wait_for SECS CMD   polls CMD every 0.1 s; non-zero when it never succeeded
#   fail MSG / check COND MSG
# Everything started with `spawn` (or start_xvfb) is stopped when the test exits.
set -euo pipefail

: "${LUMORA_BIN_DIR:?run through ctest}"
PIDS=()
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
  [ -n "${T:-}" ] && [ -z "${LUMORA_KEEP_TMP:-}" ] && rm -rf "$T"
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

start_session_bus() {
  local fifo address=""
  fifo=$(mktemp -u "${T:-/tmp}/bus.XXXXXX"); mkfifo "$fifo"
  dbus-daemon --config-file="$LUMORA_SOURCE_DIR/tests/lib/session-bus.conf" --nofork --print-address=3 \
    3>"$fifo" >/dev/null 2>&1 &
  PIDS+=($!)
  read -r -t 20 address <"$fifo" || true; rm -f "$fifo"
  [ -n "$address" ] || { echo "dbus-daemon did not start" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address
}

wait_for() {
  local t=$(( $1 * 10 )); shift
  while ! "$@" >/dev/null 2>&1; do t=$((t-1)); [ $t -le 0 ] && return 1; sleep 0.1; done
}

FAILS=0
fail() { echo "FAIL: $*" >&2; FAILS=$((FAILS+1)); }
check() { local msg=$1; shift; if "$@"; then echo "ok: $msg"; else fail "$msg"; fi; }
finish() { [ "$FAILS" -eq 0 ] || { echo "$FAILS check(s) failed" >&2; exit 1; }; }
