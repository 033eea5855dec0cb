// Splitting one line of the input into its fields, as far as they are asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The fields of one line of the input, split off it only as far as they are asked for: the
// linkage pass reads a few fields near the start of each line, the record pass all of them.
// The texts are views into the line, which must stay in place (and readable for
// LineReader::kReadSlack bytes past its end) while they are used.
class LineFields {
public:
    // Lines are split at `delimiter` into the fields 0 to `maxIndex`; with a `tail`, a
    // delimiter is that byte followed by the tail's bytes (a UTF-8 character), and the byte
    // alone is text.
    void Configure(char delimiter, int maxIndex, const std::string& tail = std::string());
    // Forgets the current line.
    void Clear() {
        SplitCount = 0;
        SplitNext = nullptr;
    }
    // Takes `line` (`length` bytes, not 0) as the current line; `csv` splits it whole as a CSV
    // record. SUCCESS, or ERROR_NO_FIELDS (no delimiter in a multi-field layout).
    int Load(char* line, std::size_t length, bool csv);

    // The text of field `index`, null when absent (empty, past the line's end or the layout).
    const char* FieldAt(int index) const {
        if (index < 0 || index > MaxIndex) return nullptr;
        auto i = static_cast<std::size_t>(index);
        if (i >= SplitCount) SplitThrough(i);
        return Fields[i];
    }
    std::string_view Text(int index) const {
        const char* text = FieldAt(index);
        return text == nullptr
                   ? std::string_view()
                   : std::string_view(text, FieldLengths[static_cast<std::size_t>(index)]);
    }
    // The fields the line has, counted up to the layout's last (splits the line that far).
    std::size_t FieldsOnLine() const;
    // True when a field up to the layout's last begins with a double quote on the line (a
    // line read without --csv; splits the line that far).
    bool HasQuotedField() const;
    // True when the whole line is plain text (see common/plain_text.h), so that every field
    // can go onto a GEDCOM line as it stands; false can also mean that it was not checked.
    bool IsPlain() const;

private:
    // Splits a CSV record; returns the number of fields found (at most the table's size).
    std::size_t SplitCsvFields(char* record, std::size_t length);
    void SplitThrough(std::size_t index) const;

    char Delimeter = static_cast<char>(0xFF);
    std::string Tail;
    int MaxIndex = -1;
    // The split state of the current line, which the accessors advance.
    mutable std::vector<char*> Fields;                // into the line; null for an absent field
    mutable std::vector<std::uint32_t> FieldLengths;  // of the texts in Fields, where not null
    mutable std::size_t SplitCount = 0;  // entries of Fields that hold the current line's field
    mutable char* SplitNext = nullptr;   // where the next field starts; null past the line's end
    char* LineStart = nullptr;
    char* LineEnd = nullptr;
    static constexpr std::size_t kCountUnknown = static_cast<std::size_t>(-1);
    mutable std::size_t LineFieldCount = kCountUnknown;  // once the split passed the line's end
    // Delimiters and NULs not yet passed in the 64 bytes from StopBlock on, one bit each.
    mutable char* StopBlock = nullptr;
    mutable std::uint64_t StopBits = 0;
    mutable bool StopQuotes = false;   // the line may hold a double quote before StopBlock + 64
    mutable bool StopSpecial = false;  // the line holds '@' or a control byte before that
};
