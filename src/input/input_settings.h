// How the input is read, from the command line.
#pragma once

struct InputSettings {
    bool Csv = false;  // RFC 4180 quoting (see LineReader::NextCsv)
};
