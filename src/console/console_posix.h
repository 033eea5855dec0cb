// The console on a POSIX terminal. Decides once whether stdout is a terminal that takes cursor
// moves, and whether stdin is a keyboard to poll; when they are not, it writes plain text and
// never waits for a key.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"

// A monotonic clock in nanoseconds. The console asks it when text is due to be shown and when
// the keyboard is due to be looked at; tests hand in one they move themselves.
using ConsoleClock = std::function<std::int64_t()>;

// While it lives, the signals that interrupt the program are taken by the thread that made it,
// not by the thread that takes them otherwise: a stop point holds the program with one, so that
// what a test sends during the hold is taken the moment the program goes on, before it does
// anything else.
class InterruptsHere {
public:
    InterruptsHere();
    ~InterruptsHere();
    InterruptsHere(const InterruptsHere&) = delete;
    InterruptsHere& operator=(const InterruptsHere&) = delete;

private:
    bool Moved = false;
};

class PosixConsole : public Console {
public:
    // Without a clock, the system's monotonic one is used.
    explicit PosixConsole(int inFd = 0, int outFd = 1, ConsoleClock clock = nullptr);
    ~PosixConsole() override;
    PosixConsole(const PosixConsole&) = delete;
    PosixConsole& operator=(const PosixConsole&) = delete;

    void Print(std::string_view text) override;
    bool ReadLine(std::string* line) override;
    int CursorColumn() override { return Column; }
    int CursorRow() override { return Row; }
    bool CanMoveCursor() override { return Smart; }
    void MoveCursor(int column, int row) override;
    bool TakeRewriteTurn() override;
    void BeginPass() override;
    void EndPass() override;
    bool KeyPending() override;
    bool TypedInput() override { return Keyboard; }
    int ReadKey() override;
    bool InterruptPending() override { return TakeInterrupt(); }
    int IdlePolls() override;
    void SkipPolls(int count) override;
    void PrintError(std::string_view text) override;
    void Flush() override;
    void TextToStandardError() override;

private:
    void Advance(std::string_view text);
    void AppendEscape(int count, char letter);
    void FlushIfDue();
    void WriteOut(const char* data, std::size_t size);
    bool TakeInterrupt();
    std::int64_t Now() const;
    void Resumed();

    int InFd;
    int OutFd;
    bool Smart = false;          // stdout is a terminal that takes cursor moves
    bool Keyboard = false;       // stdin is a terminal
    bool ErrorOnScreen = false;  // stderr is a terminal too: the screen stdout writes on
    bool OutputGone = false;
    bool RawMode = false;
    struct termios Saved {};
    struct termios Raw {};
    ConsoleClock Clock;

    std::string Out;  // written at most every 50 ms, and always before the program waits
    std::int64_t LastFlushNs = 0;
    int Column = 0;
    int Row = 0;
    // The latest in-place rewrite still in Out: a new one at the same place replaces it.
    bool OverwritePending = false;
    std::size_t OverwriteStart = 0;
    std::size_t OverwriteTextStart = 0;         // where its text follows its cursor move
    int OverwriteColumn = 0, OverwriteRow = 0;  // where it writes
    int BeforeColumn = 0, BeforeRow = 0;        // the cursor before its move
    bool MoveQueued = false;
    int QueuedColumn = 0, QueuedRow = 0;
    unsigned PollCount = 0;
    unsigned ShowChecks = 0;
    std::int64_t LastPollNs = 0;
    bool KeyWaiting = false;
    bool PollNow = false;  // the next question looks at the keyboard at once
    bool HungUp = false;   // the keyboard is gone: as good as an interrupt
};
