// Reading the input file: lines, their splitting into fields, and the accessors that hand the
// fields out by their meaning.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/utility.h"
#include "input_fixture.h"

namespace {

using Fields = std::vector<std::optional<std::string>>;
// Stands for a null pointer from an accessor, so the tables can tell a field that is absent from
// one that holds only blanks.
constexpr std::nullopt_t kAbsent = std::nullopt;
const std::string kBom = "\xEF\xBB\xBF";
// Where char is signed this byte is -1, the usual value of EOF. A reader that kept its input in a
// char and compared it with EOF would stop in the middle of the line.
const char kByte255 = static_cast<char>(0xFF);

// Expects every datum of the current line to be absent.
void ExpectAllAbsent(const ASCII_FILE& f) {
    // These eight accessors report an absent field as null, while getEvent() and getGedcom()
    // report it as an empty string, hence the two kinds of check.
    for (const char* text :
         {f.getRefN(), f.getMother(), f.getFather(), f.getSex(), f.getOccupation(),
          f.getFirstName(), f.getLastName(), f.getMiddleName()}) {
        EXPECT_EQ(text, nullptr);
    }
    std::string label, date, place, value;
    // The tags come from the descriptor, not from the line, so the label is not checked here. A
    // layout without EVENT or pass-through lines gives these loops nothing to do.
    for (int i = 0; i < f.getLayout().getEventCount(); ++i) {
        f.getEvent(i, &label, &date, &place);
        EXPECT_EQ(date, "");
        EXPECT_EQ(place, "");
    }
    for (int i = 0; i < f.getLayout().getGedcomCount(); ++i) {
        f.getGedcom(i, &label, &value);
        EXPECT_EQ(value, "");
    }
}

}  // namespace

// Each content is one line, read with a layout of four fields; fields the line does not reach are
// expected as absent. The quotes go after the split: "","," a"b",x without the blank is cut at its
// commas into "" and " and "a"b" and x. The first two are empty once their quotes are gone, so
// they count as absent, and the third keeps its inner quote as a"b.
TEST(InputLine, SplitsIntoFields) {
    struct Case {
        // A std::string, because one case holds NUL bytes: its length of 8 is given outright,
        // since a constructor from a plain literal would stop at the first NUL.
        std::string content;  // the whole file
        Fields fields;
    } cases[] = {
        {"A,B,,D\n", {"A", "B", kAbsent, "D"}},
        {"A,B,\n", {"A", "B", kAbsent, kAbsent}},
        {",A\n", {kAbsent, "A", kAbsent, kAbsent}},
        // Quotes do not protect a delimiter; one goes from each end of a field.
        {"\"Smith, John\",12\n", {"Smith", " John", "12", kAbsent}},
        {"\"\",\",\"a\"b\",x\n", {kAbsent, kAbsent, "a\"b", "x"}},
        {"  A  , B ,C\n", {"  A  ", " B ", "C", kAbsent}},
        {"A,B,C,D,E,F\n", {"A", "B", "C", "D"}},  // fields past the layout are ignored
        // The CR of a CR LF line end is never part of a field, also not behind a quote.
        {"A,B\r\n", {"A", "B", kAbsent, kAbsent}},
        {"A,B,\r\n", {"A", "B", kAbsent, kAbsent}},
        {"\"A\",\"B\"\r\n", {"A", "B", kAbsent, kAbsent}},
        {std::string("A\0B,\0,C\n", 8), {"A B", " ", "C", kAbsent}},  // NUL bytes become blanks
        {kBom + "13,X\n", {"13", "X", kAbsent, kAbsent}},             // the byte-order mark goes
        {"A,B", {"A", "B", kAbsent, kAbsent}},  // a last line without a line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        TempDir dir;
        auto in = LoadInput(dir, std::string("DEL=,\n") + kFourFields, c.content);
        ASSERT_EQ(in->error, SUCCESS);
        ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
        EXPECT_EQ(FourFields(*in->file), c.fields);
        // A second record here would mean that the line was cut in two, or that a last line
        // without a line end was handed out twice.
        EXPECT_EQ(in->file->ReadAndParseRecord(), ERROR_EOF);
    }
}

