#!/usr/bin/env bash
# The Windows lane: cross-builds the three programs with MinGW-w64 and runs their tests under Wine.
#   scripts/windows/test.sh              toolchain (cached), build, Wine tests, ZIP and installer
#   LUMORA_WINDOWS_BUILD_DIR=DIR ...      build directory (default <repo>/build-windows)
# The toolchain and an initialised Wine prefix are cached under LUMORA_MINGW_CACHE
# (default /var/cache/lumora-mingw); every test copies the prefix into its own temporary one.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${LUMORA_WINDOWS_BUILD_DIR:-$ROOT/build-windows}
CACHE=${LUMORA_MINGW_CACHE:-/var/cache/lumora-mingw}
START=$SECONDS
step() { echo "=== windows lane: $* ($((SECONDS - START))s)"; }

step "toolchain"
PREFIX=$("$ROOT/scripts/windows/prepare-toolchain.sh" | tail -1)

step "build"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DLUMORA_MINGW_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DLUMORA_WERROR=ON
cmake --build "$BUILD"

step "wine prefix"
export LUMORA_WINE_TEMPLATE
LUMORA_WINE_TEMPLATE=$("$ROOT/scripts/windows/prepare-wineprefix.sh" "$CACHE")

step "tests"
ctest --test-dir "$BUILD" --output-on-failure -j2 --timeout 300

step "package"
(cd "$BUILD" && cpack >/dev/null)
zip=$(ls -t "$BUILD"/Lumora-*-win64.zip | head -1)
setup=$(ls -t "$BUILD"/Lumora-*-win64.exe | head -1)
listing=$(unzip -Z1 "$zip")
for file in Lumora.exe LMRChanger.exe LMRAgent.exe README.txt LICENSE.txt; do
  grep -q "/$file\$" <<<"$listing" || { echo "package lacks $file" >&2; exit 1; }
done
# Every language's catalog beside the programs, with the framework's where Debian has one.
for po in "$ROOT"/po/*.po; do
  language=$(basename "$po" .po)
  grep -q "/locale/$language/LC_MESSAGES/lumora.mo\$" <<<"$listing" ||
    { echo "package lacks the $language catalog" >&2; exit 1; }
done
grep -q "/locale/de/LC_MESSAGES/wxstd-3.2.mo\$" <<<"$listing" ||
  { echo "package lacks the framework's catalogs" >&2; exit 1; }
# The texts open in any Windows editor: Windows line ends, the licence with the libraries' notices.
licence=$(unzip -p "$zip" "*/LICENSE.txt")
grep -q $'^MIT License\r$' <<<"$licence" || { echo "LICENSE.txt lacks the licence" >&2; exit 1; }
grep -q 'based in part on the work of the Independent JPEG Group' <<<"$licence" ||
  { echo "LICENSE.txt lacks the notices of the libraries" >&2; exit 1; }
readme=$(unzip -p "$zip" "*/README.txt")
grep -q $'^Version [0-9.]*\r$' <<<"$readme" || { echo "README.txt lacks the version" >&2; exit 1; }
step "done: $zip $setup"
