// Error messages to the error stream, the rest to the output, in the order printed.
#include "console/error_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each text with the stream it went to: "out:" or "err:".
class StreamLog : public Console {
public:
    // Both streams share one list, so the order between them is checked as well as the stream each
    // text went to.
    std::vector<std::string> Log;
    // The text is copied because a view need not outlive the call.
    void Print(std::string_view text) override { Log.push_back("out:" + std::string(text)); }
    void PrintError(std::string_view text) override { Log.push_back("err:" + std::string(text)); }
    bool ReadLine(std::string*) override { return false; }
    int CursorColumn() override { return 0; }
    int CursorRow() override { return 0; }
    bool CanMoveCursor() override { return false; }
    void MoveCursor(int, int) override {}
    bool KeyPending() override { return false; }
    int ReadKey() override { return KEY_INTERRUPT; }
};

}  // namespace

// A line that begins with "***" goes to the error stream, and so do the indented lines after it,
// even from a later print. Blank lines go to the output, also those just before a message.
TEST(ErrorsApart, ErrorLinesAndTheirIndentedLinesGoToTheErrorStream) {
    struct Case {
        const char* what;
        std::vector<std::string> printed;
        // One entry for each call that reaches the inner console: a print of several lines arrives
        // line by line, so "\n\n*** Record 4 ..." makes three entries, while an unfinished line
        // such as "*** Error " is passed on as it stands.
        std::vector<std::string> log;
    } cases[] = {
        {"progress", {"++++ Record: ", "00001"}, {"out:++++ Record: ", "out:00001"}},
        {"a message between blank lines",
         {"\n\n*** Record 4 is longer than 1 MiB and is skipped\n"},
         {"out:\n", "out:\n", "err:*** Record 4 is longer than 1 MiB and is skipped\n"}},
        // The reason comes in a print of its own.
        {"an indented reason",
         {"\n*** Error opening ASCII Input file a.txt\n", "    (No such file)\n", "\n.... note\n"},
         {"out:\n", "err:*** Error opening ASCII Input file a.txt\n", "err:    (No such file)\n",
          "out:\n", "out:.... note\n"}},
        {"an indented line after a note stays",
         {".... a\n    b\n"},
         {"out:.... a\n", "out:    b\n"}},
        {"*** inside a line is no error", {"x *** y\n"}, {"out:x *** y\n"}},
        {"a message in pieces",
         {"\n*** Error ", "writing\n"},
         {"out:\n", "err:*** Error ", "err:writing\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each row, since the stream chosen for a line carries over between prints and
        // the first row ends in mid-line. Declared before the console that holds its address, so
        // it is destroyed after it.
        StreamLog inner;
        ErrorsApart console(&inner);
        for (const std::string& text : c.printed) console.Print(text);
        EXPECT_EQ(inner.Log, c.log);
    }
}
