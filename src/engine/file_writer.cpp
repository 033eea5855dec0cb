#include "engine/file_writer.h"

#include <algorithm>
#include <new>

#include "engine/file_io.h"
#include "engine/threads.h"

namespace {

// Buffers queued before Write waits: a few megabytes.
constexpr std::size_t kMostQueued = 4;

// Space reserved ahead of the writes: as much again as was written, from 1 MiB to 64 MiB.
constexpr std::uint64_t kLeastReserved = std::uint64_t{1} << 20;
constexpr std::uint64_t kMostReserved = std::uint64_t{64} << 20;

}  // namespace

FileWriter::FileWriter(int fd, bool reserveSpace) : Fd(fd), Reserving(reserveSpace) {
    // Without a thread the buffers are written at once.
    StartHelperThread(&Thread, [this] { Work(); });
}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    if (Thread.joinable()) Thread.join();
    // Also after a reservation that failed, which may have set aside part of its space.
    if (Reserved) ReleaseReservedSpace(Fd);
}

int FileWriter::WriteNow(const char* data, std::size_t size) {
    if (Reserving && Offset + size > ReservedEnd) {
        std::uint64_t ahead = std::clamp(Offset, kLeastReserved, kMostReserved);
        std::uint64_t end = Offset + size + ahead;
        // Where space cannot be reserved, the writes go on without.
        Reserved = true;
        Reserving = ReserveSpace(Fd, ReservedEnd, end - ReservedEnd);
        ReservedEnd = end;
    }
    Offset += size;
    return WriteAll(Fd, data, size);
}

void FileWriter::Write(std::vector<char>* buffer, std::size_t size) {
    if (!Thread.joinable()) {
        if (FirstError == 0) FirstError = WriteNow(buffer->data(), size);
        return;
    }
    std::unique_lock lock(Mutex);
    Wake.wait(lock, [&] { return Queue.size() < kMostQueued; });
    Queue.push_back(Pending{std::move(*buffer), size});
    if (Spare.empty()) {
        *buffer = std::vector<char>();
    } else {
        *buffer = std::move(Spare.back());
        Spare.pop_back();
    }
    // Woken after the lock is let go: else the writer wakes only to wait for it.
    lock.unlock();
    Wake.notify_all();
}

void FileWriter::WaitUntilWritten() {
    if (!Thread.joinable()) return;
    std::unique_lock lock(Mutex);
    Wake.wait(lock, [&] { return Queue.empty() && !Busy; });
}

int FileWriter::Error() {
    std::lock_guard lock(Mutex);
    return FirstError;
}

void FileWriter::Work() {
    std::unique_lock lock(Mutex);
    for (;;) {
        Wake.wait(lock, [&] { return Stopping || !Queue.empty(); });
        if (Queue.empty()) return;  // stopping, and all written
        Pending next = std::move(Queue.front());
        Queue.pop_front();
        Busy = true;
        bool failed = FirstError != 0;
        lock.unlock();
        int error = failed ? 0 : WriteNow(next.Data.data(), next.Size);
        lock.lock();
        if (FirstError == 0) FirstError = error;
        Busy = false;
        try {
            Spare.push_back(std::move(next.Data));
        } catch (const std::bad_alloc&) {
            // No room to keep it for another turn: the buffer is freed, a new one made later.
        }
        lock.unlock();
        Wake.notify_all();
        lock.lock();
    }
}
