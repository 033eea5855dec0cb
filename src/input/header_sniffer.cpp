#include "input/header_sniffer.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "common/reference_text.h"
#include "common/utility.h"
#include "engine/file_io.h"
#include "input/charset.h"
#include "input/charset_guess.h"
#include "input/decoder.h"
#include "input/file_kind.h"
#include "input/line_fields.h"
#include "input/line_reader.h"
#include "input/sex_codes.h"
#include "input/sex_text.h"

namespace {

constexpr int kMostColumns = 65536;
constexpr std::size_t kMostCells = std::size_t{1} << 21;  // fields looked at, over all lines
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;

using Row = std::vector<std::string>;

std::vector<Row> ReadRows(int fd, char lineEnd, char delimiter, bool csv) {
    return SampleRows(fd, lineEnd, delimiter, csv, kSniffRecords);
}

// True when a field of the first records begins with a double quote, read without --csv.
bool HasQuotes(int fd, char lineEnd, char delimiter) {
    LineReader reader;
    reader.Attach(fd);
    reader.SetLineEnd(lineEnd);
    LineFields fields;
    fields.Configure(delimiter, kMostColumns - 1);
    char* line = nullptr;
    std::size_t length = 0;
    for (int n = 0; n < kSniffRecords; ++n) {
        LineReader::Result r = reader.Next(&line, &length);
        if (r == LineReader::END || r == LineReader::READ_ERROR) break;
        if (r != LineReader::LINE || length == 0) continue;
        fields.Load(line, length, false);
        if (fields.HasQuotedField()) return true;
    }
    return false;
}

// The field count most rows have, and how many have it.
std::pair<std::size_t, std::size_t> CommonCount(const std::vector<Row>& rows) {
    std::map<std::size_t, std::size_t> counts;
    for (const Row& row : rows) ++counts[row.size()];
    std::pair<std::size_t, std::size_t> best{0, 0};
    for (auto [fields, lines] : counts) {
        if (lines > best.second || (lines == best.second && fields > best.first))
            best = {fields, lines};
    }
    return best;
}

bool IsNumberText(const std::string& text) {
    ReferenceText read = ReadReferenceText(text.c_str());
    return read.How == ReferenceText::NUMBER || read.How == ReferenceText::PREFIXED;
}

bool LooksLikeDate(const std::string& text) {
    if (text.size() > 24) return false;
    std::string out;
    for (DateOrder order : {DateOrder::DMY, DateOrder::MDY, DateOrder::YMD}) {
        if (ConvertDate(text, order, &out) != DateForm::KEPT) return true;
    }
    // A year of four digits, alone or with a day and a month in words (3 MAR 1845).
    int run = 0;
    bool year = false;
    for (char c : text) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run == 4) year = true;
        if (run > 4) return false;
    }
    return year;
}

// The share (0 to 1) of the non-empty values of `values` for which `test` holds, and whether
// any is not empty.
template <typename Test>
double Share(const std::vector<std::string>& values, Test test, std::size_t* present = nullptr) {
    std::size_t n = 0;
    std::size_t yes = 0;
    for (const std::string& v : values) {
        if (v.empty()) continue;
        ++n;
        if (test(v)) ++yes;
    }
    if (present != nullptr) *present = n;
    return n == 0 ? 0.0 : static_cast<double>(yes) / static_cast<double>(n);
}

// What a sex text that the built-in reading does not know most likely means: the common
// letters of the languages whose words do not begin with m or f, and the numeric codes.
char GuessSex(const std::string& text, bool digitsOnly) {
    std::string folded = FoldCase(text);
    if (digitsOnly) {
        if (folded == "1") return 'M';
        if (folded == "2") return 'F';
        if (folded == "0" || folded == "9") return 'U';
        return 0;
    }
    if (folded == "w" || folded == "k" || folded == "v" || folded == "ж" || folded == "d")
        return 'F';
    if (folded == "h" || folded == "м") return 'M';
    if (folded == "?" || folded == "-" || folded == "x") return 'U';
    return 0;
}

// What the steps that tell the roles from the values share.
struct Sniff {
    SniffedInput* In;
    std::vector<SniffedColumn>& Cols;
    std::size_t Rows;  // the lines of values

    bool Free(std::size_t i) const {
        return Cols[i].Role == ColumnRole::NONE && !Cols[i].OtherDatum;
    }
    std::optional<std::size_t> Find(ColumnRole role) const {
        for (std::size_t i = 0; i < Cols.size(); ++i)
            if (Cols[i].Role == role) return i;
        return std::nullopt;
    }
    void Tell(std::size_t i, ColumnRole role) {
        Cols[i].Role = role;
        Cols[i].FromValues = true;
    }
    void Unsure(std::string text) { In->Unsure.push_back(std::move(text)); }
    // "column 3" or "column 3 "Born"" for a message.
    std::string Named(std::size_t i) const {
        std::string name = StringPrintf("column %zu", i + 1);
        if (!Cols[i].Header.empty()) name += " \"" + Cols[i].Header + "\"";
        return name;
    }
};

int NumberOf(const std::string& v) {
    return ReadReferenceText(v.c_str()).Number;
}

