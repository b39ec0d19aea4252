# What may sit at the name of a stored file, with the real changer, the window's save and the agent:
# a device, a named pipe, a link planted at the lock, the person's own link to settings kept
# elsewhere, a line written in Latin-1, and a home folder whose name is not UTF-8. Nothing hangs or
# runs out of memory, nothing is created where a planted link leads, and what the person made stays
# as they made it.
source "$LUMORA_TESTLIB"
changer_home
start_from_one_change
CONF_DIR=$(dirname "$LUMORA_CONF")
cp "$LUMORA_CONF" "$T/settings.saved"
cp "$LUMORA_DESKTOP_CONF" "$T/desktop.saved"

# changer NAME [ARG]: the changer bounded in time and memory (a reader without end would otherwise
# take the machine's memory); its status in RC, its standard error in $T/NAME.err.
changer() {
  RC=0
  (ulimit -v 1500000; timeout 60 "$CHANGER" "${2:---next}") 2>"$T/$1.err" >/dev/null || RC=$?
}

# A device or a named pipe in place of the settings or the desktop record: a clear failure that
# names the file, at once. Without readable settings nothing at all changes.
snapshot
for place in settings desktop; do
  [ $place = settings ] && file=$LUMORA_CONF || file=$LUMORA_DESKTOP_CONF
  for kind in zero pipe; do
    rm -f "$file"
    if [ $kind = zero ]; then ln -s /dev/zero "$file"; reason="it is a device, not a file"
    else mkfifo "$file"; reason="it is a named pipe, not a file"; fi
    changer "$place-$kind"
    check "$place as $kind: the changer ends with status 1 (rc=$RC)" test $RC -eq 1
    # The settings are read first; the desktop record when the change is stored.
    if [ $place = settings ]; then said="Lumora.conf\" cannot be read: $reason"
    else said="desktop.conf\" was not changed: it cannot be read ($reason)"; fi
    check "$place as $kind: the message names the file and why" grep -qF "$said" "$T/$place-$kind.err"
    rm -f "$file"
    cp "$T/$place.saved" "$file"
  done
  [ $place = desktop ] || unchanged "a device or a pipe in place of the settings" "$LUMORA_CONF" \
    "$LUMORA_DESKTOP_CONF" "$BITMAP"
done

# The agent meets a named pipe at the settings when it starts and at each read: it goes on and still
# ends when it is told to.
rm -f "$LUMORA_CONF"; mkfifo "$LUMORA_CONF"
"$LUMORA_BIN_DIR/LMRAgent" 2>"$T/agent.err" &
AGENT=$!; PIDS+=($AGENT)
check "the agent runs" wait_for 10 test -e "$XDG_RUNTIME_DIR/LMRAgent-b7a4e913-2c6f-4e85-9d3a-61f0c2b84e7d"
sleep 7 # past its first settings read after the start
kill -TERM "$AGENT"
check "the agent ends on SIGTERM with a named pipe at the settings" wait_exit "$AGENT" 30
rm -f "$LUMORA_CONF"; cp "$T/settings.saved" "$LUMORA_CONF"

# A link planted at the lock: never followed, so nothing is created where it leads; the change is
# refused with the reason and the position stays.
rm -f "$LUMORA_CONF.lock"
ln -s "$T/victim" "$LUMORA_CONF.lock"
index=$(stored_index)
changer lock-link
check "a link at the lock: status 1 (rc=$RC)" test $RC -eq 1
check "a link at the lock: the message says why" grep -q "Lumora.conf.lock\": it is a link" "$T/lock-link.err"
check "a link at the lock: nothing is created where it leads" test ! -e "$T/victim"
check "a link at the lock: the position stays" test "$(stored_index)" = "$index"
rm -f "$LUMORA_CONF.lock"

