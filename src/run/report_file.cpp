#include "run/report_file.h"

#include <stdlib.h>
#include <sys/stat.h>

#include "common/mystddef.h"
#include "console/console.h"
#include "engine/atomic_file.h"
#include "input/ascfile.h"

namespace {

// The full name of `name` as far as its directory exists: the directory resolved, the last
// part as written.
std::string ResolvedName(const std::string& name) {
    std::size_t slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    char* resolved = realpath(dir.c_str(), nullptr);
    if (resolved == nullptr) return name;
    std::string full = std::string(resolved) + "/" + base;
    free(resolved);
    return full;
}

}  // namespace

int CheckReportName(const std::string& report, const ASCII_FILE& ascii, const std::string& output,
                    Console* Con) {
    struct stat st;
    bool exists = stat(report.c_str(), &st) == 0;
    const char* which = exists ? ascii.WhichInputFile(st) : nullptr;
    struct stat out;
    if (exists && stat(output.c_str(), &out) == 0) {
        if (out.st_dev == st.st_dev && out.st_ino == st.st_ino) which = "output";
    } else if (ResolvedName(report) == ResolvedName(output)) {
        which = "output";
    }
    if (which != nullptr) {
        Con->Printf("\n*** Report file %s is the %s file; it is not overwritten\n", report.c_str(),
                    which);
        return ERROR_FILE_OPEN;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        Con->Printf("\n*** Report file %s is a directory\n", report.c_str());
        return ERROR_FILE_OPEN;
    }
    return SUCCESS;
}

bool WriteReportFile(AtomicFile* file, const std::string& text, std::string* why) {
    return CommitWithText(file, text, why);
}
