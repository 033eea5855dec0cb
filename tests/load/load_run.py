#!/usr/bin/env python3
"""Converts a generated population and checks the run: exit status 0, the closing report, no
sanitizer or memcheck report, and an output that holds every GEDCOM invariant with every
person in it (people with lines and the parents without one).

    load_run.py --rowkin BUILD/rowkin --checker BUILD/tests/ged_invariants --people N
                [--valgrind]

With --valgrind the program runs under valgrind's memcheck, which must find no invalid access
and no leak; the script exits 77 (skipped) when valgrind is not installed.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--people", type=int, required=True)
    parser.add_argument("--valgrind", action="store_true")
    args = parser.parse_args()

    command = [os.path.abspath(args.rowkin)]
    if args.valgrind:
        valgrind = shutil.which("valgrind")
        if valgrind is None:
            print("valgrind is not installed: skipped")
            return SKIPPED
        command = [valgrind, "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
                   "--show-leak-kinds=definite,indirect,possible",
                   "--errors-for-leak-kinds=definite,indirect,possible"] + command

    root = tempfile.mkdtemp(prefix="rowkin-load-")
    try:
        prefix = os.path.join(root, "people")
        started = time.time()
        summary = subprocess.run(
            [sys.executable, os.path.join(HERE, "gen_people.py"), prefix, "--people",
             str(args.people), "--utf8"],
            check=True, capture_output=True, text=True).stdout
        expected = json.loads(summary)
        print("generated %d lines in %.1f s" % (expected["lines"], time.time() - started))

        env = dict(os.environ)
        env["ASAN_OPTIONS"] = "detect_leaks=1:halt_on_error=1:" + env.get("ASAN_OPTIONS", "")
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:" + env.get("UBSAN_OPTIONS", "")
        started = time.time()
        run = subprocess.run(command + [prefix + ".txt", prefix + ".DSC"], cwd=root, env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             errors="replace")
        print("converted in %.1f s" % (time.time() - started))

        problems = []
        if run.returncode != 0:
            problems.append("exit status %d" % run.returncode)
        if "\nASCII to GEDCOM conversion Complete\n" not in run.stdout:
            problems.append("no closing report of a completed conversion")
        if "\nTotal Records Processed: %d\n" % expected["lines"] not in run.stdout:
            problems.append("the record total is not %d" % expected["lines"])
        if args.valgrind:
            if not re.search(r"ERROR SUMMARY: 0 errors", run.stderr):
                problems.append("memcheck found errors")
            if "definitely lost" in run.stderr and \
                    not re.search(r"definitely lost: 0 bytes", run.stderr):
                problems.append("memcheck found a leak")
        elif run.stderr:
            problems.append("stderr is not empty")

        check = subprocess.run([args.checker, prefix + ".GED"], capture_output=True, text=True)
        print(check.stdout.strip()[:2000])
        m = re.search(r"individuals=(\d+) families=(\d+)", check.stdout)
        if check.returncode != 0 or m is None:
            problems.append("the output breaks the GEDCOM invariants")
        elif int(m.group(1)) != expected["individuals"]:
            problems.append("%s individuals, expected %d" % (m.group(1), expected["individuals"]))

        if problems:
            print("FAILED: " + "; ".join(problems))
            print("stdout tail: " + run.stdout[-1500:])
            print("stderr tail: " + run.stderr[-4000:])
            return 1
        print("ok")
        return 0
    finally:
        shutil.rmtree(root)


if __name__ == "__main__":
    sys.exit(main())
