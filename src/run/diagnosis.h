// Why the lines of an input gave no (or few) individual records, told from what is in them:
// another delimiter than the descriptor's, line ends of CR alone, reference texts that are no
// numbers, an empty reference column.
#pragma once

#include <string>
#include <vector>

class ASCII_FILE;

// What pass one made of the input's lines.
struct LineTally {
    int Lines = 0;    // records read
    int Empty = 0;    // of them empty lines
    int Skipped = 0;  // non-empty lines that gave no person (no number, a repeat, no fields,
                      // too long)
    int NonEmpty() const { return Lines - Empty; }
    // At least one non-empty line, and none of them converted.
    bool NothingConverted() const { return NonEmpty() > 0 && Skipped >= NonEmpty(); }
    // More than half of the non-empty lines skipped.
    bool MostlySkipped() const { return Skipped * 2 > NonEmpty(); }
};

// The reasons found in the first lines of the input (see DiagnoseInput), none when none was.
std::vector<std::string> InputTroubles(const ASCII_FILE& ascii);

// The reasons found in the first lines of the input (at most kLinesLooked at), one text each;
// a text saying that none was found when none was.
std::vector<std::string> DiagnoseInput(const ASCII_FILE& ascii);

// The whole message about `tally`: an error when nothing was converted, a warning when most
// lines were skipped, empty otherwise. Each line ends in '\n'.
std::string DiagnosisText(const ASCII_FILE& ascii, const LineTally& tally);

constexpr int kLinesLooked = 10000;
