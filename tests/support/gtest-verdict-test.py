#!/usr/bin/env python3
"""The verdicts of gtest-verdict.py on reports as GoogleTest writes them: a program whose cases all
skipped is skipped, a skip beside a failure fails, a program that ran nothing or wrote no report
fails, and the skipped cases reach the skips file with their reasons."""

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
sys.exit(int(os.environ["FAKE_STATUS"]))
"""


def case(name, result="COMPLETED", status="RUN", failures=None, reason=None):
    entry = {"name": name, "status": status, "result": result}
    if failures:
        entry["failures"] = [{"failure": failures, "type": ""}]
    if reason is not None:
        entry["skip_reason"] = reason
    return entry


def report(*cases):
    return json.dumps({"testsuites": [{"name": "Suite", "testsuite": list(cases)}]})


PASSED = case("Passes")
FAILED = case("Fails", failures="a.cpp:1\nExpected equality")
SKIPPED = case("Skips", result="SKIPPED", reason="nginx is not\ninstalled")
SKIPPED_TOO = case("SkipsToo", result="SKIPPED")
NOT_RUN = case("Filtered", status="NOTRUN", result="SUPPRESSED")


class Verdicts(unittest.TestCase):
    def run_verdict(self, report_text, status=0, output_file=False):
        with tempfile.TemporaryDirectory(dir=os.environ.get("TMPDIR")) as scratch:
            fake = os.path.join(scratch, "fake.py")
            with open(fake, "w") as file:
                file.write(FAKE)
            skips = os.path.join(scratch, "skips", "fake.txt")
            options = ["--output-file"] if output_file else []
            env = dict(os.environ, FAKE_REPORT=report_text, FAKE_STATUS=str(status))
            done = subprocess.run(
                [sys.executable, VERDICT, "--report", os.path.join(scratch, "r.json"),
                 "--skips", skips] + options + ["--", sys.executable, fake],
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

    def test_output_reaches_ours_in_both_modes(self):
        for output_file in (False, True):
            with self.subTest(output_file=output_file):
                code, out, _ = self.run_verdict(report(PASSED), 0, output_file)
                self.assertEqual(code, 0)
                if output_file:
                    self.assertIn("fake program output", out)


if __name__ == "__main__":
    unittest.main()
