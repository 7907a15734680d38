#!/usr/bin/env bash
# The floors check on a small house built to break every rule once: it must name each fault
# with its file and line, exactly these and no others, and fail; on the real tree it must pass.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fixture=$root/tests/fixtures/floors
got=$("$root/scripts/check-floors" "$fixture" 2>&1 >/dev/null)
code=$?
if [ "$code" -ne 1 ]; then
  echo "check-floors on the fixture exited $code, expected 1" >&2
  exit 1
fi
if ! diff <(echo "$got") "$fixture.expect"; then
  echo "check-floors named other faults than tests/fixtures/floors.expect (diff above: got < > expected)" >&2
  exit 1
fi
"$root/scripts/check-floors" "$root" || { echo "check-floors fails on the tree" >&2; exit 1; }
