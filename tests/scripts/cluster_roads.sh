#!/usr/bin/env bash
# The roads of a cluster after failures, on private loopback clusters of scripts/db-cluster:
#  - three nodes: node 1 is killed, the others take more orders, then both die at once (a power
#    cut). `start` founds the cluster again from the most recent node by itself, and every row
#    committed before the cut is there on every node;
#  - two of three nodes lost: the survivor is not ready; `start` brings the cluster back;
#  - two nodes and an arbitrator: either node may die and the other keeps taking orders.
# Exits 77 (skipped) when the cluster packages are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

if [ ! -f /usr/lib/galera/libgalera_smm.so ] || ! command -v rsync >/dev/null || ! command -v garbd >/dev/null; then
    echo "skipped: the cluster needs galera-4, galera-arbitrator-4 and rsync (scripts/setup installs them)"
    exit 77
fi

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_base() {
    local base="$1" offset
    for _ in $(seq 1 50); do
        local free=yes
        for offset in 1 2 3 11 12 13 21 22 23 31 32 33; do
            port_free $((base + offset)) || { free=""; break; }
        done
        [ -n "$free" ] && { echo "$base"; return; }
        base=$((base + 40))
    done
    echo "no free loopback ports found" >&2
    exit 2
}

work="$(mktemp -d "${TMPDIR:-/tmp}/dunmo-cluster-roads.XXXXXX")"
# Run as root, the nodes run as the mysql account, which must reach their folders.
chmod 711 "$work"
cluster="$project_root/scripts/db-cluster"
cleanup() {
    "$cluster" stop "$work/three" >/dev/null 2>&1 || true
    "$cluster" stop "$work/two" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
DUNMO_DB_PASSWORD="$(throwaway_password)"
export DUNMO_DB_PASSWORD

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
sql() {
    local dir="$1" n="$2"
    shift 2
    mariadb --defaults-file="$dir/node$n/client.cnf" -N "$@"
}
count_on() {
    sql "$1" "$2" -e "SET SESSION wsrep_sync_wait = 15; SELECT COUNT(*) FROM roads.orders" 2>/dev/null
}
# Retries a command for up to 30 s (a node notices a lost one after a few seconds).
within_30s() {
    for _ in $(seq 1 150); do
        "$@" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}
survivor_not_ready() {
    grep -q "node 1 .*: not ready, cluster of 1" <<<"$("$cluster" status "$dir")"
}
order_on() {
    sql "$1" "$2" -e "INSERT INTO roads.orders (note) VALUES ('$3')"
}

# --- three nodes, a power cut after node 1 fell behind
dir="$work/three"
base="$(free_base $((31000 + (RANDOM % 40) * 40)))"
"$cluster" start "$dir" "$base" >/dev/null 2>&1
sql "$dir" 1 -e "CREATE DATABASE roads; CREATE TABLE roads.orders (id INT AUTO_INCREMENT PRIMARY KEY, note VARCHAR(20)) ENGINE=InnoDB"
for i in 1 2 3; do order_on "$dir" 1 "before $i"; done
"$cluster" kill "$dir" 1
within_30s order_on "$dir" 2 "after 0" || fail "node 2 took no order after node 1 was lost"
for i in 1 2 3 4; do order_on "$dir" 2 "after $i"; order_on "$dir" 3 "after $i"; done
order_on "$dir" 3 "after 5"
[ "$(count_on "$dir" 3)" = 13 ] || fail "the two nodes left did not take the orders"
"$cluster" kill "$dir" 2
"$cluster" kill "$dir" 3
sleep 1
out="$("$cluster" start "$dir" "$base" 2>&1)" || fail "start after the power cut failed: $out"
grep -q "founding the cluster from node [23]" <<<"$out" || fail "not founded from a node that has every order: $out"
for n in 1 2 3; do
    [ "$(count_on "$dir" "$n")" = 13 ] || fail "node $n has $(count_on "$dir" "$n") of 13 orders after the power cut"
done
echo "three nodes, power cut: $(grep founding <<<"$out")"

# --- two of three lost: the survivor is not ready; start brings the cluster back
"$cluster" kill "$dir" 2
"$cluster" kill "$dir" 3
within_30s survivor_not_ready || fail "the survivor says: $("$cluster" status "$dir")"
out="$("$cluster" start "$dir" "$base" 2>&1)" || fail "start with two nodes lost failed: $out"
order_on "$dir" 3 "back"
for n in 1 2 3; do
    [ "$(count_on "$dir" "$n")" = 14 ] || fail "node $n has $(count_on "$dir" "$n") of 14 orders after two nodes came back"
done
status="$("$cluster" status "$dir")"
[ "$(grep -c ": ready, cluster of 3" <<<"$status")" = 3 ] || fail "not every node ready: $status"
echo "three nodes, two lost: $(grep founding <<<"$out")"
"$cluster" stop "$dir" >/dev/null

# --- a node whose position cannot be read: one line, nothing started
rm -f "$dir/node2/data/grastate.dat"
mv "$dir/node2/data/ibdata1" "$dir/node2/ibdata1.away"
sed -i 's/^seqno:.*/seqno:   -1/' "$dir"/node*/data/grastate.dat
if out="$("$cluster" start "$dir" "$base" 2>&1)"; then
    fail "start went on without node 2's position: $out"
fi
line="$(grep "cannot be read" <<<"$out")" || fail "no line saying what to do: $out"
grep -q -- "--from N" <<<"$line" || fail "the line does not say how: $line"
for n in 1 2 3; do
    [ -f "$dir/node$n/mariadbd.pid" ] && kill -0 "$(cat "$dir/node$n/mariadbd.pid")" 2>/dev/null &&
        fail "node $n was started although the founder was not known"
done
echo "unknown position: $line"

# --- two nodes and an arbitrator
dir="$work/two"
base="$(free_base $((base + 40)))"
"$cluster" start "$dir" "$base" --two >/dev/null 2>&1
sql "$dir" 1 -e "CREATE DATABASE roads; CREATE TABLE roads.orders (id INT AUTO_INCREMENT PRIMARY KEY, note VARCHAR(20)) ENGINE=InnoDB"
order_on "$dir" 1 "first"
"$cluster" kill "$dir" 1
within_30s order_on "$dir" 2 "node 1 gone" || fail "node 2 refused an order while node 1 was gone"
"$cluster" start-node "$dir" 1
"$cluster" kill "$dir" 2
within_30s order_on "$dir" 1 "node 2 gone" || fail "node 1 refused an order while node 2 was gone"
"$cluster" start-node "$dir" 2
[ "$(count_on "$dir" 2)" = 3 ] || fail "node 2 has $(count_on "$dir" 2) of 3 orders after it came back"
"$cluster" kill-arbitrator "$dir"
within_30s order_on "$dir" 1 "no arbitrator" || fail "the nodes refused an order without the arbitrator"
"$cluster" start-arbitrator "$dir"
grep -q "arbitrator: running" <<<"$("$cluster" status "$dir")" || fail "the arbitrator did not come back"
echo "two nodes and an arbitrator: either node lost, the other took orders"
