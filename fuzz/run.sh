#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each on its seed corpus and dictionary, and prints what each
# run did: executions, coverage (edges and features) and findings.
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# New inputs go to a scratch folder, never into fuzz/corpus; a finding is written to
# BUILD_DIR/finding-TARGET-* and makes the script fail.
set -uo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings_file build_settings game_list scene script replay_file model)

# The data files the targets write at every run live here, in memory where there is room.
files=$(mktemp -d -p "$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )" boxhaul-fuzz-XXXXXX)
trap 'rm -rf "$files"' EXIT
export BOXHAUL_FUZZ_SCRATCH=$files

status=0
for t in "${targets[@]}"; do
  dict=json.dict
  [ "$t" = script ] && dict=script.dict
  [ "$t" = replay_file ] && dict=replay.dict
  scratch=$(mktemp -d)
  log="$build/fuzz-$t.log"
  # -timeout catches inputs that hang or parse in more than linear time; leaks count as findings.
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -dict="$here/dict/$dict" -print_final_stats=1 -artifact_prefix="$build/finding-$t-" \
    "$scratch" "$here/corpus/$t" > "$log" 2>&1
  code=$?
  rm -rf "$scratch"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
  if [ $code -eq 0 ]; then
    echo "fuzz $t: ${seconds}s, ${execs:-?} executions, ${cov:-no coverage line}, no findings"
  else
    echo "fuzz $t: FINDING (exit $code) after ${execs:-?} executions; see $log" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 5 >&2
    status=1
  fi
done
exit $status
