// --make-descriptor on exports as spreadsheets and genealogy programs write them, and --check:
// the descriptor made converts as a hand-written one does, and a check names what is wrong
// without writing a file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ged_util.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string transcript;
};

ToolRun RowKin(const std::vector<std::string>& args) {
    FakeConsole console;
    ToolRun run;
    run.status = RunConversion(args, &console, kTestDate);
    run.transcript = console.Transcript();
    return run;
}

// The options of the "Convert with:" command the maker printed (between "rowkin" and the
// two file names).
std::vector<std::string> PrintedOptions(const std::string& transcript) {
    std::size_t at = transcript.find("Convert with:");
    if (at == std::string::npos) return {"<no command>"};
    std::istringstream line(transcript.substr(at, transcript.find('\n', at) - at));
    std::vector<std::string> words;
    for (std::string w; line >> w;) words.push_back(w);
    // "Convert", "with:", "rowkin", options..., input, descriptor
    if (words.size() < 5) return {"<short command>"};
    return std::vector<std::string>(words.begin() + 3, words.end() - 2);
}

// `ascii` as UTF-16LE with its byte-order mark, as Excel's "Unicode text" is saved.
std::string Utf16(const std::string& ascii) {
    std::string text = "\xFF\xFE";
    for (char c : ascii) text += std::string{c, '\0'};
    return text;
}

struct Export {
    const char* what;
    std::string input;
    std::string descriptor;         // as a user who knows the layout writes it
    std::vector<std::string> args;  // the options that conversion needs
};

