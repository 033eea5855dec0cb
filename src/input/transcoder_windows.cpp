/*
 * Decodes to UTF-8 in one of three ways: a table of 256 characters for single-byte code pages, a
 * system call per character for multi-byte ones, and plain arithmetic for UTF-16. The constructor
 * picks the way from the encoding's name, and Convert follows it. Convert moves `at` past the
 * bytes it has dealt with and erases those at the end, so a character cut off between two calls
 * stays at the front of the input, where the caller adds the next bytes. The byte order found for
 * UTF-16 lasts from call to call, so an object serves one text, read from its start.
 */
#include <windows.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "input/transcoder.h"

namespace {

// Takes a whole code point, so surrogate pairs have to be joined before the call. The lead byte
// tells the length and the bytes after it carry six bits apiece: U+20AC gives E2 82 AC.
void AppendUtf8(std::uint32_t c, std::string* text) {
    if (c < 0x80) {
        text->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text->push_back(static_cast<char>(0xC0 | (c >> 6)));
        text->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text->push_back(static_cast<char>(0xE0 | (c >> 12)));
        text->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text->push_back(static_cast<char>(0xF0 | (c >> 18)));
        text->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// `name` in capitals without '-' and '_': "iso-8859-2" gives "ISO88592".
std::string Folded(const std::string& name) {
    std::string folded;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        // toupper is undefined for negative values other than EOF, which a plain char above 127
        // can be.
        folded.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return folded;
}

// The number after `prefix` in `name`, or 0.
unsigned NumberAfter(const std::string& name, const char* prefix) {
    std::string p = prefix;
    // A name that is just the prefix, such as "CP", has no number and gives 0.
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) return 0;
    char* end = nullptr;
    unsigned long n = std::strtoul(name.c_str() + p.size(), &end, 10);
    // Digits must run to the end of the name, so "CP1252X" gives 0; the bound also turns away the
    // huge value strtoul returns on overflow.
    return *end == '\0' && n < 100000 ? static_cast<unsigned>(n) : 0;
}

// The code page of an encoding's name as iconv writes it, or 0.
unsigned CodePageOf(const std::string& encoding) {
    std::string name = Folded(encoding);
    struct Named {
        const char* Name;
        unsigned CodePage;
    };
    static const Named kNames[] = {
        {"ASCII", 20127},     {"USASCII", 20127}, {"LATIN1", 28591}, {"LATIN2", 28592},
        {"KOI8R", 20866},     {"KOI8U", 21866},   {"SHIFTJIS", 932}, {"SJIS", 932},
        {"GBK", 936},         {"GB2312", 936},    {"EUCKR", 51949},  {"BIG5", 950},
        {"MACINTOSH", 10000}, {"MAC", 10000},     {"EUCJP", 20932},  {"GB18030", 54936},
    };
    for (const Named& n : kNames) {
        if (name == n.Name) return n.CodePage;
    }
    // Windows numbers these pages from 28591 for part 1: "ISO-8859-15" gives 28590 + 15 = 28605.
    if (unsigned n = NumberAfter(name, "ISO8859")) return 28590 + n;
    if (unsigned n = NumberAfter(name, "WINDOWS")) return n;
    if (unsigned n = NumberAfter(name, "CP")) return n;
    if (unsigned n = NumberAfter(name, "IBM")) return n;
    return 0;
}

enum class Kind { SINGLE_BYTE, MULTI_BYTE, UTF16 };

}  // namespace

struct Transcoder::State {
    Kind Of = Kind::SINGLE_BYTE;
    unsigned CodePage = 0;
    bool Known = false;
    // UTF-16: the byte order, found from a byte-order mark for "UTF-16" (big-endian without).
    bool BigEndian = true;
    bool MarkPending = false;  // "UTF-16": a mark at the start is read, not written
    // A single-byte code page: each byte's character, or -1 for one that begins none.
    std::array<std::int32_t, 256> Table{};
};

std::string DefaultEncoding() {
    UINT page = GetACP();
    // The name goes back through CodePageOf, which reads "CP1250" as page 1250.
    return page == CP_UTF8 ? std::string("CP1252") : "CP" + std::to_string(page);
}

Transcoder::Transcoder(const std::string& encoding) : S(std::make_unique<State>()) {
    std::string name = Folded(encoding);
    if (name == "UTF16" || name == "UTF16LE" || name == "UTF16BE") {
        S->Of = Kind::UTF16;
        S->Known = true;
        S->BigEndian = name != "UTF16LE";
        // With the byte order in the name no mark is looked for, and U+FEFF at the start is
        // decoded like other text.
        S->MarkPending = name == "UTF16";
        return;
    }
    S->CodePage = CodePageOf(encoding);
    CPINFO info;
    // 0 has to be stopped here, because Windows takes it for the system's ANSI code page and an
    // unknown name would be decoded with that.
    if (S->CodePage == 0 || S->CodePage == CP_UTF8 || !IsValidCodePage(S->CodePage) ||
        !GetCPInfo(S->CodePage, &info)) {
        errno = EINVAL;
        return;
    }
    S->Known = true;
    if (info.MaxCharSize > 1) {
        S->Of = Kind::MULTI_BYTE;
        return;
    }
    // Windows gives the bytes a code page leaves undefined the C1 control of the same number;
    // they begin no character, as for iconv.
    bool windowsPage = S->CodePage == 874 || (S->CodePage >= 1250 && S->CodePage <= 1258);
    for (unsigned b = 0; b < 256; ++b) {
        char one = static_cast<char>(b);
        wchar_t wide = 0;
        // With this flag the call fails on an invalid byte instead of putting a substitute
        // character in its place.
        int n = MultiByteToWideChar(S->CodePage, MB_ERR_INVALID_CHARS, &one, 1, &wide, 1);
        // In page 1252 byte 0x81 comes back as U+0081 and is marked -1, while 0x80 comes back as
        // U+20AC and is kept.
        bool undefined = n != 1 || (windowsPage && b >= 0x80 && b < 0xA0 && wide == b);
        S->Table[b] = undefined ? -1 : static_cast<std::int32_t>(wide);
    }
}

Transcoder::~Transcoder() = default;

bool Transcoder::Ok() const {
    return S->Known;
}

void Transcoder::Convert(std::string* in, bool last, std::string* text, const BadBytes& bad) {
    const auto* p = reinterpret_cast<const unsigned char*>(in->data());
    std::size_t size = in->size();
    std::size_t at = 0;
    switch (S->Of) {
        case Kind::SINGLE_BYTE:
            for (; at < size; ++at) {
                std::int32_t c = S->Table[p[at]];
                if (c < 0) {
                    bad(1);
                } else {
                    AppendUtf8(static_cast<std::uint32_t>(c), text);
                }
            }
            break;
        case Kind::MULTI_BYTE:
            while (at < size) {
                std::size_t length = IsDBCSLeadByteEx(S->CodePage, p[at]) ? 2 : 1;
                if (at + length > size) {
                    // Leaves `at` on the lead byte, so that it waits for its second byte in the
                    // next call.
                    if (!last) break;
                    bad(size - at);
                    at = size;
                    break;
                }
                wchar_t wide[2];
                int n = MultiByteToWideChar(S->CodePage, MB_ERR_INVALID_CHARS, in->data() + at,
                                            static_cast<int>(length), wide, 2);
                if (n == 1) {
                    AppendUtf8(wide[0], text);
                    at += length;
                } else {
                    // Passes over one byte even after a lead byte, since the second may begin a
                    // character of its own.
                    bad(1);
                    ++at;
                }
            }
            break;
        case Kind::UTF16:
            while (at + 2 <= size) {
                auto unit = [&](std::size_t i) -> std::uint32_t {
                    return S->BigEndian ? (std::uint32_t{p[i]} << 8) | p[i + 1]
                                        : (std::uint32_t{p[i + 1]} << 8) | p[i];
                };
                // Looked at once, when the first two bytes are there; a first call with a single
                // byte leaves the mark pending.
                if (S->MarkPending) {
                    S->MarkPending = false;
                    if ((p[at] == 0xFE && p[at + 1] == 0xFF) ||
                        (p[at] == 0xFF && p[at + 1] == 0xFE)) {
                        S->BigEndian = p[at] == 0xFE;
                        at += 2;
                        continue;
                    }
                }
                std::uint32_t c = unit(at);
                if (c >= 0xD800 && c < 0xDC00) {
                    if (at + 4 > size) {
                        // The first half of a pair stays in the input until its second half
                        // arrives.
                        if (!last) break;
                        bad(2);
                        at += 2;
                        continue;
                    }
                    std::uint32_t low = unit(at + 2);
                    // Just the first half is dropped; the unit after it is read anew, as it may be
                    // a full character.
                    if (low < 0xDC00 || low >= 0xE000) {
                        bad(2);
                        at += 2;
                        continue;
                    }
                    // Both halves give ten bits: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200
                    // = U+1F600.
                    AppendUtf8(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), text);
                    at += 4;
                } else if (c >= 0xDC00 && c < 0xE000) {
                    // A second half with no first half before it.
                    bad(2);
                    at += 2;
                } else {
                    AppendUtf8(c, text);
                    at += 2;
                }
            }
            // An odd byte is left over when the text ends; before the last call it stays for the
            // next one.
            if (last && at < size) {
                bad(size - at);
                at = size;
            }
            break;
    }
    in->erase(0, at);
}
