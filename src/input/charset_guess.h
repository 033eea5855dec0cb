// Telling the character set of input that is not UTF-8 from its own text: UTF-16 without a
// byte-order mark by its zero bytes, and the common single-byte sets by how well the letters
// each one reads fit the letters of one language.
#pragma once

#include <span>
#include <string>
#include <string_view>

// A single-byte character set the guess chooses among.
struct SingleByteSet {
    const char* Encoding;  // the name --encoding takes (and iconv knows)
    const char* Label;     // the name people know it by
};

// The sets, in the order a tie between them is decided (the more common first).
std::span<const SingleByteSet> SingleByteSets();

struct CharsetGuess {
    std::string Encoding;  // the --encoding name of the set chosen
    std::string Label;
    int Sureness = 0;        // 50 (a coin toss) to 100 percent
    std::string Other;       // the --encoding name of a close second, empty when none is
    std::string OtherLabel;  // its Label
};

// The single-byte set that reads `bytes` (the start of a file that is not UTF-8) best;
// Windows-1252 unless another reads them clearly better. Sets that read the bytes to the same
// text as the one chosen are no second.
CharsetGuess GuessSingleByteSet(std::string_view bytes);

// "UTF-16LE" or "UTF-16BE" when `head` (a file's first bytes, without a byte-order mark) is
// text of that form, told by the zero bytes its ASCII characters have at every other place;
// empty otherwise.
std::string Utf16WithoutMark(std::string_view head);

// "Windows-1250 (sure, 96%)" or "Windows-1252 (unsure, 55%: ISO-8859-15 is close; choose one
// with --encoding=CP1252 or --encoding=ISO-8859-15)": the guess for the console.
std::string GuessText(const CharsetGuess& guess);
