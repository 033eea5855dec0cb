// A console that sends the error messages to the error stream.
#pragma once

#include <string_view>

#include "console/console_filter.h"

// Sends every line that begins with "***", and the indented lines ("    ...") that go on from
// it, to the inner console's PrintError (standard error on a terminal); everything else, the
// progress and the notes, to its Print. The inner console keeps the two in order.
class ErrorsApart : public ConsoleFilter {
public:
    explicit ErrorsApart(Console* inner) : ConsoleFilter(inner) {}
    void Print(std::string_view text) override { Split(text, false); }
    void PrintNote(std::string_view text) override { Split(text, true); }

private:
    // The error lines of `text` to PrintError, the rest to Print (PrintNote for a note).
    void Split(std::string_view text, bool note);

    bool AtLineStart = true;
    bool InError = false;  // the line being printed belongs to an error message
};
