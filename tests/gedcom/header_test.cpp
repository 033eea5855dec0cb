// The header's form and the submitter record that follows it.
#include <gtest/gtest.h>

#include "gedcom/header.h"
#include "gedcom/line_writer.h"
#include "input/descriptor.h"
#include "test_util.h"

namespace {

// None of these texts appear in the expected lines of the test, because AfterVersion drops
// everything up to the version line.
const ProgramInfo kProgram{"ROWKIN", "Kinloom", "V1", "Maker", "Street", "Town", "Phone"};

// The lines after "2 VERS 5.5" that `submitter` gives.
std::string AfterVersion(const SUBMITTER* submitter) {
    GedcomWriter out;
    WriteHeader(kProgram, HeaderFacts{kTestDate, "ASCII", "f.GED", submitter}, &out);
    std::string text(out.Data(), out.Size());
    // The 12 is the ten characters of "2 VERS 5.5" plus CR LF, so the result starts at the next
    // line's level number.
    return text.substr(text.find("2 VERS 5.5\r\n") + 12);
}

}  // namespace

TEST(Header, FormAndSubmitter) {
    SUBMITTER full;
    full.FirstName = "Ingrid";
    // An empty middle name must not leave a second blank: the expected line is "1 NAME Ingrid
    // Lind".
    full.MiddleName = "";
    full.LastName = "Lind";
    full.Addr1 = "Storgatan 4";
    full.Addr2 = "Box 7";
    full.City = "Holmby";
    full.State = "Dalen";
    full.Zip = "12345";
    full.Phone = "+1 555 0199";
    // The address and phone fields not set here must yield no lines, so this case relies on a new
    // SUBMITTER having them empty.
    SUBMITTER cityOnly;
    cityOnly.FirstName = "Ann";
    cityOnly.MiddleName = "Marie";
    cityOnly.LastName = "Lee";
    cityOnly.City = "Holm @ Sea";
    SUBMITTER empty;  // a SUBMTR line with no texts
    struct Case {
        const char* what;
        // Null stands for no SUBMTR line and must give the same record as an empty one, so that "1
        // SUBM @U1@" still has its target.
        const SUBMITTER* submitter;
        const char* lines;
    } cases[] = {
        {"no SUBMTR", nullptr, "2 FORM LINEAGE-LINKED\r\n1 SUBM @U1@\r\n0 @U1@ SUBM\r\n1 NAME\r\n"},
        {"empty SUBMTR", &empty,
         "2 FORM LINEAGE-LINKED\r\n1 SUBM @U1@\r\n0 @U1@ SUBM\r\n1 NAME\r\n"},
        {"every part", &full,
         "2 FORM LINEAGE-LINKED\r\n1 SUBM @U1@\r\n0 @U1@ SUBM\r\n1 NAME Ingrid Lind\r\n"
         "1 ADDR Storgatan 4\r\n2 ADR1 Storgatan 4\r\n2 ADR2 Box 7\r\n2 CITY Holmby\r\n"
         "2 STAE Dalen\r\n2 POST 12345\r\n1 PHON +1 555 0199\r\n"},
        // An address without its first line still has its ADDR line; '@' is escaped.
        {"city only", &cityOnly,
         "2 FORM LINEAGE-LINKED\r\n1 SUBM @U1@\r\n0 @U1@ SUBM\r\n1 NAME Ann Marie Lee\r\n"
         "1 ADDR\r\n2 CITY Holm @@ Sea\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This compares everything to the end of the output, so a surplus line fails as well as a
        // missing one.
        EXPECT_EQ(AfterVersion(c.submitter), c.lines);
    }
}