std::vector<Export> Exports() {
    return {
        {"Excel, German locale: Windows-1252, CR LF, semicolons, m/w, day.month.year",
         "Nr.;Nachname;Vorname;Geschlecht;Vater;Mutter;Geburtsdatum;Geburtsort;Sterbedatum;"
         "Beruf;Bemerkung\r\n"
         "1;M\xFCller;Hans;m;;;03.04.1850;K\xF6ln;12.11.1920;Bauer;\r\n"
         "2;Schmidt;Gr\xE4te;w;;;25.12.1852;;;;zweite Ehe\r\n"
         "3;M\xFCller;Anna;w;1;2;1.5.1880;K\xF6ln;;;\r\n",
         "DEL=;\nREFN=1\nNAME=2,3,LFM\nSEX=4,w=F\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\n"
         "EVENT=DEAT,9\nOCCU=10\nNOTE=10\nEND\n",
         {"--dates=dmy"}},
        {"Excel, French locale: Windows-1252, CR LF, semicolons, H/F, day/month/year",
         "N\xB0;Nom;Pr\xE9nom;Sexe;P\xE8re;M\xE8re;Date de naissance;Lieu de naissance;"
         "D\xE9"
         "c\xE8s;Profession\r\n"
         "1;Dupont;Jean;H;;;25/12/1850;Lyon;3/4/1901;Boulanger\r\n"
         "2;Martin;H\xE9l\xE8ne;F;;;1/2/1852;;;\r\n"
         "3;Dupont;Marie;F;1;2;7/8/1880;Lyon;;\r\n",
         "DEL=;\nREFN=1\nNAME=3,,2\nSEX=4,H=M\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nEVENT=DEAT,9\n"
         "OCCU=10\nEND\n",
         {"--dates=dmy"}},
        {"LibreOffice: UTF-8, every field quoted, Dutch names, a comma inside a note, marriages",
         "\"Nummer\",\"Achternaam\",\"Voornaam\",\"Geslacht\",\"Vader\",\"Moeder\","
         "\"Geboortedatum\",\"Geboorteplaats\",\"Overlijdensdatum\",\"Opmerkingen\","
         "\"Echtgenoot\",\"Huwelijksdatum\",\"Huwelijksplaats\"\n"
         "\"1\",\"de Vries\",\"Jan\",\"M\",\"\",\"\",\"1850-03-12\",\"Leiden\",\"\",\"boer, later "
         "molenaar\",\"2\",\"1875-05-01\",\"Leiden\"\n"
         "\"2\",\"Bakker\",\"Grietje\",\"V\",\"\",\"\",\"1852-07-01\",\"\",\"1920-01-05\",\"\","
         "\"1\",\"1875-05-01\",\"\"\n"
         "\"3\",\"de Vries\",\"Klaas\",\"M\",\"1\",\"2\",\"1880-10-30\",\"Leiden\",\"\",\"\","
         "\"\",\"\",\"\"\n",
         "DEL=,\nREFN=1\nNAME=3,,2\nSEX=4,V=F\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\n"
         "EVENT=DEAT,9\nNOTE=9\nSPOUSE=11\nEVENT=MARR,12,13\nEND\n",
         {"--csv", "--dates=ymd"}},
        {"Google Sheets: UTF-8 without a mark, LF, Spanish names, month/day/year",
         "ID,Apellido,Nombre,Sexo,Padre,Madre,Fecha de nacimiento,Lugar de nacimiento,Fecha de "
         "defunci\xC3\xB3n\n"
         "1,Garc\xC3\xAD"
         "a,Jos\xC3\xA9,M,,,3/25/1850,Sevilla,\n"
         "2,L\xC3\xB3pez,Mar\xC3\xAD"
         "a,F,,,7/4/1852,,12/1/1910\n"
         "3,Garc\xC3\xAD"
         "a,Ana,F,1,2,1/15/1880,Sevilla,\n",
         "DEL=,\nREFN=1\nNAME=3,,2\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nEVENT=DEAT,9\n"
         "END\n",
         {"--dates=mdy"}},
        {"a genealogy program's export: English, many columns, identifiers with letters",
         "Person ID,Given Names,Surname,Sex,Birth Date,Birth Place,Christening Date,Christening "
         "Place,Death Date,Death Place,Burial Date,Burial Place,Father ID,Mother ID,Spouse ID,"
         "Marriage Date,Marriage Place,Occupation,Notes,Record Changed\n"
         "I1,Carl Erik,Lind,Male,3 MAR 1845,\"Holmby, Dalen\",,,14 DEC 1920,Holmby,20 DEC 1920,"
         "Holmby,,,I2,1870,Holmby,Farmer,Took over the farm,2024-01-02\n"
         "I2,Maria,Holm,Female,1848,Sundby,5 MAY 1848,Sundby,,,,,,,I1,1870,Holmby,,,2024-01-02\n"
         "I3,Anna,Lind,Female,1872,Holmby,,,,,,,I1,I2,,,,,,2024-01-03\n",
         "DEL=,\nREFN=1\nNAME=2,,3\nSEX=4\nFATHER=13\nMOTHER=14\nOCCU=18\nEVENT=BIRT,5,6\n"
         "EVENT=CHR,7,8\nEVENT=DEAT,9,10\nEVENT=BURI,11,12\nNOTE=18\nSPOUSE=15\nEVENT=MARR,16,17\n"
         "END\n",
         {"--csv", "--dates=dmy"}},
        {"Russian in Windows-1251, read as the input path reads it",
         "\xCD\xEE\xEC\xE5\xF0;\xD4\xE0\xEC\xE8\xEB\xE8\xFF;\xC8\xEC\xFF;\xCF\xEE\xEB;"
         "\xCE\xF2\xE5\xF6;\xCC\xE0\xF2\xFC;\xC4\xE0\xF2\xE0 \xF0\xEE\xE6\xE4\xE5\xED\xE8\xFF\r\n"
         "1;\xC8\xE2\xE0\xED\xEE\xE2;\xC8\xE2\xE0\xED;\xEC;;;12.03.1850\r\n"
         "2;\xCF\xE5\xF2\xF0\xEE\xE2\xE0;\xC0\xED\xED\xE0;\xE6;;;13.04.1852\r\n"
         "3;\xC8\xE2\xE0\xED\xEE\xE2;\xCF\xB8\xF2\xF0;\xEC;1;2;01.05.1880\r\n",
         "DEL=;\nREFN=1\nNAME=3,,2\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7\nEND\n",
         {"--dates=dmy", "--encoding=CP1251"}},
        {"Swedish, tab-separated UTF-8, M/K",
         "L\xC3\xB6pnummer\tEfternamn\tF\xC3\xB6rnamn\tK\xC3\xB6n\tFar\tMor\tF\xC3\xB6"
         "dd\t"
         "F\xC3\xB6"
         "delseort\tD\xC3\xB6"
         "d\tBegravningsplats\n"
         "1\tLind\tErik\tM\t\t\t1820-02-04\tHolmby\t1889-11-09\tHolmby kyrkog\xC3\xA5rd\n"
         "2\tHolm\tMaria\tK\t\t\t1824-06-17\tSundby\t\t\n"
         "3\tLind\tAnna\tK\t1\t2\t1850-01-01\tHolmby\t\t\n",
         "DEL=\\t\nREFN=1\nNAME=3,,2\nSEX=4,K=F\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\n"
         "EVENT=DEAT,9\nEVENT=BURI,,10\nEND\n",
         {"--dates=ymd"}},
        {"Excel's Unicode text: UTF-16 with a mark, tabs, CR LF",
         Utf16("ID\tLast name\tFirst name\tGender\tFather\tMother\tDOB\r\n"
               "1\tLind\tCarl\tM\t\t\t03/25/1850\r\n2\tBerg\tEva\tF\t\t\t\r\n"
               "3\tLind\tAnn\tF\t1\t2\t12/01/1880\r\n"),
         "DEL=\\t\nREFN=1\nNAME=3,,2\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7\nEND\n",
         {"--dates=mdy"}},
        {"Polish and Portuguese names in one UTF-8 file, full names",
         "Lp,Imi\xC4\x99 i nazwisko,P\xC5\x82"
         "e\xC4\x87,Pai,M\xC3\xA3"
         "e,Data urodzenia,"
         "Miejsce urodzenia,Uwagi\n"
         "1,Jan Kowalski,M,,,1850,Krak\xC3\xB3w,\n"
         "2,Anna Nowak,K,,,1852,,druga\n"
         "3,Piotr Kowalski,M,1,2,1880,Krak\xC3\xB3w,\n",
         "DEL=,\nREFN=1\nNAME=2,GIVEN-FIRST\nSEX=3,K=F\nFATHER=4\nMOTHER=5\nEVENT=BIRT,6,7\nNOTE="
         "7\n"
         "END\n",
         {"--dates=dmy"}},
    };
}

}  // namespace

// Made, then converted with the command it printed: byte for byte what the hand-written
// descriptor gives.
TEST(MakeDescriptor, ConvertsAsTheHandWrittenDescriptorDoes) {
    for (const Export& e : Exports()) {
        SCOPED_TRACE(e.what);
        TempDir made;
        std::string input = made.Write("people.txt", e.input);
        ToolRun make = RowKin({"--make-descriptor", input});
        ASSERT_EQ(make.status, 0) << make.transcript;
        ASSERT_TRUE(FileExists(made / "people.DSC"));
        std::vector<std::string> options = PrintedOptions(make.transcript);
        EXPECT_EQ(options, e.args) << make.transcript;
        std::vector<std::string> args = options;
        args.insert(args.begin(), {input, made / "people.DSC", "-q"});
        ToolRun convert = RowKin(args);
        EXPECT_EQ(convert.status, 0) << convert.transcript << ReadFile(made / "people.DSC");

        TempDir hand;
        RunResult expected = Convert(hand, e.input, e.descriptor, e.args);
        ASSERT_EQ(expected.status, 0) << expected.transcript;
        // The header's FILE line names each run's own directory.
        std::string ged = ReadFile(made / "people.GED");
        std::size_t dirAt = ged.find(made.path());
        if (dirAt != std::string::npos) ged.replace(dirAt, made.path().size(), hand.path());
        EXPECT_EQ(ged, expected.ged) << ReadFile(made / "people.DSC");

        // The descriptor carries the options: the two names alone give the same bytes.
        std::string printed = ReadFile(made / "people.GED");
        ToolRun alone = RowKin({input, made / "people.DSC"});
        EXPECT_EQ(alone.status, 0) << alone.transcript;
        EXPECT_EQ(ReadFile(made / "people.GED"), printed);
        if (!options.empty()) {
            std::string taken;
            for (const std::string& o : options) taken += (taken.empty() ? "" : " ") + o;
            EXPECT_NE(alone.transcript.find(".... Options from the descriptor " +
                                            made / "people.DSC: " + taken + "\n"),
                      std::string::npos)
                << alone.transcript;
        }
    }
}