bool HasDigit(const std::string& v) {
    return std::any_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The sex `text` says by the reading, or else by the common letters GuessSex knows.
char SexOf(const std::string& text) {
    char sex = ReadSexText(text, SexMapping{});
    if (sex != '?') return sex;
    char guess = GuessSex(text, false);
    return guess != 0 ? guess : '?';
}

// The reference numbers: the first column that holds a distinct number on nearly every line.
void FindReferenceNumbers(Sniff* s) {
    if (s->Find(ColumnRole::REFN)) return;
    for (std::size_t i = 0; i < s->Cols.size(); ++i) {
        if (!s->Free(i)) continue;
        std::size_t present = 0;
        double share = Share(s->Cols[i].Values, IsNumberText, &present);
        std::set<int> distinct;
        for (const std::string& v : s->Cols[i].Values)
            if (IsNumberText(v)) distinct.insert(NumberOf(v));
        if (share >= 0.9 && present * 10 >= s->Rows * 9 && distinct.size() * 10 >= present * 9) {
            s->Tell(i, ColumnRole::REFN);
            return;
        }
    }
    s->Unsure("no column holds a distinct number on every line");
}

// The reference numbers of the lines, by line.
std::vector<int> LineNumbers(const Sniff& s) {
    std::vector<int> numbers;
    if (auto refn = s.Find(ColumnRole::REFN)) {
        for (const std::string& v : s.Cols[*refn].Values)
            numbers.push_back(IsNumberText(v) ? NumberOf(v) : -1);
    }
    return numbers;
}

// A sex column: sex words or letters the reading knows, on nearly every line.
void FindSexByWords(Sniff* s) {
    if (s->Find(ColumnRole::SEX)) return;
    for (std::size_t i = 0; i < s->Cols.size(); ++i) {
        if (!s->Free(i)) continue;
        std::size_t present = 0;
        double share = Share(
            s->Cols[i].Values,
            [](const std::string& v) {
                char sex = ReadSexText(v, SexMapping{});
                return v.size() <= 12 && !IsNumberText(v) &&
                       (sex == 'M' || sex == 'F' || sex == 'U' || GuessSex(v, false) != 0);
            },
            &present);
        if (present > 0 && share >= 0.95) {
            s->Tell(i, ColumnRole::SEX);
            return;
        }
    }
}

// Columns of other lines' numbers: the father's and the mother's (told apart by the sex of the
// people they name), and a third for the spouse.
void FindParentsByNumber(Sniff* s) {
    std::vector<int> lines = LineNumbers(*s);
    if (lines.empty()) return;
    std::set<int> numbers(lines.begin(), lines.end());
    std::vector<std::size_t> refs;
    for (std::size_t i = 0; i < s->Cols.size(); ++i) {
        if (!s->Free(i)) continue;
        std::size_t present = 0;
        double share = Share(
            s->Cols[i].Values,
            [&](const std::string& v) { return IsNumberText(v) && numbers.count(NumberOf(v)); },
            &present);
        if (present > 0 && share >= 0.5 && Share(s->Cols[i].Values, IsNumberText) >= 0.9)
            refs.push_back(i);
    }
    bool father = s->Find(ColumnRole::FATHER).has_value();
    bool mother = s->Find(ColumnRole::MOTHER).has_value();
    bool spouse = s->Find(ColumnRole::SPOUSE).has_value();
    // The share of the people a column names that are women, when a sex column tells it.
    std::map<int, char> sexOf;
    if (auto sex = s->Find(ColumnRole::SEX)) {
        for (std::size_t r = 0; r < lines.size() && r < s->Cols[*sex].Values.size(); ++r)
            sexOf[lines[r]] = SexOf(s->Cols[*sex].Values[r]);
    }
    auto women = [&](std::size_t c) {
        return Share(s->Cols[c].Values,
                     [&](const std::string& v) { return sexOf[NumberOf(v)] == 'F'; });
    };
    auto men = [&](std::size_t c) {
        return Share(s->Cols[c].Values,
                     [&](const std::string& v) { return sexOf[NumberOf(v)] == 'M'; });
    };
    // A column that names both men and women (or names people of the line's own family
    // generation) is the spouse's: the parents' columns each name one sex.
    std::vector<std::size_t> parents;
    for (std::size_t c : refs) {
        bool mixed = !sexOf.empty() && women(c) > 0.2 && men(c) > 0.2;
        if (mixed && !spouse) {
            s->Tell(c, ColumnRole::SPOUSE);
            spouse = true;
        } else if (!mixed) {
            parents.push_back(c);
        }
    }
    if (father && mother) return;
    if (father || mother) {
        if (!parents.empty()) s->Tell(parents[0], father ? ColumnRole::MOTHER : ColumnRole::FATHER);
        return;
    }
    if (parents.size() >= 2) {
        std::size_t f = parents[0];
        std::size_t m = parents[1];
        if (!sexOf.empty()) {
            if (women(f) > women(m)) std::swap(f, m);
        } else {
            s->Unsure("the father's column was told from the mother's by their order");
        }
        s->Tell(f, ColumnRole::FATHER);
        s->Tell(m, ColumnRole::MOTHER);
        if (parents.size() >= 3 && !spouse) {
            s->Tell(parents[2], ColumnRole::SPOUSE);
            s->Unsure("the third column of other lines' numbers, " + s->Named(parents[2]) +
                      ", was taken for the spouse");
        }
    } else if (parents.size() == 1) {
        bool women_ = !sexOf.empty() && women(parents[0]) > 0.8;
        s->Tell(parents[0], women_ ? ColumnRole::MOTHER : ColumnRole::FATHER);
        if (sexOf.empty()) {
            s->Unsure(
                "only one column refers to other lines' numbers: it was taken for the "
                "father; make it MOTHER if it names mothers");
        }
    }
}

// The codes of column `c` on the lines whose numbers are in `people`.
std::set<std::string> CodesOf(const Sniff& s, std::size_t c, const std::set<int>& people) {
    std::set<std::string> codes;
    std::vector<int> lines = LineNumbers(s);
    for (std::size_t r = 0; r < lines.size(); ++r)
        if (people.count(lines[r]) > 0) codes.insert(FoldCase(s.Cols[c].Values[r]));
    return codes;
}

// The numbers the column of `role` names.
std::set<int> NamedBy(const Sniff& s, ColumnRole role) {
    std::set<int> named;
    if (auto c = s.Find(role)) {
        for (const std::string& v : s.Cols[*c].Values)
            if (IsNumberText(v)) named.insert(NumberOf(v));
    }
    return named;
}

// A column of two or three short codes that split the people, when no sex word told one:
// one code for every father the parents' columns name and another for every mother.
void FindSexByCodes(Sniff* s) {
    if (s->Find(ColumnRole::SEX)) return;
    std::set<int> fathers = NamedBy(*s, ColumnRole::FATHER);
    std::set<int> mothers = NamedBy(*s, ColumnRole::MOTHER);
    if (fathers.empty() || mothers.empty()) return;
    for (std::size_t i = 0; i < s->Cols.size(); ++i) {
        if (!s->Free(i)) continue;
        std::set<std::string> codes;
        std::size_t present = 0;
        bool shortCodes = true;
        for (const std::string& v : s->Cols[i].Values) {
            if (v.empty()) continue;
            ++present;
            shortCodes = shortCodes && v.size() <= 12 && !HasDigit(v);
            codes.insert(FoldCase(v));
        }
        if (!shortCodes || present * 10 < s->Rows * 9 || codes.size() < 2 || codes.size() > 3)
            continue;
        std::set<std::string> ofFathers = CodesOf(*s, i, fathers);
        std::set<std::string> ofMothers = CodesOf(*s, i, mothers);
        if (ofFathers.size() != 1 || ofMothers.size() != 1 || ofFathers == ofMothers) continue;
        s->Tell(i, ColumnRole::SEX);
        s->Unsure(s->Named(i) + " of " + std::to_string(codes.size()) +
                  " short codes was taken for the sex, as its codes split fathers from mothers");
        return;
    }
}

// The year of a date text: its first run of four digits, or -1 for none.
int YearOf(const std::string& text) {
    for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        auto digit = [&](std::size_t k) {
            return k < text.size() && text[k] >= '0' && text[k] <= '9';
        };
        if (!digit(i) || (i > 0 && digit(i - 1))) continue;
        if (digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4))
            return std::stoi(text.substr(i, 4));
    }
    return -1;
}

