#!/usr/bin/env python3
"""Converts every example, generated populations and a file with a name beyond ASCII with the
Linux rowkin and with rowkin.exe under wine, and compares what they write byte for byte: the
GEDCOM file, the exit status, and standard output and standard error (neither a terminal).

    compare_outputs.py --linux build/rowkin --windows build-windows/rowkin.exe \\
        --wine /usr/lib/wine/wine64 --people 100000

Both programs run in the same step, so their headers carry the same date; should the day turn
between the two runs, the pair is made again. Exit status 0 when everything matches.
"""

import argparse
import datetime
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "bench"))
import benchlib  # noqa: E402


def run(argv, cwd):
    done = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    return done.returncode, done.stdout, done.stderr


def convert_both(args, case, files, options, names):
    """Copies `files` into a directory for each program, converts `names` there with `options`
    and returns the differences found (an empty list when there are none)."""
    for _ in range(2):
        day = datetime.date.today()
        results = []
        for side, argv0 in (("linux", [args.linux]), ("windows", [args.wine, args.windows])):
            directory = os.path.join(args.work, case, side)
            shutil.rmtree(directory, ignore_errors=True)
            os.makedirs(directory)
            for source, target in files:
                shutil.copyfile(source, os.path.join(directory, target))
            status, out, err = run(argv0 + options + names, directory)
            outputs = {}
            for name in sorted(os.listdir(directory)):
                if name.endswith((".GED", ".csv")):
                    with open(os.path.join(directory, name), "rb") as f:
                        outputs[name] = f.read()
            results.append((status, out, err, outputs))
        if datetime.date.today() == day:
            break
    (ls, lo, le, lf), (ws, wo, we, wf) = results
    problems = []
    if ls != ws:
        problems.append("exit status %d on Linux, %d on Windows" % (ls, ws))
    if lo != wo:
        problems.append("standard output differs:\n--- Linux\n%s\n--- Windows\n%s"
                        % (lo.decode(errors="replace"), wo.decode(errors="replace")))
    if le != we:
        problems.append("standard error differs:\n--- Linux\n%s\n--- Windows\n%s"
                        % (le.decode(errors="replace"), we.decode(errors="replace")))
    if sorted(lf) != sorted(wf):
        problems.append("output files %s on Linux, %s on Windows" % (sorted(lf), sorted(wf)))
    for name in lf:
        if name in wf and lf[name] != wf[name]:
            at = next(i for i, (a, b) in enumerate(zip(lf[name] + b"\0", wf[name] + b"\0"))
                      if a != b)
            problems.append("%s differs from byte %d (%d bytes on Linux, %d on Windows)"
                            % (name, at, len(lf[name]), len(wf[name])))
    if not lf and b"0 TRLR\r\n" not in lo:
        problems.append("no output file was written")
    return problems


def cases(args):
    """(name, files to copy, options, names on the command line) of every comparison."""
    examples = os.path.join(SOURCE_DIR, "examples")
    for txt in sorted(glob.glob(os.path.join(examples, "*.txt"))):
        base = os.path.basename(txt)[:-4]
        options = []
        if os.path.exists(os.path.join(examples, base + ".args")):
            with open(os.path.join(examples, base + ".args")) as f:
                options = f.read().split()
        files = [(txt, base + ".txt"), (os.path.join(examples, base + ".DSC"), base + ".DSC")]
        yield "example-" + base, files, options, [base + ".txt", base + ".DSC"]
    # A name beyond ASCII, given on the command line and made into the output's name.
    family = os.path.join(examples, "family")
    yield ("name-beyond-ascii", [(family + ".txt", "Müller.txt"), (family + ".DSC", "Müller.DSC")],
           [], ["Müller.txt", "Müller.DSC"])
    # An earlier output is replaced (the temporary file renamed over it).
    yield ("replaces-earlier", [(family + ".txt", "family.txt"), (family + ".DSC", "family.DSC"),
                                (family + ".txt", "family.GED")], [], ["family.txt"])
    # The GEDCOM file on standard output (a pipe): its CR LF lines get no second CR.
    sheet = os.path.join(examples, "sheet_utf8")
    yield ("to-standard-output", [(sheet + ".txt", "sheet.txt"), (sheet + ".DSC", "sheet.DSC")],
           ["-o", "-"], ["sheet.txt", "sheet.DSC"])
    populations = os.path.join(args.work, "populations")
    os.makedirs(populations, exist_ok=True)
    jobs = [(v, args.people) for v in benchlib.VARIANTS]
    jobs += [(v, args.edge) for v in benchlib.EDGE_VARIANTS]
    for variant, people in jobs:
        base = benchlib.generate(populations, variant, people, args.seed)
        path = os.path.join(populations, base)
        yield (base, [(path + ".txt", base + ".txt"), (path + ".DSC", base + ".DSC")],
               ["--report=" + base + ".csv"], [base + ".txt", base + ".DSC"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--people", type=int, default=100000)
    parser.add_argument("--edge", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", help="where to convert (default: a temporary directory)")
    args = parser.parse_args()
    args.linux = os.path.abspath(args.linux)
    args.windows = os.path.abspath(args.windows)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        args.work = os.path.abspath(args.work or tmp)
        for name, files, options, names in cases(args):
            problems = convert_both(args, name, files, options, names)
            print("%-28s %s" % (name, "same" if not problems else "DIFFERENT"))
            for p in problems:
                print("    " + p.replace("\n", "\n    "))
            failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
