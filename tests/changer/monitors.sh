# Several monitors on one Xvfb screen: RandR monitors laid over its single output, and its mode.

# monitors SPEC...: replaces the RandR monitors; "*NAME WxH+X+Y" marks the primary one. Xvfb has a
# single output; the first monitor takes it over, so the output's own whole-screen monitor goes.
monitors() {
  local old spec name geometry output=screen
  for old in $(xrandr --listmonitors | sed -n 's/^ *[0-9]*: [+*]*\([^ ]*\) .*/\1/p'); do
    xrandr --delmonitor "$old" >/dev/null 2>&1 || true
  done
  for spec in "$@"; do
    read -r name geometry <<<"$spec"
    local w=${geometry%%x*} rest=${geometry#*x}
    local h=${rest%%+*} pos=${rest#*+}
    xrandr --setmonitor "$name" "$w/500x$h/300+$pos" "$output" >/dev/null
    output=none
  done
}

# set_mode WxH: resizes the screen (and the root window) through a mode of the single output, up to
# the size Xvfb started with; the change reaches clients as RandR events, as a monitor plugged in.
set_mode() {
  local w=${1%x*} h=${1#*x}
  if ! xrandr | grep -q "^ *$1 "; then
    xrandr --newmode "$1" 100 "$w" $((w + 8)) $((w + 16)) $((w + 24)) "$h" $((h + 1)) $((h + 2)) $((h + 3))
    xrandr --addmode screen "$1"
  fi
  xrandr --output screen --mode "$1"
}