// The date columns: the first two are taken for birth and death, the birth the one whose
// years come first on the lines that hold both; a column of short texts right after one is
// its place.
void FindDatesAndPlaces(Sniff* s) {
    bool birth = s->Find(ColumnRole::BIRTH_DATE).has_value();
    bool death = s->Find(ColumnRole::DEATH_DATE).has_value();
    std::vector<std::size_t> dates;
    for (std::size_t i = 0; i < s->Cols.size(); ++i) {
        if (!s->Free(i)) continue;
        std::size_t present = 0;
        if (Share(s->Cols[i].Values, LooksLikeDate, &present) >= 0.6 && present > 0)
            dates.push_back(i);
    }
    std::vector<ColumnRole> roles;
    if (!birth) roles.push_back(ColumnRole::BIRTH_DATE);
    if (!death) roles.push_back(ColumnRole::DEATH_DATE);
    auto fewWords = [](const std::string& v) {
        return std::count(v.begin(), v.end(), ' ') < 3 && v.size() <= 40;
    };
    std::string why;  // why the birth is not the first of the two
    if (roles.size() == 2 && dates.size() >= 2) {
        std::size_t firstEarlier = 0, secondEarlier = 0, both = 0;
        for (std::size_t r = 0; r < s->Rows; ++r) {
            int a = YearOf(s->Cols[dates[0]].Values[r]);
            int b = YearOf(s->Cols[dates[1]].Values[r]);
            if (a < 0 || b < 0) continue;
            ++both;
            firstEarlier += a < b;
            secondEarlier += b < a;
        }
        if (secondEarlier > firstEarlier) {
            why = StringPrintf(
                ", as its years are the earlier on %zu of the %zu lines that hold "
                "both dates",
                secondEarlier, both);
            std::swap(dates[0], dates[1]);
        }
    }
    for (std::size_t d = 0; d < dates.size() && d < roles.size(); ++d) {
        s->Tell(dates[d], roles[d]);
        s->Unsure(s->Named(dates[d]) + " of dates was taken for the " + RoleName(roles[d]) +
                  (d == 0 ? why : std::string()) + "; change the EVENT tag if it is another");
    }
    // A column of short texts right after a column of dates is its place.
    for (std::size_t i = 0; i + 1 < s->Cols.size(); ++i) {
        if (!IsEventDate(s->Cols[i].Role) || !s->Free(i + 1)) continue;
        const auto& next = s->Cols[i + 1].Values;
        std::size_t present = 0;
        if (Share(next, LooksLikeDate) < 0.2 && Share(next, IsNumberText) < 0.2 &&
            Share(next, fewWords, &present) >= 0.9 && present > 0) {
            s->Tell(i + 1, ColumnRole::PLACE);
            s->Unsure("the short texts of " + s->Named(i + 1) + ", after the dates of " +
                      s->Named(i) + ", were taken for their place");
        }
    }
}

// The columns of words without digits, not yet told.
std::vector<std::size_t> WordColumns(const Sniff& s) {
    std::vector<std::size_t> words;
    for (std::size_t i = 0; i < s.Cols.size(); ++i) {
        if (!s.Free(i)) continue;
        std::size_t present = 0;
        double share = Share(
            s.Cols[i].Values, [](const std::string& v) { return !HasDigit(v) && v.size() <= 60; },
            &present);
        if (present * 2 >= s.Rows && share >= 0.9) words.push_back(i);
    }
    return words;
}

// The folded names each line's own name columns give ("carl lind", "lind carl", "lind, carl").
std::set<std::string> OwnNames(const Sniff& s) {
    std::set<std::string> names;
    auto given = s.Find(ColumnRole::GIVEN);
    auto surname = s.Find(ColumnRole::SURNAME);
    auto full = s.Find(ColumnRole::FULL_NAME);
    for (std::size_t r = 0; r < s.Rows; ++r) {
        if (full && !s.Cols[*full].Values[r].empty())
            names.insert(FoldCase(s.Cols[*full].Values[r]));
        if (given && surname) {
            const std::string& g = s.Cols[*given].Values[r];
            const std::string& n = s.Cols[*surname].Values[r];
            if (g.empty() || n.empty()) continue;
            names.insert(FoldCase(g + " " + n));
            names.insert(FoldCase(n + " " + g));
            names.insert(FoldCase(n + ", " + g));
        }
    }
    return names;
}

