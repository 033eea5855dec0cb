#include "input/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/file_io.h"

namespace {
constexpr std::size_t kInitialBuffer = std::size_t{256} << 10;
constexpr std::size_t kLargestBuffer = LineReader::kMaxLine + (std::size_t{64} << 10);
constexpr std::size_t kReadAhead = std::size_t{4} << 10;
}  // namespace

char LineEndOf(int fd) {
    // A LF inside double quotes, after a CR outside them, is no line end: a file whose lines
    // end with CR alone can hold one in a quoted field, as old spreadsheets write a cell's line
    // break. Before any such CR a LF decides, quoted or not (a stray quote in a file of LF
    // lines would otherwise hide its line ends).
    std::vector<char> block(std::size_t{64} << 10);
    bool sawCr = false, anyCr = false, quoted = false;
    for (std::uint64_t at = 0;;) {
        ssize_t n = ReadAt(fd, block.data(), block.size(), at);
        if (n <= 0) break;
        auto size = static_cast<std::size_t>(n);
        for (std::size_t i = 0; i < size; ++i) {
            const char c = block[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '\n' && (!quoted || !sawCr)) {
                return '\n';
            } else if (c == '\r') {
                anyCr = true;
                sawCr = sawCr || !quoted;  // before a LF too, which then decides
            }
        }
        at += size;
    }
    // Without a LF to end them, the lines end at each CR, quoted or not.
    return anyCr ? '\r' : '\n';
}

void LineReader::Attach(int fd, std::uint64_t offset, std::uint64_t expect) {
    Fd = fd;
    Origin = ReadAt = offset;
    Expect = expect;
    Positional = true;
    Start = End = 0;
    AtEof = false;
    AtFirstLine = offset == 0;
    Consumed = 0;
    Lines = 0;
}

bool LineReader::Fill() {
    if (Start > 0) {
        std::memmove(Buf.data(), Buf.data() + Start, End - Start);
        End -= Start;
        Start = 0;
    }
    if (Buf.empty()) Buf.resize(kInitialBuffer);
    if (Buf.size() - End < 2 + kReadSlack) {
        Buf.resize(std::min(Buf.size() * 2, kLargestBuffer + kReadSlack));
    }
    // One byte always stays free, for the NUL after a last line without a line end, and the
    // slack after it.
    std::size_t room = Buf.size() - End - 1 - kReadSlack;
    if (ReadAt - Origin < Expect) {
        // What is still expected, and a little for the line that runs past it; past that,
        // reads fill the buffer again.
        std::uint64_t want = Expect - (ReadAt - Origin) + kReadAhead;
        if (want < room) room = static_cast<std::size_t>(want);
    }
    ssize_t n = Positional ? ::ReadAt(Fd, Buf.data() + End, room, ReadAt)
                           : ReadNext(Fd, Buf.data() + End, room);
    if (n < 0) {
        LastErrno = errno;
        return false;
    }
    if (n == 0) AtEof = true;
    End += static_cast<std::size_t>(n);
    ReadAt += static_cast<std::uint64_t>(n);
    return true;
}

LineReader::Result LineReader::Next(char** line, std::size_t* length) {
    std::size_t scanned = 0;  // bytes after Start known to hold no line feed
    bool skipping = false;    // inside a line over the limit, which is passed over
    for (;;) {
        char* base = Buf.data();
        std::size_t lineEnd = 0;
        bool found = false;
        if (End > Start + scanned) {
            Scanned += End - Start - scanned;
            auto* nl = static_cast<char*>(
                std::memchr(base + Start + scanned, LineEnd, End - Start - scanned));
            if (nl != nullptr) {
                lineEnd = static_cast<std::size_t>(nl - base);
                found = true;
            }
        }
        if (!found && AtEof) {
            if (skipping || Start == End) {
                Consumed += End - Start;
                Start = End;
                if (!skipping) return END;
                AtFirstLine = false;
                return TOO_LONG;
            }
            lineEnd = End;  // a last line without a line end
            found = true;
        }
        if (found) {
            std::size_t next = lineEnd < End ? lineEnd + 1 : End;
            char* text = base + Start;
            std::size_t len = lineEnd - Start;
            Consumed += next - Start;
            Start = next;
            bool first = AtFirstLine;
            AtFirstLine = false;
            if (skipping) return TOO_LONG;
            if (first && len >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
                text += 3;
                len -= 3;
            }
            if (len > 0 && text[len - 1] == '\r' && LineEnd == '\n') --len;
            if (len > kMaxLine) return TOO_LONG;
            text[len] = '\0';
            *line = text;
            *length = len;
            return LINE;
        }
        if (skipping || End - Start > kMaxLine + 1) {
            skipping = true;
            Consumed += End - Start;
            Start = End = 0;
            scanned = 0;
        } else {
            scanned = End - Start;
        }
        if (!Fill()) return READ_ERROR;
    }
}

LineReader::Result LineReader::SkipLine(std::uint64_t most) {
    std::uint64_t skipped = 0;
    for (;;) {
        auto look = static_cast<std::size_t>(std::min<std::uint64_t>(End - Start, most - skipped));
        Scanned += look;
        const char* from = Buf.data() + Start;
        if (look > 0) {
            if (const void* nl = std::memchr(from, LineEnd, look)) {
                auto through = static_cast<std::size_t>(static_cast<const char*>(nl) - from) + 1;
                Start += through;
                Consumed += through;
                AtFirstLine = false;
                return LINE;
            }
        }
        Start += look;
        Consumed += look;
        skipped += look;
        if (skipped > 0) AtFirstLine = false;
        if (skipped >= most) return TOO_LONG;
        if (Start == End) {
            if (AtEof) return skipped > 0 ? LINE : END;
            Start = End = 0;  // every byte held is looked at: the buffer is free again
        }
        if (!Fill()) return READ_ERROR;
    }
}
