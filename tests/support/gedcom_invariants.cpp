/*
 * Checks the bytes of a GEDCOM file in two phases and gathers the violations in the caller's
 * result. The first phase splits the text into lines, tests each one alone and against the state
 * left by the lines before it, and notes the records and links it meets. The second runs once
 * every line is read, because a link may point to a record further down; it resolves the pointers
 * and pairs the two sides of each person-family link. Ids and targets are views into the text, so
 * the text must stay alive and unchanged for the whole run. A checker's state is not reset, so
 * each run needs a new one.
 */
#include "gedcom_invariants.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

constexpr std::size_t kMaxLine = 255;  // CR LF included

enum class Kind : std::uint8_t { OTHER, INDI, FAM };
enum class LinkTag : std::uint8_t { FAMS, FAMC, HUSB, WIFE, CHIL };

struct Record {
    // The pointer with its '@' signs, as a view into the checked text.
    std::string_view Id;
    Kind K;
    std::uint32_t Line;
};

struct Link {
    std::string_view Target;
    // An index into Records, not an address: the vector still grows while links are collected,
    // which would leave addresses dangling.
    std::uint32_t From;  // the record that holds the link
    std::uint32_t Line;
    LinkTag Tag;
};

// One side of a person-family link: FAMS and FAMC seen from the person, HUSB, WIFE and CHIL
// from the family. Spouse links (S) and child links (C) must pair up one to one.
struct Entry {
    // Indices into Records. Both sides of a link fill them in the same way, person first, so that
    // entries from either side can be compared.
    std::uint32_t Indi, Fam;
    char Category;  // 'S' or 'C'
    std::uint32_t Line;
    LinkTag Tag;
    // Tag and Line stay out of the key so that the two sides of one link compare equal. With
    // @I001@ as record 0 and @F001@ as record 3, the person's FAMS and the family's WIFE both give
    // (0, 3, 'S'). The tuple holds references into this entry and must not outlive it.
    auto Key() const { return std::tie(Indi, Fam, Category); }
};

const char* TagName(LinkTag tag) {
    switch (tag) {
        case LinkTag::FAMS:
            return "FAMS";
        case LinkTag::FAMC:
            return "FAMC";
        case LinkTag::HUSB:
            return "HUSB";
        case LinkTag::WIFE:
            return "WIFE";
        case LinkTag::CHIL:
            return "CHIL";
    }
    return "?";
}

// Writes *out only on a match, so callers may read it only after a true result.
bool LinkTagOf(std::string_view tag, LinkTag* out) {
    static const std::pair<std::string_view, LinkTag> kTags[] = {
        {"FAMS", LinkTag::FAMS}, {"FAMC", LinkTag::FAMC}, {"HUSB", LinkTag::HUSB},
        {"WIFE", LinkTag::WIFE}, {"CHIL", LinkTag::CHIL},
    };
    for (const auto& [name, value] : kTags) {
        if (tag == name) {
            *out = value;
            return true;
        }
    }
    return false;
}

// Takes an unsigned char because a plain char may be signed, and then bytes from 0x80 up would be
// negative and count as control characters. 0x7F is not counted.
bool IsControl(unsigned char c) {
    return c < 0x20;
}

// A pointer: '@', one or more characters that are neither '@', blank nor control, '@'.
bool IsPointer(std::string_view text) {
    // The length test comes first: it rules out "@@" and keeps front() and back() off an empty
    // view.
    if (text.size() < 3 || text.front() != '@' || text.back() != '@') return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '@' || c == ' ' || IsControl(c)) return false;
    }
    return true;
}

