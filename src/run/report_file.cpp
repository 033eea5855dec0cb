/*
 * Checks a report name against the run's other files and later commits the finished text to its
 * atomic file. The check compares file identities where both files exist and resolved path names
 * otherwise. It only looks at names and file status, so it can run before the report's temporary
 * file is created.
 */
#include "run/report_file.h"

#include "common/file_identity.h"
#include "common/mystddef.h"
#include "console/console.h"
#include "console/visible_text.h"
#include "engine/atomic_file.h"
#include "input/ascfile.h"

namespace {

// The full name of `name` as far as its directory exists: the directory resolved, the last
// part as written.
std::string ResolvedName(const std::string& name) {
    std::size_t slash = LastDirectorySeparator(name);
    // A slash at position 0 is kept as the directory, so "/r.txt" splits into "/" and "r.txt"; a
    // bare name belongs to ".".
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string resolved = ResolvedDirectory(dir);
    // With no resolvable directory the name stays as written, and the comparison rests on its
    // spelling.
    if (resolved.empty()) return name;
    return resolved + "/" + base;
}

}  // namespace

int CheckReportName(const std::string& report, const ASCII_FILE& ascii, const std::string& output,
                    Console* Con) {
    FileStatus st;
    bool exists = StatusOf(report, &st);
    const char* which = exists ? ascii.WhichInputFile(st) : nullptr;
    FileStatus out;
    // Identity recognises one file under two spellings or through a link; a file not there yet has
    // no identity, so names decide.
    if (exists && StatusOf(output, &out)) {
        if (out.Id.Is(st.Id)) which = "output";
    } else if (ResolvedName(report) == ResolvedName(output)) {
        which = "output";
    }
    if (which != nullptr) {
        Con->Printf("\n*** Report file %s is the %s file; it is not overwritten\n",
                    VisibleText(report).c_str(), which);
        return ERROR_FILE_OPEN;
    }
    if (exists && st.Directory) {
        Con->Printf("\n*** Report file %s is a directory\n", VisibleText(report).c_str());
        return ERROR_FILE_OPEN;
    }
    return SUCCESS;
}

bool WriteReportFile(AtomicFile* file, const std::string& text, std::string* why) {
    return CommitWithText(file, text, why);
}
