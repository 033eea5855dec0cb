#include "gedcom/line_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/plain_text.h"
#include "gedcom/xref.h"

namespace {

constexpr std::size_t kMaxLineLength = 255;  // a GEDCOM line, CR LF included
constexpr std::size_t kFlushAt = std::size_t{1} << 20;
constexpr std::size_t kLevelRoom = 11;  // "-2147483648"

// True when a line of `head` bytes, a value of `value` bytes and CR LF fits.
inline bool FitsOnOneLine(std::size_t head, std::size_t value) {
    return head + value + 2 <= kMaxLineLength;
}

inline char* PutLevel(char* p, int level) {
    if (level >= 0 && level < 10) {
        *p++ = static_cast<char>('0' + level);
        return p;
    }
    std::string digits = std::to_string(level);
    std::memcpy(p, digits.data(), digits.size());
    return p + digits.size();
}

inline std::size_t LevelLength(int level) {
    return level >= 0 && level < 10 ? 1 : std::to_string(level).size();
}

// Copies `n` bytes, 8 to 16, as two pieces of 8 that overlap where n < 16.
inline void CopyEightToSixteen(char* to, const char* from, std::size_t n) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
}

inline char* Put(char* p, std::string_view text) {
    // Most texts are a few bytes long, a name or a tag, and a call of memcpy costs more than
    // the copy: those up to 32 bytes are copied in place, in pieces that read and write no
    // byte outside the text and its place. (An empty view may have no data pointer, which
    // memcpy may not be given.)
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        if (n <= 16) {
            CopyEightToSixteen(p, from, n);
        } else if (n <= 32) {
            CopyEightToSixteen(p, from, 16);
            CopyEightToSixteen(p + n - 16, from + n - 16, 16);
        } else {
            std::memcpy(p, from, n);
        }
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(p, &head, 4);
        std::memcpy(p + n - 4, &tail, 4);
    } else if (n > 0) {
        p[0] = from[0];
        p[n / 2] = from[n / 2];
        p[n - 1] = from[n - 1];
    }
    return p + n;
}

// Tags go out as they are, but for control characters, which would break the line.
inline char* PutTag(char* p, std::string_view tag) {
    for (char c : tag) *p++ = static_cast<unsigned char>(c) <= kLastControlByte ? ' ' : c;
    return p;
}

inline char* PutLineEnd(char* p) {
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// Where the piece of `text` that begins at `pos` and may hold `room` bytes is cut. A cut may
// not split an "@@" or a UTF-8 character; readers trim blanks at a cut, so it should also fall
// between two non-blank characters. Readers also take a piece that begins and ends with '@'
// for a pointer (they undo the "@@" first), so a cut is best not placed before an '@' either.
// The rules are dropped, last first, only when no cut keeps them.
std::size_t CutPoint(std::string_view text, std::size_t pos, std::size_t room) {
    auto allowed = [&](std::size_t cut, int pass) {
        auto at = static_cast<unsigned char>(text[cut]);
        if ((at & 0xC0) == 0x80) return false;
        if (pass < 2 && (text[cut] == ' ' || text[cut - 1] == ' ')) return false;
        if (pass < 1 && (text[cut] == '@' || (text[pos] == '@' && text[cut - 1] == '@'))) {
            return false;
        }
        std::size_t run = 0;
        for (std::size_t i = cut; i > pos && text[i - 1] == '@'; --i) ++run;
        return run % 2 == 0;
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t c = pos + room; c > pos; --c) {
            if (allowed(c, pass)) return c;
        }
    }
    return pos + room;
}

}  // namespace

LineHead::LineHead(int level, std::string_view tag) : LevelNumber(level) {
    Text.resize(kLevelRoom + 1 + tag.size() + 1);
    char* p = PutLevel(Text.data(), level);
    *p++ = ' ';
    TagStart = static_cast<std::size_t>(p - Text.data());
    TagLength = tag.size();
    p = PutTag(p, tag);
    *p++ = ' ';
    Text.resize(static_cast<std::size_t>(p - Text.data()));
}

