# Monitor changes: the agent notices a new RandR layout (a new mode, a new primary monitor, a monitor
# set or deleted on its own) and has the changer draw the current wallpaper again for it, fitted to
# each monitor, without stepping the queue.
source "$LUMORA_TESTLIB"
source "$(dirname "$0")/agentlib.sh"
source "$(dirname "$0")/../changer/monitors.sh"
run_in_dbus_session

new_home
start_xvfb 4480x1440x24
export GDK_BACKEND=x11 LUMORA_DESKTOP_BACKEND=x11
unset WAYLAND_DISPLAY
prepare_programs
mkdir -p "$T/pictures" "$LUMORA_DATA_DIR"
convert -size 800x600 xc:blue -fill lime -draw "rectangle 0,0 399,299" "$T/pictures/first.png"
convert -size 80x60 xc:red "$T/pictures/second.png"
printf '1 | %s\r\n' "$T/pictures/first.png" "$T/pictures/second.png" >"$LUMORA_DATA_DIR/wallpapers.dat"
settings WallpaperStyle=4 SmartCover=0 TileSmallPictures=0 HQResampling=1 Background=#FF8000 \
  ChangeAtInterval=0 Interval=1 WallpaperIndex=-1
BITMAP=$LUMORA_DATA_DIR/LMRWallpaper.bmp

# pixel X Y: "r g b" of the root window there.
pixel() {
  xwd -root -silent -display "$DISPLAY" |
    convert xwd:- -format "%[fx:round(255*p{$1,$2}.r)] %[fx:round(255*p{$1,$2}.g)] %[fx:round(255*p{$1,$2}.b)]" info:
}
root_size() { xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# 1920x1080 primary on the left, 2560x1440 on the right; the first picture, covered on each.
monitors "*L 1920x1080+0+0" "R 2560x1440+1920+0"
"$AGENT_BIN/LMRChanger" --next
check "first picture shown (WallpaperIndex 0)" test "$(setting WallpaperIndex)" = 0
check "the right monitor is covered at 2560x1440" test "$(pixel 3000 600)" = "0 255 0"

start_watcher
start_agent
check "the agent is up (its icon is registered)" wait_for 15 eval '[ -n "$(sni_items)" ]'

# Two 1920x1080 monitors on a 3840x1080 root: the mode change is what sends RandR's events.
monitors "*A 1920x1080+0+0" "B 1920x1080+1920+0"
set_mode 3840x1080
check "the root window shrank" test "$(root_size)" = 3840x1080
check "the wallpaper is drawn again for the new right monitor" \
  wait_for 20 eval '[ "$(pixel 3000 600)" = "0 0 255" ]'
check "... covered at its own size" test "$(pixel 2870 530)" = "0 255 0"
check "the queue did not step" test "$(setting WallpaperIndex)" = 0
check "the bitmap is still the primary monitor's" test "$(identify -format %wx%h "$BITMAP")" = 1920x1080

# The large monitor becomes the primary one: the bitmap is made anew at its size.
monitors "*R 2560x1440+0+0" "L 1920x1080+2560+0"
set_mode 4480x1440
check "a new primary monitor gets a bitmap of its size" \
  wait_for 20 eval '[ "$(identify -format %wx%h "$BITMAP" 2>/dev/null)" = 2560x1440 ]'
check "... and the wallpaper follows it" wait_for 10 eval '[ "$(pixel 2600 10)" = "0 255 0" ]'
check "... with the colour below the smaller monitor" test "$(pixel 3000 1300)" = "255 128 0"
check "the queue still did not step" test "$(setting WallpaperIndex)" = 0

# A monitor set up on its own over the strip below the smaller one, with no mode or output changed
# (xrandr --setmonitor alone): RandR sends none of its own events for it, only the root window's
# ConfigureNotify.
xrandr --setmonitor S 1920/500x360/100+2560+1080 none
check "a monitor added with --setmonitor alone gets the wallpaper" \
  within 20 eval '[ "$(pixel 4400 1420)" = "0 0 255" ]'
check "... covered at its own size" test "$(pixel 2600 1090)" = "0 255 0"
xrandr --delmonitor S
check "... and the colour comes back when it is deleted" within 20 eval '[ "$(pixel 4400 1420)" = "255 128 0" ]'
check "the queue never stepped" test "$(setting WallpaperIndex)" = 0

check "the agent still runs" kill -0 "$AGENT"
check "nothing went to stderr" test ! -s "$T/agent.err"
kill -TERM "$AGENT"
finish
