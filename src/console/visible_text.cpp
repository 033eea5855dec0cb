/*
 * Scans the bytes once, looking one ahead only after 0xC2, and builds a printable copy.
 */
#include "console/visible_text.h"

std::string VisibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out.push_back('^');
            // Flipping bit 6 gives the caret's partner: 0x1B becomes 0x5B '[', 0x7F becomes 0x3F
            // '?'.
            out.push_back(static_cast<char>(c ^ 0x40));
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            out += "\\u00";
            out.push_back(kHex[next >> 4]);
            out.push_back(kHex[next & 15]);
            // Otherwise the next turn would copy the second byte raw.
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}
