// rowkin: converts a delimited genealogy list into a GEDCOM 5.5 file.
#include <cstdio>
#include <string>
#include <vector>

#include "common/local_date.h"
#include "console/native_console.h"
#include "run/rowkin.h"
#include "run/stop_points.h"

// Checks the test stop plan from the environment before anything is opened, then runs one
// conversion and returns its status; on Windows, HoldWindow() is called after the last message.
int main(int argc, char** argv) {
    std::string why;
    if (!LoadStopPlanFromEnvironment(&why)) {
        std::fprintf(stderr, "rowkin: ROWKIN_TEST_STOP: %s\n", why.c_str());
        return EXIT_FAILED;
    }
    NativeConsole console;
    int status = RunConversion(ProgramArguments(argc, argv), &console, TodayLocal());
#if defined(_WIN32)
    console.HoldWindow();
#endif
    return status;
}