// @OPTIONS lines of a hand-written descriptor: taken where the command line gives none, the
// command line's own going before them, and anything but a run option refused.
TEST(DescriptorOptions, CommandLineOverridesAndOnlyRunOptionsStand) {
    const std::string input = "\"1\",\"Lind, Carl\",12.03.1850\n\"2\",\"Berg\",3.4.1852\n";
    const std::string layout = "DEL=,\n@OPTIONS --csv --dates=dmy\nREFN=1\nNAME=2\nEVENT=BIRT,3\n";
    TempDir dir;
    RunResult taken = Convert(dir, input, layout);
    ASSERT_EQ(taken.status, 0) << taken.transcript;
    EXPECT_NE(taken.ged.find("1 NAME Lind, Carl//\r\n1 SEX U\r\n1 BIRT\r\n2 DATE 12 MAR 1850\r\n"),
              std::string::npos)
        << taken.ged;
    RunResult mdy = Convert(dir, input, layout, {"--dates=mdy"});
    ASSERT_EQ(mdy.status, 0) << mdy.transcript;
    EXPECT_NE(mdy.ged.find("2 DATE 3 DEC 1850\r\n"), std::string::npos) << mdy.ged;
    EXPECT_NE(mdy.transcript.find(".... Options from the descriptor " + dir / "people.DSC" +
                                  ": --csv\n.... The command line's options go before the "
                                  "descriptor's --dates=dmy\n"),
              std::string::npos)
        << mdy.transcript;
    // The command the descriptor maker shows gives the descriptor's options again: they agree,
    // and nothing is said of them.
    RunResult again = Convert(dir, input, layout, {"--csv", "--dates=dmy"});
    ASSERT_EQ(again.status, 0) << again.transcript;
    EXPECT_EQ(again.ged, taken.ged);
    EXPECT_EQ(again.transcript.find("options go before"), std::string::npos) << again.transcript;
    EXPECT_EQ(again.transcript.find("Options from the descriptor"), std::string::npos)
        << again.transcript;
    // A character set is the same one whatever the case and the dashes of its name.
    const std::string encoded = "DEL=,\n@OPTIONS --csv --encoding=ISO-8859-2\nREFN=1\nNAME=2\n";
    for (auto [given, overrides] :
         {std::pair{"--encoding=iso8859-2", false}, std::pair{"--encoding=ISO_8859-2", false},
          std::pair{"--encoding=CP1250", true}}) {
        SCOPED_TRACE(given);
        RunResult run = Convert(dir, input, encoded, {given});
        ASSERT_EQ(run.status, 0) << run.transcript;
        EXPECT_EQ(run.transcript.find("options go before the descriptor's --encoding=ISO-8859-2") !=
                      std::string::npos,
                  overrides)
            << run.transcript;
    }

    // --charset=ansi decodes nothing: the descriptor's character set is said to go unused.
    RunResult ansi = Convert(dir, input, encoded, {"--charset=ansi"});
    ASSERT_EQ(ansi.status, 0) << ansi.transcript;
    EXPECT_NE(ansi.transcript.find(".... Options from the descriptor " + dir / "people.DSC" +
                                   ": --csv\n.... --charset=ansi writes the input's bytes as they "
                                   "come: the descriptor's --encoding=ISO-8859-2 is not used\n"),
              std::string::npos)
        << ansi.transcript;

    for (const char* bad : {"--output=x.GED", "--dates=dym", "people.txt"}) {
        SCOPED_TRACE(bad);
        RunResult refused = Convert(
            dir, input, "DEL=,\nREFN=1\n@OPTIONS --csv\n@OPTIONS " + std::string(bad) + "\n");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.transcript.find("people.DSC line 4: @OPTIONS takes --csv, "
                                          "--dates=ORDER, --encoding=NAME and --charset=ansi; \"" +
                                          std::string(bad) + "\" is none of them"),
                  std::string::npos)
            << refused.transcript;
    }
}

// Every keyword line follows comments that name its columns and show their values; the
// family roles and the columns of no role are there, commented out, pass-through fields
// counted from 0.
TEST(MakeDescriptor, CommentsEachLineAndLeavesTheRestCommentedOut) {
    TempDir dir;
    const Export e = Exports()[4];
    std::string input = dir.Write("people.txt", e.input);
    ASSERT_EQ(RowKin({"--make-descriptor", input}).status, 0);
    std::istringstream text(ReadFile(dir / "people.DSC"));
    std::string line, before;
    while (std::getline(text, line)) {
        if (!line.empty() && line[0] != ';' && line != "END" && line.rfind("DEL=", 0) != 0 &&
            line.rfind("@OPTIONS ", 0) != 0) {
            EXPECT_EQ(before.rfind("; column ", 0), 0U) << line;
        }
        before = line;
    }
    std::string dsc = ReadFile(dir / "people.DSC");
    for (const char* expected :
         {"; column 15 \"Spouse ID\": I2, I1\nSPOUSE=15\n",
          "; column 16 \"Marriage Date\": 1870, 1870\n; column 17 \"Marriage Place\": Holmby, "
          "Holmby\nEVENT=MARR,16,17\n",
          "; column 20 \"Record Changed\": 2024-01-02, 2024-01-02, counted from 0 as "
          "pass-through fields are\n;_RECORDCHANGED=19\n",
          "; column 6 \"Birth Place\": Holmby, Dalen, Sundby\n"}) {
        EXPECT_NE(dsc.find(expected), std::string::npos) << expected << "\nin:\n" << dsc;
    }
}

