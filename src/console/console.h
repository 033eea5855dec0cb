// The text console the conversion talks to. The real one drives a POSIX terminal
// (console_posix.h) or a Windows console (console_windows.h); tests use a virtual screen.
#pragma once

#include <string>
#include <string_view>

#include "common/printf_format.h"

class Console {
public:
    virtual ~Console() = default;

    // Shows text at the cursor; nothing is added to it.
    virtual void Print(std::string_view text) = 0;
    // printf-style convenience over Print.
    void Printf(const char* format, ...) ROWKIN_PRINTF(2, 3);
    // Shows a note that a quiet run shows too (the notes on the descriptor).
    virtual void PrintNote(std::string_view text) { Print(text); }
    // Shows a complaint about the command line; a terminal sends it to standard error.
    virtual void PrintError(std::string_view text) { Print(text); }

    // Waits for one typed line and stores it without its line end. False when the console
    // input has ended (or was interrupted) before a line came.
    virtual bool ReadLine(std::string* line) = 0;
    // True when a person types the console input (a terminal or a console window): a name
    // the command line left out is worth asking for. False for a pipe or a file.
    virtual bool TypedInput() { return true; }
    // True when the console window was opened for this program alone (a double-click, or a
    // file dropped on it), not a command line's: it closes when the program ends.
    virtual bool OwnsWindow() { return false; }

    // Cursor position in the coordinates MoveCursor takes.
    virtual int CursorColumn() = 0;
    virtual int CursorRow() = 0;
    // False when the cursor cannot be moved (output is not a terminal): the caller then
    // leaves out in-place rewrites instead of printing them as new text.
    virtual bool CanMoveCursor() = 0;
    virtual void MoveCursor(int column, int row) = 0;
    // Takes the turn of one in-place rewrite that the caller is about to make: false while
    // text printed now would wait unshown, to be shown with what follows it. A counter that
    // changes faster than the screen is refreshed can leave out the rewrites that would never
    // be seen. Each call counts (a terminal reads its clock only every few turns), so it is
    // asked once per rewrite; a console that shows everything at once is always true.
    virtual bool TakeRewriteTurn() { return true; }

    // Pass mode: keys are read one at a time without echo while a pass runs.
    virtual void BeginPass() {}
    virtual void EndPass() {}
    // True while a keystroke or an interrupt waits; consumes nothing.
    virtual bool KeyPending() = 0;
    // Waits for one keystroke without echo and returns its code: KEY_ESC for a lone ESC,
    // KEY_SEQUENCE for an escape sequence (arrow and function keys), KEY_INTERRUPT for an
    // interrupt or when no key can come any more.
    virtual int ReadKey() = 0;
    // True once an interrupt (Ctrl-C, SIGTERM, SIGHUP) came; looks at no key. For runs that
    // never read the keyboard.
    virtual bool InterruptPending() { return false; }
    // How many of the coming calls of KeyPending (or of InterruptPending, in a pass that reads
    // no key) may be left out: calls that would not look at the keyboard, so that leaving them
    // out only hands what comes meanwhile to the call after them. A pass that takes a run of
    // records at once counts the polls of all but the last as made by SkipPolls, and makes the
    // last one. 0 for a console that is to be asked each time.
    virtual int IdlePolls() { return 0; }
    virtual void SkipPolls(int count) { (void)count; }

    // Shows everything printed so far.
    virtual void Flush() {}

    // From now on the text goes to standard error, as standard output carries the GEDCOM file
    // (`-o -`).
    virtual void TextToStandardError() {}
};

constexpr int KEY_ESC = 27;
constexpr int KEY_SEQUENCE = 256;   // any escape sequence: a key like any other, not ESC
constexpr int KEY_INTERRUPT = 257;  // an interrupt (Ctrl-C, SIGTERM, SIGHUP) or the keyboard gone
