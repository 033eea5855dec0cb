// A console for a quiet run.
#pragma once

#include <string_view>

#include "console/console_filter.h"

// A console that leaves out the notes (texts beginning with "...") and texts that are only
// line breaks, for a quiet run.
class NotesOff : public ConsoleFilter {
public:
    explicit NotesOff(Console* inner) : ConsoleFilter(inner) {}
    void Print(std::string_view text) override {
        if (text.substr(0, 3) == "...") return;
        if (text.find_first_not_of('\n') == std::string_view::npos) return;  // spacing only
        Inner->Print(text);
    }
};
