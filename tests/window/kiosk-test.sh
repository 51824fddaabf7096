#!/usr/bin/env bash
# --kiosk on an X server without a window manager (a common kiosk set-up): the window covers
# the whole screen at its origin, and the picture is the whole portrait frame, as large as the
# screen's height allows.
#   kiosk-test.sh APP
set -euo pipefail
app="$1"
root="${DUNMO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$root/scripts/lib.sh"
if ! command -v xvfb-run >/dev/null || ! command -v xwininfo >/dev/null; then
    echo "skipped: xvfb-run or xwininfo is missing (scripts/setup installs xvfb and x11-utils)"
    exit 77
fi
work="$(mktemp -d "${DUNMO_TEST_WORKDIR:-${TMPDIR:-/tmp}}/dunmo-kiosk.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/profile" "$work/config"
closed="$(free_port 34350)"
export APP="$app" SCRIPT="$root/tests/window/kiosk_wait.txt" WORK="$work" CLOSED="$closed"
status=0
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        "$APP" --kiosk --verbose --script "$SCRIPT" --shots "$WORK" --profile "$WORK/profile" \
            --server "127.0.0.1:$CLOSED" 2>"$WORK/stderr.log" &
        app_pid=$!
        # The window as the X server has it, once it is shown.
        for _ in $(seq 1 100); do
            xwininfo -root -tree | grep "\"Dunmo Order\"" >"$WORK/window.txt" && break
            sleep 0.05
        done
        sleep 0.5
        xwininfo -root -tree | grep "\"Dunmo Order\"" >"$WORK/window.txt" || true
        wait "$app_pid"' || status=$?
cat "$work/stderr.log" >&2
[ "$status" -eq 0 ] || { echo "kiosk-test: the kiosk run failed (exit $status)" >&2; exit 1; }
echo "kiosk-test: the X server has: $(cat "$work/window.txt")"
grep -q ' 1280x1024+0+0 ' "$work/window.txt" ||
    { echo "kiosk-test: the kiosk window does not cover the 1280 x 1024 screen" >&2; exit 1; }
# The frame: the portrait 640 x 1136 scaled to the screen's height, whole.
grep -Eq ' INFO window 1280 x 1024, drawable 1280 x 1024, frame 577 x 1024, kiosk' "$work/stderr.log" ||
    { echo "kiosk-test: the picture is not the whole frame at the screen's height" >&2; exit 1; }
