#include "input/decoder.h"

#include <errno.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/file_io.h"
#include "input/charset.h"
#include "input/charset_guess.h"
#include "input/transcoder.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr std::size_t kGuessBytes = std::size_t{1} << 18;  // looked at to tell the set

// The decoded text, written out a chunk at a time, with what the report needs of it.
class Output {
public:
    explicit Output(DecodedFile* file) : File(file) { Text.reserve(2 * kChunk + 64); }
    std::string Text;
    void Bad(std::size_t bytes) {
        Lines += static_cast<int>(
            std::count(Text.begin() + static_cast<std::ptrdiff_t>(Counted), Text.end(), '\n'));
        Counted = Text.size();
        int line = Lines + 1;
        if (!File->BadLines.empty() && File->BadLines.back().first == line) {
            File->BadLines.back().second += static_cast<int>(bytes);
        } else {
            File->BadLines.emplace_back(line, static_cast<int>(bytes));
        }
        Text.append(kReplacement);
    }
    bool Flush() {
        for (char c : Text) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                File->HighBytes = true;
                break;
            }
        }
        Lines += static_cast<int>(
            std::count(Text.begin() + static_cast<std::ptrdiff_t>(Counted), Text.end(), '\n'));
        Counted = 0;
        if (int err = WriteAll(File->Fd, Text.data(), Text.size())) {
            File->Error = err;
            File->InTemporary = true;
            return false;
        }
        File->Size += Text.size();
        Text.clear();
        return true;
    }

private:
    DecodedFile* File;
    int Lines = 0;            // line breaks in the text up to Counted
    std::size_t Counted = 0;  // where Text has been counted to
};

// Decodes `in` into out->Text with `transcoder`.
void Convert(Transcoder* transcoder, std::string* in, bool last, Output* out) {
    transcoder->Convert(in, last, &out->Text, [out](std::size_t count) { out->Bad(count); });
}

// UTF-8 that holds bytes that are none: each of those becomes U+FFFD, the rest is kept as it
// is. The bytes of a character cut off at the end stay in `in` unless `last`. (iconv would let
// some of them through.)
void MendUtf8(std::string* in, bool last, Output* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(in->data());
    std::size_t size = in->size();
    std::size_t at = 0;
    while (at < size) {
        int n = Utf8CharacterLength(p + at, size - at);
        if (n < 0 && !last) break;
        if (n <= 0) {
            out->Bad(1);
            ++at;
            continue;
        }
        out->Text.append(in->data() + at, static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
    }
    in->erase(0, at);
}

}  // namespace

bool IsUtf8Name(const std::string& encoding) {
    return strcasecmp(encoding.c_str(), "UTF-8") == 0 || strcasecmp(encoding.c_str(), "UTF8") == 0;
}

bool HasUtf16Mark(std::string_view head) {
    return head.size() >= 2 &&
           ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
}

std::string EncodingToDecode(int fd, FileCharset charset, const InputSettings& settings,
                             std::string* how) {
    if (settings.Ansi) return "";
    std::string head(kGuessBytes, '\0');
    ssize_t got = ReadAt(fd, head.data(), head.size(), 0);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (HasUtf16Mark(head)) return "UTF-16";
    if (!settings.Encoding && how != nullptr) {
        std::string order = Utf16WithoutMark(head);
        if (!order.empty()) {
            *how = "no byte-order mark, told by its zero bytes";
            return order;
        }
    }
    // UTF-16 named for the input: its zero bytes make the file look like ASCII.
    if (how != nullptr && settings.Encoding &&
        strncasecmp(settings.Encoding->c_str(), "UTF-16", 6) == 0)
        return *settings.Encoding;
    if (charset != FileCharset::OTHER) return "";
    // A UTF-8 byte-order mark says what the file is meant to be: its bytes that are no UTF-8
    // are the ones to replace, not the reason to read the whole file as another character set.
    unsigned char mark[3] = {0, 0, 0};
    if (ReadAt(fd, mark, 3, 0) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        return "UTF-8";
    }
    if (settings.Encoding) return *settings.Encoding;
    if (std::size_t stray = 0; how != nullptr && MostlyUtf8(head, &stray)) {
        *how =
            "its letters are UTF-8 but for a few bytes, each written as U+FFFD and its line "
            "named below";
        return "UTF-8";
    }
    if (how == nullptr) return DefaultEncoding();
    CharsetGuess guess = GuessSingleByteSet(head);
    *how = GuessText(guess) + ", told from its letters";
    return guess.Encoding;
}

bool IsKnownEncoding(const std::string& name) {
    return Transcoder(name).Ok();
}

std::string DecodeText(const std::string& text, const std::string& encoding) {
    if (IsUtf8Name(encoding)) {
        DecodedFile ignored;
        Output out(&ignored);
        std::string in = text;
        MendUtf8(&in, true, &out);
        return out.Text;
    }
    Transcoder transcoder(encoding);
    if (!transcoder.Ok()) return text;
    DecodedFile ignored;
    Output out(&ignored);
    std::string in = text;
    Convert(&transcoder, &in, true, &out);
    return out.Text;
}

DecodedFile DecodeToUtf8(int fd, const std::string& encoding) {
    DecodedFile file;
    const bool utf8 = IsUtf8Name(encoding);
    std::unique_ptr<Transcoder> transcoder;
    if (!utf8) {
        transcoder = std::make_unique<Transcoder>(encoding);
        if (!transcoder->Ok()) {
            file.Error = errno;
            return file;
        }
    }
    file.Fd = AnonymousTemporaryFile();
    if (file.Fd < 0) {
        file.Error = errno;
        file.InTemporary = true;
        return file;
    }
    Output out(&file);
    std::string pending;
    std::vector<char> chunk(kChunk);
    for (std::uint64_t offset = 0;;) {
        ssize_t n = ReadAt(fd, chunk.data(), chunk.size(), offset);
        if (n < 0) {
            file.Error = errno;
            break;
        }
        offset += static_cast<std::uint64_t>(n);
        pending.append(chunk.data(), static_cast<std::size_t>(n));
        if (utf8) {
            MendUtf8(&pending, n == 0, &out);
        } else {
            Convert(transcoder.get(), &pending, n == 0, &out);
        }
        if (!out.Flush() || n == 0) break;
    }
    // Read from its start, like the file it stands for.
    if (file.Error == 0 && lseek(file.Fd, 0, SEEK_SET) != 0) file.Error = errno;
    if (file.Error != 0) {
        close(file.Fd);
        file.Fd = -1;
    }
    return file;
}
