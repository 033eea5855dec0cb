#include "console/console_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr std::int64_t kMs = 1'000'000;

// A clock that moves only when the test moves it.
struct FakeClock {
    std::int64_t Now = 0;
    ConsoleClock Get() {
        return [this] { return Now; };
    }
};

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
// Long for its table of cases, one row per case.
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
            FakeClock clock;  // never due: nothing is shown before the final flush
            PosixConsole console(in, pty.Slave, clock.Get());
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
    FakeClock clock;
    PosixConsole console(pty.Slave, pty.Slave, clock.Get());
    console.BeginPass();
    console.Print("++++ Record: 00001");
    console.Flush();
    clock.Now += 60 * kMs;  // past the interval between two showings
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(console.KeyPending());
    bool shown = false;
    for (int i = 0; i < 8 && !shown; ++i) shown = console.TakeRewriteTurn();
    EXPECT_TRUE(shown);
    console.EndPass();
}

// The keyboard is looked at every 64th question, and then only once 5 ms have passed since
// the last look; after a key was read, and back from a stop, it is looked at straight away, in
// key mode again after a stop.
TEST(PosixConsoleTest, KeyPollIsThrottledAndLooksAtOnceAfterAStop) {
    TermGuard termGuard;
    Pty pty;
    if (!pty.Ok()) GTEST_SKIP() << "no pseudo-terminal can be opened here";
    struct termios cooked;
    ASSERT_EQ(tcgetattr(pty.Slave, &cooked), 0);
    cooked.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(pty.Slave, TCSANOW, &cooked), 0);
    FakeClock clock;
    clock.Now = 1000 * kMs;
    PosixConsole console(pty.Slave, pty.Slave, clock.Get());
    console.BeginPass();
    auto pendingWithin = [&](int questions) {
        for (int i = 0; i < questions; ++i) {
            if (console.KeyPending()) return i + 1;
        }
        return 0;
    };
    ASSERT_EQ(write(pty.Master, "a", 1), 1);
    ASSERT_EQ(pendingWithin(64), 64);  // the first look finds the key
    EXPECT_EQ(console.ReadKey(), 'a');
    // After a key was read, the next question looks at once: at nothing, here.
    EXPECT_EQ(pendingWithin(1), 0);

    ASSERT_EQ(write(pty.Master, "b", 1), 1);
    EXPECT_EQ(pendingWithin(1000), 0) << "looked again before 5 ms had passed";
    clock.Now += 5 * kMs;
    ASSERT_GT(pendingWithin(64), 0);
    EXPECT_EQ(console.ReadKey(), 'b');
    // A key typed while one was awaited (as the key that ends a pause) is seen at once.
    ASSERT_EQ(write(pty.Master, "d", 1), 1);
    ASSERT_EQ(pendingWithin(1), 1);
    EXPECT_EQ(console.ReadKey(), 'd');
    EXPECT_EQ(pendingWithin(1), 0);

    // Stopped and continued: the terminal was put back to line mode meanwhile (as a shell does
    // for a stopped job), and a key was typed during the stop.
    ASSERT_EQ(tcsetattr(pty.Slave, TCSANOW, &cooked), 0);
    ASSERT_EQ(write(pty.Master, "c", 1), 1);
    ASSERT_EQ(raise(SIGCONT), 0);
    ASSERT_EQ(pendingWithin(1), 1);
    struct termios now;
    ASSERT_EQ(tcgetattr(pty.Slave, &now), 0);
    ASSERT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(console.ReadKey(), 'c');
    console.EndPass();
    ASSERT_EQ(tcgetattr(pty.Slave, &now), 0);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

// The questions that would not look may be left out, counted as asked: the one after them
// looks as it would have. Once something waits to be seen at once, none may be left out.
TEST(PosixConsoleTest, IdlePollsAreTheQuestionsBeforeTheNextLook) {
    TermGuard termGuard;
    Pty pty;
    if (!pty.Ok()) GTEST_SKIP() << "no pseudo-terminal can be opened here";
    FakeClock clock;
    clock.Now = 1000 * kMs;
    PosixConsole console(pty.Slave, pty.Slave, clock.Get());
    console.BeginPass();
    ASSERT_EQ(write(pty.Master, "a", 1), 1);
    EXPECT_FALSE(console.KeyPending());
    EXPECT_EQ(console.IdlePolls(), 62);
    console.SkipPolls(62);
    EXPECT_TRUE(console.KeyPending());  // the 64th question looks
    EXPECT_EQ(console.IdlePolls(), 0);  // the key waits
    EXPECT_EQ(console.ReadKey(), 'a');
    EXPECT_EQ(console.IdlePolls(), 0);  // after a key the next question looks at once
    EXPECT_FALSE(console.KeyPending());
    EXPECT_EQ(console.IdlePolls(), 63);
    ASSERT_EQ(raise(SIGCONT), 0);
    EXPECT_EQ(console.IdlePolls(), 0);  // back from a stop the next question looks
    console.EndPass();

    // Without a keyboard no question looks, but the runs left out stay as short.
    int in = open("/dev/null", O_RDONLY);
    PosixConsole unattended(in, pty.Slave, clock.Get());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(unattended.IdlePolls(), 63);
        unattended.SkipPolls(63);
        EXPECT_FALSE(unattended.KeyPending());
    }
    close(in);
}

}  // namespace