# The person's settings kept with their dotfiles and linked into place: the changer's step and the
# window's save write the file the link leads to, and the link stays.
mkdir -p "$T/dotfiles"
mv "$LUMORA_CONF" "$T/dotfiles/lumora.conf"
ln -s ../../../../dotfiles/lumora.conf "$LUMORA_CONF"
sed -i 's/^WallpaperIndex=.*/WallpaperIndex=-1/' "$T/dotfiles/lumora.conf"
changer linked
check "linked settings: the change is made (rc=$RC)" test $RC -eq 0
check "linked settings: the link stays" test "$(readlink "$LUMORA_CONF")" = ../../../../dotfiles/lumora.conf
check "linked settings: the position is stored in the linked file" \
  test "$(sed -n 's/^WallpaperIndex=//p' "$T/dotfiles/lumora.conf")" = 0
touch "$T/stop"
"$LUMORA_BIN_DIR/lumora_settings_saver" "$T/stop" >"$T/saver.out"
check "linked settings: the window's save writes through the link" \
  bash -c "test -L '$LUMORA_CONF' && grep -q '^Interval=2$' '$T/dotfiles/lumora.conf'"
check "linked settings: no file is left beside either" \
  test -z "$(find "$CONF_DIR" "$T/dotfiles" -name '*.lumora-*')"
rm -f "$LUMORA_CONF"; cp "$T/settings.saved" "$LUMORA_CONF"

# A line in UTF-8 and one typed in Latin-1: both stay byte for byte through a step of the changer and
# a save of the window.
printf 'Note=caf\xc3\xa9 cr\xc3\xa8me\nOwner=Jos\xe9 Ol\xe9\n' >>"$LUMORA_CONF"
cp "$LUMORA_CONF" "$T/latin1.before"
all_but() { grep -av "^$1=" "$2"; }
persons_lines_kept() { cmp -s <(printf 'Note=caf\xc3\xa9 cr\xc3\xa8me\nOwner=Jos\xe9 Ol\xe9\n') \
  <(grep -a '^\(Note\|Owner\)=' "$LUMORA_CONF"); }
changer latin1
check "Latin-1 line: the change is made (rc=$RC)" test $RC -eq 0
check "Latin-1 line: only the position changed" \
  cmp -s <(all_but WallpaperIndex "$T/latin1.before") <(all_but WallpaperIndex "$LUMORA_CONF")
"$LUMORA_BIN_DIR/lumora_settings_saver" "$T/stop" >"$T/saver.out"
check "Latin-1 line: both lines as written after the window's save" persons_lines_kept

# A home folder, or XDG folders, whose names are not UTF-8: the programs use those folders.
for variant in home xdg; do
  BASE=$T/$variant-jos$'\xe9'
  if [ $variant = home ]; then
    export HOME=$BASE; unset XDG_CONFIG_HOME XDG_DATA_HOME
    CONF=$BASE/.config/Tandrel/Lumora/Lumora.conf; DATA=$BASE/.local/share/Tandrel/Lumora
  else
    export XDG_CONFIG_HOME=$BASE/c$'\xff' XDG_DATA_HOME=$BASE/d$'\xfe'
    CONF=$XDG_CONFIG_HOME/Tandrel/Lumora/Lumora.conf; DATA=$XDG_DATA_HOME/Tandrel/Lumora
  fi
  mkdir -p "$(dirname "$CONF")" "$DATA"
  printf '%s\n' WallpaperStyle=0 TileSmallPictures=0 SmartCover=0 Background=#FF8000 \
    WallpaperIndex=-1 >"$CONF"
  printf '1 | %s\r\n' "$T/pics/good.png" >"$DATA/wallpapers.dat"
  xsetroot -solid black
  changer "$variant-bytes"
  check "$variant not UTF-8: the change is made (rc=$RC)" test $RC -eq 0
  check "$variant not UTF-8: the bitmap is in the data folder" test -s "$DATA/LMRWallpaper.bmp"
  check "$variant not UTF-8: the position is stored in its settings" \
    test "$(sed -n 's/^WallpaperIndex=//p' "$CONF")" = 0
  check "$variant not UTF-8: nothing was written at the root" test ! -e /Tandrel
  expect_pixels "$variant not UTF-8: the picture is on the screen" "561 241 LIME" "1359 839 BLUE" "5 5 ORANGE"
done
finish
