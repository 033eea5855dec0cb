#include "engine/atomic_file.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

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

// Clean-ups under way: the thread that takes the signals may read a name while this one goes
// on, so a name is given up (and its text freed) only once no clean-up can still read it.
std::atomic<int> cleaning{0};

void Unregister(const char* path) {
    for (auto& slot : registered) {
        const char* mine = path;
        if (slot.compare_exchange_strong(mine, nullptr)) break;
    }
    while (cleaning.load() != 0) std::this_thread::yield();
}

// A rename under way, and an end that waits for it.
std::atomic<bool> renaming{false};
std::atomic<bool> endWaits{false};
std::atomic<void (*)()> endAfterRename{nullptr};

}  // namespace

bool PostponeEndDuringRename() {
    if (!renaming.load() || endAfterRename.load() == nullptr) return false;
    endWaits.store(true);
    // The rename may have returned meanwhile, before the flag was seen: then the end is now.
    return renaming.load();
}

void SetEndAfterRename(void (*end)()) {
    endAfterRename.store(end);
}

void EmergencyCleanup() {
    cleaning.fetch_add(1);
    for (auto& slot : registered) {
        const char* path = slot.load();
        if (path != nullptr) RemoveFile(path);
    }
    cleaning.fetch_sub(1);
}

int AtomicFile::Create(const std::string& path) {
    Discard();
    IsDirect = false;
    OwnsDescriptor = true;
    Earlier = KeptPermissions();
    UnmadeTemporary.clear();
    // A link stays: what it leads to is written, or replaced (the temporary file beside it).
    Path = LinkTarget(path);
    if (Path.empty()) return ELOOP;
    // A name of standard output (or another open descriptor) is written directly.
    int named = DescriptorNamed(Path);
    if (named >= 0) {
        UseDescriptor(named);
        return 0;
    }
    FileStatus st;
    if (StatusOf(Path, &st)) {
        if (!st.Regular && !st.Directory) {
            // A device, a FIFO or a socket: written in place, never replaced by a file.
            Descriptor = OpenInPlace(Path);
            if (Descriptor < 0) return errno;
            IsDirect = true;
            return 0;
        }
        Earlier = PermissionsToKeep(Path);
    }
    std::size_t slash = LastDirectorySeparator(Path);
    std::string folder = slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
    TempName = folder + ".rowkin-XXXXXX";
    Descriptor = CreateUniqueFile(&TempName);
    if (Descriptor < 0) {
        int err = errno;
        // A folder that is there but takes no new file: the temporary file is what fails.
        if (err != ENOENT && err != ENOTDIR) {
            std::string shown = folder.empty()       ? std::string(".")
                                : folder.size() == 1 ? folder
                                                     : folder.substr(0, folder.size() - 1);
            UnmadeTemporary = folder + ".rowkin-XXXXXX in the folder " + shown;
        }
        TempName.clear();
        return err;
    }
    Register(TempName.c_str());
    return 0;
}

std::string AtomicFile::CreateFailure(int err) const {
    std::string why = std::strerror(err);
    if (UnmadeTemporary.empty()) return why;
    return "its temporary file " + UnmadeTemporary + " cannot be made: " + why;
}

void AtomicFile::UseDescriptor(int fd) {
    Discard();
    Path.clear();
    Descriptor = fd;
    IsDirect = true;
    OwnsDescriptor = false;
}

int AtomicFile::Commit(const char** step, const std::function<void()>& beforeRename,
                       const std::function<void()>& inRename) {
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
        renaming.store(true);
        err = RenameOver(TempName, Path, inRename);
        renaming.store(false);
        if (err != 0) *step = "renaming the finished";
    }
    if (err != 0) RemoveFile(TempName.c_str());
    Unregister(TempName.c_str());
    TempName.clear();
    if (endWaits.exchange(false)) endAfterRename.load()();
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

bool NamesStandardOutput(const std::string& path) {
    return path == "-" || DescriptorNamed(LinkTarget(path)) == 1;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* why) {
    AtomicFile file;
    int err = file.Create(path);
    if (err != 0) {
        *why = file.CreateFailure(err);
        return false;
    }
    return CommitWithText(&file, text, why);
}
