// Whole converted files and the individual records: header, record order, names, sex,
// occupation, events, pass-through tags, family links and identifiers.
#include <gtest/gtest.h>

#include <regex>

#include "ged_util.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

const char* const kLindLayout =
    "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nEND\n";

}  // namespace

// Three generations: a person who is a child in one family and a parent in another, a person
// without sex text or parents (in no family as a child), two parents without lines of their
// own.
TEST(GedcomRecords, ThreeGenerationsGolden) {
    TempDir dir;
    RunResult r = Convert(dir,
                          "13,Lind,Carl,M,11,12,1850,Holm\n"
                          "14,Lind,Ida,F,11,12,1852,\n"
                          "20,Berg,Eva,,,,,\n"
                          "21,Lind,Per,m,13,20,1875,Holm\n",
                          kLindLayout);
    EXPECT_EQ(r.status, EXIT_COMPLETE);
    EXPECT_EQ(r.ged, ExpectedHeader(dir / "people.GED") +
                         "0 @I013@ INDI\r\n"
                         "1 NAME Carl /Lind/\r\n"
                         "1 SEX M\r\n"
                         "1 BIRT\r\n"
                         "2 DATE 1850\r\n"
                         "2 PLAC Holm\r\n"
                         "1 FAMS @F002@\r\n"
                         "1 FAMC @F001@\r\n"
                         "0 @I014@ INDI\r\n"
                         "1 NAME Ida /Lind/\r\n"
                         "1 SEX F\r\n"
                         "1 BIRT\r\n"
                         "2 DATE 1852\r\n"
                         "1 FAMC @F001@\r\n"
                         "0 @I020@ INDI\r\n"
                         "1 NAME Eva /Berg/\r\n"
                         "1 SEX U\r\n"
                         "1 FAMS @F002@\r\n"
                         "0 @I021@ INDI\r\n"
                         "1 NAME Per /Lind/\r\n"
                         "1 SEX M\r\n"
                         "1 BIRT\r\n"
                         "2 DATE 1875\r\n"
                         "2 PLAC Holm\r\n"
                         "1 FAMC @F002@\r\n"
                         "0 @I011@ INDI\r\n"
                         "1 SEX M\r\n"
                         "1 FAMS @F001@\r\n"
                         "0 @I012@ INDI\r\n"
                         "1 SEX F\r\n"
                         "1 FAMS @F001@\r\n"
                         "0 @F001@ FAM\r\n"
                         "1 HUSB @I011@\r\n"
                         "1 WIFE @I012@\r\n"
                         "1 CHIL @I013@\r\n"
                         "1 CHIL @I014@\r\n"
                         "0 @F002@ FAM\r\n"
                         "1 HUSB @I013@\r\n"
                         "1 WIFE @I020@\r\n"
                         "1 CHIL @I021@\r\n"
                         "0 TRLR\r\n");
}

TEST(GedcomRecords, InputWithoutRecordsGivesHeaderAndTrailer) {
    for (const char* input : {"", "\n\n"}) {
        SCOPED_TRACE(testing::PrintToString(input));
        TempDir dir;
        RunResult r = Convert(dir, input, kLindLayout);
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        EXPECT_EQ(r.ged, ExpectedHeader(dir / "people.GED") + "0 TRLR\r\n");
    }
}

