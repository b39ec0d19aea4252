# Helpers for the Wine tests; source after testlib.sh and new_home.
#   new_wineprefix        a private copy of the prepared prefix, its wineserver kept running
#   winpath PATH          the Windows form of a Unix path (drive Z: is the Unix root)
#   wine_run SECS EXE...  runs a program under Wine with a time limit, returns its exit code
#   reg_type KEY NAME / reg_value KEY NAME   one value read back with `wine reg query`
: "${LUMORA_WINE_TEMPLATE:?run through scripts/windows/test.sh}"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

new_wineprefix() {
  export WINEPREFIX=$T/wine
  # Hard links make the 700 MB copy instant; the registry files are the only ones Wine rewrites,
  # and it replaces them by rename, but they are copied for good measure.
  cp -al "$LUMORA_WINE_TEMPLATE" "$WINEPREFIX" 2>/dev/null || cp -a "$LUMORA_WINE_TEMPLATE" "$WINEPREFIX"
  local f
  for f in "$WINEPREFIX"/*.reg; do cp --remove-destination "$LUMORA_WINE_TEMPLATE/${f##*/}" "$f"; done
  APPDATA_WIN=$(cat "$WINEPREFIX/.appdata")
  DATA_DIR=$(unix_of_c "$APPDATA_WIN")/Tandrel/Lumora
  # One server for the whole test (each wine command would otherwise start its own), stopped
  # before testlib removes the temporary folder.
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; cleanup' EXIT
}

# C:\users\x -> $WINEPREFIX/drive_c/users/x
unix_of_c() {
  local p=${1#[Cc]:}
  echo "$WINEPREFIX/drive_c${p//\\//}"
}

winpath() {
  local p=$1
  echo "Z:${p//\//\\}"
}

wine_run() {
  local secs=$1; shift
  local rc=0
  timeout "$secs" wine "$@" || rc=$?
  return $rc
}

reg_line() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n'; }
reg_type() { reg_line "$1" "$2" | awk '{print $2}'; }
reg_value() { reg_line "$1" "$2" | sed -E 's/^ *[^ ]+ +REG_[A-Z_]+ +//'; }

# changer_with_box SECS EXE ARGS...: runs the GUI changer as a person meets it. A failure shows the
# framework's message box (captioned BOX_CAPTION, "Lumora Error" unless set); its text goes to
# BOX_TEXT and the box is closed as a person would close it (OK). RC is the exit status (124 when the
# program did not end in time); BOX_TEXT stays empty when no box showed.
changer_with_box() {
  local secs=$1 pid tries caption=${BOX_CAPTION:-Lumora Error}
  shift
  BOX_TEXT=""
  RC=0
  wine "$@" >/dev/null 2>&1 &
  pid=$!
  tries=$(( secs * 2 ))
  while kill -0 "$pid" 2>/dev/null && [ $tries -gt 0 ]; do
    if wine "$LUMORA_BIN_DIR/lmr_post_message.exe" "$caption" --find >/dev/null 2>&1; then
      BOX_TEXT=$(wine "$LUMORA_BIN_DIR/lmr_post_message.exe" "$caption" --text 2>/dev/null | tr -d '\r')
      # WM_COMMAND with IDOK: the box's own button.
      wine "$LUMORA_BIN_DIR/lmr_post_message.exe" "$caption" 0x0111 1 0 >/dev/null 2>&1 || true
      break
    fi
    sleep 0.5
    tries=$((tries - 1))
  done
  if wait_exit "$pid" 30; then
    return 0
  fi
  kill "$pid" 2>/dev/null || true
  RC=124
}
