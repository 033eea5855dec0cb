#include "input/charset_guess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "common/utility.h"
#include "input/decoder.h"

namespace {

constexpr SingleByteSet kSets[] = {
    {"CP1252", "Windows-1252"},
    {"ISO-8859-15", "ISO-8859-15"},
    {"ISO-8859-1", "ISO-8859-1"},
    {"CP1250", "Windows-1250"},
    {"ISO-8859-2", "ISO-8859-2"},
    {"CP1251", "Windows-1251"},
    {"KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U"},
    {"ISO-8859-5", "ISO-8859-5"},
    {"CP1253", "Windows-1253"},
    {"ISO-8859-7", "ISO-8859-7"},
    {"CP1254", "Windows-1254"},
    {"ISO-8859-9", "ISO-8859-9"},
    {"CP1257", "Windows-1257"},
    {"ISO-8859-13", "ISO-8859-13"},
    {"CP1255", "Windows-1255"},
    {"CP1256", "Windows-1256"},
    {"CP1258", "Windows-1258"},
    {"MACINTOSH", "Mac Roman"},
    {"CP850", "CP850"},
    {"CP437", "CP437"},
};
constexpr std::size_t kSetCount = std::size(kSets);

// The letters beyond ASCII that each language writes, in lower case. A text read in the right
// set holds letters of one of them; read in a wrong one, letters no single language mixes.
constexpr const char* kLanguages[] = {
    "àâæçéèêëîïôœùûüÿ",                      // French
    "äöüß",                                  // German
    "áéíñóúü",                               // Spanish
    "áâãàçéêíóôõú",                          // Portuguese
    "àèéìíòóù",                              // Italian
    "éëïöüáèó",                              // Dutch
    "åäöéü",                                 // Swedish
    "æøåéóô",                                // Danish, Norwegian
    "äöåšž",                                 // Finnish
    "áðéíóúýþæö",                            // Icelandic
    "àçéèíïòóúü",                            // Catalan
    "êëéèîïôöûüŉ",                           // Afrikaans
    "äöõüšž",                                // Estonian
    "áčďéěíňóřšťúůýž",                       // Czech
    "áäčďéíĺľňóôŕšťúýž",                     // Slovak
    "čćđšž",                                 // Slovenian, Croatian, Serbian
    "ąćęłńóśźż",                             // Polish
    "áéíóöőúüű",                             // Hungarian
    "ăâîșşțţ",                               // Romanian
    "çğıiöşüâî",                             // Turkish (İ lowers to i)
    "ąčęėįšųūž",                             // Lithuanian
    "āčēģīķļņšūž",                           // Latvian
    "αβγδεζηθικλμνξοπρστυφχψωάέήίόύώϊϋΐΰς",  // Greek
    "абвгдежзийклмнопрстуфхцчшщъыьэюяё",     // Russian
    "абвгдежзийклмнопрстуфхцчшщьюяєіїґ",     // Ukrainian
    "абвгдежзийклмнопрстуфхцчшщъьюя",        // Bulgarian
    "абвгдђежзијклљмнњопрстћуфхцчџш",        // Serbian (Cyrillic)
    "אבגדהוזחטיכלמנסעפצקרשתךםןףץ",           // Hebrew
    "ءآأؤإئابةتثجحخدذرزسشصضطظعغفقكلمنهوىي",  // Arabic
    "àáâãèéêìíòóôõùúýăđĩũơưạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹ",  // Vietnamese
};
constexpr std::size_t kLanguageCount = std::size(kLanguages);
static_assert(kLanguageCount <= 32, "a language is a bit of a 32-bit mask");

// The code point of the UTF-8 character at text[*at], moving *at past it.
std::uint32_t NextCodePoint(const std::string& text, std::size_t* at) {
    auto c = static_cast<unsigned char>(text[*at]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t code = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && *at + static_cast<std::size_t>(k) < text.size(); ++k)
        code = (code << 6) |
               (static_cast<unsigned char>(text[*at + static_cast<std::size_t>(k)]) & 0x3F);
    *at += static_cast<std::size_t>(n);
    return code;
}

bool IsCombining(std::uint32_t c) {
    return c >= 0x300 && c <= 0x36F;
}

bool IsLetter(std::uint32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    return (c >= 0x386 && c <= 0x3CE && c != 0x387) || (c >= 0x400 && c <= 0x4FF) ||
           (c >= 0x5D0 && c <= 0x5EA) || (c >= 0x620 && c <= 0x64A) ||
           (c >= 0x1EA0 && c <= 0x1EF9) || c == 0x149 || c == 0xAA || c == 0xBA || c == 0xB5;
}

// True for the small Cyrillic vowels (with і, ї, є of Ukrainian).
bool IsCyrillicVowel(std::uint32_t c) {
    switch (c) {
        case 0x430:
        case 0x435:
        case 0x438:
        case 0x43E:
        case 0x443:
        case 0x44B:
        case 0x44D:
        case 0x44E:
        case 0x44F:
        case 0x451:
        case 0x454:
        case 0x456:
        case 0x457:
            return true;
    }
    return false;
}

// True for the letters of the Latin script (of the letters IsLetter knows).
bool IsLatin(std::uint32_t c) {
    return c < 0x250 || (c >= 0x1EA0 && c <= 0x1EF9);
}

// The lower case of the letter `c` (itself when it is lower case or has none).
std::uint32_t Lower(std::uint32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    bool even = c % 2 == 0;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x218 && c <= 0x21B) ||
        (c >= 0x490 && c <= 0x4BF) || (c >= 0x1EA0 && c <= 0x1EF9))
        return even ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return even ? c : c + 1;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3AB) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    return c;
}

