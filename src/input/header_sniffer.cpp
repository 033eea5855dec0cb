#include "input/header_sniffer.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "common/reference_text.h"
#include "common/utility.h"
#include "engine/file_io.h"
#include "input/charset.h"
#include "input/decoder.h"
#include "input/line_fields.h"
#include "input/line_reader.h"
#include "input/sex_text.h"

namespace {

constexpr int kMostColumns = 1024;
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

// Without a header row: the roles the values show.
void RolesFromValues(SniffedInput* in) {
    std::vector<SniffedColumn>& cols = in->Columns;
    auto tell = [&](std::size_t i, ColumnRole role) {
        cols[i].Role = role;
        cols[i].FromValues = true;
    };
    std::size_t rows = static_cast<std::size_t>(in->LinesRead) - (in->HeaderRow ? 1U : 0U);
    std::set<std::string> numbers;
    std::optional<std::size_t> refn;
    for (std::size_t i = 0; i < cols.size() && !refn; ++i) {
        std::size_t present = 0;
        double share = Share(cols[i].Values, IsNumberText, &present);
        std::set<int> distinct;
        for (const std::string& v : cols[i].Values)
            if (IsNumberText(v)) distinct.insert(ReadReferenceText(v.c_str()).Number);
        if (share >= 0.9 && present * 10 >= rows * 9 && distinct.size() * 10 >= present * 9) {
            refn = i;
            for (int n : distinct) numbers.insert(std::to_string(n));
        }
    }
    if (refn) {
        tell(*refn, ColumnRole::REFN);
    } else {
        in->Unsure.push_back("no column holds a distinct number on every line");
    }
    std::optional<std::size_t> sex;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].Role != ColumnRole::NONE) continue;
        std::size_t present = 0;
        double share = Share(
            cols[i].Values,
            [](const std::string& v) {
                char s = ReadSexText(v, SexMapping{});
                return v.size() <= 12 && !IsNumberText(v) &&
                       (s == 'M' || s == 'F' || s == 'U' || GuessSex(v, false) != 0);
            },
            &present);
        if (present > 0 && share >= 0.95) {
            tell(i, ColumnRole::SEX);
            sex = i;
            break;
        }
    }
    std::vector<std::size_t> parents;
    for (std::size_t i = 0; i < cols.size() && refn; ++i) {
        if (cols[i].Role != ColumnRole::NONE) continue;
        std::size_t present = 0;
        double share = Share(
            cols[i].Values,
            [&](const std::string& v) {
                return IsNumberText(v) &&
                       numbers.count(std::to_string(ReadReferenceText(v.c_str()).Number)) > 0;
            },
            &present);
        if (present > 0 && share >= 0.5 && Share(cols[i].Values, IsNumberText) >= 0.9)
            parents.push_back(i);
    }
    if (parents.size() >= 2) {
        // The father's column names men: the sex of the people it names decides.
        std::size_t father = parents[0];
        std::size_t mother = parents[1];
        if (sex) {
            std::map<int, char> sexOf;
            for (std::size_t r = 0; r < cols[*refn].Values.size(); ++r) {
                if (r < cols[*sex].Values.size())
                    sexOf[ReadReferenceText(cols[*refn].Values[r].c_str()).Number] =
                        ReadSexText(cols[*sex].Values[r], SexMapping{});
            }
            auto women = [&](std::size_t c) {
                return Share(cols[c].Values, [&](const std::string& v) {
                    return sexOf[ReadReferenceText(v.c_str()).Number] == 'F';
                });
            };
            if (women(father) > women(mother)) std::swap(father, mother);
        } else {
            in->Unsure.push_back("the father's column was told from the mother's by their order");
        }
        tell(father, ColumnRole::FATHER);
        tell(mother, ColumnRole::MOTHER);
    } else if (parents.size() == 1) {
        in->Unsure.push_back(
            "only one column refers to other lines' numbers: it was taken for "
            "the father; make it MOTHER if it names mothers");
        tell(parents[0], ColumnRole::FATHER);
    }
    std::vector<std::size_t> dates;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].Role != ColumnRole::NONE) continue;
        std::size_t present = 0;
        if (Share(cols[i].Values, LooksLikeDate, &present) >= 0.6 && present > 0)
            dates.push_back(i);
    }
    const ColumnRole kDateRoles[] = {ColumnRole::BIRTH_DATE, ColumnRole::DEATH_DATE};
    for (std::size_t d = 0; d < dates.size() && d < 2; ++d) {
        tell(dates[d], kDateRoles[d]);
        // A column of text right after a date is taken for its place.
        std::size_t next = dates[d] + 1;
        // Short texts only: a note after a date is no place.
        auto fewWords = [](const std::string& v) {
            return std::count(v.begin(), v.end(), ' ') < 3 && v.size() <= 40;
        };
        if (next < cols.size() && cols[next].Role == ColumnRole::NONE &&
            Share(cols[next].Values, LooksLikeDate) < 0.2 &&
            Share(cols[next].Values, IsNumberText) < 0.2 &&
            Share(cols[next].Values, fewWords) >= 0.9) {
            tell(next, ColumnRole::PLACE);
            in->Unsure.push_back(StringPrintf(
                "the short texts of column %zu, after the dates of column %zu, were taken for "
                "their place",
                next + 1, dates[d] + 1));
        }
    }
    if (!dates.empty()) {
        in->Unsure.push_back(dates.size() == 1
                                 ? "the column of dates was taken for the birth"
                                 : "the first two columns of dates were taken for birth and "
                                   "death; change the EVENT tags if they are others");
    }
    std::vector<std::size_t> names;
    for (std::size_t i = 0; i < cols.size() && names.size() < 2; ++i) {
        if (cols[i].Role != ColumnRole::NONE) continue;
        std::size_t present = 0;
        double share = Share(
            cols[i].Values,
            [](const std::string& v) {
                return std::none_of(v.begin(), v.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
            },
            &present);
        if (present > 0 && share >= 0.9) names.push_back(i);
    }
    if (names.size() == 2) {
        tell(names[0], ColumnRole::SURNAME);
        tell(names[1], ColumnRole::GIVEN);
        in->Unsure.push_back(
            "the first two columns of words were taken for the surname and the given name");
    } else if (names.size() == 1) {
        tell(names[0], ColumnRole::FULL_NAME);
        in->Unsure.push_back("the one column of words was taken for the whole name");
    }
    in->Unsure.push_back("without a header row the other columns are left out (commented)");
}

