// The header of the GEDCOM file: the program that wrote it, the date, the character set and
// the file's own name.
#pragma once

#include <string>

#include "common/local_date.h"

class GedcomWriter;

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
    bool Utf8 = false;     // CHAR UTF-8, else ANSI
    std::string FileName;  // the FILE line
};

void WriteHeader(const ProgramInfo& program, const HeaderFacts& facts, GedcomWriter* out);
