// A file that appears whole or not at all: written under a temporary name beside its place and
// renamed into it once complete, so that no half-written file ever stands where an earlier one
// did. While it is open its temporary name is registered for emergency clean-up, which removes
// it should a signal end the program at once.
#pragma once

#include <functional>
#include <string>

class AtomicFile {
public:
    AtomicFile() = default;
    // Removes the temporary file unless Commit() put it in place.
    ~AtomicFile() { Discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `path`. 0, or the errno of the failure.
    int Create(const std::string& path);
    // The descriptor to write to, -1 before Create or after Commit / Discard.
    int Fd() const { return Descriptor; }
    // Gives the file the permissions a new file gets, closes it and renames it into place.
    // 0, or the errno of the step that failed, named in *step ("writing", "closing" or
    // "renaming the finished"); the temporary file is then removed. `beforeRename`, when
    // given, is called once the file is closed and complete.
    int Commit(const char** step, const std::function<void()>& beforeRename = nullptr);
    // Closes and removes the temporary file; an earlier file at the path stays as it was.
    void Discard();

private:
    std::string Path;
    std::string TempName;
    int Descriptor = -1;
};

// Writes `text` to `path` as an AtomicFile. False with the reason in *why when that fails.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* why);

// Removes every registered temporary file; safe to call from a signal handler.
void EmergencyCleanup();