// For each lower-case letter, the languages (bits in kLanguages' order) that write it.
const std::map<std::uint32_t, std::uint32_t>& LanguagesOfLetter() {
    static const std::map<std::uint32_t, std::uint32_t> kMasks = [] {
        std::map<std::uint32_t, std::uint32_t> masks;
        for (std::size_t l = 0; l < kLanguageCount; ++l) {
            std::string letters = kLanguages[l];
            for (std::size_t at = 0; at < letters.size();)
                masks[NextCodePoint(letters, &at)] |= std::uint32_t{1} << l;
        }
        return masks;
    }();
    return kMasks;
}

using ByteTable = std::array<std::uint32_t, 256>;

// Each byte's character in each set, U+FFFD for a byte that begins none.
const std::vector<ByteTable>& Tables() {
    static const std::vector<ByteTable> kTables = [] {
        std::vector<ByteTable> tables(kSetCount);
        // Each byte on a line of its own, so that no set joins one with the next.
        std::string bytes;
        for (int b = 0x80; b < 0x100; ++b) {
            bytes += static_cast<char>(b);
            bytes += '\n';
        }
        for (std::size_t s = 0; s < kSetCount; ++s) {
            ByteTable& table = tables[s];
            for (std::uint32_t b = 0; b < 0x80; ++b) table[b] = b;
            std::string text = DecodeText(bytes, kSets[s].Encoding);
            std::size_t at = 0;
            for (int b = 0x80; b < 0x100; ++b) {
                std::uint32_t code = 0xFFFD;
                if (at < text.size() && text[at] != '\n') code = NextCodePoint(text, &at);
                // A byte the system could not decode at all leaves nothing before its line end.
                while (at < text.size() && text[at] != '\n') NextCodePoint(text, &at);
                if (at < text.size()) ++at;
                table[static_cast<std::size_t>(b)] = code;
            }
        }
        return tables;
    }();
    return kTables;
}

