/*
 * Pins how dates in the input become GEDCOM dates, first in the conversion functions themselves
 * and then through whole runs. Two tables feed ConvertDate, which takes three numbers in one set
 * order, and GedcomDate, which also reads words, ranges and partial dates and turns what it cannot
 * read into a date phrase. Both report a DateForm and hand the text back through an out parameter,
 * which stays untouched when the form is KEPT. The later tests run a small input through Convert
 * with and without --dates, then look at the GEDCOM text and at the transcript lines that count
 * the dates written as phrases.
 */
#include "gedcom/dates.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace {

// ConvertDate is the strict reader: one or two digits for day and month, four for the year, and
// the same separator twice. A text of that shape with no such day gives IMPOSSIBLE, and a text of
// another shape gives KEPT, so the two failures must not be merged.
TEST(DateConversion, NumericDatesInEachOrder) {
    // The empty gedcom text in the rows that are not CONVERTED is a filler and is not what the
    // output is compared with.
    struct Case {
        DateOrder order;
        const char* text;
        DateForm form;
        const char* gedcom;  // for CONVERTED
    };
    // The order alone decides what each number means: 12/03/1850 as DMY and 03/12/1850 as MDY are
    // the same day, while 13/12/1850 as MDY asks for month 13 and is IMPOSSIBLE. Zeros fit the
    // shape, so 00/01/1850 is IMPOSSIBLE too and not KEPT. 1700 divides by four and so has its 29
    // February here, though the Gregorian calendar gives it none; 1851 does not.
    const Case cases[] = {
        {DateOrder::DMY, "12/03/1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12.03.1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12-03-1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "1/3/1850", DateForm::CONVERTED, "1 MAR 1850"},
        {DateOrder::DMY, "01/03/1850", DateForm::CONVERTED, "1 MAR 1850"},
        {DateOrder::DMY, "31/12/1899", DateForm::CONVERTED, "31 DEC 1899"},
        {DateOrder::MDY, "03/12/1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::MDY, "3.1.1850", DateForm::CONVERTED, "1 MAR 1850"},
        {DateOrder::YMD, "1850-03-12", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::YMD, "1850/3/1", DateForm::CONVERTED, "1 MAR 1850"},
        // 29 February of every fourth year: old registers keep the Julian calendar.
        {DateOrder::DMY, "29/02/1852", DateForm::CONVERTED, "29 FEB 1852"},
        {DateOrder::DMY, "29/02/1700", DateForm::CONVERTED, "29 FEB 1700"},
        {DateOrder::DMY, "29/02/1851", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "30/02/1852", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "31/04/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "32/01/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "12/13/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "00/01/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "12/00/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::DMY, "01/01/0000", DateForm::IMPOSSIBLE, ""},
        {DateOrder::MDY, "13/12/1850", DateForm::IMPOSSIBLE, ""},
        {DateOrder::YMD, "1850-02-30", DateForm::IMPOSSIBLE, ""},
        // Anything that is not three numbers in the order's shape stays as written.
        {DateOrder::DMY, "12 MAR 1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "ABT 12/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, " 12/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "12/03/50", DateForm::KEPT, ""},
        {DateOrder::DMY, "12/03-1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "123/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "12//1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "12/03/1850/1", DateForm::KEPT, ""},
        {DateOrder::DMY, "1850-03-12", DateForm::KEPT, ""},
        {DateOrder::YMD, "12/03/1850", DateForm::KEPT, ""},
        {DateOrder::DMY, "", DateForm::KEPT, ""},
        {DateOrder::AS_WRITTEN, "12/03/1850", DateForm::KEPT, ""},
    };
    for (const Case& c : cases) {
        // The order belongs in the trace because the same text stands in the table under several
        // orders: 12/03/1850 is there as DMY, YMD and AS_WRITTEN, with different outcomes.
        SCOPED_TRACE(std::string(c.text) + " order " + std::to_string(static_cast<int>(c.order)));
        // Set anew for each case, so that a result left over from the row before cannot make a
        // later one pass.
        std::string out = "untouched";
        EXPECT_EQ(ConvertDate(c.text, c.order, &out), c.form);
        // Any form but CONVERTED must leave the output as it was; clearing it, or writing half a
        // date before giving up, would fail here.
        EXPECT_EQ(out, c.form == DateForm::CONVERTED ? std::string(c.gedcom) : "untouched");
    }
}

// Every form --dates reads, in the languages of the header table, with the GEDCOM date it
// writes; a date that cannot be read, or no calendar has, as a date phrase.
TEST(DateConversion, DatesAsPeopleWriteThem) {
    // Unlike the table above, gedcom counts in every row here: PHRASE and IMPOSSIBLE rows hold the
    // bracketed phrase, and KEPT rows hold the starting value of the output.
    struct Case {
        DateOrder order;
        const char* text;
        DateForm form;
        const char* gedcom;
    };
    // A year-first date such as 1850-03-12 is read under DMY as well, but 12/03/1850 under YMD is
    // not turned round and becomes a phrase. The joining word can settle the meaning: "fra 1850 e
    // 1855" is a BET range and "fra 1850 til 1855" a FROM period. Parentheses enclose a phrase, so
    // those inside the text turn into square brackets: "1850 (bapt.)" gives "(1850 [bapt.])". A
    // new word in the reader must keep the refused rows refused, such as "1850 na" or "bef 1850
    // ca.".
    const Case cases[] = {
        // numeric, ISO 8601, yyyy.mm.dd., month and year, year
        {DateOrder::DMY, "12/03/1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::MDY, "03/12/1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "1850-03-12", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::MDY, "1851.03.12.", DateForm::CONVERTED, "12 MAR 1851"},
        {DateOrder::DMY, "1850-03", DateForm::CONVERTED, "MAR 1850"},
        {DateOrder::DMY, "03/1840", DateForm::CONVERTED, "MAR 1840"},
        {DateOrder::YMD, "1850/03", DateForm::CONVERTED, "MAR 1850"},
        {DateOrder::MDY, "3.1840", DateForm::CONVERTED, "MAR 1840"},
        {DateOrder::DMY, "1840", DateForm::CONVERTED, "1840"},
        {DateOrder::DMY, " 1840 ", DateForm::CONVERTED, "1840"},
        // month names and abbreviations, any case, any order of day and month
        {DateOrder::DMY, "12 Mar 1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12 MAR 1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "March 12, 1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12th of march 1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12-Sept-1850", DateForm::CONVERTED, "12 SEP 1850"},
        {DateOrder::DMY, "Dec. 1850", DateForm::CONVERTED, "DEC 1850"},
        {DateOrder::DMY, "12. März 1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "3. Okt. 1850", DateForm::CONVERTED, "3 OCT 1850"},
        {DateOrder::DMY, "1er février 1850", DateForm::CONVERTED, "1 FEB 1850"},
        {DateOrder::DMY, "15 août 1850", DateForm::CONVERTED, "15 AUG 1850"},
        {DateOrder::DMY, "12 de marzo de 1850", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "5 dic 1850", DateForm::CONVERTED, "5 DEC 1850"},
        {DateOrder::DMY, "5 giugno 1850", DateForm::CONVERTED, "5 JUN 1850"},
        {DateOrder::DMY, "5 mei 1850", DateForm::CONVERTED, "5 MAY 1850"},
        {DateOrder::DMY, "5 mrt 1850", DateForm::CONVERTED, "5 MAR 1850"},
        {DateOrder::DMY, "5 de outubro de 1850", DateForm::CONVERTED, "5 OCT 1850"},
        {DateOrder::DMY, "5 maj 1850", DateForm::CONVERTED, "5 MAY 1850"},
        {DateOrder::DMY, "5 desember 1850", DateForm::CONVERTED, "5 DEC 1850"},
        {DateOrder::DMY, "5 października 1850", DateForm::CONVERTED, "5 OCT 1850"},
        {DateOrder::DMY, "5 февраля 1850", DateForm::CONVERTED, "5 FEB 1850"},
        {DateOrder::DMY, "Август 1850", DateForm::CONVERTED, "AUG 1850"},
        {DateOrder::DMY, "1° marzo 1850", DateForm::CONVERTED, "1 MAR 1850"},
        {DateOrder::DMY, "1º de março de 1850", DateForm::CONVERTED, "1 MAR 1850"},
        // the Russian year word after the year
        {DateOrder::DMY, "12 марта 1850 г.", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "12.03.1850 г.", DateForm::CONVERTED, "12 MAR 1850"},
        {DateOrder::DMY, "1850 г", DateForm::CONVERTED, "1850"},
        {DateOrder::DMY, "1850г.", DateForm::CONVERTED, "1850"},
        {DateOrder::DMY, "12 марта 1850 года", DateForm::CONVERTED, "12 MAR 1850"},
        // approximate and bounded
        {DateOrder::DMY, "c. 1818", DateForm::CONVERTED, "ABT 1818"},
        {DateOrder::DMY, "ca.1818", DateForm::CONVERTED, "ABT 1818"},
        {DateOrder::DMY, "about 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "Abt. 12/03/1850", DateForm::CONVERTED, "ABT 12 MAR 1850"},
        {DateOrder::DMY, "circa March 1850", DateForm::CONVERTED, "ABT MAR 1850"},
        {DateOrder::DMY, "~1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "1850 ca.", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "1850 ca", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "1850 circa", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "1850 c.", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "12 Mar 1850 ca.", DateForm::CONVERTED, "ABT 12 MAR 1850"},
        {DateOrder::DMY, "um 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "vers 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "omkring 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "około 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "около 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "около 1850 г.", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "verso il 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "intorno al 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "h. 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "cerca de 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "alrededor de 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "noin 1850", DateForm::CONVERTED, "ABT 1850"},
        {DateOrder::DMY, "before 1881", DateForm::CONVERTED, "BEF 1881"},
        {DateOrder::DMY, "vor 1881", DateForm::CONVERTED, "BEF 1881"},
        {DateOrder::DMY, "före 1881", DateForm::CONVERTED, "BEF 1881"},
        {DateOrder::DMY, "prima del 1881", DateForm::CONVERTED, "BEF 1881"},
        {DateOrder::DMY, "antes de 1881", DateForm::CONVERTED, "BEF 1881"},
        {DateOrder::DMY, "avant le 12 mars 1881", DateForm::CONVERTED, "BEF 12 MAR 1881"},
        {DateOrder::DMY, "vor dem 12.03.1881", DateForm::CONVERTED, "BEF 12 MAR 1881"},
        {DateOrder::DMY, "after 1881", DateForm::CONVERTED, "AFT 1881"},
        {DateOrder::DMY, "après 1881", DateForm::CONVERTED, "AFT 1881"},
        {DateOrder::DMY, "dopo il 1881", DateForm::CONVERTED, "AFT 1881"},
        {DateOrder::DMY, "después de 1881", DateForm::CONVERTED, "AFT 1881"},
        {DateOrder::DMY, "depois de 1881", DateForm::CONVERTED, "AFT 1881"},
        {DateOrder::DMY, "est. 1850", DateForm::CONVERTED, "EST 1850"},
        {DateOrder::DMY, "calculated 1850", DateForm::CONVERTED, "CAL 1850"},
        {DateOrder::DMY, "between 1850 and 1855", DateForm::CONVERTED, "BET 1850 AND 1855"},
        {DateOrder::DMY, "zwischen 1850 und 1855", DateForm::CONVERTED, "BET 1850 AND 1855"},
        {DateOrder::DMY, "entre 1850 y 1855", DateForm::CONVERTED, "BET 1850 AND 1855"},
        {DateOrder::DMY, "fra 1850 e 1855", DateForm::CONVERTED, "BET 1850 AND 1855"},
        {DateOrder::DMY, "1850-1855", DateForm::CONVERTED, "BET 1850 AND 1855"},
        {DateOrder::DMY, "1850-1855 гг.", DateForm::CONVERTED, "BET 1850 AND 1855"},
        {DateOrder::DMY, "03/1850 - 1855", DateForm::CONVERTED, "BET MAR 1850 AND 1855"},
        {DateOrder::DMY, "from 1850 to 1855", DateForm::CONVERTED, "FROM 1850 TO 1855"},
        {DateOrder::DMY, "von 1850 bis 1855", DateForm::CONVERTED, "FROM 1850 TO 1855"},
        {DateOrder::DMY, "fra 1850 til 1855", DateForm::CONVERTED, "FROM 1850 TO 1855"},
        {DateOrder::DMY, "from 1850", DateForm::CONVERTED, "FROM 1850"},
        {DateOrder::DMY, "BET 1850 AND 1855", DateForm::CONVERTED, "BET 1850 AND 1855"},
        // unread: a date phrase; no such day: a date phrase, told apart
        {DateOrder::DMY, "sometime", DateForm::PHRASE, "(sometime)"},
        // The year and the next one's last digits: a double year, no month.
        {DateOrder::DMY, "1750/1", DateForm::PHRASE, "(1750/1)"},
        {DateOrder::MDY, "1811/12", DateForm::PHRASE, "(1811/12)"},
        {DateOrder::YMD, "1699/00", DateForm::PHRASE, "(1699/00)"},
        {DateOrder::DMY, "12 March", DateForm::PHRASE, "(12 March)"},
        {DateOrder::DMY, "about then", DateForm::PHRASE, "(about then)"},
        {DateOrder::DMY, "1850 (bapt.)", DateForm::PHRASE, "(1850 [bapt.])"},
        // only the words of "circa" follow a date, one qualifier to a date, one word to join it
        {DateOrder::DMY, "1850 ok", DateForm::PHRASE, "(1850 ok)"},
        {DateOrder::DMY, "1850 na", DateForm::PHRASE, "(1850 na)"},
        {DateOrder::DMY, "bef 1850 ca.", DateForm::PHRASE, "(bef 1850 ca.)"},
        {DateOrder::DMY, "1850-1855 ca.", DateForm::PHRASE, "(1850-1855 ca.)"},
        {DateOrder::DMY, "prima del il 1850", DateForm::PHRASE, "(prima del il 1850)"},
        {DateOrder::YMD, "12/03/1850", DateForm::PHRASE, "(12/03/1850)"},
        {DateOrder::DMY, "31/02/1850", DateForm::IMPOSSIBLE, "(31/02/1850)"},
        {DateOrder::DMY, "30 Feb 1850", DateForm::IMPOSSIBLE, "(30 Feb 1850)"},
        // as written: a date phrase already, nothing, no --dates
        {DateOrder::DMY, "(unknown)", DateForm::KEPT, "untouched"},
        {DateOrder::DMY, "", DateForm::KEPT, "untouched"},
        {DateOrder::AS_WRITTEN, "about 1850", DateForm::KEPT, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " order " + std::to_string(static_cast<int>(c.order)));
        std::string out = "untouched";
        // PHRASE and IMPOSSIBLE put the same kind of text in the output, so the returned form is
        // what tells an unreadable date from a day that does not exist.
        EXPECT_EQ(GedcomDate(c.text, c.order, &out), c.form);
        // Compared without a condition, which also proves that a KEPT date leaves the output
        // alone.
        EXPECT_EQ(out, c.gedcom);
    }
}

// Field 4 names the mother and no field names a father, so the family in the expected output has a
// WIFE line and no HUSB line.
const char kDescriptor[] =
    "DEL=,\nREFN=1\nNAME=2\nSEX=3\nMOTHER=4\nEVENT=BIRT,5\nEVENT=DEAT,6\n"
    "END\n";
// Ann has a good birth date and an impossible death date; Bo has a birth date already in GEDCOM
// form and an empty death field. Two tests share this input and differ in the option alone, so a
// change here touches the expectations of both.
const char kInput[] = "1,Ann,F,,12/03/1850,31/02/1900\n2,Bo,M,1,ABT 1875,\n";

TEST(DateConversion, ConvertedDatesInTheFileAndImpossibleOnesReported) {
    TempDir dir;
    RunResult r = Convert(dir, kInput, kDescriptor, {"--dates=dmy"});
    // An impossible date is reported but does not make the run fail.
    EXPECT_EQ(r.status, 0);
    // The whole body is compared, so record order and line ends count as well. ABT 1875 is read
    // and comes out the same, 31/02/1900 keeps its wording inside parentheses, and Bo's empty
    // death field yields no DEAT line at all. The family exists because Bo's line names Ann as
    // mother, which gives her FAMS and him FAMC.
    EXPECT_EQ(Body(r.ged),
              "0 @I001@ INDI\r\n1 NAME Ann//\r\n1 SEX F\r\n1 BIRT\r\n2 DATE 12 MAR 1850\r\n"
              "1 DEAT\r\n2 DATE (31/02/1900)\r\n1 FAMS @F001@\r\n"
              "0 @I002@ INDI\r\n1 NAME Bo//\r\n1 SEX M\r\n1 BIRT\r\n2 DATE ABT 1875\r\n"
              "1 FAMC @F001@\r\n"
              "0 @F001@ FAM\r\n1 WIFE @I001@\r\n1 CHIL @I002@\r\n");
    // The line breaks on both sides pin the full report line: one date counted, with the record it
    // came from.
    EXPECT_NE(r.transcript.find("\n.... Not a real date, written as a date phrase: 1 (record 1)\n"),
              std::string::npos)
        << r.transcript;
}

// With no --dates option even 31/02/1900 is written bare, without the parentheses of a phrase.
TEST(DateConversion, WithoutTheOptionDatesAreWrittenAsTheyCome) {
    TempDir dir;
    RunResult r = Convert(dir, kInput, kDescriptor);
    EXPECT_NE(r.ged.find("1 BIRT\r\n2 DATE 12/03/1850\r\n1 DEAT\r\n2 DATE 31/02/1900\r\n"),
              std::string::npos);
    // Impossible dates are reported only when dates are being converted, so the transcript must
    // stay silent here.
    EXPECT_EQ(r.transcript.find("Not a real date"), std::string::npos);
}

}  // namespace

namespace {

// A person's and a family's dates go the same way; what is not read is reported with its
// record and event.
TEST(DateConversion, UnreadDatesAreDatePhrasesAndReported) {
    TempDir dir;
    // Each of the two names the other as spouse, so both marriage dates belong to one family. Each
    // line has one date that can be read and one that cannot: "sometime" and "c. 1870" for Ann,
    // "1850-03" and "spring 1870" for Bo.
    RunResult r = Convert(dir, "1,Ann,F,sometime,2,c. 1870\n2,Bo,M,1850-03,1,spring 1870\n",
                          "DEL=,\nREFN=1\nNAME=2\nSEX=3\nEVENT=BIRT,4\nSPOUSE=5\n"
                          "EVENT=MARR,6\nEND\n",
                          {"--dates=dmy"});
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_NE(r.ged.find("1 BIRT\r\n2 DATE (sometime)\r\n"), std::string::npos) << r.ged;
    EXPECT_NE(r.ged.find("1 BIRT\r\n2 DATE MAR 1850\r\n"), std::string::npos) << r.ged;
    // The marriage dates differ, so the family keeps both as separate MARR events, Ann's before
    // Bo's. Searching for them as one piece of text checks that order and that nothing comes
    // between them.
    EXPECT_NE(r.ged.find("1 MARR\r\n2 DATE ABT 1870\r\n1 MARR\r\n2 DATE (spring 1870)\r\n"),
              std::string::npos)
        << r.ged;
    // The count joins a person's event with a family's: "sometime" comes from record 1 and "spring
    // 1870" from record 2. The marriage date is charged to the record whose line held it, and the
    // two dates that were read do not count.
    EXPECT_NE(r.transcript.find(
                  "\n.... Date that cannot be read, written as a date phrase: 2 (records 1, 2)\n"),
              std::string::npos)
        << r.transcript;
}

}  // namespace
