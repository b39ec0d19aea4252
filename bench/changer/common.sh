# shellcheck shell=bash
# What the changer benchmarks share: the anchors and tools from Debian, the test pictures, a private
# home with the changer's settings, and Xvfb screens. Sourced with HERE set to this folder; makes
# the pictures named in PICTURES (all when it is empty) in the folder W, which it creates.
# The anchors, from Debian, and djpeg for the decode floor.
need=()
for p in feh hsetroot libvips-tools imagemagick xvfb x11-apps libjpeg-turbo-progs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=900 "${need[@]}"
fi

W=$(mktemp -d /tmp/lumora-bench.XXXXXX)
XVFB=""
cleanup() { [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null; rm -rf "$W"; }
trap cleanup EXIT
read -ra WX_FLAGS <<<"$(wx-config --cxxflags --libs core,base | tr "\n" " ")"
g++ -O2 -o "$W/make_picture" "$HERE/make_picture.cpp" "${WX_FLAGS[@]}" -ljpeg

# name, size, grain: large photographs, a PNG, and pictures that every screen or most must enlarge.
ALL_PICTURES=(photo5472.jpg photo10000.jpg photo3000.png photo2400.jpg photo1280.jpg gif400.gif)
declare -A MAKE=([photo5472.jpg]="5472 3648 48" [photo10000.jpg]="10000 7000 48" [photo3000.png]="3000 2000 48"
                 [photo2400.jpg]="2400 1600 48" [photo1280.jpg]="1280 854 48" [gif400.gif]="400 300 16")
# shellcheck disable=SC2034  # used by the scripts that source this one
declare -A SIZE=([photo5472.jpg]="5472x3648 JPEG" [photo10000.jpg]="10000x7000 JPEG"
                 [photo3000.png]="3000x2000 PNG" [photo2400.jpg]="2400x1600 JPEG"
                 [photo1280.jpg]="1280x854 JPEG" [gif400.gif]="400x300 GIF")
[ ${#PICTURES[@]} -gt 0 ] || PICTURES=("${ALL_PICTURES[@]}")
echo "making pictures..." >&2
for pic in "${PICTURES[@]}"; do
  read -r pw ph grain <<<"${MAKE[$pic]}"
  case $pic in
    *.gif) "$W/make_picture" "$pw" "$ph" "$W/$pic.png" "$grain"; convert "$W/$pic.png" -colors 256 "$W/$pic" ;;
    *) "$W/make_picture" "$pw" "$ph" "$W/$pic" "$grain" ;;
  esac
done

export HOME=$W/home XDG_CONFIG_HOME=$W/home/.config XDG_DATA_HOME=$W/home/.local/share NO_AT_BRIDGE=1
export XDG_RUNTIME_DIR=$W/run
# No notification service is asked: the benchmark measures the change, not a desktop's pop-ups.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export LUMORA_DESKTOP_BACKEND=x11
DATA=$XDG_DATA_HOME/Tandrel/Lumora
CONF=$XDG_CONFIG_HOME/Tandrel/Lumora/Lumora.conf
mkdir -p "$DATA" "$(dirname "$CONF")" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cover_settings() { printf '%s\n' WallpaperStyle=4 HQResampling=1 SmartCover=0 TileSmallPictures=0 >"$CONF"; }
default_settings() { : >"$CONF"; }

start_xvfb() {
  local fifo=$W/fifo n=""
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null || true
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB=$!
  read -r -t 20 n <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$n"
}