void GedcomWriter::GrowBuffer(std::size_t n) {
    // A writer with a sink keeps room for a flush's worth; one that holds all it writes grows
    // by doubling.
    std::size_t size = OutUsed + n + (Sink != nullptr ? kFlushAt : std::size_t{64} << 10);
    OutBuf.resize(Sink != nullptr ? size : std::max(size, 2 * OutBuf.size()));
}

inline void GedcomWriter::EndLine(char* p) {
    OutUsed = static_cast<std::size_t>(p - OutBuf.data());
    if (OutUsed >= kFlushAt && Sink != nullptr) Flush();
}

void GedcomWriter::Flush() {
    if (Sink != nullptr && OutUsed > 0) Sink->Take(&OutBuf, OutUsed);
    OutUsed = 0;
}

void GedcomWriter::HandOver(OutputSink* sink, std::size_t size) {
    if (size > 0) sink->Take(&OutBuf, size);
    OutUsed = 0;
}

void GedcomWriter::WriteLine(int level, std::string_view tag) {
    char* p = Room(kLevelRoom + 1 + tag.size() + 2);
    p = PutLevel(p, level);
    *p++ = ' ';
    p = PutTag(p, tag);
    EndLine(PutLineEnd(p));
}

void GedcomWriter::WriteLine(const LineHead& head) {
    std::string_view text = head.WithoutValue();
    EndLine(PutLineEnd(Put(Room(text.size() + 2), text)));
}

void GedcomWriter::WriteRecordStart(char letter, int number, std::string_view tag) {
    char* p = Room(2 + kXrefRoom + 1 + tag.size() + 2);
    *p++ = '0';
    *p++ = ' ';
    p = PutXref(p, letter, number);
    *p++ = ' ';
    p = PutTag(p, tag);
    EndLine(PutLineEnd(p));
}

void GedcomWriter::WritePointerLine(int level, std::string_view tag, char letter, int number) {
    char* p = Room(kLevelRoom + 1 + tag.size() + 1 + kXrefRoom + 2);
    p = PutLevel(p, level);
    *p++ = ' ';
    p = PutTag(p, tag);
    *p++ = ' ';
    EndLine(PutLineEnd(PutXref(p, letter, number)));
}

void GedcomWriter::WritePointerLine(const LineHead& head, char letter, int number) {
    std::string_view text = head.BeforeValue();
    char* p = Put(Room(text.size() + kXrefRoom + 2), text);
    EndLine(PutLineEnd(PutXref(p, letter, number)));
}

void GedcomWriter::WriteXrefLine(int level, std::string_view xref, std::string_view tag) {
    char* p = Room(kLevelRoom + 1 + xref.size() + 1 + tag.size() + 2);
    p = PutLevel(p, level);
    *p++ = ' ';
    p = Put(p, xref);
    *p++ = ' ';
    EndLine(PutLineEnd(PutTag(p, tag)));
}

void GedcomWriter::WritePointerLine(int level, std::string_view tag, std::string_view xref) {
    char* p = Room(kLevelRoom + 1 + tag.size() + 1 + xref.size() + 2);
    p = PutLevel(p, level);
    *p++ = ' ';
    p = PutTag(p, tag);
    *p++ = ' ';
    EndLine(PutLineEnd(Put(p, xref)));
}

void GedcomWriter::WriteLine(int level, std::string_view tag, std::string_view value) {
    std::size_t head = LevelLength(level) + 1 + tag.size() + 1;
    bool fits = FitsOnOneLine(head, value.size());
    char* p = Room(head + (fits ? value.size() + 2 : 0));
    p = PutLevel(p, level);
    *p++ = ' ';
    p = PutTag(p, tag);
    *p++ = ' ';
    if (fits && IsPlainText(value)) {
        EndLine(PutLineEnd(Put(p, value)));
        return;
    }
    OutUsed = static_cast<std::size_t>(p - OutBuf.data());
    WriteLongValue(level + 1, head, value);
}

