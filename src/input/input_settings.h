// How the input is read, from the command line.
#pragma once

#include <optional>
#include <string>

struct InputSettings {
    bool Csv = false;  // RFC 4180 quoting (see LineReader::NextCsv)
    // --encoding: the character set of input that is not UTF-8 (any name iconv knows).
    std::optional<std::string> Encoding;
    bool Ansi = false;  // --charset=ansi: bytes as they come, "1 CHAR ANSI"
};