// With a single field in the layout a line needs no delimiter to be a record: three blanks give
// SUCCESS here, but ERROR_NO_FIELDS in the four-field layout of the next test.
TEST(InputLine, SingleFieldLayouts) {
    struct Case {
        const char* delimiterLine;
        std::string content;
        std::string field;
    } cases[] = {
        {"", "A,B;C\tD\n", "A,B;C\tD"},  // no DEL: the whole line, whatever bytes it holds
        {"", std::string("A") + kByte255 + "B\n", std::string("A") + kByte255 + "B"},
        {"", "   \n", "   "},          // a line of blanks is a record
        {"DEL=\n", "A,B\r\n", "A,B"},  // DEL= empty: the whole line, without its line end
        {"DEL=\n", "A,B", "A,B"},
        {"DEL=,\n", "A,B\n", "A"},
        {"DEL=,\n", "   \n", "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.delimiterLine) + c.content));
        TempDir dir;
        auto in = LoadInput(dir, std::string(c.delimiterLine) + "REFN=1\nEND\n", c.content);
        ASSERT_EQ(in->error, SUCCESS);
        ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
        // Must stop the test on null, because building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(in->file->getRefN(), nullptr);
        EXPECT_EQ(std::string(in->file->getRefN()), c.field);
        EXPECT_EQ(in->file->ReadAndParseRecord(), ERROR_EOF);
    }
}

TEST(InputLine, StatusOfEachKindOfLineAndTheRewind) {
    TempDir dir;
    // The EVENT and NOTE lines give ExpectAllAbsent() an event and a pass-through slot to check
    // besides the eight plain accessors.
    auto in = LoadInput(dir, std::string("DEL=,\n") + kFourFields + "EVENT=BIRT,3,4\nNOTE=1\n",
                        "1,a\n\n\r\nNODELIMITER\n   \n2,b,c,d\n3,c");
    ASSERT_EQ(in->error, SUCCESS);
    ASCII_FILE& f = *in->file;
    struct Step {
        int status;
        const char* refn;  // null: every datum absent
    } steps[] = {
        {SUCCESS, "1"},
        {ERROR_EOL, nullptr},
        {ERROR_EOL, nullptr},  // CR LF alone is an empty line as well
        {ERROR_NO_FIELDS, nullptr},
        {ERROR_NO_FIELDS, nullptr},  // blanks without a delimiter in a four-field layout
        {SUCCESS, "2"},
        {SUCCESS, "3"},
        {ERROR_EOF, nullptr},
        {ERROR_EOF, nullptr},
    };
    // The first pass reads past the end of the file twice, so the second succeeds only if
    // ResetInput() clears the end-of-file state and the record number as well as the position.
    for (int pass = 1; pass <= 2; ++pass) {
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " read " << i + 1);
            EXPECT_EQ(f.ReadAndParseRecord(), steps[i].status);
            // Rejected lines count too, so "2,b,c,d" is record 6 although only one record before
            // it was good. Reads at the end of the file leave the number at 7, the count of lines.
            EXPECT_EQ(f.getRecordNumber(), std::min<int>(static_cast<int>(i) + 1, 7));
            if (steps[i].refn != nullptr) {
                ASSERT_NE(f.getRefN(), nullptr);
                EXPECT_STREQ(f.getRefN(), steps[i].refn);
            } else {
                // After a rejected line or the end of the file, nothing of the last good record
                // may still be handed out.
                ExpectAllAbsent(f);
            }
        }
        // Back to the first line after the end of the file.
        ASSERT_EQ(f.ResetInput(), SUCCESS);
    }
}