// Decodes one character per round: the lead byte gives the number of continuation bytes, and the
// decoded code point is then checked for overlong forms, surrogates and the upper bound. Empty
// text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t need;
        std::uint32_t cp;
        // 0xC0 and 0xC1 could only begin overlong two-byte forms. Leaving them out here is why the
        // range test below has no case for need == 1.
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= need; ++k) {
            // A character cut off by the end of the text is invalid. Since the text is a single
            // line, this also catches a character split across two lines.
            if (i + k >= text.size()) return false;
            auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is overlong; ED A0 80 decodes to 0xD800, a
        // surrogate; F4 90 80 80 decodes to 0x110000, above the last code point.
        if ((need == 2 && cp < 0x800) || (need == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += need + 1;
    }
    return true;
}

// The line for a message: printable ASCII as it is, other bytes as \xNN, at most 60 bytes.
std::string Shown(std::string_view line) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < line.size() && i < 60; ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        // The quote and the backslash are escaped too, so a \x in the message always stands for an
        // escaped byte and a bare quote always ends the line shown.
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    if (line.size() > 60) out += "...";
    out += "\"";
    return out;
}

class Checker {
public:
    Checker(std::size_t limit, GedcomCheck* out) : Limit(limit), Out(out) {}
    void Run(std::string_view text);

private:
    // The count rises even when the message is dropped, so ok() stays right for every limit, 0
    // included.
    void Fail(std::uint32_t line, const std::string& what) {
        ++Out->ViolationCount;
        if (Out->Violations.size() < Limit) {
            Out->Violations.push_back("line " + std::to_string(line) + ": " + what);
        }
    }
    void Line(std::uint32_t number, std::string_view line);
    void Value(std::uint32_t number, int level, std::string_view tag, std::string_view value,
               std::string_view line);
    void Links();
    const Record* Find(std::string_view id) const;

    std::size_t Limit;
    GedcomCheck* Out;
    // -1 until a line with a readable level has been seen.
    int PreviousLevel = -1;
    bool SawTrailer = false;
    std::uint32_t TrailerLine = 0;
    // Set by the header's CHAR line, so the lines before it are not tested as UTF-8.
    bool Utf8 = false;
    bool InHeader = false;
    std::string_view Submitter;  // the header's SUBM pointer
    std::uint32_t SubmitterLine = 0;
    std::vector<Record> Records;
    // Filled by Links(); Find() finds nothing before that.
    std::unordered_map<std::string_view, std::uint32_t> ById;  // record index by pointer
    std::vector<Link> LinkList;
    // Spouse lines of the family record being read.
    int Husbands = 0, Wives = 0;
};

// Splits at LF and strips the CR. A line with a wrong ending is reported and still passed on, so
// one bad ending does not hide other violations in the same line.
void Checker::Run(std::string_view text) {
    if (text.empty()) {
        Fail(1, "the file is empty");
        return;
    }
    std::uint32_t number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++number;
        std::size_t nl = text.find('\n', pos);
        std::string_view line;
        if (nl == std::string_view::npos) {
            line = text.substr(pos);
            // Ends the loop after this unterminated line.
            pos = text.size();
            Fail(number, "the last line has no CR LF");
        } else {
            line = text.substr(pos, nl - pos);
            pos = nl + 1;
            if (line.empty() || line.back() != '\r') {
                Fail(number, "line ends with LF without CR");
            } else {
                line.remove_suffix(1);
            }
        }
        // The two bytes of CR LF are added even where they are absent. The longest content allowed
        // is therefore 253 bytes.
        if (line.size() + 2 > kMaxLine) {
            Fail(number, "line of " + std::to_string(line.size() + 2) +
                             " bytes with CR LF, above 255: " + Shown(line));
        }
        // Past the trailer a line is only reported, not parsed, so it can neither open a record
        // nor add a link.
        if (SawTrailer) {
            Fail(number, "line after the trailer: " + Shown(line));
            continue;
        }
        Line(number, line);
    }
    if (!SawTrailer) Fail(number, "the file does not end with \"0 TRLR\"");
    // Runs even after failures above, on whatever records and links were collected.
    Links();
}

