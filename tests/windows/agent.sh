# LMRAgent.exe under Wine: one agent per session, its menu commands and mouse actions start the
# right programs, and the interval read from the registry starts the changer.
#
# The shortest interval is a minute. Rather than wait for it, the agent and its wineserver run
# under libfaketime reading their clock offset from a file, and the test moves that clock on.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/winelib.sh"
new_home
start_xvfb 1024x768x24
FAKETIME_LIB=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
export FAKETIME_TIMESTAMP_FILE=$T/faketime FAKETIME_CACHE_DURATION=1 NO_FAKE_STAT=1
echo "+0" >"$FAKETIME_TIMESTAMP_FILE"
new_wineprefix
# The server keeps the tick count and the window timers, so it runs on the movable clock too.
wineserver -k; wineserver -w
LD_PRELOAD=$FAKETIME_LIB wineserver -p

# The agent beside two stand-ins that record how they were started.
DIR=$T/programs
mkdir -p "$DIR"
cp "$LUMORA_BIN_DIR/LMRAgent.exe" "$DIR/"
cp "$LUMORA_BIN_DIR/lmr_record_start.exe" "$DIR/LMRChanger.exe"
cp "$LUMORA_BIN_DIR/lmr_record_start.exe" "$DIR/Lumora.exe"
SETTINGS='HKCU\Software\Tandrel\Lumora'
# WM_USER carries the mouse message of the icon; WM_COMMAND the menu choice.
post() { wine_run 30 "$LUMORA_BIN_DIR/lmr_post_message.exe" LMRAgent "$@"; }

wine reg add "$SETTINGS" /v ChangeAtInterval /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$SETTINGS" /v Interval /t REG_DWORD /d 1 /f >/dev/null

spawn env LD_PRELOAD=$FAKETIME_LIB wine "$DIR/LMRAgent.exe"
AGENT=${PIDS[-1]}
check "the agent's hidden window appears" wait_for 60 post --find

start=$SECONDS
rc=0; wine_run 30 "$DIR/LMRAgent.exe" || rc=$?
check "a second agent exits with 0 (rc=$rc)" test "$rc" -eq 0
check "a second agent exits at once ($((SECONDS - start))s)" test $((SECONDS - start)) -le 5
check "the first agent keeps running" kill -0 "$AGENT"

# Mouse messages of the icon (WM_USER with the message in lParam) and menu commands (WM_COMMAND):
# message : wParam : lParam : the line the stand-in records ("" = nothing starts)
for row in 0x0400:0:0x0207:--next\|0 0x0400:0:0x0201:\|1 0x0400:0:0x0203: 0x0400:0:0x0202: \
           0x0111:1001:0:\|1 0x0111:1002:0:--previous\|0 0x0111:1003:0:--next\|0 0x0111:0x10003e9:0:; do
  IFS=: read -r message wparam lparam expected <<<"$row"
  : >"$DIR/starts.log"
  post "$message" "$wparam" "$lparam" || true
  if [ -n "$expected" ]; then
    check "$message $wparam $lparam starts '$expected'" wait_for 10 grep -qx -- "$expected" "$DIR/starts.log"
  else
    sleep 1
    check "$message $wparam $lparam starts nothing" test ! -s "$DIR/starts.log"
  fi
done

# The interval: switching it on starts nothing at once; a minute after the agent noticed, the
# changer runs once.
: >"$DIR/starts.log"
wine reg add "$SETTINGS" /v ChangeAtInterval /t REG_DWORD /d 1 /f >/dev/null
sleep 8
check "switching the interval on starts nothing at once" test ! -s "$DIR/starts.log"
echo "+70" >"$FAKETIME_TIMESTAMP_FILE"
check "a minute later the changer runs with --next, hidden" wait_for 15 grep -qx -- "--next|0" "$DIR/starts.log"
sleep 3
check "and only once" test "$(grep -c . "$DIR/starts.log")" -eq 1

# "&Quit": the agent ends with 0 and a new one can start.
post 0x0111 1004 0 || true
rc=0; wait_for 20 bash -c "! kill -0 $AGENT" || rc=1
check "Quit ends the agent" test "$rc" -eq 0
finish
