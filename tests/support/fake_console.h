// A console for tests: a virtual screen that applies prints and cursor moves, with scripted
// keys and typed lines.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/console.h"

class FakeConsole : public Console {
public:
    // A key that becomes pending at the `poll`-th call of KeyPending (1 for the first).
    struct ScriptedKey {
        int poll;
        int key;
    };

    void Print(std::string_view text) override;
    bool ReadLine(std::string* line) override;
    int CursorColumn() override { return Column; }
    int CursorRow() override { return Row; }
    bool CanMoveCursor() override { return Movable; }
    void MoveCursor(int column, int row) override;
    // True at every `ShowEvery`-th call (never when it is 0), as for a terminal refreshed now
    // and then.
    bool TakeRewriteTurn() override { return ShowEvery > 0 && ++ShowChecks % ShowEvery == 0; }
    void BeginPass() override { ++PassesBegun; }
    void EndPass() override { ++PassesEnded; }
    bool KeyPending() override;
    bool TypedInput() override { return Typed; }
    bool Typed = true;  // the input counts as typed; false plays a pipe
    bool OwnsWindow() override { return OwnWindow; }
    bool OwnWindow = false;  // plays a window opened for the program (a file dropped on it)
    // With nothing scripted the test fails (instead of hanging) and KEY_INTERRUPT comes back.
    int ReadKey() override;
    // True from the `InterruptAt`-th call on (never when it is 0).
    bool InterruptPending() override { return InterruptAt > 0 && ++InterruptChecks >= InterruptAt; }
    // With SkipsPolls, the polls before the one that finds the next scripted key or the
    // interrupt may be left out: KeyPending calls in a pass begun by BeginPass, InterruptPending
    // calls otherwise. SkipPolls counts them there as made, and in SkippedPolls.
    int IdlePolls() override;
    void SkipPolls(int count) override;
    bool SkipsPolls = false;
    int SkippedPolls = 0;

    // Script.
    void AddLine(std::string line) { Lines.push_back(std::move(line)); }
    void AddKey(int poll, int key) { Keys.push_back({poll, key}); }
    // A key for the pause: read by the ReadKey that follows a pending one.
    void AddPauseKey(int key) { PauseKeys.push_back(key); }
    bool Movable = true;
    int ShowEvery = 1;
    int ShowChecks = 0;
    int InterruptAt = 0;
    int InterruptChecks = 0;

    // What the screen shows: one string per row, trailing blanks removed.
    std::vector<std::string> Screen() const;
    std::string ScreenText() const;                            // the rows joined with '\n'
    const std::string& Transcript() const { return AllText; }  // every printed character
    int Polls() const { return PollCount; }
    int PassesBegun = 0;
    int PassesEnded = 0;

private:
    std::vector<std::string> Rows{std::string()};
    int Column = 0;
    int Row = 0;
    std::string AllText;
    std::deque<std::string> Lines;
    std::deque<ScriptedKey> Keys;
    std::deque<int> PauseKeys;
    int PollCount = 0;
    bool KeyTaken = false;
};
