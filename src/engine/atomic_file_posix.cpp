#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

int RenameOver(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
