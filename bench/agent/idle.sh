#!/usr/bin/env bash
# Idle cost of LMRAgent: CPU time over a quiet minute after start-up (nanoseconds on the CPU from
# /proc/PID/schedstat; utime + stime from /proc/PID/stat as a cross-check) and resident memory
# (VmRSS, VmHWM; with Pss and the private dirty pages from smaps_rollup, since most of the resident
# pages are shared library pages), once as a StatusNotifierItem (watcher present) and once as an
# XEmbed icon in trayer. Everything runs in its own D-Bus session, X server and home folder.
#   bench/agent/idle.sh BUILD_DIR [SECONDS]   (default 60)
set -euo pipefail
if [ -z "${LUMORA_BENCH_DBUS:-}" ]; then
  LUMORA_BENCH_DBUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
BIN=$(cd "${1:?usage: idle.sh BUILD_DIR [SECONDS]}/bin" && pwd)
SECONDS_IDLE=${2:-60}
export LUMORA_BIN_DIR=$BIN
source "$(dirname "$0")/../../tests/lib/testlib.sh"
new_home
start_xvfb 1024x768x24
export GDK_BACKEND=x11
unset WAYLAND_DISPLAY
mkdir -p "$(dirname "$LUMORA_CONF")"
# The settings exist, so every read parses the file; the interval is off, so nothing is started.
printf 'ChangeAtInterval=0\nInterval=5\n' >"$LUMORA_CONF"
TICK=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
rollup_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/smaps_rollup"; }

measure() { # LABEL
  "$BIN/LMRAgent" 2>/dev/null & local pid=$!
  PIDS+=($pid)
  sleep 5 # start-up and the first settings read are not idle time
  local before ns0; before=$(cpu_ticks $pid); ns0=$(cpu_ns $pid)
  sleep "$SECONDS_IDLE"
  local after ns1; after=$(cpu_ticks $pid); ns1=$(cpu_ns $pid)
  awk -v l="$1" -v t=$((after - before)) -v ns=$((ns1 - ns0)) -v hz="$TICK" -v s="$SECONDS_IDLE" \
      -v rss="$(status_kb $pid VmRSS)" -v hwm="$(status_kb $pid VmHWM)" \
      -v pss="$(rollup_kb $pid Pss)" -v priv="$(rollup_kb $pid Private_Dirty)" 'BEGIN {
    printf "%-22s CPU %.1f ms in %d s = %.4f%% of a core (stat: %.2f s)\n", l, ns / 1e6, s, 100 * ns / 1e9 / s, t / hz
    printf "%-22s VmRSS %.1f MB  VmHWM %.1f MB  Pss %.1f MB  Private_Dirty %.1f MB\n", "", rss / 1024, hwm / 1024,
           pss / 1024, priv / 1024 }'
  kill $pid; wait $pid 2>/dev/null || true
}

status-notifier-watcher >/dev/null 2>&1 & PIDS+=($!)
sleep 1
measure "StatusNotifierItem"
kill "${PIDS[-2]}" 2>/dev/null || true
trayer --edge top --align right --widthtype request --height 32 --SetDockType true --transparent false \
  --expand true >/dev/null 2>&1 & PIDS+=($!)
sleep 1
measure "XEmbed icon (trayer)"
