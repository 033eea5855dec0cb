// Looking at the start of an input file to tell its layout: the delimiter, CSV quoting, the
// line ends, the character set, whether the first line is a header row, and what each column
// holds (from its header name, or else from its values).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/dates.h"
#include "input/header_words.h"

struct SniffedColumn {
    std::string Header;               // the header row's name (UTF-8), empty without one
    std::vector<std::string> Values;  // of the lines read after the header, as UTF-8
    ColumnRole Role = ColumnRole::NONE;
    bool FromValues = false;  // the role was told from the values, not from a header name
    bool OtherDatum = false;  // its header names a datum no role holds (NamesOtherDatum)
};

struct SniffedInput {
    std::string Delimiter;       // one character; empty when no delimiter splits the lines
    bool Csv = false;            // fields begin with a double quote: read with --csv
    std::string LineEnds;        // "CR LF", "LF" or "CR"
    std::string Encoding;        // "UTF-8", "ASCII", "UTF-16", "Windows-1252" or an iconv name
    bool NeedsEncoding = false;  // Encoding is to be named with --encoding
    bool HeaderRow = false;
    int LinesRead = 0;  // records read, the header row included
    std::vector<SniffedColumn> Columns;
    std::optional<DateOrder> Dates;                        // the --dates the numeric dates ask for
    std::vector<std::pair<std::string, char>> SexMapping;  // sex texts seen and what they mean
    std::vector<std::string> Unsure;  // what could not be told, one sentence each
    std::string EncodingNote;         // how the character set was told, when it was guessed
    std::string NotText;              // what the file is when it is no delimited text
    int HeaderLine = 0;               // the line (from 1) of the header row, or of the first values
    int SkippedLines = 0;  // lines before the values: title lines, empty lines, the header
};

// The fields of the first `most` non-empty records of `fd` (read from its start), split at
// `delimiter` (with `tail`, see LineFields::Configure) as the conversion splits them.
// With `lines`, the line (from 1, empty ones counted) of each record.
std::vector<std::vector<std::string>> SampleRows(int fd, char lineEnd, char delimiter, bool csv,
                                                 int most, const std::string& tail = {},
                                                 std::vector<int>* lines = nullptr);

// How the lines of `bytes` (the start of a file) end: "CR LF", "LF" or "CR", whichever most do.
std::string LineEndsOf(std::string_view bytes);

// The most records looked at.
constexpr int kSniffRecords = 2000;

// Looks at the first records of the file `fd` (read from its start); input that is not UTF-8
// is read as `encoding` when one is given (--encoding), else in the set its letters show.
// Every column is told from its values; a header name the table holds decides its column
// first. Never fails: what it cannot tell is in Unsure; an input that no delimiter splits (or
// that is no text, NotText) has an empty Delimiter.
SniffedInput SniffInput(int fd, const std::string& encoding = {});

// The date order that the numeric dates of `values` ask for: ymd for a year first, dmy or mdy
// when a first or second number above 12 decides; none when no value is a numeric date, when
// nothing decides or when the values disagree.
std::optional<DateOrder> DateOrderOf(const std::vector<std::string>& values, bool* ambiguous);
