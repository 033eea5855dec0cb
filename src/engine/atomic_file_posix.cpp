#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine/atomic_file_system.h"

KeptPermissions PermissionsToKeep(const std::string& path) {
    KeptPermissions kept;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        kept.Replaces = true;
        kept.Mode = st.st_mode & 07777;
        kept.Owner = st.st_uid;
        kept.Group = st.st_gid;
    }
    return kept;
}

int ApplyPermissions(int fd, const KeptPermissions& kept) {
    if (!kept.Replaces) {
        mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && (st.st_uid != kept.Owner || st.st_gid != kept.Group)) {
        // Where the process may not give the file away, it stays the process's own. First,
        // as a change of owner clears the set-user and set-group bits.
        if (fchown(fd, static_cast<uid_t>(kept.Owner), static_cast<gid_t>(kept.Group)) != 0) {
            int groupOnly = fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(kept.Group));
            (void)groupOnly;  // not a member of the group: the file keeps the process's
        }
    }
    return fchmod(fd, static_cast<mode_t>(kept.Mode)) == 0 ? 0 : errno;
}

int OpenInPlace(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

int CreateUniqueFile(std::string* name) {
    return mkstemp(name->data());
}

int RenameOver(const std::string& from, const std::string& to, const std::function<void()>& first) {
    // A rename over a large file waits while the system frees the earlier file's blocks, and a
    // thread in that wait takes no signal: two interrupts meanwhile would merge into one. The
    // rename runs on a thread of its own, and this one, waiting for it, takes every signal
    // as it comes.
    int err = 0;
    auto renameNow = [&] {
        if (first) first();
        err = rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    };
    try {
        std::thread renaming([&] {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            renameNow();
        });
        renaming.join();
    } catch (const std::system_error&) {
        renameNow();  // no thread to be had: renamed here, the signals taken once it returns
    }
    return err;
}

int DescriptorNamed(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    std::string number;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        std::string p = prefix;
        if (path.compare(0, p.size(), p) == 0) number = path.substr(p.size());
    }
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    int fd = std::atoi(number.c_str());
    return fcntl(fd, F_GETFD) == -1 ? -1 : fd;
}

std::string LinkTarget(const std::string& path) {
    std::string at = path;
    for (int step = 0; step < 40; ++step) {
        struct stat st;
        if (DescriptorNamed(at) >= 0 || lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return at;
        }
        std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
        ssize_t n = readlink(at.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return at;
        target.resize(static_cast<std::size_t>(n));
        std::size_t slash = at.rfind('/');
        at = target[0] == '/' || slash == std::string::npos ? target
                                                            : at.substr(0, slash + 1) + target;
    }
    return "";
}

bool NameTaken(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}
