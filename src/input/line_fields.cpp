#include "input/line_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/mystddef.h"
#include "common/plain_text.h"
#include "input/line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One bit for each byte of the 64 from `block` on (bit i for block[i]) that is `delimiter` or
// NUL, over the bytes before `end` only; the bytes up to end + LineReader::kReadSlack must be
// readable. A line's fields are short and of no regular length, so a search per field would
// cost a mispredicted branch or a library call for most of them.
// *quotes is set when the block may hold a double quote, *special when a byte before `end`
// is not plain (see plain_text.h; neither is ever cleared here).
inline std::uint64_t StopMask(const char* block, const char* end, char delimiter, bool* quotes,
                              bool* special) {
    auto avail = static_cast<std::size_t>(end - block);
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(delimiter);
    const __m128i zero = _mm_setzero_si128();
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i at = _mm_set1_epi8(static_cast<char>(kEscapedByte));
    const __m128i control = _mm_set1_epi8(static_cast<char>(kLastControlByte));
    __m128i quoted = zero;
    std::uint64_t odd = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, wanted), _mm_cmpeq_epi8(bytes, zero));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hits)))
                << (16 * k);
        quoted = _mm_or_si128(quoted, _mm_cmpeq_epi8(bytes, quote));
        __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control);  // <= 0x1F
        __m128i marks = _mm_or_si128(low, _mm_cmpeq_epi8(bytes, at));
        odd |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(marks)))
               << (16 * k);
    }
    if (_mm_movemask_epi8(quoted) != 0) *quotes = true;
    if (avail < 64) odd &= (std::uint64_t{1} << avail) - 1;
    if (odd != 0) *special = true;
#else
    *quotes = true;
    *special = true;
    static_assert(LineReader::kReadSlack >= 64);
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t pattern = kOnes * static_cast<unsigned char>(delimiter);
        for (int i = 0; i < 64; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, block + i, 8);
            std::uint64_t other = word ^ pattern;  // a delimiter is now a zero byte
            // The top bit of each byte that is zero in `word` or in `other`...
            std::uint64_t hits = ~((((word & kLow7) + kLow7) | word | kLow7) &
                                   (((other & kLow7) + kLow7) | other | kLow7));
            // ...gathered into eight bits, byte k's bit at k (the products do not overlap).
            mask |= (((hits >> 7) * 0x0102040810204080ull) >> 56) << i;
        }
    } else {
        for (int i = 0; i < 64; ++i) {
            if (block[i] == delimiter || block[i] == '\0') mask |= std::uint64_t{1} << i;
        }
    }
#endif
    if (avail < 64) mask &= (std::uint64_t{1} << avail) - 1;
    return mask;
}

}  // namespace

void LineFields::Configure(char delimiter, int maxIndex, const std::string& tail) {
    Delimeter = delimiter;
    Tail = tail;
    MaxIndex = maxIndex;
    Fields.assign(static_cast<std::size_t>(maxIndex + 1), nullptr);
    FieldLengths.assign(Fields.size(), 0);
    Clear();
}

int LineFields::Load(char* line, std::size_t length, bool csv) {
    SplitCount = 0;
    SplitNext = nullptr;
    bool multiField = MaxIndex > 0;
    if (csv) {
        std::fill(Fields.begin(), Fields.end(), nullptr);
        std::size_t found = SplitCsvFields(line, length);
        LineFieldCount = found;
        // The record is split whole; its texts may hold line breaks, so the writer checks them.
        SplitCount = Fields.size();
        SplitNext = nullptr;
        StopSpecial = true;
        for (std::size_t i = 0; i < Fields.size(); ++i) {
            if (Fields[i] != nullptr)
                FieldLengths[i] = static_cast<std::uint32_t>(std::strlen(Fields[i]));
        }
        if (found < 2 && multiField) {
            std::fill(Fields.begin(), Fields.end(), nullptr);
            return ERROR_NO_FIELDS;
        }
        return SUCCESS;
    }
    if (multiField && Delimeter == '\0') return ERROR_NO_FIELDS;
    if (Fields.empty()) return SUCCESS;
    SplitNext = line;
    LineStart = line;
    LineEnd = line + length;
    LineFieldCount = kCountUnknown;
    StopBlock = line;
    StopQuotes = false;
    StopSpecial = false;
    StopBits = StopMask(line, LineEnd, Delimeter, &StopQuotes, &StopSpecial);
    // The first field is split at once: a line without a delimiter has no fields at all.
    SplitThrough(0);
    if (multiField && SplitCount == 1 && SplitNext == nullptr) {
        SplitCount = 0;
        return ERROR_NO_FIELDS;
    }
    return SUCCESS;
}

