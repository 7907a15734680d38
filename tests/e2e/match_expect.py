#!/usr/bin/env python3
# Checks a run's stdout against NAME.expect (see run_e2e.sh for the line kinds):
#   match_expect.py OUT EXPECT
# An expected "@object {...}" line names only the fields its case is about: it matches an
# "@object" line of the run whose JSON holds those fields with those values (objects compared key
# by key, lists and plain values whole), whatever else the object holds.
import json
import re
import sys

PREFIX = "@object "


def holds(actual, wanted):
    if isinstance(wanted, dict):
        return isinstance(actual, dict) and all(k in actual and holds(actual[k], v) for k, v in wanted.items())
    return actual == wanted and type(actual) is type(wanted)


def matches(line, want):
    if want.startswith("~"):
        return re.search(want[1:], line) is not None
    if want.startswith(PREFIX + "{") and line.startswith(PREFIX + "{"):
        try:
            return holds(json.loads(line[len(PREFIX):]), json.loads(want[len(PREFIX):]))
        except json.JSONDecodeError:
            return line == want
    return line == want


def main(out_path, expect_path):
    with open(out_path, encoding="utf-8", errors="replace") as f:
        out = f.read().splitlines()
    with open(expect_path, encoding="utf-8") as f:
        wants = f.read().splitlines()
    status, pos = 0, 0
    for n, want in enumerate(wants, 1):
        if not want:
            continue
        if want.startswith("!"):
            if want[1:] in out:
                print("%s:%d: unwanted line appeared: %s" % (expect_path, n, want[1:]), file=sys.stderr)
                status = 1
            continue
        if want.startswith(PREFIX + "{"):
            try:
                json.loads(want[len(PREFIX):])
            except json.JSONDecodeError as e:
                print("%s:%d: not a JSON object: %s" % (expect_path, n, e), file=sys.stderr)
                return 1
        while pos < len(out) and not matches(out[pos], want):
            pos += 1
        if pos == len(out):
            print("%s:%d: missing (in order): %s" % (expect_path, n, want), file=sys.stderr)
            return 1
        pos += 1
    return status


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
