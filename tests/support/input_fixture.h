// An ASCII_FILE built from a descriptor and an input written into a temporary directory, with
// the fake console it printed on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/mystddef.h"
#include "fake_console.h"
#include "input/ascfile.h"
#include "test_util.h"

struct LoadedInput {
    FakeConsole console;  // declared first: it outlives the file that prints on it
    int error = SUCCESS;
    std::string inputPath;
    std::string descriptorPath;
    std::unique_ptr<ASCII_FILE> file;
};

// Writes people.txt and people.DSC into `dir` and opens them.
inline std::unique_ptr<LoadedInput> LoadInput(const TempDir& dir, const std::string& descriptor,
                                              const std::string& input = "") {
    auto loaded = std::make_unique<LoadedInput>();
    loaded->inputPath = dir.Write("people.txt", input);
    loaded->descriptorPath = dir.Write("people.DSC", descriptor);
    loaded->file =
        std::make_unique<ASCII_FILE>(loaded->inputPath.c_str(), loaded->descriptorPath.c_str(),
                                     &loaded->error, &loaded->console);
    return loaded;
}

// The four fields that the layout "REFN=1, SEX=2, OCCU=3, FATHER=4" maps, of the current line.
constexpr const char* kFourFields = "REFN=1\nSEX=2\nOCCU=3\nFATHER=4\nEND\n";

inline std::vector<std::optional<std::string>> FourFields(const ASCII_FILE& file) {
    std::vector<std::optional<std::string>> fields;
    for (const char* text :
         {file.getRefN(), file.getSex(), file.getOccupation(), file.getFather()}) {
        fields.push_back(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
    }
    return fields;
}
