// Shared test helpers: a temporary directory, files in it, and a whole conversion run on the
// fake console with a fixed date.
#pragma once

#include <string>
#include <vector>

#include "fake_console.h"
#include "gedcom/gedcom_file.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return Path; }
    // The full name of `name` inside the directory.
    std::string operator/(const std::string& name) const { return Path + "/" + name; }
    // Writes `content` byte for byte and returns the full name.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string Path;
};

std::string ReadFile(const std::string& path);
// Expects each of `parts` in `text`, one after the other in their order: a failure names each
// one not found after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts);
bool FileExists(const std::string& path);
// A name of letters only, its own for each n: Qa, Qb, ... (for people to be named by name).
std::string LetterName(int n);
// Names of the entries of a directory, sorted.
std::vector<std::string> ListDir(const std::string& path);

// 5 Mar 2003, the date every test header carries.
constexpr LocalDate kTestDate{5, 3, 2003};

// The header the converter writes for `outputName` (CR LF lines), for golden comparisons.
std::string ExpectedHeader(const std::string& outputName, const char* charset = "ASCII");

struct RunResult {
    int status = -1;
    std::string screen;      // what the fake console shows at the end
    std::string transcript;  // everything printed, in order
    std::string ged;         // the output file, empty when there is none
};

// Writes `input` and `descriptor` into `dir` as people.txt and people.DSC and converts them
// with the given extra arguments after the two names.
RunResult Convert(const TempDir& dir, const std::string& input, const std::string& descriptor,
                  const std::vector<std::string>& extraArgs = {});

// The records of a GEDCOM text between the header (with its submitter record) and the trailer.
std::string Body(const std::string& ged);
