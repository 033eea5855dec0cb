/*
 * Reduces names to a common form so that spellings differing in case, accents or spacing compare
 * equal, and hashes that form to a number. FoldName walks the UTF-8 text and hands each two-byte
 * letter to FoldLetter, then to LowerCase if no base letter is known. NameKeyOf hashes the bytes
 * it is given, so its callers must fold first for spellings to agree. HoldsLetter and YearOf are
 * independent scans of raw text.
 */
#include "common/name_key.h"

namespace {

// The base letters of U+0100 to U+017F, in code point order.
constexpr std::string_view kLatinExtendedA =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllllnnnnnnnnnoooooo"
    "oorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// The folded text of code point `c` (U+0080 to U+07FF), or empty to keep it as it stands.
std::string_view FoldLetter(char32_t c, char* one) {
    if (c >= 0xC0 && c <= 0xFF) {
        switch (c) {
            case 0xC6:
            case 0xE6:
                return "ae";
            case 0xDE:
            case 0xFE:
                return "th";
            case 0xDF:
                return "ss";
            // The multiplication and division signs sit among the letters but are none, so they
            // are kept as they stand.
            case 0xD7:
            case 0xF7:
                return {};
            default:
                break;
        }
        // Capitals and small letters lie 0x20 apart, so the mask lets both share 32 entries:
        // U+00D6 and U+00F6 both reach index 22, an o. U+00FF would land on the entry of U+00DF,
        // hence the exception below.
        constexpr std::string_view kLatin1 = "aaaaaaeceeeeiiiidnooooo ouuuuyts";
        *one = kLatin1[(c - 0xC0) & 0x1F];
        if (c == 0xFF) *one = 'y';
        return std::string_view(one, 1);
    }
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x152 || c == 0x153) return "oe";
        *one = kLatinExtendedA[c - 0x100];
        return std::string_view(one, 1);
    }
    if (c >= 0x218 && c <= 0x21B) {  // Romanian s and t with a comma below
        *one = c < 0x21A ? 's' : 't';
        return std::string_view(one, 1);
    }
    return {};
}

// Writes the two-byte form only; LowerCase keeps its results below 0x800, so nothing is dropped.
void AppendUtf8(char32_t c, std::string* out) {
    if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The lower case of a Greek or Cyrillic capital, or `c` itself.
char32_t LowerCase(char32_t c) {
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

}  // namespace

void FoldName(std::string_view text, std::string* out) {
    // Text already in *out is left alone, and a blank is written only between pieces added by this
    // call.
    const std::size_t start = out->size();
    bool blank = false;
    auto put = [&](std::string_view piece) {
        if (blank && out->size() > start) out->push_back(' ');
        blank = false;
        out->append(piece);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b == ' ' || b == '\t' || b == ',') {
            // A separator is only remembered until the next piece, so runs shrink to one space and
            // those at either end vanish: " Ångström,  Per" gives "angstrom per".
            blank = true;
            continue;
        }
        if (b == '"') continue;  // a name in quotes, "Ingrid", is that name
        if (b < 0x80) {
            char c = b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : static_cast<char>(b);
            put(std::string_view(&c, 1));
            continue;
        }
        if ((b & 0xE0) == 0xC0 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) |
                         (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            char one = 0;
            std::string_view folded = FoldLetter(c, &one);
            if (!folded.empty()) {
                put(folded);
            } else {
                // AppendUtf8 writes to *out directly, past put, so the pending blank has to be
                // settled here.
                if (blank && out->size() > start) out->push_back(' ');
                blank = false;
                AppendUtf8(LowerCase(c), out);
            }
            ++i;
            continue;
        }
        // Bytes of longer sequences and stray bytes pass through unchanged, one at a time.
        put(std::string_view(&text[i], 1));
    }
}

std::uint64_t NameKeyOf(std::string_view folded) {
    // 64-bit FNV-1a; the multiplication wraps by design. Different names can share a key, so equal
    // keys alone do not prove equal names.
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (char c : folded) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    // 0 is never returned, which leaves it free to mean no key.
    return h == 0 ? 1 : h;
}

bool HoldsLetter(std::string_view text) {
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Any byte outside ASCII counts as a letter, without decoding.
        if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

int YearOf(std::string_view date) {
    for (std::size_t i = 0; i < date.size();) {
        if (date[i] < '0' || date[i] > '9') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < date.size() && date[end] >= '0' && date[end] <= '9') ++end;
        // Only a run of exactly four digits is a year: "12 MAR 1850" skips 12 and gives 1850,
        // while "18500101" is passed over whole and gives 0.
        if (end - i == 4) {
            int year = 0;
            for (std::size_t k = i; k < end; ++k) year = year * 10 + (date[k] - '0');
            return year;
        }
        i = end;
    }
    return 0;
}
