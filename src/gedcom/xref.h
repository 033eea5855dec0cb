// Cross-reference identifiers: '@', the letter (I for a person, F for a family), the number
// with at least three digits (a minus sign before the digits of a negative number), '@'.
// 7 gives @I007@.
#pragma once

#include <cstddef>
#include <string>

// The most an identifier takes: "@F-2147483648@".
constexpr std::size_t kXrefRoom = 14;

// Puts the identifier at `p` (which has room for kXrefRoom bytes); returns the end.
char* PutXref(char* p, char letter, int number);

std::string Xref(char letter, int number);