TEST(InputLine, LongLinesAreReadWholeUpTo1MiB) {
    constexpr std::size_t kMax = LineReader::kMaxLine;
    // Builds a line of exactly the given length, its number and comma included, so the second
    // field is two bytes shorter: 700 gives 698.
    auto line = [](char number, std::size_t length) {
        std::string text = std::string(1, number) + ",";
        return text + std::string(length - text.size(), 'x');
    };
    std::string content = line('1', 700) + "\n" + line('2', 5000) + "\n" + line('3', kMax) + "\n" +
                          line('4', kMax + 1) + "\n" + "5,e\n" + line('6', 3 * kMax) + "\n" +
                          line('7', kMax) + "\r\n" + "8,h\n" + line('9', kMax + 1);
    TempDir dir;
    auto in = LoadInput(dir, std::string("DEL=,\n") + kFourFields, content);
    ASSERT_EQ(in->error, SUCCESS);
    ASCII_FILE& f = *in->file;
    struct Step {
        int status;
        const char* refn;
        std::size_t secondLength;
    } steps[] = {
        {SUCCESS, "1", 698},
        {SUCCESS, "2", 4998},
        {SUCCESS, "3", kMax - 2},  // exactly 1 MiB: still a line
        {ERROR_LINE_TOO_LONG, nullptr, 0},
        {SUCCESS, "5", 1},  // the next line is read normally
        {ERROR_LINE_TOO_LONG, nullptr, 0},
        {SUCCESS, "7", kMax - 2},  // the CR of its line end does not count
        {SUCCESS, "8", 1},
        {ERROR_LINE_TOO_LONG, nullptr, 0},  // the last line, without a line end
        {ERROR_EOF, nullptr, 0},
    };
    for (int pass = 1; pass <= 2; ++pass) {
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " read " << i + 1);
            ASSERT_EQ(f.ReadAndParseRecord(), steps[i].status);
            // An overlong line counts once whatever its length, so "8,h" is record 8 with two such
            // lines before it. The tenth read meets the end of the file and leaves the number at
            // 9.
            EXPECT_EQ(f.getRecordNumber(), std::min<int>(static_cast<int>(i) + 1, 9));
            if (steps[i].refn == nullptr) {
                ExpectAllAbsent(f);
                continue;
            }
            ASSERT_NE(f.getRefN(), nullptr);
            EXPECT_STREQ(f.getRefN(), steps[i].refn);
            // The four-field layout hands out its second field as the sex text, so getSex() gives
            // the run of x's to measure.
            ASSERT_NE(f.getSex(), nullptr);
            EXPECT_EQ(std::strlen(f.getSex()), steps[i].secondLength);
        }
        ASSERT_EQ(f.ResetInput(), SUCCESS);
    }
}

TEST(Accessors, HandOutEachDatumByItsMeaning) {
    TempDir dir;
    // EVENT counts fields from 1 and pass-through lines count from 0: DEAT,13 takes the thirteenth
    // field, 1920, while NOTE=13 takes the fourteenth, "a note". The birth place is joined from
    // fields 10 to 12, of which the empty eleventh is left out.
    auto in = LoadInput(dir,
                        "DEL=,\nREFN=1\nNAME=2,3,4\nSEX=5\nOCCU=6\nFATHER=7\nMOTHER=8\n"
                        "EVENT=BIRT,9,10,11,12\nEVENT=DEAT,13\nNOTE=13\nRELI=20\nEND\n",
                        "1,Carl,Johan,Lind,M,   ,11,12,1850,Holm,,Dale,1920,a note\n"
                        "2,Anna,,Berg,\"\",,,,,,,Dale\n"
                        "3,Eva,,Berg,F\n");
    ASSERT_EQ(in->error, SUCCESS);
    ASCII_FILE& f = *in->file;
    EXPECT_EQ(std::string(f.getIfilename()), in->inputPath);
    // Turns null into an absent value, so all eight data of a record can be compared at once and
    // null never reaches a std::string.
    auto text = [](const char* p) {
        return p != nullptr ? std::optional<std::string>(p) : std::nullopt;
    };
    struct Expected {
        Fields data;  // refn, first, middle, last, sex, occupation, father, mother
        std::string birthDate, birthPlace, deathDate, note;
    } expected[] = {
        {{"1", "Carl", "Johan", "Lind", "M", "   ", "11", "12"},
         "1850",
         "Holm, Dale",
         "1920",
         "a note"},
        {{"2", "Anna", kAbsent, "Berg", kAbsent, kAbsent, kAbsent, kAbsent}, "", "Dale", "", ""},
        {{"3", "Eva", kAbsent, "Berg", "F", kAbsent, kAbsent, kAbsent}, "", "", "", ""},
    };
    // The fullest line comes first, so a date, place or note left over from it would show up in
    // the two shorter records that follow.
    for (const Expected& e : expected) {
        SCOPED_TRACE(*e.data[0]);
        ASSERT_EQ(f.ReadAndParseRecord(), SUCCESS);
        EXPECT_EQ((Fields{text(f.getRefN()), text(f.getFirstName()), text(f.getMiddleName()),
                          text(f.getLastName()), text(f.getSex()), text(f.getOccupation()),
                          text(f.getFather()), text(f.getMother())}),
                  e.data);
        // The strings start with text so that an accessor which leaves its output untouched for an
        // absent field fails: the result has to be an empty string, not the old content.
        std::string label = "stale", date = "stale", place = "stale", value = "stale";
        // Slots are numbered in descriptor order, from 0, and exist for every record: record 3 has
        // no birth data, but slot 0 still gives the label BIRT.
        ASSERT_EQ(f.getLayout().getEventCount(), 2);
        f.getEvent(0, &label, &date, &place);
        EXPECT_EQ(label, "BIRT");
        EXPECT_EQ(date, e.birthDate);
        EXPECT_EQ(place, e.birthPlace);
        f.getEvent(1, &label, &date, &place);
        EXPECT_EQ(label, "DEAT");
        EXPECT_EQ(date, e.deathDate);
        EXPECT_EQ(place, "");
        ASSERT_EQ(f.getLayout().getGedcomCount(), 2);
        f.getGedcom(0, &label, &value);
        EXPECT_EQ(label, "NOTE");
        EXPECT_EQ(value, e.note);
        f.getGedcom(1, &label, &value);  // a field no line reaches
        EXPECT_EQ(label, "RELI");
        EXPECT_EQ(value, "");
    }
}

