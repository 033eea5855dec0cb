// A console for a quiet run.
#pragma once

#include <string_view>

#include "console/console.h"

// A console that leaves out the notes (texts beginning with "..."), for a quiet run.
class NotesOff : public Console {
public:
    explicit NotesOff(Console* inner) : Inner(inner) {}
    void Print(std::string_view text) override {
        if (text.substr(0, 3) != "...") Inner->Print(text);
    }
    void PrintNote(std::string_view text) override { Inner->PrintNote(text); }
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

private:
    Console* Inner;
};
