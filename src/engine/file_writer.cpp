#include "engine/file_writer.h"

#include <new>

#include "engine/file_io.h"
#include "engine/threads.h"

namespace {

// Buffers queued before Write waits: a few megabytes.
constexpr std::size_t kMostQueued = 4;

}  // namespace

FileWriter::FileWriter(int fd) : Fd(fd) {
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
}

void FileWriter::Write(std::vector<char>* buffer, std::size_t size) {
    if (!Thread.joinable()) {
        if (FirstError == 0) FirstError = WriteAll(Fd, buffer->data(), size);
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
        int error = failed ? 0 : WriteAll(Fd, next.Data.data(), next.Size);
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
