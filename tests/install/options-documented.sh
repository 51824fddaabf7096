#!/usr/bin/env bash
# Every option `dunmo-order --help` lists is in the README's command line and in the manual
# page, and neither names an option the program does not know.
#   options-documented.sh APP
set -euo pipefail
app="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
help_options="$("$app" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
[ -n "$help_options" ] || { echo "options-documented: --help lists no option" >&2; exit 1; }
readme="$(sed -n '/^## The application.s command line/,/^## /p' "$root/README.md")"
manual="$(sed 's/\\-/-/g' "$root/packaging/dunmo-order.1")"
status=0
for where in readme manual; do
    text="${!where}"
    documented="$(grep -oE -- '--[a-z][a-z-]*' <<<"$text" | sort -u)"
    missing="$(comm -23 <(echo "$help_options") <(echo "$documented"))"
    unknown="$(comm -13 <(echo "$help_options") <(echo "$documented"))"
    if [ -n "$missing" ]; then
        echo "options-documented: the $where lacks" $missing >&2
        status=1
    fi
    if [ -n "$unknown" ]; then
        echo "options-documented: the $where names options --help does not list:" $unknown >&2
        status=1
    fi
done
exit "$status"
