#!/usr/bin/env bash
# Runs the application once in a real window on a virtual X display (Xvfb): the renderer must be
# the accelerated one, or SDL's software one when OpenGL is drawn on the CPU (Mesa's llvmpipe,
# softpipe or swrast), the script's screenshots land in
# SHOTS_DIR, and after the window turned landscape the picture keeps the portrait frame; a second
# start on the same profile opens with the display's answer kept by the first.
#   window-test.sh APP SHOTS_DIR
set -euo pipefail
app="$1"
shots="$2"
root="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib.sh"
if ! command -v xvfb-run >/dev/null; then
    echo "skipped: xvfb-run is missing (scripts/setup installs xvfb)"
    exit 77
fi
fail() {
    echo "window-test: $*" >&2
    exit 1
}
work="$(mktemp -d "${TMPDIR:-/tmp}/dunmo-window.XXXXXX")"
trap 'rm -rf "$work"' EXIT
rm -rf "$shots"
mkdir -p "$shots" "$work/profile" "$work/config"
# No database is needed for the sign-in keypad: a loopback port nobody listens on.
closed="$(free_port 34300)"
status=0
# Two starts on one display and one profile: the second opens with the display's OpenGL answer the
# first one kept.
printf 'wait 0\n' >"$work/again.txt"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    "$1" --script "$2/tests/window/window_sign_in.txt" --shots "$3" --profile "$4/profile" \
        --server "127.0.0.1:$5" --verbose 2>"$4/stderr.log" || exit $?
    "$1" --script "$4/again.txt" --shots "$4" --profile "$4/profile" \
        --server "127.0.0.1:$5" --verbose 2>"$4/again.log"' sh "$app" "$root" "$shots" "$work" "$closed" ||
    status=$?
cat "$work/stderr.log" >&2
[ "$status" -eq 0 ] || fail "the window run failed (exit $status)"
grep -q "the display's OpenGL as kept from an earlier start" "$work/again.log" ||
    fail "the second start did not use the answer kept by the first: $(cat "$work/again.log")"
# The second start draws with the renderer the first one chose.
[ "$(grep -o 'renderer [a-z0-9]* ([a-z]*)' "$work/stderr.log")" = "$(grep -o 'renderer [a-z0-9]* ([a-z]*)' "$work/again.log")" ] ||
    fail "the second start chose another renderer"
# A graphics card draws through its driver; OpenGL drawn on the CPU (Mesa's llvmpipe, as on this
# virtual display) gives way to SDL's software renderer, and the log says why.
if grep -q 'the accelerated renderer draws on the CPU' "$work/stderr.log"; then
    grep -Eq ' INFO window .*renderer software \(software\)' "$work/stderr.log" ||
        fail "the window was not drawn by SDL's software renderer after the CPU's OpenGL was found"
else
    grep -Eq ' INFO window .*renderer [a-z0-9]+ \(accelerated\)' "$work/stderr.log" ||
        fail "the window was not drawn by an accelerated renderer"
fi
python3 - "$shots/window_portrait.png" "$shots/window_landscape.png" <<'PY' || fail "the screenshots do not keep the frame"
import struct, sys
sizes = []
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    sizes.append(struct.unpack(">II", head[16:24]))
(pw, ph), (lw, lh) = sizes
# The screens keep the portrait frame they were laid out for: after the window turned landscape
# the picture keeps the frame's shape, shown as the window shows it (scaled to the window's 600
# pixels of height, with bars beside it).
for w, h in sizes:
    assert abs(w / h - 640 / 1136) < 0.01, (w, h)
assert lh == 600 and lw < 900, sizes
print(f"window-test: frame {pw} x {ph}, in the landscape window {lw} x {lh}")
PY