TEST(GedcomRecords, HeaderCarriesTheDateOfTheRun) {
    struct Case {
        LocalDate date;
        const char* line;
    } cases[] = {
        {{5, 3, 2003}, "1 DATE 5 MAR 2003"},
        {{21, 12, 2003}, "1 DATE 21 DEC 2003"},
        {{1, 1, 2024}, "1 DATE 1 JAN 2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        dir.Write("people.txt", "1,Lind,Carl\n");
        dir.Write("people.DSC", kLindLayout);
        ASSERT_EQ(RunIn(dir.path(), {"people.txt", "people.DSC"}, nullptr, c.date).status,
                  EXIT_COMPLETE);
        std::vector<std::string> lines = GedLines(ReadFile(dir / "people.GED"));
        ASSERT_GT(lines.size(), 10u);
        EXPECT_EQ(lines[9], c.line);
    }
}

// The release text: V, one digit, a point, two digits, a blank and (DD-Mon-YYYY).
TEST(GedcomRecords, VersionHasTheReleaseForm) {
    EXPECT_TRUE(std::regex_match(
        Version,
        std::regex(
            R"(V\d\.\d\d \((0[1-9]|[12]\d|3[01])-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{4}\))")))
        << Version;
}

// A whole name in one field, in each order the NAME line can give it: the NAME line marks the
// surname with slashes either way.
TEST(GedcomRecords, WholeNameInEachOrder) {
    struct Case {
        const char* order;
        const char* name;
        const char* line;
    } cases[] = {
        {"", "John Henry Miller", "1 NAME John Henry Miller//"},
        {",GIVEN-FIRST", "John Henry Miller", "1 NAME John Henry /Miller/"},
        {",GIVEN-FIRST", "  John   Miller ", "1 NAME John /Miller/"},
        {",GIVEN-FIRST", "John", "1 NAME John//"},
        {",SURNAME-FIRST", "Kovács János", "1 NAME /Kovács/ János"},
        {",SURNAME-FIRST", "Kovács", "1 NAME /Kovács/"},
        {",SURNAME-COMMA", "Miller, John Henry", "1 NAME John Henry /Miller/"},
        {",SURNAME-COMMA", "Jensen,", "1 NAME /Jensen/"},
        {",SURNAME-COMMA", "Jensen", "1 NAME /Jensen/"},
        {",SURNAME-COMMA", "John Miller", "1 NAME John /Miller/"},
        {",SURNAME-COMMA", "Mil/ler, John", "1 NAME John /Mil ler/"},
        // A suffix stands after the surname.
        {",GIVEN-FIRST", "Carl Henry Berg Jr.", "1 NAME Carl Henry /Berg/ Jr."},
        {",GIVEN-FIRST", "John Miller III", "1 NAME John /Miller/ III"},
        {",GIVEN-FIRST", "Carl Jr.", "1 NAME Carl /Jr./"},
        {",GIVEN-FIRST", "Carl Be/rg Sr.", "1 NAME Carl /Be rg/ Sr."},
        {",SURNAME-COMMA", "Berg, Carl Jr.", "1 NAME Carl /Berg/ Jr."},
        {",SURNAME-COMMA", "Sen, Amartya", "1 NAME Amartya /Sen/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + c.name);
        TempDir dir;
        RunResult r = Convert(dir, std::string("1|") + c.name + "\n",
                              std::string("DEL=|\nREFN=1\nNAME=2") + c.order + "\nEND\n");
        EXPECT_EQ(r.status, EXIT_COMPLETE) << r.transcript;
        EXPECT_NE(r.ged.find(std::string("0 @I001@ INDI\r\n") + c.line + "\r\n"), std::string::npos)
            << r.ged;
    }
}

// A surname in two fields (a first and a second surname; a particle and the surname), in either
// order of the NAME line: the two parts make one surname, and a line can name the person by it
// whole or by its first part.
TEST(GedcomRecords, SurnameInTwoFields) {
    struct Case {
        const char* name;  // NAME= and three fields
        const char* fields;
        const char* line;
    } cases[] = {
        {"2,3,4,FLL", "Sebastián|Pérez|Gómez", "1 NAME Sebastián /Pérez Gómez/"},
        {"2,3,4,FLL", "Maarten|van den|Heuvel", "1 NAME Maarten /van den Heuvel/"},
        {"2,3,4,FLL", "Maarten||Heuvel", "1 NAME Maarten /Heuvel/"},
        {"2,3,4,FLL", "Lucía|Pérez|", "1 NAME Lucía /Pérez/"},
        {"2,3,4,FLL", "Lucía||", "1 NAME Lucía//"},
        {"2,3,4,FLL", "|Pérez|Gómez", "1 NAME /Pérez Gómez/"},
        {"2,3,4,FLL", "Ana|Pé/rez|Gómez", "1 NAME Ana /Pé rez Gómez/"},
        {"4,2,3,FLL", "Pérez|Gómez|Sebastián", "1 NAME Sebastián /Pérez Gómez/"},
        {"2,3,4,LLF", "Pérez|Gómez|Sebastián", "1 NAME Sebastián /Pérez Gómez/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.fields);
        TempDir dir;
        RunResult r = Convert(dir, std::string("1|") + c.fields + "\n",
                              std::string("DEL=|\nREFN=1\nNAME=") + c.name + "\nEND\n");
        EXPECT_EQ(r.status, EXIT_COMPLETE) << r.transcript;
        EXPECT_NE(r.ged.find(std::string("0 @I001@ INDI\r\n") + c.line + "\r\n"), std::string::npos)
            << r.ged;
    }
    TempDir dir;
    RunResult named = Convert(dir,
                              "1|Sebastián|Pérez|Gómez|M|\n2|Lucía|Ruiz|Soto|F|\n"
                              "3|Ana|Pérez|Ruiz|F|Sebastián Pérez Gómez\n"
                              "4|Juan|Pérez|Ruiz|M|Sebastián Pérez\n",
                              "DEL=|\nREFN=1\nNAME=2,3,4,FLL\nSEX=5\nFATHER=6\nEND\n");
    EXPECT_EQ(named.status, EXIT_COMPLETE) << named.transcript;
    EXPECT_NE(named.transcript.find(".... Links made by name: 2 of 2 father"), std::string::npos)
        << named.transcript;
    EXPECT_NE(named.ged.find("0 @F001@ FAM\r\n1 HUSB @I001@\r\n1 CHIL @I003@\r\n1 CHIL @I004@\r\n"),
              std::string::npos)
        << named.ged;
}

// One line per case: person 7, child of 1 and 2, with this layout: 4 given name, 5 middle
// name, 6 surname, 7 sex, 8 occupation, 9 and 10 birth date and place, 11 and 12 death date
// and place, 13 a NOTE and 14 a _UID (pass-through fields count from 0).
TEST(GedcomRecords, IndividualRecordLines) {
    const char* layout =
        "DEL=|\nREFN=1\nFATHER=2\nMOTHER=3\nNAME=4,5,6\nSEX=7\nOCCU=8\nEVENT=BIRT,9,10\n"
        "EVENT=DEAT,11,12\nNOTE=12\n_UID=13\nEND\n";
    struct Case {
        const char* fields;  // after "7|1|2|"
        const char* lines;   // between "0 @I007@ INDI" and "1 FAMC @F001@"
    } cases[] = {
        {"Ann|Marie|Lind|F|Weaver|12 MAR 1850|Holm, Dale|||twin|",
         "1 NAME Ann Marie /Lind/\r\n1 SEX F\r\n1 OCCU Weaver\r\n1 BIRT\r\n2 DATE 12 MAR 1850\r\n"
         "2 PLAC Holm, Dale\r\n1 NOTE twin\r\n"},
        {"Ann||Lind", "1 NAME Ann /Lind/\r\n1 SEX U\r\n"},
        {"Ann", "1 NAME Ann//\r\n1 SEX U\r\n"},
        {"Ann|Marie", "1 NAME Ann Marie//\r\n1 SEX U\r\n"},
        {"||Lind", "1 NAME /Lind/\r\n1 SEX U\r\n"},
        {"|Marie|Lind", "1 NAME Marie /Lind/\r\n1 SEX U\r\n"},
        {"|||", "1 NAME //\r\n1 SEX U\r\n"},
        // Date without place, place without date, an empty occupation.
        {"Ann|||F||1850||||", "1 NAME Ann//\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1850\r\n"},
        {"Ann|||F|||||Holm|", "1 NAME Ann//\r\n1 SEX F\r\n1 DEAT\r\n2 PLAC Holm\r\n"},
        // Events in slot order whatever their dates; pass-through tags after all events.
        {"Ann|||F||1900||1800||a note|X1",
         "1 NAME Ann//\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 1900\r\n1 DEAT\r\n2 DATE 1800\r\n"
         "1 NOTE a note\r\n1 _UID X1\r\n"},
        // An empty pass-through field gives no line for its slot.
        {"Ann|||F|||||||X1", "1 NAME Ann//\r\n1 SEX F\r\n1 _UID X1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        TempDir dir;
        RunResult r = Convert(dir, std::string("7|1|2|") + c.fields + "\n", layout);
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        EXPECT_EQ(Record(r.ged, "@I007@"),
                  std::string("0 @I007@ INDI\r\n") + c.lines + "1 FAMC @F001@\r\n");
    }
}

// The first character of the sex text decides the SEX line and, for a person without parents,
// the role in the family that person's line starts: a line naming the person as father
// completes that family (which keeps its place before a later couple's) only when the person
// entered as a father. A text without sex gives U and no family.
TEST(GedcomRecords, SexLineAndRole) {
    struct Case {
        const char* sex;
        const char* line;
        bool father;  // the parentless person 11 entered as a father
    } cases[] = {
        {"M", "1 SEX M", true},           {"m", "1 SEX M", true},  {"male", "1 SEX M", true},
        {"F", "1 SEX F", false},          {"f", "1 SEX F", false}, {"Female", "1 SEX F", false},
        {"U", "1 SEX U", false},          {"u", "1 SEX U", false}, {"X", "1 SEX U", false},
        {"\xC3\x85sa", "1 SEX U", false}, {"", "1 SEX U", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex);
        TempDir dir;
        RunResult r = Convert(
            dir,
            std::string("11,Lind,Ann,") + c.sex + ",,\n21,Berg,Ola,M,1,2\n13,Lind,Carl,M,11,12\n",
            kLindLayout);
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        std::vector<std::string> lines = GedLines(Record(r.ged, "@I011@"));
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.line);
        std::vector<std::string> families =
            c.father ? std::vector<std::string>{"1: H11 W12 C13", "2: H1 W2 C21"}
                     : std::vector<std::string>{"1: H1 W2 C21", "2: H11 W12 C13"};
        EXPECT_EQ(FamilySummary(r.ged), families);
        EXPECT_EQ(LinkProblems(r.ged), std::vector<std::string>{});
    }
}

// Identifiers: at least three digits, a minus sign before the digits of a negative number,
// written the same in records, HUSB, WIFE, CHIL, FAMS and FAMC lines.
TEST(GedcomRecords, PersonIdentifiers) {
    TempDir dir;
    RunResult r =
        Convert(dir, "0042,Lind,Carl,M,-5,12345\n-5,Lind,Per,M\n12345,Berg,Eva,F\n", kLindLayout);
    EXPECT_EQ(Body(r.ged),
              "0 @I042@ INDI\r\n1 NAME Carl /Lind/\r\n1 SEX M\r\n1 FAMC @F001@\r\n"
              "0 @I-005@ INDI\r\n1 NAME Per /Lind/\r\n1 SEX M\r\n1 FAMS @F001@\r\n"
              "0 @I12345@ INDI\r\n1 NAME Eva /Berg/\r\n1 SEX F\r\n1 FAMS @F001@\r\n"
              "0 @F001@ FAM\r\n1 HUSB @I-005@\r\n1 WIFE @I12345@\r\n1 CHIL @I042@\r\n");
}

// A thousand people, each with a father of their own, give a thousand families.
TEST(GedcomRecords, FamilyIdentifiers) {
    std::string input;
    for (int n = 1; n <= 1000; ++n) {
        input += std::to_string(n) + ",Lind,Carl,M," + std::to_string(10000 + n) + "\n";
    }
    TempDir dir;
    RunResult r = Convert(dir, input, kLindLayout);
    struct Case {
        const char* family;
        const char* person;
        const char* father;
    } cases[] = {{"@F001@", "@I001@", "@I10001@"},
                 {"@F010@", "@I010@", "@I10010@"},
                 {"@F100@", "@I100@", "@I10100@"},
                 {"@F1000@", "@I1000@", "@I11000@"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(Record(r.ged, c.family), std::string("0 ") + c.family + " FAM\r\n1 HUSB " +
                                               c.father + "\r\n1 CHIL " + c.person + "\r\n");
        EXPECT_EQ(Record(r.ged, c.person), std::string("0 ") + c.person +
                                               " INDI\r\n1 NAME Carl /Lind/\r\n1 SEX M\r\n" +
                                               "1 FAMC " + c.family + "\r\n");
    }
}

// A '/' inside a name part would end the surname early: it is written as a blank, and the
// record is reported once, however many parts held one.
TEST(GedcomRecords, SlashInANamePart) {
    struct Case {
        const char* names;  // given, middle, surname
        const char* line;
        bool reported;
    } cases[] = {
        {"Anna/Maria,,Berg", "1 NAME Anna Maria /Berg/", true},
        {"Jan,,van/der Berg", "1 NAME Jan /van der Berg/", true},
        {"/Jan/,A/B,/", "1 NAME  Jan  A B / /", true},
        {"Jan,,Berg", "1 NAME Jan /Berg/", false},
    };
    const char* layout = "DEL=,\nREFN=1\nNAME=2,3,4\nEND\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        TempDir dir;
        RunResult r = Convert(dir, std::string("1,") + c.names + "\n2,Per,,Lind\n", layout);
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        EXPECT_EQ(GedLines(Record(r.ged, "@I001@"))[1], c.line);
        std::string note = ".... A '/' in a name part, written as a blank: 1 (record 1)\n";
        EXPECT_EQ(r.transcript.find(note) != std::string::npos, c.reported) << r.transcript;
    }
}

// The sex text: the SEX line's own mapping first (the whole text, then its first character,
// without regard to case), then the built-in words, then the first character m, f or u.
// Anything else is U, and reported.
// Long for its table of cases, one row per case.
TEST(GedcomRecords, SexTexts) {
    struct Case {
        const char* sexLine;  // the descriptor's SEX value
        const char* text;
        const char* line;
        bool reported;
    } cases[] = {
        {"4", "mujer", "1 SEX F", false},
        {"4", "Mulher", "1 SEX F", false},
        {"4", "HOMME", "1 SEX M", false},
        {"4", "weiblich", "1 SEX F", false},
        {"4", "M\xC3\x84NNLICH", "1 SEX M", false},  // folded: männlich
        {"4", "\xD0\x9C\xD1\x83\xD0\xB6\xD1\x81\xD0\xBA\xD0\xBE\xD0\xB9", "1 SEX M", false},
        {"4", "\xD0\xB6", "1 SEX F", false},  // ж
        {"4", " kvinna ", "1 SEX F", false},
        // Letters of Latin Extended-A whose capital has an odd code: ż, ń, ž.
        {"4",
         "\xC5\xBB"
         "e\xC5\x84ski",
         "1 SEX F", false},  // Żeński
        {"4",
         "\xC5\xBD"
         "ENA",
         "1 SEX F", false},  // ŽENA
        {"4", "Unknown", "1 SEX U", false},
        {"4", "mannish", "1 SEX M", false},  // no word: its first character
        {"4", "w", "1 SEX U", true},
        {"4", "?", "1 SEX U", true},
        {"4", "\xD0\xBC\xD1\x83\xD0\xB6", "1 SEX U", true},  // муж: no word of the table
        {"4,w=F,m=M,?=U", "w", "1 SEX F", false},
        {"4,w=F,m=M,?=U", "Weib", "1 SEX F", false},  // the first character
        {"4,w=F,m=M,?=U", "?", "1 SEX U", false},
        {"4,w=F,m=M,?=U", "x", "1 SEX U", true},
        {"4,mujer=M", "mujer", "1 SEX M", false},  // the mapping comes before the words
        {"4,hen=F", "HEN", "1 SEX F", false},
        {"4,\xD0\xB6\xD0\xB5\xD0\xBD=F", "\xD0\x96\xD0\x95\xD0\x9D", "1 SEX F", false},  // жен, ЖЕН
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sexLine) + " / " + c.text);
        TempDir dir;
        RunResult r =
            Convert(dir, std::string("11,Lind,Ann,") + c.text + "\n",
                    std::string("DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=") + c.sexLine + "\nEND\n");
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        std::vector<std::string> lines = GedLines(Record(r.ged, "@I011@"));
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.line);
        EXPECT_EQ(r.transcript.find("Sex text that says no M, F or U") != std::string::npos,
                  c.reported)
            << r.transcript;
    }
}

