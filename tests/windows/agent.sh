# LMRAgent.exe under Wine: one agent per session, its menu commands and mouse actions start the
# right programs, and the interval read from the registry starts the changer.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/winelib.sh"
new_home
start_xvfb 1024x768x24
new_wineprefix

# The agent beside two stand-ins that record how they were started.
DIR=$T/programs
mkdir -p "$DIR"
cp "$LUMORA_BIN_DIR/LMRAgent.exe" "$DIR/"
cp "$LUMORA_BIN_DIR/lmr_record_start.exe" "$DIR/LMRChanger.exe"
cp "$LUMORA_BIN_DIR/lmr_record_start.exe" "$DIR/Lumora.exe"
SETTINGS='HKCU\Software\Tandrel\Lumora'
starts() { cat "$DIR/starts.log" 2>/dev/null | tr -d '\r'; }
count_starts() { starts | grep -c -- "$1" || true; }
# WM_USER carries the mouse message of the icon; WM_COMMAND the menu choice.
post() { wine_run 30 "$LUMORA_BIN_DIR/lmr_post_message.exe" LMRAgent "$@"; }

wine reg add "$SETTINGS" /v ChangeAtInterval /t REG_DWORD /d 0 /f >/dev/null
wine reg add "$SETTINGS" /v Interval /t REG_DWORD /d 1 /f >/dev/null

spawn wine "$DIR/LMRAgent.exe"
AGENT=${PIDS[-1]}
check "the agent's hidden window appears" wait_for 30 post --find

start=$SECONDS
rc=0; wine_run 30 "$DIR/LMRAgent.exe" || rc=$?
check "a second agent exits with 0 (rc=$rc)" test "$rc" -eq 0
check "a second agent exits at once ($((SECONDS - start))s)" test $((SECONDS - start)) -le 5
check "the first agent keeps running" kill -0 "$AGENT"

# Mouse actions on the icon and the menu commands.
for row in 0x0207:--next:0 0x0201::1 0x0203:: 0x0202::; do
  IFS=: read -r mouse argument show <<<"$row"
  : >"$DIR/starts.log"
  post 0x0400 0 "$mouse"
  sleep 1
  if [ -n "$show" ]; then
    check "mouse message $mouse starts '|$argument|$show'" wait_for 10 grep -qx -- "$argument|$show" <(starts)
  else
    check "mouse message $mouse starts nothing" test -z "$(starts)"
  fi
done
for row in 1001::1 1002:--previous:0 1003:--next:0; do
  IFS=: read -r id argument show <<<"$row"
  : >"$DIR/starts.log"
  post 0x0111 "$id" 0
  check "menu command $id starts '$argument|$show'" wait_for 10 bash -c "tr -d '\r' <'$DIR/starts.log' | grep -qx -- '$argument|$show'"
done

# The interval: switched on in the registry, noticed at the next read, one minute later a change.
: >"$DIR/starts.log"
wine reg add "$SETTINGS" /v ChangeAtInterval /t REG_DWORD /d 1 /f >/dev/null
...
