#!/usr/bin/env bash
# Builds the Debian package from the source tree with Debian's own tooling (dpkg-buildpackage,
# debhelper, the hardening flags of dpkg-buildflags) into OUTDIR: the tree's files as they are
# now (committed or not, without build folders) are copied to OUTDIR/source, packaging/debian
# becomes its debian/, and the .deb lands in OUTDIR.
#   packaging/build-deb.sh OUTDIR [JOBS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$1"
jobs="${2:-$(nproc)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
source_dir="$out/source"
rm -rf "$source_dir"
mkdir -p "$source_dir"
# The files git knows of, and new ones it does not ignore; never a build folder.
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$source_dir"
cp -r "$source_dir/packaging/debian" "$source_dir/debian"
rm -f "$out"/dunmo-order_*.deb "$out"/dunmo-order-dbgsym_*.deb "$out"/dunmo-order_*.buildinfo "$out"/dunmo-order_*.changes
(cd "$source_dir" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log" >&2
    echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
}
# dpkg-buildpackage writes its results next to the source folder.
ls "$out"/dunmo-order_*.deb
