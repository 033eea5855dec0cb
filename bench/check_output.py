#!/usr/bin/env python3
"""Converts fixed synthetic populations and compares each output's digest with the one in
bench/checksums.txt, which the converter wrote before any work on its speed. A speed-up may
not change a single byte of the result.

    check_output.py --rowkin build/rowkin --people 2000 --edge 3000 --seed 1

checks both variants (ASCII with LF, UTF-8 with CR LF) of that population, and both variants
of the awkward input of edge_population.py with 3000 lines. Exit status 0 when every digest
matches. --record prints the digest lines to add to the list instead.
"""

import argparse
import hashlib
import os
import sys
import tempfile

import benchlib


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--people", type=int, action="append", default=[])
    parser.add_argument("--edge", type=int, action="append", default=[])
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
        os.makedirs(directory, exist_ok=True)
        jobs = [(v, n) for n in args.people for v in benchlib.VARIANTS]
        jobs += [(v, n) for n in args.edge for v in benchlib.EDGE_VARIANTS]
        for variant, people in jobs:
            base = benchlib.generate(directory, variant, people, args.seed)
            status, console = benchlib.convert(rowkin, directory, base)
            if status != 0:
                print("%s: rowkin exited with %d\n%s" % (base, status, console))
                failures += 1
                continue
            # The output file, and what the console showed on the way (messages included).
            shown = console.encode("utf-8", "surrogateescape")
            results = [
                (variant, benchlib.digest(os.path.join(directory, base + ".GED"))),
                (variant + "/console", hashlib.sha256(shown).hexdigest()),
            ]
            for key, value in results:
                if args.record:
                    print("%s  %s %d %d" % (value, key, people, args.seed))
                    continue
                want = sums.get((key, people, args.seed))
                if want is None:
                    print("%s: no digest for %s in %s" % (base, key, benchlib.CHECKSUMS))
                    failures += 1
                elif want != value:
                    print("%s: %s changed\n  expected %s\n  got      %s"
                          % (base, key, want, value))
                    failures += 1
                else:
                    print("%s: %s %s ok" % (base, key, value))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
