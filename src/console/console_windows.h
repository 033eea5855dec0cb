// The console on Windows. Decides once whether standard output is a console, whose cursor it
// then moves through the console API, and whether standard input is one, whose keys it then
// reads as input events; when they are not (a pipe, a file), it writes plain text and never
// waits for a key, as on a POSIX system. Ctrl-C, Ctrl-Break and closing the window reach it
// through a console control handler; the console's input mode is restored on every way out.
#pragma once

#include <windows.h>

#include <string>

#include "console/console.h"

// What one input event is to a pass: a key's code (ESC, a character, KEY_SEQUENCE for a
// navigation or function key, KEY_INTERRUPT for Ctrl-C read as a key), or -1 for an event that
// is no key press: a key released, a modifier alone (Shift, Ctrl, Alt, the lock keys), a mouse
// or window event. A terminal sends nothing for those either.
int KeyOfEvent(const INPUT_RECORD& event);

class WindowsConsole : public Console {
public:
    WindowsConsole();
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    void Print(std::string_view text) override;
    bool ReadLine(std::string* line) override;
    int CursorColumn() override;
    int CursorRow() override;
    bool CanMoveCursor() override { return Smart; }
    void MoveCursor(int column, int row) override;
    bool TakeRewriteTurn() override;
    void BeginPass() override;
    void EndPass() override;
    bool KeyPending() override;
    int IdlePolls() override;
    void SkipPolls(int count) override;
    bool TypedInput() override { return Keyboard; }
    // A window of its own has this process alone attached; cmd or PowerShell would be a second.
    bool OwnsWindow() override;
    // When the program owns its console window (started by a double-click or a file dropped
    // on it, not from cmd or PowerShell), waits for a key before the window closes with it, so
    // that the last lines can be read.
    void HoldWindow();
    int ReadKey() override;
    bool InterruptPending() override { return TakeInterrupt(); }
    void PrintError(std::string_view text) override;
    void TextToStandardError() override;

private:
    // Writes `text` to `handle`, a console (as UTF-16) or not.
    void Write(HANDLE handle, bool console, std::string_view text);
    bool TakeInterrupt();

    HANDLE In;
    HANDLE Out;
    HANDLE Error;
    bool Smart = false;         // standard output is a console
    bool ErrorConsole = false;  // standard error is a console
    bool Keyboard = false;      // standard input is a console
    bool OutputGone = false;
    bool PassMode = false;
    DWORD SavedMode = 0;
    ULONGLONG LastRewriteMs = 0;
    unsigned RewriteChecks = 0;
    unsigned PollCount = 0;
};
