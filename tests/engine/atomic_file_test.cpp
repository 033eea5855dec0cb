// The atomic output file: nothing stands at the path until the commit, an earlier file stays as
// it was when the new one is discarded, and emergency clean-up removes every temporary file
// open at the time, however many there are.
#include "engine/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/file_io.h"
#include "test_util.h"

TEST(AtomicFile, AppearsWholeAtTheCommitOrNotAtAll) {
    struct Case {
        const char* what;
        bool commit;
        const char* expected;  // the file at the path afterwards
    } cases[] = {
        {"committed", true, "new text"},
        {"discarded", false, "earlier text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.Write("out.GED", "earlier text");
        {
            AtomicFile file;
            ASSERT_EQ(file.Create(path), 0);
            ASSERT_EQ(WriteAll(file.Fd(), "new text", 8), 0);
            EXPECT_EQ(ReadFile(path), "earlier text");  // nothing in place before the commit
            if (c.commit) {
                const char* step = nullptr;
                EXPECT_EQ(file.Commit(&step), 0);
            }
        }  // a file not committed is discarded when it goes
        EXPECT_EQ(ReadFile(path), c.expected);
        EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.GED"});
    }
}

TEST(AtomicFile, TheCallBeforeTheRenameSeesTheFileCompleteAndNotInPlace) {
    TempDir dir;
    std::string path = dir / "out.GED";
    AtomicFile file;
    ASSERT_EQ(file.Create(path), 0);
    ASSERT_EQ(WriteAll(file.Fd(), "text", 4), 0);
    bool called = false;
    const char* step = nullptr;
    EXPECT_EQ(file.Commit(&step,
                          [&] {
                              called = true;
                              EXPECT_FALSE(FileExists(path));
                              EXPECT_EQ(ListDir(dir.path()).size(),
                                        1u);  // the temporary file, closed and whole
                          }),
              0);
    EXPECT_TRUE(called);
    EXPECT_EQ(ReadFile(path), "text");
}

TEST(AtomicFile, EmergencyCleanupRemovesEveryOpenTemporaryFile) {
    TempDir dir;
    AtomicFile output, report, closed;
    ASSERT_EQ(output.Create(dir / "out.GED"), 0);
    ASSERT_EQ(report.Create(dir / "report.txt"), 0);
    ASSERT_EQ(closed.Create(dir / "done.txt"), 0);
    const char* step = nullptr;
    ASSERT_EQ(closed.Commit(&step), 0);
    EXPECT_EQ(ListDir(dir.path()).size(), 3u);
    EmergencyCleanup();
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"done.txt"});
}

TEST(AtomicFile, ACommitThatCannotRenameSaysSoAndLeavesNothing) {
    TempDir dir;
    std::string path = dir / "out.GED";
    AtomicFile file;
    ASSERT_EQ(file.Create(path), 0);
    // A directory in the way: the rename fails and the temporary file goes.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    const char* step = nullptr;
    EXPECT_NE(file.Commit(&step), 0);
    EXPECT_STREQ(step, "renaming the finished");
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"out.GED"});
    rmdir(path.c_str());
}
