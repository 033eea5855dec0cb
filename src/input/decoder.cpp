#include "input/decoder.h"

#include <errno.h>
#include <iconv.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/posix_io.h"
#include "input/charset.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kChunk = std::size_t{1} << 20;

// An unlinked temporary file in TMPDIR (or /tmp); -1 with errno set when none can be made.
int TemporaryFile() {
    const char* dir = getenv("TMPDIR");
    std::string name =
        std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/rowkin-decoded-XXXXXX";
    int fd = mkstemp(name.data());
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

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

// Converts `in` into out->Text; the bytes of a character cut off at the end stay in `in`
// unless `last`.
void Convert(iconv_t cd, std::string* in, bool last, std::size_t badWidth, Output* out) {
    char* src = in->data();
    std::size_t left = in->size();
    char buffer[4096];
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t r = iconv(cd, &src, &left, &dst, &room);
        out->Text.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno == EINVAL && !last) break;
        // A byte no character begins with, or a character cut off at the end of the file.
        std::size_t skip = std::min(errno == EINVAL ? left : badWidth, left);
        out->Bad(skip);
        src += skip;
        left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    in->erase(0, in->size() - left);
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

bool IsUtf8Name(const std::string& encoding) {
    return strcasecmp(encoding.c_str(), "UTF-8") == 0 || strcasecmp(encoding.c_str(), "UTF8") == 0;
}

}  // namespace

bool HasUtf16Mark(std::string_view head) {
    return head.size() >= 2 &&
           ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
}

std::string EncodingToDecode(int fd, FileCharset charset, const InputSettings& settings) {
    if (settings.Ansi) return "";
    char head[2] = {0, 0};
    if (ReadAt(fd, head, 2, 0) == 2 && HasUtf16Mark(std::string_view(head, 2))) return "UTF-16";
    if (charset != FileCharset::OTHER) return "";
    // A UTF-8 byte-order mark says what the file is meant to be: its bytes that are no UTF-8
    // are the ones to replace, not the reason to read the whole file as another character set.
    unsigned char mark[3] = {0, 0, 0};
    if (ReadAt(fd, mark, 3, 0) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        return "UTF-8";
    }
    return settings.Encoding.value_or("CP1252");
}

bool IsKnownEncoding(const std::string& name) {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

std::string DecodeText(const std::string& text, const std::string& encoding) {
    if (IsUtf8Name(encoding)) {
        DecodedFile ignored;
        Output out(&ignored);
        std::string in = text;
        MendUtf8(&in, true, &out);
        return out.Text;
    }
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    DecodedFile ignored;
    Output out(&ignored);
    std::string in = text;
    Convert(cd, &in, true, encoding.rfind("UTF-16", 0) == 0 ? 2 : 1, &out);
    iconv_close(cd);
    return out.Text;
}

DecodedFile DecodeToUtf8(int fd, const std::string& encoding) {
    DecodedFile file;
    const bool utf8 = IsUtf8Name(encoding);
    iconv_t cd = utf8 ? nullptr : iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        file.Error = errno;
        return file;
    }
    file.Fd = TemporaryFile();
    if (file.Fd < 0) {
        file.Error = errno;
        if (cd != nullptr) iconv_close(cd);
        return file;
    }
    std::size_t badWidth = encoding.rfind("UTF-16", 0) == 0 ? 2 : 1;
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
            Convert(cd, &pending, n == 0, badWidth, &out);
        }
        if (!out.Flush() || n == 0) break;
    }
    if (cd != nullptr) iconv_close(cd);
    // Read from its start, like the file it stands for.
    if (file.Error == 0 && lseek(file.Fd, 0, SEEK_SET) != 0) file.Error = errno;
    if (file.Error != 0) {
        close(file.Fd);
        file.Fd = -1;
    }
    return file;
}
