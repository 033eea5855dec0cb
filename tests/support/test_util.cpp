#include "test_util.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "run/rowkin.h"

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/rowkin-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path = pattern;
}

TempDir::~TempDir() {
    std::string command = "rm -rf '" + Path + "'";
    int ignored = std::system(command.c_str());
    (void)ignored;
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    std::string full = *this / name;
    std::ofstream out(full, std::ios::binary);
    out << content;
    return full;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ExpectedHeader(const std::string& outputName, const char* charset) {
    std::string h;
    auto line = [&](const std::string& text) { h += text + "\r\n"; };
    line("0 HEAD");
    line("1 SOUR ROWKIN");
    line(std::string("2 VERS ") + Version);
    line("2 NAME Kinloom");
    line("2 CORP Kinloom Project");
    line("3 ADDR no street address");
    line("4 CONT no town, postal code or country");
    line("3 PHON +1 555 0100");
    line("1 DEST FTW");
    line("1 DATE 5 MAR 2003");
    line(std::string("1 CHAR ") + charset);
    line("1 FILE " + outputName);
    line("1 GEDC");
    line("2 VERS 5.5");
    line("2 FORM LINEAGE-LINKED");
    line("1 SUBM @U1@");
    line("0 @U1@ SUBM");
    line("1 NAME");
    return h;
}

RunResult Convert(const TempDir& dir, const std::string& input, const std::string& descriptor,
                  const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = {dir.Write("people.txt", input),
                                     dir.Write("people.DSC", descriptor)};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    FakeConsole console;
    RunResult result;
    result.status = RunConversion(args, &console, kTestDate);
    result.screen = console.ScreenText();
    result.transcript = console.Transcript();
    std::string ged = dir / "people.GED";
    if (FileExists(ged)) result.ged = ReadFile(ged);
    return result;
}

std::string Body(const std::string& ged) {
    // After the header and the submitter record that follows it.
    std::size_t start = ged.find("0 @U1@ SUBM\r\n");
    std::size_t end = ged.rfind("0 TRLR\r\n");
    if (start == std::string::npos || end == std::string::npos) return "<no header or trailer>";
    start = ged.find("\r\n0 ", start);
    start = start == std::string::npos || start > end ? end : start + 2;
    return ged.substr(start, end - start);
}
