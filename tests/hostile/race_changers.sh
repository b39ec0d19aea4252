# Twenty changers started at once with --next and --previous mixed, while the tray agent runs:
# every run ends, "WallpaperIndex" stays a valid position, the bitmap is always one whole picture
# (also while they run), and the root window shows one of the queue's pictures. The last writer
# wins; nothing is torn.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 320x240x24
export LUMORA_DESKTOP_BACKEND=x11
ROUNDS=${LUMORA_RACE_ROUNDS:-3}
COLOURS=(FF0000 00FF00 0000FF FFFF00 00FFFF)

# Screen-sized pictures in Center style: the root window's middle pixel tells which one is shown.
pics=()
for i in "${!COLOURS[@]}"; do
  solid_picture "$T/p$i.png" "#${COLOURS[$i]}" 320x240; pics+=("$T/p$i.png")
done
write_settings 0 -1
{ echo "ChangeAtInterval=1"; echo "Interval=1"; } >>"$LUMORA_CONF"
queue "${pics[@]}"
for i in "${!COLOURS[@]}"; do run_changer --next; cp "$BITMAP" "$T/b$i.bmp"; done

root_colour() {
  xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop 1x1+160+120 -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -1 | tr -d '#'
}
is_queue_bitmap() {
  local b
  for b in "$T"/b?.bmp; do cmp -s "$1" "$b" && return 0; done
  return 1
}

[ -x "$LUMORA_BIN_DIR/LMRAgent" ] && spawn "$LUMORA_BIN_DIR/LMRAgent" 2>"$T/agent.err"

for round in $(seq "$ROUNDS"); do
  pids=()
  for i in $(seq 20); do
    if (( (i + round) % 3 == 0 )); then arg=--previous; else arg=--next; fi
    timeout 60 "$CHANGER" "$arg" 2>>"$T/race.err" & pids+=($!)
  done
  # Sample the bitmap while they run: a reader always opens one whole picture.
  torn=0; samples=0
  while kill -0 "${pids[@]}" 2>/dev/null; do
    if cp "$BITMAP" "$T/sample.bmp" 2>/dev/null; then
      samples=$((samples + 1)); is_queue_bitmap "$T/sample.bmp" || torn=$((torn + 1))
    fi
  done
  ended=0
  for p in "${pids[@]}"; do rc=0; wait "$p" || rc=$?; [ $rc -lt 124 ] && ended=$((ended + 1)); done
  idx=$(stored_index)
  shown=$(root_colour)
  echo "round $round: $ended/20 ended normally, WallpaperIndex=$idx, root shows #$shown, $samples bitmap samples, $torn torn"
  check "round $round: every changer ended" test $ended -eq 20
  check "round $round: WallpaperIndex is a valid position" bash -c "[[ '$idx' =~ ^[0-4]$ ]]"
  check "round $round: no torn bitmap while they ran" test $torn -eq 0
  check "round $round: the bitmap is one of the queue's pictures" is_queue_bitmap "$BITMAP"
  check "round $round: the desktop record is whole" desktop_record_consistent
  check "round $round: the root window shows one of the queue's pictures" bash -c "[[ ' ${COLOURS[*]} ' == *' $shown '* ]]"
done
finish
