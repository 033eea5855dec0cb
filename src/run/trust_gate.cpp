/*
 * Reads the first records of the input again and compares the text in each mapped field with what
 * that field should hold and with the links pass one made. The setup picks the fields to watch,
 * the records whose spouse text came to nothing, and the birth and death dates; the reading loop
 * then counts values and odd values per field. Only after the loop are the counts weighed against
 * thresholds and turned into warning blocks. The graph must be finished and the findings complete
 * before this runs, because a parent or spouse text is judged by its link and not by its form.
 */
#include "run/trust_gate.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "common/name_key.h"
#include "common/reference_text.h"
#include "common/utility.h"
#include "console/visible_text.h"
#include "gedcom/family.h"
#include "gedcom/linkage.h"
#include "input/ascfile.h"
#include "input/record_reader.h"
#include "input/sex_text.h"
#include "run/diagnosis.h"
#include "run/input_check.h"

namespace {

// Fewer values than this say nothing either way.
constexpr int kFewest = 3;

// A text that reads as a date: a year (four digits) or three numbers joined by '.', '/' or
// '-', with at most a few letters (a month's name, ABT, BEF) beside the digits.
bool LooksLikeDate(std::string_view text) {
    // `run` is the length of the digit run being read, `longest` the longest so far and `numbers`
    // how many there were. "12.03.1850" gives numbers 3, joins 2 and longest 4.
    int letters = 0, run = 0, longest = 0, numbers = 0, joins = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (run == 0) ++numbers;
            longest = std::max(longest, ++run);
            continue;
        }
        run = 0;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            ++letters;
        } else if (c == '.' || c == '/' || c == '-') {
            ++joins;
        } else if (c != ' ' && c != ',') {
            // Any other byte rules the text out, including those of letters outside ASCII: "März
            // 1850" does not count as a date.
            return false;
        }
    }
    if (letters > 10 || numbers == 0) return false;
    // The longest run must be exactly four digits, so "12345" is no year, though a bare "1850" is.
    // "1.2.50" passes by the second rule, which allows no letters.
    return longest == 4 || (numbers == 3 && joins == 2 && letters == 0);
}

// What the sampled lines held in one mapped field.
struct FieldLook {
    Mapped Field;
    std::string Header;                // the header row's name for it, empty when there is none
    int Values = 0;                    // lines that hold text there
    int Odd = 0;                       // of them the ones that do not fit the field
    std::vector<std::string> Samples;  // two of the odd ones
    void Count(std::string_view text, bool odd) {
        ++Values;
        if (!odd) return;
        ++Odd;
        // Samples are copies cut to 40 bytes, and the first two odd texts are the ones kept.
        if (Samples.size() < 2) Samples.emplace_back(text.substr(0, 40));
    }
    // "the BIRT date, field 7 "Born""
    std::string Named() const {
        // Index counts from 0, while the layout file and the messages count fields from 1.
        std::string text = Field.Name + StringPrintf(", field %d", Field.Index + 1);
        if (!Header.empty()) text += " \"" + VisibleText(Header) + "\"";
        return text;
    }
    std::string SuchAs() const {
        std::string text = "such as";
        for (std::size_t i = 0; i < Samples.size(); ++i)
            text += (i == 0 ? " \"" : ", \"") + VisibleText(Samples[i]) + "\"";
        return text;
    }
};

std::string Block(const std::string& what, const std::string& samples, const std::string& fix) {
    std::string text = "\n*** Warning: " + what + "\n";
    if (!samples.empty()) text += "    " + samples + "\n";
    return text + "    Fix: " + fix + "\n";
}

}  // namespace