void LineFields::SplitThrough(std::size_t index) const {
    // The state lives in locals while the loop runs: the stores into the line would otherwise
    // make the compiler reload every member after each of them.
    char** fields = Fields.data();
    std::uint32_t* lengths = FieldLengths.data();
    std::size_t count = SplitCount;
    char* next = SplitNext;
    char* block = StopBlock;
    std::uint64_t stops = StopBits;
    bool quotes = StopQuotes;
    bool special = StopSpecial;
    char* const end = LineEnd;
    const char delimiter = Delimeter;
    const std::size_t tailLength = Tail.size();
    for (; count <= index; ++count) {
        if (next == nullptr) {
            if (LineFieldCount == kCountUnknown) LineFieldCount = count;
            // Past the end of the line: the remaining fields are absent.
            std::fill(fields + count, fields + index + 1, nullptr);
            count = index + 1;
            break;
        }
        char* s = next;
        char* e;
        for (;;) {
            if (stops != 0) {
                e = block + std::countr_zero(stops);
                stops &= stops - 1;
                if (*e != '\0') {
                    if (tailLength == 0) break;
                    // The first byte of a multi-byte delimiter ends a field only with the rest.
                    if (static_cast<std::size_t>(end - e) > tailLength &&
                        std::memcmp(e + 1, Tail.data(), tailLength) == 0) {
                        break;
                    }
                    continue;
                }
                // A NUL byte would end the text early: it becomes a blank, never a delimiter
                // (with NUL as the delimiter the line is one field, as a longer layout finds
                // no fields at all).
                *e = ' ';
                continue;
            }
            block += 64;
            if (block >= end) {
                e = end;
                break;
            }
            stops = StopMask(block, end, delimiter, &quotes, &special);
        }
        next = e < end ? e + 1 + tailLength : nullptr;
        // One quote goes from each end; an empty text stays absent. (Free of branches but
        // for the rare line with quotes: whether a field is empty follows no pattern. *e is
        // always readable, and so is e[-1] when the field is not empty.)
        if (quotes) {
            s += (*s == '"') & (s < e);
            e -= (e[-static_cast<std::ptrdiff_t>(e > s)] == '"') & (e > s);
        }
        *e = '\0';
        fields[count] = e > s ? s : nullptr;
        lengths[count] = static_cast<std::uint32_t>(e - s);
    }
    SplitCount = count;
    SplitNext = next;
    StopBlock = block;
    StopBits = stops;
    StopQuotes = quotes;
    StopSpecial = special;
}

std::size_t LineFields::FieldsOnLine() const {
    if (MaxIndex < 0) return 0;
    SplitThrough(static_cast<std::size_t>(MaxIndex));
    return LineFieldCount == kCountUnknown ? static_cast<std::size_t>(MaxIndex) + 1
                                           : LineFieldCount;
}

bool LineFields::HasQuotedField() const {
    if (MaxIndex < 0) return false;
    SplitThrough(static_cast<std::size_t>(MaxIndex));
    if (!StopQuotes) return false;
    const char lastOfDelimiter = Tail.empty() ? Delimeter : Tail.back();
    for (std::size_t i = 0; i <= static_cast<std::size_t>(MaxIndex); ++i) {
        const char* s = Fields[i];
        if (s == nullptr || s == LineStart || s[-1] != '"') continue;
        // The quote opened the field: it stands at the line's start or after a delimiter (its
        // last byte, or the NUL that ended the field before).
        if (s - 1 == LineStart || s[-2] == '\0' || s[-2] == lastOfDelimiter) return true;
    }
    return false;
}

bool LineFields::IsPlain() const {
    if (MaxIndex < 0) return true;
    SplitThrough(static_cast<std::size_t>(MaxIndex));
    return !StopSpecial;
}
