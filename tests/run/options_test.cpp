/*
 * Checks the command line on two levels. The first tests hand argument lists straight to
 * ParseOptions and compare the result, the message or the whole set of options, which Describe
 * turns into one line of text. The later ones run whole conversions in a temporary directory and
 * look at the exit status, the console text and the files left behind. The quiet mode tests set up
 * a FakeConsole before the run, so that they can plan key presses or an interrupt and afterwards
 * see how the console was used.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include "run/rowkin.h"
#include "test_util.h"

namespace {

// The options in one line, to compare a whole parse at once.
std::string Describe(const Options& o) {
    // An output or report that was not given shows as "-", the same as one given as "-", so this
    // text cannot tell those two apart. The other settings appear only when they differ from their
    // default.
    std::string text = "files=";
    for (std::size_t i = 0; i < o.Files.size(); ++i) text += (i ? "," : "") + o.Files[i];
    text += " out=" + o.Output.Name.value_or("-");
    text += " report=" + o.Report.value_or("-");
    if (o.Input.Csv) text += " csv";
    if (o.Quiet) text += " quiet";
    // Indexed by the value of the enum, so the entries must follow the order of its enumerators,
    // with the unset one first.
    const char* dates[] = {"", " dmy", " mdy", " ymd"};
    text += dates[static_cast<int>(o.Output.Dates)];
    // 0 means that no number was given; it cannot clash with a real value, since the option
    // accepts only 1 to 64.
    if (o.Threads != 0) text += " threads=" + std::to_string(o.Threads);
    return text;
}

TEST(OptionParsing, AcceptsTheGnuForms) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // In a group of short options the first one that takes a value uses up the rest of the word:
    // "-qox.ged" is -q and then -o with "x.ged", while "-qo" takes the next argument. A repeated
    // option keeps its last value, a lone "-" is a file name, and after "--" everything is a file
    // name. "08" is read as decimal 8.
    const Case cases[] = {
        {{}, "files= out=- report=-"},
        {{"in.txt", "in.DSC", "more"}, "files=in.txt,in.DSC,more out=- report=-"},
        {{"-q", "in.txt"}, "files=in.txt out=- report=- quiet"},
        {{"--quiet"}, "files= out=- report=- quiet"},
        {{"-o", "x.ged"}, "files= out=x.ged report=-"},
        {{"-ox.ged"}, "files= out=x.ged report=-"},
        {{"--output=x.ged"}, "files= out=x.ged report=-"},
        {{"--output", "x.ged"}, "files= out=x.ged report=-"},
        {{"-qo", "x.ged"}, "files= out=x.ged report=- quiet"},
        {{"-qox.ged"}, "files= out=x.ged report=- quiet"},
        {{"-q", "-o", "x.ged"}, "files= out=x.ged report=- quiet"},
        {{"-o", "a", "--output=b"}, "files= out=b report=-"},
        // The value is taken whatever it looks like, as getopt does.
        {{"--output", "--csv"}, "files= out=--csv report=-"},
        {{"in.txt", "--csv", "in.DSC", "-q"}, "files=in.txt,in.DSC out=- report=- csv quiet"},
        {{"--", "-q", "--csv"}, "files=-q,--csv out=- report=-"},
        {{"-", "--"}, "files=- out=- report=-"},
        {{"--dates=dmy"}, "files= out=- report=- dmy"},
        {{"--dates", "mdy"}, "files= out=- report=- mdy"},
        {{"--dates=ymd"}, "files= out=- report=- ymd"},
        {{"--report=r.txt"}, "files= out=- report=r.txt"},
        {{"--report", "r.txt"}, "files= out=- report=r.txt"},
        {{"--threads=1"}, "files= out=- report=- threads=1"},
        {{"--threads", "64"}, "files= out=- report=- threads=64"},
        {{"--threads=08"}, "files= out=- report=- threads=8"},
        // The start of one option's name is that option, as GNU getopt takes it.
        {{"--out=x.ged"}, "files= out=x.ged report=-"},
        {{"--o", "x.ged", "--rep", "r.txt"}, "files= out=x.ged report=r.txt"},
        {{"--cs", "--da=dmy", "--q"}, "files= out=- report=- csv quiet dmy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options;
        std::string message;
        EXPECT_EQ(ParseOptions(c.args, &options, &message), ParseResult::RUN) << message;
        EXPECT_EQ(Describe(options), c.expected);
    }
}

// Arguments are taken from left to right and the first help, version or error ends the parse. So
// "--help --bogus" is HELP, because the bad option is not reached, and the reverse order is an
// error. After "--" the word "--help" is only a file name.
TEST(OptionParsing, HelpAndVersionStopAtTheFirstOneLikeAnError) {
    struct Case {
        std::vector<std::string> args;
        ParseResult expected;
    };
    const Case cases[] = {
        {{"-h"}, ParseResult::HELP},
        {{"-qh"}, ParseResult::HELP},
        {{"in.txt", "--help"}, ParseResult::HELP},
        {{"--version"}, ParseResult::VERSION},
        {{"--version", "--help"}, ParseResult::VERSION},
        {{"--help", "--bogus"}, ParseResult::HELP},
        {{"--bogus", "--help"}, ParseResult::USAGE_ERROR},
        {{"--", "--help"}, ParseResult::RUN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options;
        std::string message;
        EXPECT_EQ(ParseOptions(c.args, &options, &message), c.expected);
    }
}

TEST(OptionParsing, ErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // An unknown long option is quoted as typed, value included, but a shortened one is reported
    // by its full name: "--q=1" complains about '--quiet'. The candidates for "--c" come as csv,
    // charset, check, which is not alphabetical, so their order counts too. Conflicts with a mode
    // are found wherever the mode stands: "--threads=2" is refused although "--make-descriptor"
    // comes after it.
    const Case cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
        {{"--outx=x"}, "unrecognized option '--outx=x'"},
        {{"--ch"}, "option '--ch' is ambiguous; possibilities: '--charset' '--check'"},
        {{"--c=x"}, "option '--c' is ambiguous; possibilities: '--csv' '--charset' '--check'"},
        {{"--q=1"}, "option '--quiet' doesn't allow an argument"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-qx"}, "invalid option -- 'x'"},
        {{"in.txt", "-o"}, "option requires an argument -- 'o'"},
        {{"--output"}, "option '--output' requires an argument"},
        {{"--dates"}, "option '--dates' requires an argument"},
        {{"--csv=yes"}, "option '--csv' doesn't allow an argument"},
        {{"--quiet="}, "option '--quiet' doesn't allow an argument"},
        {{"--dates=dym"},
         "invalid argument 'dym' for '--dates'\nValid arguments are: 'dmy', "
         "'mdy', 'ymd'."},
        {{"--dates=DMY"},
         "invalid argument 'DMY' for '--dates'\nValid arguments are: 'dmy', "
         "'mdy', 'ymd'."},
        {{"--output="}, "empty file name for '--output'"},
        {{"--report", ""}, "empty file name for '--report'"},
        {{"--threads"}, "option '--threads' requires an argument"},
        // An option the mode does not use is refused, in every mode alike.
        {{"--check", "-o", "x.ged", "in.txt"},
         "'--check' writes no file: '--output' cannot be given with it"},
        {{"--check", "--force", "in.txt"},
         "'--check' writes no file: '--force' cannot be given with it"},
        {{"--make-descriptor", "--report=r.txt", "in.txt"},
         "'--make-descriptor' writes a descriptor and converts nothing: '--report' cannot be "
         "given with it"},
        {{"--make-descriptor", "--dates=dmy", "in.txt"},
         "'--make-descriptor' writes a descriptor and converts nothing: '--dates' cannot be "
         "given with it"},
        {{"--threads=2", "--make-descriptor", "in.txt"},
         "'--make-descriptor' writes a descriptor and converts nothing: '--threads' cannot be "
         "given with it"},
        {{"--force", "in.txt"},
         "a conversion writes no descriptor (that is '--make-descriptor'): '--force' cannot be "
         "given with it"},
        {{"-o", "-", "--report=-", "in.txt"},
         "'-o -' and '--report=-' cannot both write to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options;
        std::string message;
        EXPECT_EQ(ParseOptions(c.args, &options, &message), ParseResult::USAGE_ERROR);
        // The parser's message has neither the program name in front nor the hint about --help;
        // the full run in UsageErrorEndsWithAHintAndStatus1BeforeAnythingElse shows both.
        EXPECT_EQ(message, c.message);
    }
}

TEST(OptionParsing, ThreadsMustBeANumberFrom1To64) {
    // The empty text is a value that was given and is invalid, unlike "--threads" with nothing
    // after it, which reports a missing argument. "4x" and " 4" show that the whole text must be
    // digits.
    for (const char* value : {"0", "65", "-1", "", "4x", " 4", "999", "100"}) {
        SCOPED_TRACE(value);
        Options options;
        std::string message;
        EXPECT_EQ(ParseOptions({std::string("--threads=") + value}, &options, &message),
                  ParseResult::USAGE_ERROR);
        EXPECT_EQ(message, std::string("invalid argument '") + value +
                               "' for '--threads'\nValid arguments are 1 to 64.");
    }
}

TEST(CommandLine, UsageErrorEndsWithAHintAndStatus1BeforeAnythingElse) {
    TempDir dir;
    RunResult r = Convert(dir, "1,Ann\n", "DEL=,\nREFN=1\nNAME=2\nEND\n", {"--bogus"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.transcript,
              "rowkin: unrecognized option '--bogus'\nTry 'rowkin --help' for more information.\n");
    // The input and descriptor are good, so a run that went on after the error would have written
    // this file, the default output for people.txt.
    EXPECT_FALSE(FileExists(dir / "people.GED"));
}

TEST(CommandLine, HelpAndVersionPrintOnlyThemselves) {
    TempDir dir;
    RunResult help = Convert(dir, "1,Ann\n", "DEL=,\nREFN=1\nEND\n", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.transcript, HelpText());
    // The comparison with HelpText() would hold for whatever text it returns, so one line is also
    // checked word for word.
    EXPECT_NE(help.transcript.find("Usage: rowkin [OPTION]... [INPUT [DESCRIPTOR]]\n"),
              std::string::npos);
    RunResult version = Convert(dir, "1,Ann\n", "DEL=,\nREFN=1\nEND\n", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.transcript, std::string("rowkin (Kinloom) ") + Version + "\n");
    EXPECT_FALSE(FileExists(dir / "people.GED"));
}

TEST(CommandLine, OutputGoesWhereTheOptionSays) {
    TempDir dir;
    std::string target = dir / "family tree.ged";
    RunResult r = Convert(dir, "1,Ann\n", "DEL=,\nREFN=1\nNAME=2\nEND\n", {"-o", target});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(FileExists(dir / "people.GED"));
    // The descriptor has no sex field and no surname, hence "SEX U" and the empty surname between
    // the slashes.
    EXPECT_EQ(ReadFile(target),
              ExpectedHeader(target) + "0 @I001@ INDI\r\n1 NAME Ann//\r\n1 SEX U\r\n0 TRLR\r\n");
    // The full listing also shows that no temporary file stays behind.
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"family tree.ged", "people.DSC", "people.txt"}));
}

TEST(CommandLine, OutputAndReportNeverReplaceTheInputSide) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // after the two file names; @ stands for the directory
        std::string message;
    };
    // Files are compared by where they are, not by how they are written: "@/./out.GED" is the same
    // file as "@/out.GED". The last row gives no -o, so the report has to be checked against the
    // default output name as well.
    const Case cases[] = {
        {"output is the input",
         {"-o", "@/people.txt"},
         "\n*** Output file @/people.txt is the "
         "input file; it is not overwritten\n"},
        {"report is the descriptor",
         {"--report=@/people.DSC"},
         "\n*** Report file @/people.DSC is the record descriptor file; it is not overwritten\n"},
        {"report is the output under another name",
         {"-o", "@/out.GED", "--report", "@/./out.GED"},
         "\n*** Report file @/./out.GED is the output file; it is not overwritten\n"},
        {"report is the default output",
         {"--report=@/people.GED"},
         "\n*** Report file @/people.GED is the output file; it is not overwritten\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The directory exists only once the row runs, so the table holds '@' for it. The search
        // starts again from the beginning after each replacement, which relies on a path without
        // '@'.
        auto expand = [&](std::string text) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
                text.replace(at, 1, dir.path());
            }
            return text;
        };
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(expand(a));
        RunResult r = Convert(dir, "1,Ann\n", "DEL=,\nREFN=1\nNAME=2\nEND\n", args);
        EXPECT_EQ(r.status, 1);
        // The zero total shows that the refusal comes before any record is processed.
        EXPECT_NE(r.transcript.find(expand(c.message) +
                                    "\n\nTotal Records Processed: 0\n\n*** ASCII to GEDCOM "
                                    "conversion failed: no output file was written\n"),
                  std::string::npos)
            << r.transcript;
        EXPECT_EQ(ReadFile(dir / "people.txt"), "1,Ann\n");
        EXPECT_EQ(ReadFile(dir / "people.DSC"), "DEL=,\nREFN=1\nNAME=2\nEND\n");
        EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"people.DSC", "people.txt"}));
    }
}

// A run on a file whose header row, lone person and missing parents would all give notes.
const char kNoisyInput[] = "Number,Name,Sex,Father\n1,Ann,F\n2,Bo,M,9\n";
const char kNoisyDescriptor[] = "DEL=,\nREFN=1\nNAME=2\nSEX=3\nFATHER=4\nEND\n";

TEST(QuietMode, ShowsNothingAndNeverLooksAtTheKeyboard) {
    TempDir dir;
    FakeConsole console;
    console.AddKey(1, 'x');  // would pause a normal run
    std::vector<std::string> args = {dir.Write("people.txt", kNoisyInput),
                                     dir.Write("people.DSC", kNoisyDescriptor), "-q"};
    EXPECT_EQ(RunConversion(args, &console, kTestDate), 0);
    EXPECT_EQ(console.Transcript(), "");
    EXPECT_EQ(console.Polls(), 0);
    EXPECT_EQ(console.PassesBegun, 0);
    // Person 9 has no line of his own and is known only as Bo's father. His record shows that the
    // silent run did the whole conversion.
    EXPECT_NE(ReadFile(dir / "people.GED").find("0 @I009@ INDI\r\n"), std::string::npos);
}

TEST(QuietMode, ShowsErrors) {
    TempDir dir;
    FakeConsole console;
    std::string missing = dir / "missing.txt";
    // The expected text has no word about x.DSC, so the run must stop at the missing input file.
    EXPECT_EQ(RunConversion({"--quiet", missing, "x.DSC"}, &console, kTestDate), 1);
    // The errors alone, without the blank lines that set them apart in a full run.
    EXPECT_EQ(console.Transcript(), "*** Error opening ASCII Input file " + missing +
                                        "\n    (No such file or directory)\n"
                                        "*** ASCII to GEDCOM conversion failed: no output "
                                        "file was written\n");
}

TEST(QuietMode, AnInterruptStillAborts) {
    TempDir dir;
    FakeConsole console;
    console.InterruptAt = 3;  // after the third line of pass one
    std::vector<std::string> args = {dir.Write("people.txt", kNoisyInput),
                                     dir.Write("people.DSC", kNoisyDescriptor), "-q"};
    // An abort has its own status, 2, apart from the 1 of an error.
    EXPECT_EQ(RunConversion(args, &console, kTestDate), 2);
    EXPECT_EQ(console.Transcript(), "*** USER ABORT REQUESTED\n");
    // What is written comes from the links read so far, not from the people's lines. Ann has no
    // link and is missing, Bo has "SEX U" although his line says M, and 9 is male because he is a
    // father.
    EXPECT_EQ(Body(ReadFile(dir / "people.GED")),
              "0 @I002@ INDI\r\n1 SEX U\r\n1 FAMC @F001@\r\n0 @I009@ INDI\r\n1 SEX M\r\n"
              "1 FAMS @F001@\r\n0 @F001@ FAM\r\n1 HUSB @I009@\r\n1 CHIL @I002@\r\n");
}

}  // namespace
