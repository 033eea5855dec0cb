// Which bytes of a text the GEDCOM line writer must look at: '@', which it doubles, and the
// control characters, which it turns into blanks (a tab it keeps). A text without them is
// plain and goes onto a line as it stands. Everything that tells plain text from other text
// (the line writer, and the field splitter, which notes it for a whole line) keeps to this.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

constexpr unsigned char kEscapedByte = '@';
constexpr unsigned char kLastControlByte = 0x1F;

constexpr bool IsPlainByte(unsigned char c) {
    return c != kEscapedByte && c > kLastControlByte;
}

// True when every byte of `text` is plain; eight bytes at a time.
inline bool IsPlainText(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        std::uint64_t at = word ^ (kOnes * kEscapedByte);
        // Whether any byte is a control character or the escaped byte (exact as a yes or no,
        // not per byte).
        if ((((word - kOnes * (kLastControlByte + 1)) & ~word) | ((at - kOnes) & ~at)) & kHigh) {
            return false;
        }
    }
    for (; i < n; ++i) {
        if (!IsPlainByte(static_cast<unsigned char>(p[i]))) return false;
    }
    return true;
}