// How well `bytes` read in the set of `table` fit one language: a point for each character
// beyond ASCII that is a letter of the language, one off for a letter it does not write, two
// off for a sign between two letters, three for a control character or a byte that is no
// character, and two off for each letter of a word whose case is mixed as no word's is
// (iVANOV, read from the wrong Cyrillic set) or that mixes Latin letters with others; and a
// point for each letter of a word that one language writes whole, one off for each of a word
// that no language does.
long Score(std::string_view bytes, const ByteTable& table) {
    // The languages of each byte's letter, looked up once.
    std::array<std::uint32_t, 256> languagesOf{};
    for (std::size_t b = 0x80; b < 256; ++b) {
        auto it = LanguagesOfLetter().find(Lower(table[b]));
        if (it != LanguagesOfLetter().end()) languagesOf[b] = it->second;
    }
    std::array<long, 256> letterCount{};  // how often each byte stood for a letter
    long common = 0;
    long letters = 0;
    long wordHigh = 0;
    bool wordLower = false;
    bool wordMixed = false;
    std::uint32_t previous = ' ';
    bool wordLatin = false;
    bool wordOther = false;
    std::uint32_t wordLanguages = ~std::uint32_t{0};  // the languages that write all its letters
    // Cyrillic words as no language writes them: without a vowel, or with a hard or soft sign
    // or ы where none stands (another script read as Cyrillic).
    bool wordOdd = false;
    bool wordVowel = false;
    int wordLetters = 0;
    std::uint32_t last = 0;
    auto endWord = [&] {
        bool cyrillicWord = last >= 0x400 && last <= 0x4FF;
        if (cyrillicWord && ((wordLetters >= 2 && !wordVowel) || last == 0x44A))
            wordOdd = true;  // no vowel, or ъ at the end
        if (wordMixed || (wordLatin && wordOther)) common -= 2 * wordHigh;
        if (wordHigh > 0) common += wordLanguages != 0 && !wordOdd ? wordHigh : -wordHigh;
        wordHigh = 0;
        wordLower = wordMixed = wordLatin = wordOther = false;
        wordLanguages = ~std::uint32_t{0};
        wordOdd = false;
        wordVowel = false;
        wordLetters = 0;
        last = 0;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint32_t c = table[static_cast<unsigned char>(bytes[i])];
        bool letter = IsLetter(c) || IsCombining(c);
        if (!letter) endWord();
        if (c >= 0x80) {
            if (c == 0xFFFD || c < 0xA0) {
                common -= 3;
            } else if (IsCombining(c)) {
                // A mark on the letter before it: neither for nor against.
            } else if (letter) {
                ++letters;
                ++wordHigh;
                auto b = static_cast<unsigned char>(bytes[i]);
                wordLanguages &= languagesOf[b];
                ++letterCount[b];
                // A final sigma inside a word is no Greek (it is Cyrillic read as Greek).
                if (c == 0x3C2 && i + 1 < bytes.size() &&
                    IsLetter(table[static_cast<unsigned char>(bytes[i + 1])]))
                    wordMixed = true;
            } else {
                std::uint32_t next =
                    i + 1 < bytes.size() ? table[static_cast<unsigned char>(bytes[i + 1])] : ' ';
                if (IsLetter(previous) && IsLetter(next)) common -= 2;
            }
        }
        if (letter && !IsCombining(c)) {
            bool lower = Lower(c) == c;
            bool upper = !lower;
            if (upper && wordLower) wordMixed = true;
            std::uint32_t lc = Lower(c);
            if (lc >= 0x430 && lc <= 0x45F) {
                if (wordLetters == 0 && (lc == 0x44A || lc == 0x44C || lc == 0x44B)) wordOdd = true;
                wordVowel = wordVowel || IsCyrillicVowel(lc);
            }
            ++wordLetters;
            last = lc;
            if (lower) wordLower = true;
            (IsLatin(c) ? wordLatin : wordOther) = true;
        }
        previous = c;
    }
    endWord();
    std::array<long, kLanguageCount> inLanguage{};
    for (std::size_t b = 0x80; b < 256; ++b) {
        for (std::size_t l = 0; l < kLanguageCount; ++l)
            if ((languagesOf[b] >> l) & 1U) inLanguage[l] += letterCount[b];
    }
    long best = *std::max_element(inLanguage.begin(), inLanguage.end());
    return common + 2 * best - letters;
}
// (The whole text's best language counts too: a wrong set often reads each word as a word of
// some language, but not all of them as words of one.)

}  // namespace

