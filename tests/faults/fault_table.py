#!/usr/bin/env python3
"""End-to-end fault table for the built rowkin.

Each row sets up a directory, runs the program (plain, under a file-size limit, or held at a
stop point of ROWKIN_TEST_STOP while a signal is sent or the terminal goes away) and checks:
the exact console messages, the exit status, and what is on disk afterwards: the output absent,
written (and then holding every GEDCOM invariant, as checked by ged_invariants), or an earlier
output kept byte for byte; no temporary file left beside it; nothing but error messages on
stderr.

    fault_table.py --rowkin BUILD/rowkin --checker BUILD/tests/ged_invariants [-k WORD]
                   [--rows driving|still]

The rows that act on a running program (held at a stop point, blocked on a FIFO) are the
"driving" ones, which CI runs again and again; "still" are the others.
"""
import argparse
import json
import os
import random
import re
import resource
import select
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import termios
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "load", "gen_people.py")
EARLIER = b"0 HEAD\r\n1 NOTE an earlier good conversion\r\n0 TRLR\r\n"
SMALL_DSC = "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nNOTE=6\nEND\n"
SMALL_TXT = "1,Lind,Anna,F,,,\n2,Lind,Erik,M,,,\n3,Lind,Carl,M,2,1,Took the farm\n"
COMPLETE = "\nASCII to GEDCOM conversion Complete\n"
FAILED = "\n*** ASCII to GEDCOM conversion failed: no output file was written\n"
ABORT = "\n*** USER ABORT REQUESTED\n"
PAUSED = "\n++++ program paused: press any key to continue\n"


class Row:
    """One fault. `setup(d)` writes the files and returns the arguments; `run` says how the
    program is run; `output` is "absent", "written", "kept" (the earlier output, which setup
    must then have written) or "exists" (left to `check`); `messages` must appear verbatim on
    the console; `check(d, result)` returns further problems."""

    def __init__(self, name, setup, status, output, messages=(), run=None, check=None,
                 closing=True, temp_left_ok=False, stderr="", plain_build_only=False):
        self.name, self.setup, self.status, self.output = name, setup, status, output
        self.messages, self.check, self.closing = messages, check, closing
        self.run = run or run_plain
        self.temp_left_ok, self.stderr = temp_left_ok, stderr
        self.plain_build_only = plain_build_only  # a sanitizer cannot start under the limit
        self.driving = getattr(self.run, "driving", False)


class Skip(Exception):
    """Raised by a row's setup that cannot be made here (a device node needs root)."""


class Result:
    def __init__(self, status, console, stderr, notes=None):
        self.status, self.console, self.stderr = status, console, stderr
        self.notes = notes or {}


def write(path, data):
    with open(path, "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)


def people(d, text=SMALL_TXT, dsc=SMALL_DSC, earlier=True):
    write(os.path.join(d, "people.txt"), text)
    write(os.path.join(d, "people.DSC"), dsc)
    if earlier:
        write(os.path.join(d, "people.GED"), EARLIER)
    return ["people.txt", "people.DSC"]


# ---------------------------------------------------------------------------------------------
# Ways of running the program

def run_plain(ctx, argv, d, row):
    stdin = subprocess.DEVNULL
    p = subprocess.run(argv, cwd=d, stdin=stdin, capture_output=True, timeout=ctx.timeout)
    return Result(p.returncode, p.stdout.decode("utf-8", "replace"),
                  p.stderr.decode("utf-8", "replace"))


def file_size_limit(size):
    """Under RLIMIT_FSIZE of `size` bytes, SIGXFSZ as the system sets it: the program itself
    must keep the signal from ending it, and report the write that fails with EFBIG."""
    def run(ctx, argv, d, row):
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=ctx.timeout, preexec_fn=limit)
        return Result(p.returncode, p.stdout.decode(), p.stderr.decode())
    return run


run_file_size_limit = file_size_limit(64 * 1024)


def run_with_env(**env):
    def run(ctx, argv, d, row):
        p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=ctx.timeout, env=dict(os.environ, **env))
        return Result(p.returncode, p.stdout.decode("utf-8", "replace"),
                      p.stderr.decode("utf-8", "replace"))
    return run


def run_as_nobody(ctx, argv, d, row):
    """As a user who is not root (root writes into a read-only folder)."""
    def drop():
        if os.getuid() == 0:
            os.setgroups([])
            os.setgid(65534)
            os.setuid(65534)
    p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=ctx.timeout, preexec_fn=drop)
    return Result(p.returncode, p.stdout.decode(), p.stderr.decode())


def run_stdout_apart(ctx, argv, d, row):
    """What comes on standard output is kept as stdout.txt; the console's text comes on
    standard error."""
    p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=ctx.timeout)
    write(os.path.join(d, "stdout.txt"), p.stdout)
    return Result(p.returncode, p.stderr.decode("utf-8", "replace"), None)


def run_memory_limit(ctx, argv, d, row):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (32 << 20, 32 << 20))
    p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=ctx.timeout, preexec_fn=limit)
    return Result(p.returncode, p.stdout.decode(), p.stderr.decode())


def run_to_stdout(ctx, argv, d, row):
    """`-o -`: what comes on standard output is the GEDCOM file, kept as people.GED for the
    checks; the console's text comes on standard error."""
    p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=ctx.timeout)
    write(os.path.join(d, "people.GED"), p.stdout)
    return Result(p.returncode, p.stderr.decode("utf-8", "replace"), None)


def run_fifo_reader(name):
    """A reader on the FIFO `name` (the program's output) while the program runs; what it
    read is kept as received.GED."""
    def run(ctx, argv, d, row):
        received = []

        def read():
            with open(os.path.join(d, name), "rb") as f:
                received.append(f.read())
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        result = run_plain(ctx, argv, d, row)
        reader.join(ctx.timeout)
        write(os.path.join(d, "received.GED"), received[0] if received else b"")
        return result
    return run


def run_address_limit(megabytes):
    """Under RLIMIT_AS of `megabytes`, on one thread (helper threads' stacks would take most of a
    small limit): room for what the input needs, not for what a wrong estimate would reserve."""
    def run(ctx, argv, d, row):
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
        p = subprocess.run(argv[:1] + ["--threads=1"] + argv[1:], cwd=d,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=ctx.timeout,
                           preexec_fn=limit)
        return Result(p.returncode, p.stdout.decode(), p.stderr.decode())
    return run


def run_closed_stdout(ctx, argv, d, row):
    r, w = os.pipe()
    os.close(r)  # nobody reads: every console write fails with EPIPE
    try:
        p = subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, stdout=w,
                           stderr=subprocess.PIPE, timeout=ctx.timeout)
    finally:
        os.close(w)
    return Result(p.returncode, "", p.stderr.decode())


