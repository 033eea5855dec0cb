// A console in front of another: everything goes through to the inner console but what a
// filter changes (NotesOff, ErrorsApart).
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

// Forwards each virtual call of Console to the inner console, so a derived filter overrides only
// what it changes. Calls with a default in Console are forwarded as well; otherwise the base
// answer, such as 0 from IdlePolls, would hide the inner console's. Printf is not virtual and
// reaches the inner console through Print, so an override of Print sees its text too, while notes
// and errors bypass that override.
class ConsoleFilter : public Console {
public:
    explicit ConsoleFilter(Console* inner) : Inner(inner) {}
    void Print(std::string_view text) override { Inner->Print(text); }
    void PrintNote(std::string_view text) override { Inner->PrintNote(text); }
    void PrintError(std::string_view text) override { Inner->PrintError(text); }
    bool ReadLine(std::string* line) override { return Inner->ReadLine(line); }
    bool TypedInput() override { return Inner->TypedInput(); }
    bool OwnsWindow() override { return Inner->OwnsWindow(); }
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
    int IdlePolls() override { return Inner->IdlePolls(); }
    void SkipPolls(int count) override { Inner->SkipPolls(count); }
    void Flush() override { Inner->Flush(); }
    void TextToStandardError() override { Inner->TextToStandardError(); }

protected:
    // Not deleted here: the inner console must outlive the filter.
    Console* Inner;
};
