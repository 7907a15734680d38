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
mkdir -p "$work/native" "$work/browser"
xvfb-run -a -s "-screen 0 1280x720x24" "$native" "${args[@]}" --data-dir "$work/native" \
  --screenshot "$work/native.png" >/dev/null
"$browser" "${args[@]}" --data-dir "$work/browser" --screenshot "$work/browser.png" >/dev/null
python3 "$here/compare_png.py" "$work/native.png" "$work/browser.png" --tolerance 32 --max-share 0.02
