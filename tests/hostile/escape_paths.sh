# Picture and folder names that try to escape: "|", quotes, $(...), backticks, leading dashes,
# invalid UTF-8 and line breaks. They are stored and used as data and never run. A name with a line
# break cannot be one line of the queue file: the picture search skips it (and a folder whose name
# has one), and the queue writer leaves out any such path, so it never injects a second entry.
source "$LUMORA_TESTLIB"
new_home
start_xvfb 640x480x24
export LUMORA_DESKTOP_BACKEND=x11
cd "$T"   # a $(touch CANARY) that ran would leave CANARY here or in the folders below

P=$T/pics; mkdir -p "$P" "$P/"$'sub\nfolder'
solid_picture "$T/plain.png" '#4080c0' 64x48
names=('a|b.png' 'quote".png' "single'.png" '$(touch CANARY).png' '`touch CANARY`.png' '-rf.png'
       '--next.png' 'semi;colon & amp.png' $'bad\xff\xfeutf8.png' $'tab\tname.png' ' lead space.png')
for n in "${names[@]}"; do cp "$T/plain.png" "$P/$n"; done
cp "$T/plain.png" "$P/"$'evil\n7 | injected.png'
cp "$T/plain.png" "$P/"$'sub\nfolder/hidden-behind-a-break.png'

write_settings 0 -1
found=$("$LUMORA_BIN_DIR/lumora_hostile_writer" search "$P" "$QUEUE")
check "the search finds every name without a line break (${#names[@]}), no more" test "$found" = "${#names[@]}"
check "one queue line per picture" test "$(grep -c $'\r$' "$QUEUE")" = "${#names[@]}"
check "no line of the queue was made up from a name" bash -c "! grep -a 'injected\|hidden-behind' '$QUEUE'"

# Reference bitmap of the plain picture, then every queue entry through the changer.
queue "$T/plain.png"; run_changer --next; cp "$BITMAP" "$T/reference.bmp"
found_queue=$("$LUMORA_BIN_DIR/lumora_hostile_writer" search "$P" "$QUEUE")
for i in $(seq 0 $((found_queue - 1))); do
  write_settings 0 $((i - 1)); rm -f "$BITMAP"
  rc=0; run_changer --next || rc=$?
  line=$(sed -n "$((i + 1))p" "$QUEUE" | tr -d '\r' | cat -v)
  check "entry $i [$line]: becomes the wallpaper (exit $rc)" cmp -s "$BITMAP" "$T/reference.bmp"
done
check "the desktop record names the bitmap" test "$(desktop_value Wallpaper)" = "$BITMAP"

# A data folder with the same characters: its path reaches the desktop helpers only as one argument.
mkdir -p "$T/fakebin" "$T/calls"
for prog in swaymsg xfconf-query; do
  cat >"$T/fakebin/$prog" <<'SH'
#!/bin/bash
printf '%s\0' "$@" >"$LUMORA_CALLS/$(basename "$0").$$.$RANDOM"
[ "${1:-}" = -c ] && [ "${3:-}" = -l ] && echo /backdrop/screen0/monitor0/workspace0/last-image
exit 0
SH
  chmod +x "$T/fakebin/$prog"
done
export LUMORA_CALLS=$T/calls
export XDG_DATA_HOME=$T/'data $(touch CANARY) `touch CANARY` "q" '\''s'\'' |;&'
export LUMORA_DATA_DIR=$XDG_DATA_HOME/Tandrel/Lumora BITMAP=$XDG_DATA_HOME/Tandrel/Lumora/LMRWallpaper.bmp
QUEUE=$LUMORA_DATA_DIR/wallpapers.dat
queue "$T/plain.png"
for backend in sway xfce; do
  rm -f "$T/calls/"*
  write_settings 0 -1
  rc=0; LUMORA_DESKTOP_BACKEND=$backend PATH="$T/fakebin:$PATH" run_changer --next || rc=$?
  check "$backend: the change succeeds with the hostile data folder (exit $rc)" test $rc -eq 0
  # The helper got a file argument that opens the new bitmap.
  ok=0
  for call in "$T/calls/"*; do
    while IFS= read -r -d '' arg; do
      [ -f "$arg" ] && cmp -s "$arg" "$T/reference.bmp" && ok=1
    done <"$call"
  done
  check "$backend: the helper received the bitmap as one whole argument" test $ok -eq 1
done
check "nothing was ever run from a name" test -z "$(find "$T" -name CANARY)"
finish
