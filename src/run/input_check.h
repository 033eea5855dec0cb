// --check: what the layout and the first records of the input show, before the passes run
// (the passes then give the counts a conversion gives).
#pragma once

#include <string>

class ASCII_FILE;

// Each datum the layout maps: its keyword, its field number, the name the header row gives
// the field (when the first record is one) and the values of the first three records.
std::string CheckLayoutText(const ASCII_FILE& ascii);

// What the first records hold: the fields per line, lines without the delimiter, empty lines,
// the character set, the line ends, the reference texts, the sex texts and the date forms,
// and the reasons a conversion of them would go wrong.
std::string CheckInputText(const ASCII_FILE& ascii);

// True when the first record of the input is a header row: its reference text is no number
// while the next record's is.
bool FirstRecordIsHeader(const ASCII_FILE& ascii);
