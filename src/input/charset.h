// Whether the input is UTF-8, for the header's character set.
#pragma once

#include <cstdint>
#include <string_view>

// True when `text` is valid UTF-8 (plain ASCII is).
bool IsUtf8Text(std::string_view text);

// True when the `size` bytes of file `fd` hold bytes above 127 and all of them are valid
// UTF-8. The file is read in pieces on up to `workers` threads.
bool FileIsUtf8(int fd, std::uint64_t size, int workers);
