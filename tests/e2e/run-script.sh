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
#   "# private-servers: N"      runs the script against N database servers of its own (1 to 9,
#                               each with the demo restaurant) instead of the shared test server,
#                               so that the driver's server-kill and server-start may end and
#                               start them; the application starts on the first one, and
#                               @SERVER1_PORT@ ... @SERVERN_PORT@ are replaced by their ports
#
# DUNMO_E2E_DISPLAY=window runs the application in a window on a virtual X display (xvfb-run)
# instead of headless; DUNMO_E2E_WRAP is a command put before it (for example valgrind with its
# options). A run fails whenever the application does not exit with status 0, and says when it
# crashed (a signal, a crash report, a sanitizer's or valgrind's report), also after the
# script's last line held.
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

work="$(mktemp -d "${DUNMO_TEST_WORKDIR:-${TMPDIR:-/tmp}}/dunmo-e2e-$name.XXXXXX")"
work="$(cd "$work" && pwd)"

# Servers of this script alone, when it asks for them: it kills and starts them.
private_count="$(sed -n 's/^#[[:space:]]*private-servers:[[:space:]]*//p' "$script" | head -n 1)"
private_dirs=()
private_ports=()
stop_private_servers() {
    local dir
    for dir in "${private_dirs[@]}"; do
        "$root/scripts/db-server" stop "$dir" >/dev/null 2>&1 || true
    done
}
trap 'stop_private_servers; rm -rf "$work"' EXIT
if [ -n "$private_count" ]; then
    case "$private_count" in
        [1-9]) ;;
        *) echo "run-script: private-servers takes a number from 1 to 9, not '$private_count'" >&2; exit 1 ;;
    esac
    # The shared server's administrator's password for their root accounts, and the tablets'
    # account on each database loaded; neither is ever put on a command line.
    export DUNMO_DB_PASSWORD="${DUNMO_TEST_DB_ADMIN_PASSWORD:-$DUNMO_TEST_DB_PASSWORD}"
    # Away from the stretches of the tests' own private servers (23000 to 29000), below the
    # ports the kernel hands out for outgoing connections.
    first_port=$((30000 + ($$ % 270) * 10))
    for i in $(seq 1 "$private_count"); do
        dir="$work/srv$i"
        mkdir -p "$dir"
        private_dirs+=("$dir")
        DUNMO_DB_FIRST_PORT="$first_port" "$root/scripts/db-server" start "$dir" >/dev/null
        private_ports+=("$("$root/scripts/db-server" port "$dir")")
        first_port=$((${private_ports[-1]} + 1))
    done
    export DUNMO_E2E_SERVERS="${private_dirs[*]}"
    export DUNMO_E2E_DB_SERVER="$root/scripts/db-server"
fi

# How the application is started: headless, or in a window on a virtual display.
launcher=()
display_args=(--headless)
if [ "${DUNMO_E2E_DISPLAY:-headless}" = window ]; then
    launcher=(env -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x1024x24")
    display_args=()
fi

# What a crash left in the run's standard error (and its exit status): the crash handler's
# report, a sanitizer's or valgrind's, or death by a signal. Prints it and succeeds when there
# was one.
crash_in() {
    local log="$1" run_status="$2" line
    line="$(grep -m 1 -E '^FATAL: dunmo-order received signal|ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|^==[0-9]+== (Invalid (read|write|free)|Process terminating)' "$log" || true)"
    if [ -n "$line" ]; then
        printf '%s' "$line"
        return 0
    fi
    if [ "$run_status" -gt 128 ] && [ "$run_status" -lt 160 ]; then
        printf 'killed by signal %d' "$((run_status - 128))"
        return 0
    fi
    return 1
}

status=0
for size in $sizes; do
    db="e2e_${name}_${size/x/_}_$$"
    db_port="$DUNMO_TEST_DB_PORT"
    if [ ${#private_dirs[@]} -gt 0 ]; then
        # Every server holds the same restaurant, as the nodes of one cluster do. A server the
        # run at the size before killed is started again first.
        for i in "${!private_dirs[@]}"; do
            DUNMO_DB_RESTART=1 "$root/scripts/db-server" start "${private_dirs[$i]}" "${private_ports[$i]}" >/dev/null
            "$root/scripts/db-server" load "${private_dirs[$i]}" "${private_ports[$i]}" "$db" \
                "$root/db/schema.sql" "$root/db/demo.sql" >/dev/null
        done
        db_port="${private_ports[0]}"
    else
        "$root/scripts/db-server" load "$DUNMO_TEST_DB_DATADIR" "$DUNMO_TEST_DB_PORT" "$db" \
            "$root/db/schema.sql" "$root/db/demo.sql" >/dev/null
    fi
    shots="$shots_root/$name/$size"
    mkdir -p "$shots" "$work/profile-$size"
    # The tablets' account of the test server; the file is readable by this user only.
    (umask 077 && printf 'port = %s\ndatabase = %s\nusername = %s\npassword = %s\n' \
        "$db_port" "$db" "$DUNMO_TEST_DB_USER" "$DUNMO_TEST_DB_PASSWORD" >"$work/$size.conf")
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
    awk -v prefix="$work/part-$size-" -v port="$DUNMO_TEST_DB_PORT" -v closed="$closed" \
        -v servers="${private_ports[*]}" '
        BEGIN { part = 1 }
        /^#[[:space:]]*restart[[:space:]]*$/ {
            part++
            for (i = 0; i < NR; i++) print "" > (prefix part ".txt")
            next
        }
        {
            gsub(/@DB_PORT@/, port); gsub(/@CLOSED_PORT@/, closed)
            n = split(servers, ports, " ")
            for (i = 1; i <= n; i++) gsub("@SERVER" i "_PORT@", ports[i])
            print > (prefix part ".txt")
        }
    ' "$script"
    for part in $(ls "$work/part-$size-"*.txt | sort -V); do
        number="$(basename "$part" .txt | sed 's/.*-//')"
        log="$work/stderr-$size-$number.log"
        run_status=0
        # shellcheck disable=SC2086 # the wrapper is a command with its options
        "${launcher[@]}" ${DUNMO_E2E_WRAP:-} "$app" "${display_args[@]}" --size "$size" --script "$part" \
            --shots "$shots" --profile "$work/profile-$size" --config "$work/$size.conf" \
            --server "$DUNMO_TEST_DB_HOST" 2>"$log" || run_status=$?
        cat "$log" >&2
        if crash="$(crash_in "$log" "$run_status")"; then
            if grep -Eq ' ERROR line [0-9]+:' "$log"; then
                echo "run-script: $name crashed at $size (part $number): $crash" >&2
            else
                echo "run-script: $name crashed at $size (part $number) after the script's last line held: $crash" >&2
            fi
            status=1
            break
        fi
        if [ "$run_status" -ne 0 ]; then
            echo "run-script: $name failed at $size (part $number, exit status $run_status)" >&2
            status=1
            break
        fi
    done
done
exit $status
