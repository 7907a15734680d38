#!/usr/bin/env bash
# The browser build draws what the desktop build draws: the same scripted level view from both,
# compared pixel by pixel (software GL on both sides: llvmpipe under Xvfb, SwiftShader in
# Chromium, so a few edge pixels may differ).
#   picture_check.sh DESKTOP_BINARY BROWSER_BINARY   (BROWSER_BINARY: build-web/boxhaul-chromium)
set -euo pipefail
native=$1
browser=$2
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ! -x "$native" ]; then
  echo "picture_check: no desktop build at $native (build it first: make build)" >&2
  exit 1
fi
args=(--game levels --ad-fill 0 --script "$here/level_view.script" --frames 5)
# Twice: at the quality each build picks for itself (the low one, on software GL), and on high,
# whose soft shadows the browser shades by another path where it can (the map's depth bounds).
for quality in automatic high; do
  mkdir -p "$work/$quality/native" "$work/$quality/browser"
  if [ "$quality" = high ]; then
    for d in native browser; do
      printf '{"format": 1, "values": {"quality": 1}}\n' > "$work/$quality/$d/settings.json"
    done
  fi
  xvfb-run -a -s "-screen 0 1280x720x24" "$native" "${args[@]}" --data-dir "$work/$quality/native" \
    --screenshot "$work/$quality/native.png" >/dev/null
  "$browser" "${args[@]}" --data-dir "$work/$quality/browser" --screenshot "$work/$quality/browser.png" >/dev/null
  echo "picture_check: $quality quality"
  python3 "$here/compare_png.py" "$work/$quality/native.png" "$work/$quality/browser.png" --tolerance 32 --max-share 0.02
done
