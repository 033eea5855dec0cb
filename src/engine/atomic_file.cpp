#include "engine/atomic_file.h"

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

int AtomicFile::Commit(const char** step, const std::function<void()>& beforeRename) {
    *step = "writing";
    int err = 0;
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(Descriptor, 0666 & ~mask) != 0) err = errno;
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
    if (Descriptor >= 0) close(Descriptor);
    Descriptor = -1;
    if (TempName.empty()) return;
    unlink(TempName.c_str());
    Unregister(TempName.c_str());
    TempName.clear();
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* why) {
    AtomicFile file;
    int err = file.Create(path);
    if (err == 0) err = WriteAll(file.Fd(), text.data(), text.size());
    const char* step = nullptr;
    if (err == 0) err = file.Commit(&step);
    if (err != 0) {
        file.Discard();
        *why = std::strerror(err);
        return false;
    }
    return true;
}
