#!/usr/bin/env bash
# A private server starts although the first port it tries is taken: one port has a listener
# and a connection in TIME-WAIT, the next one a connection in TIME-WAIT only.
set -euo pipefail
root="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
work="$(mktemp -d "${DUNMO_TEST_WORKDIR:-${TMPDIR:-/tmp}}/busy-port.XXXXXX")"
holder=""
cleanup() {
    [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
    "$root/scripts/db-server" stop "$work/db" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# A first port below the kernel's range for outgoing connections, different for each run.
low="$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range)"
first=$((low - 2000 - ($$ % 500) * 2))

python3 - "$first" "$work/ready" <<'PY' &
import socket, sys, time
first, ready = int(sys.argv[1]), sys.argv[2]
def time_wait(local_port, listener=None):
    # A connection whose local end is `local_port`, closed by that end first: TIME-WAIT.
    target = socket.socket()
    target.bind(("127.0.0.1", 0))
    target.listen(1)
    client = socket.socket()
    client.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    client.bind(("127.0.0.1", local_port))
    client.connect(target.getsockname())
    peer, _ = target.accept()
    client.close()
    time.sleep(0.1)
    peer.close()
    return target
# The TIME-WAIT connections first: a listener would keep the port from being bound again.
keep = [time_wait(first), time_wait(first + 1)]
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", first))
listener.listen(5)
open(ready, "w").close()
time.sleep(120)
PY
holder=$!
for _ in $(seq 1 50); do
    [ -e "$work/ready" ] && break
    sleep 0.1
done
[ -e "$work/ready" ] || { echo "busy-port: the port holder did not start" >&2; exit 1; }
ss -Htan "( sport = :$first or sport = :$((first + 1)) )" | awk '{print "busy-port: held: " $0}'

export DUNMO_DB_PASSWORD="${DUNMO_TEST_DB_PASSWORD:-busy-port-test}"
DUNMO_DB_FIRST_PORT="$first" "$root/scripts/db-server" start "$work/db"
port="$("$root/scripts/db-server" port "$work/db")"
echo "busy-port: first port $first, the server took $port"
if [ "$port" -eq "$first" ] || [ "$port" -eq $((first + 1)) ]; then
    echo "busy-port: the server reports a port that was taken" >&2
    exit 1
fi
"$root/scripts/db-server" status "$work/db"
echo "busy-port: passed"
