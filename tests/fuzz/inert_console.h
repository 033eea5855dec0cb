// A console that shows nothing and has no key, or ESC at one chosen poll: conversions run on it
// unattended.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

class InertConsole : public Console {
public:
    void Print(std::string_view text) override { Printed += text.size(); }
    bool ReadLine(std::string*) override { return false; }
    int CursorColumn() override { return 0; }
    int CursorRow() override { return 0; }
    bool CanMoveCursor() override { return false; }
    void MoveCursor(int, int) override {}
    bool KeyPending() override { return ++Polls == EscAtPoll; }
    int ReadKey() override { return KEY_ESC; }

    int EscAtPoll = 0;  // the KeyPending call (1 for the first) that finds ESC; 0 for none
    int Polls = 0;
    std::size_t Printed = 0;  // bytes that would have been shown
};
