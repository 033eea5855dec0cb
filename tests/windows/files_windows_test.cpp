// Files on Windows: names in UTF-8 through the wide API, the finished file renamed over the
// earlier one, identities, and the code pages that stand in for iconv.
#include <gtest/gtest.h>

#include <string>

#include "common/file_identity.h"
#include "engine/atomic_file.h"
#include "engine/file_io.h"
#include "input/transcoder.h"
#include "test_util.h"

TEST(WindowsFiles, AFinishedFileReplacesTheEarlierOneUnderANameBeyondAscii) {
    TempDir dir;
    const std::string name = dir / "M\xC3\xBCller.GED";  // "Müller.GED"
    std::string why;
    // Puts a file under the name first, so that the commit below has something to replace.
    ASSERT_TRUE(WriteFileAtomically(name, "earlier\r\n", &why)) << why;
    AtomicFile file;
    ASSERT_EQ(file.Create(name), 0);
    // The listing that follows expects two names, which holds only when the output goes to a
    // temporary file and not straight to the target.
    ASSERT_FALSE(file.Direct());
    // Written beside the target under a temporary name; the earlier file stands meanwhile.
    EXPECT_EQ(ListDir(dir.path()).size(), 2u);
    EXPECT_EQ(ReadFile(name), "earlier\r\n");
    // No text mode: a line end stays CR LF, not CR CR LF.
    ASSERT_EQ(WriteAll(file.Fd(), "0 HEAD\r\n0 TRLR\r\n", 16), 0);
    // Commit gets the address of this pointer, and the text is printed only if it returns
    // something other than 0.
    const char* step = nullptr;
    ASSERT_EQ(file.Commit(&step), 0) << step;
    EXPECT_EQ(ReadFile(name), "0 HEAD\r\n0 TRLR\r\n");
    // One name is left: the temporary one is gone, and the two bytes C3 BC come back from the
    // directory listing as they went in.
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"M\xC3\xBCller.GED"});
}

TEST(WindowsFiles, ADiscardedFileLeavesTheEarlierOneAndNoTemporaryFile) {
    TempDir dir;
    const std::string name = dir / "people.GED";
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(name, "earlier", &why)) << why;
    {
        // The inner block ends the file's life without a Commit, so its destructor has to drop the
        // half-written output before the checks below look at the directory.
        AtomicFile file;
        ASSERT_EQ(file.Create(name), 0);
        ASSERT_EQ(WriteAll(file.Fd(), "half", 4), 0);
    }
    EXPECT_EQ(ReadFile(name), "earlier");
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"people.GED"});
}

TEST(WindowsFiles, TheEmergencyCleanUpRemovesAnOpenTemporaryFile) {
    TempDir dir;
    AtomicFile file;
    ASSERT_EQ(file.Create(dir / "people.GED"), 0);
    // No earlier people.GED exists here, so the single entry is the temporary file.
    ASSERT_EQ(ListDir(dir.path()).size(), 1u);
    // The call takes no argument, so it has to find the open file through state kept outside this
    // object.
    EmergencyCleanup();  // as a second Ctrl-C does, while the file is still open
    // Discard comes after the clean-up and has to cope with a temporary file that may already be
    // gone.
    file.Discard();
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{});
}

TEST(WindowsFiles, IdentityAndKindOfNames) {
    TempDir dir;
    std::string people = dir.Write("people.txt", "1,Asa\n");
    FileStatus a, b, folder, missing;
    ASSERT_TRUE(StatusOf(people, &a));
    // The same file by another spelling of its name, with backslashes.
    std::string other = dir.path() + "\\.\\people.txt";
    ASSERT_TRUE(StatusOf(other, &b));
    EXPECT_TRUE(a.Id.Is(b.Id));
    EXPECT_TRUE(a.Regular);
    // "1,Asa" and its line feed make 6 bytes; a line end turned into CR LF would make 7.
    EXPECT_EQ(a.Size, 6);
    ASSERT_TRUE(StatusOf(dir.path(), &folder));
    EXPECT_TRUE(folder.Directory);
    EXPECT_FALSE(folder.Id.Is(a.Id));
    EXPECT_FALSE(StatusOf(dir / "none.txt", &missing));
    std::string why;
    // A negative result means failure, and the reason is left in `why`.
    EXPECT_LT(OpenForReading(dir.path(), false, &why), 0);
    EXPECT_EQ(why, "it is a directory");
    // Counted from 0, "C:\data" fills places 0 to 6, so the last separator is at 7. The next check
    // mixes both kinds of slash and expects the same place.
    EXPECT_EQ(LastDirectorySeparator("C:\\data\\family.txt"), 7u);
    EXPECT_EQ(LastDirectorySeparator("C:\\data/family.txt"), 7u);
}