// The name columns: of two columns of words, the surname is the one the children share with
// their father (or, without parents, the one whose values repeat most); one column of words
// is the whole name. Columns headed as the name are looked at first.
void FindNames(Sniff* s) {
    if (s->Find(ColumnRole::FULL_NAME) ||
        (s->Find(ColumnRole::GIVEN) && s->Find(ColumnRole::SURNAME)))
        return;
    std::vector<std::size_t> words = WordColumns(*s);
    std::stable_partition(words.begin(), words.end(), [&](std::size_t c) {
        return RoleOfHeader(s->Cols[c].Header) == ColumnRole::FULL_NAME;
    });
    auto given = s->Find(ColumnRole::GIVEN);
    auto surname = s->Find(ColumnRole::SURNAME);
    if (given || surname) {
        if (!words.empty()) {
            s->Tell(words[0], given ? ColumnRole::SURNAME : ColumnRole::GIVEN);
            s->Unsure(s->Named(words[0]) + " was taken for the " +
                      RoleName(given ? ColumnRole::SURNAME : ColumnRole::GIVEN));
        }
        return;
    }
    if (words.empty()) return;
    auto manyWords = [&](std::size_t c) {
        return Share(s->Cols[c].Values,
                     [](const std::string& v) { return v.find(' ') != std::string::npos; }) >= 0.7;
    };
    if (words.size() == 1 || manyWords(words[0])) {
        s->Tell(words[0], ColumnRole::FULL_NAME);
        s->Unsure("the one column of words, " + s->Named(words[0]) +
                  ", was taken for the whole name");
        return;
    }
    std::size_t a = words[0];
    std::size_t b = words[1];
    // How often a line's value is its father's.
    std::vector<int> lines = LineNumbers(*s);
    auto father = s->Find(ColumnRole::FATHER);
    std::map<int, std::size_t> rowOf;
    for (std::size_t r = 0; r < lines.size(); ++r) rowOf.emplace(lines[r], r);
    auto sharedWithFather = [&](std::size_t c) {
        std::size_t same = 0;
        if (!father) return same;
        for (std::size_t r = 0; r < s->Rows; ++r) {
            const std::string& f = s->Cols[*father].Values[r];
            if (f.empty() || !IsNumberText(f)) continue;
            auto it = rowOf.find(NumberOf(f));
            if (it != rowOf.end() && !s->Cols[c].Values[r].empty() &&
                FoldCase(s->Cols[c].Values[r]) == FoldCase(s->Cols[c].Values[it->second]))
                ++same;
        }
        return same;
    };
    auto distinct = [&](std::size_t c) {
        std::set<std::string> values;
        for (const std::string& v : s->Cols[c].Values)
            if (!v.empty()) values.insert(FoldCase(v));
        return values.size();
    };
    std::size_t sa = sharedWithFather(a), sb = sharedWithFather(b);
    bool surnameFirst;
    const char* how;
    if (sa != sb) {
        surnameFirst = sa > sb;
        how = "the one the children share with their father";
    } else if (distinct(a) != distinct(b)) {
        surnameFirst = distinct(a) < distinct(b);
        how = "the one whose values repeat more";
    } else {
        surnameFirst = true;
        how = "the first, as nothing told them apart";
    }
    std::size_t sur = surnameFirst ? a : b;
    std::size_t giv = surnameFirst ? b : a;
    s->Tell(sur, ColumnRole::SURNAME);
    s->Tell(giv, ColumnRole::GIVEN);
    s->Unsure("of the two columns of words, " + s->Named(sur) + " was taken for the surname (" +
              how + ") and " + s->Named(giv) + " for the given name");
}

// Columns that hold the names of other lines (a father's, a mother's, a spouse's name): mapped
// as the numbers are, the conversion linking such texts by name.
void FindNameReferences(Sniff* s) {
    std::set<std::string> names = OwnNames(*s);
    if (names.empty()) return;
    std::map<std::string, char> sexOfName;
    auto sex = s->Find(ColumnRole::SEX);
    auto given = s->Find(ColumnRole::GIVEN);
    auto surname = s->Find(ColumnRole::SURNAME);
    auto full = s->Find(ColumnRole::FULL_NAME);
    if (sex) {
        for (std::size_t r = 0; r < s->Rows; ++r) {
            char x = SexOf(s->Cols[*sex].Values[r]);
            if (full) sexOfName[FoldCase(s->Cols[*full].Values[r])] = x;
            if (given && surname) {
                const std::string& g = s->Cols[*given].Values[r];
                const std::string& n = s->Cols[*surname].Values[r];
                for (const std::string& v : {g + " " + n, n + " " + g, n + ", " + g})
                    sexOfName[FoldCase(v)] = x;
            }
        }
    }
    std::vector<std::size_t> refs;
    for (std::size_t i = 0; i < s->Cols.size(); ++i) {
        if (!s->Free(i)) continue;
        std::size_t present = 0;
        double share = Share(
            s->Cols[i].Values, [&](const std::string& v) { return names.count(FoldCase(v)) > 0; },
            &present);
        if (present > 0 && share >= 0.5) refs.push_back(i);
    }
    auto shareOf = [&](std::size_t c, char x) {
        return Share(s->Cols[c].Values, [&](const std::string& v) {
            auto it = sexOfName.find(FoldCase(v));
            return it != sexOfName.end() && it->second == x;
        });
    };
    for (std::size_t c : refs) {
        ColumnRole role = ColumnRole::NONE;
        bool women = shareOf(c, 'F') > 0.8;
        bool men = shareOf(c, 'M') > 0.8;
        if (men && !s->Find(ColumnRole::FATHER))
            role = ColumnRole::FATHER;
        else if (women && !s->Find(ColumnRole::MOTHER))
            role = ColumnRole::MOTHER;
        else if (!men && !women && !s->Find(ColumnRole::SPOUSE))
            role = ColumnRole::SPOUSE;
        else if (!s->Find(ColumnRole::FATHER))
            role = ColumnRole::FATHER;
        else if (!s->Find(ColumnRole::MOTHER))
            role = ColumnRole::MOTHER;
        if (role == ColumnRole::NONE) continue;
        s->Tell(c, role);
        s->Unsure(s->Named(c) + " holds the names of other lines: it was taken for the " +
                  RoleName(role));
    }
}

