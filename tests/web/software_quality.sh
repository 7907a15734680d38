#!/usr/bin/env bash
# In a browser that draws on the processor (SwiftShader in headless Chromium) the first window
# frame stores the low quality as the automatic choice, as the desktop build does on llvmpipe;
# a choice the player stored is kept.
#   software_quality.sh BROWSER_BINARY   (build-web/boxhaul-chromium)
set -euo pipefail
browser=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stored() {
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["values"].get("quality", "absent"))' \
    "$work/data/settings.json"
}
shot() { "$browser" --game sandbox --data-dir "$work/data" --screenshot "$work/shot.png" --frames 3 >/dev/null; }
shot
if [ "$(stored)" != 0 ]; then
  echo "software_quality: a software rasteriser should give the low quality, the store holds $(stored)" >&2
  exit 1
fi
printf '{"format": 1, "values": {"quality": 1}}\n' >"$work/data/settings.json"
shot
if [ "$(stored)" != 1 ]; then
  echo "software_quality: the player's choice (1) was not kept, the store holds $(stored)" >&2
  exit 1
fi
echo "software_quality: low quality chosen on SwiftShader, a stored choice kept"
