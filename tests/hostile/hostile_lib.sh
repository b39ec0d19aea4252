# Helpers for the hostile-input shell tests; source after tests/lib/testlib.sh and new_home.
#   write_settings STYLE [INDEX]   Lumora.conf with the given style and "WallpaperIndex"
#   write_queue PATH...            wallpapers.dat with one "1 | PATH" line each, CR LF ended
#   read_index                     prints the stored "WallpaperIndex"
#   solid_picture FILE COLOUR WxH  a picture of one colour (format from the file name)
#   run_changer ARG                runs LMRChanger with a time limit; its stderr in $T/changer.err
#   desktop_value NAME             a value of desktop.conf
CHANGER=$LUMORA_BIN_DIR/LMRChanger
BITMAP=$LUMORA_DATA_DIR/LMRWallpaper.bmp
QUEUE=$LUMORA_DATA_DIR/wallpapers.dat

write_settings() {
  mkdir -p "$(dirname "$LUMORA_CONF")" "$LUMORA_DATA_DIR"
  {
    echo "WallpaperStyle=$1"
    echo "TileSmallPictures=0"
    echo "SmartCover=0"
    echo "HQResampling=0"
    echo "Background=#102030"
    [ -n "${2:-}" ] && echo "WallpaperIndex=$2"
  } >"$LUMORA_CONF"
}

write_queue() {
  mkdir -p "$LUMORA_DATA_DIR"
  local p
  : >"$QUEUE"
  for p in "$@"; do printf '1 | %s\r\n' "$p" >>"$QUEUE"; done
}

read_index() { sed -n 's/^WallpaperIndex=//p' "$LUMORA_CONF"; }

solid_picture() { convert -size "$3" "xc:$2" "$1"; }

run_changer() {
  local rc=0
  timeout 60 "$CHANGER" "$@" 2>"$T/changer.err" >/dev/null || rc=$?
  return $rc
}

desktop_value() { sed -n "s/^$1=//p" "$LUMORA_DESKTOP_CONF"; }

# desktop.conf reads back with the four values, each with one of the texts the changer writes.
desktop_record_consistent() {
  local style tile wall bg
  style=$(desktop_value WallpaperStyle); tile=$(desktop_value TileWallpaper)
  wall=$(desktop_value Wallpaper); bg=$(desktop_value Background)
  [[ $style == 0 || $style == 2 ]] && [[ $tile == 0 || $tile == 1 ]] && [ "$wall" = "$BITMAP" ] &&
    [[ $bg =~ ^[0-9]{1,3}\ [0-9]{1,3}\ [0-9]{1,3}$ ]]
}
