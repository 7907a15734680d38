#!/usr/bin/env bash
# The command line's number options take real numbers in their range: NaN, infinities and
# numbers too big for a double are refused with the option named, like any other bad value.
#   number_options.sh BOXHAUL
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 1\n' > "$work/one.script"
failed=0
# option, value, wanted exit code
while read -r option value want; do
  "$game" --game sandbox --data-dir "$work/data" --script "$work/one.script" "$option" "$value" \
    > "$work/out" 2> "$work/err"
  code=$?
  if [ "$code" != "$want" ] || { [ "$want" != 0 ] && ! grep -q -- "$option" "$work/err"; }; then
    echo "FAILED: $option $value: exit $code (wanted $want): $(cat "$work/err")"
    failed=1
  else
    echo "ok: $option $value: exit $code"
  fi
done <<'CASES'
--ad-fill NaN 2
--ad-fill nan 2
--ad-fill inf 2
--ad-fill -inf 2
--ad-fill 1e400 2
--ad-fill 1.5 2
--ad-fill 0.25 0
--ad-latency NaN 2
--ad-latency 1e400 2
--ad-latency 2 0
--ad-show NaN 2
--dt NaN 2
--dt 0.02 0
CASES
exit $failed
