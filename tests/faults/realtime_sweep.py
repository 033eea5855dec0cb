#!/usr/bin/env python3
"""The interrupt sweep in real time, run by hand (not by CTest: it takes the better part of an
hour, and what it measures depends on the machine). Where signal_sweep.py holds the program at
stop points, this one lets a whole quiet conversion of a large population run at full speed and
sends the signals at moments spread evenly over it, from the start to the end of the rename
that puts the file over an earlier output of the same size (so that the rename frees a large
file, as it does in use). For each moment the program gets

- one signal: it must end with status 2 and the abort message, a new complete file (HEAD first,
  TRLR last) in place; or with 0 when the file was in place before the signal was answered,
  the file then the complete output;
- two signals of the kind, 5 ms apart: it must end with status 130 and "*** Interrupted",
  the earlier output kept (the same file, untouched) or, once the rename had put the new file
  in place, the new file complete.

Either way no temporary file may be left, and a run that had ended before the first signal
was sent is counted apart. The moments are spread over the time a run takes here, measured
first. The earlier output is made with fallocate (its size, not its bytes, makes the rename
slow); "kept" means the same file, its size and time unchanged.

    realtime_sweep.py --rowkin BUILD/rowkin --input POP.txt --descriptor POP.DSC
                      [--moments 200] [--signals INT,TERM,HUP] [--work DIR]

POP is a population of bench/gen_population.py (5,000,000 people: --people 5000000).
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

ABORT = "*** USER ABORT REQUESTED"
INTERRUPTED = "\n*** Interrupted\n"


def run_once(ctx, d, delay, signals):
    """One run in `d`, the signals sent `delay` seconds after the start. Returns the outcome
    as (held, kind, detail)."""
    out = os.path.join(d, "people.GED")
    if os.path.exists(out):
        os.unlink(out)
    subprocess.run(["fallocate", "-l", str(ctx.size), out], check=True)
    earlier = os.stat(out)
    argv = [ctx.rowkin, "-q", "-o", out, ctx.input, ctx.descriptor]
    proc = subprocess.Popen(argv, cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    start = time.monotonic()
    sent = 0
    time.sleep(max(0.0, start + delay - time.monotonic()))
    for n, s in enumerate(signals):
        if n > 0:
            time.sleep(0.005)
        # Whether the program has ended already (a zombie still takes a signal silently).
        if os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None:
            break
        os.kill(proc.pid, s)
        sent += 1
    stdout, stderr = proc.communicate(timeout=ctx.timeout)
    status = proc.returncode
    console = stdout.decode("utf-8", "replace") + stderr.decode("utf-8", "replace")
    left = [n for n in os.listdir(d) if n.startswith(".rowkin-")]
    problems = []
    if left:
        problems.append("temporary files left: %s" % left)
    now = os.stat(out) if os.path.exists(out) else None
    kept = (now is not None and now.st_ino == earlier.st_ino and now.st_size == earlier.st_size
            and now.st_mtime_ns == earlier.st_mtime_ns)

    def complete_new():
        if now is None or kept:
            return False
        return subprocess.run(["cmp", "-s", out, ctx.reference]).returncode == 0

    def aborted_new():
        if now is None or kept:
            return False
        with open(out, "rb") as f:
            head = f.read(6)
            f.seek(max(0, now.st_size - 8))
            tail = f.read()
        return head == b"0 HEAD" and tail == b"0 TRLR\r\n"

    if sent == 0:
        kind = "ended before the signal"
        if status != 0 or not complete_new():
            problems.append("status %s without the complete file" % status)
    elif sent == 1:
        if len(signals) == 2:
            kind = "one signal sent, the run ended before the second: "
        else:
            kind = ""
        if status == 2:
            kind += "aborted"
            if ABORT not in console:
                problems.append("no abort message")
            if not aborted_new():
                problems.append("no new file, HEAD to TRLR, in place")
        elif status == 0:
            kind += "completed, the signal after the file was in place"
            if not complete_new():
                problems.append("status 0 without the complete file")
        else:
            kind += "status %s" % status
            problems.append("exit status %s" % status)
    else:
        if status == 130:
            if INTERRUPTED not in console:
                problems.append("no \"*** Interrupted\"")
            if kept:
                kind = "130, the earlier file kept"
            elif complete_new():
                kind = "130, the new file in place"
            else:
                kind = "130"
                problems.append("neither the earlier file kept nor the new one complete "
                                "(before: %s, after: %s)" % (
                                    (earlier.st_ino, earlier.st_size, earlier.st_mtime_ns),
                                    now and (now.st_ino, now.st_size, now.st_mtime_ns)))
        else:
            kind = "status %s" % status
            problems.append("exit status %s, expected 130" % status)
    return not problems, kind, "; ".join(problems)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--input", required=True)
    parser.add_argument("--descriptor", required=True)
    parser.add_argument("--moments", type=int, default=200)
    parser.add_argument("--signals", default="INT,TERM,HUP")
    parser.add_argument("--work", help="folder for the runs (a temporary one by default)")
    parser.add_argument("--timeout", type=float, default=600)
    ctx = parser.parse_args()
    ctx.rowkin = os.path.abspath(ctx.rowkin)
    ctx.input = os.path.abspath(ctx.input)
    ctx.descriptor = os.path.abspath(ctx.descriptor)
    root = os.path.abspath(ctx.work) if ctx.work else None
    if root:
        os.makedirs(root, exist_ok=True)
    else:
        import tempfile
        root = tempfile.mkdtemp(prefix="rowkin-realtime-")
    d = os.path.join(root, "run")
    os.makedirs(d, exist_ok=True)
    failed = 0
    try:
        # The complete output, and how long a run over an earlier file of its size takes.
        # (The header names the output: the reference is written under the runs' name.)
        ctx.reference = os.path.join(root, "reference.GED")
        out = os.path.join(d, "people.GED")
        subprocess.run([ctx.rowkin, "-q", "-o", out, ctx.input, ctx.descriptor],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        os.rename(out, ctx.reference)
        ctx.size = os.stat(ctx.reference).st_size
        durations = []
        for _ in range(2):
            subprocess.run(["fallocate", "-l", str(ctx.size), out], check=True)
            started = time.monotonic()
            subprocess.run([ctx.rowkin, "-q", "-o", out, ctx.input, ctx.descriptor],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
            durations.append(time.monotonic() - started)
        whole = max(durations)
        print("a run takes %.2f s here (the longer of two); %d moments over it" %
              (whole, ctx.moments), flush=True)
        for name in ctx.signals.split(","):
            sig = getattr(signal, "SIG" + name)
            for count in (1, 2):
                held, kinds = 0, {}
                for i in range(ctx.moments):
                    delay = whole * (i + 0.5) / ctx.moments
                    ok, kind, why = run_once(ctx, d, delay, (sig,) * count)
                    kinds[kind] = kinds.get(kind, 0) + 1
                    if ok:
                        held += 1
                    else:
                        failed += 1
                        print("FAIL SIG%s x%d at %.3f s: %s: %s" % (name, count, delay, kind,
                                                                   why), flush=True)
                print("SIG%-4s %s: %d of %d moments held (%s)" %
                      (name, "one signal " if count == 1 else "two signals", held, ctx.moments,
                       ", ".join("%s %d" % kv for kv in sorted(kinds.items()))), flush=True)
    finally:
        shutil.rmtree(root if not ctx.work else d, ignore_errors=True)
        if ctx.work and os.path.exists(os.path.join(root, "reference.GED")):
            os.unlink(os.path.join(root, "reference.GED"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
