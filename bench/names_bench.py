#!/usr/bin/env python3
"""Links by name against links by number: the ascii population of gen_population.py with a
middle name that makes each person's name their own (a register's names repeat, and the
dates tell most apart: here every name is to be found), and the same file with every father
and mother number replaced by that parent's name as the layout writes it (surname, given and
middle name, the order of NAME=2,3,4,LFM). Prints the median time of each conversion, their
ratio (the target is at most 1.5 at a million people) and the console's lines on the names.

    bench/names_bench.py --rowkin build/rowkin [--people 1000000] [--runs 8] [--dir DIR]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402


def middle_name(n):
    """A middle name of letters for line n: Ab, Ac, ..., one for every line."""
    letters = ""
    while True:
        letters = chr(ord("a") + n % 26) + letters
        n //= 26
        if n == 0:
            return "Q" + letters


def rewrite(source, numbers, names):
    """Writes `source` with its own middle name on each line into `numbers`, and that file
    with the father and mother fields (6 and 7) as names into `names`."""
    named = {}
    lines = []
    with open(source, encoding="utf-8", newline="") as f:
        for k, line in enumerate(f):
            end = line[len(line.rstrip("\r\n")):]
            fields = line.rstrip("\r\n").split(",")
            if len(fields) > 3:
                fields[3] = middle_name(k)
                named[fields[0]] = " ".join(fields[1:4])
            lines.append((fields, end))
    with open(numbers, "w", encoding="utf-8", newline="") as out:
        for fields, end in lines:
            out.write(",".join(fields) + end)
    with open(names, "w", encoding="utf-8", newline="") as out:
        for fields, end in lines:
            for i in (5, 6):
                if i < len(fields) and fields[i]:
                    # A parent without a line keeps its number: no name stands for it.
                    fields[i] = named.get(fields[i], fields[i])
            out.write(",".join(fields) + end)


def timed(rowkin, directory, bases, runs):
    """The median time of each conversion of `bases`, taking turns, each a first conversion
    (its output removed before it) with the disk caught up (a sync), as bench/run measures."""
    times = {base: [] for base in bases}
    console = {}
    for k in range(runs):
        for base in bases if k % 2 == 0 else bases[::-1]:
            try:
                os.remove(os.path.join(directory, base + ".GED"))
            except FileNotFoundError:
                pass
            subprocess.run(["sync"], check=True)
            start = time.perf_counter()
            done = subprocess.run([rowkin, base + ".txt", base + ".DSC"], cwd=directory,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True)
            times[base].append(time.perf_counter() - start)
            if done.returncode != 0:
                sys.exit("%s failed: %s" % (base, done.stderr[-500:]))
            console[base] = done.stdout
    return [statistics.median(times[base]) for base in bases], console


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--people", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--dir", default=None)
    args = parser.parse_args()
    directory = args.dir or tempfile.mkdtemp(prefix="rowkin-names-")
    os.makedirs(directory, exist_ok=True)
    source = benchlib.generate(directory, "ascii", args.people, 1)
    base, named = source + "-numbers", source + "-names"
    if not os.path.exists(os.path.join(directory, named + ".txt")):
        rewrite(os.path.join(directory, source + ".txt"), os.path.join(directory, base + ".txt"),
                os.path.join(directory, named + ".txt"))
        with open(os.path.join(directory, source + ".DSC"), encoding="utf-8") as f:
            layout = f.read()
        for target in (base, named):
            with open(os.path.join(directory, target + ".DSC"), "w", encoding="utf-8") as out:
                out.write(layout)
    rowkin = os.path.abspath(args.rowkin)
    (numbers, names), consoles = timed(rowkin, directory, [base, named], args.runs)
    console = consoles[named]
    print("people %d: by number %.2f s, by name %.2f s, ratio %.2f (target at most 1.5)" %
          (args.people, numbers, names, names / numbers))
    for line in console.splitlines():
        if line.startswith("....") and "name" in line:
            print(line)


if __name__ == "__main__":
    main()