// Long texts (many words) are notes.
void FindNotes(Sniff* s) {
    if (s->Find(ColumnRole::NOTE)) return;
    for (std::size_t i = 0; i < s->Cols.size(); ++i) {
        if (!s->Free(i)) continue;
        std::size_t present = 0;
        double share = Share(
            s->Cols[i].Values,
            [](const std::string& v) {
                return std::count(v.begin(), v.end(), ' ') >= 3 || v.size() > 40;
            },
            &present);
        if (present > 0 && share >= 0.5) {
            s->Tell(i, ColumnRole::NOTE);
            s->Unsure("the long texts of " + s->Named(i) + " were taken for notes");
            return;
        }
    }
}

// True when the words of `whole` (folded) hold `part` (folded) as one or more whole words.
bool HoldsWords(const std::string& whole, const std::string& part) {
    for (std::size_t at = whole.find(part); at != std::string::npos;
         at = whole.find(part, at + 1)) {
        auto boundary = [&](std::size_t i) {
            return i == std::string::npos || i >= whole.size() || whole[i] == ' ' ||
                   whole[i] == ',';
        };
        if ((at == 0 || boundary(at - 1)) && boundary(at + part.size())) return true;
    }
    return false;
}

// A column headed as the whole name by a name that states no order ("Name", "Navn", "Nimi")
// beside a column of one name part holds the other part where its values do not hold that
// part too: "Walter" beside a surname "Lind" is the given name, "Walter Lind" the whole name.
void NamePartBesideOther(SniffedInput* in) {
    std::optional<std::size_t> whole, given, surname;
    for (std::size_t i = 0; i < in->Columns.size(); ++i) {
        ColumnRole role = in->Columns[i].Role;
        if (role == ColumnRole::FULL_NAME) whole = i;
        if (role == ColumnRole::GIVEN) given = i;
        if (role == ColumnRole::SURNAME) surname = i;
    }
    if (!whole || (given.has_value() == surname.has_value()) ||
        WholeNameOrderOfHeader(in->Columns[*whole].Header) != nullptr)
        return;
    const SniffedColumn& part = in->Columns[given ? *given : *surname];
    const std::vector<std::string>& names = in->Columns[*whole].Values;
    std::size_t both = 0, holding = 0;
    for (std::size_t r = 0; r < names.size() && r < part.Values.size(); ++r) {
        std::string p = FoldCase(Trimmed(part.Values[r]));
        if (p.empty() || Trimmed(names[r]).empty()) continue;
        ++both;
        holding += HoldsWords(FoldCase(names[r]), p);
    }
    if (both > 0 && holding * 2 < both)
        in->Columns[*whole].Role = given ? ColumnRole::SURNAME : ColumnRole::GIVEN;
}

// Every role the values show, for the columns no header name told: one step per role.
void RolesFromValues(SniffedInput* in) {
    std::size_t rows = in->Columns.empty() ? 0 : in->Columns[0].Values.size();
    Sniff s{in, in->Columns, rows};
    FindReferenceNumbers(&s);
    FindSexByWords(&s);
    FindParentsByNumber(&s);
    FindDatesAndPlaces(&s);
    FindSexByCodes(&s);
    FindNotes(&s);
    FindNames(&s);
    FindNameReferences(&s);
}

// What each sex text of column `sex` says by the parents' columns: 'M' for the text of people
// that lines name as their father and none as their mother, 'F' the other way round, 0 when
// no parent's column tells it.
std::map<std::string, char> SexByParents(const SniffedInput& in, std::size_t sex) {
    std::map<std::string, char> said;
    const auto& cols = in.Columns;
    std::optional<std::size_t> refn, father, mother;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].Role == ColumnRole::REFN && !refn) refn = i;
        if (cols[i].Role == ColumnRole::FATHER && !father) father = i;
        if (cols[i].Role == ColumnRole::MOTHER && !mother) mother = i;
    }
    if (!refn || (!father && !mother)) return said;
    std::set<int> fathers, mothers;
    for (std::size_t r = 0; r < cols[*refn].Values.size(); ++r) {
        if (father && IsNumberText(cols[*father].Values[r]))
            fathers.insert(NumberOf(cols[*father].Values[r]));
        if (mother && IsNumberText(cols[*mother].Values[r]))
            mothers.insert(NumberOf(cols[*mother].Values[r]));
    }
    std::map<std::string, std::pair<int, int>> counts;  // as fathers, as mothers
    for (std::size_t r = 0; r < cols[*refn].Values.size(); ++r) {
        const std::string& v = cols[sex].Values[r];
        if (v.empty() || !IsNumberText(cols[*refn].Values[r])) continue;
        int n = NumberOf(cols[*refn].Values[r]);
        auto& [asFather, asMother] = counts[FoldCase(v)];
        asFather += fathers.count(n) > 0;
        asMother += mothers.count(n) > 0;
    }
    for (const auto& [text, n] : counts) {
        if (n.first > 0 && n.second == 0) said[text] = 'M';
        if (n.second > 0 && n.first == 0) said[text] = 'F';
    }
    return said;
}

