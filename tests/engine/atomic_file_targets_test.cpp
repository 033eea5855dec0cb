// What the atomic output file does with what stands at its path (findings 1 and 2 of issue
// 14): a regular file it replaces hands on its mode and owner; a new file gets the umask's
// mode; a FIFO or a device is written in place, with no temporary file and no rename;
// standard output is written and left open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/file_io.h"
#include "test_util.h"

namespace {

int CommitText(AtomicFile* file, const std::string& text) {
    EXPECT_EQ(WriteAll(file->Fd(), text.data(), text.size()), 0);
    const char* step = nullptr;
    return file->Commit(&step);
}

TEST(AtomicFileTargets, AReplacedFileKeepsItsModeAndGroup) {
    for (mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0444}, mode_t{0755}}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        std::string path = dir.Write("out.GED", "earlier");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        gid_t group = getuid() == 0 ? 4 : getgid();  // root may give it to any group
        ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
        AtomicFile file;
        ASSERT_EQ(file.Create(path), 0);
        EXPECT_FALSE(file.Direct());
        ASSERT_EQ(CommitText(&file, "new"), 0);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(st.st_gid, group);
        EXPECT_EQ(ReadFile(path), "new");
    }
}

TEST(AtomicFileTargets, ANewFileFollowsTheUmask) {
    TempDir dir;
    mode_t old = umask(027);
    AtomicFile file;
    ASSERT_EQ(file.Create(dir / "out.GED"), 0);
    ASSERT_EQ(CommitText(&file, "new"), 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat((dir / "out.GED").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t{0640});
}

TEST(AtomicFileTargets, AFifoIsWrittenInPlace) {
    TempDir dir;
    std::string path = dir / "pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // so that the open finds one
    ASSERT_GE(reader, 0);
    AtomicFile file;
    ASSERT_EQ(file.Create(path), 0);
    EXPECT_TRUE(file.Direct());
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"pipe"});  // no temporary file
    ASSERT_EQ(CommitText(&file, "through the pipe"), 0);
    char buffer[64] = {};
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 16);
    EXPECT_EQ(std::string(buffer), "through the pipe");
    close(reader);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(AtomicFileTargets, ADeviceIsWrittenInPlaceAndItsErrorsReported) {
    TempDir dir;
    std::string null = dir / "null", full = dir / "full";
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "no device node can be made here";
    }
    {
        AtomicFile file;
        ASSERT_EQ(file.Create(null), 0);
        EXPECT_TRUE(file.Direct());
        EXPECT_EQ(CommitText(&file, "gone"), 0);
    }
    {
        AtomicFile file;
        ASSERT_EQ(file.Create(full), 0);
        EXPECT_EQ(WriteAll(file.Fd(), "x", 1), ENOSPC);
        file.Discard();
    }
    for (const std::string& path : {null, full}) {
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
    }
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"full", "null"}));
}

TEST(AtomicFileTargets, StandardOutputIsWrittenAndLeftOpen) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        AtomicFile file;
        file.UseDescriptor(fds[1]);
        EXPECT_TRUE(file.Direct());
        ASSERT_EQ(CommitText(&file, "out"), 0);
    }
    EXPECT_EQ(write(fds[1], "!", 1), 1);  // still open
    close(fds[1]);
    char buffer[8] = {};
    EXPECT_EQ(read(fds[0], buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer), "out!");
    close(fds[0]);
}

}  // namespace