// Without a header row the values tell: distinct numbers, numbers of other lines, M/F, dates;
// and the maker says what it could not tell.
TEST(MakeDescriptor, WithoutAHeaderRowReadsTheValues) {
    TempDir dir;
    std::string input = dir.Write("people.txt",
                                  "1,Lind,Carl,M,,,1850,Holm\n2,Berg,Eva,F,,,1852,Dal\n"
                                  "3,Lind,Ann,F,1,2,1880,Holm\n4,Lind,Bo,M,1,2,1882,\n");
    ToolRun make = RowKin({"--make-descriptor", input});
    ASSERT_EQ(make.status, 0) << make.transcript;
    std::string dsc = ReadFile(dir / "people.DSC");
    for (const char* keyword : {"\nREFN=1\n", "\nNAME=3,,2,FML\n", "\nSEX=4\n", "\nFATHER=5\n",
                                "\nMOTHER=6\n", "\nEVENT=BIRT,7,8\n"}) {
        EXPECT_NE(dsc.find(keyword), std::string::npos) << keyword << "\nin:\n" << dsc;
    }
    EXPECT_NE(make.transcript.find(".... Not told for sure: of the two columns of words, column 2 "
                                   "was taken for the surname (the one the children share with "
                                   "their father) and column 3 for the given name"),
              std::string::npos)
        << make.transcript;
}

TEST(MakeDescriptor, NeverReplacesAFileUnasked) {
    TempDir dir;
    std::string input = dir.Write("people.txt", "ID,Surname\n1,Lind\n2,Berg\n");
    std::string earlier = dir.Write("people.DSC", "earlier");
    ToolRun refused = RowKin({"--make-descriptor", input});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.transcript.find("*** Descriptor file " + earlier +
                                      " exists; it is not overwritten (--force replaces it, -o "
                                      "names another file)"),
              std::string::npos)
        << refused.transcript;
    EXPECT_EQ(ReadFile(earlier), "earlier");

    EXPECT_EQ(RowKin({"--make-descriptor", "-o", dir / "other.DSC", input}).status, 0);
    EXPECT_NE(ReadFile(dir / "other.DSC").find("\nREFN=1\n"), std::string::npos);
    EXPECT_EQ(RowKin({"--make-descriptor", "--force", input}).status, 0);
    EXPECT_NE(ReadFile(earlier).find("\nREFN=1\n"), std::string::npos);
    // An input whose name the rule turns into its own is never replaced, --force or not.
    std::string dscInput = dir.Write("list.DSC", "ID,Surname\n1,Lind\n");
    EXPECT_EQ(RowKin({"--make-descriptor", "--force", dscInput}).status, 1);
    EXPECT_EQ(ReadFile(dscInput), "ID,Surname\n1,Lind\n");
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"list.DSC", "other.DSC", "people.DSC", "people.txt"}));
}

