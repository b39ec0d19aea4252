# The Debian package built from this tree: lintian-clean, complete, with valid metadata; installed
# into a throwaway root, run from there and purged without a trace, its dependencies resolvable by
# apt; the user's settings and data untouched throughout. Nothing is installed on this machine.
source "$LUMORA_TESTLIB"
new_home
: "${LUMORA_BUILD_DIR:?run through ctest}"
for tool in cpack dpkg-deb lintian appstreamcli desktop-file-validate readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (./dev.sh test installs it)"; exit 77; }
done
version=$(sed -n 's/^project(Lumora VERSION \([0-9.]*\) .*/\1/p' "$LUMORA_SOURCE_DIR/CMakeLists.txt")

# The package, made from the finished build in this test's own folder.
mkdir -p "$T/pkg"
(cd "$T/pkg" && cpack --config "$LUMORA_BUILD_DIR/CPackConfig.cmake" -B "$T/pkg") >"$T/cpack.log" 2>&1 ||
  { cat "$T/cpack.log" >&2; fail "cpack makes the package"; finish; }
deb=$T/pkg/lumora_${version}_amd64.deb
check "the package is named lumora_<version>_amd64.deb" test -f "$deb"
[ -f "$deb" ] || finish

# Lintian: no error and no warning (information tags are allowed).
set +e; lintian --tag-display-limit 0 "$deb" >"$T/lintian.log" 2>&1; set -e
check "lintian reports no error and no warning" bash -c "! grep -E '^[EW]: ' '$T/lintian.log'"
grep -E '^[EW]: ' "$T/lintian.log" >&2 || true

# Contents and control fields.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$T/contents"
for path in /usr/bin/Lumora /usr/bin/LMRChanger /usr/bin/LMRAgent /usr/libexec/lumora/lumora-change \
    /usr/share/man/man1/Lumora.1.gz /usr/share/man/man1/LMRChanger.1.gz /usr/share/man/man1/LMRAgent.1.gz \
    /usr/share/doc/lumora/copyright /usr/share/doc/lumora/changelog.gz \
    /usr/share/metainfo/com.tandrel.lumora.metainfo.xml /usr/share/applications/Lumora.desktop \
    /usr/share/icons/hicolor/64x64/apps/lumora.png /usr/share/icons/hicolor/scalable/apps/lumora.svg; do
  check "the package holds $path" grep -qx "$path" "$T/contents"
