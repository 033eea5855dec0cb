// One run of each fuzz target, with everything it checks. The libFuzzer entry points abort on
// a non-empty result; the test suite replays the committed corpora through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The line reader and field splitter. Byte 0 is the delimiter (given as "DEL=" in a
// descriptor), byte 1 picks how many fields the layout maps (1 to 12), the rest is the input
// file. Every line's status, record number and fields must be those of a plain model of the
// rules, in both passes.
std::string CheckSplit(const std::uint8_t* data, std::size_t size);

// The descriptor reader on arbitrary descriptor bytes, with a fixed input. Single-field
// keywords and DEL must end as a plain model of the format says; every stored index must lie
// inside the field table; every stored tag must be one the writer can put on a line; every
// accessor is exercised on every line.
std::string CheckDescriptor(const std::uint8_t* data, std::size_t size);

// A whole conversion. The bytes up to the first "\n####\n" are the descriptor and the rest the
// input; without that separator all of it is the input, read with a fixed descriptor. One input
// in three is aborted with ESC after a line the bytes pick. The exit status must be 0 (2 after
// ESC) with an output that holds every GEDCOM invariant, or 1 with no output; no temporary file
// may be left.
std::string CheckConversion(const std::uint8_t* data, std::size_t size);

// The header sniffer on arbitrary input bytes. When it finds a layout with reference numbers,
// the descriptor it writes must be read back by the descriptor reader without a note, with
// the delimiter and the reference number's field it found.
std::string CheckSniff(const std::uint8_t* data, std::size_t size);
