#!/usr/bin/env bash
# The launcher entry and the AppStream metadata pass their validators, name the same id, and every
# screenshot they offer is one of docs/screens.
# Usage: launcher_files_valid.sh DESKTOP_FILE METAINFO_FILE SCREENS_DIR
set -euo pipefail
desktop=$1 metainfo=$2 screens=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# Its hints count too: an entry without a main category lands in a catch-all corner of the menu.
notes=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects $desktop: $notes"
[ -z "$notes" ] || fail "desktop-file-validate: $notes"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

id=$(basename "$desktop" .desktop)
grep -qx "Icon=$id" "$desktop" || fail "the launcher's icon is not $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "no launchable $id.desktop"

shots=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo" | sed 's/<[^>]*>//g')
[ -n "$shots" ] || fail "the metadata has no screenshots"
for url in $shots; do
  [ -f "$screens/${url##*/}" ] || fail "screenshot $url is not in docs/screens"
done
echo "launcher entry and metadata valid; screenshots: $(echo $shots | wc -w)"
