#!/usr/bin/env bash
# The README's example passes on every run, not only the first: a scripted run works on a fresh
# copy of the demo restaurant. Runs scripts/run with the built application and a data folder of
# its own (its own demo server, stopped again at the end).
#   readme_example_twice.sh APP
set -euo pipefail
app="$1"
root="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
work="$(mktemp -d "${DUNMO_TEST_WORKDIR:-${TMPDIR:-/tmp}}/readme-example.XXXXXX")"
cleanup() {
    "$root/scripts/db-server" stop "$work/data/dunmo-order/demo-db" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# As on a newcomer's machine: the demo server gets the password of the installation settings.
unset DUNMO_DB_PASSWORD
for run in first second; do
    echo "readme-example: $run run"
    XDG_DATA_HOME="$work/data" DUNMO_APP="$app" "$root/scripts/run" --headless --size 1200x1920 \
        --script "$root/tests/e2e/sign_in_cash_count.txt" --shots "$work/shots"
done
echo "readme-example: passed twice"