class Drain:
    """Reads a file descriptor on a thread of its own, until it ends or `stop` is called, so
    that the program never waits on a full pipe or terminal."""

    def __init__(self, fd):
        self.fd, self.data, self.stopping = fd, b"", False
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stopping:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if not ready:
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            with self.changed:
                self.data += chunk
                self.changed.notify_all()
            if not chunk:
                return

    def wait_for(self, marker, timeout):
        """Waits until `marker` has been written (a point the program has passed for certain)."""
        deadline = time.time() + timeout
        with self.changed:
            while marker.encode() not in self.data.replace(b"\r\n", b"\n"):
                left = deadline - time.time()
                if left <= 0 or not self.thread.is_alive():
                    raise TimeoutError("no %r on the console" % marker)
                self.changed.wait(min(left, 1.0))

    def stop(self):
        self.stopping = True
        self.thread.join()


def strip_terminal(raw):
    text = raw.decode("utf-8", "replace").replace("\r\n", "\n")
    text = re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", text)
    return text.replace("\r", "")


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGQUIT need not write one


def run_held(plan, action, pty=False):
    """Runs the program with ROWKIN_TEST_STOP=`plan`. Each time it has stopped itself at a point
    of the plan, calls action(ctx, proc, io) and lets it go on; an action may return a function
    to call once the program goes on. With `pty` the program runs in a pseudo-terminal (stderr
    then shares it), and the terminal mode is recorded before, while held and after."""
    def run(ctx, argv, d, row):
        env = dict(os.environ, ROWKIN_TEST_STOP=plan)
        io = {}
        if pty:
            master, slave = os.openpty()
            before = termios.tcgetattr(slave)
            env["TERM"] = "xterm"
            proc = subprocess.Popen(argv, cwd=d, stdin=slave, stdout=slave, stderr=slave,
                                    env=env, start_new_session=True, preexec_fn=no_core)
            out, err = Drain(master), None
            io = {"master": master, "console": out}
        else:
            proc = subprocess.Popen(argv, cwd=d, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                    preexec_fn=no_core)
            out, err = Drain(proc.stdout.fileno()), Drain(proc.stderr.fileno())
            io = {"console": out}
        expired = []
        watchdog = threading.Timer(ctx.timeout, lambda: (expired.append(1), proc.kill()))
        watchdog.start()
        notes = {"held": 0}
        try:
            while True:
                _, wstatus = os.waitpid(proc.pid, os.WUNTRACED)
                if not os.WIFSTOPPED(wstatus):
                    proc.returncode = os.waitstatus_to_exitcode(wstatus)
                    break
                notes["held"] += 1
                io["held"] = notes["held"]
                if pty and "during" not in notes:
                    notes["during"] = termios.tcgetattr(slave)  # held in the pass
                then = action(ctx, proc, io)
                os.kill(proc.pid, signal.SIGCONT)
                if then is not None:
                    then()
        finally:
            watchdog.cancel()
            if proc.returncode is None:
                proc.kill()
                proc.wait()
        if pty:
            notes["before"] = before
            try:
                notes["after"] = termios.tcgetattr(slave)
            except termios.error:
                notes["after"] = None  # the terminal is gone
            # With the last slave side closed, the master gives all that is still on its way
            # and then the end (EIO): what the program wrote last is read for certain.
            os.close(slave)
            out.thread.join()
            if "closed" not in io:
                os.close(master)
        else:
            out.thread.join()
            err.thread.join()
        if expired:
            raise TimeoutError("the program did not end")
        if notes["held"] == 0:
            raise TimeoutError("the program ended before it reached %s" % plan)
        console = strip_terminal(out.data) if pty else out.data.decode("utf-8", "replace")
        return Result(proc.returncode, console,
                      None if pty else err.data.decode("utf-8", "replace"), notes)
    run.driving = True
    return run


