#!/usr/bin/env bash
# Runs one automation script against a fresh copy of the demo restaurant on the test server.
#   run-script.sh APP SCRIPT SHOTS_DIR
# A script lists the sizes it runs at in a line "# sizes: 640x1136 1200x1920" (default
# 640x1136); screenshots of each run land in SHOTS_DIR/<script>/<size>/.
#
# More a script may ask for:
#   "# service-code: 12345678"  sets that settings service code through the application's own
#                               --set-service-code before the run (into a settings folder of
#                               the run's own; the runs never read the user's real settings)
#   "# restart"                 ends one run of the application there; the rest of the script
#                               runs in a new start with the same tablet profile and database
#   @DB_PORT@, @CLOSED_PORT@    are replaced by the test server's port and a loopback port
#                               nothing listens on
set -euo pipefail
app="$1"
script="$2"
shots_root="$3"
root="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
name="$(basename "$script" .txt)"
# shellcheck source=../../scripts/lib.sh
source "$root/scripts/lib.sh"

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
    export XDG_CONFIG_HOME="$work/config-$size"
    mkdir -p "$XDG_CONFIG_HOME"
    code="$(sed -n 's/^#[[:space:]]*service-code:[[:space:]]*//p' "$script" | head -n 1)"
    if [ -n "$code" ]; then
        printf '%s\n' "$code" | "$app" --set-service-code >/dev/null
    fi
    closed="$(free_port 34100)"
    # One part per start of the application, split at the "# restart" lines; each part keeps the
    # script's line numbers (the lines before it are blank), so failures name the script's line.
    awk -v prefix="$work/part-$size-" -v port="$DUNMO_TEST_DB_PORT" -v closed="$closed" '
        BEGIN { part = 1 }
        /^#[[:space:]]*restart[[:space:]]*$/ {
            part++
            for (i = 0; i < NR; i++) print "" > (prefix part ".txt")
            next
        }
        { gsub(/@DB_PORT@/, port); gsub(/@CLOSED_PORT@/, closed); print > (prefix part ".txt") }
    ' "$script"
    for part in $(ls "$work/part-$size-"*.txt | sort -V); do
        if ! "$app" --headless --size "$size" --script "$part" --shots "$shots" \
            --profile "$work/profile-$size" --config "$work/$size.conf" --server "$DUNMO_TEST_DB_HOST"; then
            echo "run-script: $name failed at $size (part $(basename "$part" .txt | sed 's/.*-//'))" >&2
            status=1
            break
        fi
    done
done
exit $status
