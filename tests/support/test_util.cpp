/*
 * Gives the tests temporary directories, file access and a way to run a conversion and collect its
 * result. Convert writes the input and descriptor into a directory, runs the conversion in this
 * process on a fake console, and returns status, screen text, transcript and the GED file's bytes.
 * ExpectedHeader and Body then let a test compare the header and the records apart. Files are read
 * and written in binary mode, so line ends reach the comparison unchanged.
 */
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "common/utility.h"
#include "run/rowkin.h"

namespace fs = std::filesystem;

namespace {

// The program's names are UTF-8; Windows' narrow names are in its code page.
fs::path NativePath(const std::string& name) {
#if defined(_WIN32)
    return fs::path(std::u8string(name.begin(), name.end()));
#else
    return fs::path(name);
#endif
}

std::string Utf8Name(const fs::path& path) {
#if defined(_WIN32)
    std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
#else
    return path.string();
#endif
}

}  // namespace

// A new directory in the system's place for temporary files (TMPDIR or /tmp, Windows' own).
TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path dir = base / ("rowkin-test-" + std::to_string(random() % 1000000000000));
        std::error_code error;
        // Returns false without an error when the name is taken, so the loop tries another.
        // Success means that this call made the directory, and the destructor may delete it.
        if (fs::create_directory(dir, error)) {
            Path = Utf8Name(dir.generic_string());
            return;
        }
    }
    throw std::runtime_error("no temporary directory could be made");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw for file system errors, which matters in a
    // destructor.
    fs::remove_all(NativePath(Path), ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    std::string full = *this / name;
    std::ofstream out(NativePath(full), std::ios::binary);
    out << content;
    return full;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    // Each search begins after the part found before, so repeated parts need separate occurrences.
    // A part that is not found leaves the position alone, and the later parts are still checked.
    std::size_t at = 0;
    for (const std::string& part : parts) {
        std::size_t found = text.find(part, at);
        EXPECT_NE(found, std::string::npos) << part << "\nin:\n" << text;
        if (found != std::string::npos) at = found + part.size();
    }
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(NativePath(path), error);
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    // A directory that cannot be opened gives the end iterator, and so an empty list.
    for (const auto& entry : fs::directory_iterator(NativePath(path), error)) {
        names.push_back(Utf8Name(entry.path().filename()));
    }
    // The iteration order is unspecified; sorting makes results comparable.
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
    line("1 FILE " + FileNameOf(outputName));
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
    // Without an output file, ged keeps its initial value.
    if (FileExists(ged)) result.ged = ReadFile(ged);
    return result;
}

std::string Body(const std::string& ged) {
    // After the header and the submitter record that follows it.
    std::size_t start = ged.find("0 @U1@ SUBM\r\n");
    std::size_t end = ged.rfind("0 TRLR\r\n");
    if (start == std::string::npos || end == std::string::npos) return "<no header or trailer>";
    // Finds the next level-0 line after the submitter record. If that is the trailer, start + 2
    // equals end and the body is empty; the 2 steps over the CR LF that was matched.
    start = ged.find("\r\n0 ", start);
    start = start == std::string::npos || start > end ? end : start + 2;
    return ged.substr(start, end - start);
}

// Writes n in base 26 with the letters a to z as digits: 0 gives "Qa", 25 "Qz", 26 "Qba".
// Different numbers give different names. n must not be negative, since its remainders would fall
// below 'a'.
std::string LetterName(int n) {
    std::string name;
    do {
        name.insert(name.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n != 0);
    return "Q" + name;
}
