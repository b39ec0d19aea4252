# Every catalog in po/ is complete and sound: each message of the template translated, none fuzzy,
# placeholders and plural forms as msgfmt checks them; and the menu entry and the AppStream metainfo
# that the build merged them into still validate.
source "$LUMORA_TESTLIB"
PO=$LUMORA_SOURCE_DIR/po
SHARE=$LUMORA_BIN_DIR/../share
catalogs=("$PO"/*.po)
check "there are catalogs" test -e "${catalogs[0]}"
for po in "${catalogs[@]}"; do
  language=$(basename "$po" .po)
  stats=$(LC_ALL=C msgfmt -c --check-format --check-accelerators='&' --statistics -o /dev/null "$po" 2>&1)
  check "$language: msgfmt -c passes ($stats)" grep -qE '^[0-9]+ translated messages?\.$' <<<"$stats"
  check "$language: every message of the template translated" msgcmp "$po" "$PO/lumora.pot"
  check "$language: its language in the header" grep -qx "\"Language: $language\\\\n\"" "$po"
  check "$language: compiled into the build" test -s "$SHARE/locale/$language/LC_MESSAGES/lumora.mo"
  check "$language: in the menu entry" grep -q "^GenericName\[$language\]=" "$SHARE/applications/Lumora.desktop"
  check "$language: in the metainfo" grep -q "<summary xml:lang=\"$language\">" \
    "$SHARE/metainfo/com.tandrel.lumora.metainfo.xml"
done
check "the menu entry validates" desktop-file-validate "$SHARE/applications/Lumora.desktop"
check "the metainfo validates" appstreamcli validate --no-net "$SHARE/metainfo/com.tandrel.lumora.metainfo.xml"
finish
