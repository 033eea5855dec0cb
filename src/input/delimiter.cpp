/*
 * Sorts a DEL value by tests whose order matters: the spellings of a tab come first, since by
 * length they would be too long.
 */
#include "input/delimiter.h"

#include <strings.h>

#include <cstring>

#include "input/charset.h"

DelimiterValue ReadDelimiter(const char* value) {
    DelimiterValue del;
    std::size_t length = std::strlen(value);
    if (std::strcmp(value, "\\t") == 0 || strcasecmp(value, "TAB") == 0) {
        del.Text = "\t";
        return del;
    }
    if (length == 0) {
        del.Trouble = DelimiterValue::EMPTY;
        return del;
    }
    // One UTF-8 character: valid, and only its first byte outside 0x80..0xBF.
    std::size_t leads = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) ++leads;
    }
    // A lone byte skips the UTF-8 test, so A7 passes; C3 A9 passes with one lead, ";;" has two and
    // fails.
    if (length == 1 || (leads == 1 && IsUtf8Text(value))) {
        del.Text.assign(value, length);
        return del;
    }
    del.Text.assign(value, 1);
    del.Trouble = DelimiterValue::TOO_LONG;
    return del;
}
