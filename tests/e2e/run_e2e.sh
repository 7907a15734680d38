#!/usr/bin/env bash
# Runs one scripted game session and checks its output.
#
# NAME.script holds autopilot commands plus header comments:
#   # game: NAME        the game to run (default missions)
#   # exit: N           the expected exit code (default 0)
#   # args: ...         extra command-line options
#   # settings: K=V ... values seeded into a fresh settings store before the run
#   #@restart           ends one program run; the next part runs in a new process on the same data
# NAME.expect lists lines that must appear on stdout in this order (others may come between);
# a line starting with "!" must not appear anywhere; a line starting with "~" is an extended
# regular expression that the next line in order must match (for physics values that may drift);
# an "@object {...}" or "@static {...}" line names only the fields its case checks and matches a
# printed line of its kind that holds them, a number given as {"between": [LOW, HIGH]} anywhere in
# that range (tests/e2e/match_expect.py does the matching).
set -u
binary=$1
script=$2
expect=${script%.script}.expect
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

header() { sed -n "s/^# $1: //p" "$script" | head -n 1; }
game=$(header game); game=${game:-missions}
want_exit=$(header exit); want_exit=${want_exit:-0}
args=$(header args)
seed=$(header settings)

mkdir -p "$work/data"
if [ -n "$seed" ]; then
  {
    printf '{"format": 1, "values": {'
    first=1
    for kv in $seed; do
      [ $first -eq 1 ] || printf ', '
      first=0
      printf '"%s": %s' "${kv%%=*}" "${kv#*=}"
    done
    printf '}}\n'
  } > "$work/data/settings.json"
fi

# Split the script at #@restart into parts, each one program run.
awk -v dir="$work" 'BEGIN{n=0; f=dir"/part0.script"} /^#@restart/{n++; f=dir"/part" n ".script"; next} {print > f}' "$script"

: > "$work/out"
code=0
for part in $(ls "$work"/part*.script | sort -V); do
  # shellcheck disable=SC2086
  "$binary" --headless --game "$game" --data-dir "$work/data" --script "$part" $args >> "$work/out" 2> "$work/err"
  code=$?
  cat "$work/err" >&2
  [ $code -eq 0 ] || break
done

status=0
if [ "$code" != "$want_exit" ]; then
  echo "exit code $code, expected $want_exit" >&2
  status=1
fi
if [ -f "$expect" ]; then
  python3 "$(dirname "$0")/match_expect.py" "$work/out" "$expect" || status=1
fi
if [ $status -ne 0 ]; then
  echo "---- stdout of the run ----" >&2
  cat "$work/out" >&2
fi
exit $status
