#!/bin/sh
# Stand-in for LMRChanger and LMRAgent beside the window tests: notes how it was started. The line
# goes out in one write, so that two stand-ins started together never mix their lines.
line=$(basename "$0")
for a in "$@"; do line="$line $a"; done
[ -n "$LUMORA_STANDIN_LOG" ] && printf '%s\n' "$line" >>"$LUMORA_STANDIN_LOG"
exit 0
