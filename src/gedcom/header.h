// The header of the GEDCOM file: the program that wrote it, the date, the character set, the
// file's own name and form, and the submitter record that follows it.
#pragma once

#include <string>
#include <string_view>

#include "common/local_date.h"

class ASCII_FILE;
class GedcomWriter;
struct SUBMITTER;

struct ProgramInfo {
    const char* Name;
    const char* Description;
    const char* Version;
    const char* Author;
    const char* AuthorAddress1;
    const char* AuthorAddress2;
    const char* AuthorPhone;
};

// What the header tells besides the program.
struct HeaderFacts {
    LocalDate Today;
    const char* Charset = "ASCII";         // the CHAR line: ASCII, UTF-8 or ANSI
    std::string FileName;                  // the FILE line
    const SUBMITTER* Submitter = nullptr;  // the descriptor's SUBMTR; null for none
};

// The submitter's cross-reference: the header points to it, and its record follows the header.
inline constexpr const char* kSubmitterXref = "@U1@";

// The CHAR line for what is written from `input` (decoded: see ASCII_FILE::DecodeInput) under
// the FILE line `fileName`: "ANSI" with --charset=ansi, or with a delimiter byte above 127,
// which cuts characters apart; "ASCII" when the input as read, every text the descriptor
// gives and the name are below 128; "UTF-8" otherwise.
const char* HeaderCharset(const ASCII_FILE& input, std::string_view fileName);

// The header, then the submitter record.
void WriteHeader(const ProgramInfo& program, const HeaderFacts& facts, GedcomWriter* out);