// Long because it reads a line the way a reader does, left to right (level, pointer, tag,
// value, link), each step needing what the ones before found.
void Checker::Line(std::uint32_t number, std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == 0) {
        Fail(number, "no level number: " + Shown(line));
        return;
    }
    // "0" alone passes; "00" and "01" do not.
    if (i > 1 && line[0] == '0') {
        Fail(number, "level with a leading zero: " + Shown(line));
        return;
    }
    // Three digits at most keep the level at 999 or below, so the sum that follows cannot
    // overflow.
    if (i > 3) {
        Fail(number, "level out of range: " + Shown(line));
        return;
    }
    int level = 0;
    for (std::size_t k = 0; k < i; ++k) level = level * 10 + (line[k] - '0');
    if (number == 1 && level != 0) Fail(number, "the first line is not on level 0");
    if (PreviousLevel >= 0 && level > PreviousLevel + 1) {
        Fail(number, "level " + std::to_string(level) + " after level " +
                         std::to_string(PreviousLevel) + ": " + Shown(line));
    }
    // Stored even after a jump, so that a jump is reported once: levels 0, 3, 4 give a violation
    // for the 3 and none for the 4. Lines that returned earlier leave the previous level as it
    // was.
    PreviousLevel = level;
    if (i >= line.size() || line[i] != ' ') {
        Fail(number, "no blank after the level: " + Shown(line));
        return;
    }
    std::string_view rest = line.substr(i + 1);
    std::string_view pointer;
    if (!rest.empty() && rest[0] == '@') {
        std::size_t close = rest.find('@', 1);
        // The length is tested before rest[close + 1] is read, so a pointer with nothing after it
        // is reported instead of read past.
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ' ' ||
            !IsPointer(rest.substr(0, close + 1))) {
            Fail(number, "malformed pointer before the tag: " + Shown(line));
            return;
        }
        pointer = rest.substr(0, close + 1);
        rest = rest.substr(close + 2);
        if (level != 0)
            Fail(number, "a pointer before the tag on a level-" + std::to_string(level) +
                             " line: " + Shown(line));
    }
    // Without a blank, find gives npos and substr takes the whole rest as the tag. A second blank
    // after the level puts the blank at position 0, which leaves the tag empty.
    std::size_t blank = rest.find(' ');
    std::string_view tag = rest.substr(0, blank);
    // "1 OCCU " with its trailing blank has a value, an empty one; "1 OCCU" has none.
    bool hasValue = blank != std::string_view::npos;
    std::string_view value = hasValue ? rest.substr(blank + 1) : std::string_view();
    if (tag.empty()) {
        Fail(number, "no tag: " + Shown(line));
        return;
    }
    for (char c : tag) {
        if (c == '@' || IsControl(static_cast<unsigned char>(c))) {
            Fail(number, "tag holds an '@' or a control character: " + Shown(line));
            return;
        }
    }
    if (Utf8 && !IsValidUtf8(line)) Fail(number, "not valid UTF-8: " + Shown(line));

    // A level-0 line closes the header or record before it, so the state that belongs to that
    // record starts afresh.
    if (level == 0) {
        InHeader = false;
        Husbands = Wives = 0;
        if (number == 1) {
            if (line != "0 HEAD") Fail(number, "the file does not begin with \"0 HEAD\"");
            // Set even when the first line is not "0 HEAD", so that the CHAR and SUBM lines below
            // it are still understood.
            InHeader = true;
            return;
        }
        if (pointer.empty() && tag == "TRLR") {
            if (hasValue) Fail(number, "the trailer carries a value: " + Shown(line));
            SawTrailer = true;
            TrailerLine = number;
            return;
        }
        if (pointer.empty()) {
            Fail(number, "record without a pointer: " + Shown(line));
            return;
        }
        Kind kind = tag == "INDI" ? Kind::INDI : tag == "FAM" ? Kind::FAM : Kind::OTHER;
        if (kind == Kind::INDI) ++Out->Individuals;
        if (kind == Kind::FAM) ++Out->Families;
        // A record with a repeated pointer is added as well, so the lines under it are judged by
        // its own kind. Links() reports the repeat.
        Records.push_back(Record{pointer, kind, number});
        if (hasValue) Value(number, level, tag, value, line);
        return;
    }
    // A first line on another level has been reported already and is not read further.
    if (number == 1) return;
    if (InHeader && level == 1 && tag == "CHAR") Utf8 = value == "UTF-8";
    if (InHeader && level == 1 && tag == "SUBM") {
        // The header's submitter: a pointer to a record of the file.
        if (!IsPointer(value)) Fail(number, "SUBM line without a pointer: " + Shown(line));
        // Must return before Value(), which would report the single '@' signs of this pointer as
        // unescaped.
        Submitter = value;
        SubmitterLine = number;
        return;
    }
    // Link lines pass through here too, for the control-character test.
    if (hasValue) Value(number, level, tag, value, line);

    LinkTag link;
    // Only level 1 holds links; the same tags deeper down are ordinary lines. Records is empty
    // while the header is read, so back() needs the guard.
    if (level == 1 && !Records.empty() && LinkTagOf(tag, &link)) {
        const Record& holder = Records.back();
        bool personLink = link == LinkTag::FAMS || link == LinkTag::FAMC;
        if (holder.K != (personLink ? Kind::INDI : Kind::FAM)) {
            Fail(number, std::string(TagName(link)) + " outside " +
                             (personLink ? "an INDI" : "a FAM") + " record: " + Shown(line));
            return;
        }
        if (!IsPointer(value)) {
            Fail(number, std::string(TagName(link)) + " line without a pointer: " + Shown(line));
            return;
        }
        // The counter moves only on HUSB lines because of the short circuit. A second one is
        // reported and still kept as a link, so its other side is checked as well.
        if (link == LinkTag::HUSB && ++Husbands > 1) {
            Fail(number, "a second HUSB line in " + std::string(holder.Id));
        }
        if (link == LinkTag::WIFE && ++Wives > 1) {
            Fail(number, "a second WIFE line in " + std::string(holder.Id));
        }
        LinkList.push_back(
            Link{value, static_cast<std::uint32_t>(Records.size() - 1), number, link});
    }
}

