#include "engine/atomic_file.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/file_identity.h"
#include "engine/atomic_file_system.h"
#include "engine/file_io.h"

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
        if (path != nullptr) RemoveFile(path);
    }
}

int AtomicFile::Create(const std::string& path) {
    Discard();
    Path = path;
    IsDirect = false;
    OwnsDescriptor = true;
    Earlier = KeptPermissions();
    FileStatus st;
    if (StatusOf(path, &st)) {
        if (!st.Regular && !st.Directory) {
            // A device, a FIFO or a socket: written in place, never replaced by a file.
            Descriptor = OpenInPlace(path);
            if (Descriptor < 0) return errno;
            IsDirect = true;
            return 0;
        }
        Earlier = PermissionsToKeep(path);
    }
    std::size_t slash = LastDirectorySeparator(path);
    TempName =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".rowkin-XXXXXX";
    Descriptor = CreateUniqueFile(&TempName);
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
    // The mode (and owner) the finished file gets: the earlier file's, or a new file's.
    err = ApplyPermissions(Descriptor, Earlier);
    if (close(Descriptor) != 0 && err == 0) {
        err = errno;
        *step = "closing";
    }
    Descriptor = -1;
    if (err == 0 && beforeRename) beforeRename();
    if (err == 0) {
        err = RenameOver(TempName, Path);
        if (err != 0) *step = "renaming the finished";
    }
    if (err != 0) RemoveFile(TempName.c_str());
    Unregister(TempName.c_str());
    TempName.clear();
    return err;
}

void AtomicFile::Discard() {
    if (Descriptor >= 0 && OwnsDescriptor) close(Descriptor);
    Descriptor = -1;
    if (TempName.empty()) return;
    RemoveFile(TempName.c_str());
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