std::span<const SingleByteSet> SingleByteSets() {
    return kSets;
}

CharsetGuess GuessSingleByteSet(std::string_view bytes) {
    const std::vector<ByteTable>& tables = Tables();
    std::vector<long> scores(kSetCount);
    std::size_t best = 0;
    for (std::size_t s = 0; s < kSetCount; ++s) {
        scores[s] = Score(bytes, tables[s]);
        if (scores[s] > scores[best]) best = s;
    }
    // How often each byte above 127 comes: where two sets read those bytes alike they tie.
    std::array<long, 256> seen{};
    for (char b : bytes) ++seen[static_cast<unsigned char>(b)];
    long high = 0;
    for (int b = 0x80; b < 0x100; ++b) high += seen[static_cast<std::size_t>(b)];
    // Windows-1252, the first, is left only for a clear lead: a few bytes prove little.
    if (scores[best] - scores[0] < std::max(3L, high / 10)) best = 0;
    std::optional<std::size_t> second;
    long differing = 0;
    for (std::size_t s = 0; s < kSetCount; ++s) {
        if (s == best) continue;
        long differ = 0;
        for (int b = 0x80; b < 0x100; ++b) {
            if (tables[s][static_cast<std::size_t>(b)] != tables[best][static_cast<std::size_t>(b)])
                differ += seen[static_cast<std::size_t>(b)];
        }
        if (differ == 0) continue;
        if (!second || scores[s] > scores[*second]) {
            second = s;
            differing = differ;
        }
    }
    CharsetGuess guess;
    guess.Encoding = kSets[best].Encoding;
    guess.Label = kSets[best].Label;
    guess.Sureness = 100;
    if (second) {
        // The lead per character read otherwise: a point or more is a sure lead.
        double lead =
            static_cast<double>(scores[best] - scores[*second]) / static_cast<double>(differing);
        guess.Sureness = 50 + static_cast<int>(50.0 * std::clamp(lead, 0.0, 1.0));
        if (guess.Sureness < 70) {
            guess.Other = kSets[*second].Encoding;
            guess.OtherLabel = kSets[*second].Label;
        }
    }
    return guess;
}

std::string Utf16WithoutMark(std::string_view head) {
    std::size_t pairs = std::min<std::size_t>(head.size() / 2, 4096);
    if (pairs < 2) return "";
    std::size_t zeroEven = 0, zeroOdd = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        zeroEven += head[2 * i] == '\0';
        zeroOdd += head[2 * i + 1] == '\0';
    }
    // Text in Latin letters has a zero in nearly every pair, always on the same side.
    if (zeroOdd * 10 >= pairs * 6 && zeroEven * 20 <= pairs) return "UTF-16LE";
    if (zeroEven * 10 >= pairs * 6 && zeroOdd * 20 <= pairs) return "UTF-16BE";
    return "";
}

std::string GuessText(const CharsetGuess& guess) {
    std::string text = guess.Label + StringPrintf(" (%s, %d%%",
                                                  guess.Sureness >= 85   ? "sure"
                                                  : guess.Sureness >= 70 ? "fairly sure"
                                                                         : "unsure",
                                                  guess.Sureness);
    if (!guess.Other.empty()) {
        text += ": " + guess.OtherLabel +
                " is close; choose one with --encoding=" + guess.Encoding +
                " or --encoding=" + guess.Other;
    }
    return text + ")";
}
