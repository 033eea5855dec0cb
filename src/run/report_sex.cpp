/*
 * Groups findings by their exact text, in order of first appearance, then writes one line per
 * group with its count, its first records and the SEX entry that would map it. The order of texts
 * and record numbers is that of the findings passed in.
 */
#include "run/report_sex.h"

#include <algorithm>

#include "common/utility.h"
#include "console/visible_text.h"

namespace {

struct TextSeen {
    std::string Text;
    std::vector<int> Records;
};

// What the descriptor would map: the text without its outer blanks; a text with a comma
// cannot stand on the SEX line, and its first character is mapped instead.
std::string MappingKey(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    // A text of nothing but blanks has no inner part to cut out and is kept whole.
    std::string key = begin == std::string::npos ? text : text.substr(begin, end - begin + 1);
    if (key.find(',') != std::string::npos) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut never splits one: "
        // M,x " gives "M".
        std::size_t n = 1;
        while (n < key.size() && (static_cast<unsigned char>(key[n]) & 0xC0) == 0x80) ++n;
        key.resize(n);
    }
    return key;
}

// The text as the console shows it: quoted, and cut at 60 bytes (at a character's start).
// Its control characters are shown escaped.
std::string Shown(const std::string& text) {
    if (text.size() <= 60) return "\"" + VisibleText(text) + "\"";
    // text[cut] is the first byte left out. If a two-byte character fills bytes 59 and 60, cut
    // steps back to 59 and the character is dropped whole.
    std::size_t cut = 60;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // The size told is that of the full text, not of the part shown.
    return "\"" + VisibleText(text.substr(0, cut)) + "...\" (" + std::to_string(text.size()) +
           " bytes)";
}

}  // namespace

std::string UnmappedSexLines(std::span<const Finding> findings,
                             const std::vector<std::string>& texts, const std::string& sexLine,
                             const char* prefix, std::size_t shown, std::size_t records) {
    std::vector<TextSeen> seen;
    for (const Finding& f : findings) {
        // An index outside the list counts as the empty text, so the finding is still counted.
        const std::string& text = f.Other >= 0 && static_cast<std::size_t>(f.Other) < texts.size()
                                      ? texts[static_cast<std::size_t>(f.Other)]
                                      : std::string();
        // Texts that differ only in outer blanks stay separate groups, though both lead to the
        // same mapping key.
        auto it = std::find_if(seen.begin(), seen.end(),
                               [&](const TextSeen& s) { return s.Text == text; });
        if (it == seen.end()) it = seen.insert(seen.end(), TextSeen{text, {}});
        it->Records.push_back(f.Record);
    }
    std::string out;
    std::size_t count = shown == 0 ? seen.size() : std::min(shown, seen.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TextSeen& s = seen[i];
        out += StringPrintf("%s%s: %zu (%s", prefix, Shown(s.Text).c_str(), s.Records.size(),
                            s.Records.size() == 1 ? "record" : "records");
        // With 7 records and a limit of 5, five numbers are listed and "and 2 more" follows; 0
        // lists them all.
        std::size_t listed = records == 0 ? s.Records.size() : std::min(records, s.Records.size());
        for (std::size_t k = 0; k < listed; ++k) {
            out += StringPrintf("%s %d", k == 0 ? "" : ",", s.Records[k]);
        }
        if (listed < s.Records.size())
            out += StringPrintf(" and %zu more", s.Records.size() - listed);
        out += "); mapped by SEX=" + VisibleText(sexLine) + "," + VisibleText(MappingKey(s.Text)) +
               "=F (or =M, =U)\n";
    }
    if (count < seen.size()) {
        out += StringPrintf("%sand %zu more texts\n", prefix, seen.size() - count);
    }
    return out;
}
