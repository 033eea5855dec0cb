// A file that appears whole or not at all: written under a temporary name beside its place and
// renamed into it once complete, so that no half-written file ever stands where an earlier one
// did. While it is open its temporary name is registered for emergency clean-up, which removes
// it should a signal end the program at once. An earlier regular file it replaces hands on its
// mode and, where the process may set them, its owner and group. A path that names something
// other than a regular file or a directory (a device, a FIFO, a socket) is opened and written
// directly instead: it cannot be replaced, and no temporary file is made for it.
#pragma once

#include <functional>
#include <string>

#include "engine/atomic_file_system.h"

class AtomicFile {
public:
    AtomicFile() = default;
    // Removes the temporary file unless Commit() put it in place.
    ~AtomicFile() { Discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `path`, or opens `path` itself when it names a
    // device, a FIFO or a socket (a FIFO's open waits for a reader; an interrupt ends the wait
    // with EINTR). 0, or the errno of the failure.
    // A symbolic link at `path` stays, and what it leads to gets the file; a name of an open
    // descriptor ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N") is written directly.
    int Create(const std::string& path);
    // The reason Create failed with `err`, for a message: the temporary file and its folder
    // named when it is that file which could not be made.
    std::string CreateFailure(int err) const;
    // Writes to the open descriptor `fd` (standard output) directly; it is not closed.
    void UseDescriptor(int fd);
    // True when the file is written directly, with no temporary file and no rename.
    bool Direct() const { return IsDirect; }
    // The descriptor to write to, -1 before Create or after Commit / Discard.
    int Fd() const { return Descriptor; }
    // Gives the file the permissions of the file it replaces (a new file those a new file
    // gets under the umask), closes it and renames it into place; a direct file is closed.
    // 0, or the errno of the step that failed, named in *step ("writing", "closing" or
    // "renaming the finished"); the temporary file is then removed. `beforeRename`, when
    // given, is called once the file is closed and complete; `inRename` on the thread that
    // renames, just before the rename.
    int Commit(const char** step, const std::function<void()>& beforeRename = nullptr,
               const std::function<void()>& inRename = nullptr);
    // Closes and removes the temporary file; an earlier file at the path stays as it was.
    void Discard();

private:
    std::string Path;
    std::string TempName;
    std::string UnmadeTemporary;  // the temporary file that Create could not make, and where
    int Descriptor = -1;
    bool IsDirect = false;
    bool OwnsDescriptor = true;  // false for standard output, which stays open
    KeptPermissions Earlier;     // of a regular file at Path: its mode and owner are kept
};

// Writes `text` to the created `file` and commits it. False with the reason in *why when that
// fails; the file is then discarded.
bool CommitWithText(AtomicFile* file, const std::string& text, std::string* why);

// Writes `text` to `path` as an AtomicFile. False with the reason in *why when that fails.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* why);

// True when `path` is "-" or a name of standard output ("/dev/stdout", a link to it…): what
// is written there is written to standard output directly.
bool NamesStandardOutput(const std::string& path);

// A signal handler that would end the program at once calls this first. While a rename puts a
// finished file in place it returns true, and the end waits: `end` (given once by the console)
// is called the moment the rename returns, the file then in place. False otherwise: the
// handler ends the program itself.
bool PostponeEndDuringRename();
void SetEndAfterRename(void (*end)());

// Removes every registered temporary file; safe to call from a signal handler.
void EmergencyCleanup();
