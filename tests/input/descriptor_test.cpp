// Reading the record descriptor: the keywords, the mapping they set up, and the notes for lines
// that cannot be used as they stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/utility.h"
#include "input_fixture.h"

namespace {

// Every test here goes through Load and then checks two things: the layout of the file it returns
// and the console text of that same load. The tests that need a failing descriptor do without this
// fixture, because Load expects SUCCESS.
class DescriptorTest : public ::testing::Test {
protected:
    // Each call replaces `loaded`, which destroys the previous input. A reference kept from an
    // earlier call is then dangling, so a test must finish with one layout before it loads the
    // next.
    const ASCII_FILE& Load(const std::string& descriptor) {
        loaded = LoadInput(dir, descriptor);
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot
        // stand in a function that returns a reference. After a failure here the test therefore
        // goes on with the file as it is.
        EXPECT_EQ(loaded->error, SUCCESS);
        return *loaded->file;
    }
    // The console text of a note on descriptor line `line`.
    std::string Note(int line, const std::string& text) const {
        // The text goes in as an argument and not as part of the format, so a percent sign in it
        // would be printed as it stands.
        return StringPrintf(".... %s line %d: %s\n", (dir / "people.DSC").c_str(), line,
                            text.c_str());
    }
    // Holds the output of the latest Load only. The tests that load several descriptors compare it
    // whole after each one and rely on nothing being left from the one before.
    std::string Transcript() const { return loaded->console.Transcript(); }

