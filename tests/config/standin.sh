#!/bin/sh
# Stand-in for LMRChanger and LMRAgent beside the window tests: notes how it was started.
[ -n "$LUMORA_STANDIN_LOG" ] && printf '%s' "$(basename "$0")" >>"$LUMORA_STANDIN_LOG" &&
  for a in "$@"; do printf ' %s' "$a" >>"$LUMORA_STANDIN_LOG"; done &&
  printf '\n' >>"$LUMORA_STANDIN_LOG"
exit 0
