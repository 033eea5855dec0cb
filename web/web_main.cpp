// rowkin in the browser: the page writes the input and the descriptor into the in-memory file
// system, runs this entry with the command line, and reads the files the run wrote. There is no
// terminal and no keyboard: the console's text goes to standard output and standard error,
// which the page collects, and no key ever comes.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/local_date.h"
#include "console/console.h"
#include "run/rowkin.h"

namespace {

class PageConsole : public Console {
public:
    void Print(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), ToError ? stderr : stdout);
    }
    void PrintError(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    bool ReadLine(std::string*) override { return false; }
    int CursorColumn() override { return 0; }
    int CursorRow() override { return 0; }
    bool CanMoveCursor() override { return false; }
    void MoveCursor(int, int) override {}
    bool KeyPending() override { return false; }
    int ReadKey() override { return KEY_INTERRUPT; }
    void Flush() override {
        std::fflush(stdout);
        std::fflush(stderr);
    }
    void TextToStandardError() override { ToError = true; }

private:
    bool ToError = false;
};

}  // namespace

int main(int argc, char** argv) {
    // The in-memory file system starts with a mask that takes every permission away, so a new
    // file would be written with mode 0; a shell's usual mask makes it readable.
    umask(022);
    PageConsole console;
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = RunConversion(args, &console, TodayLocal());
    console.Flush();
    return status;
}
