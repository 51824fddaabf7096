#!/usr/bin/env bash
# A backup taken with mariabackup while eight tablets of the stress tool work on a private
# server, prepared and restored into a fresh server, holds a restaurant whose rows pass every
# check of the rows alone (dunmo-stress --check):
#
#   tests/scripts/backup_restore.sh build/tools/dunmo-stress
#
# Exits 77 (skipped) when mariabackup (package mariadb-backup) is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
tool="$1"
command -v mariabackup >/dev/null || { echo "skipped: mariabackup is missing (scripts/setup installs mariadb-backup)"; exit 77; }

work="$(mktemp -d "${TMPDIR:-/tmp}/dunmo-backup.XXXXXX")"
# Run as root, the servers run as the mysql account, which must reach their folders.
chmod 711 "$work"
server="$project_root/scripts/db-server"
stress=""
cleanup() {
    [ -z "$stress" ] || kill "$stress" 2>/dev/null || true
    "$server" stop "$work/live" >/dev/null 2>&1 || true
    "$server" stop "$work/restored" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
# The administrator sets up the restaurant; the tablets connect as their own account.
DUNMO_DB_PASSWORD="$(throwaway_password)"
DUNMO_DB_APP_USER=dunmo_order
DUNMO_DB_APP_PASSWORD="$(throwaway_password)"
export DUNMO_DB_PASSWORD DUNMO_DB_APP_USER DUNMO_DB_APP_PASSWORD
DUNMO_DB_FIRST_PORT="$((28000 + RANDOM % 1000))" "$server" start "$work/live" >/dev/null
port="$("$server" port "$work/live")"
export DUNMO_TEST_DB_HOST=127.0.0.1 DUNMO_TEST_DB_PORT="$port" DUNMO_TEST_DB_USER="$DUNMO_DB_APP_USER"
export DUNMO_TEST_DB_PASSWORD="$DUNMO_DB_APP_PASSWORD" DUNMO_SOURCE_DIR="$project_root"
export DUNMO_TEST_DB_ADMIN_USER=root DUNMO_TEST_DB_ADMIN_PASSWORD="$DUNMO_DB_PASSWORD"
unset DUNMO_TEST_DB_DATADIR

"$tool" --tablets 8 --operations 20000 --seed 4 --keep >"$work/stress.log" 2>&1 &
stress=$!
database="dunmo_stress_$stress"
# The backup starts once the tablets are at work.
for _ in $(seq 1 100); do
    rows="$(mariadb --defaults-file="$work/live/run/client.cnf" -N -e \
        "SELECT COUNT(*) FROM \`$database\`.\`orders_temp\`" 2>/dev/null || true)"
    [ -n "$rows" ] && [ "$rows" -gt 20 ] && break
    sleep 0.1
done
mariabackup --defaults-file="$work/live/run/client.cnf" --backup --target-dir="$work/backup" \
    >"$work/backup.log" 2>&1 || { tail -n 20 "$work/backup.log" >&2; echo "FAILED: the backup" >&2; exit 1; }
running=no
kill -0 "$stress" 2>/dev/null && running=yes
wait "$stress" || { cat "$work/stress.log" >&2; echo "FAILED: the stress run" >&2; exit 1; }
stress=""
[ "$running" = yes ] || echo "note: the stress run had ended before the backup did" >&2

mariabackup --prepare --target-dir="$work/backup" >"$work/prepare.log" 2>&1 ||
    { tail -n 20 "$work/prepare.log" >&2; echo "FAILED: preparing the backup" >&2; exit 1; }
mkdir -p "$work/restored"
mariabackup --copy-back --target-dir="$work/backup" --datadir="$work/restored/data" >"$work/restore.log" 2>&1 ||
    { tail -n 20 "$work/restore.log" >&2; echo "FAILED: restoring the backup" >&2; exit 1; }
[ "$(id -u)" -ne 0 ] || chown -R mysql:mysql "$work/restored"
DUNMO_DB_FIRST_PORT="$((port + 1))" "$server" start "$work/restored" >/dev/null
export DUNMO_TEST_DB_PORT="$("$server" port "$work/restored")"
echo "backup taken while the run was going on: $running"
"$tool" --check "$database"
