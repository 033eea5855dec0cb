// Text from the descriptor or the input, made safe to show on a terminal or in the report:
// a control character would otherwise act (an escape sequence can retitle a window, move the
// cursor or worse) instead of being seen.
#pragma once

#include <string>
#include <string_view>

// `text` with every C0 control character and DEL in caret notation (ESC is "^[", a tab "^I",
// NUL "^@", DEL "^?") and every C1 control character written in UTF-8 as "\u0080" to
// "\u009F". Other bytes, those of other character sets included, stay as they are.
std::string VisibleText(std::string_view text);
