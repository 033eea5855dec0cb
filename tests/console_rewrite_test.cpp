#include "console_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// A pseudo-terminal whose other side the test reads: what a terminal would be sent.
class Pty {
public:
    Pty() {
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
        const char* name = ptsname(Master);
        if (name != nullptr) Slave = open(name, O_RDWR | O_NOCTTY);
        if (Slave >= 0) {
            // Raw output: the bytes arrive as they were written (no LF to CR LF).
            struct termios t;
            if (tcgetattr(Slave, &t) == 0) {
                cfmakeraw(&t);
                tcsetattr(Slave, TCSANOW, &t);
            }
        }
    }
    ~Pty() {
        if (Slave >= 0) close(Slave);
        if (Master >= 0) close(Master);
    }
    bool Ok() const { return Master >= 0 && Slave >= 0; }
    std::string ReadAvailable() {
        std::string text;
        char buffer[4096];
        struct pollfd p = {Master, POLLIN, 0};
        while (poll(&p, 1, 20) > 0 && (p.revents & POLLIN) != 0) {
            ssize_t n = read(Master, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    int Master = -1;
    int Slave = -1;
};

// A terminal that takes cursor moves, whatever the test runs in; put back afterwards.
struct TermGuard {
    TermGuard() {
        const char* term = std::getenv("TERM");
        Had = term != nullptr;
        if (Had) Saved = term;
        setenv("TERM", "xterm", 1);
    }
    ~TermGuard() {
        if (Had) {
            setenv("TERM", Saved.c_str(), 1);
        } else {
            unsetenv("TERM");
        }
    }
    bool Had = false;
    std::string Saved;
};

// The counter's rewrites are coalesced: a rewrite at the place of one not yet sent replaces its
// text and keeps its cursor move; a rewrite elsewhere gets a move of its own.
TEST(PosixConsoleTest, CoalescesRewritesAtOnePlace) {
    struct Case {
        const char* name;
        std::function<void(PosixConsole&)> script;
        std::string sent;
    };
    const Case cases[] = {
        {"two rewrites at one place",
         [](PosixConsole& c) {
             c.Print("++++ Record: 00001");
             c.MoveCursor(13, 0);
             c.Print("00010");
             c.MoveCursor(13, 0);
             c.Print("00020");
         },
         "++++ Record: 00001\r\x1b[13C00020"},
        {"a rewrite on a line above",
         [](PosixConsole& c) {
             c.Print("ab\ncd\n");
             c.MoveCursor(1, 0);
             c.Print("X");
             c.MoveCursor(1, 0);
             c.Print("Y");
         },
         "ab\ncd\n\x1b[2A\r\x1b[1CY"},
        {"rewrites at two places",
         [](PosixConsole& c) {
             c.Print("abc");
             c.MoveCursor(0, 0);
             c.Print("X");
             c.MoveCursor(2, 0);
             c.Print("Z");
         },
         "abc\rX\r\x1b[2CZ"},
        {"plain text between two rewrites",
         [](PosixConsole& c) {
             c.Print("n: 1");
             c.MoveCursor(3, 0);
             c.Print("2");
             c.Print("!");
             c.MoveCursor(3, 0);
             c.Print("3");
         },
         "n: 1\r\x1b[3C2!\r\x1b[3C3"},
    };
    TermGuard termGuard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        if (!pty.Ok()) GTEST_SKIP() << "no pseudo-terminal can be opened here";
        {
            // stdin is not the terminal: no raw mode, no key poll.
            int in = open("/dev/null", O_RDONLY);
            PosixConsole console(in, pty.Slave);
            ASSERT_TRUE(console.CanMoveCursor());
            c.script(console);
            console.Flush();
            close(in);
        }
        EXPECT_EQ(pty.ReadAvailable(), c.sent);
    }
}

// The key poll shows what waits when it is due, but with nothing waiting it must not count as
// a showing: a counter rewritten only when it would be shown would be put off again and again.
TEST(PosixConsoleTest, AKeyPollWithNothingWaitingPutsOffNoShowing) {
    TermGuard termGuard;
    Pty pty;
    if (!pty.Ok()) GTEST_SKIP() << "no pseudo-terminal can be opened here";
    PosixConsole console(pty.Slave, pty.Slave);
    console.BeginPass();
    console.Print("++++ Record: 00001");
    console.Flush();
    usleep(60'000);  // past the interval between two showings
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(console.KeyPending());
    bool shown = false;
    for (int i = 0; i < 8 && !shown; ++i) shown = console.ShownAtOnce();
    EXPECT_TRUE(shown);
    console.EndPass();
}

}  // namespace
