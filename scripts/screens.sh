#!/usr/bin/env bash
# Screenshots of the town, the forest, a timed level, the tour and the garage, each reached by
# its autopilot script in scripts/screens and taken by the window after the script's last
# command (--screenshot), at 1280x720 under Xvfb: NAME.png on high quality, NAME-low.png on the
# low quality a software rasteriser gets by itself.
# Usage: scripts/screens.sh [BINARY] [OUT] (default build/boxhaul and build/screens)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary=${1:-build/boxhaul}
out=${2:-build/screens}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for script in "$here"/screens/*.script; do
  name=$(basename "$script" .script)
  header() { sed -n "s/^# $1: //p" "$script" | head -n 1; }
  game=$(header game)
  for quality in 1 0; do
    shot="$out/$name.png"
    [ "$quality" = 0 ] && shot="$out/$name-low.png"
    data="$work/$name-$quality"
    mkdir -p "$data"
    # The same seeding as the e2e scripts (K=V pairs into a fresh settings store), with the quality.
    python3 -c 'import json,sys; print(json.dumps({"format": 1, "values": {k: json.loads(v) for k, v in (a.split("=", 1) for a in sys.argv[1:])}}))' \
      "quality=$quality" $(header settings) > "$data/settings.json"
    if BOXHAUL_ASSETS=${BOXHAUL_ASSETS:-} xvfb-run -a -s "-screen 0 1280x720x24" "$binary" --game "$game" \
        --script "$script" --data-dir "$data" --ad-fill 0 --screenshot "$shot" --frames 3 > "$work/$name.log" 2>&1; then
      echo "screens: $shot"
    else
      echo "screens: $name failed:" >&2
      tail -n 20 "$work/$name.log" >&2
      status=1
    fi
  done
done
exit $status
