// Control characters from the descriptor or the input are shown, not sent (finding 9 of issue
// 14): in the console's notes and in the report they are written in caret notation.
#include "console/visible_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace {

TEST(VisibleText, WritesControlCharactersInCaretNotation) {
    using namespace std::string_literals;
    const std::string latin1 = "S\xF6"s + "derlund";  // Windows-1252 bytes stay as they are
    const std::string c1 = "csi \xC2\x9B"s + "2J";    // U+009B in UTF-8
    EXPECT_EQ(VisibleText("plain, H\xC3\xA9l\xC3\xA8ne"), "plain, H\xC3\xA9l\xC3\xA8ne");
    EXPECT_EQ(VisibleText(latin1), latin1);
    EXPECT_EQ(VisibleText("\x1b]0;owned\x07"), "^[]0;owned^G");
    EXPECT_EQ(VisibleText("a\tb\rc\nd\x7f"), "a^Ib^Mc^Jd^?");
    EXPECT_EQ(VisibleText("nul\0end"s), "nul^@end");
    EXPECT_EQ(VisibleText(c1), "csi \\u009B2J");
    EXPECT_EQ(VisibleText("\xC2\xA0"), "\xC2\xA0");  // a no-break space stays
    EXPECT_EQ(VisibleText(""), "");
}

constexpr const char* kTitleEscape = "\x1b]0;owned\x07";

// A descriptor line with a terminal-title escape in its keyword: the note shows it escaped,
// and nothing on the console carries an escape character.
TEST(VisibleText, DescriptorNotesShowTheEscape) {
    TempDir dir;
    std::string descriptor = std::string("DEL=,\nREFN=1\nNAME=2\n") + kTitleEscape + "=2\nEND\n";
    RunResult run = Convert(dir, "1,Ann\n", descriptor);
    ASSERT_EQ(run.status, 0) << run.transcript;
    EXPECT_NE(run.transcript.find("pass-through tag \"^[]0;owned^G\" begins with a blank"),
              std::string::npos)
        << run.transcript;
    EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.transcript.find('\x07'), std::string::npos);
}

// An event label with control characters reaches the report with an impossible date: the
// report file shows them escaped.
TEST(VisibleText, TheReportShowsTheEscape) {
    TempDir dir;
    std::string report = dir / "people.report";
    std::string descriptor = "DEL=,\nREFN=1\nNAME=2\nEVENT=B\x1b[2JIRT,3\nEND\n";
    RunResult run =
        Convert(dir, "1,Ann,31/02/1850\n", descriptor, {"--dates=dmy", "--report=" + report});
    ASSERT_EQ(run.status, 0) << run.transcript;
    std::string text = ReadFile(report);
    EXPECT_NE(text.find("record 1: number 1, B^[[2JIRT 31/02/1850\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos) << run.transcript;
}

}  // namespace
