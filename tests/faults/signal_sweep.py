#!/usr/bin/env python3
"""The signal sweep, run by hand (not by CTest: it takes a few minutes): for each of SIGINT,
SIGTERM and SIGHUP, 100 points spread over the run (records of both passes, between them, the
parts of the family records, just before the rename), reached for certain with ROWKIN_TEST_STOP.
At each point the program gets

- one signal: it must end with status 2 and the abort message, its file (families and trailer
  included) in place and holding every GEDCOM invariant, no temporary file left;
- the signal and a second interrupt (SIGTERM, or SIGINT after a SIGTERM): it must end with
  status 130 and "*** Interrupted", the earlier output kept byte for byte, no temporary file.

    signal_sweep.py --rowkin BUILD/rowkin --checker BUILD/tests/ged_invariants [--people N]
"""
import argparse
import os
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fault_table as ft  # noqa: E402  (the held runs and the checks of the fault table)


def points(big, records, parts, count=100):
    """`count` stop points: a third in each pass, the family parts, between the passes and
    before the rename."""
    each = (count - 2) * 36 // 98
    fam = count - 2 - 2 * each
    chosen = ["pass1:%d" % max(1, records * i // each) for i in range(1, each + 1)]
    chosen += ["between-passes"]
    chosen += ["pass2:%d" % max(1, records * i // each) for i in range(1, each + 1)]
    chosen += ["families:%d" % max(1, parts * i // fam) for i in range(1, fam + 1)]
    chosen += ["before-rename"]
    return chosen


def one(ctx, big, d, plan, signals):
    args = big.place(d)
    argv = [ctx.rowkin] + args
    resumed = []

    def action(ctx, proc, io):
        for s in signals:
            os.kill(proc.pid, s)
        return lambda: resumed.append(time.monotonic())  # called once SIGCONT is sent
    run = ft.run_held(plan, action)
    try:
        result = run(ctx, argv, d, None)
    except (TimeoutError, OSError) as e:
        return ["%s" % e]
    if len(signals) == 2 and resumed:
        # From the moment the program may go on to the moment its end has been seen.
        ctx.latencies.append(time.monotonic() - resumed[0])
    problems = []
    out = os.path.join(d, "people.GED")
    data = open(out, "rb").read() if os.path.exists(out) else None
    if len(signals) == 1:
        if result.status != 2:
            problems.append("exit status %s, expected 2" % result.status)
        if ft.ABORT not in result.console:
            problems.append("no abort message")
        if data is None or data == ft.EARLIER:
            problems.append("no new output in place")
        else:
            _, violations = ft.ged_summary(ctx, out)
            problems += violations[:3]
        if result.stderr:
            problems.append("stderr: %r" % result.stderr[:200])
    else:
        if result.status != 130:
            problems.append("exit status %s, expected 130" % result.status)
        if "\n*** Interrupted\n" not in result.stderr:
            problems.append("stderr: %r" % result.stderr[:200])
        if data != ft.EARLIER:
            problems.append("the earlier output was not kept")
    left = [n for n in os.listdir(d) if n.startswith(".rowkin-")]
    if left:
        problems.append("temporary files left: %s" % left)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--people", type=int, default=100000)
    parser.add_argument("--points", type=int, default=100)
    parser.add_argument("--timeout", type=float, default=120)
    ctx = parser.parse_args()
    ctx.rowkin = os.path.abspath(ctx.rowkin)
    ctx.checker = os.path.abspath(ctx.checker)
    ctx.latencies = []
    root = tempfile.mkdtemp(prefix="rowkin-signals-")
    totals = {}
    try:
        big = ft.Big(root, ctx.people)
        records = big.expected["lines"]
        parts = (big.families(ctx) + 4095) // 4096
        plan = points(big, records, parts, ctx.points)
        second = {signal.SIGINT: signal.SIGTERM, signal.SIGTERM: signal.SIGINT,
                  signal.SIGHUP: signal.SIGTERM}
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            for kind, signals in (("one", (sig,)), ("two", (sig, second[sig]))):
                held = 0
                for n, point in enumerate(plan):
                    d = os.path.join(root, "run")
                    os.mkdir(d)
                    problems = one(ctx, big, d, point, signals)
                    if problems:
                        print("FAIL %s %s at %s: %s" % (sig.name, kind, point,
                                                        "; ".join(problems)))
                    else:
                        held += 1
                    shutil.rmtree(d)
                totals[(sig.name, kind)] = held
                print("%-8s %s signal%s at %d points: %d held the promise" %
                      (sig.name, kind, "" if kind == "one" else "s", len(plan), held),
                      flush=True)
    finally:
        shutil.rmtree(root)
    if ctx.latencies:
        lat = sorted(ctx.latencies)
        print("two signals: the end seen %.1f ms after the program went on (median), %.1f ms "
              "at most" % (1000 * lat[len(lat) // 2], 1000 * lat[-1]))
    failed = sum(len(plan) - held for held in totals.values())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
