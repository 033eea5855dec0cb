#include "input/sex_text.h"

#include <algorithm>
#include <cstdint>

#include "common/utility.h"

namespace {

// The length of the UTF-8 character that begins with `c` (1 for any byte that begins none).
std::size_t CharLength(unsigned char c) {
    if (c >= 0xF0 && c <= 0xF4) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    return 1;
}

void PutUtf8(std::uint32_t code, std::string* out) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The lower-case form of the capitals FoldCase knows; others as they are.
std::uint32_t Lower(std::uint32_t code) {
    if (code >= 'A' && code <= 'Z') return code + 0x20;
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;     // Latin-1
    if (code >= 0x391 && code <= 0x3AB && code != 0x3A2) return code + 0x20;  // Greek
    if (code >= 0x410 && code <= 0x42F) return code + 0x20;                   // Cyrillic
    if (code >= 0x400 && code <= 0x40F) return code + 0x50;
    // Latin Extended-A: capital and small letters in pairs, the capital first; from Ĺ to ň
    // and from Ź to ž the pairs begin at an odd code (Ł U+0141, ł U+0142).
    if (code == 0x130) return 'i';  // İ, the Turkish capital of i (ı, U+0131, is its own)
    if (code >= 0x218 && code <= 0x21B) return code % 2 == 0 ? code + 1 : code;  // Ș ș Ț ț
    if (code == 0x386) return 0x3AC;                                             // Greek Ά
    if (code >= 0x388 && code <= 0x38A) return code + 37;
    if (code == 0x38C) return 0x3CC;
    if (code == 0x38E || code == 0x38F) return code + 63;
    if ((code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177))
        return code % 2 == 0 ? code + 1 : code;
    if ((code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E))
        return code % 2 == 1 ? code + 1 : code;
    if (code == 0x178) return 0xFF;  // Ÿ
    return code;
}

char OfFirstCharacter(std::string_view folded) {
    switch (folded[0]) {
        case 'm':
            return 'M';
        case 'f':
            return 'F';
        case 'u':
            return 'U';
    }
    return 0;
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = CharLength(c);
        if (n == 2 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            std::uint32_t code = (static_cast<std::uint32_t>(c & 0x1F) << 6) |
                                 (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            PutUtf8(Lower(code), &out);
            i += 2;
            continue;
        }
        if (n == 1) {
            // A byte above 127 here is no UTF-8 character and stays as it is.
            out.push_back(c < 0x80 ? static_cast<char>(Lower(c)) : static_cast<char>(c));
            ++i;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

char ReadSexText(std::string_view text, const SexMapping& mapping) {
    text = Trimmed(text);
    if (text.empty()) return 0;
    std::string folded = FoldCase(text);
    for (const auto& [key, sex] : mapping.Entries) {
        if (key == folded) return sex;
    }
    std::string_view first(
        folded.data(), std::min(folded.size(), CharLength(static_cast<unsigned char>(folded[0]))));
    for (const auto& [key, sex] : mapping.Entries) {
        if (key == first) return sex;
    }
    if (char sex = SexOfWord(folded)) return sex;
    if (char sex = OfFirstCharacter(folded)) return sex;
    return '?';
}
