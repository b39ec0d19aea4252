# LMRChanger in the person's language: under German and Japanese locales its usage text and the
# message of a failed change (a picture that is gone), on standard error and as a notification, are
# the catalogs' texts; under "C" and an English locale they are the English texts, byte for byte.
source "$LUMORA_TESTLIB"
changer_home
LOCALEDIR=$LUMORA_BIN_DIR/../share/locale
# gettext reads the catalogs only in a locale that exists; ./dev.sh test generates these.
for locale in de_DE ja_JP en_US; do
  locale -a | grep -qix "$locale.utf8" || { fail "the locale $locale.UTF-8 is not generated (./dev.sh test does it)"; finish; }
done

# translated LANGUAGE LOCALE MSGID: the catalog's text for MSGID, read with gettext itself.
translated() { TEXTDOMAINDIR=$LOCALEDIR LANGUAGE=$1 LC_ALL=$2 gettext -d lumora -- "$3"; }
# format FORMAT ARG...: as the program formats, with the catalogs' numbered arguments ("%2$s").
format() { perl -e 'binmode STDOUT; printf shift, @ARGV' -- "$@"; }
in_locale() { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$@"; }

solid_picture "$T/pics/gone.png" red 64x48
queue "$T/pics/gone.png"
rm "$T/pics/gone.png"
MISSING='Queue entry %d of "%s" names no picture file that exists; the wallpaper was not changed.'
ENGLISH_HELP=$(in_locale C "$CHANGER" --help)
check "C: the usage text is the English one" grep -qx 'Usage: LMRChanger \[--next | --previous | --refresh\]' \
  <<<"$ENGLISH_HELP"
ENGLISH_FAILURE=$(format "$MISSING" 0 "$QUEUE")

have_dunst=0
if command -v dunst >/dev/null && command -v dunstctl >/dev/null; then
  have_dunst=1
  start_session_bus
  spawn dunst
  wait_for 20 dunstctl is-paused
  # How many notifications shown so far hold the text.
  notifications_with() { dunstctl close-all; dunstctl history | { grep -oF "$1" || true; } | wc -l; }
else
  echo "SKIP: notification checks (dunst is not installed)"
fi

for locale in de_DE.UTF-8 ja_JP.UTF-8 en_US.UTF-8 C; do
  language=${locale%%_*}
  help=$(in_locale "$locale" "$CHANGER" --help)
  if [ "$language" = de ] || [ "$language" = ja ]; then
    want_help=$(translated "$language" "$locale" "$ENGLISH_HELP
")
    want_failure=$(format "$(translated "$language" "$locale" "$MISSING")" 0 "$QUEUE")
    check "$locale: the usage text is translated" test "$want_help" != "$ENGLISH_HELP"
  else
    want_help=$ENGLISH_HELP
    want_failure=$ENGLISH_FAILURE
  fi
  check "$locale: --help prints the catalog's usage text" test "$help" = "$want_help"

  # No terminal on standard error: the person learns of it as a notification too. Each run is a
  # new hour for the notification record, so every locale's failure is shown.
  rm -f "$XDG_RUNTIME_DIR/Lumora-notified"
  set_index -1
  # What dunst shows goes to its history once closed; its JSON escapes quotes and backslashes.
  shown=$(sed 's/["\\]/\\&/g' <<<"$want_failure")
  [ $have_dunst = 0 ] || before=$(notifications_with "$shown")
  set +e; in_locale "$locale" "$CHANGER" --next 2>"$T/err.$language"; rc=$?; set -e
  check "$locale: a missing picture fails with 1" test $rc -eq 1
  # The log line: the time, the framework's "Error: " from its own catalog, and the message.
  error=$(TEXTDOMAINDIR=/usr/share/locale LANGUAGE=$language LC_ALL=$locale gettext -d wxstd-3.2 "Error: ")
  [ "$language" = de ] || [ "$language" = ja ] || error="Error: "
  line=$(cat "$T/err.$language")
  check "$locale: standard error has the catalog's message ($line)" \
    test "${line#*: }" = "$error$want_failure" -a "$(wc -l <"$T/err.$language")" -eq 1
  if [ $have_dunst = 1 ]; then
    check "$locale: the notification says it" wait_for 10 eval '[ "$(notifications_with "$shown")" -gt "$before" ]'
  fi
done
finish
