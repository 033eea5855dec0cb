// The file writer: every buffer in the file in the order handed over, the file's size always
// what was written, and no disk space left set aside past its end once the writer is gone.
#include "engine/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_util.h"

TEST(FileWriter, WritesInOrderAndGivesBackTheSpaceReserved) {
    for (bool reserve : {false, true}) {
        SCOPED_TRACE(reserve ? "reserving space" : "without reserving");
        TempDir dir;
        std::string path = dir / "out.GED";
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string expected;
        {
            FileWriter writer(fd, reserve);
            for (int i = 0; i < 40; ++i) {
                // Sizes that fall across the reservations' ends, some megabytes in all.
                std::string text(std::size_t{100000} + static_cast<std::size_t>(i) * 9973,
                                 static_cast<char>('a' + i % 26));
                expected += text;
                std::vector<char> buffer(text.begin(), text.end());
                buffer.resize(buffer.size() + 17, '!');  // bytes past the size handed over
                writer.Write(&buffer, text.size());
                if (i % 10 == 9) {
                    // The space set aside is not part of the file: its size is what was written.
                    writer.WaitUntilWritten();
                    struct stat st;
                    ASSERT_EQ(fstat(fd, &st), 0);
                    EXPECT_EQ(static_cast<std::size_t>(st.st_size), expected.size());
                }
            }
            EXPECT_EQ(writer.Error(), 0);
        }
        struct stat st;
        ASSERT_EQ(fstat(fd, &st), 0);
        close(fd);
        EXPECT_EQ(ReadFile(path), expected);
        // What the file takes on disk: its bytes in whole blocks, and not the megabytes that
        // were reserved ahead of the last writes.
        auto allocated = static_cast<std::size_t>(st.st_blocks) * 512;
        EXPECT_LE(allocated, expected.size() + (std::size_t{256} << 10));
    }
}
