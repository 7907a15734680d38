#!/usr/bin/env python3
# The e2e expectation matcher: which runs pass and which fail, and what the message names.
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_expect  # noqa: E402

RUN = [
    "log: level loaded",
    '@object {"name":"Start","path":"Canvas/Start","active":true,"components":{"Button":{"enabled":true,'
    '"interactable":false},"Image":{"color":[0.2,0.6,0.3,1]}}}',
    "@scene 3",
    '@object {"name":"Timer","path":"Hud/Timer","active":true,"position":[0,1.5,0],"components":{"Text":{"text":"57"}}}',
    '@static {"class":"GameManager","time":35,"CoinsCounter":0,"GameOver":false,"GameStart":true,"speed":4}',
    '@static {"class":"GameManager","time":34,"CoinsCounter":0,"GameOver":true,"GameStart":false,"speed":10.5}',
]


def check(expect):
    with tempfile.TemporaryDirectory() as d:
        out, exp = os.path.join(d, "out"), os.path.join(d, "x.expect")
        with open(out, "w") as f:
            f.write("\n".join(RUN) + "\n")
        with open(exp, "w") as f:
            f.write("\n".join(expect) + "\n")
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            code = match_expect.main(out, exp)
        return code, err.getvalue()


class Matching(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a subset of the fields", ['@object {"name":"Start","components":{"Button":{"interactable":false}}}'], 0),
            ("the whole printed line", [RUN[1]], 0),
            ("plain lines in order", ["log: level loaded", "@scene 3"], 0),
            ("plain lines out of order", ["@scene 3", "log: level loaded"], 1),
            ("a field with another value", ['@object {"name":"Start","components":{"Button":{"interactable":true}}}'], 1),
            ("a field the object lacks", ['@object {"name":"Start","tag":"x"}'], 1),
            ("a list compares whole", ['@object {"name":"Timer","position":[0,1.5]}'], 1),
            ("an integer is not a float", ['@object {"name":"Timer","active":1}'], 1),
            ("objects in order", ['@object {"name":"Start"}', '@object {"name":"Timer"}'], 0),
            ("objects out of order", ['@object {"name":"Timer"}', '@object {"name":"Start"}'], 1),
            ("a line that must not appear", ["!@scene 2"], 0),
            ("a line that appeared", ["!@scene 3"], 1),
            ("a regular expression", ['~^@object \\{"name":"Timer".*"text":"5[0-9]"'], 0),
            ("a static line by the fields named", ['@static {"class":"GameManager","GameOver":true}'], 0),
            ("a static field with another value", ['@static {"class":"GameManager","GameStart":true,"time":34}'], 1),
            ("a static line of another class", ['@static {"class":"MissionPass","GameOver":true}'], 1),
            ("an object line is no static line", ['@static {"name":"Timer"}'], 1),
            ("static lines in order", ['@static {"GameStart":true}', '@static {"GameOver":true}'], 0),
            ("static lines out of order", ['@static {"GameOver":true}', '@static {"GameStart":true}'], 1),
            ("a number at the low end of its range", ['@static {"speed":{"between":[4,10]}}'], 0),
            ("a float past the high end", ['@static {"GameOver":true,"speed":{"between":[4,10]}}'], 1),
            ("a float inside a range", ['@static {"GameOver":true,"speed":{"between":[10,11]}}'], 0),
            ("a range open above", ['@static {"GameOver":true,"speed":{"between":[10,null]}}'], 0),
            ("a range below the number", ['@static {"speed":{"between":[null,3.9]}}'], 1),
            ("a range over a string", ['@object {"name":{"between":[0,1]}}'], 1),
            ("a range over a flag", ['@static {"GameOver":{"between":[0,1]}}'], 1),
            ("ranges in a list, item by item", ['@object {"name":"Timer","position":[0,{"between":[1,2]},0]}'], 0),
            ("a list with a range of another length", ['@object {"name":"Timer","position":[0,{"between":[1,2]}]}'], 1),
        ]
        for what, expect, code in cases:
            with self.subTest(what):
                self.assertEqual(check(expect)[0], code)

    def test_messages_name_the_line(self):
        code, err = check(["@scene 3", '@object {"name":"Start"}'])
        self.assertEqual(code, 1)
        self.assertIn("x.expect:2: missing (in order)", err)
        code, err = check(['@object {"name":'])
        self.assertEqual(code, 1)
        self.assertIn("x.expect:1: not a JSON object", err)
        code, err = check(['@static {"speed":{"between":[4]}}'])
        self.assertEqual(code, 1)
        self.assertIn('x.expect:1: "between" takes [LOW, HIGH]', err)


if __name__ == "__main__":
    unittest.main()