TEST(Accessors, PlacePartsAreJoinedWithCommaAndBlank) {
    struct Case {
        const char* places;  // fields 2 to 4 of the line
        const char* joined;
    } cases[] = {
        {"Holm,Sundby,Dale", "Holm, Sundby, Dale"},
        {"Holm,,Dale", "Holm, Dale"},
        {",,Dale", "Dale"},
        {"Holm,,", "Holm"},
        {",Sundby,", "Sundby"},
        {",,", ""},
        {"\"\", ,Dale", " , Dale"},  // a blank is a present part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        TempDir dir;
        // The empty item after RESI is the date's place in the EVENT line. This event therefore
        // has no date field, and fields 2 to 4 are all place parts.
        auto in = LoadInput(dir, "DEL=,\nREFN=1\nEVENT=RESI,,2,3,4\nEND\n",
                            std::string("1,") + c.places + "\n");
        ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
        // Only the date starts with text, because it is expected to be empty in every case.
        std::string label, date = "stale", place;
        in->file->getEvent(0, &label, &date, &place);
        EXPECT_EQ(date, "");
        EXPECT_EQ(place, c.joined);
    }
}

TEST(Accessors, LongTextsAreHandedOutWhole) {
    // A different letter for each kind of text shows at once if one field is handed out in place
    // of another.
    const std::string kPart(300, 'p'), kDate(60, 'd'), kNote(2000, 'n');
    TempDir dir;
    auto in =
        LoadInput(dir, "DEL=,\nREFN=1\nEVENT=BIRT,2,3,4,5\nNOTE=5\nEND\n",
                  "1," + kDate + "," + kPart + "," + kPart + "," + kPart + "," + kNote + "\n");
    ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
    std::string label, date, place, value;
    in->file->getEvent(0, &label, &date, &place);
    EXPECT_EQ(date, kDate);
    // Three parts of 300 and two separators of 2 make 904 characters, which must arrive without
    // being cut.
    EXPECT_EQ(place, kPart + ", " + kPart + ", " + kPart);
    // NOTE=5 counts from 0 and so means the sixth field, the 2000 n's, whereas the 5 in the EVENT
    // line means the fifth, the last place part.
    in->file->getGedcom(0, &label, &value);
    EXPECT_EQ(value, kNote);
}
