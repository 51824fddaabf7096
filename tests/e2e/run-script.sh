#!/usr/bin/env bash
# Runs one automation script against a fresh copy of the demo restaurant on the test server.
#   run-script.sh APP SCRIPT SHOTS_DIR
# A script lists the sizes it runs at in a line "# sizes: 640x1136 1200x1920" (default
# 640x1136); screenshots of each run land in SHOTS_DIR/<script>/<size>/.
set -euo pipefail
app="$1"
script="$2"
shots_root="$3"
root="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
name="$(basename "$script" .txt)"

if [ -z "${DUNMO_TEST_DB_PORT:-}" ]; then
    echo "run-script: no test database server (run through scripts/test)" >&2
    exit 1
fi

sizes="$(sed -n 's/^#[[:space:]]*sizes:[[:space:]]*//p' "$script" | head -n 1)"
[ -n "$sizes" ] || sizes="640x1136"

work="$(mktemp -d "${TMPDIR:-/tmp}/dunmo-e2e-$name.XXXXXX")"
trap 'rm -rf "$work"' EXIT

status=0
for size in $sizes; do
    db="e2e_${name}_${size/x/_}_$$"
    "$root/scripts/db-server" load "$DUNMO_TEST_DB_DATADIR" "$DUNMO_TEST_DB_PORT" "$db" \
        "$root/db/schema.sql" "$root/db/demo.sql" >/dev/null
    shots="$shots_root/$name/$size"
    mkdir -p "$shots" "$work/profile-$size"
    # The test server's own account; the file is readable by this user only.
    (umask 077 && printf 'port = %s\ndatabase = %s\nusername = %s\npassword = %s\n' \
        "$DUNMO_TEST_DB_PORT" "$db" "${DUNMO_TEST_DB_USER:-root}" "$DUNMO_TEST_DB_PASSWORD" >"$work/$size.conf")
    export DUNMO_E2E_DATABASE="$db"
    if ! "$app" --headless --size "$size" --script "$script" --shots "$shots" \
        --profile "$work/profile-$size" --config "$work/$size.conf" --server "$DUNMO_TEST_DB_HOST"; then
        echo "run-script: $name failed at $size" >&2
        status=1
    fi
done
exit $status
