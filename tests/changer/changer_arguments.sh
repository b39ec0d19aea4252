# Bad arguments, a missing queue or a missing data folder leave everything as it was.
source "$(dirname "$0")/changer_lib.sh"

GOOD=$(quadrants good.png 800x600)
settings WallpaperStyle=0 TileSmallPictures=0 SmartCover=1 Background=#FF8000
queue "$GOOD"
"$CHANGER" --next
check "set-up change made" test -f "$BITMAP"

snapshot() { # files and the root window as they are now
  rm -rf "$T/before"; mkdir "$T/before"
  cp "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP" "$T/before/" 2>/dev/null || true
  [ -f "$QUEUE" ] && cp "$QUEUE" "$T/before/"
  root_digest >"$T/before/root.md5"
}
unchanged() { # name [files...]: the files and the root window are byte for byte as before
  local name=$1 f bad=""
  shift
  for f in "$@"; do cmp -s "$f" "$T/before/$(basename "$f")" || bad="$bad $(basename "$f")"; done
  [ "$(root_digest)" = "$(cat "$T/before/root.md5")" ] || bad="$bad root-window"
  check "$name leaves everything as it was${bad:+ (changed:$bad)}" test -z "$bad"
}
ALL=("$LUMORA_CONF" "$LUMORA_DESKTOP_CONF" "$BITMAP" "$QUEUE")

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

# Without the data folder nothing is written at all.
rm -rf "$LUMORA_DATA_DIR"
snapshot
"$CHANGER" --next
unchanged "no data folder" "$LUMORA_CONF" "$LUMORA_DESKTOP_CONF"
check "no data folder: none created" test ! -e "$LUMORA_DATA_DIR"
finish