TEST(WindowsCodePages, DecodingAsIconvDoes) {
    // `bad` counts bytes, not characters: the lone surrogate DE00 is one unit but gives 2. In the
    // pair, 3D D8 00 DE reads as D83D DE00, which is U+1F600, or F0 9F 98 80 in UTF-8. Inputs
    // holding a zero byte carry their length, or the string would end there.
    struct Case {
        const char* what;
        const char* encoding;
        std::string in;
        std::string text;
        std::size_t bad;
    } cases[] = {
        {"Windows-1252 quotes", "CP1252", "\x93\xC9\x94", "\xE2\x80\x9C\xC3\x89\xE2\x80\x9D", 0},
        {"the bytes Windows-1252 leaves out", "CP1252", "a\x81\x8D\x8F\x90\x9D", "a", 5},
        {"ISO-8859-1 keeps its C1 controls", "ISO-8859-1", "\x81", "\xC2\x81", 0},
        {"a DOS code page", "IBM850", "\x81", "\xC3\xBC", 0},
        {"Shift-JIS", "SHIFT_JIS", "\x93\xFA", "\xE6\x97\xA5", 0},
        {"UTF-16 with a little-endian mark", "UTF-16", std::string("\xFF\xFEJ\0", 4), "J", 0},
        {"UTF-16 without a mark is big-endian", "UTF-16", std::string("\0J", 2), "J", 0},
        {"a surrogate pair", "UTF-16LE", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80", 0},
        {"a lone surrogate", "UTF-16LE", std::string("\x00\xDE", 2), "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transcoder transcoder(c.encoding);
        ASSERT_TRUE(transcoder.Ok());
        // A copy, because Convert takes the input by pointer and uses it up, while the row is
        // const.
        std::string in = c.in, text;
        std::size_t bad = 0;
        // With true the input is complete, so a cut-off character is reported as bad instead of
        // being kept for later.
        transcoder.Convert(&in, true, &text, [&](std::size_t n) { bad += n; });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(in, "");
    }
    EXPECT_FALSE(Transcoder("NO-SUCH-ENCODING").Ok());
}

TEST(WindowsCodePages, ACharacterCutOffAtTheEndOfAChunkWaitsForTheRest) {
    for (const char* encoding : {"SHIFT_JIS", "UTF-16LE"}) {
        SCOPED_TRACE(encoding);
        Transcoder transcoder(encoding);
        // The UTF-16LE cut falls inside a unit as well as inside a pair: 41 00 is the A, and 3D is
        // half of D83D. In Shift-JIS the lead byte 93 is parted from FA.
        std::string first = std::string(encoding) == "UTF-16LE" ? std::string("A\0\x3D", 3)
                                                                : std::string("A\x93", 2);
        std::string second = std::string(encoding) == "UTF-16LE" ? std::string("\xD8\x00\xDE", 3)
                                                                 : std::string("\xFA", 1);
        std::string text;
        std::size_t bad = 0;
        auto count = [&](std::size_t n) { bad += n; };
        // False says that more input follows, so the unfinished bytes stay in `first`.
        transcoder.Convert(&first, false, &text, count);
        EXPECT_EQ(text, "A");
        EXPECT_FALSE(first.empty());
        // The new bytes must go behind the kept ones, so that 93 and FA meet again as one
        // character.
        first += second;
        transcoder.Convert(&first, true, &text, count);
        // The A from the first call is still in front, so Convert adds to `text` and does not
        // clear it.
        EXPECT_EQ(text,
                  std::string(encoding) == "UTF-16LE" ? "A\xF0\x9F\x98\x80" : "A\xE6\x97\xA5");
        // The count runs over both calls, so the kept bytes were not reported as bad while they
        // waited.
        EXPECT_EQ(bad, 0u);
    }
}
