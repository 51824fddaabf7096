#!/usr/bin/env bash
# scripts/run stopped with SIGTERM stops the application in its window and the demo server the
# run started. Runs with a data folder of its own on a virtual display.
#   run_stops_on_term.sh APP
set -euo pipefail
app="$1"
root="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
if ! command -v xvfb-run >/dev/null; then
    echo "skipped: xvfb-run is missing (scripts/setup installs xvfb)"
    exit 77
fi
work="$(mktemp -d "${DUNMO_TEST_WORKDIR:-${TMPDIR:-/tmp}}/run-term.XXXXXX")"
datadir="$work/data/dunmo-order/demo-db"
cleanup() {
    "$root/scripts/db-server" stop "$datadir" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "run-stops-on-term: $*" >&2
    sed 's/^/  run: /' "$work/run.log" >&2 || true
    exit 1
}
unset DUNMO_DB_PASSWORD
# xvfb-run runs scripts/run in the background of its own shell; its pid is written first.
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    DUNMO_APP="$app" xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c 'echo $$ >"$0/run.pid"; exec "$1/scripts/run" --verbose' "$work" "$root" >"$work/run.log" 2>&1 &
xvfb_pid=$!
# Wait for the window's first line in the log: the application is running.
for _ in $(seq 1 600); do
    grep -q ' INFO window ' "$work/run.log" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "scripts/run ended before the application showed its window"
    sleep 0.1
done
grep -q ' INFO window ' "$work/run.log" || fail "the application did not show its window within 60 s"
run_pid="$(cat "$work/run.pid")"
app_pid="$(pgrep -P "$run_pid" -f "$app" | head -n 1 || true)"
[ -n "$app_pid" ] || fail "no application below scripts/run"
"$root/scripts/db-server" status "$datadir" >/dev/null 2>&1 || fail "the demo server is not running"
kill -TERM "$run_pid"
for _ in $(seq 1 300); do
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$run_pid" 2>/dev/null; then
    # Ended here, so the test does not hang: the application first, then scripts/run.
    kill -KILL "$app_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    fail "scripts/run still ran 30 s after SIGTERM"
fi
status=0
wait "$xvfb_pid" || status=$?
kill -0 "$app_pid" 2>/dev/null && fail "the application still runs after scripts/run ended"
"$root/scripts/db-server" status "$datadir" >/dev/null 2>&1 && fail "the demo server still runs after scripts/run ended"
[ "$status" -eq 143 ] || fail "scripts/run ended with status $status, not 143"
echo "run-stops-on-term: the application and the demo server stopped with scripts/run"
