#!/usr/bin/env bash
# `make install` in a copied tree whose build folder CMake set up for the original refuses, and
# names both trees, instead of installing the original's game; a build folder of its own passes.
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/copy/scripts/install" "$work/copy/build" "$work/original"
cp "$src/Makefile" "$work/copy/"
cp "$src/scripts/install/check-build-tree" "$work/copy/scripts/install/"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$work/original" > "$work/copy/build/CMakeCache.txt"
: > "$work/copy/build/build.ninja"
# deps is taken as done (-o): this checks the tree, not the machine's packages.
# A make above this test (`make test BUILD=build-ci`) passes its variables down through MAKEFLAGS:
# the copy's make must see its own default build folder, so none of them reach it.
if env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u MAKEOVERRIDES \
    make -s -C "$work/copy" -o deps install BUILD=build PREFIX="$work/prefix" > "$work/out.txt" 2>&1; then
  echo "make install went on from a build folder of another tree" >&2; cat "$work/out.txt" >&2; exit 1
fi
grep -q "set up by CMake for the source tree '$work/original', not for this one ($work/copy)" "$work/out.txt" ||
  { echo "the refusal does not name both trees:" >&2; cat "$work/out.txt" >&2; exit 1; }
[ ! -e "$work/prefix" ] || { echo "something was installed" >&2; exit 1; }
# The same folder set up for the copy itself (through a symbolic link, too) is accepted.
ln -s "$work/copy" "$work/link"
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$work/link" > "$work/copy/build/CMakeCache.txt"
(cd "$work/copy" && bash scripts/install/check-build-tree build) ||
  { echo "a build folder of this very tree was refused" >&2; exit 1; }
echo "a build folder of another tree is refused, one of this tree accepted"
