// Decoding text from a character set to UTF-8 with what the system offers: iconv
// (transcoder_posix.cpp), or the code pages of Windows (transcoder_windows.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// The character set of input that is not UTF-8 when --encoding names none: Windows-1252 on
// POSIX systems, the system's ANSI code page on Windows (Windows-1252 where that is UTF-8).
std::string DefaultEncoding();

class Transcoder {
public:
    // Called for bytes that begin no character of the encoding (or a character cut off at the
    // end), with their count, once the text before them has been appended.
    using BadBytes = std::function<void(std::size_t count)>;

    // Prepares decoding from `encoding`; Ok() tells whether the system knows it (errno is set
    // when it does not).
    explicit Transcoder(const std::string& encoding);
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    bool Ok() const;
    // Decodes `in`, appending the UTF-8 to *text; what was decoded is taken off `in`, and the
    // bytes of a character cut off at its end stay there unless `last`. A byte that begins no
    // character (two for UTF-16) is passed over and reported to `bad`.
    void Convert(std::string* in, bool last, std::string* text, const BadBytes& bad);

private:
    struct State;
    std::unique_ptr<State> S;
};
