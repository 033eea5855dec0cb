// Replays the committed fuzz corpora, the regression fixtures of earlier findings among them,
// through the checks of the fuzz targets, so that a normal test run catches a relapse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "test_util.h"

namespace {

void Replay(const std::string& target, std::string (*check)(const std::uint8_t*, std::size_t)) {
    std::string dir = std::string(ROWKIN_SOURCE_DIR) + "/tests/fuzz/corpus/" + target;
    std::vector<std::string> files = ListDir(dir);
    ASSERT_FALSE(files.empty()) << "no corpus in " << dir;
    for (const std::string& name : files) {
        SCOPED_TRACE(target + "/" + name);
        std::string bytes = ReadFile(dir + "/" + name);
        EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "");
    }
}

}  // namespace

TEST(FuzzCorpus, Split) {
    Replay("split", CheckSplit);
}
TEST(FuzzCorpus, Descriptor) {
    Replay("descriptor", CheckDescriptor);
}
TEST(FuzzCorpus, Conversion) {
    Replay("convert", CheckConversion);
}
TEST(FuzzCorpus, Sniff) {
    Replay("sniff", CheckSniff);
}
