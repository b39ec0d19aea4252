#!/usr/bin/env bash
# Lumora developer entry point. See README.md.
#   ./dev.sh run    install what is needed, build, and run the main job
#   ./dev.sh test   install what is needed, build, and run every test
#   ./dev.sh build  build only (no package installation)
#   ./dev.sh sanitize  build and run the in-process tests under the sanitizers (part of test)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${LUMORA_BUILD_DIR:-$ROOT/build}

# Everything the build, the programs and the tests need, from Debian.
PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format
  libwxgtk3.2-dev libgtest-dev googletest libjpeg-dev libpng-dev libgif-dev libstb-dev
  libdbusmenu-glib-dev libgtk-3-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libwayland-dev libglib2.0-dev
  libglib2.0-bin
  gsettings-desktop-schemas dconf-gsettings-backend
  xvfb xauth xdotool x11-utils x11-apps imagemagick dbus dbus-x11 nodejs strace
  trayer haskell-status-notifier-item-utils xfce4-panel sway waybar dunst xfconf
  x11-xserver-utils swaybg grim
  pcmanfm-qt pcmanfm openbox
  budgie-core gnome-flashback metacity
  lintian appstream desktop-file-utils man-db
  gettext locales wx3.2-i18n fonts-noto-cjk
)

# The locales that the translation tests run the programs in.
TEST_LOCALES=(de_DE.UTF-8 ja_JP.UTF-8 en_US.UTF-8)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=900 "${missing[@]}"
}

generate_locales() {
  local missing=() l
  for l in "${TEST_LOCALES[@]}"; do
    locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Generating locales: ${missing[*]}"
  for l in "${missing[@]}"; do
    $sudo sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    grep -qx "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen
}

build() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=ON
  cmake --build "$BUILD"
}

# The in-process test programs of the core and the picture loader once more, built with
# AddressSanitizer and UndefinedBehaviorSanitizer in a build directory of their own: a read or write
# outside a picture, or undefined behaviour such as an int that overflows, fails the run. Only these
# programs are built, not the end-to-end suite, so the lane costs minutes.
SANITIZED_TESTS=(files_tests storage_tests picture_tests change_tests hostile_pictures_test library_tests)
sanitizer_build() {
  local dir="$BUILD-asan"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=ON -DLUMORA_SANITIZE=ON
  cmake --build "$dir" --target "${SANITIZED_TESTS[@]}"
}
sanitizer_run() {
  local dir="$BUILD-asan" program
  for program in "${SANITIZED_TESTS[@]}"; do
    echo "== $program under AddressSanitizer and UndefinedBehaviorSanitizer"
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$dir/bin/$program" --gtest_brief=1
  done
}
sanitizer_lane() {
  sanitizer_build
  sanitizer_run
}

# Starts Xvfb on a free display (-displayfd), exports DISPLAY, and stops it when the script ends.
XVFB_PID=""
start_xvfb() {
  local size=${1:-1920x1080x24} fifo
  fifo=$(mktemp -u /tmp/lumora-xvfb.XXXXXX); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n=""; read -r -t 20 n <"$fifo" || true; rm -f "$fifo"
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$n"
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
}

cmd=${1:-}
case "$cmd" in
  build)
    build ;;
  test)
    install_packages
    generate_locales
    build
    # Every C and C++ file as .clang-format has it; the tests still run when that fails, and the
    # command fails at the end.
    format_rc=0
    cmake --build "$BUILD" --target format-check || format_rc=$?
    start_xvfb 1920x1080x24
    export NO_AT_BRIDGE=1
    # The sanitizer lane's build needs the processors while the end-to-end tests mostly wait for
    # their X servers and desktops, so it runs beside them, behind them in the scheduler's order.
    sanitizer_log=$(mktemp /tmp/lumora-asan-build.XXXXXX)
    nice -n 19 bash -c "$(declare -f sanitizer_build); $(declare -p ROOT BUILD SANITIZED_TESTS); sanitizer_build" \
      >"$sanitizer_log" 2>&1 &
    sanitizer_pid=$!
    trap 'kill $XVFB_PID $sanitizer_pid 2>/dev/null || true' EXIT
    ctest --test-dir "$BUILD" --output-on-failure -j2 --timeout 600
    sanitizer_rc=0
    wait "$sanitizer_pid" || sanitizer_rc=$?
    cat "$sanitizer_log"; rm -f "$sanitizer_log"
    [ "$sanitizer_rc" -eq 0 ] || { echo "the sanitizer lane's build failed" >&2; exit 1; }
    sanitizer_run
    # The Windows lane: cross-build with MinGW-w64 (toolchain cached after the first run) and run
    # the Windows programs' tests under Wine.
    LUMORA_WINDOWS_BUILD_DIR="$BUILD-windows" "$ROOT/scripts/windows/test.sh"
    if [ "$format_rc" -ne 0 ]; then
      echo "format-check failed: cmake --build $BUILD --target format rewrites the files" >&2
      exit 1
    fi
    ;;
  sanitize)
    sanitizer_lane ;;
  run)
    install_packages
    build
    exec "$ROOT/scripts/run-demo.sh" "$BUILD"
    ;;
  *)
    echo "usage: $0 run|test|build|sanitize" >&2; exit 2 ;;
esac
