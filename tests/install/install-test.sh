#!/usr/bin/env bash
# Builds the Debian package from BUILD_DIR, unpacks it into a throwaway root folder, checks what
# it installs (the settings a conffile readable by root and its group only, the desktop entry,
# the icon, the manual page) and runs a headless script with the unpacked program, which finds
# its assets and settings there without --assets, against a fresh copy of the demo restaurant.
#   install-test.sh BUILD_DIR
set -euo pipefail
build="$1"
root_dir="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root_dir/scripts/lib.sh"
if [ -z "${DUNMO_TEST_DB_PORT:-}" ]; then
    echo "install-test: no test database server (run through scripts/test)" >&2
    exit 1
fi
fail() {
    echo "install-test: $*" >&2
    exit 1
}

work="$(mktemp -d "${TMPDIR:-/tmp}/dunmo-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    fail "cpack could not build the package"
}
deb="$(ls "$work"/package/dunmo-order_*.deb)"

dpkg-deb -f "$deb" Package | grep -qx dunmo-order || fail "the package is not called dunmo-order"
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles | grep -qx /etc/dunmo-order/dunmo-order.conf ||
    fail "the settings are not a conffile"
listing="$(dpkg-deb -c "$deb")"
for want in \
    '^-rw-r----- root/root .* \./etc/dunmo-order/dunmo-order\.conf$' \
    '^-rwxr-xr-x root/root .* \./usr/bin/dunmo-order$' \
    ' \./usr/share/dunmo-order/files/en\.json$' \
    ' \./usr/share/dunmo-order/fonts/MyriadPro-Regular\.ttf$' \
    ' \./usr/share/applications/dunmo-order\.desktop$' \
    ' \./usr/share/icons/hicolor/scalable/apps/dunmo-order\.svg$' \
    ' \./usr/share/man/man1/dunmo-order\.1$'; do
    grep -Eq "$want" <<<"$listing" || fail "the package lacks $want"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./postinst | grep -q 'dpkg-statoverride --update --add root dunmo-order 0640' ||
    fail "postinst does not give the settings to the group dunmo-order"

target="$work/root"
dpkg-deb -x "$deb" "$target"
grep -q '^Exec=dunmo-order$' "$target/usr/share/applications/dunmo-order.desktop" ||
    fail "the desktop entry does not start dunmo-order"

db="install_test_$$"
"$root_dir/scripts/db-server" load "$DUNMO_TEST_DB_DATADIR" "$DUNMO_TEST_DB_PORT" "$db" \
    "$root_dir/db/schema.sql" "$root_dir/db/demo.sql" >/dev/null
(umask 077 && printf 'port = %s\ndatabase = %s\nusername = %s\npassword = %s\n' \
    "$DUNMO_TEST_DB_PORT" "$db" "${DUNMO_TEST_DB_USER:-root}" "$DUNMO_TEST_DB_PASSWORD" >"$work/test.conf")
mkdir -p "$work/config" "$work/profile"
# Run from a folder outside the source tree, with --verbose to see where it found its files.
status=0
(cd "$work" && XDG_CONFIG_HOME="$work/config" "$target/usr/bin/dunmo-order" --headless --size 640x1136 \
    --script "$root_dir/tests/install/installed_sign_in.txt" --shots "$work/shots" --profile "$work/profile" \
    --config "$work/test.conf" --server 127.0.0.1 --verbose) 2>"$work/stderr.log" || status=$?
cat "$work/stderr.log" >&2
[ "$status" -eq 0 ] || fail "the installed program's script failed (exit $status)"
grep -q "INFO assets from $target/usr/share/dunmo-order, settings from $target/etc/dunmo-order/dunmo-order.conf" "$work/stderr.log" ||
    fail "the installed program did not use its own assets and settings"
grep -q ' REQUEST ReadRows [0-9]* ms' "$work/stderr.log" || fail "--verbose logged no request"
if grep -Eqi 'missing|unreadable' "$work/stderr.log"; then
    fail "the installed program misses some of its files"
fi
if grep -qF "$DUNMO_TEST_DB_PASSWORD" "$work/stderr.log"; then
    fail "the log shows the database password"
fi
[ -s "$work/shots/installed_tables.png" ] || fail "no screenshot"
echo "install-test: the package installs and runs from $target"
