#!/usr/bin/env python3
"""The address-space sweep: rowkin under RLIMIT_AS (`ulimit -v`) at many sizes, from far too
little to enough, each run checked for the promise that memory running out keeps:

- exit status 0 with a new output that holds every GEDCOM invariant, or exit status 1 with the
  memory message and the closing line of a failed run, the earlier output kept byte for byte;
- below the size at which the program can be loaded at all, the dynamic loader's own refusal
  (status 127, its message on stderr) is the only other outcome: rowkin never ran;
- never a crash (a signal, std::terminate), never a temporary file left behind, nothing but
  error messages on stderr (where the "***" lines go).

    memory_sweep.py --rowkin BUILD/rowkin --checker BUILD/tests/ged_invariants [--values 50]
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fault_table import EARLIER, FAILED, GENERATOR, only_errors  # noqa: E402  (shared)

MEMORY = "\n\n*** ERROR: Memory Allocation Failure\n\n"
# The dynamic loader's refusals (status 127) before rowkin runs: a library it cannot map, or no
# room for the first thread's thread-local storage.
LOADERS = ("error while loading shared libraries",
           "cannot allocate TLS data structures for initial thread")


def sizes(count, low_kb, high_kb):
    """`count` sizes from low to high, spaced evenly on a log scale."""
    ratio = (high_kb / low_kb) ** (1.0 / (count - 1))
    return [int(low_kb * ratio ** i) for i in range(count)]


def loads(ctx, d, limit):
    """Whether `rowkin --version` starts under the same limit (it needs no memory of its own)."""
    p = subprocess.run([ctx.rowkin, "--version"], cwd=d, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=ctx.timeout, preexec_fn=limit)
    return p.returncode >= 0


def run_one(ctx, d, kb, threads):
    out = os.path.join(d, "people.GED")
    with open(out, "wb") as f:
        f.write(EARLIER)

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (kb << 10, kb << 10))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    argv = [ctx.rowkin, "--threads=%d" % threads, "people.txt", "people.DSC"]
    p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=ctx.timeout, preexec_fn=limit)
    console, err = p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")
    problems = []
    outcome = {0: "converted", 1: "out of memory", 127: "not loaded"}.get(p.returncode, "crash")
    if p.returncode == 0:
        check = subprocess.run([ctx.checker, out], capture_output=True, text=True)
        if check.returncode != 0:
            problems.append("the output breaks the invariants: %s" % check.stdout[:300])
    elif p.returncode == 1:
        # The error lines go to stderr, the line breaks before them stay on the console.
        if MEMORY.strip("\n") not in err or FAILED.strip("\n") not in err:
            problems.append("exit 1 without the memory message: %r; stderr %r" %
                            (console[-300:], err[-300:]))
        if open(out, "rb").read() != EARLIER:
            problems.append("the earlier output was changed")
    elif p.returncode == 127:
        if not any(refusal in err for refusal in LOADERS):
            problems.append("exit 127 that is not the loader's: %r" % err[:300])
        err = ""
    elif p.returncode < 0 and not loads(ctx, d, limit):
        # The dynamic loader itself dies under so small a limit (it does for every program
        # here, python3 too): rowkin never ran.
        outcome, err = "not loaded", ""
    else:
        problems.append("exit status %d" % p.returncode)
    if not only_errors(err):
        problems.append("stderr: %r" % err[:300])
    leftovers = [n for n in os.listdir(d) if n.startswith(".rowkin-")]
    if leftovers:
        problems.append("temporary files left: %s" % leftovers)
        for n in leftovers:
            os.unlink(os.path.join(d, n))
    return outcome, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--values", type=int, default=50)
    parser.add_argument("--people", type=int, default=200000)
    # Below about 1 MB the system cannot even set up the loader's stack: the process dies by
    # SIGSEGV before the loader runs, where the program has no say; from 2 MB on it is refused
    # by the loader with status 127.
    parser.add_argument("--low-kb", type=int, default=2048)
    parser.add_argument("--high-kb", type=int, default=1 << 20)
    parser.add_argument("--timeout", type=float, default=120)
    ctx = parser.parse_args()
    ctx.rowkin = os.path.abspath(ctx.rowkin)
    ctx.checker = os.path.abspath(ctx.checker)
    d = tempfile.mkdtemp(prefix="rowkin-memory-")
    tally = {}
    failures = 0
    try:
        # UTF-8 names: the character-set check reads the file on threads of its own too.
        subprocess.run([sys.executable, GENERATOR, os.path.join(d, "people"), "--utf8",
                        "--people", str(ctx.people)], check=True, capture_output=True)
        for i, kb in enumerate(sizes(ctx.values, ctx.low_kb, ctx.high_kb)):
            threads = (1, 2, 8)[i % 3]  # helper threads or none: each path meets the limit
            outcome, problems = run_one(ctx, d, kb, threads)
            tally[outcome] = tally.get(outcome, 0) + 1
            if problems:
                failures += 1
                print("FAIL %8d KB --threads=%d: %s" % (kb, threads, "; ".join(problems)))
            else:
                print("ok   %8d KB --threads=%d: %s" % (kb, threads, outcome))
    finally:
        shutil.rmtree(d)
    print("%d sizes: %s; %d held the promise, %d did not" %
          (ctx.values, ", ".join("%d %s" % (n, k) for k, n in sorted(tally.items())),
           ctx.values - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
