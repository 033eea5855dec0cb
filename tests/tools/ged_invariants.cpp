// ged_invariants FILE...: checks each GEDCOM file with the invariants of the test suite.
// Prints "FILE: individuals=N families=M" for a sound file and one line per violation
// otherwise. Exit status 0 when every file holds, 1 when one does not, 2 when one cannot be read.
#include <cstdio>
#include <fstream>
#include <string>

#include "gedcom_invariants.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ged_invariants FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::printf("%s: cannot be read\n", argv[i]);
            status = 2;
            continue;
        }
        std::string text;
        in.seekg(0, std::ios::end);
        text.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        GedcomCheck check = CheckGedcomInvariants(text);
        for (const std::string& violation : check.Violations) {
            std::printf("%s: %s\n", argv[i], violation.c_str());
        }
        if (check.ViolationCount > check.Violations.size()) {
            std::printf("%s: ... %zu violations in all\n", argv[i], check.ViolationCount);
        }
        if (check.ok()) {
            std::printf("%s: individuals=%zu families=%zu\n", argv[i], check.Individuals,
                        check.Families);
        } else if (status == 0) {
            status = 1;
        }
    }
    return status;
}