void GedcomWriter::WriteLine(const LineHead& head, std::string_view value, bool plain) {
    std::string_view text = head.BeforeValue();
    if (FitsOnOneLine(text.size(), value.size()) && (plain || IsPlainText(value))) {
        char* p = Put(Room(text.size() + value.size() + 2), text);
        EndLine(PutLineEnd(Put(p, value)));
        return;
    }
    OutUsed = static_cast<std::size_t>(Put(Room(text.size()), text) - OutBuf.data());
    WriteLongValue(head.Level() + 1, text.size(), value);
}

void GedcomWriter::WriteText(const LineHead& head, std::string_view value, bool plain) {
    std::size_t lineEnd = plain ? std::string_view::npos : value.find('\n');
    if (lineEnd == std::string_view::npos) {
        WriteLine(head, value, plain);
        return;
    }
    // The first line under the head, every further one on a CONT line of its own; each is
    // continued on CONC lines at the CONT lines' level.
    const int level = head.Level() + 1;
    char levelText[kLevelRoom];
    std::string contHead(levelText,
                         static_cast<std::size_t>(PutLevel(levelText, level) - levelText));
    contHead.append(" CONT ");
    for (bool first = true;; first = false) {
        std::string_view line = value.substr(0, lineEnd);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view before = first ? head.BeforeValue() : std::string_view(contHead);
        if (line.empty()) {
            before.remove_suffix(1);  // no value: no blank after the tag
            EndLine(PutLineEnd(Put(Room(before.size() + 2), before)));
        } else {
            OutUsed = static_cast<std::size_t>(Put(Room(before.size()), before) - OutBuf.data());
            WriteLongValue(level, before.size(), line);
        }
        if (lineEnd == std::string_view::npos) return;
        value.remove_prefix(lineEnd + 1);
        lineEnd = value.find('\n');
    }
}

void GedcomWriter::WriteParts(const LineHead& head, std::span<const std::string_view> parts,
                              bool plain) {
    std::string_view text = head.BeforeValue();
    std::size_t length = 0;
    for (std::string_view part : parts) length += part.size();
    if (plain && FitsOnOneLine(text.size(), length)) {
        char* p = Put(Room(text.size() + length + 2), text);
        for (std::string_view part : parts) p = Put(p, part);
        EndLine(PutLineEnd(p));
        return;
    }
    Joined.clear();
    for (std::string_view part : parts) Joined.append(part);
    WriteLine(head, Joined, false);
}

void GedcomWriter::WriteLongValue(int concLevel, std::size_t headLength, std::string_view value) {
    // Escape first (a plain value is its own escaped text), then cut the escaped text into
    // pieces that fit.
    std::string_view text = value;
    if (!IsPlainText(value)) {
        Escaped.clear();
        Escaped.reserve(value.size() * 2);
        for (char c : value) {
            auto u = static_cast<unsigned char>(c);
            if (u == kEscapedByte) {
                Escaped.append(2, static_cast<char>(kEscapedByte));
            } else {
                Escaped.push_back(u <= kLastControlByte && u != '\t' ? ' ' : c);
            }
        }
        text = Escaped;
    }
    char levelText[kLevelRoom];
    std::string concHead(levelText,
                         static_cast<std::size_t>(PutLevel(levelText, concLevel) - levelText));
    concHead.append(" CONC ");
    std::size_t pos = 0;
    for (bool first = true;; first = false) {
        std::size_t head = first ? headLength : concHead.size();
        char* p = Room((first ? 0 : head) + (kMaxLineLength - head));
        if (!first) p = Put(p, concHead);
        std::size_t room = kMaxLineLength - 2 - head;
        std::size_t cut = text.size() - pos <= room ? text.size() : CutPoint(text, pos, room);
        p = Put(p, text.substr(pos, cut - pos));
        EndLine(PutLineEnd(p));
        if (cut == text.size()) return;
        pos = cut;
    }
}
