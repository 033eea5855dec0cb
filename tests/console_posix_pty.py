#!/usr/bin/env python3
"""Drives the built rowkin in a pseudo-terminal, as a person at a terminal would.

Checks that the record counter is rewritten in place, that a key pauses and another resumes,
that an arrow key pauses instead of aborting, that ESC and Ctrl-C abort with exit status 2,
that TERM=dumb gets no escape codes, and that the terminal settings are the same afterwards.

Usage: console_posix_pty.py PATH_TO_ROWKIN
"""

import os
import re
import signal
import sys
import tempfile
import termios
import threading
import time

LINES = 5_000  # the pass is held at record 1,000 and goes on from there
HOLD = "pass1:1000"  # where the program stops itself (ROWKIN_TEST_STOP) for the test to act
WAIT = 30.0  # seconds for any one text to appear


class Failure(Exception):
    pass


class Session:
    """The program running on the slave side of a fresh pseudo-terminal, held at the stop
    point HOLD. A thread reads everything the program writes, so that it never waits on a
    full terminal."""

    def __init__(self, binary, args, term="xterm"):
        self.master, self.slave = os.openpty()
        self.settings_before = termios.tcgetattr(self.slave)
        env = dict(os.environ, TERM=term, ROWKIN_TEST_STOP=HOLD)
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
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read_all, daemon=True)
        self.reader.start()

    def _read_all(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                chunk = b""
            with self.changed:
                if not chunk:
                    self.changed.notify_all()
                    return
                self.output += chunk
                self.changed.notify_all()

    def held(self):
        """Waits until the program has stopped itself at HOLD."""
        _, wstatus = os.waitpid(self.pid, os.WUNTRACED)
        if not os.WIFSTOPPED(wstatus):
            self.status = os.waitstatus_to_exitcode(wstatus)
            raise Failure(f"program ended (status {self.status}) before {HOLD}")

    def go_on(self):
        os.kill(self.pid, signal.SIGCONT)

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
        with self.changed:
            while True:
                match = regex.search(self.output, start)
                if match:
                    return match
                if not self.reader.is_alive() and self._poll_exit():
                    raise Failure(f"program ended (status {self.status}) without "
                                  f"{what or pattern!r}; output ends {self.output[-300:]!r}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"no {what or pattern!r} within {WAIT} s; output ends "
                                  f"{self.output[-300:]!r}")
                self.changed.wait(min(left, 1.0))

    def send(self, data):
        os.write(self.master, data)

    def quiet_for(self, seconds):
        """True when the program writes nothing for `seconds` (it is waiting, as it should)."""
        with self.changed:
            before = len(self.output)
            self.changed.wait(seconds)
            return len(self.output) == before

    def wait_exit(self):
        _, wstatus = os.waitpid(self.pid, 0)
        self.status = os.waitstatus_to_exitcode(wstatus)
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
        os.close(self.slave)  # the reader then meets the end of the terminal
        self.reader.join(WAIT)
        os.close(self.master)


def check(condition, message):
    if not condition:
        raise Failure(message)


def counter_rewritten(session, end):
    """The counter line, with its number rewritten in place on the same line before `end`."""
    label = session.expect(rb"\+\+\+\+ Record: (\d{5})", what="the counter line")
    # Back to the start of the line, right past the 13 characters of the label, new digits.
    rewrite = session.expect(rb"\r\x1b\[13C(\d{5})", label.end(), "a counter rewrite")
    check(rewrite.end() <= end, "the counter was not rewritten before the pause")
    check(b"\n" not in session.output[label.end():rewrite.start()],
          "the counter was not rewritten on its own line")
    check(int(rewrite.group(1)) > int(label.group(1)), "the rewritten counter did not advance")


def expect_abort(session):
    session.expect(rb"\r\n\*\*\* USER ABORT REQUESTED\r\n", what="the abort message")
    session.expect(rb"Total Records Processed: \d+", what="the closing report")
    status = session.wait_exit()
    check(status == 2, f"exit status {status} after an abort, expected 2")
    check(session.settings() == session.settings_before, "terminal settings not restored")


PAUSED = rb"\r\n\+\+\+\+ program paused: press any key to continue\r\n"


def pause_resume_and_escape(binary, args):
    s = Session(binary, args)
    try:
        s.held()
        s.send(b"p")  # typed while the program is held: seen at its first look on
        s.go_on()
        pause = s.expect(PAUSED, 0, "the pause message")
        counter_rewritten(s, pause.start())
        at = pause.end()
        # While a pass runs, keys come one at a time and are not echoed.
        lflag = s.settings()[3]
        check(lflag & (termios.ICANON | termios.ECHO) == 0, "pass runs in canonical/echo mode")
        # Paused means silent: nothing more comes until a key is pressed.
        check(s.quiet_for(0.3), "output went on while paused")
        # The key that ends the pause and an arrow key, typed together: the arrow key (ESC and
        # more bytes at once) pauses like any key, at the first look after the pause.
        s.send(b"r\x1b[A")
        at = s.expect(rb"\+\+\+\+ Record: \d{5}", at, "a new counter line after the pause").end()
        at = s.expect(PAUSED, at, "a pause after an arrow key").end()
        check(b"ABORT" not in s.output, "an arrow key aborted the run")
        s.send(b"r\x1b")
        at = s.expect(rb"\+\+\+\+ Record: \d{5}", at, "a new counter line after the pause").end()
        expect_abort(s)
    finally:
        s.close()


def interrupt(binary, args):
    s = Session(binary, args)
    try:
        s.held()
        s.send(b"\x03")  # ^C: SIGINT from the terminal, delivered as the program goes on
        s.go_on()
        expect_abort(s)
    finally:
        s.close()


def dumb_terminal(binary, args):
    s = Session(binary, args, term="dumb")
    try:
        s.held()
        s.send(b"\x1b")
        s.go_on()
        expect_abort(s)
        check(s.output.count(b"++++ Record: 00001") == 1, "the counter line was not shown once")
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
