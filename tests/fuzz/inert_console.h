// A console that shows nothing and never has a key: conversions run on it unattended.
#pragma once

#include <string>
#include <string_view>

#include "console.h"

class InertConsole : public Console {
  public:
    void Print(std::string_view text) override { Printed += text.size(); }
    bool ReadLine(std::string*) override { return false; }
    int CursorColumn() override { return 0; }
    int CursorRow() override { return 0; }
    bool CanMoveCursor() override { return false; }
    void MoveCursor(int, int) override {}
    bool KeyPending() override { return false; }
    int ReadKey() override { return KEY_INTERRUPT; }

    std::size_t Printed = 0;  // bytes that would have been shown
};