// How the codes of one letter of the sex column `sex` are read (see ReadSexCodes), with what
// could not be told for sure in in->Unsure: which language where the header did not tell, or
// that a language no header named reads a letter against the conversion's own reading (M as F).
SexCodeReading LetterCodes(SniffedInput* in, std::size_t sex,
                           const std::map<std::string, char>& byParents) {
    const SniffedColumn& col = in->Columns[sex];
    std::set<std::string> letters;
    std::vector<std::string> shown;  // the letters as the column first writes them
    for (const std::string& v : col.Values) {
        std::string folded = FoldCase(v);
        if (folded.size() != 1 || folded[0] < 'a' || folded[0] > 'z' || SexOf(v) == 'U') continue;
        if (letters.insert(folded).second) shown.push_back(v);
    }
    SexCodeReading reading = ReadSexCodes(letters, LanguagesOfHeader(col.Header), byParents);
    if (reading.Set == nullptr) return reading;
    // "V=M,M=F": the letters as a set reads them.
    auto mapped = [&](const SexCodeSet& set, const char* between) {
        std::string text;
        for (const std::string& v : shown)
            text += (text.empty() ? "" : between) + v + "=" + set.Codes.at(FoldCase(v));
        return text;
    };
    std::string named;
    for (std::size_t i = 0; i < shown.size(); ++i)
        named += (i == 0 ? "" : i + 1 == shown.size() ? " and " : ", ") + shown[i];
    if (reading.Other != nullptr) {
        in->Unsure.push_back("the sex codes " + named + " were read as " + reading.Set->Name +
                             " ones, " + mapped(*reading.Set, " and ") + "; if they are " +
                             reading.Other->Name + " ones, make them " +
                             mapped(*reading.Other, ",") + " on the SEX line");
        return reading;
    }
    bool against = std::any_of(letters.begin(), letters.end(), [&](const std::string& letter) {
        char read = ReadSexText(letter, SexMapping{});
        return byParents.count(letter) == 0 && read != '?' && read != reading.Set->Codes.at(letter);
    });
    if (!reading.ByHeader && against) {
        in->Unsure.push_back("the sex codes " + named + " were read as " + reading.Set->Name +
                             " ones, " + mapped(*reading.Set, " and ") +
                             ", as no header names a language that writes them");
    }
    return reading;
}

// The sex texts the SEX column holds that the conversion would not read as M, F or U, or that
// the parents' columns show to mean another sex than the reading gives (f for a Hungarian
// man, férfi).
void SexTexts(SniffedInput* in) {
    for (std::size_t index = 0; index < in->Columns.size(); ++index) {
        const SniffedColumn& col = in->Columns[index];
        if (col.Role != ColumnRole::SEX) continue;
        bool digitsOnly =
            Share(col.Values, [](const std::string& v) {
                return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
            }) == 1.0;
        std::map<std::string, char> byParents = SexByParents(*in, index);
        SexCodeReading codes = LetterCodes(in, index, byParents);
        std::set<std::string> seen;
        for (const std::string& v : col.Values) {
            if (v.empty()) continue;
            std::string folded = FoldCase(v);
            if (!seen.insert(folded).second) continue;
            char read = ReadSexText(v, SexMapping{});
            // A text holding ',' or '=' (which separate the SEX line's mapping) or a control
            // character (a line break ends the line) cannot stand in the mapping: it is said,
            // not mapped.
            if (std::any_of(v.begin(), v.end(), [](char c) {
                    return c == ',' || c == '=' || static_cast<unsigned char>(c) < 0x20 ||
                           c == 0x7F;
                })) {
                if (read == '?') {
                    in->Unsure.push_back("the sex text \"" + v +
                                         "\" holds a ',', '=' or control character and cannot "
                                         "be mapped on the SEX line: it is read as U");
                }
                continue;
            }
            char guess = read == '?' ? GuessSex(v, digitsOnly) : read;
            auto parents = byParents.find(folded);
            if (parents != byParents.end() && parents->second != guess) {
                in->SexMapping.emplace_back(v, parents->second);
                in->Unsure.push_back("the sex text \"" + v + "\" was read as " +
                                     std::string(1, parents->second) +
                                     " from the people the parents' columns name");
                continue;
            }
            if (codes.Set != nullptr && codes.Set->Codes.count(folded) > 0)
                guess = codes.Set->Codes.at(folded);
            if (read != '?' && guess == read) continue;
            if (guess != 0) {
                in->SexMapping.emplace_back(v, guess);
            } else {
                in->Unsure.push_back("the sex text \"" + v +
                                     "\" says no M, F or U: add it to the SEX line as " + v +
                                     "=F (or =M, =U)");
            }
        }
        break;
    }
}

}  // namespace

