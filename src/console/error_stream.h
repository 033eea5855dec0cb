// A console that sends the error messages to the error stream.
#pragma once

#include <string_view>

#include "console/console.h"

// Sends every line that begins with "***", and the indented lines ("    ...") that go on from
// it, to the inner console's PrintError (standard error on a terminal); everything else, the
// progress and the notes, to its Print. The inner console keeps the two in order.
class ErrorsApart : public Console {
public:
    explicit ErrorsApart(Console* inner) : Inner(inner) {}
    void Print(std::string_view text) override { Split(text, false); }
    void PrintNote(std::string_view text) override { Split(text, true); }
    void PrintError(std::string_view text) override { Inner->PrintError(text); }
    bool ReadLine(std::string* line) override { return Inner->ReadLine(line); }
    int CursorColumn() override { return Inner->CursorColumn(); }
    int CursorRow() override { return Inner->CursorRow(); }
    bool CanMoveCursor() override { return Inner->CanMoveCursor(); }
    void MoveCursor(int column, int row) override { Inner->MoveCursor(column, row); }
    bool TakeRewriteTurn() override { return Inner->TakeRewriteTurn(); }
    void BeginPass() override { Inner->BeginPass(); }
    void EndPass() override { Inner->EndPass(); }
    bool KeyPending() override { return Inner->KeyPending(); }
    int ReadKey() override { return Inner->ReadKey(); }
    bool InterruptPending() override { return Inner->InterruptPending(); }
    void Flush() override { Inner->Flush(); }
    void TextToStandardError() override { Inner->TextToStandardError(); }

private:
    // The error lines of `text` to PrintError, the rest to Print (PrintNote for a note).
    void Split(std::string_view text, bool note);

    Console* Inner;
    bool AtLineStart = true;
    bool InError = false;  // the line being printed belongs to an error message
};