// The sex texts the SEX column holds that the conversion would not read as M, F or U.
void SexTexts(SniffedInput* in) {
    for (const SniffedColumn& col : in->Columns) {
        if (col.Role != ColumnRole::SEX) continue;
        bool digitsOnly =
            Share(col.Values, [](const std::string& v) {
                return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
            }) == 1.0;
        std::set<std::string> seen;
        for (const std::string& v : col.Values) {
            if (v.empty() || ReadSexText(v, SexMapping{}) != '?') continue;
            std::string folded = FoldCase(v);
            if (!seen.insert(folded).second) continue;
            char guess = GuessSex(v, digitsOnly);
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
                                                 int most, const std::string& tail) {
    std::vector<Row> rows;
    LineReader reader;
    reader.Attach(fd);
    reader.SetLineEnd(lineEnd);
    LineFields fields;
    fields.Configure(delimiter, kMostColumns - 1, tail);
    char* record = nullptr;
    std::size_t length = 0;
    bool unclosed = false;
    while (rows.size() < static_cast<std::size_t>(most)) {
        LineReader::Result r =
            csv ? reader.NextCsv(static_cast<unsigned char>(delimiter), &record, &length, &unclosed)
                : reader.Next(&record, &length);
        if (r == LineReader::END || r == LineReader::READ_ERROR) break;
        if (r != LineReader::LINE || length == 0) continue;
        fields.Load(record, length, csv && !unclosed);
        Row row(fields.FieldsOnLine());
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

SniffedInput SniffInput(int fd, const std::string& given) {
    SniffedInput in;
    int readFd = fd;
    int decodedFd = -1;
    std::string head(kSampleBytes, '\0');
    ssize_t got = ReadAt(fd, head.data(), head.size(), 0);
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    std::string encoding;  // to decode field texts from, empty for UTF-8
    if (HasUtf16Mark(head)) {
        // The conversion decodes such a file whole, and so is it looked at.
        DecodedFile decoded = DecodeToUtf8(fd, "UTF-16");
        if (decoded.Fd >= 0) readFd = decodedFd = decoded.Fd;
        in.Encoding = "UTF-16";
        head.resize(0);
        head.resize(kSampleBytes);
        got = ReadAt(readFd, head.data(), head.size(), 0);
        head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    } else {
        // A sample cut off at 1 MiB may end inside a character: look at whole lines.
        std::string_view whole = head;
        if (head.size() == kSampleBytes && head.rfind('\n') != std::string::npos)
            whole = whole.substr(0, head.rfind('\n'));
        bool bom = head.compare(0, 3, "\xEF\xBB\xBF") == 0;
        bool high = std::any_of(whole.begin(), whole.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (bom || IsUtf8Text(whole)) {
            in.Encoding = high ? "UTF-8" : "ASCII";
        } else if (!given.empty()) {
            in.Encoding = encoding = given;
            in.NeedsEncoding = true;
        } else {
            in.Encoding = "Windows-1252";
            encoding = "CP1252";
        }
    }
    in.LineEnds = LineEndsOf(head);
    char lineEnd = LineEndOf(readFd);

    // The delimiter: the one that splits the most lines into the same number of fields.
    std::vector<Row> rows;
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
    if (!in.Csv) rows = ReadRows(readFd, lineEnd, in.Delimiter[0], false);
    if (decodedFd >= 0) close(decodedFd);
    in.LinesRead = static_cast<int>(rows.size());

    // The header row: names the table knows, or words above a column of numbers.
    auto decode = [&](const std::string& text, const std::string& from) {
        return from.empty() ? text : DecodeText(text, from);
    };
    auto known = [&](const std::string& from) {
        std::size_t n = 0;
        for (const std::string& name : rows[0])
            n += RoleOfHeader(decode(name, from)) != ColumnRole::NONE;
        return n;
    };
    std::size_t matched = known(encoding);
    if (encoding == "CP1252") {
        // Russian exports in Windows-1251 read as Windows-1252 give no names the table holds.
        std::size_t cyrillic = known("CP1251");
        if (cyrillic > matched) {
            encoding = "CP1251";
            in.Encoding = "CP1251";
            in.NeedsEncoding = true;
            matched = cyrillic;
        }
    }
    std::size_t numbered = 0;
    for (std::size_t r = 1; r < rows.size(); ++r)
        numbered += !rows[r].empty() && IsNumberText(rows[r][0]);
    bool wordsOverNumbers = !rows[0].empty() && !IsNumberText(rows[0][0]) && rows.size() > 1 &&
                            numbered * 2 > rows.size() - 1;
    in.HeaderRow = matched >= 2 || (matched == 1 && rows[0].size() <= 2) || wordsOverNumbers;

    std::size_t columns = std::max(bestCount, in.HeaderRow ? rows[0].size() : 0);
    in.Columns.resize(columns);
    for (std::size_t r = in.HeaderRow ? 1 : 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            in.Columns[c].Values.push_back(c < rows[r].size() ? decode(rows[r][c], encoding) : "");
        }
    }
    if (in.HeaderRow) {
        for (std::size_t c = 0; c < rows[0].size(); ++c) {
            in.Columns[c].Header = decode(rows[0][c], encoding);
            in.Columns[c].Role = RoleOfHeader(in.Columns[c].Header);
        }
        bool refn = std::any_of(in.Columns.begin(), in.Columns.end(),
                                [](const SniffedColumn& c) { return c.Role == ColumnRole::REFN; });
        if (!refn) {
            // A number column under a name the table does not hold (or the first column).
            for (SniffedColumn& col : in.Columns) {
                if (col.Role == ColumnRole::NONE && Share(col.Values, IsNumberText) >= 0.9) {
                    col.Role = ColumnRole::REFN;
                    col.FromValues = true;
                    in.Unsure.push_back("no header names the reference number: the column \"" +
                                        col.Header + "\" of numbers was taken for it");
                    break;
                }
            }
        }
    } else {
        RolesFromValues(&in);
    }
    SexTexts(&in);
    std::vector<std::string> dates;
    for (const SniffedColumn& col : in.Columns) {
        if (IsEventDate(col.Role)) dates.insert(dates.end(), col.Values.begin(), col.Values.end());
    }
    bool ambiguous = false;
    in.Dates = DateOrderOf(dates, &ambiguous);
    if (ambiguous) {
        in.Unsure.push_back(
            "no day above 12 tells day from month in the numeric dates: add "
            "--dates=dmy or --dates=mdy to write them in GEDCOM form");
    }
    return in;
}
