// Small text helpers shared by the input and the output side.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/printf_format.h"

// Returns the next token of `string`, or of the string begun by an earlier call when `string`
// is null; `Delimeters` is a NUL-terminated set of delimiter characters. Each delimiter that
// ends a token is overwritten with NUL. Returns null when the earlier string holds no further
// token. One scan position is shared by all callers: starting a new string abandons the old.
char* findTok(char* string, const char* Delimeters);

// Reads a decimal number the way atoi does (leading white space, an optional sign, digits up to
// the first other character; no digits give 0), without overflow: *inRange is set false when
// the value lies outside the 32-bit range, and the result is then clamped to it.
std::int64_t ReadNumber(const char* text, bool* inRange);

// A person's reference number from its text (see ReadReferenceText): 0 (nobody) for absent
// text, text without digits, and values outside the 32-bit range.
int ReadReferenceNumber(const char* text);

// `text` without the blanks and tabs at either end.
std::string_view Trimmed(std::string_view text);

// A GEDCOM tag: 1 to 31 letters, digits and underscores.
bool IsGedcomTag(std::string_view tag);

// The file-name part of `name`: what follows its last directory separator.
std::string FileNameOf(const std::string& name);

// `name` with everything from the first '.' of its file-name part (after the last '/') replaced
// by `extension`, or `extension` appended when that part has no '.'.
std::string WithExtension(const std::string& name, std::string_view extension);

// True when `name` holds a '.' in its file-name part.
bool HasExtension(const std::string& name);

// printf into a string of the size the text needs.
std::string StringPrintf(const char* format, ...) ROWKIN_PRINTF(1, 2);
std::string StringVPrintf(const char* format, va_list args);