// A value: no control character but tab, and every '@' doubled, except where it is the pointer
// of a link line (which Line() checks).
void Checker::Value(std::uint32_t number, int level, std::string_view tag, std::string_view value,
                    std::string_view line) {
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        if (IsControl(u) && u != '\t') {
            Fail(number, "control character in the value: " + Shown(line));
            break;
        }
    }
    LinkTag link;
    if (level == 1 && LinkTagOf(tag, &link)) return;
    // Reads '@' signs in pairs from the left: "a@@b" passes, while in "a@@@b" the third one is
    // left over and fails.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '@') continue;
        if (i + 1 < value.size() && value[i + 1] == '@') {
            ++i;
            continue;
        }
        Fail(number, "unescaped '@' in the value: " + Shown(line));
        return;
    }
}

// The address stays valid because Records no longer grows once Links() runs.
const Record* Checker::Find(std::string_view id) const {
    auto it = ById.find(id);
    return it == ById.end() ? nullptr : &Records[it->second];
}

// Long because it is one sweep over the records that checks every link in both directions.
void Checker::Links() {
    ById.reserve(Records.size());
    for (std::size_t i = 0; i < Records.size(); ++i) {
        // emplace keeps the first record of a repeated pointer, so links to that pointer resolve
        // to the first one.
        auto [it, fresh] = ById.emplace(Records[i].Id, static_cast<std::uint32_t>(i));
        if (!fresh) {
            Fail(Records[i].Line, "record " + std::string(Records[i].Id) +
                                      " again (first on line " +
                                      std::to_string(Records[it->second].Line) + ")");
        }
    }
    if (!Submitter.empty() && Find(Submitter) == nullptr) {
        Fail(SubmitterLine, "SUBM " + std::string(Submitter) + " points to no record");
    }

    std::vector<Entry> byPerson, byFamily;
    for (const Link& link : LinkList) {
        const Record* target = Find(link.Target);
        bool personLink = link.Tag == LinkTag::FAMS || link.Tag == LinkTag::FAMC;
        Kind wanted = personLink ? Kind::FAM : Kind::INDI;
        if (target == nullptr) {
            Fail(link.Line, std::string(TagName(link.Tag)) + " " + std::string(link.Target) +
                                " points to no record");
            // A link that leads nowhere is left out of the pairing below, where it has no valid
            // index to compare.
            continue;
        }
        if (target->K != wanted) {
            Fail(link.Line, std::string(TagName(link.Tag)) + " " + std::string(link.Target) +
                                " points to a record that is not " +
                                (personLink ? "a FAM" : "an INDI"));
            continue;
        }
        // Turns the address back into the index that the entries use.
        auto targetIndex = static_cast<std::uint32_t>(target - Records.data());
        char category = link.Tag == LinkTag::FAMC || link.Tag == LinkTag::CHIL ? 'C' : 'S';
        if (personLink) {
            // The holder is the person here and the family in the other branch, hence the swapped
            // indices.
            byPerson.push_back(Entry{link.From, targetIndex, category, link.Line, link.Tag});
        } else {
            byFamily.push_back(Entry{targetIndex, link.From, category, link.Line, link.Tag});
        }
    }
    auto order = [](const Entry& a, const Entry& b) { return a.Key() < b.Key(); };
    std::sort(byPerson.begin(), byPerson.end(), order);
    std::sort(byFamily.begin(), byFamily.end(), order);
    auto same = [](const Entry& a, const Entry& b) { return a.Key() == b.Key(); };
    // Relies on the sorting above, which puts equal keys next to each other. It keeps one entry
    // per key, because the pairing below matches one to one and would report a repeat a second
    // time as unanswered.
    auto dropRepeats = [&](std::vector<Entry>* entries, bool person) {
        std::vector<Entry> kept;
        kept.reserve(entries->size());
        for (const Entry& e : *entries) {
            if (!kept.empty() && same(kept.back(), e)) {
                // One person as both HUSB and WIFE of a family: readers refuse a person of
                // both sexes. Their one FAMS answers both links.
                bool husbandAndWife = !person && e.Category == 'S' && kept.back().Tag != e.Tag;
                if (husbandAndWife) {
                    // std::sort does not keep the order of equal keys, so the later line is found
                    // by comparing.
                    Fail(std::max(e.Line, kept.back().Line), std::string(Records[e.Indi].Id) +
                                                                 " is both HUSB and WIFE of " +
                                                                 std::string(Records[e.Fam].Id));
                } else {
                    Fail(e.Line, std::string(TagName(e.Tag)) + " " +
                                     std::string(person ? Records[e.Fam].Id : Records[e.Indi].Id) +
                                     " given twice in " +
                                     std::string(person ? Records[e.Indi].Id : Records[e.Fam].Id));
                }
                continue;
            }
            kept.push_back(e);
        }
        *entries = std::move(kept);
    };
    dropRepeats(&byPerson, true);
    dropRepeats(&byFamily, false);

    auto missingPartner = [&](const Entry& e, bool fromPerson) {
        std::string person(Records[e.Indi].Id), family(Records[e.Fam].Id);
        if (fromPerson) {
            Fail(e.Line, person + " has " + TagName(e.Tag) + " " + family + ", but " + family +
                             (e.Category == 'S' ? " names it neither HUSB nor WIFE"
                                                : " has no CHIL " + person));
        } else {
            Fail(e.Line, family + " has " + TagName(e.Tag) + " " + person + ", but " + person +
                             " has no " + (e.Category == 'S' ? "FAMS " : "FAMC ") + family);
        }
    };
    // Walks both sorted lists like a merge. The smaller key has no equal in the other list, so its
    // entry is reported and passed; equal keys answer each other and both advance. With persons
    // (0,3,S), (1,3,S) and family (1,3,S), the first person entry is smaller and reported, then
    // the other two pair up.
    std::size_t p = 0, f = 0;
    while (p < byPerson.size() || f < byFamily.size()) {
        // The size tests come first so that neither list is read past its end.
        if (f == byFamily.size() || (p < byPerson.size() && order(byPerson[p], byFamily[f]))) {
            missingPartner(byPerson[p++], true);
        } else if (p == byPerson.size() || order(byFamily[f], byPerson[p])) {
            missingPartner(byFamily[f++], false);
        } else {
            ++p;
            ++f;
        }
    }
}

}  // namespace

GedcomCheck CheckGedcomInvariants(std::string_view text, std::size_t limit) {
    GedcomCheck result;
    Checker(limit, &result).Run(text);
    return result;
}
