// rowkin: converts a delimited genealogy list into a GEDCOM 5.5 file.
#include <string>
#include <vector>

#include "common/local_date.h"
#include "console_posix.h"
#include "rowkin.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    PosixConsole console;
    return RunConversion(args, &console, TodayLocal());
}
