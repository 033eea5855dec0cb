// The report's lines on sex texts that say no M, F or U: each distinct text with its count,
// its first records and the descriptor line that would map it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "gedcom/findings.h"

// `findings` are those of kind UNMAPPED_SEX, in record order; `texts` the finding texts;
// `sexLine` the descriptor's SEX value as written ("5"). Lines begin with `prefix`; at most
// `shown` texts (all for 0), each with at most `records` record numbers.
std::string UnmappedSexLines(std::span<const Finding> findings,
                             const std::vector<std::string>& texts, const std::string& sexLine,
                             const char* prefix, std::size_t shown, std::size_t records);
