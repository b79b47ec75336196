#!/usr/bin/env bash
# scripts/run's options that take a value, given none (at the end of the
# line, or followed by another option): each is refused with a usage error
# that names it and exit code 2, before anything is installed or built; so
# is a name too long for the second player of --second, and without it a
# name the client's start-up would refuse (too long for the login frame, a
# character of more than one byte, a control character, a $). The
# script runs from a copy of the tree whose scripts/setup only records that
# it was reached.
#
#   run_options_test.sh SOURCE_DIR
set -uo pipefail
source_dir="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts/lib"
cp "$source_dir/scripts/run" "$tree/scripts/run"
cp "$source_dir"/scripts/lib/*.sh "$tree/scripts/lib/"
printf '#!/bin/sh\necho "setup reached"\nexit 99\n' >"$tree/scripts/setup"
chmod +x "$tree/scripts/run" "$tree/scripts/setup"

failures=0
check() { # NAMED ARGS...: scripts/run ARGS names the option NAMED
  local named="$1"
  shift
  local out code=0
  out="$("$tree/scripts/run" "$@" 2>&1)" || code=$?
  local expected="scripts/run: $named needs a value"
  if [ "$code" -ne 2 ] || ! grep -qxF "$expected" <<<"$out" || ! grep -q '^usage: scripts/run ' <<<"$out" ||
    grep -q 'unbound variable\|setup reached' <<<"$out"; then
    echo "FAIL: scripts/run $*: exit $code, expected 2 and \"$expected\" with the usage; got:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: scripts/run $*"
  fi
}

for option in --name --port --seed --preset --ready-wait; do
  check "$option" "$option"
  check "$option" "$option" --watch
  check "$option" --watch "$option"
done
check --port --name alice --port
check --seed --port 7000 --seed --seat-again
check --ready-wait --ready-wait --seed 4

# With --second the second player's name is NAME2, which must fit the
# login's 16 bytes: a 16-character NAME is refused, before anything is
# installed, with a message that says why; 15 characters pass, and without
# --second so do 16.
refused="scripts/run: with --second the name may have at most 15 characters: the second player's, abcdefghijklmnop2, must fit the login's 16"
for args in "--second --name abcdefghijklmnop" "--name abcdefghijklmnop --second --watch"; do
  code=0
  # shellcheck disable=SC2086
  out="$("$tree/scripts/run" $args 2>&1)" || code=$?
  if [ "$code" -ne 2 ] || ! grep -qxF "$refused" <<<"$out" || grep -q 'setup reached' <<<"$out"; then
    echo "FAIL: scripts/run $args: exit $code, expected 2 and \"$refused\"; got:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: scripts/run $args"
  fi
done
# Without --second a name is checked at once too: the client's start-up
# would refuse it only after the build, among the lobby's output. Each row:
# the name, and the line that refuses it.
too_long="scripts/run: the name may have at most 16 characters: the login frame carries it in 16 bytes"
not_single="scripts/run: the name may hold only single-byte characters (letters, digits, blanks and signs but \$): the login frame carries it one byte a character"
names=(abcdefghijklmnopq 张三 'a$b' $'a\tb' $'a\nb' $'a\x7f' é)
reasons=("$too_long" "$not_single" "$not_single" "$not_single" "$not_single" "$not_single" "$not_single")
for i in "${!names[@]}"; do
  code=0
  out="$("$tree/scripts/run" --name "${names[$i]}" --watch 2>&1)" || code=$?
  if [ "$code" -ne 2 ] || ! grep -qxF "${reasons[$i]}" <<<"$out" || grep -q 'setup reached' <<<"$out"; then
    echo "FAIL: scripts/run --name $(printf %q "${names[$i]}"): exit $code, expected 2 and \"${reasons[$i]}\"; got:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: scripts/run --name $(printf %q "${names[$i]}")"
  fi
done
for args in "--second --name abcdefghijklmno" "--name abcdefghijklmnop" "--name a~b#c%d_e.f"; do
  # shellcheck disable=SC2086
  out="$("$tree/scripts/run" $args 2>&1)"
  if ! grep -q 'setup reached' <<<"$out"; then
    echo "FAIL: scripts/run $args did not get past its options:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: scripts/run $args"
  fi
done

# A known option with its value still passes the parsing (and reaches the
# set-up).
out="$("$tree/scripts/run" --name alice --port 7000 --ready-wait 5 --watch --ad 2>&1)"
if ! grep -q 'setup reached' <<<"$out"; then
  echo "FAIL: scripts/run --name alice --port 7000 --ready-wait 5 --watch --ad did not get past its options:"
  echo "$out" | sed 's/^/    /'
  failures=$((failures + 1))
fi
exit $((failures > 0))