done
# The catalogs of every language, and the menu entry with their names.
for po in "$LUMORA_SOURCE_DIR"/po/*.po; do
  language=$(basename "$po" .po)
  check "the package holds the $language catalog" \
    grep -qx "/usr/share/locale/$language/LC_MESSAGES/lumora.mo" "$T/contents"
done
check "no maintainer scripts: the package runs nothing when installed or removed" \
  test "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -vx '\./' | sort | tr '\n' ' ')" = "./control ./md5sums "
check "the description fits 80 columns" \
  test "$(dpkg-deb -f "$deb" Description | awk '{ if (length > m) m = length } END { print m }')" -le 80

# Every place that names the version names this one.
mkdir -p "$T/x"
dpkg-deb -x "$deb" "$T/x"
check "the changelog's latest entry is this version" \
  test "$(zcat "$T/x/usr/share/doc/lumora/changelog.gz" | head -1)" = "lumora ($version) unstable; urgency=medium"
check "the metainfo's latest release is this version" \
  grep -q "<release version=\"$version\"" "$T/x/usr/share/metainfo/com.tandrel.lumora.metainfo.xml"
check "the manual pages name this version" \
  bash -c "zcat '$T'/x/usr/share/man/man1/*.1.gz | grep '^\.TH ' | grep -vc '\"Lumora $version\"' | grep -qx 0"

# The dependencies are exactly the packages of the libraries that the programs load.
owner() { # the package that holds a library, under either of its merged-/usr paths
  local p=$1 real; real=$(readlink -f "$p")
  { dpkg -S "$p" || dpkg -S "$real" || dpkg -S "${real#/usr}"; } 2>/dev/null | head -1 | cut -d: -f1
}
for program in $(find "$T/x" -type f -perm -u+x); do readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; done |
  sort -u | while read -r lib; do
    owner "$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64/ { print $NF; exit }')"
  done | sort -u >"$T/needed-packages"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u >"$T/depends"
check "Depends names exactly the packages of the loaded libraries" diff "$T/needed-packages" "$T/depends"

# Metadata that software centres and menus read.
check "the AppStream metainfo validates, together with the menu entry and icons it names" \
  appstreamcli validate-tree --no-net --pedantic "$T/x"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' \
  "$T/x/usr/share/metainfo/com.tandrel.lumora.metainfo.xml")
check "its launchable is the installed menu entry" test -f "$T/x/usr/share/applications/$launchable"
check "the menu entry validates" desktop-file-validate "$T/x/usr/share/applications/Lumora.desktop"
check "the menu entry is translated" grep -q '^GenericName\[de\]=' "$T/x/usr/share/applications/Lumora.desktop"
check "the metainfo is translated" grep -q '<summary xml:lang="ja">' \
  "$T/x/usr/share/metainfo/com.tandrel.lumora.metainfo.xml"
for page in Lumora LMRChanger LMRAgent; do
  set +e
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$T/x/usr/share/man/man1/$page.1.gz" \
    >/dev/null 2>"$T/man.err"
  set -e
  check "$page(1) renders without a warning" test ! -s "$T/man.err"
  cat "$T/man.err" >&2
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT DESKTOPS; do
    check "$page(1) has $section" bash -c "zcat '$T/x/usr/share/man/man1/$page.1.gz' | grep -q '^\.SH \"*$section'"
  done
done

# Install into a throwaway root with its own dpkg database, where a user already has Lumora's files.
root=$T/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
user=$root/home/user
mkdir -p "$user/.config/Tandrel/Lumora" "$user/.local/share/Tandrel/Lumora" "$user/.config/autostart"
printf '[Lumora]\nWallpaperIndex=3\nInterval=5\n' >"$user/.config/Tandrel/Lumora/Lumora.conf"
printf '1 | /home/user/Pictures/a.jpg\r\n' >"$user/.local/share/Tandrel/Lumora/wallpapers.dat"
printf '1 | 1 | /home/user/Pictures\r\n' >"$user/.local/share/Tandrel/Lumora/folders.dat"
printf 'BM' >"$user/.local/share/Tandrel/Lumora/LMRWallpaper.bmp"
printf '[Desktop Entry]\nType=Application\nName=LMRAgent\nExec=/usr/bin/LMRAgent\n' \
  >"$user/.config/autostart/LMRAgent.desktop"
snapshot() { # every path outside dpkg's own database, with the content of each file
  (cd "$1" && find . -path ./var/lib/dpkg -prune -o -printf '%y %p %m\n' | sort &&
    find . -path ./var/lib/dpkg -prune -o -type f -exec md5sum {} + | sort)
}
before=$(snapshot "$root")
home_before=$(snapshot "$HOME")
host_state=$(dpkg-query -W -f='${Status}' lumora 2>/dev/null || true)

# The libraries come from this machine, so the throwaway root needs no copies of them.
dpkg --root="$root" --force-depends --install "$deb" >"$T/dpkg.log" 2>&1 ||
  { cat "$T/dpkg.log" >&2; fail "dpkg installs the package into the throwaway root"; }
check "dpkg lists it as installed there" \
  test "$(dpkg --root="$root" -s lumora 2>/dev/null | sed -n 's/^Status: //p')" = "install ok installed"
set +e; out=$("$root/usr/bin/LMRChanger" --version); rc=$?; set -e
check "the installed LMRChanger --version answers" test $rc -eq 0 -a "$(head -1 <<<"$out")" = "LMRChanger $version"
for program in Lumora LMRAgent; do
  check "the installed $program --version answers" \
    test "$("$root/usr/bin/$program" --version | head -1)" = "$program $version"
done
# A real change through the installed programs: LMRChanger hands it to the installed lumora-change.
(
  export HOME=$T/change-home XDG_CONFIG_HOME=$T/change-home/.config XDG_DATA_HOME=$T/change-home/.local/share
  export LUMORA_DESKTOP_BACKEND=x11
  data=$XDG_DATA_HOME/Tandrel/Lumora
  mkdir -p "$data"
  convert -size 64x48 xc:lime "$T/lime.png"
  printf '1 | %s\r\n' "$T/lime.png" >"$data/wallpapers.dat"
  start_xvfb 640x480x24
  set +e; "$root/usr/bin/LMRChanger" --next 2>"$T/change.err"; rc=$?; set -e
  check "the installed LMRChanger --next changes the wallpaper" test $rc -eq 0 -a -s "$data/LMRWallpaper.bmp"
  cat "$T/change.err" >&2
  kill "${PIDS[-1]}" 2>/dev/null || true
  exit $FAILS
) || FAILS=$((FAILS + 1))
check "the installed LMRAgent finds its icon beside it" test -f "$root/usr/share/icons/hicolor/64x64/apps/lumora.png"
check "the user's files are untouched by the installation" \
  test "$(snapshot "$root" | grep ' \./home/')" = "$(grep ' \./home/' <<<"$before")"

dpkg --root="$root" --purge lumora >>"$T/dpkg.log" 2>&1 ||
  { cat "$T/dpkg.log" >&2; fail "dpkg purges the package"; }
check "nothing of the package is left and the user's files are as they were" test "$(snapshot "$root")" = "$before"
[ "$(snapshot "$root")" = "$before" ] || diff <(echo "$before") <(snapshot "$root") >&2 || true
check "dpkg no longer knows it there" bash -c "! dpkg --root='$root' -s lumora >/dev/null 2>&1"
check "this machine's own dpkg state is unchanged" \
  test "$(dpkg-query -W -f='${Status}' lumora 2>/dev/null || true)" = "$host_state"
check "the test's home is untouched" test "$(snapshot "$HOME")" = "$home_before"

# apt resolves every dependency from the archive: on this machine, and on one with nothing
# installed at all. Simulations only; no lock taken, no cache written.
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  apt_sim() {
    apt-get -q -o Debug::NoLocking=1 -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= "$@" \
      install --simulate "$deb"
  }
  check "apt-get install --simulate resolves it on this machine" bash -c "$(declare -f apt_sim); deb='$deb'; apt_sim >'$T/apt.log' 2>&1"
  : >"$T/empty-status"
  set +e; apt_sim -o Dir::State::status="$T/empty-status" >"$T/apt-empty.log" 2>&1; rc=$?; set -e
  check "apt-get install --simulate resolves it on a system with nothing installed" test $rc -eq 0
  check "that plan installs lumora" grep -q '^Inst lumora ' "$T/apt-empty.log"
  [ $rc -eq 0 ] || tail -20 "$T/apt-empty.log" >&2
else
  echo "SKIP (part): no apt package lists on this machine (apt-get update fetches them)"
fi
finish
