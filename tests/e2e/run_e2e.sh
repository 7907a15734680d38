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
# regular expression that the next line in order must match (for physics values that may drift).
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
  line_no=0
  pos=0
  mapfile -t out_lines < "$work/out"
  while IFS= read -r want || [ -n "$want" ]; do
    line_no=$((line_no + 1))
    [ -z "$want" ] && continue
    if [ "${want:0:1}" = "!" ]; then
      if printf '%s\n' "${out_lines[@]}" | grep -qxF -- "${want:1}"; then
        echo "$expect:$line_no: unwanted line appeared: ${want:1}" >&2
        status=1
      fi
      continue
    fi
    found=0
    while [ $pos -lt ${#out_lines[@]} ]; do
      if [ "${want:0:1}" = "~" ]; then
        if printf '%s\n' "${out_lines[$pos]}" | grep -qE -- "${want:1}"; then found=1; pos=$((pos + 1)); break; fi
      elif [ "${out_lines[$pos]}" = "$want" ]; then
        found=1; pos=$((pos + 1)); break
      fi
      pos=$((pos + 1))
    done
    if [ $found -eq 0 ]; then
      echo "$expect:$line_no: missing (in order): $want" >&2
      status=1
      break
    fi
  done < "$expect"
fi
if [ $status -ne 0 ]; then
  echo "---- stdout of the run ----" >&2
  cat "$work/out" >&2
fi
exit $status