std::vector<std::vector<std::string>> SampleRows(int fd, char lineEnd, char delimiter, bool csv,
                                                 int most, const std::string& tail,
                                                 std::vector<int>* lines) {
    std::vector<Row> rows;
    LineReader reader;
    reader.Attach(fd);
    reader.SetLineEnd(lineEnd);
    LineFields fields;
    fields.Configure(delimiter, kMostColumns - 1, tail);
    char* record = nullptr;
    std::size_t length = 0;
    bool unclosed = false;
    int line = 0;
    std::size_t cells = 0;
    // Very wide lines are read whole, and fewer of them.
    while (rows.size() < static_cast<std::size_t>(most) && cells < kMostCells) {
        LineReader::Result r =
            csv ? reader.NextCsv(static_cast<unsigned char>(delimiter), &record, &length, &unclosed)
                : reader.Next(&record, &length);
        if (r == LineReader::END || r == LineReader::READ_ERROR) break;
        ++line;
        if (r != LineReader::LINE || length == 0) continue;
        fields.Load(record, length, csv && !unclosed);
        if (lines != nullptr) lines->push_back(line);
        Row row(fields.FieldsOnLine());
        cells += row.size();
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = std::string(fields.Text(static_cast<int>(i)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string LineEndsOf(std::string_view head) {
    std::size_t crlf = 0, lf = 0, cr = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\n') {
            (i > 0 && head[i - 1] == '\r' ? crlf : lf) += 1;
        } else if (head[i] == '\r' && (i + 1 >= head.size() || head[i + 1] != '\n')) {
            ++cr;
        }
    }
    return crlf >= lf && crlf >= cr ? "CR LF" : lf >= cr ? "LF" : "CR";
}

std::optional<DateOrder> DateOrderOf(const std::vector<std::string>& values, bool* ambiguous) {
    *ambiguous = false;
    const DateOrder kOrders[] = {DateOrder::DMY, DateOrder::MDY, DateOrder::YMD};
    int converted[3] = {0, 0, 0};
    int impossible[3] = {0, 0, 0};
    std::string out;
    for (const std::string& v : values) {
        for (int o = 0; o < 3; ++o) {
            DateForm form = ConvertDate(v, kOrders[o], &out);
            converted[o] += form == DateForm::CONVERTED;
            impossible[o] += form == DateForm::IMPOSSIBLE;
        }
    }
    if (converted[2] > 0 && converted[2] >= converted[0] && converted[2] >= converted[1])
        return DateOrder::YMD;
    bool dmy = converted[0] > 0 && impossible[0] == 0;
    bool mdy = converted[1] > 0 && impossible[1] == 0;
    if (dmy && !mdy) return DateOrder::DMY;
    if (mdy && !dmy) return DateOrder::MDY;
    *ambiguous = dmy && mdy;
    return std::nullopt;
}

namespace {

// Reads `fd` from its start as `encoding` ("" for as it is): a temporary file of UTF-8 for
// UTF-16, else `fd` itself; the first bytes in *head.
int TextToRead(int fd, const std::string& utf16, std::string* head, int* decodedFd) {
    if (utf16.empty()) return fd;
    DecodedFile decoded = DecodeToUtf8(fd, utf16);
    if (decoded.Fd < 0) return fd;
    *decodedFd = decoded.Fd;
    head->assign(kSampleBytes, '\0');
    ssize_t got = ReadAt(decoded.Fd, head->data(), head->size(), 0);
    head->resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return decoded.Fd;
}

// The character set of the sample `head`; what to decode field texts from (empty for UTF-8)
// in *decodeFrom, and UTF-16 in *utf16.
void FindEncoding(const std::string& head, const std::string& given, SniffedInput* in,
                  std::string* decodeFrom, std::string* utf16) {
    if (HasUtf16Mark(head)) {
        in->Encoding = *utf16 = "UTF-16";
        return;
    }
    if (std::string order = Utf16WithoutMark(head); !order.empty() && given.empty()) {
        // The conversion tells it by the same zero bytes: no --encoding is needed.
        in->Encoding = *utf16 = order;
        in->EncodingNote = order + " without a byte-order mark, told by its zero bytes";
        return;
    }
    // A sample cut off at 1 MiB may end inside a character: look at whole lines.
    std::string_view whole = head;
    if (head.size() == kSampleBytes && head.rfind('\n') != std::string::npos)
        whole = whole.substr(0, head.rfind('\n'));
    bool bom = head.compare(0, 3, "\xEF\xBB\xBF") == 0;
    bool high = std::any_of(whole.begin(), whole.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::size_t stray = 0;
    if (bom || IsUtf8Text(whole)) {
        in->Encoding = high ? "UTF-8" : "ASCII";
    } else if (given.empty() && MostlyUtf8(whole, &stray)) {
        // The conversion reads it so too, and names the lines of the stray bytes.
        in->Encoding = "UTF-8";
        in->EncodingNote = StringPrintf(
            "UTF-8 but for %zu %s no UTF-8 character, told from its letters: the conversion "
            "writes each as U+FFFD and names its line",
            stray, stray == 1 ? "byte that begins" : "bytes that begin");
    } else if (!given.empty()) {
        in->Encoding = *decodeFrom = given;
        in->NeedsEncoding = true;
    } else {
        CharsetGuess guess = GuessSingleByteSet(whole);
        in->Encoding = *decodeFrom = guess.Encoding;
        in->NeedsEncoding = guess.Encoding != "CP1252";
        in->EncodingNote = GuessText(guess) + ", told from its letters";
        if (!guess.Other.empty()) {
            in->Unsure.push_back("the character set: " + guess.Label + " or " + guess.OtherLabel +
                                 "; give --encoding=" + guess.Other + " for the second");
        }
    }
}

// The number of fields of `row` that are not empty.
std::size_t Filled(const Row& row) {
    return static_cast<std::size_t>(
        std::count_if(row.begin(), row.end(), [](const std::string& f) { return !f.empty(); }));
}

}  // namespace

SniffedInput SniffInput(int fd, const std::string& given) {
    SniffedInput in;
    std::string head(kSampleBytes, '\0');
    ssize_t got = ReadAt(fd, head.data(), head.size(), 0);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    in.NotText = NotDelimitedText(head);
    if (!in.NotText.empty()) {
        in.Unsure.push_back("it is " + in.NotText);
        return in;
    }
    std::string encoding;  // to decode field texts from, empty for UTF-8
    std::string utf16;
    FindEncoding(head, given, &in, &encoding, &utf16);
    int decodedFd = -1;
    int readFd = TextToRead(fd, utf16, &head, &decodedFd);
    in.LineEnds = LineEndsOf(head);
    char lineEnd = LineEndOf(readFd);

    // The delimiter: the one that splits the most lines into the same number of fields.
    std::vector<Row> rows;
    std::vector<int> lineOf;
    std::size_t bestShare = 0;
    std::size_t bestCount = 0;
    for (char candidate : {',', ';', '\t', '|'}) {
        std::vector<Row> split = ReadRows(readFd, lineEnd, candidate, true);
        auto [count, lines] = CommonCount(split);
        if (count < 2) continue;
        if (lines > bestShare || (lines == bestShare && count > bestCount)) {
            bestShare = lines;
            bestCount = count;
            in.Delimiter = std::string(1, candidate);
            rows = std::move(split);
        }
    }
    if (in.Delimiter.empty()) {
        if (decodedFd >= 0) close(decodedFd);
        in.Unsure.push_back(head.empty() ? "it holds no line"
                                         : "no delimiter (comma, semicolon, tab or \"|\") "
                                           "splits the lines into the same number of fields");
        return in;
    }
    in.Csv = HasQuotes(readFd, lineEnd, in.Delimiter[0]);
    rows = SampleRows(readFd, lineEnd, in.Delimiter[0], in.Csv, kSniffRecords, {}, &lineOf);
    if (decodedFd >= 0) close(decodedFd);
    in.LinesRead = static_cast<int>(rows.size());
    if (std::any_of(rows.begin(), rows.end(), [](const Row& r) {
            return r.size() >= static_cast<std::size_t>(kMostColumns);
        })) {
        in.Unsure.push_back(
            StringPrintf("lines hold more than %d fields: only the first %d "
                         "are looked at",
                         kMostColumns - 1, kMostColumns - 1));
    }
    auto decode = [&](const std::string& text) {
        return encoding.empty() ? text : DecodeText(text, encoding);
    };

    // Title lines and lines of empty fields before the first line of the table are passed
    // over: the table begins at the first line with two fields or more filled.
    std::size_t first = 0;
    while (first < rows.size() && bestCount >= 3 && Filled(rows[first]) <= 1) ++first;
    if (first == rows.size()) first = 0;

    // The header row: names the table knows, or words above columns of numbers or dates.
    std::size_t matched = 0;
    for (const std::string& name : rows[first])
        matched += RoleOfHeader(decode(name)) != ColumnRole::NONE;
    auto valueLike = [](const std::string& v) { return IsNumberText(v) || LooksLikeDate(v); };
    bool headerValues = std::any_of(rows[first].begin(), rows[first].end(), valueLike);
    bool valuesBelow = false;
    for (std::size_t c = 0; c < rows[first].size() && !valuesBelow; ++c) {
        std::size_t n = 0, yes = 0;
        for (std::size_t r = first + 1; r < rows.size(); ++r) {
            if (c >= rows[r].size() || rows[r][c].empty()) continue;
            ++n;
            yes += valueLike(rows[r][c]);
        }
        valuesBelow = n > 0 && yes * 2 > n;
    }
    bool wordsOverValues = !headerValues && valuesBelow && rows.size() > first + 1;
    in.HeaderRow = matched >= 2 || (matched == 1 && rows[first].size() <= 2) || wordsOverValues;
    if (in.HeaderRow || first > 0) {
        in.HeaderLine = lineOf[first];
        in.SkippedLines = in.HeaderRow ? lineOf[first] : lineOf[first] - 1;
    }

    std::size_t columns = std::max(bestCount, in.HeaderRow ? rows[first].size() : 0);
    in.Columns.resize(columns);
    for (std::size_t r = first + (in.HeaderRow ? 1 : 0); r < rows.size(); ++r) {
        // Lines of empty fields (blank lines between families) hold no values.
        if (Filled(rows[r]) == 0) continue;
        for (std::size_t c = 0; c < columns; ++c)
            in.Columns[c].Values.push_back(c < rows[r].size() ? decode(rows[r][c]) : "");
    }
    if (in.HeaderRow) {
        for (std::size_t c = 0; c < rows[first].size(); ++c) {
            in.Columns[c].Header = decode(rows[first][c]);
            in.Columns[c].Role = RoleOfHeader(in.Columns[c].Header);
            in.Columns[c].OtherDatum = NamesOtherDatum(in.Columns[c].Header);
        }
        // A header name stands for one column: a second of the same single role is the
        // values' to tell.
        std::set<ColumnRole> seen;
        bool twoWholeNames = false;
        for (SniffedColumn& col : in.Columns) {
            bool single = EventTagOf(col.Role) == nullptr || IsEventDate(col.Role);
            if (col.Role != ColumnRole::NONE && single && !seen.insert(col.Role).second &&
                col.Role != ColumnRole::PLACE) {
                twoWholeNames = twoWholeNames || col.Role == ColumnRole::FULL_NAME;
                col.Role = ColumnRole::NONE;
            }
        }
        // Two columns headed as the name ("Name", "Name") are its two parts, not two whole
        // names: the values tell which is the surname.
        for (SniffedColumn& col : in.Columns) {
            if (twoWholeNames && col.Role == ColumnRole::FULL_NAME) col.Role = ColumnRole::NONE;
        }
        NamePartBesideOther(&in);
    }
    // A header name whose column's values say otherwise is dropped: reference numbers that are
    // no numbers, dates that are no dates (a "C" over names is a spreadsheet's column letter).
    for (std::size_t c = 0; c < in.Columns.size(); ++c) {
        SniffedColumn& col = in.Columns[c];
        std::size_t present = 0;
        bool against = false;
        if (col.Role == ColumnRole::REFN) against = Share(col.Values, IsNumberText, &present) < 0.5;
        if (IsEventDate(col.Role)) against = Share(col.Values, LooksLikeDate, &present) < 0.3;
        if (against && present > 0) {
            in.Unsure.push_back("the header \"" + col.Header + "\" of column " +
                                std::to_string(c + 1) + " says " + RoleName(col.Role) +
                                ", but its values do not: they were looked at as if unnamed");
            col.Role = ColumnRole::NONE;
        }
    }
    // Values decide every column no header name told; an unknown header takes nothing away.
    RolesFromValues(&in);
    SexTexts(&in);
    std::vector<std::string> dates;
    for (const SniffedColumn& col : in.Columns) {
        if (IsEventDate(col.Role)) dates.insert(dates.end(), col.Values.begin(), col.Values.end());
    }
    bool ambiguous = false;
    in.Dates = DateOrderOf(dates, &ambiguous);
    // Dates with no numeric form that needs an order (years, month names, "c. 1818") are
    // written in GEDCOM form too: any order reads them alike.
    bool anyDate = std::any_of(dates.begin(), dates.end(), [](const std::string& v) {
        return v.find_first_not_of(" \t") != v.npos;
    });
    if (!in.Dates && !ambiguous && anyDate) in.Dates = DateOrder::DMY;
    // Numeric dates written with dots (12.03.1850) stand day first wherever they are written
    // so; dates with '/' or '-' may stand month first.
    if (ambiguous) {
        bool dotted = true;
        std::string out;
        for (const std::string& v : dates) {
            if (ConvertDate(v, DateOrder::DMY, &out) == DateForm::CONVERTED &&
                v.find_first_of("/-") != std::string::npos)
                dotted = false;
        }
        if (dotted) {
            in.Dates = DateOrder::DMY;
            ambiguous = false;
            in.Unsure.push_back(
                "no day above 12 tells day from month in the numeric dates; written with dots, "
                "they were taken as day first (--dates=dmy)");
        }
    }
    if (ambiguous) {
        in.Unsure.push_back(
            "no day above 12 tells day from month in the numeric dates: add "
            "--dates=dmy or --dates=mdy to write them in GEDCOM form");
    }
    return in;
}
