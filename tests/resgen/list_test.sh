#!/usr/bin/env bash
# resgen --list runs over every picture of the store: it ends with exit code
# 0 and nothing on stderr, its header first, then one row a picture whose
# id is one the build's resource file embeds, every one of them once, and
# whose role is named.
#
#   list_test.sh RESGEN_PROGRAM ART_QRC
set -uo pipefail
resgen="$1"
qrc="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

code=0
QT_QPA_PLATFORM=offscreen "$resgen" --list >"$work/list" 2>"$work/err" || code=$?
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
[ "$code" -eq 0 ] || fail "resgen --list ended with exit code $code"
[ ! -s "$work/err" ] || fail "resgen --list wrote to stderr: $(head -c 400 "$work/err")"
[ "$(head -n 1 "$work/list")" = "$(printf 'id\trole\twidth\theight\tframes\tformat\tsize\tcaption\tnote')" ] ||
  fail "the first line is no header: $(head -n 1 "$work/list")"

tail -n +2 "$work/list" | cut -f 1 >"$work/listed"
sed -n 's/.*<file alias="\([0-9]*\)\.gif">.*/\1/p' "$qrc" | sort -n >"$work/stored"
[ -s "$work/stored" ] || fail "$qrc names no picture"
if ! sort -n "$work/listed" | diff -q - "$work/stored" >/dev/null; then
  fail "the listed ids differ from the store's ($(wc -l <"$work/listed") listed, $(wc -l <"$work/stored") stored):"
  sort -n "$work/listed" | diff - "$work/stored" | head -n 10 | sed 's/^/    /'
fi
unnamed="$(tail -n +2 "$work/list" | awk -F '\t' '$2 == "" { print $1 }' | head -n 5)"
[ -z "$unnamed" ] || fail "pictures without a role name: $unnamed"

[ "$failures" -eq 0 ] && echo "ok: resgen --list names $(wc -l <"$work/listed") pictures"
exit $((failures > 0))
