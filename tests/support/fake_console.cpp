/*
 * Plays a terminal in memory. Print keeps a raw transcript and also writes into a grid of rows at
 * the cursor, while keys and lines come from queues filled by the test. Time is measured in polls:
 * KeyPending advances the count that scripted keys wait for, and SkipPolls advances the same
 * counters without the calls.
 */
#include "fake_console.h"

#include <gtest/gtest.h>

#include <algorithm>

void FakeConsole::Print(std::string_view text) {
    AllText.append(text);
    for (char c : text) {
        if (c == '\n') {
            ++Row;
            Column = 0;
            if (Row >= static_cast<int>(Rows.size()))
                Rows.resize(static_cast<std::size_t>(Row) + 1);
            continue;
        }
        if (c == '\r') {
            Column = 0;
            continue;
        }
        std::string& row = Rows[static_cast<std::size_t>(Row)];
        if (static_cast<int>(row.size()) <= Column)
            row.resize(static_cast<std::size_t>(Column) + 1, ' ');
        // Overwrites what stands there, so text after a '\r' replaces the old row only as far as
        // it reaches. Columns count bytes, not characters.
        row[static_cast<std::size_t>(Column)] = c;
        ++Column;
    }
}

bool FakeConsole::ReadLine(std::string* line) {
    if (Lines.empty()) return false;
    *line = Lines.front();
    Lines.pop_front();
    Print(*line);  // the terminal echoes what is typed, and its line end
    Print("\n");
    return true;
}

void FakeConsole::MoveCursor(int column, int row) {
    EXPECT_TRUE(Movable) << "cursor moved on a console that cannot move it";
    Column = column;
    Row = row;
    if (Row >= static_cast<int>(Rows.size())) Rows.resize(static_cast<std::size_t>(Row) + 1);
}

int FakeConsole::IdlePolls() {
    if (!SkipsPolls) return 0;
    int idle = 1000;
    if (PassesBegun > PassesEnded) {
        // Stops one short of the poll that finds the key: with a key at poll 5 and 2 polls made, 5
        // - 2 - 1 = 2 may be left out, and the next real call is the fifth. An overdue key gives
        // 0.
        if (!Keys.empty()) idle = std::max(0, Keys.front().poll - PollCount - 1);
    } else if (InterruptAt > 0) {
        idle = std::max(0, InterruptAt - InterruptChecks - 1);
    }
    return idle;
}

void FakeConsole::SkipPolls(int count) {
    EXPECT_LE(count, IdlePolls()) << "polls left out that would have found something";
    if (PassesBegun > PassesEnded) {
        PollCount += count;
    } else if (InterruptAt > 0) {
        InterruptChecks += count;  // as the calls would have counted
    }
    SkippedPolls += count;
}

bool FakeConsole::KeyPending() {
    ++PollCount;
    // Only the front key is looked at, so keys have to be added in rising order of `poll`.
    return !Keys.empty() && Keys.front().poll <= PollCount;
}

int FakeConsole::ReadKey() {
    // A key that is due goes before the pause keys, even when KeyPending was not asked again.
    if (!Keys.empty() && Keys.front().poll <= PollCount) {
        int key = Keys.front().key;
        Keys.pop_front();
        return key;
    }
    if (!PauseKeys.empty()) {
        int key = PauseKeys.front();
        PauseKeys.pop_front();
        return key;
    }
    ADD_FAILURE() << "key read with no key scripted";
    return KEY_INTERRUPT;
}

std::vector<std::string> FakeConsole::Screen() const {
    std::vector<std::string> rows = Rows;
    for (std::string& row : rows) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
    }
    return rows;
}

std::string FakeConsole::ScreenText() const {
    std::string text;
    for (const std::string& row : Screen()) {
        text += row;
        text += '\n';
    }
    return text;
}
