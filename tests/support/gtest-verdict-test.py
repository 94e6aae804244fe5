#!/usr/bin/env python3
"""The verdicts of gtest-verdict.py on reports as GoogleTest writes them: a program whose cases all
skipped is skipped, a skip beside a failure fails, a program that ran nothing or wrote no report
fails, and the skipped cases reach the skips file with the reasons the program printed."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
VERDICT = os.path.join(HERE, "gtest-verdict.py")

# A stand-in for a test program: writes the report given in its environment to the path of
# --gtest_output (named as a Windows program under Wine names it) and ends with the status given.
FAKE = r"""
import json, os, sys
path = sys.argv[-1].split("json:", 1)[1]
if path.startswith("Z:"):
    path = path[2:]
report = os.environ["FAKE_REPORT"]
if report != "none":
    with open(path, "w") as file:
        file.write(report)
print("fake program output")
print(os.environ.get("FAKE_OUTPUT", ""), end="")
sys.exit(int(os.environ["FAKE_STATUS"]))
"""


def case(name, result="COMPLETED", status="RUN", failures=None):
    entry = {"name": name, "status": status, "result": result}
    if failures:
        entry["failures"] = [{"failure": failures, "type": ""}]
    return entry


def report(*cases):
    return json.dumps({"testsuites": [{"name": "Suite", "testsuite": list(cases)}]})


PASSED = case("Passes")
FAILED = case("Fails", failures="a.cpp:1\nExpected equality")
SKIPPED = case("Skips", result="SKIPPED")
SKIPPED_TOO = case("SkipsToo", result="SKIPPED")
NOT_RUN = case("Filtered", status="NOTRUN", result="SUPPRESSED")

# What GoogleTest prints for the cases above (CR LF, as a Windows program writes it): the skip's
# reason over two lines, a case that skipped without one, and a case whose output merely looks
# like a skip's.
OUTPUT = (
    "[ RUN      ] Suite.Passes\r\nnot Skipped\r\n[       OK ] Suite.Passes (0 ms)\r\n"
    "[ RUN      ] Suite.Skips\r\nt.cpp:9: Skipped\r\nnginx is not\r\ninstalled\r\n"
    "[  SKIPPED ] Suite.Skips (1 ms)\r\n"
    "[ RUN      ] Suite.SkipsToo\r\n[  SKIPPED ] Suite.SkipsToo (0 ms)\r\n"
    "[  SKIPPED ] 2 tests, listed below:\r\n[  SKIPPED ] Suite.Skips\r\n")


class Verdicts(unittest.TestCase):
    def run_verdict(self, report_text, status=0):
        with tempfile.TemporaryDirectory(dir=os.environ.get("TMPDIR")) as scratch:
            fake = os.path.join(scratch, "fake.py")
            with open(fake, "w") as file:
                file.write(FAKE)
            skips = os.path.join(scratch, "skips", "fake.txt")
            env = dict(os.environ, FAKE_REPORT=report_text, FAKE_STATUS=str(status),
                       FAKE_OUTPUT=OUTPUT)
            done = subprocess.run(
                [sys.executable, VERDICT, "--report", os.path.join(scratch, "r.json"),
                 "--skips", skips, "--", sys.executable, fake],
                env=env, capture_output=True, text=True, timeout=60)
            listed = None
            if os.path.exists(skips):
                with open(skips) as file:
                    listed = file.read().splitlines()
            return done.returncode, done.stdout, listed

    def test_table(self):
        rows = [
            # what, report, program status, verdict, skips listed
            ("all passed", report(PASSED), 0, 0, None),
            ("a failure", report(PASSED, FAILED), 1, 1, None),
            ("all skipped", report(SKIPPED, SKIPPED_TOO), 0, 77,
             ["Suite.Skips: nginx is not installed", "Suite.SkipsToo: (no reason given)"]),
            ("cases left out by a filter do not count", report(SKIPPED, NOT_RUN), 0, 77,
             ["Suite.Skips: nginx is not installed"]),
            ("a skip beside a pass", report(PASSED, SKIPPED), 0, 0,
             ["Suite.Skips: nginx is not installed"]),
            ("a skip beside a failure", report(SKIPPED, FAILED), 1, 1,
             ["Suite.Skips: nginx is not installed"]),
            ("no case ran", report(NOT_RUN), 0, 1, None),
            ("an empty program", json.dumps({"testsuites": []}), 0, 1, None),
            ("no report", "none", 0, 1, None),
            ("no report after a crash", "none", 3, 3, None),
            ("a report that is no JSON", "{", 0, 1, None),
            ("a bad end after passing cases", report(PASSED), 5, 5, None),
            ("a bad end with the skip status is no skip", report(SKIPPED), 77, 1,
             ["Suite.Skips: nginx is not installed"]),
        ]
        for what, text, status, verdict, listed in rows:
            with self.subTest(what):
                code, _, skips = self.run_verdict(text, status)
                self.assertEqual(code, verdict)
                self.assertEqual(skips, listed)

    def test_output_reaches_ours(self):
        code, out, _ = self.run_verdict(report(PASSED), 0)
        self.assertEqual(code, 0)
        self.assertIn("fake program output", out)


if __name__ == "__main__":
    unittest.main()
