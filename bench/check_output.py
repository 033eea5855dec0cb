#!/usr/bin/env python3
"""Converts fixed synthetic populations and compares each output's digest with the one in
bench/checksums.txt, which the converter wrote before any work on its speed. A speed-up may
not change a single byte of the result.

    check_output.py --rowkin build/rowkin --people 2000 --seed 7

checks both variants (ASCII with LF, UTF-8 with CR LF) of that population. Exit status 0
when every digest matches. --record prints the digest lines to add to the list instead.
"""

import argparse
import os
import sys
import tempfile

import benchlib


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--people", type=int, action="append", required=True)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--dir", help="where to keep the populations (default: a temporary "
                        "directory)")
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()
    rowkin = os.path.abspath(args.rowkin)
    sums = {} if args.record else benchlib.read_checksums()
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        directory = args.dir or tmp
        for people in args.people:
            for variant in benchlib.VARIANTS:
                base = benchlib.generate(directory, variant, people, args.seed)
                status, console = benchlib.convert(rowkin, directory, base)
                if status != 0:
                    print("%s: rowkin exited with %d\n%s" % (base, status, console))
                    failures += 1
                    continue
                value = benchlib.digest(os.path.join(directory, base + ".GED"))
                if args.record:
                    print("%s  %s %d %d" % (value, variant, people, args.seed))
                    continue
                want = sums.get((variant, people, args.seed))
                if want is None:
                    print("%s: no digest in %s" % (base, benchlib.CHECKSUMS))
                    failures += 1
                elif want != value:
                    print("%s: output changed\n  expected %s\n  got      %s"
                          % (base, want, value))
                    failures += 1
                else:
                    print("%s: %s ok" % (base, value))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
