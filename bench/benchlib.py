"""Shared pieces of the benchmark scripts: making a population, converting it, and the digest
of a converted file."""

import hashlib
import os
import subprocess
import sys

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(BENCH_DIR, "gen_population.py")
EDGE_GENERATOR = os.path.join(BENCH_DIR, "edge_population.py")
CHECKSUMS = os.path.join(BENCH_DIR, "checksums.txt")
VARIANTS = ("ascii", "utf8")
EDGE_VARIANTS = ("edge-ansi", "edge-utf8")


def base_name(variant, people, seed):
    """The file name, without extension, of one population."""
    return "pop-%s-%d-s%d" % (variant, people, seed)


def generate(directory, variant, people, seed):
    """Writes the population into `directory` unless it is there; returns its base name. An
    edge variant is the awkward input of edge_population.py with `people` lines."""
    base = base_name(variant, people, seed)
    path = os.path.join(directory, base)
    if not (os.path.exists(path + ".txt") and os.path.exists(path + ".DSC")):
        if variant.startswith("edge-"):
            argv = [EDGE_GENERATOR, "--lines", str(people), "--variant", variant[5:]]
        else:
            argv = [GENERATOR, "--people", str(people), "--variant", variant]
        subprocess.run([sys.executable] + argv + ["--seed", str(seed), "--out", path],
                       check=True)
    return base


def convert(rowkin, directory, base):
    """Runs rowkin on one population inside `directory` (so that the header names the output
    without a directory) with stdin and stdout not a terminal. Returns (status, console)."""
    out = os.path.join(directory, base + ".GED")
    if os.path.exists(out):
        os.unlink(out)
    with open(os.devnull, "rb") as devnull:
        done = subprocess.run([rowkin, base + ".txt", base + ".DSC"], cwd=directory,
                              stdin=devnull, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode("utf-8", "surrogateescape")


def digest(path):
    """sha256 of a GEDCOM file with the date of its header, which follows the day of the run,
    left out. Everything else counts, byte for byte."""
    h = hashlib.sha256()
    with open(path, "rb") as f:
        in_header = True
        for line in f:
            if in_header:
                if line.startswith(b"0 ") and not line.startswith(b"0 HEAD"):
                    in_header = False
                elif line.startswith(b"1 DATE "):
                    line = b"1 DATE <day of the run>\r\n"
            h.update(line)
    return h.hexdigest()


def read_checksums(path=CHECKSUMS):
    """{(variant, people, seed): digest} from the committed list."""
    sums = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            value, variant, people, seed = line.split()
            sums[(variant, int(people), int(seed))] = value
    return sums
