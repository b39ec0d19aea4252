# --help and --version of the three real programs: the text on stdout, status 0, no display needed,
# and nothing in the home, the settings, the queue or the session folder created or changed.
source "$LUMORA_TESTLIB"
new_home
unset DISPLAY WAYLAND_DISPLAY
version=$(sed -n 's/^project(Lumora VERSION \([0-9.]*\) .*/\1/p' "$LUMORA_SOURCE_DIR/CMakeLists.txt")

# A user who has used Lumora: settings with a queue position, a queue, a picture, autostart entries.
mkdir -p "$LUMORA_DATA_DIR" "$(dirname "$LUMORA_CONF")" "$XDG_CONFIG_HOME/autostart" "$T/pics"
convert -size 64x48 xc:red "$T/pics/red.png"
printf '[Lumora]\nWallpaperIndex=0\nChangeAtInterval=1\nInterval=1\n' >"$LUMORA_CONF"
printf '1 | %s\r\n1 | %s\r\n' "$T/pics/red.png" "$T/pics/red.png" >"$LUMORA_DATA_DIR/wallpapers.dat"
printf '[Desktop Entry]\nType=Application\nName=LMRAgent\nExec=LMRAgent\n' \
  >"$XDG_CONFIG_HOME/autostart/LMRAgent.desktop"
state() { find "$HOME" "$XDG_RUNTIME_DIR" -printf '%y %p %s %T@\n' | sort; }
before=$(state)

run() { # PROGRAM ARG: its status in $rc, stdout in $T/out/stdout, stderr in $T/out/stderr
  mkdir -p "$T/out"
  set +e; timeout 20 "$LUMORA_BIN_DIR/$1" "$2" >"$T/out/stdout" 2>"$T/out/stderr"; rc=$?; set -e
}

for program in Lumora LMRChanger LMRAgent; do
  for arg in --version --VERSION; do
    run $program $arg
    check "$program $arg: status 0" test $rc -eq 0
    check "$program $arg: name and version" test "$(head -1 "$T/out/stdout")" = "$program $version"
    check "$program $arg: copyright line" grep -q '^Copyright (C) .* Tandrel$' "$T/out/stdout"
    check "$program $arg: nothing on stderr" test ! -s "$T/out/stderr"
  done
  for arg in --help --Help; do
    run $program $arg
    check "$program $arg: status 0" test $rc -eq 0
    check "$program $arg: usage line" grep -q "^Usage: $program\( \|\$\)" <(head -1 "$T/out/stdout")
    check "$program $arg: lists --version" grep -q -- '--version' "$T/out/stdout"
    check "$program $arg: lines fit a terminal" test "$(awk '{ if (length > m) m = length } END { print m }' \
      "$T/out/stdout")" -le 79
    check "$program $arg: nothing on stderr" test ! -s "$T/out/stderr"
  done
  # An answer that cannot be written is not a success.
  set +e; "$LUMORA_BIN_DIR/$program" --version >/dev/full 2>/dev/null; rc=$?; set -e
  check "$program --version into a full disk: status 1" test $rc -eq 1
done
grep -q -- '--previous' <("$LUMORA_BIN_DIR/LMRChanger" --help) || fail "the changer's usage names --previous"

# Together with another argument they are bad arguments for the changer, as any second argument is.
for args in "--help --next" "--next --version" "--version --version"; do
  set +e; "$LUMORA_BIN_DIR/LMRChanger" $args >"$T/out/stdout" 2>/dev/null; rc=$?; set -e
  check "LMRChanger $args: status 2" test $rc -eq 2
  check "LMRChanger $args: prints nothing" test ! -s "$T/out/stdout"
done

after=$(state)
check "nothing in the home, the settings or the session folder changed" test "$after" = "$before"
[ "$after" = "$before" ] || diff <(echo "$before") <(echo "$after") >&2 || true
finish
