#!/usr/bin/env python3
"""Drives rowkin.exe under wine in a pseudo-terminal, where wine gives it a real console whose
keys come from the terminal: a key typed ahead pauses the first pass, another resumes it, and
ESC then aborts it with exit status 2 and the partial file in place; Ctrl-C during the pause
aborts as well. Under wine the console is the program's own (no cmd.exe shares it), as when it
is started by a double-click or a file dropped on it: it waits for a key before it ends, and a
list with no descriptor beside it is offered the descriptor maker.

Windows has no stop points (SIGSTOP), so the keys are typed before the pass begins: the
program finds them waiting at its first look at the keyboard, as a person's early key would.

Usage: console_windows_pty.py WINE ROWKIN_EXE
"""

import fcntl
import os
import subprocess
import sys
import tempfile
import termios
import threading

LINES = 20_000
WAIT = 60.0  # seconds for any one text to appear


class Failure(Exception):
    pass


class Session:
    def __init__(self, wine, exe, directory, args=("people.txt", "people.DSC")):
        master, slave = os.openpty()
        # The Enter key sends CR, which the terminal would turn into LF (Ctrl-J for wine).
        attrs = termios.tcgetattr(slave)
        attrs[0] &= ~termios.ICRNL
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        self.master = master
        self.process = subprocess.Popen([wine, exe] + list(args), cwd=directory,
                                        stdin=slave, stdout=slave, stderr=slave,
                                        preexec_fn=self._take_terminal)
        os.close(slave)
        self.output = b""
        self.changed = threading.Condition()
        threading.Thread(target=self._read_all, daemon=True).start()

    @staticmethod
    def _take_terminal():
        # A session of its own with the terminal as its controlling one, as in a shell.
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    def _read_all(self):
        while True:
            try:
                data = os.read(self.master, 4096)
            except OSError:
                data = b""
            with self.changed:
                if not data:
                    self.output += b"\0EOF"
                    self.changed.notify_all()
                    return
                self.output += data
                self.changed.notify_all()

    def expect(self, text, what):
        with self.changed:
            if not self.changed.wait_for(lambda: text in self.output or b"\0EOF" in self.output,
                                         WAIT) or text not in self.output:
                raise Failure("%s: %r did not appear; the screen had:\n%s"
                              % (what, text, self.output.decode(errors="replace")))

    def send(self, data):
        os.write(self.master, data)

    def wait_exit(self):
        try:
            return self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end; the screen had:\n%s"
                          % self.output.decode(errors="replace"))


def make_input(directory):
    with open(os.path.join(directory, "people.txt"), "w") as f:
        for i in range(1, LINES + 1):
            f.write("%d,Lind,Person %d,M\n" % (i, i))
    with open(os.path.join(directory, "people.DSC"), "w") as f:
        f.write("DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nEND\n")


def closed(session, how):
    """The window the program owns waits for a key before it closes; the exit status."""
    session.expect(b"Press a key to close this window", how + ": the window waits for a key")
    session.send(b" ")
    return session.wait_exit()


def aborted(directory, session, how):
    status = closed(session, how)
    if status != 2:
        raise Failure("%s: exit status %d, not 2; the screen had:\n%s"
                      % (how, status, session.output.decode(errors="replace")))
    with open(os.path.join(directory, "people.GED"), "rb") as f:
        ged = f.read()
    if not ged.endswith(b"0 TRLR\r\n"):
        raise Failure("%s: the partial file does not end with the trailer" % how)
    leftovers = [n for n in os.listdir(directory) if n.startswith(".rowkin-")]
    if leftovers:
        raise Failure("%s: temporary files left: %s" % (how, leftovers))


def pause_resume_and_escape(wine, exe):
    with tempfile.TemporaryDirectory() as directory:
        make_input(directory)
        session = Session(wine, exe, directory)
        session.send(b"x")  # typed ahead: the first look at the keyboard finds it
        session.expect(b"program paused: press any key to continue", "a key pauses")
        session.send(b"y\x1b")  # resumes; the ESC waits for the next look
        aborted(directory, session, "ESC after a resume")


def interrupt_while_paused(wine, exe):
    with tempfile.TemporaryDirectory() as directory:
        make_input(directory)
        session = Session(wine, exe, directory)
        session.send(b"x")
        session.expect(b"program paused: press any key to continue", "a key pauses")
        session.send(b"\x03")
        aborted(directory, session, "Ctrl-C while paused")


def dropped_list_offered_the_maker(wine, exe):
    with tempfile.TemporaryDirectory() as directory:
        with open(os.path.join(directory, "people.txt"), "w") as f:
            f.write("ID;Surname;Given;Born\n1;Lind;Carl;13.03.1850\n2;Berg;Eva;1.4.1852\n")
        session = Session(wine, exe, directory, ("people.txt",))
        session.expect(b"make one now? [Y/n]", "the maker is offered")
        session.send(b"\r")
        session.expect(b"Options from the descriptor", "the options it found are taken")
        status = closed(session, "a dropped list")
        if status != 0:
            raise Failure("a dropped list: exit status %d; the screen had:\n%s"
                          % (status, session.output.decode(errors="replace")))
        with open(os.path.join(directory, "people.GED"), "rb") as f:
            if b"2 DATE 13 MAR 1850\r\n" not in f.read():
                raise Failure("a dropped list: the dates are not in GEDCOM form")


def main():
    wine, exe = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = 0
    for test in (pause_resume_and_escape, interrupt_while_paused,
                 dropped_list_offered_the_maker):
        try:
            test(wine, exe)
            print("%s: ok" % test.__name__)
        except Failure as failure:
            print("%s: FAILED\n%s" % (test.__name__, failure))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