def run_blocked_then(sig):
    """Waits until the program is blocked in opening a FIFO (the kernel says so in
    /proc/PID/wchan), then sends `sig`."""
    def run(ctx, argv, d, row):
        proc = subprocess.Popen(argv, cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            deadline = time.time() + ctx.timeout
            while time.time() < deadline and proc.poll() is None:
                try:
                    with open("/proc/%d/wchan" % proc.pid) as f:
                        if "wait_for_partner" in f.read():
                            break
                except OSError:
                    pass
                os.sched_yield()  # and look again: the kernel will say so within moments
            proc.send_signal(sig)
            out, err = proc.communicate(timeout=ctx.timeout)
        finally:
            if proc.poll() is None:
                proc.kill()
        return Result(proc.returncode, out.decode(), err.decode())
    run.driving = True
    return run


def send(*signals):
    def action(ctx, proc, io):
        for s in signals:
            os.kill(proc.pid, s)
    return action


def send_each(*signals):
    """At the first hold the first signal, at the second the second, and so on."""
    def action(ctx, proc, io):
        os.kill(proc.pid, signals[io["held"] - 1])
    return action


def hang_up(ctx, proc, io):
    """The terminal goes away (its master side closed), as when a window is closed or a remote
    line drops."""
    io["console"].stop()
    os.close(io["master"])
    io["closed"] = True


def pause_then(sig):
    """A key typed while the program is held pauses it as it goes on; once the pause shows,
    `sig` comes while it waits for the key that would end the pause."""
    def action(ctx, proc, io):
        os.write(io["master"], b"x")

        def then():
            io["console"].wait_for(PAUSED, ctx.timeout)
            os.kill(proc.pid, sig)
        return then
    return action


# ---------------------------------------------------------------------------------------------
# Checks shared by the rows

def ged_summary(ctx, path):
    p = subprocess.run([ctx.checker, path], capture_output=True, text=True)
    if p.returncode != 0:
        return None, p.stdout.strip().splitlines()[:10]
    m = re.search(r"individuals=(\d+) families=(\d+)", p.stdout)
    return (int(m.group(1)), int(m.group(2))), []


def terminal_problems(d, result):
    notes = result.notes
    problems = []
    if notes.get("during") is not None:
        lflag = notes["during"][3]
        if lflag & (termios.ICANON | termios.ECHO):
            problems.append("the terminal was not in key mode during the pass")
    if notes["after"] != notes["before"]:
        problems.append("terminal not restored: %r -> %r" % (notes["before"], notes["after"]))
    return problems


def terminal_restored(d, result):
    """For a program held outside the passes, where the terminal is in its own mode anyway."""
    notes = result.notes
    if notes["after"] != notes["before"]:
        return ["terminal not restored: %r -> %r" % (notes["before"], notes["after"])]
    return []


def shown(message, result):
    """An error message ("***" and the indented lines after it) is on stderr, without the line
    breaks before it, which stay on the console; the rest is on the console. In a
    pseudo-terminal both are on the one screen."""
    if message in result.console:
        return True
    error = message.lstrip("\n")
    return (error.startswith("***") and result.stderr is not None
            and error.rstrip("\n") in result.stderr)


def only_errors(stderr):
    """Nothing but error messages on stderr."""
    return all(line.startswith("***") or line.startswith("    ")
               for line in stderr.split("\n") if line)


def check_row(ctx, row, d, result, earlier):
    problems = []
    if result.status != row.status:
        problems.append("exit status %s, expected %s" % (result.status, row.status))
    for message in row.messages:
        if not shown(message, result):
            problems.append("message missing: %r" % message)
    if row.closing:
        closing = COMPLETE if row.status in (0, 2) else FAILED
        if not shown(closing, result):
            problems.append("closing report missing: %r" % closing)
        if row.status == 2 and not shown(ABORT, result):
            problems.append("abort report missing")
    if result.stderr is not None and not only_errors(result.stderr):
        problems.append("stderr: %r" % result.stderr[:2000])
    for report in ("Sanitizer", "runtime error:"):
        if report in result.console:
            problems.append("sanitizer report on the console: %r" % result.console[-2000:])
    out = os.path.join(d, "people.GED")
    present = os.path.exists(out)
    if row.output == "absent" and present:
        problems.append("an output file was written")
    if row.output == "kept":
        if not present:
            problems.append("the earlier output is gone")
        elif open(out, "rb").read() != earlier:
            problems.append("the earlier output was changed")
    if row.output == "written":
        if not present or open(out, "rb").read() == earlier:
            problems.append("no new output file")
        else:
            summary, violations = ged_summary(ctx, out)
            if violations:
                problems.append("the output breaks the invariants: %s" % "; ".join(violations))
            result.notes["summary"] = summary
    leftovers = [n for n in os.listdir(d) if n.startswith(".rowkin-")]
    if leftovers and not row.temp_left_ok:
        problems.append("temporary files left: %s" % leftovers)
    result.notes["leftovers"] = leftovers
    if row.check is not None and not problems:
        problems += row.check(d, result) or []
    return problems


def ged(d):
    with open(os.path.join(d, "people.GED"), "rb") as f:
        return f.read().decode("utf-8", "replace")


def people_in_families(text):
    """The individual records of a GEDCOM text that link to a family."""
    return len(set(re.findall(r"\r\n0 (@I[^@]+@) INDI\r\n(?:[1-9][^\r]*\r\n)*?1 FAM[SC] ",
                              text)))


def contains(*texts):
    def check(d, result):
        text = ged(d)
        return ["output lacks %r" % t for t in texts if t not in text]
    return check


def counts(individuals=None, families=None):
    def check(d, result):
        got = result.notes.get("summary")
        problems = []
        if individuals is not None and got[0] != individuals:
            problems.append("%d individuals, expected %d" % (got[0], individuals))
        if families is not None and got[1] != families:
            problems.append("%d families, expected %d" % (got[1], families))
        return problems
    return check


def all_of(*checks):
    def check(d, result):
        problems = []
        for c in checks:
            problems += c(d, result) or []
        return problems
    return check


# ---------------------------------------------------------------------------------------------
# The big input: a generated population, large enough that a pass is held well within it.

class Big:
    """Generated the first time a row asks for it, so that a run of rows without it costs
    nothing."""

    def __init__(self, root, count):
        self.dir = os.path.join(root, "big")
        self.count = count
        self._expected = None
        self.reference = None
        self.linked = None  # people of the complete conversion who link to a family

    @property
    def expected(self):
        if self._expected is None:
            os.mkdir(self.dir)
            prefix = os.path.join(self.dir, "people")
            out = subprocess.run([sys.executable, GENERATOR, prefix, "--people", str(self.count)],
                                 check=True, capture_output=True, text=True).stdout
            self._expected = json.loads(out)
        return self._expected

    def place(self, d, copy=False, earlier=True):
        self.expected  # the files exist from here on
        for name in ("people.txt", "people.DSC"):
            src = os.path.join(self.dir, name)
            if copy:
                shutil.copyfile(src, os.path.join(d, name))
            else:
                os.link(src, os.path.join(d, name))
        if earlier:
            write(os.path.join(d, "people.GED"), EARLIER)
        return ["people.txt", "people.DSC"]

    def families(self, ctx):
        """The family count of a complete conversion of the big input."""
        if self.reference is None:
            d = tempfile.mkdtemp(dir=os.path.dirname(self.dir))
            argv = [ctx.rowkin] + self.place(d, earlier=False)
            subprocess.run(argv, cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           check=True, timeout=ctx.timeout)
            self.reference, _ = ged_summary(ctx, os.path.join(d, "people.GED"))
            self.linked = people_in_families(ged(d))
            shutil.rmtree(d)
        return self.reference[1]


def rows(ctx):
    big = ctx.big
    r = []
    add = r.append

    # --- files that cannot be used
    add(Row("missing input", lambda d: ["missing.txt", "people.DSC"], 1, "absent",
            ["\n*** Error opening ASCII Input file missing.txt\n    (No such file or directory)\n"]))
    add(Row("missing descriptor", lambda d: [people(d)[0], "missing.DSC"], 1, "kept",
            ["\n*** Error opening ASCII Record Descriptor file missing.DSC\n"
             "    (No such file or directory)\n"]))

    def dir_input(d):
        os.mkdir(os.path.join(d, "people.txt"))
        write(os.path.join(d, "people.DSC"), SMALL_DSC)
        write(os.path.join(d, "people.GED"), EARLIER)
        return ["people.txt", "people.DSC"]
    add(Row("directory as input", dir_input, 1, "kept",
            ["\n*** Error opening ASCII Input file people.txt\n    (it is a directory)\n"]))

    def dir_descriptor(d):
        people(d)
        os.mkdir(os.path.join(d, "layout.DSC"))
        return ["people.txt", "layout.DSC"]
    add(Row("directory as descriptor", dir_descriptor, 1, "kept",
            ["\n*** Error opening ASCII Record Descriptor file layout.DSC\n"
             "    (it is a directory)\n"]))
    def fifo(d, name):
        people(d)
        os.mkfifo(os.path.join(d, name))
        return [name, "people.DSC"] if name.endswith(".txt") else ["people.txt", name]
    add(Row("a FIFO as input", lambda d: fifo(d, "pipe.txt"), 1, "kept",
            ["\n*** Error opening ASCII Input file pipe.txt\n"
             "    (not a regular file; the input is read twice, so it must be a file)\n"]))
    add(Row("an interrupt while a FIFO descriptor waits for a writer",
            lambda d: fifo(d, "pipe.DSC"), 1, "kept",
            ["\n*** Error opening ASCII Record Descriptor file pipe.DSC\n"
             "    (Interrupted system call)\n"], run=run_blocked_then(signal.SIGINT)))
    add(Row("empty descriptor", lambda d: people(d, dsc=""), 1, "kept",
            ["\n*** ASCII Record Descriptor file people.DSC maps no REFN field: no line can be "
             "converted\n"]))
    add(Row("descriptor without END", lambda d: people(d, dsc=SMALL_DSC.replace("END\n", "")),
            0, "written", check=all_of(
                contains("0 @I003@ INDI\r\n1 NAME Carl /Lind/\r\n1 SEX M\r\n"
                         "1 NOTE Took the farm\r\n1 FAMC @F001@\r\n"),
                lambda d, res: ["...Max Index printed without END"]
                if "...Max Index" in res.console else [])))
    add(Row("REFN=99999999999", lambda d: people(d, dsc="DEL=,\nREFN=99999999999\nEND\n"), 1,
            "kept",
            [".... people.DSC line 2: field number 99999999999 of REFN is outside 1 to 65535; "
             "REFN is left out\n",
             "\n*** ASCII Record Descriptor file people.DSC maps no REFN field: no line can be "
             "converted\n"]))
    add(Row("100,000 descriptor lines",
            lambda d: people(d, "1,Lind,Ann,x\n2,Holm,Bo,y\n",
                             "DEL=,\nREFN=1\nNAME=2,3,LFM\n" +
                             "".join("_T%d=%d\n" % (i, i % 4) for i in range(99996)) + "END\n"),
            0, "written", ["...Max Index = 3\n"], check=all_of(
                counts(2),
                lambda d, res: [] if ged(d).count("\r\n1 _T") == 2 * 99996
                else ["%d pass-through lines" % ged(d).count("\r\n1 _T")])))

    # --- hostile input
    add(Row("input of empty lines only", lambda d: people(d, "\n\n\r\n"), 0, "written",
            ["\n\n*** Unexpected End of Line encountered on record 3\n",
             "\nTotal Records Processed: 3\n"], check=counts(0, 0)))
    add(Row("1,000,000 empty lines", lambda d: people(d, "\n" * 1000000), 0, "written",
            ["\n\n*** Unexpected End of Line encountered on record 1000000\n",
             "\nTotal Records Processed: 1000000\n"], check=counts(0, 0)))
    noise = bytes(random.Random(5).getrandbits(8) for _ in range(1 << 16))
    noise_lines = noise.count(b"\n") + (0 if noise.endswith(b"\n") else 1)
    # One line without a delimiter: nothing converted, which is a failure that says why.
    add(Row("binary noise", lambda d: people(d, noise), 1, "kept",
            ["\nTotal Records Processed: %d\n" % noise_lines,
             "\n*** Nothing converted: none of the %d non-empty lines of people.txt gave an "
             "individual record\n" % noise_lines]))
    add(Row("NUL bytes and lone CRs inside fields",
            lambda d: people(d, "1,Li\0nd,An\rna,F,,,Mid\0dle\rnote\n"), 0, "written",
            check=contains("0 @I001@ INDI\r\n1 NAME An na /Li nd/\r\n1 SEX F\r\n"
                           "1 NOTE Mid dle note\r\n")))
    add(Row("a 5 MB line between two good ones",
            lambda d: people(d, "1,Lind,Anna,F,,,\n2,Long," + "x" * (5 << 20) +
                             ",M,,,\n3,Lind,Carl,M,,1,\n"), 0, "written",
            ["\n\n*** Record 2 is longer than 1 MiB and is skipped\n",
             "\nTotal Records Processed: 3\n"],
            check=all_of(counts(2), contains("0 @I001@ INDI\r\n1 NAME Anna /Lind/\r\n",
                                             "0 @I003@ INDI\r\n1 NAME Carl /Lind/\r\n"))))

    # --- the memory planning only reserves (finding 5 of issue 14): blank lines that fill the
    # first chunk promise no people, and a reservation that cannot be had is left out
    def blank_then_big(d):
        args = big.place(d, copy=True, earlier=False)
        path = os.path.join(d, "people.txt")
        data = open(path, "rb").read()
        write(path, b"\n" * 300000 + data)
        return args
    add(Row("300,000 blank lines, then 400,000 people, within 200 MB", blank_then_big, 0,
            "written", ["\n\n*** Unexpected End of Line encountered on record 300000\n"],
            run=run_address_limit(200), plain_build_only=True,
            check=counts(big.expected["individuals"])))
    add(Row("2,000,000 blank lines within 200 MB", lambda d: people(d, "\n" * 2000000), 0,
            "written", ["\n\n*** Unexpected End of Line encountered on record 2000000\n"],
            run=run_address_limit(200), plain_build_only=True, check=counts(0, 0)))

    # --- reference numbers
    add(Row("a repeated reference number", lambda d: people(d, "1,A,a,F,,,\n1,B,b,M,,,\n"), 0,
            "written", [".... Reference number of an earlier record, record skipped: 1 "
                        "(record 2: number 1 of record 1)\n"],
            check=all_of(counts(1), contains("1 NAME a /A/\r\n"))))
    add(Row("reference numbers 0, negative and beyond 32 bits",
            lambda d: people(d, "0,Zero,z,M,,,\n-5,Neg,n,F,,,\n4294967297,Big,b,M,,,\n"
                                "2147483648,Big,c,M,,,\n2147483647,Max,m,M,-5,,\n"), 0,
            "written",
            [".... No usable reference number, record skipped: 3 (records 1, 3, 4)\n"],
            check=all_of(counts(2), contains("0 @I-005@ INDI\r\n1 NAME n /Neg/\r\n",
                                             "0 @I2147483647@ INDI\r\n"))))
    add(Row("a person who is their own father and mother",
            lambda d: people(d, "5,Self,s,M,5,5,\n"), 0, "written",
            [".... Named as its own father or mother, link left out: 1 (record 1)\n"],
            # Both links are left out: the person stands alone, in no family.
            check=contains("0 @I005@ INDI\r\n1 NAME s /Self/\r\n1 SEX M\r\n0 TRLR\r\n")))
    add(Row("a person who is their own grandparent",
            lambda d: people(d, "1,A,a,M,2,,\n2,B,b,M,3,,\n3,C,c,M,1,,\n"), 0, "written",
            check=counts(3, 3)))

    # --- the output cannot be written, or shown
    add(Row("output beyond the file-size limit",
            lambda d: people(d, "".join("%d,Name%d,Given,M,%s,,\n" % (i, i, i // 2 or "")
                                        for i in range(1, 20001))),
            1, "kept", ["\n*** Error writing Output file people.GED\n    (File too large)\n"],
            run=run_file_size_limit))
    add(Row("memory runs out", big.place, 1, "kept",
            ["Creating family Linkages\n", "\n\n*** ERROR: Memory Allocation Failure\n\n"],
            run=run_memory_limit, plain_build_only=True))
    add(Row("the output name is a directory",
            lambda d: (os.mkdir(os.path.join(d, "people.GED")),
                       people(d, earlier=False))[1], 1, "exists",
            ["\n*** Error opening Output file people.GED\n    (it is a directory)\n"]))

    def output_is_input(d):
        write(os.path.join(d, "people.GED"), SMALL_TXT)
        write(os.path.join(d, "people.DSC"), SMALL_DSC)
        return ["people.GED", "people.DSC"]
    add(Row("the output would replace the input", output_is_input, 1, "exists",
            ["\n*** Output file people.GED is the input file; it is not overwritten\n"],
            check=lambda d, res: [] if open(os.path.join(d, "people.GED")).read() == SMALL_TXT
            else ["the input was changed"]))
    add(Row("the console is a closed pipe", people, 0, "written", run=run_closed_stdout,
            closing=False, check=counts(3)))

    # --- targets that are not regular files are written in place (finding 1 of issue 14);
    # a replaced file keeps its mode, owner and group (finding 2)
    def node(d, kind, dev=None, name="people.GED"):
        path = os.path.join(d, name)
        try:
            if kind == "fifo":
                os.mkfifo(path)
            else:
                os.mknod(path, stat.S_IFCHR | 0o666, dev)
        except PermissionError:
            raise Skip("no device node can be made here")
        return people(d, earlier=False)

    def still(kind, name="people.GED"):
        def check(d, res):
            mode = os.stat(os.path.join(d, name)).st_mode
            ok = stat.S_ISFIFO(mode) if kind == "fifo" else stat.S_ISCHR(mode)
            problems = [] if ok else ["%s is no longer a %s" % (name, kind)]
            extra = sorted(set(os.listdir(d)) - {"people.txt", "people.DSC", "people.GED",
                                                  "received.GED", name})
            return problems + (["files made: %s" % extra] if extra else [])
        return check

    def received(d, res):
        summary, violations = ged_summary(ctx, os.path.join(d, "received.GED"))
        if violations:
            return ["what the reader got breaks the invariants: %s" % "; ".join(violations)]
        return [] if summary == (3, 1) else ["the reader got %r" % (summary,)]
    add(Row("the output is a FIFO with a reader", lambda d: node(d, "fifo"), 0, "exists",
            run=run_fifo_reader("people.GED"), check=all_of(still("fifo"), received)))
    add(Row("the output is a FIFO without a reader, interrupted",
            lambda d: node(d, "fifo"), 1, "exists",
            ["\n*** Error opening Output file people.GED\n    (Interrupted system call)\n"],
            run=run_blocked_then(signal.SIGINT), check=still("fifo")))
    add(Row("the output is a null device", lambda d: node(d, "chr", os.makedev(1, 3)), 0,
            "exists", check=still("chr")))
    add(Row("the output is a full device", lambda d: node(d, "chr", os.makedev(1, 7)), 1,
            "exists",
            ["\n*** Error writing Output file people.GED\n    (No space left on device)\n"],
            check=still("chr")))
    add(Row("the report is a null device",
            lambda d: ["--report=people.report"] +
            node(d, "chr", os.makedev(1, 3), "people.report")[:2], 0, "written",
            check=still("chr", "people.report")))
    def socket_output(d):
        args = people(d, earlier=False)
        sock = socket.socket(socket.AF_UNIX)
        sock.bind(os.path.join(d, "people.GED"))
        sock.close()  # the socket file stays
        return args

    def still_socket(d, res):
        mode = os.stat(os.path.join(d, "people.GED")).st_mode
        return [] if stat.S_ISSOCK(mode) else ["people.GED is no longer a socket"]
    add(Row("the output is a socket: it cannot be opened, and stays", socket_output, 1,
            "exists",
            ["\n*** Error opening Output file people.GED\n    (No such device or address)\n"],
            check=still_socket))
    add(Row("-o - writes the GEDCOM file to standard output",
            lambda d: ["-o", "-"] + people(d, earlier=False), 0, "written",
            ["Creating family Linkages\n"], run=run_to_stdout,
            check=all_of(counts(3, 1), lambda d, res: ["a file named -"]
                         if os.path.exists(os.path.join(d, "-")) else [])))

    # --- a link as a target stays, and what it leads to gets the file (finding 1 of issue
    # 26); names of standard output are standard output
    def linked(link, target, args, contents=EARLIER):
        def setup(d):
            base = people(d, earlier=False)
            os.makedirs(os.path.join(d, os.path.dirname(target)), exist_ok=True)
            if contents is not None:
                write(os.path.join(d, target), contents)
            os.symlink(target, os.path.join(d, link))
            return args + base
        return setup

    def link_stays(link, target, holds):
        def check(d, res):
            path = os.path.join(d, link)
            if not os.path.islink(path) or os.readlink(path) != target:
                return ["%s is no longer the link to %s" % (link, target)]
            problems = []
            got = open(os.path.join(d, target), "rb").read()
            if holds.encode() not in got:
                problems.append("%s lacks %r" % (target, holds))
            for where in (d, os.path.join(d, os.path.dirname(target))):
                left = [n for n in os.listdir(where) if n.startswith(".rowkin-")]
                if left:
                    problems.append("temporary files left in %s: %s" % (where, left))
            return problems
        return check
    add(Row("the output is a link: it stays, and its target gets the file",
            linked("people.GED", "sub/real.GED", []), 0, "written",
            check=link_stays("people.GED", "sub/real.GED", "1 NAME Carl /Lind/")))
    add(Row("the output is a dangling link: its target is made",
            linked("people.GED", "sub/new.GED", [], contents=None), 0, "written",
            check=link_stays("people.GED", "sub/new.GED", "0 TRLR")))
    add(Row("the report is a link: it stays, and its target gets the report",
            linked("people.report", "sub/real.report", ["--report=people.report"]), 0,
            "written", check=link_stays("people.report", "sub/real.report",
                                        "Kinloom data-quality report")))
    MAKER_CSV = "ID,Name,Sex\n1,Anna,F\n2,Erik,M\n"

    def maker_with_link(target, contents, force):
        def setup(d):
            write(os.path.join(d, "list.csv"), MAKER_CSV)
            os.makedirs(os.path.join(d, "sub"), exist_ok=True)
            if contents is not None:
                write(os.path.join(d, target), contents)
            os.symlink(target, os.path.join(d, "list.DSC"))
            return ["--make-descriptor"] + (["--force"] if force else []) + ["list.csv"]
        return setup
    add(Row("--make-descriptor through a link: it stays, and its target gets the descriptor",
            maker_with_link("sub/real.DSC", "old\n", True), 0, "absent", closing=False,
            check=link_stays("list.DSC", "sub/real.DSC", "REFN=1")))

    def nothing_made(d, res):
        problems = [] if os.path.islink(os.path.join(d, "list.DSC")) else ["the link is gone"]
        if os.path.exists(os.path.join(d, "sub/nowhere.DSC")):
            problems.append("the link's target was made")
        return problems
    add(Row("--make-descriptor leaves a dangling link alone without --force",
            maker_with_link("sub/nowhere.DSC", None, False), 1, "absent", closing=False,
            messages=["\n*** Descriptor file list.DSC exists; it is not overwritten (--force "
                      "replaces it, -o names another file)\n"], check=nothing_made))
    for name in ("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"):
        def made_nothing(d, res, name=name):
            extra = sorted(set(os.listdir(d)) - {"people.txt", "people.DSC", "people.GED"})
            problems = ["files made: %s" % extra] if extra else []
            if name == "/dev/stdout" and not os.path.islink(name):
                problems.append("/dev/stdout is no longer a link")
            return problems
        add(Row("-o %s is standard output" % name,
                lambda d, name=name: ["-o", name] + people(d, earlier=False), 0, "written",
                ["Creating family Linkages\n"], run=run_to_stdout,
                check=all_of(counts(3, 1), made_nothing)))

    # --- text from outside reaches the console escaped (finding 2)
    def no_escape_char(d, res):
        text = res.console + (res.stderr or "")
        report = os.path.join(d, "people.report")
        if os.path.exists(report):
            text += open(report, encoding="utf-8", errors="replace").read()
        return ["a raw control character was shown: %r" % text[-400:]] \
            if re.search("[\x00-\x08\x0b-\x1f\x7f]", text.replace("\r\n", "\n")) else []
    SEX_TEXT = "1,Lind,Anna,w\x1b[2J\x07,,,\n2,Lind,Erik,M,,,\n"
    SEX_DSC = "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nEND\n"
    SEX_LINE = "  \"w^[[2J^G\": 1 (record 1); mapped by SEX=4,w^[[2J^G=F (or =M, =U)\n"
    add(Row("control characters of a sex text, in the report and on the console",
            lambda d: ["--report=people.report"] + people(d, SEX_TEXT, SEX_DSC), 0, "written",
            [".... " + SEX_LINE],
            check=all_of(no_escape_char, lambda d, res: [] if SEX_LINE in open(
                os.path.join(d, "people.report"), encoding="utf-8").read()
                else ["the report lacks %r" % SEX_LINE])))
    add(Row("control characters of a sex text, under --check",
            lambda d: ["--check"] + people(d, SEX_TEXT, SEX_DSC), 0, "kept",
            ["....   sex texts: \"M\" (M) 1, \"w^[[2J^G\" (says no M, F or U) 1\n",
             ".... " + SEX_LINE], closing=False, check=no_escape_char))
    REFN_TEXT = "\x1b[31mx,Lind,Anna,F,,,\n\x1b]0;t\x07y,Lind,Erik,M,,,\n"
    REFN_REASON = ("2 of 2 lines hold no number in the REFN field (field 1), such as "
                   "\"^[[31mx\", \"^[]0;t^Gy\"\n")
    add(Row("control characters of REFN texts, in \"Nothing converted\"",
            lambda d: people(d, REFN_TEXT, SEX_DSC), 1, "kept",
            ["\n*** Nothing converted: none of the 2 non-empty lines of people.txt gave an "
             "individual record\n    " + REFN_REASON], check=no_escape_char))
    add(Row("control characters of REFN texts, under --check",
            lambda d: ["--check"] + people(d, REFN_TEXT, SEX_DSC), 1, "kept",
            ["*** " + REFN_REASON], closing=False, check=no_escape_char))
    add(Row("control characters of a file name in an error",
            lambda d: ["no\x1b[2J.txt", people(d)[1]], 1, "kept",
            ["\n*** Error opening ASCII Input file no^[[2J.txt\n    (No such file or directory)\n"],
            check=no_escape_char))

    # --- a file-size limit is an error of the write, on every thread (finding 3)
    SEX_MANY = "".join("%d,L,A,%s%d,,,\n" % (i, "Q" * 55, i) for i in range(1, 3001))

    def report_kept_as(text):
        def check(d, res):
            got = open(os.path.join(d, "people.report")).read()
            return [] if got == text else ["the earlier report was changed"]
        return check

    def report_too_large(d):
        write(os.path.join(d, "people.report"), "an earlier report\n")
        return ["--report=people.report"] + people(d, SEX_MANY, earlier=False)
    # The GEDCOM file (116 kB) fits, the report (510 kB) does not.
    add(Row("the report beyond the file-size limit", report_too_large, 1, "written",
            ["\n*** Error writing Report file people.report\n    (File too large)\n"],
            run=file_size_limit(300 * 1024), closing=False,
            check=report_kept_as("an earlier report\n")))
    add(Row("the made descriptor beyond the file-size limit",
            lambda d: (write(os.path.join(d, "list.csv"), MAKER_CSV),
                       ["--make-descriptor", "list.csv"])[1], 1, "absent", closing=False,
            messages=["\n*** Error writing Descriptor file list.DSC\n    (File too large)\n"],
            run=file_size_limit(16),
            check=lambda d, res: ["list.DSC was made"]
            if os.path.exists(os.path.join(d, "list.DSC")) else []))
    CP1252_MANY = "".join("%d,M\xfcller%d,Anna,F,,,\n" % (i, i) for i in range(1, 5001))
    add(Row("the decoded copy of the input beyond the file-size limit",
            lambda d: people(d, CP1252_MANY.encode("cp1252")), 1, "kept",
            ["\n*** Error decoding ASCII Input file people.txt from CP1252\n    (its decoded copy "
             "cannot be written in the temporary directory /tmp: File too large)\n"],
            run=file_size_limit(64 * 1024)))

    # --- the report on standard output (finding 4)
    def report_on_stdout(d, res):
        got = open(os.path.join(d, "stdout.txt"), "rb").read().decode()
        problems = [] if got.startswith("Kinloom data-quality report") else \
            ["standard output holds %r" % got[:200]]
        if os.path.exists(os.path.join(d, "-")):
            problems.append("a file named -")
        return problems
    add(Row("--report=- writes the report to standard output",
            lambda d: ["--report=-"] + people(d), 0, "written",
            [".... The full report is on standard output\n"], run=run_stdout_apart,
            check=report_on_stdout))

    # --- $TMPDIR where the decoded copy cannot go (finding 5)
    def tmpdir_row(name, make, reason):
        def setup(d):
            make(d)
            return people(d, "1,M\xfcller,Anna,F,,,\n".encode("cp1252"))
        add(Row("$TMPDIR %s" % name, setup, 1, "kept",
                ["\n*** Error decoding ASCII Input file people.txt from CP1252\n    (its decoded "
                 "copy cannot be written in the temporary directory tmp (named by $TMPDIR): "
                 + reason + ")\n"], run=run_with_env(TMPDIR="tmp")))
    tmpdir_row("names no directory", lambda d: None, "No such file or directory")
    tmpdir_row("names a file", lambda d: write(os.path.join(d, "tmp"), ""), "Not a directory")

    # --- a folder that takes no new file, its target writable (finding 7)
    def read_only_folder(d):
        args = people(d, earlier=False)
        os.mkdir(os.path.join(d, "ro"))
        write(os.path.join(d, "ro", "people.GED"), EARLIER)
        os.chmod(os.path.join(d, "ro", "people.GED"), 0o666)
        os.chmod(os.path.join(d, "ro"), 0o555)
        os.chmod(d, 0o755)
        os.chmod(os.path.dirname(d), 0o711)
        return ["-o", "ro/people.GED"] + args

    def still_earlier(d, res):
        got = open(os.path.join(d, "ro", "people.GED"), "rb").read()
        return [] if got == EARLIER else ["ro/people.GED was changed"]
    add(Row("a read-only folder with a writable target", read_only_folder, 1, "absent",
            ["\n*** Error opening Output file ro/people.GED\n    (its temporary file "
             "ro/.rowkin-XXXXXX in the folder ro cannot be made: Permission denied)\n"],
            run=run_as_nobody, check=still_earlier))

    def earlier_with(mode, group=None, name="people.GED"):
        def setup(d):
            args = people(d)
            path = os.path.join(d, name)
            write(path, EARLIER)
            os.chmod(path, mode)
            if group is not None:
                os.chown(path, -1, group)
            return args if name == "people.GED" else ["--report=" + name] + args
        return setup

    def kept_mode(mode, group=None, name="people.GED"):
        def check(d, res):
            st = os.stat(os.path.join(d, name))
            problems = []
            if stat.S_IMODE(st.st_mode) != mode:
                problems.append("mode %o, expected %o" % (stat.S_IMODE(st.st_mode), mode))
            if group is not None and st.st_gid != group:
                problems.append("group %d, expected %d" % (st.st_gid, group))
            return problems
        return check
    other_group = 4 if os.getuid() == 0 else None  # root may give a file to any group
    add(Row("replacing a 0640 file keeps its mode and group",
            earlier_with(0o640, other_group), 0, "written",
            check=kept_mode(0o640, other_group)))
    add(Row("replacing a 0444 file keeps 0444", earlier_with(0o444), 0, "written",
            check=kept_mode(0o444)))
    add(Row("the report replacing a 0600 file keeps 0600",
            earlier_with(0o600, None, "people.report"), 0, "written",
            check=kept_mode(0o600, None, "people.report")))
    add(Row("no input name, and no terminal to ask on", lambda d: [], 1, "absent",
            ["\n*** No input file name: give it on the command line (rowkin INPUT "
             "[DESCRIPTOR]); standard input is no terminal to ask on\n"]))

    # --- interrupted, in a pseudo-terminal
    def aborted_in_pass_one(d, res):
        return ["the abort came after pass one"] if "Creating GEDCOM file" in res.console \
            else []

    def aborted_in_pass_two(d, res):
        individuals, families = res.notes["summary"]
        problems = []
        if "Creating GEDCOM file" not in res.console:
            problems.append("the abort came before pass two")
        # Every family is written after an abort in pass two, and every person of a family gets
        # a record, a minimal one when the line was not reached; a person in no family gets
        # one only from a line that was reached.
        if families != big.families(ctx):
            problems.append("%d families, expected %d" % (families, big.families(ctx)))
        linked = people_in_families(ged(d))
        if linked != big.linked:
            problems.append("%d people in families, expected %d" % (linked, big.linked))
        if not linked <= individuals <= big.expected["individuals"]:
            problems.append("%d individuals, beyond %d to %d" %
                            (individuals, linked, big.expected["individuals"]))
        if "\r\n1 NAME " not in ged(d):
            problems.append("no record of pass two in the output")
        return problems

    # Held at record 1,000 of a pass; the action is taken while the program is stopped there.
    for sig in (signal.SIGINT, signal.SIGHUP):
        add(Row("%s during pass one" % sig.name, big.place, 2, "written", [ABORT],
                run=run_held("pass1:1000", send(sig), pty=True),
                check=all_of(terminal_problems, aborted_in_pass_one)))
    for sig in (signal.SIGTERM, signal.SIGHUP):
        add(Row("%s during pass two" % sig.name, big.place, 2, "written", [ABORT],
                run=run_held("pass2:1000", send(sig), pty=True),
                check=all_of(terminal_problems, aborted_in_pass_two)))
    add(Row("the terminal hangs up during pass two", big.place, 2, "written", closing=False,
            run=run_held("pass2:1000", hang_up, pty=True), check=aborted_in_pass_two))
    add(Row("SIGINT while paused", big.place, 2, "written", [PAUSED, ABORT],
            run=run_held("pass1:1000", pause_then(signal.SIGINT), pty=True),
            check=all_of(terminal_problems, aborted_in_pass_one)))
    add(Row("a second interrupt ends the program at once", big.place, 130, "kept",
            ["\n*** Interrupted\n"], closing=False,
            run=run_held("pass2:1000", send(signal.SIGINT, signal.SIGTERM), pty=True),
            check=terminal_problems))
    # The first interrupt is taken and the abort of pass two has put the families and the
    # trailer in the file when the second comes: it still ends the program at once.
    add(Row("a second interrupt during the abort of the first", big.place, 130, "kept",
            ["\n*** Interrupted\n"], closing=False,
            run=run_held("pass2:1000,before-rename", send_each(signal.SIGINT, signal.SIGTERM),
                         pty=True),
            check=terminal_problems))
    add(Row("SIGQUIT (Ctrl-\\) during pass one", big.place, -signal.SIGQUIT, "kept",
            closing=False, run=run_held("pass1:1000", send(signal.SIGQUIT), pty=True),
            check=terminal_problems))

    # --- interrupts late in the run: honoured until the file is in place (finding 11 of
    # issue 14); a first one aborts, the file complete, a second ends the program at once
    def complete(d, res):
        individuals, families = res.notes["summary"]
        problems = []
        if families != big.families(ctx):
            problems.append("%d families, expected %d" % (families, big.families(ctx)))
        if individuals != big.expected["individuals"]:
            problems.append("%d individuals, expected %d" %
                            (individuals, big.expected["individuals"]))
        return problems
    add(Row("SIGINT during the family records", big.place, 2, "written", [ABORT],
            run=run_held("families:1", send(signal.SIGINT), pty=True),
            check=all_of(terminal_restored, complete)))
    add(Row("SIGTERM before the rename", big.place, 2, "written", [ABORT],
            run=run_held("before-rename", send(signal.SIGTERM)), check=complete))
    add(Row("SIGHUP before the rename, quiet", lambda d: ["-q"] + big.place(d), 2, "written",
            [ABORT], closing=False, run=run_held("before-rename", send(signal.SIGHUP)),
            check=complete))
    # While the rename is under way (held on the thread that renames, the main thread waiting
    # for it) an interrupt is answered the moment the rename returns, the file then in place
    # (finding 6 of issue 26).
    add(Row("SIGINT during the rename", big.place, 2, "written", [ABORT],
            run=run_held("renaming", send(signal.SIGINT)), check=complete))
    add(Row("two interrupts during the rename: 130 once it returns, the file in place",
            big.place, 130, "written", ["\n*** Interrupted\n"], closing=False,
            run=run_held("renaming", send(signal.SIGINT, signal.SIGTERM)), check=complete))
    add(Row("interrupts before and during the rename, quiet", lambda d: ["-q"] + big.place(d),
            130, "written", ["\n*** Interrupted\n"], closing=False,
            run=run_held("before-rename,renaming", send_each(signal.SIGHUP, signal.SIGINT)),
            check=complete))
    add(Row("a second interrupt during the family records", big.place, 130, "kept",
            ["\n*** Interrupted\n"], closing=False,
            run=run_held("families:1", send(signal.SIGINT, signal.SIGTERM), pty=True),
            check=terminal_restored))
    add(Row("interrupts in the family records and before the rename", big.place, 130, "kept",
            ["\n*** Interrupted\n"], closing=False,
            run=run_held("families:1,before-rename", send_each(signal.SIGINT, signal.SIGHUP),
                         pty=True),
            check=terminal_restored))

    # --- the report: created before the conversion (finding 10), its temporary file removed
    # by a second interrupt (finding 7); once the GEDCOM file is in place, 130 leaves it there
    def with_report(d):
        write(os.path.join(d, "people.report"), "an earlier report\n")
        return ["--report=people.report"] + big.place(d)

    def report_kept(d, res):
        text = open(os.path.join(d, "people.report")).read()
        return [] if text == "an earlier report\n" else ["the earlier report was changed"]
    add(Row("a report that cannot be created fails the run before it begins",
            lambda d: ["--report=no-such-dir/people.report"] + people(d), 1, "kept",
            ["\n*** Error opening Report file no-such-dir/people.report\n"
             "    (No such file or directory)\n"],
            check=lambda d, res: ["the conversion began"]
            if "Creating family Linkages" in res.console else []))
    add(Row("two interrupts while the report is written", with_report, 130, "written",
            ["\n*** Interrupted\n"], closing=False,
            run=run_held("report", send(signal.SIGINT, signal.SIGTERM), pty=True),
            check=all_of(terminal_restored, complete, report_kept)))
    add(Row("an interrupt in pass two, the second at the report", with_report, 130, "written",
            ["\n*** Interrupted\n"], closing=False,
            run=run_held("pass2:1000,report", send_each(signal.SIGINT, signal.SIGTERM),
                         pty=True),
            check=all_of(terminal_problems, aborted_in_pass_two, report_kept)))
    add(Row("SIGKILL in the middle of pass two", big.place, -signal.SIGKILL, "kept",
            closing=False, temp_left_ok=True,
            run=run_held("pass2:%d" % (big.count // 4), send(signal.SIGKILL))))
    return r


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rowkin", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--big-people", type=int,
                        default=int(os.environ.get("ROWKIN_FAULT_PEOPLE", "400000")),
                        help="size of the input for the rows that act during a pass")
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("-k", dest="filter", help="run only rows whose name holds this text")
    parser.add_argument("--rows", choices=("all", "driving", "still"), default="all",
                        help="only the rows that act on a running program, or only the others")
    parser.add_argument("--sanitized", action="store_true",
                        help="the program is a sanitizer build: rows it cannot run are skipped")
    ctx = parser.parse_args()
    ctx.rowkin = os.path.abspath(ctx.rowkin)
    ctx.checker = os.path.abspath(ctx.checker)
    root = tempfile.mkdtemp(prefix="rowkin-faults-")
    failures = 0
    try:
        ctx.big = Big(root, ctx.big_people)
        table = [row for row in rows(ctx) if (not ctx.filter or ctx.filter in row.name)
                 and (ctx.rows == "all" or row.driving == (ctx.rows == "driving"))]
        for number, row in enumerate(table, 1):
            if row.plain_build_only and ctx.sanitized:
                print("skip %-50s (not with a sanitizer build)" % row.name)
                continue
            d = os.path.join(root, "row%02d" % number)
            started = time.time()
            extra = ""
            os.mkdir(d)
            try:
                argv = [ctx.rowkin] + row.setup(d)
            except Skip as e:
                print("skip %-50s (%s)" % (row.name, e))
                shutil.rmtree(d)
                continue
            earlier_path = os.path.join(d, "people.GED")
            earlier = open(earlier_path, "rb").read() if os.path.isfile(earlier_path) else None
            try:
                result = row.run(ctx, argv, d, row)
                problems = check_row(ctx, row, d, result, earlier)
            except (TimeoutError, subprocess.TimeoutExpired) as e:
                problems, result = ["timed out: %s" % e], None
            seconds = time.time() - started
            if result is not None and result.notes.get("leftovers"):
                extra += " (left behind: %s)" % ", ".join(result.notes["leftovers"])
            if problems:
                failures += 1
                print("FAIL %-50s %5.1fs" % (row.name, seconds))
                for p in problems:
                    print("     " + p)
                if result is not None:
                    print("     console tail: %r" % result.console[-600:])
            else:
                print("ok   %-50s %5.1fs%s" % (row.name, seconds, extra))
            if not problems:
                shutil.rmtree(d)
        print("%d rows, %d failed" % (len(table), failures))
    finally:
        if failures == 0:
            shutil.rmtree(root)
        else:
            print("files kept in " + root)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
