#!/usr/bin/env bash
# The kiosk session as the package ships it: the command of the unit's ExecStart (cage and the
# program with --kiosk) runs on cage's headless back end, with the built program in place of
# /usr/bin/dunmo-order and a sign-in script against a fresh copy of the demo restaurant, as the
# tablets' account. The window fills cage's output and the demo waiter signs in. cage refuses to
# run as root, so as root the session runs as the account nobody.
#   kiosk-test.sh APP BUILD_DIR
set -euo pipefail
app="$1"
build="$2"
root_dir="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root_dir/scripts/lib.sh"
unit="$root_dir/packaging/debian/dunmo-order.dunmo-order-kiosk.service"
fail() {
    echo "kiosk-test: $*" >&2
    exit 1
}
command -v cage >/dev/null || { echo "kiosk-test: skipped: cage is not installed (scripts/setup installs it)"; exit 77; }
[ -n "${DUNMO_TEST_DB_PORT:-}" ] || fail "no test database server (run through scripts/test)"

exec_start="$(sed -n 's/^ExecStart=//p' "$unit")"
[ -n "$exec_start" ] || fail "the unit has no ExecStart"
read -r -a command <<<"$exec_start"
[ "${command[0]}" = /usr/bin/cage ] || fail "the unit does not start cage: $exec_start"
grep -qx 'Environment=SDL_VIDEODRIVER=wayland' "$unit" || fail "the unit does not ask SDL for Wayland"
for i in "${!command[@]}"; do
    [ "${command[$i]}" = /usr/bin/dunmo-order ] && command[$i]="$app"
done
printf '%s\n' "${command[@]}" | grep -qx -- --kiosk || fail "the unit does not start the program with --kiosk"

# In the test run's folder (which other accounts may pass through), else in the build folder:
# the account nobody must reach it.
work="$(mktemp -d "${DUNMO_TEST_WORKDIR:-$build}/kiosk-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 700 "$work/runtime" "$work/profile" "$work/shots" "$work/home"
db="kiosk_test_$$"
"$root_dir/scripts/db-server" load "$DUNMO_TEST_DB_DATADIR" "$DUNMO_TEST_DB_PORT" "$db" \
    "$root_dir/db/schema.sql" "$root_dir/db/demo.sql" >/dev/null
(umask 077 && printf 'port = %s\ndatabase = %s\nusername = %s\npassword = %s\n' \
    "$DUNMO_TEST_DB_PORT" "$db" "$DUNMO_TEST_DB_USER" "$DUNMO_TEST_DB_PASSWORD" >"$work/test.conf")
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$work/runtime" "$work/profile" "$work/shots" "$work/home" "$work/test.conf"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
status=0
"${as_user[@]}" env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/home" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman DUNMO_LOOPBACK_ONLY=1 \
    timeout 120 "${command[@]}" --verbose --script "$root_dir/tests/install/installed_sign_in.txt" \
    --shots "$work/shots" --profile "$work/profile" --config "$work/test.conf" --server 127.0.0.1 \
    >"$work/out.log" 2>&1 || status=$?
printf 'DROP DATABASE IF EXISTS `%s`;\n' "$db" | "$root_dir/scripts/db-server" sql "$DUNMO_TEST_DB_DATADIR" >/dev/null 2>&1 || true
cat "$work/out.log" >&2
[ "$status" -eq 0 ] || fail "the kiosk session's script failed (exit $status)"
# cage's headless output is 1280 x 720: the kiosk window takes all of it.
grep -Eq 'INFO window 1280 x 720, .*, kiosk' "$work/out.log" || fail "the kiosk window does not fill cage's output"
[ -s "$work/shots/installed_tables.png" ] || fail "no screenshot"
if grep -qF "$DUNMO_TEST_DB_PASSWORD" "$work/out.log"; then
    fail "the log shows the database password"
fi
echo "kiosk-test: the kiosk unit's command runs full screen in cage and signs in"
