#!/usr/bin/env bash
# Runs the stress tool against a private three-node cluster of its own (scripts/db-cluster, on
# free loopback ports, in a fresh folder removed again afterwards), with the tablets spread over
# the nodes and the restaurant set up on the first:
#
#   tools/stress/with-private-cluster.sh build/tools/dunmo-stress [--kill-node N] [other options]
#
# Exits 77 (the test run's "skipped") when the cluster packages (galera-4, rsync) are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

[ $# -ge 1 ] || { sed -n '2,8p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2; }
tool="$1"
shift

if [ ! -f /usr/lib/galera/libgalera_smm.so ] || ! command -v rsync >/dev/null; then
    echo "skipped: the cluster needs the packages galera-4 and rsync (scripts/setup installs them)"
    exit 77
fi

# A base port whose node, group, transfer ports (base+1..3, +11..13, +21..23, +31..33) are all
# free, away from where the other private servers look for theirs.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
base="${DUNMO_CLUSTER_BASE_PORT:-$((29000 + (RANDOM % 50) * 40))}"
for _ in $(seq 1 50); do
    free=yes
    for offset in 1 2 3 11 12 13 21 22 23 31 32 33; do
        port_free $((base + offset)) || { free=""; break; }
    done
    [ -n "$free" ] && break
    base=$((base + 40))
done
[ -n "$free" ] || { echo "with-private-cluster: no free loopback ports found" >&2; exit 2; }

dir="$(mktemp -d "${TMPDIR:-/tmp}/dunmo-cluster.XXXXXX")"
cleanup() {
    "$project_root/scripts/db-cluster" stop "$dir" >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

# Passwords of its own, never the installation's: the administrator's, who sets up the
# restaurant, and the tablets' account's, which the tablets connect as.
DUNMO_DB_PASSWORD="$(throwaway_password)"
DUNMO_DB_APP_USER=dunmo_order
DUNMO_DB_APP_PASSWORD="$(throwaway_password)"
export DUNMO_DB_PASSWORD DUNMO_DB_APP_USER DUNMO_DB_APP_PASSWORD
"$project_root/scripts/db-cluster" start "$dir" "$base" >/dev/null

ports="$((base + 1)),$((base + 2)),$((base + 3))"
export DUNMO_TEST_DB_HOST=127.0.0.1 DUNMO_TEST_DB_PORT="$((base + 1))" DUNMO_TEST_DB_USER="$DUNMO_DB_APP_USER"
export DUNMO_TEST_DB_ADMIN_USER=root DUNMO_TEST_DB_ADMIN_PASSWORD="$DUNMO_DB_PASSWORD"
export DUNMO_TEST_DB_PASSWORD="$DUNMO_DB_APP_PASSWORD"
export DUNMO_SOURCE_DIR="$project_root"
unset DUNMO_TEST_DB_DATADIR
status=0
"$tool" --ports "$ports" --cluster "$dir" "$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "with-private-cluster: the run ended with status $status; the nodes' last log lines:" >&2
    for n in 1 2 3; do
        echo "--- node $n" >&2
        tail -n 15 "$dir/node$n/mariadbd.log" >&2 || true
    done
fi
exit "$status"