// Each distinct text that says no sex is listed with its count, its first records and the
// SEX line that would map it; a bad mapping entry is a note on the descriptor.
TEST(GedcomRecords, UnmappedSexTextsAreReported) {
    TempDir dir;
    RunResult r = Convert(dir, "1,A,a,w\n2,B,b,?\n3,C,c,w\n4,D,d,M\n5,E,e,x y\n",
                          "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4,k=F,bad\nEND\n");
    EXPECT_EQ(r.status, EXIT_COMPLETE);
    EXPECT_NE(r.transcript.find(".... " + (dir / "people.DSC") +
                                " line 4: SEX mapping \"bad\" is not TEXT=M, TEXT=F or TEXT=U; "
                                "it is left out\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_NE(r.transcript.find(
                  ".... Sex text that says no M, F or U, written as U: 4 (records 1, 2, 3, 5)\n"
                  "....   \"w\": 2 (records 1, 3); mapped by SEX=4,k=F,bad,w=F (or =M, =U)\n"
                  "....   \"?\": 1 (record 2); mapped by SEX=4,k=F,bad,?=F (or =M, =U)\n"
                  "....   \"x y\": 1 (record 5); mapped by SEX=4,k=F,bad,x y=F (or =M, =U)\n"),
              std::string::npos)
        << r.transcript;
}
