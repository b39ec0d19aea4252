#!/usr/bin/env bash
# Prepares the Windows cross toolchain on Debian bookworm: MinGW-w64 (posix threads), Wine, NSIS,
# and a static wxWidgets 3.2 for MSW with libpng and libjpeg-turbo, all built from Debian's own
# source packages. The built prefix is cached outside the work tree under a key made of the
# source and compiler versions, so a second run only checks the key and prints the prefix.
# giflib and stb_image (also from Debian's source) are separate cached pieces inside that prefix,
# each with its own marker file: adding or updating one never rebuilds wxWidgets.
#
#   scripts/windows/prepare-toolchain.sh            prepare (if needed); last line of stdout = prefix
#   LUMORA_MINGW_CACHE=/some/dir ...                 cache root (default /var/cache/lumora-mingw)
set -euo pipefail

HOST=x86_64-w64-mingw32
# Bump when the build recipe below changes, so old prefixes are not reused.
RECIPE=1
CACHE=${LUMORA_MINGW_CACHE:-/var/cache/lumora-mingw}
JOBS=$(nproc)
export DEBIAN_FRONTEND=noninteractive

log() { echo "prepare-toolchain: $*" >&2; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
APT=($SUDO apt-get -o DPkg::Lock::Timeout=900 -q)

PACKAGES=(
  g++-mingw-w64-x86-64 libz-mingw-w64-dev nasm
  cmake make ninja-build dpkg-dev
  wine wine64 xvfb x11-apps x11-utils faketime
  imagemagick nsis unzip
)

install_packages() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  # Recommends of wine would pull in the 32-bit and multimedia stacks, none of which the tests use.
  "${APT[@]}" install -y --no-install-recommends "${missing[@]}" >&2 \
    || { "${APT[@]}" update >&2; "${APT[@]}" install -y --no-install-recommends "${missing[@]}" >&2; }
}

# Debian's source index is only needed to learn the versions and fetch the sources.
ensure_deb_src() {
  apt-cache showsrc --only-source wxwidgets3.2 2>/dev/null | grep -q '^Version:' && return 0
  log "adding a deb-src entry for bookworm"
  $SUDO tee /etc/apt/sources.list.d/lumora-debsrc.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  "${APT[@]}" update >&2
}

src_version() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

install_packages
ensure_deb_src

