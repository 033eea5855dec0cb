// rowkin: converts a delimited genealogy list into a GEDCOM 5.5 file.
#include <cstdio>
#include <string>
#include <vector>

#include "common/local_date.h"
#include "console/console_posix.h"
#include "run/rowkin.h"
#include "run/stop_points.h"

int main(int argc, char** argv) {
    std::string why;
    if (!LoadStopPlanFromEnvironment(&why)) {
        std::fprintf(stderr, "rowkin: ROWKIN_TEST_STOP: %s\n", why.c_str());
        return EXIT_FAILED;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    PosixConsole console;
    return RunConversion(args, &console, TodayLocal());
}
