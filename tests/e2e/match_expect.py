#!/usr/bin/env python3
# Checks a run's stdout against NAME.expect (see run_e2e.sh for the line kinds):
#   match_expect.py OUT EXPECT
# An expected "@object {...}" or "@static {...}" line names only the fields its case is about: it
# matches a line of the same kind whose JSON holds those fields with those values (objects
# compared key by key, lists and plain values whole), whatever else the line holds. A value
# written {"between": [LOW, HIGH]} matches any number from LOW to HIGH, both included (null: no
# bound on that side); a list holding such a value is compared item by item.
import json
import re
import sys

PREFIXES = ("@object ", "@static ")


def is_range(wanted):
    return isinstance(wanted, dict) and list(wanted) == ["between"]


def within(actual, bounds):
    if isinstance(actual, bool) or not isinstance(actual, (int, float)):
        return False
    low, high = bounds
    return (low is None or actual >= low) and (high is None or actual <= high)


def has_range(wanted):
    if is_range(wanted):
        return True
    if isinstance(wanted, dict):
        return any(has_range(v) for v in wanted.values())
    if isinstance(wanted, list):
        return any(has_range(v) for v in wanted)
    return False


def holds(actual, wanted):
    if is_range(wanted):
        return within(actual, wanted["between"])
    if isinstance(wanted, dict):
        return isinstance(actual, dict) and all(k in actual and holds(actual[k], v) for k, v in wanted.items())
    if isinstance(wanted, list) and has_range(wanted):
        return isinstance(actual, list) and len(actual) == len(wanted) and all(map(holds, actual, wanted))
    return actual == wanted and type(actual) is type(wanted)


def json_kind(line):
    """The prefix of a "@object {...}" or "@static {...}" line, or None."""
    return next((p for p in PREFIXES if line.startswith(p + "{")), None)


def matches(line, want):
    if want.startswith("~"):
        return re.search(want[1:], line) is not None
    kind = json_kind(want)
    if kind and line.startswith(kind + "{"):
        try:
            return holds(json.loads(line[len(kind):]), json.loads(want[len(kind):]))
        except json.JSONDecodeError:
            return line == want
    return line == want


def bad_range(wanted):
    """What is wrong with a "between" value in an expectation, or None."""
    if is_range(wanted):
        b = wanted["between"]
        ok = isinstance(b, list) and len(b) == 2 and all(
            x is None or (isinstance(x, (int, float)) and not isinstance(x, bool)) for x in b)
        return None if ok else '"between" takes [LOW, HIGH], numbers or null'
    children = wanted.values() if isinstance(wanted, dict) else wanted if isinstance(wanted, list) else []
    return next((e for e in map(bad_range, children) if e), None)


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
        kind = json_kind(want)
        if kind:
            try:
                fault = bad_range(json.loads(want[len(kind):]))
            except json.JSONDecodeError as e:
                fault = "not a JSON object: %s" % e
            if fault:
                print("%s:%d: %s" % (expect_path, n, fault), file=sys.stderr)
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