WX_V=$(src_version wxwidgets3.2)
PNG_V=$(src_version libpng1.6)
JPEG_V=$(src_version libjpeg-turbo)
GIF_V=$(src_version giflib)
STB_V=$(src_version libstb)
GCC_V=$($HOST-g++-posix -dumpfullversion)
[ -n "$WX_V" ] && [ -n "$PNG_V" ] && [ -n "$JPEG_V" ] && [ -n "$GIF_V" ] && [ -n "$STB_V" ] || { log "source versions not found"; exit 1; }
KEY="r$RECIPE-gcc$GCC_V-wx$WX_V-png$PNG_V-jpeg$JPEG_V"
KEY=${KEY//[^A-Za-z0-9.+_-]/_}
PREFIX=$CACHE/$KEY

$SUDO mkdir -p "$CACHE"
[ -w "$CACHE" ] || $SUDO chown "$(id -u):$(id -g)" "$CACHE"

# One builder at a time; a second caller waits and then finds the finished prefix.
exec 9>"$CACHE/.lock"
flock 9

# The programs decode GIF pictures with giflib, as the Linux build does. Its library sources are
# compiled directly: the upstream Makefile builds shared libraries and tools for the build machine.
ensure_giflib() {
  [ "$(cat "$PREFIX/.giflib" 2>/dev/null)" = "$GIF_V" ] && return 0
  local t0=$SECONDS work=$CACHE/build-giflib-$KEY src f objs=()
  rm -rf "$work"
  mkdir -p "$work"
  log "fetching and building giflib $GIF_V"
  (cd "$work" && apt-get -q source "giflib=$GIF_V" >&2)
  src=$(ls -d "$work"/giflib-*/ | head -1)
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    "$HOST-gcc-posix" -O2 -c "$src/$f.c" -o "$work/$f.o" >&2
    objs+=("$work/$f.o")
  done
  rm -f "$PREFIX/lib/libgif.a"
  "$HOST-ar" rcs "$PREFIX/lib/libgif.a" "${objs[@]}"
  install -m 644 "$src/gif_lib.h" "$PREFIX/include/gif_lib.h"
  rm -rf "$work"
  printf '%s\n' "$GIF_V" >"$PREFIX/.giflib"
  log "built giflib $GIF_V into $PREFIX in $((SECONDS - t0))s"
}

# BMP pictures are decoded with stb_image, compiled into the programs from its header as on Linux,
# where Debian's libstb-dev installs it: the piece is that header from Debian's own libstb source.
ensure_stb() {
  [ "$(cat "$PREFIX/.stb" 2>/dev/null)" = "$STB_V" ] && return 0
  local work=$CACHE/build-stb-$KEY src
  rm -rf "$work"
  mkdir -p "$work"
  log "fetching stb $STB_V"
  (cd "$work" && apt-get -q source "libstb=$STB_V" >&2)
  src=$(ls -d "$work"/libstb-*/ | head -1)
  install -D -m 644 "$src/stb_image.h" "$PREFIX/include/stb/stb_image.h"
  rm -rf "$work"
  printf '%s\n' "$STB_V" >"$PREFIX/.stb"
  log "installed stb_image.h $STB_V into $PREFIX"
}

if [ -f "$PREFIX/.complete" ]; then
  log "cached: $PREFIX"
  ensure_giflib
  ensure_stb
  echo "$PREFIX"
  exit 0
fi

T0=$SECONDS
WORK=$CACHE/build-$KEY
rm -rf "$PREFIX" "$WORK"
mkdir -p "$WORK/src" "$PREFIX"
cd "$WORK/src"
log "fetching sources: wxwidgets3.2 $WX_V, libpng1.6 $PNG_V, libjpeg-turbo $JPEG_V"
apt-get -q source "wxwidgets3.2=$WX_V" "libpng1.6=$PNG_V" "libjpeg-turbo=$JPEG_V" >&2
WX_SRC=$(ls -d "$WORK"/src/wxwidgets3.2-*/ | head -1)
PNG_SRC=$(ls -d "$WORK"/src/libpng1.6-*/ | head -1)
JPEG_SRC=$(ls -d "$WORK"/src/libjpeg-turbo-*/ | head -1)

# The default compiler alternative uses the win32 thread model, which lacks std::thread;
# the -posix compilers are called by name everywhere.
export CC=$HOST-gcc-posix CXX=$HOST-g++-posix
cat >"$WORK/toolchain.cmake" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER $HOST-gcc-posix)
set(CMAKE_CXX_COMPILER $HOST-g++-posix)
set(CMAKE_RC_COMPILER $HOST-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$HOST $PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC
CM=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$PREFIX"
    -DCMAKE_BUILD_TYPE=Release)

log "building libjpeg-turbo"
cmake -S "$JPEG_SRC" -B "$WORK/jpeg" "${CM[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF >&2
cmake --build "$WORK/jpeg" -j "$JOBS" >&2
cmake --install "$WORK/jpeg" >&2

log "building libpng"
# The static zlib is named explicitly: FindZLIB would prefer libz.dll.a and so need zlib1.dll.
cmake -S "$PNG_SRC" -B "$WORK/png" "${CM[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
  -DZLIB_LIBRARY=/usr/$HOST/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$HOST/include >&2
cmake --build "$WORK/png" -j "$JOBS" >&2
cmake --install "$WORK/png" >&2

log "building wxWidgets (the long step)"
mkdir -p "$WORK/wx" && cd "$WORK/wx"
# Debian's source has the bundled image libraries and expat removed: use the ones built above.
PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:/usr/$HOST/lib/pkgconfig \
CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" \
"$WX_SRC/configure" --host=$HOST --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" \
  --prefix="$PREFIX" \
  --with-msw --disable-shared --enable-unicode \
  --with-libpng=sys --with-libjpeg=sys --with-zlib=sys --without-libtiff \
  --without-expat --with-regex=builtin \
  --disable-webview --disable-mediactrl --disable-stc --disable-ribbon --disable-propgrid \
  --disable-richtext --disable-aui --disable-html --disable-xrc --disable-debug_info >&2
make -j"$JOBS" >&2
make install >&2

cd "$CACHE"
rm -rf "$WORK"
printf 'key=%s\nseconds=%s\n' "$KEY" "$((SECONDS - T0))" >"$PREFIX/.complete"
log "built $PREFIX in $((SECONDS - T0))s"
ensure_giflib
ensure_stb
echo "$PREFIX"
