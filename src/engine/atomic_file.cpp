#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/posix_io.h"

namespace {

// The temporary files open now. A signal handler reads the slots, so they are lock-free
// atomics and the names they point to stay in place while registered; the program keeps at
// most two such files open at once (the GEDCOM file and the report).
std::array<std::atomic<const char*>, 4> registered{};

void Register(const char* path) {
    for (auto& slot : registered) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path)) return;
    }
}

void Unregister(const char* path) {
    for (auto& slot : registered) {
        const char* mine = path;
        if (slot.compare_exchange_strong(mine, nullptr)) return;
    }
}

}  // namespace

void EmergencyCleanup() {
    for (auto& slot : registered) {
        const char* path = slot.load();
        if (path != nullptr) unlink(path);
    }
}

int AtomicFile::Create(const std::string& path) {
    Discard();
    Path = path;
    IsDirect = false;
    OwnsDescriptor = true;
    Replaces = false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            // A device, a FIFO or a socket: written in place, never replaced by a file.
            Descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (Descriptor < 0) return errno;
            IsDirect = true;
            return 0;
        }
        Replaces = S_ISREG(st.st_mode);
        EarlierMode = st.st_mode & 07777;
        EarlierOwner = st.st_uid;
        EarlierGroup = st.st_gid;
    }
    std::size_t slash = path.rfind('/');
    TempName =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".rowkin-XXXXXX";
    Descriptor = mkstemp(TempName.data());
    if (Descriptor < 0) {
        int err = errno;
        TempName.clear();
        return err;
    }
    Register(TempName.c_str());
    return 0;
}

void AtomicFile::UseDescriptor(int fd) {
    Discard();
    Path.clear();
    Descriptor = fd;
    IsDirect = true;
    OwnsDescriptor = false;
}

// The mode (and owner) the finished file gets: the earlier file's, or a new file's.
static int SetPermissions(int fd, bool replaces, unsigned mode, unsigned owner, unsigned group) {
    if (!replaces) {
        mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && (st.st_uid != owner || st.st_gid != group)) {
        // Where the process may not give the file away, it stays the process's own. First,
        // as a change of owner clears the set-user and set-group bits.
        if (fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) != 0) {
            int groupOnly = fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group));
            (void)groupOnly;  // not a member of the group: the file keeps the process's
        }
    }
    return fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int AtomicFile::Commit(const char** step, const std::function<void()>& beforeRename) {
    *step = "writing";
    int err = 0;
    if (IsDirect) {
        if (OwnsDescriptor && close(Descriptor) != 0) {
            err = errno;
            *step = "closing";
        }
        Descriptor = -1;
        if (err == 0 && beforeRename) beforeRename();
        return err;
    }
    err = SetPermissions(Descriptor, Replaces, EarlierMode, EarlierOwner, EarlierGroup);
    if (close(Descriptor) != 0 && err == 0) {
        err = errno;
        *step = "closing";
    }
    Descriptor = -1;
    if (err == 0 && beforeRename) beforeRename();
    if (err == 0 && rename(TempName.c_str(), Path.c_str()) != 0) {
        err = errno;
        *step = "renaming the finished";
    }
    if (err != 0) unlink(TempName.c_str());
    Unregister(TempName.c_str());
    TempName.clear();
    return err;
}

void AtomicFile::Discard() {
    if (Descriptor >= 0 && OwnsDescriptor) close(Descriptor);
    Descriptor = -1;
    if (TempName.empty()) return;
    unlink(TempName.c_str());
    Unregister(TempName.c_str());
    TempName.clear();
}

bool CommitWithText(AtomicFile* file, const std::string& text, std::string* why) {
    int err = WriteAll(file->Fd(), text.data(), text.size());
    const char* step = nullptr;
    if (err == 0) err = file->Commit(&step);
    if (err != 0) {
        file->Discard();
        *why = std::strerror(err);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* why) {
    AtomicFile file;
    int err = file.Create(path);
    if (err != 0) {
        *why = std::strerror(err);
        return false;
    }
    return CommitWithText(&file, text, why);
}
