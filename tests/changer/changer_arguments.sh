# Bad arguments, a missing queue or a missing data folder leave everything as it was.
source "$LUMORA_TESTLIB"
changer_home

start_from_one_change

# Arguments other than the two commands.
for args in "/next" "next" "--next --next" "--nextx" "-n" "--previous x" "''"; do
  snapshot
  set +e; eval "\"$CHANGER\" $args" 2>"$T/err"; rc=$?; set -e
  unchanged "argument(s) $args" "${ALL[@]}"
  check "argument(s) $args: no message" test ! -s "$T/err"
  check "argument(s) $args: status 2" test $rc -eq 2
done

# No queue file, and an empty one: nothing changes, "WallpaperIndex" included.
mv "$QUEUE" "$T/queue.saved"
snapshot
"$CHANGER" --next
unchanged "missing queue" "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP"
check "missing queue creates none" test ! -e "$QUEUE"
: >"$QUEUE"
snapshot
"$CHANGER" --previous
unchanged "empty queue" "${ALL[@]}"
printf '\xef\xbb\xbf' >"$QUEUE" # a byte-order mark and no line
snapshot
"$CHANGER" --next
unchanged "queue of a byte-order mark only" "${ALL[@]}"
# Deciding that there is nothing to do takes the framework's base library only, not its toolkit; the
# change itself and the tray agent load no GUI library of the framework either (the agent's tray is GTK).
check "no toolkit for a run that changes nothing" bash -c "! ldd '$CHANGER' | grep -E -q 'gtk|gdk|wx_gtk'"
check "no toolkit for the change" bash -c "! ldd '$LUMORA_BIN_DIR/lumora-change' | grep -E -q 'gtk|gdk|wx_gtk'"
check "no GUI library of the framework for the agent" bash -c "! ldd '$LUMORA_BIN_DIR/LMRAgent' | grep -q wx_gtk"

# Without the change program beside it, a change fails with a message instead of doing nothing.
cp "$T/queue.saved" "$QUEUE"
mkdir "$T/alone"; cp "$CHANGER" "$T/alone/"
snapshot
set +e; "$T/alone/LMRChanger" --next 2>"$T/err"; rc=$?; set -e
unchanged "no change program" "${ALL[@]}"
check "no change program: message" grep -q "lumora-change" "$T/err"
check "no change program: status 1" test $rc -eq 1

# Without the data folder nothing is written at all.
rm -rf "$LUMORA_DATA_DIR"
snapshot
"$CHANGER" --next
unchanged "no data folder" "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF"
check "no data folder: none created" test ! -e "$LUMORA_DATA_DIR"
finish
