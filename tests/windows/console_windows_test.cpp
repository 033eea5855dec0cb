// The Windows console's reading of input events, and its look of a console that is not there.
#include "console/console_windows.h"

#include <gtest/gtest.h>

namespace {

// Fields not set here stay zero, the control-key state among them, so the Ctrl-C row is told from
// a plain C only by its character 3.
INPUT_RECORD Key(WORD virtualKey, wchar_t c, bool down = true) {
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    event.Event.KeyEvent.uChar.UnicodeChar = c;
    return event;
}

}  // namespace

TEST(WindowsConsole, WhatAnInputEventIsToAPass) {
    // The type alone is set; the rest stays zero, and the type must be enough to rule the event
    // out.
    INPUT_RECORD mouse{};
    mouse.EventType = MOUSE_EVENT;
    INPUT_RECORD resize{};
    resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
    // In the last column -1 means that no key was pressed, so a release, a lone modifier or a
    // non-key event must not count as a key. The letter U+0416 has to come back as KEY_SEQUENCE:
    // cut to its low byte it would be 0x16, a control character.
    struct Case {
        const char* what;
        INPUT_RECORD event;
        int key;
    } cases[] = {
        {"a letter pauses", Key('A', L'a'), 'a'},
        {"the space bar pauses", Key(VK_SPACE, L' '), ' '},
        {"Enter pauses", Key(VK_RETURN, L'\r'), '\r'},
        {"ESC aborts", Key(VK_ESCAPE, 27), KEY_ESC},
        {"ESC without its character (wine's console) aborts", Key(VK_ESCAPE, 0), KEY_ESC},
        {"Ctrl-C read as a key aborts", Key('C', 3), KEY_INTERRUPT},
        {"an arrow key is a key, not ESC", Key(VK_UP, 0), KEY_SEQUENCE},
        {"a function key is a key, not ESC", Key(VK_F5, 0), KEY_SEQUENCE},
        {"a letter beyond Latin-1", Key('A', L'\u0416'), KEY_SEQUENCE},
        {"a key released is none", Key('A', L'a', false), -1},
        {"ESC released is none", Key(VK_ESCAPE, 27, false), -1},
        {"Shift alone is none", Key(VK_SHIFT, 0), -1},
        {"Ctrl alone is none", Key(VK_CONTROL, 0), -1},
        {"Alt alone is none", Key(VK_MENU, 0), -1},
        {"Caps Lock is none", Key(VK_CAPITAL, 0), -1},
        {"a mouse event is none", mouse, -1},
        {"a resized window is none", resize, -1},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, since all rows share one check.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeyOfEvent(c.event), c.key);
    }
}
