// What the fuzz checks share: a scratch directory for the files of one run, and plain models
// of the input format to hold the program against.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The scratch directory of this process, made at the first call and removed at exit.
const std::string& Scratch();

// The full name of `name` in the scratch directory.
std::string InScratch(const char* name);

// Writes `bytes` as the whole file `path`; aborts when it cannot.
void WriteBytes(const std::string& path, std::string_view bytes);

// The whole file `path`; false when there is none.
bool ReadBytes(const std::string& path, std::string* out);

// The names of the files in the scratch directory.
std::vector<std::string> ScratchEntries();

// The lines of a file as the reader hands them out: split at LF, a byte-order mark taken off
// the first, one CR taken off the end of each (a file with CR and no LF is split at CR); a
// last line without a line end counts, an empty rest after the last line end does not.
std::vector<std::string> ModelLines(std::string_view text);

// A field text as stored: NUL bytes as blanks, one quote off each end, empty is absent.
std::optional<std::string> ModelField(std::string token);

// atoi without overflow: the field index a descriptor number gives (number - 1), -1 for none,
// for a number outside 0..65535 too.
int ModelFieldIndex(std::string_view text);

// `text` in quotes with its bytes below 0x20 and above 0x7E written as escapes, for messages.
std::string Quoted(std::string_view text);

// A tag that the line writer can put between the level and the value without changing how a
// reader splits the line, and that is not one of the links the program writes itself.
std::string TagProblem(const std::string& tag);

// A reference number as the converter reads it: atoi without overflow, 0 for none and for a
// value outside the 32-bit range.
long long ModelReference(std::string_view text);

// The cross-reference of person `number`, as the model writes it.
std::string ModelXref(long long number);

// With the fixed descriptor of CheckConversion (fields 1, 6 and 7 are the person, the father
// and the mother; twelve fields in all): the individual records of a completed run are exactly
// the people with a line of their own (the first line of each number) and the parents those
// lines name.
std::string ExpectedPeople(std::string_view input, const std::string& ged);
