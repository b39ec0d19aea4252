# A full disk under the data and settings folders (a small tmpfs): the changer and the list writers
# report the failure, and the old bitmap, desktop record, settings and list files stay intact.
# Needs permission to mount; skipped with a message otherwise.
source "$LUMORA_TESTLIB"
new_home
DISK=$T/disk; mkdir -p "$DISK"
if ! mount -t tmpfs -o size=4m,mode=700 lumora-full-disk "$DISK" 2>"$T/mount.err"; then
  echo "SKIPPED: cannot mount a tmpfs here ($(cat "$T/mount.err")); run as root to test a full disk"
  exit 0
fi
trap 'umount -l "$DISK" 2>/dev/null || true; cleanup' EXIT
export XDG_DATA_HOME=$DISK/data XDG_CONFIG_HOME=$DISK/config
export LUMORA_DATA_DIR=$XDG_DATA_HOME/Tandrel/Lumora
export LUMORA_CONF=$XDG_CONFIG_HOME/Tandrel/Lumora/Lumora.conf
export LUMORA_DESKTOP_CONF=$XDG_CONFIG_HOME/Tandrel/Lumora/desktop.conf
BITMAP=$LUMORA_DATA_DIR/LMRWallpaper.bmp QUEUE=$LUMORA_DATA_DIR/wallpapers.dat
start_xvfb 640x480x24
export LUMORA_DESKTOP_BACKEND=x11

mkdir -p "$T/pics"
solid_picture "$T/pics/small.png" '#c03030' 200x150
solid_picture "$T/pics/large.png" '#30c030' 600x450
mkdir -p "$LUMORA_DATA_DIR"
"$LUMORA_BIN_DIR/lumora_hostile_writer" once "$LUMORA_DATA_DIR" a
write_settings 0 -1
queue "$T/pics/small.png" "$T/pics/large.png"
run_changer --next
for f in "$BITMAP" "$LUMORA_DESKTOP_CONF" "$LUMORA_CONF" "$LUMORA_DATA_DIR/folders.dat"; do
  cp "$f" "$T/$(basename "$f").before"
done
cp "$QUEUE" "$T/wallpapers.dat.before"

# Fill the disk to the last block.
dd if=/dev/zero of="$DISK/filler" bs=4k 2>/dev/null || true
echo "free after filling: $(df --output=avail -B1 "$DISK" | tail -1) bytes"

rc=0; run_changer --next || rc=$?
cat "$T/changer.err"
check "changer on a full disk ends normally (exit $rc)" test $rc -lt 124
check "changer says the bitmap could not be written" test -s "$T/changer.err"
check "old bitmap intact" cmp -s "$BITMAP" "$T/LMRWallpaper.bmp.before"
check "desktop record intact" cmp -s "$LUMORA_DESKTOP_CONF" "$T/desktop.conf.before"
check "settings file still whole" grep -q '^WallpaperStyle=0' "$LUMORA_CONF"

rc=0; "$LUMORA_BIN_DIR/lumora_hostile_writer" once "$LUMORA_DATA_DIR" b 2>"$T/writer.err" || rc=$?
cat "$T/writer.err"
check "list writer reports the failure" test $rc -eq 1 -a -s "$T/writer.err"
check "old folders.dat intact" cmp -s "$LUMORA_DATA_DIR/folders.dat" "$T/folders.dat.before"
check "old wallpapers.dat intact" cmp -s "$QUEUE" "$T/wallpapers.dat.before"
check "no temporary files left on the full disk" test -z "$(find "$DISK" -type f ! -name filler ! -name folders.dat ! -name wallpapers.dat ! -name LMRWallpaper.bmp ! -name '*.conf' ! -name '*.conf.lock')"

# With room again, the next change works.
rm -f "$DISK/filler"
write_settings 0 0
run_changer --next
check "after freeing space the large picture becomes the wallpaper" bash -c "! cmp -s '$BITMAP' '$T/LMRWallpaper.bmp.before'"
finish
