#!/usr/bin/env python3
"""Drives the built rowkin in a pseudo-terminal, as a person at a terminal would.

Checks that the record counter is rewritten in place, that a key pauses and another resumes,
that an arrow key pauses instead of aborting, that ESC and Ctrl-C abort with exit status 2,
that TERM=dumb gets no escape codes, and that the terminal settings are the same afterwards.

Usage: console_posix_pty.py PATH_TO_ROWKIN
"""

import os
import re
import select
import sys
import tempfile
import termios
import time

LINES = 1_000_000  # enough that a pass outlasts every step below
WAIT = 30.0  # seconds for any one text to appear


class Failure(Exception):
    pass


class Session:
    """The program running on the slave side of a fresh pseudo-terminal."""

    def __init__(self, binary, args, term="xterm"):
        self.master, self.slave = os.openpty()
        self.settings_before = termios.tcgetattr(self.slave)
        env = dict(os.environ, TERM=term)
        pid = os.fork()
        if pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                # Opening the terminal as a session leader makes it the controlling one, so
                # that ^C reaches the program as SIGINT.
                tty = os.open(os.ttyname(self.slave), os.O_RDWR)
                for fd in (0, 1, 2):
                    os.dup2(tty, fd)
                os.execve(binary, [binary] + args, env)
            finally:
                os._exit(127)
        self.pid = pid
        self.output = b""
        self.status = None

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if ready:
            try:
                self.output += os.read(self.master, 65536)
            except OSError:
                pass

    def _poll_exit(self):
        if self.status is None:
            pid, wstatus = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = os.waitstatus_to_exitcode(wstatus)
        return self.status is not None

    def expect(self, pattern, start=0, what=None):
        """Waits until `pattern` (a regex on bytes) matches the output at or after `start`."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + WAIT
        while True:
            match = regex.search(self.output, start)
            if match:
                return match
            if self._poll_exit():
                self._read(0.2)  # what the program wrote just before it ended
                match = regex.search(self.output, start)
                if match:
                    return match
                raise Failure(f"program ended (status {self.status}) without "
                              f"{what or pattern!r}; output ends {self.output[-300:]!r}")
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"no {what or pattern!r} within {WAIT} s; output ends "
                              f"{self.output[-300:]!r}")
            self._read(min(left, 0.1))

    def send(self, data):
        os.write(self.master, data)

    def wait_exit(self):
        deadline = time.monotonic() + WAIT
        while not self._poll_exit():
            if time.monotonic() > deadline:
                raise Failure("program did not end")
            self._read(0.1)
        self._read(0.2)
        return self.status

    def settings(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, 9)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        os.close(self.master)
        os.close(self.slave)


def check(condition, message):
    if not condition:
        raise Failure(message)


def counter_rewritten(session):
    """Waits for the counter line and for its number rewritten in place on the same line."""
    label = session.expect(rb"\+\+\+\+ Record: (\d{5})", what="the counter line")
    # Back to the start of the line, right past the 13 characters of the label, new digits.
    rewrite = session.expect(rb"\r\x1b\[13C(\d{5})", label.end(), "a counter rewrite")
    check(b"\n" not in session.output[label.end():rewrite.start()],
          "the counter was not rewritten on its own line")
    check(int(rewrite.group(1)) > int(label.group(1)), "the rewritten counter did not advance")
    return rewrite.end()


def expect_abort(session):
    session.expect(rb"\r\n\*\*\* USER ABORT REQUESTED\r\n", what="the abort message")
    session.expect(rb"Total Records Processed: \d+", what="the closing report")
    status = session.wait_exit()
    check(status == 2, f"exit status {status} after an abort, expected 2")
    check(session.settings() == session.settings_before, "terminal settings not restored")


def pause_resume_and_escape(binary, args):
    s = Session(binary, args)
    try:
        at = counter_rewritten(s)
        s.send(b"p")
        at = s.expect(rb"\r\n\+\+\+\+ program paused: press any key to continue\r\n", at,
                      "the pause message").end()
        # While a pass runs, keys come one at a time and are not echoed.
        lflag = s.settings()[3]
        check(lflag & (termios.ICANON | termios.ECHO) == 0, "pass runs in canonical/echo mode")
        # Paused means silent: nothing more comes until a key is pressed.
        s._read(0.3)
        check(len(s.output) == at, "output went on while paused")
        s.send(b"r")
        at = s.expect(rb"\+\+\+\+ Record: \d{5}", at, "a new counter line after the pause").end()
        # An arrow key sends ESC and more bytes at once: it pauses like any key.
        s.send(b"\x1b[A")
        at = s.expect(rb"program paused", at, "a pause after an arrow key").end()
        check(b"ABORT" not in s.output, "an arrow key aborted the run")
        s.send(b"r")
        at = s.expect(rb"\+\+\+\+ Record: \d{5}", at, "a new counter line after the pause").end()
        s.send(b"\x1b")
        expect_abort(s)
    finally:
        s.close()


def interrupt(binary, args):
    s = Session(binary, args)
    try:
        counter_rewritten(s)
        s.send(b"\x03")  # ^C: SIGINT from the terminal
        expect_abort(s)
    finally:
        s.close()


def dumb_terminal(binary, args):
    s = Session(binary, args, term="dumb")
    try:
        s.expect(rb"\+\+\+\+ Record: 00001", what="the counter line")
        s.send(b"\x1b")
        expect_abort(s)
        check(b"\x1b" not in s.output, "escape codes written for TERM=dumb")
    finally:
        s.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="rowkin-pty-") as tmp:
        people = os.path.join(tmp, "people.txt")
        layout = os.path.join(tmp, "people.DSC")
        with open(people, "w") as f:
            f.write("".join(f"{k},Lind,Carl,M\n" for k in range(1, LINES + 1)))
        with open(layout, "w") as f:
            f.write("DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nEND\n")
        args = [people, layout]
        failures = 0
        for test in (pause_resume_and_escape, interrupt, dumb_terminal):
            started = time.monotonic()
            try:
                test(binary, args)
                print(f"ok   {test.__name__} ({time.monotonic() - started:.1f} s)")
            except Failure as failure:
                failures += 1
                print(f"FAIL {test.__name__}: {failure}")
            ged = os.path.join(tmp, "people.GED")
            if os.path.exists(ged):
                with open(ged, "rb") as f:
                    data = f.read()
                if not data.endswith(b"0 TRLR\r\n"):
                    failures += 1
                    print(f"FAIL {test.__name__}: the aborted output has no trailer")
                os.unlink(ged)
            else:
                failures += 1
                print(f"FAIL {test.__name__}: no output file after the abort")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
