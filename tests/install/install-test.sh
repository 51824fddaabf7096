#!/usr/bin/env bash
# Builds the Debian package with debhelper (packaging/build-deb.sh) into BUILD_DIR, checks it
# with lintian --pedantic and what it installs (the settings a conffile that the preinst gives to
# root and the group dunmo-order with mode 0640 before dpkg unpacks it, the hardened program, the
# desktop entry, the icon, the compressed manual page, the copyright and changelog, the kiosk
# unit, the DejaVu fonts as dependencies instead of copies), unpacks it into a throwaway root
# folder and runs a headless script with the unpacked program, which finds its assets and
# settings there without --assets, against a fresh copy of the demo restaurant.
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

work="$(mktemp -d "${DUNMO_TEST_WORKDIR:-${TMPDIR:-/tmp}}/dunmo-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The package is built in the build folder, where the other tests' temporary files are not.
package_dir="$build/install-test-package"
deb="$("$root_dir/packaging/build-deb.sh" "$package_dir" "$(build_jobs)")" || fail "the package could not be built"

dpkg-deb -f "$deb" Package | grep -qx dunmo-order || fail "the package is not called dunmo-order"
dpkg-deb -f "$deb" Version | grep -qx "$(sed -n 's/^project(DunmoOrder VERSION \([0-9.]*\).*/\1/p' "$root_dir/CMakeLists.txt")" ||
    fail "the package's version is not the program's (packaging/debian/changelog and CMakeLists.txt)"
depends="$(dpkg-deb -f "$deb" Depends)"
for font_package in fonts-dejavu-core fonts-dejavu-extra; do
    grep -q "$font_package" <<<"$depends" || fail "the package does not depend on $font_package"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles | grep -qx /etc/dunmo-order/dunmo-order.conf ||
    fail "the settings are not a conffile"
listing="$(dpkg-deb -c "$deb")"
for want in \
    ' \./etc/dunmo-order/dunmo-order\.conf$' \
    '^-rwxr-xr-x root/root .* \./usr/bin/dunmo-order$' \
    ' \./usr/share/dunmo-order/files/en\.json$' \
    ' \./usr/share/applications/dunmo-order\.desktop$' \
    ' \./usr/share/icons/hicolor/scalable/apps/dunmo-order\.svg$' \
    ' \./usr/share/man/man1/dunmo-order\.1\.gz$' \
    ' \./usr/share/doc/dunmo-order/copyright$' \
    ' \./usr/share/doc/dunmo-order/changelog\.gz$' \
    ' \./lib/systemd/system/dunmo-order-kiosk\.service$'; do
    grep -Eq "$want" <<<"$listing" || fail "the package lacks $want"
done
if grep -Eq '\.ttf$' <<<"$listing"; then
    fail "the package carries font files of its own: $(grep -E '\.ttf$' <<<"$listing")"
fi
dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./preinst | grep -q 'dpkg-statoverride --add root dunmo-order 0640' ||
    fail "the preinst does not give the settings to the group dunmo-order"

# lintian has nothing to say (beyond a note that it runs as root).
lintian --pedantic "$deb" >"$work/lintian.txt" 2>&1 || true
if grep -Eq '^[EWIPNX]: ' "$work/lintian.txt"; then
    cat "$work/lintian.txt" >&2
    fail "lintian --pedantic reports tags"
fi

target="$work/root"
dpkg-deb -x "$deb" "$target"
# Hardened as dpkg-buildflags asks: bound now, position independent, fortified.
program="$target/usr/bin/dunmo-order"
grep -q 'BIND_NOW' <<<"$(readelf -d "$program")" || fail "the program is not linked with -z now"
grep -q 'Position-Independent Executable' <<<"$(readelf -h "$program")" || fail "the program is not PIE"
grep -q '_chk@' <<<"$(nm -D "$program")" || fail "the program is not built with _FORTIFY_SOURCE"
grep -q '^Exec=dunmo-order$' "$target/usr/share/applications/dunmo-order.desktop" ||
    fail "the desktop entry does not start dunmo-order"

db="install_test_$$"
"$root_dir/scripts/db-server" load "$DUNMO_TEST_DB_DATADIR" "$DUNMO_TEST_DB_PORT" "$db" \
    "$root_dir/db/schema.sql" "$root_dir/db/demo.sql" >/dev/null
(umask 077 && printf 'port = %s\ndatabase = %s\nusername = %s\npassword = %s\n' \
    "$DUNMO_TEST_DB_PORT" "$db" "$DUNMO_TEST_DB_USER" "$DUNMO_TEST_DB_PASSWORD" >"$work/test.conf")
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
