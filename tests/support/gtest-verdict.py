#!/usr/bin/env python3
"""gtest-verdict.py --report FILE --skips FILE -- COMMAND [ARGUMENT]...

Runs a GoogleTest program (COMMAND, which may start it through Wine or on an X server) with all
its cases in one run, has it write its JSON report to FILE and decides from that report, not
from the program's output:

  0   every case ran, none failed (some may have skipped);
  77  every case that ran skipped (ctest's SKIP_RETURN_CODE), so that a program whose only case
      cannot run shows as skipped, while a skip beside a failure still fails;
  1   a case failed, the program ran no case, or the report is missing or cannot be read;
      any other status of the program's own when it ended badly without a failed case.

The skipped cases, with the reasons the program printed for them (GoogleTest's report has no
place for them), are written to the skips FILE, which is removed when nothing skipped; the Windows
stage of scripts/test lists them all at its end.

The program's output goes to a file beside the report, copied to ours as it grows, and read for
the skip reasons. A file rather than a pipe also serves programs that have the shell start
others: under Wine, what the shell starts inherits the program's output and may live on after
it, as long as other programs use the Wine server; ctest would wait for a pipe of ours to close,
so it would wait for them. Here it waits for the program alone.
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time

SKIPPED = 77
CHILD = None  # the running program, which goes when ctest ends us


def program_path(path):
    """The report's path as the program names it: under Wine, on drive Z (the Unix root)."""
    return "Z:" + path if os.name != "nt" else path


def exit_status(returncode):
    """A Popen return code as a shell gives it (a signal's end is 128 + its number)."""
    return 128 - returncode if returncode < 0 else returncode


def run(command, output_file):
    global CHILD
    with open(output_file, "wb") as log, open(output_file, "rb") as reader:
        CHILD = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
        while True:
            ended = CHILD.poll() is not None
            chunk = reader.read()
            if chunk:
                sys.stdout.buffer.write(chunk)
                sys.stdout.buffer.flush()
            if ended:
                return exit_status(CHILD.returncode)
            time.sleep(0.1)


def skip_reasons(output):
    """{case: reason} from GoogleTest's output: the lines after "<file>:<line>: Skipped" up to the
    case's "[  SKIPPED ]" line."""
    reasons, current, lines, in_reason = {}, None, [], False
    for line in output.splitlines():
        if line.startswith("[ RUN      ] "):
            current, lines, in_reason = line[13:].strip(), [], False
        elif line.startswith("[  SKIPPED ] ") and current is not None:
            if line[13:].split(" (")[0].strip() == current:
                reasons[current] = " ".join(" ".join(lines).split())
            current = None
        elif current is not None:
            if in_reason:
                lines.append(line)
            elif line.rstrip().endswith(": Skipped"):
                in_reason = True
    return reasons


def cases(report):
    for suite in report.get("testsuites", []):
        for case in suite.get("testsuite", []):
            yield suite.get("name", "?") + "." + case.get("name", "?"), case


def verdict(report, status, reasons):
    """(exit status, lines to print, skipped cases as "name: reason" lines)."""
    ran, failed, skipped = [], [], []
    for name, case in cases(report):
        if case.get("status") != "RUN":
            continue
        ran.append(name)
        if case.get("failures"):
            failed.append(name)
        elif case.get("result") == "SKIPPED":
            reason = reasons.get(name, "").strip() or "(no reason given)"
            skipped.append(f"{name}: {' '.join(reason.split())}")
    lines = []
    if failed:
        lines += ["gtest-verdict: failed: " + name for name in failed]
        return 1, lines, skipped
    if status != 0:
        lines.append(f"gtest-verdict: the program ended with status {status} and no failed case")
        return status if 0 < status < 256 and status != SKIPPED else 1, lines, skipped
    if not ran:
        lines.append("gtest-verdict: the program ran no case")
        return 1, lines, skipped
    lines += ["gtest-verdict: skipped: " + line for line in skipped]
    if len(skipped) == len(ran):
        lines.append(f"gtest-verdict: every case it ran ({len(ran)}) skipped")
        return SKIPPED, lines, skipped
    return 0, lines, skipped


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--report", required=True)
    parser.add_argument("--skips", required=True)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    report_path = os.path.abspath(args.report)
    for stale in (report_path, args.skips):
        if os.path.exists(stale):
            os.remove(stale)
    os.makedirs(os.path.dirname(report_path), exist_ok=True)
    command = args.command + ["--gtest_output=json:" + program_path(report_path)]
    output_file = report_path + ".log"

    # ctest ends a test that runs too long with SIGTERM: the program goes with us.
    def end(signum, _frame):
        if CHILD is not None and CHILD.poll() is None:
            CHILD.terminate()
        sys.exit(128 + signum)

    signal.signal(signal.SIGTERM, end)
    status = run(command, output_file)
    sys.stdout.flush()

    try:
        with open(report_path, encoding="utf-8") as file:
            report = json.load(file)
    except (OSError, ValueError) as error:
        print(f"gtest-verdict: no report from the program (status {status}): {error}")
        return status if 0 < status < 256 and status != SKIPPED else 1

    with open(output_file, encoding="utf-8", errors="replace") as file:
        reasons = skip_reasons(file.read())
    code, lines, skipped = verdict(report, status, reasons)
    for line in lines:
        print(line)
    if skipped:
        os.makedirs(os.path.dirname(os.path.abspath(args.skips)), exist_ok=True)
        with open(args.skips, "w", encoding="utf-8") as file:
            file.writelines(line + "\n" for line in skipped)
    return code


if __name__ == "__main__":
    sys.exit(main())