    // Declared before `loaded`, so it is destroyed after it: the loaded input is gone before the
    // directory object its files were written through.
    TempDir dir;
    std::unique_ptr<LoadedInput> loaded;
};

// A pass-through tag as the layout stores it. The defaulted comparison lets a test compare whole
// vectors, which checks number, order, labels and indexes in one step.
struct Tag {
    std::string label;
    int inx;
    bool operator==(const Tag&) const = default;
};

// Copies the slots in stored order, so that an expected list also fixes the order of the
// descriptor lines.
std::vector<Tag> Tags(const ASCII_FILE& file) {
    std::vector<Tag> tags;
    for (int i = 0; i < file.getLayout().getGedcomCount(); ++i) {
        tags.push_back(
            {file.getLayout().getGedcomSlot(i).Label, file.getLayout().getGedcomSlot(i).Inx});
    }
    return tags;
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Tag. A
// failed comparison then shows "RELI" 13 instead of the bytes of the struct.
void PrintTo(const Tag& tag, std::ostream* os) {
    *os << '"' << tag.label << "\" " << tag.inx;
}

}  // namespace

// Field numbers of the keywords count from 1 and the layout's indexes from 0, so REFN=1 is stored
// as 0. The order LFM hands out the NAME positions as last, first, middle: 2,3,4 become Last 1,
// First 2 and Middle 3.
TEST_F(DescriptorTest, TheDocumentedExampleMapsEveryField) {
    const ASCII_FILE& f = Load(
        "; family list, one person per line\n"
        "DEL=,\nREFN=1\nNAME=2,3,4,LFM\nSEX=5\nFATHER=6\nMOTHER=7\nEVENT=BIRT,8,9,10,11\n"
        "OCCU=12\nEVENT=DEAT,13\nRELI=13\nEND\n");
    EXPECT_EQ(f.getLayout().getDelimeter(), ',');
    EXPECT_EQ(f.getLayout().getRefnInx(), 0);
    EXPECT_EQ(f.getLayout().getNameIndex().Last, 1);
    EXPECT_EQ(f.getLayout().getNameIndex().First, 2);
    EXPECT_EQ(f.getLayout().getNameIndex().Middle, 3);
    EXPECT_EQ(f.getLayout().getNameIndex().Format, 2);
    EXPECT_EQ(f.getLayout().getSexInx(), 4);
    EXPECT_EQ(f.getLayout().getFatherInx(), 5);
    EXPECT_EQ(f.getLayout().getMotherInx(), 6);
    EXPECT_EQ(f.getLayout().getOccupationInx(), 11);
    ASSERT_EQ(f.getLayout().getEventCount(), 2);
    EXPECT_EQ(f.getLayout().getEventSlot(0).Label, "BIRT");
    EXPECT_EQ(f.getLayout().getEventSlot(0).Date, 7);
    EXPECT_EQ(f.getLayout().getEventSlot(0).Place, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(f.getLayout().getEventSlot(1).Label, "DEAT");
    EXPECT_EQ(f.getLayout().getEventSlot(1).Date, 12);
    EXPECT_TRUE(f.getLayout().getEventSlot(1).Place.empty());
    // RELI=13 and EVENT=DEAT,13 do not mean the same field. The event's date is stored as 12,
    // while a pass-through number is kept unchanged as 13.
    EXPECT_EQ(Tags(f), (std::vector<Tag>{{"RELI", 13}}));
    // The 13 comes from RELI; the largest index among the other keywords is 12.
    EXPECT_EQ(f.getLayout().getMaxIndex(), 13);
    // Compared whole, not searched, so that an unexpected note on any line of the example fails
    // the test.
    EXPECT_EQ(Transcript(), "...Max Index = 13\n");
}

// An index of -1 stands for no field. Zero, an empty value and a value without digits all end
// there without a note; a negative number or one above 65535 also ends there, but with a note. At
// the upper edge 65535 is still accepted and stored as 65534.
TEST_F(DescriptorTest, SingleFieldNumbers) {
    // Takes the number as text, so the note can be checked for repeating the digits of the line
    // even where they exceed 32 bits.
    const std::string kOutside = "field number %s of REFN is outside 1 to 65535; REFN is left out";
    struct Case {
        const char* line;
        int refn;
        // Empty in all rows on purpose: a spelling such as "refn" or "REFN " that was not
        // recognised as the keyword could otherwise turn up as a pass-through tag.
        std::vector<Tag> tags;
        std::string note;  // on line 2, or none
    } cases[] = {
        {"REFN=1", 0, {}, ""},
        {"REFN=0", -1, {}, ""},
        {"REFN=", -1, {}, ""},
        {"REFN=x", -1, {}, ""},
        {"REFN= 7", 6, {}, "blanks around REFN or its \"=\" are left out: read as REFN=7"},
        {"REFN=+4", 3, {}, ""},
        {"REFN=4th", 3, {}, ""},
        {"REFN=2=9", 1, {}, ""},  // text after a second '=' is not part of the value
        {"REFN=65535", 65534, {}, ""},
        {"refn=1", 0, {}, ""},  // keywords in any case
        {"Refn=3", 2, {}, ""},
        {"REFN =1", 0, {}, "blanks around REFN or its \"=\" are left out: read as REFN=1"},
        {"REFN=-3", -1, {}, StringPrintf(kOutside.c_str(), "-3")},
        {"REFN=65536", -1, {}, StringPrintf(kOutside.c_str(), "65536")},
        // Would read as 2 once cut to 32 bits.
        {"REFN=4294967298", -1, {}, StringPrintf(kOutside.c_str(), "4294967298")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ASCII_FILE& f = Load(std::string("DEL=,\n") + c.line + "\nEND\n");
        EXPECT_EQ(f.getLayout().getRefnInx(), c.refn);
        EXPECT_EQ(Tags(f), c.tags);
        // Starts from -1 when REFN maps nothing, and the transcript is then expected to say
        // "...Max Index = -1".
        int maxIndex = c.refn;
        for (const Tag& t : c.tags) maxIndex = std::max(maxIndex, t.inx);
        EXPECT_EQ(f.getLayout().getMaxIndex(), maxIndex);
        EXPECT_EQ(Transcript(), (c.note.empty() ? "" : Note(2, c.note)) +
                                    StringPrintf("...Max Index = %d\n", maxIndex));
    }
}

// The final indexes 0, 5, 2, 3, 4 and 6 all differ, so two keywords storing into each other's
// place cannot go unnoticed.
TEST_F(DescriptorTest, EachSingleFieldKeywordSetsItsOwnIndexAndTheLastLineCounts) {
    const ASCII_FILE& f =
        Load("REFN=9\nSEX=2\nOCCU=3\nFATHER=4\nMOTHER=5\nSPOUSE=7\nREFN=1\nSEX=6\nEND\n");
    EXPECT_EQ(f.getLayout().getRefnInx(), 0);
    EXPECT_EQ(f.getLayout().getSexInx(), 5);
    EXPECT_EQ(f.getLayout().getOccupationInx(), 2);
    EXPECT_EQ(f.getLayout().getFatherInx(), 3);
    EXPECT_EQ(f.getLayout().getMotherInx(), 4);
    EXPECT_EQ(f.getLayout().getSpouseInx(), 6);
    EXPECT_EQ(f.getLayout().getMaxIndex(), 8);  // the largest index seen, although REFN moved on
}

// An empty position still counts: "1,,3" gives First 0, no Middle and Last 2. The order word may
// stand before or after the numbers, and it decides which part each position fills: with LFM,
// "1,2" gives Last 0 and First 1 and leaves Middle at -1.
TEST_F(DescriptorTest, NamePositionsAndOrder) {
    struct Case {
        const char* value;
        // The format is 0 for FML, 1 for FLM and 2 for LFM, and also 0 when no order is given. The
        // maximum is listed apart because ignored numbers differ: the 6 in "5,6,SURNAME-COMMA"
        // still raises it to 5, while the fourth position of "1,2,3,4" leaves it at 2.
        int first, middle, last, format, maxIndex;
        std::string note;
    } cases[] = {
        {"1,,3", 0, -1, 2, 0, 2, ""},
        {"1,2,LFM", 1, -1, 0, 2, 1, ""},
        {"LFM,1,2", 1, -1, 0, 2, 1, ""},
        {"1,2,3,FLM", 0, 2, 1, 1, 2, ""},
        {"1,2,3,FML", 0, 1, 2, 0, 2, ""},
        {"5", 4, -1, -1, 0, 4, ""},
        // One field of the whole name, in each order.
        {"5,GIVEN-FIRST", 4, -1, -1, kNameGivenFirst, 4, ""},
        {"5,SURNAME-FIRST", 4, -1, -1, kNameSurnameFirst, 4, ""},
        {"5,SURNAME-COMMA", 4, -1, -1, kNameSurnameComma, 4, ""},
        {"5,6,SURNAME-COMMA", 4, -1, -1, kNameSurnameComma, 5,
         "name order SURNAME-COMMA takes one field, the whole name; the others are ignored"},
        // An unknown order changes no name mapping, but its numbers still size the table.
        {"1,2,3,lfm", -1, -1, -1, 0, 2,
         "name order \"lfm\" is not FML, FLM, LFM, FLL, LLF, GIVEN-FIRST, SURNAME-FIRST or "
         "SURNAME-COMMA; "
         "the NAME line changes nothing"},
        // A number behind a blank is no field number but an order.
        {"1, 2", -1, -1, -1, 0, 0,
         "name order \" 2\" is not FML, FLM, LFM, FLL, LLF, GIVEN-FIRST, SURNAME-FIRST or "
         "SURNAME-COMMA; the "
         "NAME line changes nothing"},
        {"1,2,3,4", 0, 1, 2, 0, 2, "NAME takes three positions; the rest is ignored"},
        {"1,,,4", 0, -1, -1, 0, 0, "NAME takes three positions; the rest is ignored"},
        {"1,2,70000", 0, 1, -1, 0, 1,
         "field number 70000 of NAME is outside 1 to 65535; NAME is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ASCII_FILE& f = Load(std::string("NAME=") + c.value + "\nEND\n");
        EXPECT_EQ(f.getLayout().getNameIndex().First, c.first);
        EXPECT_EQ(f.getLayout().getNameIndex().Middle, c.middle);
        EXPECT_EQ(f.getLayout().getNameIndex().Last, c.last);
        EXPECT_EQ(f.getLayout().getNameIndex().Format, c.format);
        EXPECT_EQ(f.getLayout().getMaxIndex(), c.maxIndex);
        EXPECT_EQ(Transcript(), (c.note.empty() ? "" : Note(1, c.note)) +
                                    StringPrintf("...Max Index = %d\n", c.maxIndex));
    }
}

// After the label comes the date field, then any number of place fields. A missing date is -1, and
// a gap between places is kept as -1 so that later places hold their position: CHR,2,3,,5 gives
// date 1 and places 2, -1, 4.
TEST_F(DescriptorTest, EventsKeepTheirOrderDatesAndPlaces) {
    const ASCII_FILE& f = Load(
        "EVENT=RESI,,9\nEVENT=BURI,,10\nEVENT=BIRT\nEVENT=CHR,2,3,,5\n"
        "EVENT=_MILITARY_SERVICE_ABROAD,4\nEND\n");
    struct Expected {
        std::string label;
        int date;
        std::vector<int> place;
    } expected[] = {
        {"RESI", -1, {8}},
        {"BURI", -1, {9}},
        {"BIRT", -1, {}},
        {"CHR", 1, {2, -1, 4}},
        {"_MILITARY_SERVICE_ABROAD", 3, {}},  // longer than 19 characters, kept whole
    };
    // Must stop the test on a wrong count, since the loop below reads five slots by index.
    ASSERT_EQ(f.getLayout().getEventCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.getLayout().getEventSlot(i).Label, expected[i].label);
        EXPECT_EQ(f.getLayout().getEventSlot(i).Date, expected[i].date);
        EXPECT_EQ(f.getLayout().getEventSlot(i).Place, expected[i].place);
    }
    EXPECT_EQ(f.getLayout().getMaxIndex(), 9);
    EXPECT_EQ(Transcript(), "...Max Index = 9\n");
}

// The three kinds of entry use number ranges that can be told apart: event dates are stored as 0
// to 24 and tags as 101 to 125. The last event has 14 numbers, of which the first is the date, so
// 13 places remain, stored as 1 to 13.
TEST_F(DescriptorTest, NoLimitOnEventsTagsOrPlaces) {
    std::string descriptor;
    for (int i = 1; i <= 25; ++i) descriptor += StringPrintf("EVENT=_EV%d,%d\n", i, i);
    for (int i = 1; i <= 25; ++i) descriptor += StringPrintf("TAG%d=%d\n", i, 100 + i);
    descriptor += "EVENT=RESI,1,2,3,4,5,6,7,8,9,10,11,12,13,14\nEND\n";
    const ASCII_FILE& f = Load(descriptor);
    ASSERT_EQ(f.getLayout().getEventCount(), 26);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(f.getLayout().getEventSlot(i).Label, StringPrintf("_EV%d", i + 1));
        EXPECT_EQ(f.getLayout().getEventSlot(i).Date, i);
    }
    EXPECT_EQ(f.getLayout().getEventSlot(25).Place,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    ASSERT_EQ(f.getLayout().getGedcomCount(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(Tags(f)[static_cast<std::size_t>(i)],
                  (Tag{StringPrintf("TAG%d", i + 1), 101 + i}));
    }
    EXPECT_EQ(f.getLayout().getMaxIndex(), 125);
    EXPECT_EQ(Transcript(), "...Max Index = 125\n");
}

// Event labels and pass-through tags: what is stored, and the note on line 2 (none when empty).
TEST_F(DescriptorTest, EventLinesThatNeedANote) {
    const std::string kLong(40, 'E');
    // One character over the limit of 200 that the note names; the 40 characters of kLong are
    // accepted and kept whole as a TYPE.
    const std::string kTooLong(201, 'E');
    // Begins with the quote that closes the label and ends just before the TYPE value, so a row
    // adds the label on both sides.
    const std::string kEven =
        "\" is not a GEDCOM event tag of a person (BIRT, DEAT, BAPM, BURI, ...); it is written as "
        "EVEN with TYPE ";
    const std::string kNoText =
        " is an event or a part of one, which no field's text can be alone; use EVENT=TAG,date "
        "field,place fields; the line is ignored";
    // The type, date and place are compared only if the row expects an event. In the rows for
    // refused lines and pass-through tags their values are fillers.
    struct Case {
        std::string line;
        std::vector<std::string> labels;  // the events stored
        std::string type;                 // of the first one
        int date;                         // of the first one
        std::vector<int> place;
        std::string note;
        std::vector<Tag> tags = {};  // the pass-through tags stored
    } cases[] = {
        {"EVENT=BIRT,2", {"BIRT"}, "", 1, {}, ""},
        {"EVENT=birt,2,3", {"BIRT"}, "", 1, {2}, ""},  // the tag in upper case
        {"EVENT=Resi,,4", {"RESI"}, "", -1, {3}, ""},
        {"EVENT=_MILT,2", {"_MILT"}, "", 1, {}, ""},  // a user tag as written
        {"EVENT=Birth,2", {"EVEN"}, "Birth", 1, {}, "EVENT label \"Birth" + kEven + "Birth"},
        {"EVENT=BIRTH DAY,2",
         {"EVEN"},
         "BIRTH DAY",
         1,
         {},
         "EVENT label \"BIRTH DAY" + kEven + "BIRTH DAY"},
        // The label left out: the date field taken for it.
        {"EVENT=8,9", {"EVEN"}, "8", 8, {}, "EVENT label \"8" + kEven + "8"},
        {"EVENT=" + kLong + ",2", {"EVEN"}, kLong, 1, {}, "EVENT label \"" + kLong + kEven + kLong},
        {"EVENT=_MI LT,2",
         {"_MI LT"},
         "",
         1,
         {},
         "EVENT tag \"_MI LT\" is not a valid GEDCOM tag (1 to 31 letters, digits or _); it is "
         "written as it stands"},
        {"EVENT=" + kTooLong + ",2",
         {},
         "",
         0,
         {},
         "EVENT tag is longer than 200 characters; the line is ignored"},
        {"EVENT=,5", {}, "", 0, {}, "EVENT has no label; the line is ignored"},
        {"EVENT=BIRT,-2,3",
         {"BIRT"},
         "",
         -1,
         {2},
         "field number -2 of the EVENT date is outside 1 to 65535; the EVENT date is left out"},
        {"EVENT=BIRT,2,99999",
         {"BIRT"},
         "",
         1,
         {-1},
         "field number 99999 of an EVENT place is outside 1 to 65535; an EVENT place is left "
         "out"},
        {"BIRT=8", {}, "", 0, {}, "pass-through tag BIRT" + kNoText},
        {"marr=8", {}, "", 0, {}, "pass-through tag marr" + kNoText},
        {"PLAC=8", {}, "", 0, {}, "pass-through tag PLAC" + kNoText},
        {"NOTE=8", {}, "", 0, {}, "", {{"NOTE", 8}}},
        {"_NICK=8", {}, "", 0, {}, "", {{"_NICK", 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        // Without END there is no Max Index line, so the transcript is either the one note or
        // empty.
        const ASCII_FILE& f = Load("DEL=,\n" + c.line + "\n");  // no END: read to the end
        // An ASSERT leaves the whole test, not just this case, so the remaining rows are not run
        // after a wrong count. It protects the slot reads below.
        ASSERT_EQ(f.getLayout().getEventCount(), static_cast<int>(c.labels.size()));
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ(f.getLayout().getEventSlot(static_cast<int>(i)).Label, c.labels[i]);
        }
        if (!c.labels.empty()) {
            EXPECT_EQ(f.getLayout().getEventSlot(0).Type, c.type);
            EXPECT_EQ(f.getLayout().getEventSlot(0).Date, c.date);
            EXPECT_EQ(f.getLayout().getEventSlot(0).Place, c.place);
        }
        EXPECT_EQ(Tags(f), c.tags);
        EXPECT_EQ(Transcript(), c.note.empty() ? "" : Note(2, c.note));
    }
}

// Family events go to the family records, apart from the person's events; they need a SPOUSE
// field, before or after them, or the descriptor is refused at the first of them.
TEST(FamilyEventsDescriptor, NeedASpouseFieldAndKeepTheirOwnSlots) {
    struct Case {
        const char* descriptor;
        int error;
        std::vector<std::string> familyEvents;  // tags, in order
        std::string message;                    // after the descriptor's name, or none
    } cases[] = {
        {"DEL=,\nREFN=1\nSPOUSE=5\nEVENT=MARR,6,7\nEVENT=div,8\nEVENT=BIRT,2\nEND\n",
         SUCCESS,
         {"MARR", "DIV"},
         ""},
        {"DEL=,\nREFN=1\nEVENT=Marr,6\nspouse=5\nEND\n", SUCCESS, {"MARR"}, ""},
        {"DEL=,\nREFN=1\nEVENT=BIRT,2\nEVENT=ENGA,6\nEVENT=MARR,7\nEND\n",
         ERROR_DESCRIPTOR,
         {"ENGA", "MARR"},
         " line 4: EVENT ENGA is an event of a family, and the descriptor has no SPOUSE field; a "
         "marriage needs the spouse's reference number (SPOUSE=n)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        TempDir dir;
        auto in = LoadInput(dir, c.descriptor, "1,x\n");
        EXPECT_EQ(in->error, c.error);
        // Read for the refused descriptor too: its family events are expected in the layout
        // although loading returned an error.
        const RecordLayout& layout = in->file->getLayout();
        std::vector<std::string> tags;
        for (int i = 0; i < layout.getFamilyEventCount(); ++i) {
            tags.push_back(layout.getFamilyEventSlot(i).Label);
        }
        EXPECT_EQ(tags, c.familyEvents);
        // A family event that also landed among the person's events would show up here as a label
        // other than BIRT.
        for (int i = 0; i < layout.getEventCount(); ++i) {
            EXPECT_EQ(layout.getEventSlot(i).Label, "BIRT");
        }
        std::string refused = "\n*** ASCII Record Descriptor file " + (dir / "people.DSC");
        // Works in both directions. With an empty message the search is for the bare prefix, so
        // any refusal of the descriptor fails the rows that expect success.
        EXPECT_EQ(in->console.Transcript().find(refused + c.message) != std::string::npos,
                  !c.message.empty())
            << in->console.Transcript();
    }
}

// Zero is a valid field here, and the stored index equals the number written. A value without
// digits therefore maps the first field, whereas REFN=x maps none.
TEST_F(DescriptorTest, PassThroughTagsCountTheirFieldFromZero) {
    struct Case {
        const char* lines;
        std::vector<Tag> tags;
        // The text of the single note, without its line number; in each row the noted line is the
        // first one.
        std::string notes;
    } cases[] = {
        {"RELI=13", {{"RELI", 13}}, ""},
        {"NOTE=0", {{"NOTE", 0}}, ""},
        {"NOTE=x", {{"NOTE", 0}}, ""},  // no digits: the first field
        {"NOTE=65535", {{"NOTE", 65535}}, ""},
        // An empty value leaves no slot behind: the next tag is the first one.
        {"NOTE=\nRELI=4", {{"RELI", 4}}, "NOTE has no field number; the line is ignored"},
        {"NOTE=-1", {}, "field number -1 of NOTE is outside 0 to 65535; NOTE is left out"},
        {"NOTE=65536", {}, "field number 65536 of NOTE is outside 0 to 65535; NOTE is left out"},
        {"=5", {}, "the line has no keyword before \"=\" and is skipped"},
        {"MY TAG=3",
         {{"MY TAG", 3}},
         "pass-through tag \"MY TAG\" is not a valid GEDCOM tag (1 to 31 letters, digits or _); "
         "it is written as it stands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ASCII_FILE& f = Load(c.lines);
        EXPECT_EQ(Tags(f), c.tags);
        // Checked in the layout only. These descriptors have no END, so no Max Index line is
        // expected on the console.
        int maxIndex = -1;
        for (const Tag& t : c.tags) maxIndex = std::max(maxIndex, t.inx);
        EXPECT_EQ(f.getLayout().getMaxIndex(), maxIndex);
        EXPECT_EQ(Transcript(), c.notes.empty() ? "" : Note(1, c.notes));
    }
}

// getDelimeter gives a single byte, with '\0' when there is none. The rows with an empty DEL or
// none still load, because their layouts map at most one field and need no splitting.
TEST_F(DescriptorTest, Delimiter) {
    struct Case {
        const char* descriptor;
        char delimiter;
    } cases[] = {
        {"DEL=,\n", ','},
        {"DEL=;\n", ';'},
        {"DEL=\t\n", '\t'},
        {"DEL= \n", ' '},
        {"DEL=TAB\n", '\t'},
        {"DEL=\\t\n", '\t'},
        // The first byte of a UTF-8 character (see delimiter_test).
        {"DEL=\xC2\xA7\n", '\xC2'},
        {"DEL=\n", '\0'},
        {"DEL=", '\0'},
        // Never the CR.
        {"DEL=\r\n", '\0'},
        // None: no byte splits a line.
        {"REFN=1\n", '\0'},
    };
    for (const Case& c : cases) {
        // Shows tabs and line ends as escapes, which keeps the trace of a failed row readable.
        SCOPED_TRACE(testing::PrintToString(std::string(c.descriptor)));
        EXPECT_EQ(Load(c.descriptor).getLayout().getDelimeter(), c.delimiter);
        EXPECT_EQ(Transcript(), "");
    }
}

TEST_F(DescriptorTest, CommentsBlankLinesAndEnd) {
    // The long comment ends in OCCU=9 on the same line. If the line were cut into pieces, its tail
    // would be read as a descriptor line and appear as an occupation field or a pass-through tag.
    const ASCII_FILE& f =
        Load("; REFN=5 in a comment\n\nREFN=2\n;SEX=3\n\n; a long comment " +
             std::string(300, 'x') + "OCCU=9\nEND\nSEX=4\nthis line is never read\n");
    EXPECT_EQ(f.getLayout().getRefnInx(), 1);
    EXPECT_EQ(f.getLayout().getSexInx(), -1);
    EXPECT_EQ(f.getLayout().getOccupationInx(), -1);
    EXPECT_EQ(Tags(f), std::vector<Tag>{});
    EXPECT_EQ(Transcript(), "...Max Index = 1\n");

    // END may carry a value, which is ignored; without END the file is read to its end.
    EXPECT_EQ(Load("REFN=3\nEND=now\nSEX=1\n").getLayout().getSexInx(), -1);
    // The 2 comes from REFN=3, and the line being there at all shows that END=now was taken as
    // END.
    EXPECT_EQ(Transcript(), "...Max Index = 2\n");
    // The last line has no line end and must still count: SEX=1 is stored as 0.
    EXPECT_EQ(Load("REFN=3\nSEX=1").getLayout().getSexInx(), 0);
    EXPECT_EQ(Transcript(), "");
}

TEST_F(DescriptorTest, ALineWithoutEqualsSignIsNotedByItsLineNumber) {
    const ASCII_FILE& f = Load("DEL=,\n\n; names\nSURNAME\nREFN=2\nEND\n");
    EXPECT_EQ(f.getLayout().getRefnInx(), 1);
    EXPECT_EQ(Tags(f), std::vector<Tag>{});
    EXPECT_EQ(Transcript(), Note(4, "the line has no \"=\" and is skipped") + "...Max Index = 1\n");
}

TEST_F(DescriptorTest, Submitter) {
    const SUBMITTER& s = Load("SUBMTR=Ann,,Lee\n").getLayout().getSubmitter();
    EXPECT_EQ(s.FirstName, "Ann");
    EXPECT_EQ(s.MiddleName, "");
    EXPECT_EQ(s.LastName, "Lee");
    // Texts the line never reaches stay unset, which is different from a text given as empty: the
    // blank middle name above is "", and so is Addr2 in the second descriptor.
    for (const auto* text : {&s.Addr1, &s.Addr2, &s.City, &s.State, &s.Zip, &s.Phone}) {
        EXPECT_EQ(*text, std::nullopt);
    }
    // The descriptor line fills only the texts; the index and the valid flag are expected at these
    // values after loading.
    EXPECT_EQ(s.Index, -1);
    EXPECT_EQ(s.RecordValid, FALSE);

    const std::string kStreet(300, 's');  // far past the old line buffer
    // This load destroys the input that `s` refers to, so the checks on `s` have to stay above it.
    const SUBMITTER& t =
        Load("SUBMTR=Ann,,Lee\nSUBMTR=Bo,M,Berg," + kStreet + ",,Holm,Dalen,123,555,extra\n")
            .getLayout()
            .getSubmitter();
    EXPECT_EQ(t.FirstName, "Bo");  // the later line replaces the earlier one
    EXPECT_EQ(t.LastName, "Berg");
    EXPECT_EQ(t.Addr1, kStreet);
    EXPECT_EQ(t.Addr2, "");
    EXPECT_EQ(t.Phone, "555");  // the tenth text is ignored
}

TEST_F(DescriptorTest, CrLfLineEndsByteOrderMarkAndLongLines) {
    // Written by a spreadsheet on another system: a byte-order mark and CR LF line ends.
    const std::string kPlace(150, 'p');
    // The byte-order mark has a literal of its own because the D and E of DEL are hex digits and
    // would be read as part of the last escape. A mark left in place would spoil the first
    // keyword, and a CR left in place would end up in the last value of a line.
    const ASCII_FILE& f = Load(
        "\xEF\xBB\xBF"
        "DEL=;\r\nREFN=1\r\nEVENT=BIRT,2,3\r\nRELI=4\r\nSUBMTR=Ann,,Lee\r\n; " +
        kPlace + "\r\nEVENT=RESI," + std::string(140, ',') + "7\r\nEND\r\nREFN=9\r\n");
    EXPECT_EQ(f.getLayout().getDelimeter(), ';');
    EXPECT_EQ(f.getLayout().getRefnInx(), 0);
    ASSERT_EQ(f.getLayout().getEventCount(), 2);
    EXPECT_EQ(f.getLayout().getEventSlot(0).Label, "BIRT");
    EXPECT_EQ(f.getLayout().getEventSlot(0).Place, std::vector<int>{2});
    // A line of over 127 characters is one line: its last place is field 7.
    EXPECT_EQ(f.getLayout().getEventSlot(1).Place.size(), 140u);
    // The 140 commas after "RESI," separate 141 values: an empty date and 140 places, of which
    // only the last has a number, 7, stored as 6.
    EXPECT_EQ(f.getLayout().getEventSlot(1).Place.back(), 6);
    EXPECT_EQ(Tags(f), (std::vector<Tag>{{"RELI", 4}}));
    EXPECT_EQ(f.getLayout().getSubmitter().LastName, "Lee");
    EXPECT_EQ(Transcript(), "...Max Index = 6\n");
}

// The descriptor read from its text, as the file is read: the same layout and notes, lines
// ended by CR alone, a byte-order mark, the run options of @OPTIONS lines, and a failure
// with its line.
TEST(DescriptorText, ReadsTheLayoutNotesAndOptions) {
    // Two blanks between the options check that a run of blanks separates them without producing
    // an empty option. The first line is a comment right behind the byte-order mark, so the mark
    // has to go before the semicolon can be recognised.
    DescriptorText read = ReadDescriptorText(
        "\xEF\xBB\xBF; made by hand\rDEL=;\r@OPTIONS --csv  --dates=dmy\rREFN=1\rNAME=2,3,XYZ\r"
        "SEX = 4\rEND\rFATHER=5\r");
    EXPECT_EQ(read.Status, SUCCESS);
    EXPECT_TRUE(read.Ended);
    EXPECT_EQ(read.Layout.getDelimiterText(), ";");
    EXPECT_EQ(read.Layout.getRefnInx(), 0);
    EXPECT_EQ(read.Layout.getSexInx(), 3);
    EXPECT_EQ(read.Layout.getFatherInx(), -1);  // after END
    // An option is kept whole, including its "=" and value.
    EXPECT_EQ(read.Options, (std::vector<std::string>{"--csv", "--dates=dmy"}));
    EXPECT_EQ(read.OptionsLine, 3);
    ASSERT_EQ(read.Notes.size(), 2u);
    EXPECT_EQ(read.Notes[0].Line, 5);
    EXPECT_EQ(read.Notes[0].Text,
              "name order \"XYZ\" is not FML, FLM, LFM, FLL, LLF, GIVEN-FIRST, SURNAME-FIRST or "
              "SURNAME-COMMA; the NAME line changes nothing");
    EXPECT_EQ(read.Notes[1].Line, 6);

    DescriptorText failed = ReadDescriptorText("DEL=,\r\nREFN=1\r\nEVENT=MARR,2\r\n");
    EXPECT_EQ(failed.Status, ERROR_DESCRIPTOR);
    EXPECT_EQ(failed.FailureLine, 3);
    EXPECT_NE(failed.Failure.find("has no SPOUSE field"), std::string::npos) << failed.Failure;
    DescriptorText csv = ReadDescriptorText("DEL=\xC2\xA7\nREFN=1\nNAME=2\n", true);
    EXPECT_EQ(csv.Status, ERROR_DESCRIPTOR);
    EXPECT_EQ(csv.FailureLine, 1);
}
