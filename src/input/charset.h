// Whether the input is UTF-8, for the header's character set.
#pragma once

#include <cstdint>
#include <string_view>

// True when `text` is valid UTF-8 (plain ASCII is).
bool IsUtf8Text(std::string_view text);
// The length of the UTF-8 character that begins at `p` (one of `left` bytes, at least one): 1
// to 4; 0 when no character begins so (the same strict rules as IsUtf8Text); -1 when a
// character begins well but is cut off by the end of the `left` bytes.
int Utf8CharacterLength(const unsigned char* p, std::size_t left);

// True when `bytes`, which are not all UTF-8, are UTF-8 but for a few stray bytes (a file
// edited in two programs, or cut off inside a character): its characters of more than one byte
// outnumber many times the bytes that begin none, which text of a single-byte set, its
// letters above 127 side by side, never makes. *stray gets how many there are (a character cut
// off where the bytes end is one).
bool MostlyUtf8(std::string_view bytes, std::size_t* stray);

// What the bytes of a file are: all below 128, valid UTF-8 with some above, or neither.
enum class FileCharset { ASCII, UTF8, OTHER };

// The character set of the `size` bytes of file `fd`, read in pieces on up to `workers`
// threads.
FileCharset ScanCharset(int fd, std::uint64_t size, int workers);

// True when the `size` bytes of file `fd` hold bytes above 127 and all of them are valid
// UTF-8 (ScanCharset gives UTF8).
bool FileIsUtf8(int fd, std::uint64_t size, int workers);
