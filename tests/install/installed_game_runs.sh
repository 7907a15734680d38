#!/usr/bin/env bash
# Installs the build into a fresh prefix and plays a scripted run of the installed game from a
# folder that holds no game data: the binary finds its data from its own place.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
for f in bin/boxhaul share/boxhaul/assets/games/missions.json share/applications/boxhaul.desktop \
         share/metainfo/org.boxhaul.Boxhaul.metainfo.xml share/icons/hicolor/256x256/apps/boxhaul.png; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
# The listing reads in every shipped language: each catalogue's texts merged into both files.
desktop="$work/prefix/share/applications/boxhaul.desktop"
metainfo="$work/prefix/share/metainfo/org.boxhaul.Boxhaul.metainfo.xml"
for code in $(cat "$(dirname "$0")/../../po/LINGUAS"); do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$code\]=" "$desktop" || { echo "$desktop: no $key[$code]" >&2; exit 1; }
  done
  for element in summary p caption; do
    grep -q "<$element xml:lang=\"$code\">" "$metainfo" || { echo "$metainfo: no <$element> in $code" >&2; exit 1; }
  done
done
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$work/prefix/share/applications/boxhaul.desktop"; fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$work/prefix/share/metainfo/org.boxhaul.Boxhaul.metainfo.xml" > "$work/appstream.log" ||
    { cat "$work/appstream.log" >&2; exit 1; }
fi
# A game list that only the installed data holds: found only if the binary reads that data.
cp "$work/prefix/share/boxhaul/assets/games/tour.json" "$work/prefix/share/boxhaul/assets/games/installed-only.json"
printf 'press op:menuScript.LoadScene 1\nframes 3\nprint scene\n' > "$work/run.script"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
out=$(env -u BOXHAUL_ASSETS "$work/prefix/bin/boxhaul" --headless --game installed-only --data-dir "$work/data" --script "$work/run.script")
[ "$(printf '%s\n' "$out" | grep '^@scene')" = "@scene 1" ] || { echo "the installed game did not run: $out" >&2; exit 1; }
echo "installed game ran from $work/elsewhere"
