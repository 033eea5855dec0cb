// Reading input that is not UTF-8: the choice of the character set it is decoded from, and the
// decoding (by iconv, or Windows' code pages: transcoder.h) into a temporary file of UTF-8 that the
// passes then read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/charset.h"
#include "input/input_settings.h"

// The character set to decode a file from, or "" to read it as it is: a UTF-16 byte-order
// mark at its start gives UTF-16; else valid UTF-8 (and plain ASCII) is read as it is, and
// anything else is decoded from the --encoding name. Without --encoding, a file whose set is
// to be told (`how` not null: the input) is UTF-16LE or UTF-16BE when its zero bytes say so,
// and is otherwise read in the single-byte set its letters show (GuessSingleByteSet), with
// how that was told in *how for the console; any other (the descriptor) is read as
// Windows-1252. With --charset=ansi every file is read as it is.
std::string EncodingToDecode(int fd, FileCharset charset, const InputSettings& settings,
                             std::string* how = nullptr);

// True when `head` (the first bytes of a file) begins with a UTF-16 byte-order mark.
bool HasUtf16Mark(std::string_view head);

// True when `encoding` names UTF-8 ("UTF-8" or "UTF8", in any case).
bool IsUtf8Name(const std::string& encoding);

// True when the system (iconv, or Windows' code pages) can decode from `name` to UTF-8.
bool IsKnownEncoding(const std::string& name);

struct DecodedFile {
    int Fd = -1;  // an unlinked temporary file holding the UTF-8 text; the caller closes it
    std::uint64_t Size = 0;
    bool HighBytes = false;    // bytes above 127 in the text
    int Error = 0;             // errno of a read or write that failed, or of the temporary file
    bool InTemporary = false;  // the Error is the temporary file's: made or written
    // Lines (from 1) that held bytes no character of the encoding begins, and how many.
    std::vector<std::pair<int, int>> BadLines;
};

// `text` decoded from `encoding` to UTF-8, a byte that begins no character as U+FFFD.
std::string DecodeText(const std::string& text, const std::string& encoding);

// Decodes `fd` (read from its start) from `encoding` to UTF-8. A byte that begins no
// character (two for UTF-16) is written as U+FFFD.
DecodedFile DecodeToUtf8(int fd, const std::string& encoding);
