/*
 * Cuts, reads and formats text. Only findTok keeps state between calls; the other functions work
 * from their arguments alone. Reference numbers pass through ReadReferenceText, which comes back
 * to ReadNumber here for sign, digits and range. The extension functions share FileNamePart, so a
 * dot in a directory name is not taken for the start of an extension.
 */
#include "common/utility.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "common/file_identity.h"
#include "common/reference_text.h"

namespace {
char* next = nullptr;  // the scan position of findTok
}

char* findTok(char* string, const char* Delimeters) {
    if (string != nullptr) {
        next = string;
    } else {
        if (next == nullptr) return nullptr;
        // At the end of the text the position is dropped, so a closing delimiter yields no empty
        // last token: "a,,b," gives "a", "", "b", then null.
        if (*next == '\0') {
            next = nullptr;
            return nullptr;
        }
    }
    char* start = next;
    while (*next != '\0') {
        if (std::strchr(Delimeters, *next) != nullptr) {
            *next = '\0';
            // Steps past the NUL just written; left on it, the next call would take it for the end
            // of the text.
            ++next;
            return start;
        }
        ++next;
    }
    return start;
}

std::int64_t ReadNumber(const char* text, bool* inRange) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    *inRange = true;
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Once past 2147483648 further digits are dropped, yet the value stays beyond the range
        // and is clamped below. The + 1 leaves room for -2147483648, whose digits exceed kMax by
        // one.
        if (value <= kMax + 1) value = value * 10 + (*p - '0');  // stays far below int64 overflow
    }
    if (negative) value = -value;
    if (value > kMax) {
        *inRange = false;
        return kMax;
    }
    if (value < kMin) {
        *inRange = false;
        return kMin;
    }
    return value;
}

int ReadReferenceNumber(const char* text) {
    return ReadReferenceText(text).Number;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool IsGedcomTag(std::string_view tag) {
    if (tag.empty() || tag.size() > 31) return false;
    for (char c : tag) {
        bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

static std::size_t FileNamePart(const std::string& name) {
    std::size_t slash = LastDirectorySeparator(name);
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string FileNameOf(const std::string& name) {
    return name.substr(FileNamePart(name));
}

std::string WithExtension(const std::string& name, std::string_view extension) {
    // The search starts at the file name and stops at its first dot: with ".ged", "v1.2/a.tar.gz"
    // becomes "v1.2/a.ged".
    std::size_t dot = name.find('.', FileNamePart(name));
    std::string result = name.substr(0, dot);
    result.append(extension);
    return result;
}

bool HasExtension(const std::string& name) {
    return name.find('.', FileNamePart(name)) != std::string::npos;
}

std::string StringVPrintf(const char* format, va_list args) {
    char stackBuf[512];
    va_list copy;
    // The first vsnprintf uses up `args`, so a second pass needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    std::string text;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof stackBuf) {
        text.assign(stackBuf, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        // One byte more for the NUL that vsnprintf writes, cut off again afterwards. Texts of 512
        // bytes and up come this way; a format error (n < 0) leaves the text empty.
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, copy);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(copy);
    return text;
}

std::string StringPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StringVPrintf(format, args);
    va_end(args);
    return text;
}
