#!/usr/bin/env bash
# Runs the stress tool against a private MariaDB server of its own, started on a free loopback
# port in a fresh data folder and removed again afterwards, so that --restarts can kill it
# without touching any other server:
#
#   tools/stress/with-private-server.sh build/tools/dunmo-stress --restarts 5 [other options]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

[ $# -ge 1 ] || { sed -n '2,6p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2; }
tool="$1"
shift

datadir="$(mktemp -d "${TMPDIR:-/tmp}/dunmo-stress-db.XXXXXX")"
cleanup() {
    "$project_root/scripts/db-server" stop "$datadir" >/dev/null 2>&1 || true
    rm -rf "$datadir"
}
trap cleanup EXIT INT TERM

# Passwords of its own, never the installation's: the administrator's, who sets up the
# restaurant, and the tablets' account's, which the tablets connect as.
DUNMO_DB_PASSWORD="$(throwaway_password)"
DUNMO_DB_APP_USER=dunmo_order
DUNMO_DB_APP_PASSWORD="$(throwaway_password)"
export DUNMO_DB_PASSWORD DUNMO_DB_APP_USER DUNMO_DB_APP_PASSWORD
# Its port lies away from where the other private servers look for theirs, so that none of them
# takes it while this one is down between a kill and its restart.
DUNMO_DB_FIRST_PORT="${DUNMO_STRESS_FIRST_PORT:-$((25000 + RANDOM % 3000))}" \
    "$project_root/scripts/db-server" start "$datadir" >/dev/null
port="$("$project_root/scripts/db-server" port "$datadir")"

export DUNMO_TEST_DB_HOST=127.0.0.1 DUNMO_TEST_DB_PORT="$port" DUNMO_TEST_DB_USER="$DUNMO_DB_APP_USER"
export DUNMO_TEST_DB_ADMIN_USER=root DUNMO_TEST_DB_ADMIN_PASSWORD="$DUNMO_DB_PASSWORD"
export DUNMO_TEST_DB_PASSWORD="$DUNMO_DB_APP_PASSWORD" DUNMO_TEST_DB_DATADIR="$datadir"
export DUNMO_SOURCE_DIR="$project_root"
status=0
"$tool" "$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "with-private-server: the run ended with status $status; the server's last log lines:" >&2
    tail -n 40 "$datadir/mariadbd.log" >&2 || true
fi
exit "$status"