std::vector<std::string> JudgeLayout(const ASCII_FILE& ascii, const FamilyGraph& graph,
                                     const std::vector<Finding>& findings,
                                     const std::vector<std::string>& texts) {
    const RecordLayout& layout = ascii.getLayout();
    const std::string descriptor = VisibleText(ascii.getDfilename());
    std::vector<FieldLook> looks;
    for (const Mapped& m : layout.MappedFields()) {
        if (m.Index < 0) continue;
        if (m.What == Mapped::FATHER || m.What == Mapped::MOTHER || m.What == Mapped::SPOUSE ||
            m.What == Mapped::DATE || m.What == Mapped::PLACE || m.What == Mapped::SEX)
            looks.push_back(FieldLook{m, {}, 0, 0, {}});
    }
    // The records whose spouse text gave no link to a person of the file, by number or by name
    // (a name's finding text begins with the keyword of its field).
    std::unordered_set<int> spouseLeftOut;
    for (const Finding& f : findings) {
        // A name that was not found can belong to a parent field as well, so the text has to begin
        // with SPOUSE. Other is an index into `texts` and is checked against its size before use.
        bool byName =
            (f.Kind == FindingKind::NAME_NOT_FOUND || f.Kind == FindingKind::NAME_AMBIGUOUS) &&
            f.Other >= 0 && static_cast<std::size_t>(f.Other) < texts.size() &&
            texts[static_cast<std::size_t>(f.Other)].starts_with("SPOUSE ");
        if (byName || f.Kind == FindingKind::SPOUSE_NOT_NUMBER ||
            f.Kind == FindingKind::SPOUSE_NOT_ALLOWED || f.Kind == FindingKind::SPOUSE_WITHOUT_LINE)
            spouseLeftOut.insert(f.Record);
    }
    // The first BIRT and DEAT events: a death before the birth on most lines that give both
    // years is two date fields mapped the wrong way round.
    const Event* birth = nullptr;
    const Event* death = nullptr;
    for (int slot = 0, n = layout.getEventCount(); slot < n; ++slot) {
        const Event& event = layout.getEventSlot(slot);
        // Slots without a date field are passed over before their label is read, so a later BIRT
        // slot with a date can still be the one taken.
        if (event.Date < 0) continue;
        if (event.Label == "BIRT" && birth == nullptr) birth = &event;
        if (event.Label == "DEAT" && death == nullptr) death = &event;
    }
    int bothYears = 0, deathFirst = 0;
    std::vector<std::string> deathFirstSamples;
    RecordReader reader;
    // The reader must split the input into records just as pass one did, because record numbers
    // counted here are looked up among those of the findings.
    reader.Configure(layout, ascii.getCsv(), ascii.getLineEnd());
    reader.Attach(ascii.getInputFd());
    bool headerRow = FirstRecordIsHeader(ascii);
    int people = 0;
    // `n` counts every record read, also the header row and those that fail to parse, so that n +
    // 1 stays the record's number. The loop simply ends early on a short file, and the judgement
    // uses what was read.
    for (int n = 0; n < kLinesLooked; ++n) {
        int status = reader.Next();
        if (!RecordReader::IsRecord(status)) break;
        if (status != SUCCESS) continue;
        const LineFields& fields = reader.Fields();
        if (n == 0 && headerRow) {
            for (FieldLook& look : looks) look.Header = std::string(fields.Text(look.Field.Index));
            continue;
        }
        ReferenceText ref = ReadReferenceText(fields.FieldAt(layout.getRefnInx()));
        // Links are looked up by the line's own reference number, so a line without a usable one
        // cannot be judged and is left out of all counts.
        if (ref.How == ReferenceText::ABSENT || ref.How == ReferenceText::NOT_NUMBER) continue;
        ++people;
        if (birth != nullptr && death != nullptr) {
            std::string_view born = Trimmed(fields.Text(birth->Date));
            std::string_view died = Trimmed(fields.Text(death->Date));
            int bornYear = YearOf(born), diedYear = YearOf(died);
            // A year of 0 means that none was read, and such a line is not counted. Born 1850 and
            // died 1790 counts as death first; equal years do not.
            if (bornYear != 0 && diedYear != 0) {
                ++bothYears;
                if (diedYear < bornYear) {
                    ++deathFirst;
                    if (deathFirstSamples.size() < 2) {
                        deathFirstSamples.push_back("born " + std::string(born.substr(0, 20)) +
                                                    ", died " + std::string(died.substr(0, 20)));
                    }
                }
            }
        }
        for (FieldLook& look : looks) {
            std::string_view text = Trimmed(fields.Text(look.Field.Index));
            if (text.empty()) continue;
            bool odd = false;
            switch (look.Field.What) {
                case Mapped::FATHER:
                case Mapped::MOTHER: {
                    // A parent text fits when the family found under this line's number has that
                    // parent set. No family, or a parent of 0, makes it odd.
                    const FAMILY* family = graph.FindFamily(ref.Number);
                    int parent = family == nullptr                   ? 0
                                 : look.Field.What == Mapped::FATHER ? family->getFather()
                                                                     : family->getMother();
                    odd = parent == 0;
                    break;
                }
                case Mapped::SPOUSE: {
                    int pid = graph.PersonOf(ref.Number);
                    // The negative `pid` is tested first, so it is never used for the lookup of
                    // families. A spouse family alone does not prove the text good: when the
                    // record is in `spouseLeftOut`, that family came from somewhere other than
                    // this text.
                    odd = pid < 0 || graph.SpouseFamiliesOf(pid).empty() ||
                          spouseLeftOut.count(n + 1) > 0;
                    break;
                }
                case Mapped::DATE:
                    odd = !LooksLikeDate(text);
                    break;
                case Mapped::PLACE:
                    // The test is the reverse of the one for dates: a place is odd when it does
                    // read as a date, the sign of fields counted one off.
                    odd = LooksLikeDate(text);
                    break;
                case Mapped::SEX:
                    odd = ReadSex(text, layout.getSexMapping()) == '?';
                    break;
                default:
                    break;
            }
            look.Count(text, odd);
        }
    }
    std::vector<std::string> warnings;
    // With no line that could be judged there is no evidence at all, so even the warning about
    // names is left out.
    if (people == 0) return warnings;
    const NAME_INDEX& name = layout.getNameIndex();
    if (name.First < 0 && name.Middle < 0 && name.Last < 0) {
        warnings.push_back(Block(
            "the layout maps no name: every person is written without one", "",
            "add NAME=given,middle,surname with the field numbers (from 1) to " + descriptor));
    }
    // Parent fields with text and no family at all: one warning for the two.
    const bool noFamily = graph.Families().size() == 0;
    std::vector<const FieldLook*> unlinkedParents;
    for (const FieldLook& look : looks) {
        bool parent = look.Field.What == Mapped::FATHER || look.Field.What == Mapped::MOTHER;
        bool link = parent || look.Field.What == Mapped::SPOUSE;
        if (look.Values < kFewest) continue;
        if (parent && noFamily) {
            // Taken before the test on links below, so that FATHER and MOTHER do not each give a
            // warning of their own. They are joined into one after the loop.
            unlinkedParents.push_back(&look);
        } else if (link && look.Odd * 10 > look.Values * 9) {
            // More than nine in ten must lack a link, since some missing relatives are normal: 9
            // of 10 gives 90 > 90 and no warning, 19 of 20 gives 190 > 180 and a warning. With
            // only 3 values all 3 must be odd.
            warnings.push_back(Block(
                StringPrintf("%s gave no link on %d of the %d lines that hold text there",
                             look.Named().c_str(), look.Odd, look.Values),
                look.SuchAs(),
                StringPrintf("the field must hold the reference number (REFN) of the %s's line; "
                             "check the field number of %s in %s",
                             parent ? "parent" : "spouse", look.Field.Line.c_str(),
                             descriptor.c_str())));
        } else if (!link && look.Odd * 2 > look.Values) {
            // Links are excluded by now, so the last choice is SEX. The limit here is more than
            // half: 2 odd of 4 stays quiet, 3 of 4 warns.
            const char* says = look.Field.What == Mapped::DATE    ? "hold no date"
                               : look.Field.What == Mapped::PLACE ? "are dates"
                                                                  : "say no M, F or U";
            std::string fix =
                look.Field.What == Mapped::SEX
                    ? "map the texts on the SEX line (SEX=n,m=M,w=F) or check its field number "
                      "in " +
                          descriptor
                    : "check the field numbers of " + look.Field.Line + " in " + descriptor +
                          " (the date field comes first, then the place fields)";
            warnings.push_back(
                Block(StringPrintf("%s: %d of the %d texts there %s", look.Named().c_str(),
                                   look.Odd, look.Values, says),
                      look.SuchAs(), fix));
        }
    }
    // `bothYears` rises only where both events were found, so from here on `birth` and `death` are
    // not null.
    if (bothYears >= kFewest && deathFirst * 2 > bothYears) {
        std::string samples = "such as";
        for (std::size_t i = 0; i < deathFirstSamples.size(); ++i)
            samples += (i == 0 ? " \"" : ", \"") + VisibleText(deathFirstSamples[i]) + "\"";
        warnings.push_back(Block(
            StringPrintf("the DEAT date, field %d, comes before the BIRT date, field %d, on %d of "
                         "the %d lines that give both years",
                         death->Date + 1, birth->Date + 1, deathFirst, bothYears),
            samples,
            "the two date fields may be the wrong way round: check EVENT=BIRT and EVENT=DEAT in " +
                descriptor));
    }
    if (!unlinkedParents.empty()) {
        std::string fields;
        for (const FieldLook* look : unlinkedParents)
            fields += (fields.empty() ? "" : " and ") + look->Named();
        // Both fields are named, but the samples come from the first one alone.
        warnings.push_back(
            Block(fields + " hold text, and no line gave a family", unlinkedParents[0]->SuchAs(),
                  "the fields must hold the reference numbers (REFN) of the parents' lines; check "
                  "FATHER and MOTHER in " +
                      descriptor));
    }
    return warnings;
}
