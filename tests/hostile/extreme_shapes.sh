# Pictures of extreme shape through LMRChanger at every style: a line one pixel wide and two million
# long, across and down. Each run ends with status 0 and the screen shows the line fitted as the
# style says; covered, it is a solid band of its colour over the whole screen.
source "$LUMORA_TESTLIB"
changer_home
WIDE=$T/pics/wide.png
TALL=$T/pics/tall.png
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" --solid 2000000x1 FF0000 "$WIDE"
"$LUMORA_BIN_DIR/lumora_hostile_fixtures" --solid 1x2000000 0000FF "$TALL"
RED="255 0 0"

# show PICTURE STYLE HQ: one change with the automatic rules off.
show() {
  settings WallpaperStyle="$2" TileSmallPictures=0 SmartCover=0 HQResampling="$3" Background=#FF8000
  queue "$1"
  local rc=0
  run_changer --next || rc=$?
  check "$(basename "$1") style $2 quality $3: status 0 (got $rc: $(cat "$T/changer.err"))" test $rc -eq 0
}

# The whole screen in the colour: corners, edges and middle.
FULL=("0 0" "1919 0" "0 1079" "1919 1079" "960 540" "5 700")
expect_full() { # name colour
  local p specs=()
  for p in "${FULL[@]}"; do specs+=("$p $2"); done
  expect_pixels "$1" "${specs[@]}"
}

for hq in 0 1; do
  show "$WIDE" 4 "$hq"
  check "wide, Cover, quality $hq: the bitmap has the screen's size" test "$(bitmap_size)" = 1920x1080
  expect_full "wide, Cover, quality $hq: a solid band over the screen" RED
  show "$TALL" 4 "$hq"
  expect_full "tall, Cover, quality $hq: a solid band over the screen" BLUE

  show "$WIDE" 3 "$hq"
  check "wide, Scale, quality $hq: the bitmap is the screen's width and one row" test "$(bitmap_size)" = 1920x1
  expect_pixels "wide, Scale, quality $hq: one row across the middle" \
    "0 539 RED" "1919 539 RED" "960 538 ORANGE" "960 540 ORANGE"
  show "$TALL" 3 "$hq"
  check "tall, Scale, quality $hq: one column of the screen's height" test "$(bitmap_size)" = 1x1080
  expect_pixels "tall, Scale, quality $hq: one column down the middle" \
    "959 0 BLUE" "959 1079 BLUE" "958 540 ORANGE" "960 540 ORANGE"
done

show "$WIDE" 0 0
expect_pixels "wide, Center: the middle of the line across the middle row" \
  "0 539 RED" "1919 539 RED" "960 538 ORANGE" "960 540 ORANGE"
show "$TALL" 0 0
expect_pixels "tall, Center: the middle of the line down the middle column" \
  "959 0 BLUE" "959 1079 BLUE" "958 540 ORANGE" "960 540 ORANGE"
for style in 1 2; do
  show "$WIDE" $style 0
  expect_full "wide, style $style: the line repeated or stretched over the screen" RED
  show "$TALL" $style 0
  expect_full "tall, style $style: the line repeated or stretched over the screen" BLUE
done

xwd -root -silent | convert xwd:- "${SCREENSHOT:-/dev/null}" 2>/dev/null || true
finish