TEST(MakeDescriptor, RefusesAnInputItCannotRead) {
    struct Case {
        const char* what;
        std::string input;
        const char* shown;
    } cases[] = {
        {"one column", "Lind\nBerg\n", "no delimiter (comma, semicolon, tab or \"|\") splits"},
        {"no numbers", "Surname,Given\nLind,Carl\nBerg,Eva\n",
         "no column holds the reference numbers"},
        {"empty", "", "it holds no line"},
        {"an .xlsx workbook", std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml",
         "is a ZIP archive, as .xlsx and .ods workbooks are saved: open it in its spreadsheet "
         "program, save it as \"CSV UTF-8\""},
        {"an .xls workbook", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", "an old Excel workbook"},
        {"a PDF", "%PDF-1.7\n%\xE2\xE3\n", "a PDF document"},
        {"a web page", "\xEF\xBB\xBF\r\n <!DOCTYPE html><html><table>", "an HTML page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string input = dir.Write("people.txt", c.input);
        ToolRun run = RowKin({"--make-descriptor", input});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.transcript.find(c.shown), std::string::npos) << run.transcript;
        EXPECT_FALSE(FileExists(dir / "people.DSC"));
    }
    // The conversion names such a file too, and writes nothing.
    TempDir dir;
    std::string input = dir.Write("book.xlsx", "PK\x03\x04rest of the archive");
    ToolRun run = RowKin({input, dir.Write("book.DSC", "DEL=,\nREFN=1\nEND\n")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.transcript.find("*** ASCII Input file " + input + " is a ZIP archive"),
              std::string::npos)
        << run.transcript;
    EXPECT_FALSE(FileExists(dir / "book.GED"));
}

// A header row the maker does not know maps what the values show, as no header row does: the
// header only ever adds.
TEST(MakeDescriptor, AnUnknownHeaderIsNoWorseThanNone) {
    const std::string body =
        "1;Lind;Carl;M;;;12.03.1850;Holm\n2;Berg;Eva;F;;;23.04.1852;Dal\n"
        "3;Lind;Ann;F;1;2;30.06.1880;Holm\n4;Lind;Bo;M;1;2;17.08.1882;Holm\n";
    const char* kLines[] = {"\nREFN=1\n",   "\nNAME=3,,2,FML\n", "\nSEX=4\n",
                            "\nFATHER=5\n", "\nMOTHER=6\n",      "\nEVENT=BIRT,7,8\n"};
    for (const char* header : {"", "A;B;C;D;E;F;G;H\n", "Nro.;Sukunimi;Etunimi;Sp.;Isa;Aiti;X;Y\n",
                               "Number;Last;First;Sex;Father;Mother;Born;Place\n"}) {
        SCOPED_TRACE(header);
        TempDir dir;
        ToolRun make = RowKin({"--make-descriptor", dir.Write("people.txt", header + body)});
        ASSERT_EQ(make.status, 0) << make.transcript;
        std::string dsc = ReadFile(dir / "people.DSC");
        for (const char* line : kLines)
            EXPECT_NE(dsc.find(line), std::string::npos) << line << "\nin:\n" << dsc;
    }
}

// Parents named by name, not number, are mapped as FATHER and MOTHER all the same (the
// conversion links such texts by name), told apart by the sex of the people they name.
TEST(MakeDescriptor, ParentsByNameAreFatherAndMother) {
    const std::string body =
        "1;Ola Nordmann;M;;;1850\n2;Kari Berg;K;;;1852\n"
        "3;Per Nordmann;M;Ola Nordmann;Kari Berg;1880\n4;Ase Nordmann;K;Ola Nordmann;Kari "
        "Berg;1882\n";
    for (const char* header : {"", "A;B;C;D;E;F\n", "Nr;Navn;Kjonn;Far;Mor;Fodt\n"}) {
        SCOPED_TRACE(header);
        TempDir dir;
        ToolRun make = RowKin({"--make-descriptor", dir.Write("people.txt", header + body)});
        ASSERT_EQ(make.status, 0) << make.transcript;
        std::string dsc = ReadFile(dir / "people.DSC");
        for (const char* line :
             {"\nNAME=2,GIVEN-FIRST\n", "\nSEX=3,K=F\n", "\nFATHER=4\n", "\nMOTHER=5\n"})
            EXPECT_NE(dsc.find(line), std::string::npos) << line << "\nin:\n" << dsc;
    }
}

// Every column left out is named on the console with its samples and the line that would map
// it, before anything is converted; so is a role no column holds, and a guess is marked.
TEST(MakeDescriptor, NamesWhatItLeftOutAndWhatIsMissing) {
    TempDir dir;
    std::string input =
        dir.Write("people.txt",
                  "ID,Surname,Given,Farm,Father,Mother,,\n"
                  "1,Lind,Carl,Holm 3,,,,\n2,Berg,Eva,Dal 1,,,,\n3,Lind,Ann,Holm 3,1,2,,\n");
    ToolRun make = RowKin({"--make-descriptor", input});
    ASSERT_EQ(make.status, 0) << make.transcript;
    for (const char* shown : {
             ".... Not mapped: column 4 \"Farm\": Holm 3, Dal 1, counted from 0 as pass-through "
             "fields are\n....   (neither its header nor its values told what it holds; to use it, "
             "remove the ';' before _FARM=3 in the descriptor)\n",
             ".... No column found for the sex\n",
             // Trailing empty columns are counted, not named one by one.
             ".... Not mapped: 2 columns without a header name or any value\n",
         }) {
        EXPECT_NE(make.transcript.find(shown), std::string::npos) << shown << make.transcript;
    }
    EXPECT_NE(ReadFile(dir / "people.DSC").find("\n;_FARM=3\n"), std::string::npos);
    // Told from the values, not by its header: marked.
    std::string unnamed = dir.Write("plain.txt", "1,Lind,Carl\n2,Berg,Eva\n3,Lind,Ann\n");
    ToolRun plain = RowKin({"--make-descriptor", unnamed});
    EXPECT_NE(plain.transcript.find("REFN=1                   column 1 (a guess from the values)"),
              std::string::npos)
        << plain.transcript;
}

// A header of any width is read whole: 10,000 columns are all in the descriptor, and the
// console names the first left out and counts the rest.
TEST(MakeDescriptor, ReadsAHeaderOfAnyWidth) {
    std::string header = "ID,Name";
    std::string line1 = "1,Carl Lind";
    std::string line2 = "2,Eva Berg";
    for (int c = 3; c <= 10000; ++c) {
        header += ",Extra " + std::to_string(c);
        line1 += ",x";
        line2 += ",y";
    }
    TempDir dir;
    ToolRun make = RowKin(
        {"--make-descriptor", dir.Write("wide.csv", header + "\n" + line1 + "\n" + line2 + "\n")});
    ASSERT_EQ(make.status, 0) << make.transcript.substr(0, 2000);
    EXPECT_NE(make.transcript.find("wide.csv: 10000 columns separated by \",\""), std::string::npos)
        << make.transcript.substr(0, 400);
    EXPECT_NE(ReadFile(dir / "wide.DSC").find("\n;_EXTRA10000=9999\n"), std::string::npos);
    EXPECT_NE(make.transcript.find(".... Not mapped: 9968 more columns, each in the descriptor"),
              std::string::npos);
}

// --check on the wrong descriptors newcomers write names the mistake, exits as the conversion
// would, and writes no file; its counts are the conversion's.
TEST(Check, NamesTheMistakeAndWritesNothing) {
    constexpr const char* kComma =
        "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nEND\n";
    struct Case {
        const char* what;
        std::string input;
        std::string descriptor;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> shown;
    } cases[] = {
        {"semicolons read with DEL=,",
         "1;Lind;Carl;M;;;12.03.1850;Holm\n2;Berg;Eva;F;;;1.4.1852;\n3;Lind;Ann;F;1;2;;\n",
         kComma,
         {},
         1,
         {"lines without the delimiter: 3",
          "3 of 3 lines hold \";\" and 0 the delimiter \",\" that DEL gives (DEL=; would split "
          "them)",
          "*** Check: a conversion would fail; no file was written"}},
        {"names in the number column",
         "one,Lind,Carl\ntwo,Berg,Eva\nthree,Lind,Ann\n",
         kComma,
         {},
         1,
         {"REFN texts: no numbers 3", "such as \"one\", \"two\", \"three\""}},
        {"an empty REFN column",
         ",Lind,Carl\n,Berg,Eva\n,Lind,Ann\n",
         kComma,
         {},
         1,
         {"REFN texts: empty 3", "the REFN field (field 1) is empty on 3 of 3 lines"}},
        {"a pass-through field counted from 1",
         "1,Lind,Carl,a note\n2,Berg,Eva\n",
         "DEL=,\nREFN=1\nNAME=2,3,LFM\nNOTE=4\nEND\n",
         {},
         0,
         {"NOTE=4                   field 5  ",
          "NOTE=4 is field 5 (pass-through fields count from 0), but no line of ",
          ".... Totals: 2 individual records, 0 family records",
          ".... Check: a conversion would complete; no file was written"}},
        {"quoted fields without --csv",
         "1,\"Lind\",\"Carl, Erik\"\n",
         kComma,
         {},
         0,
         {"begin with a double quote: without --csv"}},
        {"a header row, dates and sex texts",
         "ID,Surname,Given,Sex,Father,Mother,Born\n1,Lind,Carl,M,,,12.03.1850\n"
         "2,Berg,Eva,w,,,1852\n3,Lind,Ann,F,1,2,1.4.1880\n",
         kComma,
         {"--dates=dmy"},
         0,
         {"the names are those of the header row, record 1",
          "the NAME given name      field 3   \"Given\": \"Carl\" \"Eva\" \"Ann\"",
          "sex texts: \"F\" (F) 1, \"M\" (M) 1, \"w\" (says no M, F or U) 1",
          "BIRT date forms: \"9.9.9999\" 1, \"99.99.9999\" 1, \"9999\" 1",
          ".... Sex text that says no M, F or U, written as U: 1 (record 3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--check", dir.Write("people.txt", c.input),
                                   dir.Write("people.DSC", c.descriptor)});
        std::vector<std::string> before = ListDir(dir.path());
        ToolRun check = RowKin(args);
        EXPECT_EQ(check.status, c.status) << check.transcript;
        EXPECT_EQ(ListDir(dir.path()), before);
        for (const std::string& text : c.shown) {
            EXPECT_NE(check.transcript.find(text), std::string::npos) << text << "\nin:\n"
                                                                      << check.transcript;
        }
        EXPECT_EQ(check.transcript.find("Complete"), std::string::npos);
        // The conversion's own counts and exit status.
        RunResult convert = Convert(dir, c.input, c.descriptor, c.args);
        EXPECT_EQ(convert.status, c.status);
        std::size_t totals = convert.transcript.find(".... Totals:");
        if (c.status == 0) {
            ASSERT_NE(totals, std::string::npos);
            std::string line =
                convert.transcript.substr(totals, convert.transcript.find('\n', totals) - totals);
            EXPECT_NE(check.transcript.find(line), std::string::npos) << line;
        }
    }
}

TEST(Check, WritesNoFileAtAll) {
    for (const char* option : {"--report=r.txt", "-o", "--output=x.GED"}) {
        SCOPED_TRACE(option);
        std::vector<std::string> args = {"--check", option, "a.txt"};
        if (std::string(option) == "-o") args.push_back("x.GED");
        ToolRun run = RowKin(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.transcript.find("'--check' writes no file"), std::string::npos)
            << run.transcript;
    }
}

// An --encoding given to the maker reads the names and values, and the command passes it on.
TEST(MakeDescriptor, TakesTheEncodingGiven) {
    TempDir dir;
    // "Prénom" and "Hélène" in CP850, where é is 0x82 and è 0x8A.
    std::string input =
        dir.Write("people.txt", "ID;Nom;Pr\x82nom\n1;Berg;H\x82l\x8Ane\n2;Lind;Carl\n");
    ToolRun make = RowKin({"--make-descriptor", "--encoding=CP850", input});
    ASSERT_EQ(make.status, 0) << make.transcript;
    EXPECT_EQ(PrintedOptions(make.transcript), std::vector<std::string>{"--encoding=CP850"});
    std::string dsc = ReadFile(dir / "people.DSC");
    EXPECT_NE(dsc.find("; column 3 \"Pr\xC3\xA9nom\": H\xC3\xA9l\xC3\xA8ne, Carl, given name\n"),
              std::string::npos)
        << dsc;
    EXPECT_NE(dsc.find("\nNAME=3,,2,FML\n"), std::string::npos) << dsc;
}

// A file that is UTF-8 but for a stray byte ("L\xF3pez" in Windows-1252 among UTF-8 names): the
// samples in the comments give that byte as U+FFFD, so that the descriptor is UTF-8 and the
// conversion reads it without decoding it from another set.
TEST(MakeDescriptor, CommentsAStrayByteAsTheConversionWritesIt) {
    TempDir dir;
    std::string input = dir.Write("people.csv",
                                  "Nr,Name,Sex,Father,Mother\n1,Jos\xC3\xA9 Garc\xC3\xAD"
                                  "a,M,,\n"
                                  "2,Mar\xC3\xAD"
                                  "a L\xF3pez,F,,\n3,Ana Garc\xC3\xAD"
                                  "a,F,1,2\n");
    ToolRun make = RowKin({"--make-descriptor", input});
    ASSERT_EQ(make.status, 0) << make.transcript;
    std::string dsc = ReadFile(dir / "people.DSC");
    EXPECT_NE(dsc.find("Mar\xC3\xAD"
                       "a L\xEF\xBF\xBDpez"),
              std::string::npos)
        << dsc;
    EXPECT_EQ(dsc.find('\xF3'), std::string::npos) << dsc;
    ToolRun run = RowKin({input, dir / "people.DSC"});
    ASSERT_EQ(run.status, 0) << run.transcript;
    EXPECT_EQ(run.transcript.find("people.DSC is not"), std::string::npos) << run.transcript;
}

// A marriage column without a spouse column has no family to go to: its line stays commented
// out, so that the descriptor is one the conversion takes.
TEST(MakeDescriptor, MarriageWithoutSpouseColumnStaysCommentedOut) {
    TempDir dir;
    std::string input = dir.Write("people.txt",
                                  "ID,Surname,Given,Father,Mother,Marriage date\n"
                                  "1,Lind,Carl,,,1870\n2,Holm,Maria,,,1870\n3,Lind,Anna,1,2,\n");
    ASSERT_EQ(RowKin({"--make-descriptor", input}).status, 0);
    std::string dsc = ReadFile(dir / "people.DSC");
    EXPECT_NE(dsc.find("\n;EVENT=MARR,6\n"), std::string::npos) << dsc;
    EXPECT_EQ(dsc.find("SPOUSE"), std::string::npos) << dsc;
    EXPECT_EQ(RowKin({input, dir / "people.DSC", "-q"}).status, 0);
}

// A plain name header ("Name", "Navn") beside a column of one name part holds the other part;
// two columns both headed "Name" are told apart by the values, as columns without a header are:
// the surname is the one the children share with their father. A surname in two columns is
// one surname.
TEST(MakeDescriptor, TellsNamePartsUnderAPlainNameHeader) {
    const std::string kGivenFirst =
        "1,Walter,Lind,M,,\n2,Bertha,Lund,F,,\n3,John,Lind,M,1,2\n4,Ellen,Lind,F,1,2\n";
    const std::string kSurnameFirst =
        "1,Lind,Walter,M,,\n2,Lund,Bertha,F,,\n3,Lind,John,M,1,2\n4,Lind,Ellen,F,1,2\n";
    const std::vector<const char*> kLinds = {"1 NAME Walter /Lind/\r\n", "1 NAME John /Lind/\r\n"};
    struct Case {
        std::string input;
        const char* name;  // the NAME line
        std::vector<const char*> names;
    } cases[] = {
        {"ID,Name,Surname,Sex,Father,Mother\n" + kGivenFirst, "\nNAME=2,,3,FML\n", kLinds},
        {"Nr,Vorname,Name,Geschlecht,Vater,Mutter\n" + kGivenFirst, "\nNAME=2,,3,FML\n", kLinds},
        {"Nr,Navn,Efternavn,Kon,Far,Mor\n" + kGivenFirst, "\nNAME=2,,3,FML\n", kLinds},
        {"ID,Name,Name,Sex,Father,Mother\n" + kGivenFirst, "\nNAME=2,,3,FML\n", kLinds},
        {"ID,Name,Name,Sex,Father,Mother\n" + kSurnameFirst, "\nNAME=3,,2,FML\n", kLinds},
        // A surname in two columns, a particle before it or a second surname after it, is one
        // surname.
        {"Nº,Nombre,Primer apellido,Segundo apellido,Sexo\n1,Sebastián,Pérez,Gómez,V\n"
         "2,Lucía,García,,M\n3,Ana,Pérez,García,M\n",
         "\nNAME=2,3,4,FLL\n",
         {"1 NAME Sebastián /Pérez Gómez/\r\n", "1 NAME Lucía /García/\r\n",
          "1 NAME Ana /Pérez García/\r\n"}},
        {"Nr;Achternaam;Tussenvoegsel;Voornaam\n1;Heuvel;van den;Maarten\n2;Berg;;Anna\n"
         "3;Vries;de;Jan\n",
         "\nNAME=4,3,2,FLL\n",
         {"1 NAME Maarten /van den Heuvel/\r\n", "1 NAME Anna /Berg/\r\n",
          "1 NAME Jan /de Vries/\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, c.input.find('\n')));
        TempDir dir;
        std::string input = dir.Write("people.csv", c.input);
        ToolRun make = RowKin({"--make-descriptor", input});
        ASSERT_EQ(make.status, 0) << make.transcript;
        std::string dsc = ReadFile(dir / "people.DSC");
        EXPECT_NE(dsc.find(c.name), std::string::npos) << dsc;
        ToolRun convert = RowKin({input, dir / "people.DSC", "-q"});
        ASSERT_EQ(convert.status, 0) << convert.transcript;
        std::string ged = ReadFile(dir / "people.GED");
        for (const char* name : c.names)
            EXPECT_NE(ged.find(name), std::string::npos) << name << dsc;
    }
}

// A list that links people through their children, or by an age that looks like a number of
// another line, is told what the conversion will make of it: no column is taken for parents or
// spouses that its header says is something else.
TEST(MakeDescriptor, SaysWhatChildrenAndAgeColumnsCannotBe) {
    TempDir dir;
    std::string input = dir.Write(
        "people.csv",
        "ID,Name,Surname,Sex,Age at death,Children\n1,Carl,Lind,M,3,3;4\n2,Eva,Berg,F,4,3;4\n"
        "3,Ann,Lind,F,1,\n4,Bo,Lind,M,2,\n");
    ToolRun make = RowKin({"--make-descriptor", input});
    ASSERT_EQ(make.status, 0) << make.transcript;
    std::string dsc = ReadFile(dir / "people.DSC");
    EXPECT_EQ(dsc.find("\nSPOUSE="), std::string::npos) << dsc;
    EXPECT_EQ(dsc.find("\nFATHER="), std::string::npos) << dsc;
    for (const char* said :
         {".... Not mapped: column 5 \"Age at death\"", ".... Not mapped: column 6 \"Children\"",
          ".... Without a father or a mother column the conversion makes no family but of "
          "spouses: each person's line names the person's parents (a column of children's "
          "numbers cannot stand in for them)\n"}) {
        EXPECT_NE(make.transcript.find(said), std::string::npos) << said << "\nin:\n"
                                                                 << make.transcript;
    }
}

// Two date columns that no header tells apart: the birth is the one whose years come first on
// the lines that hold both, wherever it stands, and the maker says so when it is the second.
TEST(MakeDescriptor, TellsBirthFromDeathByTheirYears) {
    const std::string kDeathFirst =
        "1,Walter,Lind,08.10.1833,Oslo,09.02.1769,Holmby\n"
        "2,Bertha,Lund,12.10.1829,Riga,13.11.1769,Ostervik\n"
        "3,John,Holm,,,14.07.1767,Asele\n"
        "4,Ann,Holm,19.02.1835,Oslo,27.08.1780,Riga\n";
    const std::string kBirthFirst =
        "1,Walter,Lind,09.02.1769,Holmby,08.10.1833,Oslo\n"
        "2,Bertha,Lund,13.11.1769,Ostervik,12.10.1829,Riga\n"
        "3,John,Holm,14.07.1767,Asele,,\n"
        "4,Ann,Holm,27.08.1780,Riga,19.02.1835,Oslo\n";
    const char* kHeader = "ID,Given,Surname,Date,Place,Date,Place\n";
    const char* kSaid =
        "of dates was taken for the birth date, as its years are the earlier on 3 of the 3 lines "
        "that hold both dates; change the EVENT tag if it is another.\n";
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> lines;  // of the descriptor
        bool said;                       // the note that the years decided
    } cases[] = {
        {"death first, a header row",
         kHeader + kDeathFirst,
         {"\nEVENT=DEAT,4,5\n", "\nEVENT=BIRT,6,7\n",
          "; Not told for sure: column 6 \"Date\" " + std::string(kSaid)},
         true},
        {"death first, no header row",
         kDeathFirst,
         {"\nEVENT=DEAT,4,5\n", "\nEVENT=BIRT,6,7\n",
          "; Not told for sure: column 6 " + std::string(kSaid)},
         true},
        {"birth first", kHeader + kBirthFirst, {"\nEVENT=BIRT,4,5\n", "\nEVENT=DEAT,6,7\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string input = dir.Write("people.csv", c.input);
        ToolRun make = RowKin({"--make-descriptor", input});
        ASSERT_EQ(make.status, 0) << make.transcript;
        std::string dsc = ReadFile(dir / "people.DSC");
        for (const std::string& line : c.lines)
            EXPECT_NE(dsc.find(line), std::string::npos) << line << "\nin:\n" << dsc;
        EXPECT_EQ(make.transcript.find("as its years are the earlier") != std::string::npos, c.said)
            << make.transcript;
        ToolRun convert = RowKin({input, dir / "people.DSC", "-q"});
        ASSERT_EQ(convert.status, 0) << convert.transcript;
        std::string ged = ReadFile(dir / "people.GED");
        for (const char* event : {"1 BIRT\r\n2 DATE 9 FEB 1769\r\n2 PLAC Holmby\r\n",
                                  "1 DEAT\r\n2 DATE 8 OCT 1833\r\n2 PLAC Oslo\r\n"})
            EXPECT_NE(ged.find(event), std::string::npos) << event << dsc;
    }
}

// One-letter sex codes are read in the language of the column's header, where a letter says
// another sex in another: V is vrouw (F) in Dutch but varón (M) in Spanish and Portuguese, M
// man in Dutch but mujer in Spanish. Where no header tells, the maker says so; where the
// parents' columns name the people, they go first.
TEST(MakeDescriptor, ReadsSexCodesInTheLanguageOfTheHeader) {
    struct Case {
        std::string input;
        const char* sexLine;
        const char* said;   // the "Not told for sure" line of the codes, null for none
        const char* first;  // the sex of the first two people
        const char* second;
    } cases[] = {
        {"Nr;Name;Sexo\n1;Ana;M\n2;Juan;V\n3;Eva;M\n", "\nSEX=3,M=F,V=M\n", nullptr, "F", "M"},
        {"Nr;Name;Sexo\n1;Juan;H\n2;Ana;M\n3;Eva;M\n", "\nSEX=3,H=M,M=F\n", nullptr, "M", "F"},
        {"Nr;Name;Geslacht\n1;Jan;M\n2;Eva;V\n3;Bep;V\n", "\nSEX=3,V=F\n", nullptr, "M", "F"},
        {"Nr;N\xC3\xA9v;Nem\n1;Janos;F\n2;Eva;N\n3;Anna;N\n", "\nSEX=3,F=M,N=F\n", nullptr, "M",
         "F"},
        {"Nr;Name;Sex\n1;Jan;M\n2;Eva;V\n3;Bep;V\n", "\nSEX=3,V=F\n",
         "the sex codes M and V were read as Dutch ones, M=M and V=F; if they are Spanish or "
         "Portuguese ones, make them M=F,V=M on the SEX line",
         "M", "F"},
        {"Nr;Name;Sex\n1;Juan;H\n2;Ana;M\n3;Eva;M\n", "\nSEX=3,H=M,M=F\n",
         "the sex codes H and M were read as Spanish or Portuguese ones, H=M and M=F, as no header "
         "names a language that writes them",
         "M", "F"},
        // The parents' columns tell the codes whatever the header says.
        {"Nr;Name;Sex;Father;Mother\n1;Juan;V;;\n2;Ana;M;;\n3;Eva;M;1;2\n", "\nSEX=3,V=M,M=F\n",
         nullptr, "M", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.substr(0, c.input.find('\n')));
        TempDir dir;
        std::string input = dir.Write("people.csv", c.input);
        ToolRun make = RowKin({"--make-descriptor", input});
        ASSERT_EQ(make.status, 0) << make.transcript;
        std::string dsc = ReadFile(dir / "people.DSC");
        EXPECT_NE(dsc.find(c.sexLine), std::string::npos) << dsc;
        if (c.said != nullptr) {
            EXPECT_NE(make.transcript.find(".... Not told for sure: " + std::string(c.said) + "\n"),
                      std::string::npos)
                << make.transcript;
        } else {
            EXPECT_EQ(make.transcript.find("the sex codes"), std::string::npos) << make.transcript;
        }
        ToolRun convert = RowKin({input, dir / "people.DSC", "-q"});
        ASSERT_EQ(convert.status, 0) << convert.transcript;
        std::string ged = ReadFile(dir / "people.GED");
        EXPECT_NE(Record(ged, "@I001@").find("\n1 SEX " + std::string(c.first) + "\r"),
                  std::string::npos)
            << Record(ged, "@I001@");
        EXPECT_NE(Record(ged, "@I002@").find("\n1 SEX " + std::string(c.second) + "\r"),
                  std::string::npos)
            << Record(ged, "@I002@");
    }
}
