// Passing over a line above 1 MiB costs work linear in its length (finding 6 of issue 14):
// every chunk of pass one that begins inside the line used to search the rest of it, which
// made a 256 MB line take seconds and a 512 MB one most of a minute. The work is counted as
// the bytes the readers search for line ends, not timed.
#include "pass_fixture.h"

using namespace pass_fixture;

namespace {

// Bytes searched by pass one over `input` in chunks of 64 KiB, and the records it found.
std::uint64_t FirstPassWork(const TempDir& dir, const std::string& input, int* records) {
    std::string in = dir.Write("people.txt", input);
    std::string dsc = dir.Write("people.DSC", kLinkLayout);
    auto loaded = OpenInput(in, dsc, false);
    auto gedcom = OpenOutput(loaded->file.get());
    PassSettings settings;
    settings.Threads = 4;
    settings.ChunkBytes = std::size_t{64} << 10;
    LinkagePass linkage(loaded->file.get(), gedcom.get(), settings);
    *records = 0;
    for (int status = linkage.Next(); !PassEnded(status); status = linkage.Next()) {
        if (status == SUCCESS) linkage.Take();
        ++*records;
    }
    EXPECT_TRUE(ExpectTiling(linkage.Chunks(), static_cast<std::size_t>(*records), input.size()));
    return linkage.BytesScanned();
}

TEST(LongLine, SkippingCostsWorkLinearInItsLength) {
    TempDir dir;
    for (std::size_t megabytes : {std::size_t{4}, std::size_t{16}, std::size_t{32}}) {
        SCOPED_TRACE(megabytes);
        std::string input = Good(1) + "\n" + std::string(megabytes << 20, 'x') + "\n" + Good(2) +
                            "\n" + std::string(megabytes << 19, 'y') + "\n" + Good(3) + "\n";
        int records = 0;
        std::uint64_t work = FirstPassWork(dir, input, &records);
        EXPECT_EQ(records, 5);
        // Each byte once by the chunk the line begins in, and once more by the chunk it lies
        // in: about twice the input, whatever the length of the line.
        EXPECT_LE(work, 3 * input.size()) << work << " bytes searched for " << input.size();
        EXPECT_GE(work, input.size());
    }
}

}  // namespace
